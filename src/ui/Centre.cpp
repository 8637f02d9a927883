#include "ui/Centre.h"

#include <QRect>
#include <QScreen>
#include <QWidget>

namespace ui {

void centreOnScreen(QWidget& window) {
    QScreen* screen = window.screen();
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window.move(frame.topLeft());
}

} // namespace ui
