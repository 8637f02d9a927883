/*
 * Centres top-level windows on their screen, either at once or on the first show.
 * centreWhenFirstShown installs a filter object parented to the window. At the first Show event
 * the filter centres the window, removes itself and schedules its own deletion.
 */
#include "ui/Centre.h"

#include <QEvent>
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

namespace {

class CentreOnFirstShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            centreOnScreen(*static_cast<QWidget*>(watched));
            watched->removeEventFilter(this);
            deleteLater();
        }
        // Returning false lets the Show event carry on to the window as usual.
        return false;
    }
};

} // namespace

void centreWhenFirstShown(QWidget& window) {
    window.installEventFilter(new CentreOnFirstShow(&window));
}

} // namespace ui
