#pragma once

class QWidget;

namespace ui {

// Moves a top-level window, frame and all, to the middle of the screen it is on.
void centreOnScreen(QWidget& window);

} // namespace ui
