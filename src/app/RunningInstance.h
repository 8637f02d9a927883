#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QWidget;

namespace app {

// The local socket through which a second start asks the Tapevault that holds a data folder
// to come to the front: beside the folder's lock, or, should that path be too long for a
// socket, a name in the temporary folder made from the data folder's path.
QString instanceSocketName(const QString& dataFolder);

// Asks the Tapevault that holds `dataFolder` to raise and activate its main window. Returns
// whether it answered within `timeoutMs`; nothing waits longer than that.
bool askRunningToShow(const QString& dataFolder, int timeoutMs = 3000);

// Answers those requests while it lives: each one brings `window` to the front (out of the
// task bar when it was minimised) and activates it. Started once this program holds the
// folder's lock, so any socket left in its place by a run that crashed is stale.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    InstanceServer(QWidget& window, const QString& dataFolder);
    ~InstanceServer() override;

signals:
    // After the window was brought to the front.
    void shown();

private:
    void answer();

    QWidget& window_;
    QLocalServer* server_;
};

} // namespace app
