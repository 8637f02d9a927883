#include "app/StaleLock.h"

#include <QByteArrayList>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

// The lines QLockFile writes: process ID, program, host name, machine ID and boot ID (the last
// two since Qt 5.10).
struct LockContents {
    qint64 pid = 0;
    QString program;
    QString host;
    QByteArray machineId;
    QByteArray bootId;
};

bool parse(const QByteArray& bytes, LockContents& out) {
    if (!bytes.endsWith('\n')) return false;
    QByteArrayList lines = bytes.split('\n');
    lines.removeLast();
    if (lines.size() < 3) return false;
    bool ok = false;
    out.pid = lines[0].toLongLong(&ok);
    if (!ok || out.pid <= 0) return false;
    out.program = QString::fromUtf8(lines[1]);
    out.host = QString::fromUtf8(lines[2]);
    if (lines.size() > 3) out.machineId = lines[3];
    if (lines.size() > 4) out.bootId = lines[4];
    return true;
}

bool writtenHere(const LockContents& lock) {
    // The machine ID, where both sides know it, decides; else the host name.
    const QByteArray ours = QSysInfo::machineUniqueId();
    if (!lock.machineId.isEmpty() && !ours.isEmpty()) return lock.machineId == ours;
    return lock.host.isEmpty() || lock.host == QSysInfo::machineHostName();
}

// The name of the program running as `pid`, as /proc gives it; empty when there is none or
// it cannot be seen.
QString programOf(qint64 pid) {
    char target[4096];
    const QByteArray link = "/proc/" + QByteArray::number(pid) + "/exe";
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n <= 0) return QString();
    QByteArray name(target, n);
    if (name.endsWith(" (deleted)")) name.chop(10);
    return QFileInfo(QFile::decodeName(name)).fileName();
}

bool runningHere(const LockContents& lock) {
    if (!lock.bootId.isEmpty() && lock.bootId != QSysInfo::bootUniqueId()) return false;
    if (lock.pid == QCoreApplication::applicationPid()) return false; // not held by us
    if (::kill(pid_t(lock.pid), 0) != 0 && errno == ESRCH) return false;
    QFileInfo program(lock.program);
    if (program.isSymLink()) program.setFile(program.symLinkTarget());
    return programOf(lock.pid) == program.fileName();
}

// Waits a moment at most for the flock on `fd` (another start holds it only while it looks);
// without it, the checks below still stand on their own.
void takeTurn(int fd) {
    if (fd < 0) return;
    for (int tries = 0; tries < 200; ++tries) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
        ::usleep(10000);
    }
}

QString systemError(int err) {
    return QString::fromLocal8Bit(std::strerror(err));
}

} // namespace

bool removeIfStill(const QString& path, const struct stat& examined, QString& error) {
    const QByteArray native = QFile::encodeName(path);
    struct stat now {};
    if (::lstat(native.constData(), &now) != 0) {
        if (errno == ENOENT) return false;
        error = systemError(errno);
        return false;
    }
    // The change time too: an entry not held open may be gone and its number given to
    // another.
    if (now.st_dev != examined.st_dev || now.st_ino != examined.st_ino ||
        (now.st_mode & S_IFMT) != (examined.st_mode & S_IFMT) ||
        now.st_ctim.tv_sec != examined.st_ctim.tv_sec ||
        now.st_ctim.tv_nsec != examined.st_ctim.tv_nsec)
        return false;
    if ((S_ISDIR(now.st_mode) ? ::rmdir(native.constData()) : ::unlink(native.constData())) != 0) {
        if (errno != ENOENT) error = systemError(errno);
        return false;
    }
    return true;
}

StaleLock removeStaleLock(const QString& path, bool& otherComputer, QString& host, QString& error) {
    otherComputer = false;
    host.clear();
    const QByteArray native = QFile::encodeName(path);
    // Starts that look at the lock's place take turns (an flock on the folder, which needs no
    // room on the disk): what one of them examined stays in place until it has decided.
    // QLockFile itself removes a lock only while it holds that lock's flock, as this does.
    Descriptor folder;
    folder.fd = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(),
                       O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    takeTurn(folder.fd);
    struct stat named {};
    if (::lstat(native.constData(), &named) != 0) {
        if (errno == ENOENT) return StaleLock::Removed; // gone meanwhile
        error = systemError(errno);
        return StaleLock::NotRemoved;
    }
    // Opened without following a link or waiting on a pipe. One that cannot be opened at all
    // (not readable by this user) was not written by this user's Tapevault.
    Descriptor d;
    d.fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
    if (d.fd < 0 && errno == ENOENT) return StaleLock::Removed; // gone meanwhile: look again
    if (d.fd >= 0) {
        if (::flock(d.fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) return StaleLock::Live;
        // Held now, it is examined only if it is still what the name stands for: another
        // start may have replaced it before the flock was taken.
        struct stat opened {};
        if (::fstat(d.fd, &opened) != 0 || ::lstat(native.constData(), &named) != 0 ||
            opened.st_dev != named.st_dev || opened.st_ino != named.st_ino)
            return StaleLock::Removed; // replaced meanwhile: look again
        if (S_ISREG(opened.st_mode)) {
            QByteArray bytes(4096, Qt::Uninitialized);
            const ssize_t n = ::read(d.fd, bytes.data(), size_t(bytes.size()));
            bytes.resize(n > 0 ? qsizetype(n) : 0);
            LockContents lock;
            if (parse(bytes, lock)) {
                if (!writtenHere(lock)) {
                    otherComputer = true;
                    host = lock.host;
                } else if (runningHere(lock)) {
                    return StaleLock::Live;
                }
            }
        }
    }
    // Only what was examined is removed: a lock another start has just put in its place stays.
    if (removeIfStill(path, named, error)) return StaleLock::Removed;
    otherComputer = false;
    host.clear();
    return error.isEmpty() ? StaleLock::Removed : StaleLock::NotRemoved; // else: look again
}

} // namespace app
