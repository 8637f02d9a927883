#include "app/RunningInstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QWidget>
#include <unistd.h>

namespace app {

namespace {
const QByteArray kShow = "show\n";
const QByteArray kShown = "shown\n";
// A socket's path must fit in 108 bytes, its end included.
constexpr qsizetype kMaxSocketPath = 100;
} // namespace

QString instanceSocketName(const QString& dataFolder) {
    const QString beside = QDir(dataFolder).filePath(QStringLiteral("tapevault.socket"));
    if (QFile::encodeName(beside).size() <= kMaxSocketPath) return beside;
    const QByteArray key = QCryptographicHash::hash(
        QFile::encodeName(QFileInfo(dataFolder).absoluteFilePath()), QCryptographicHash::Sha1);
    // Qt places a name without folders in the temporary folder.
    return QStringLiteral("tapevault-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(key.toHex().left(16)));
}

bool askRunningToShow(const QString& dataFolder, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(instanceSocketName(dataFolder));
    if (!socket.waitForConnected(timeoutMs)) return false;
    socket.write(kShow);
    if (!socket.waitForBytesWritten(timeoutMs)) return false;
    while (socket.bytesAvailable() < kShown.size())
        if (!socket.waitForReadyRead(timeoutMs)) return false;
    return socket.readAll().startsWith(kShown);
}

InstanceServer::InstanceServer(QWidget& window, const QString& dataFolder)
    : window_(window), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = instanceSocketName(dataFolder);
    if (!server_->listen(name)) {
        // A socket left by a run that ended without closing it: this run holds the lock now.
        QLocalServer::removeServer(name);
        server_->listen(
            name); // without it a second start still ends, only without raising this one
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine()) return;
                if (socket->readLine() == kShow) {
                    answer();
                    socket->write(kShown);
                }
                socket->disconnectFromServer();
            });
        }
    });
}

InstanceServer::~InstanceServer() {
    server_->close(); // removes the socket file
}

void InstanceServer::answer() {
    if (!window_.isVisible()) return; // still starting: it shows itself in a moment
    window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window_.show();
    window_.raise();
    window_.activateWindow();
    emit shown();
}

} // namespace app
