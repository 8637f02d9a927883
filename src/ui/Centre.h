#pragma once

class QWidget;

namespace ui {

// Moves a top-level window, frame and all, to the middle of the screen it is on.
void centreOnScreen(QWidget& window);

// Centres a window when it is first shown, once: later shows leave it where the user put it.
void centreWhenFirstShown(QWidget& window);

} // namespace ui
