#pragma once

#include <QIcon>

namespace ui {

enum class Arrow { First, Previous, Next, Last };

// The picture of a record button: a triangle, with a bar for first and last. It is drawn in
// the palette's button text colour whenever it is painted (dimmed when the button is), so it
// stays visible in a dark palette and follows a change of palette.
QIcon arrowIcon(Arrow arrow);

} // namespace ui
