#pragma once

#include <QTimer>
#include <QWidget>

namespace app {

class frmMain;

// Shown while the catalogue loads; its one-shot timer shows the main window (which runs the
// start-up) and then closes the splash.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(frmMain& main);
    QTimer Timer1;

private:
    void Timer1_Timer();
    frmMain& main_;
};

} // namespace app
