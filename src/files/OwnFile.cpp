#include "files/OwnFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace files {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// A NewFile's name: the target's with a dot and six letters or digits, as mkstemp makes them.
bool isTemporaryName(const QString& name, const QString& targetName) {
    if (name.size() != targetName.size() + 7 || !name.startsWith(targetName + QLatin1Char('.')))
        return false;
    for (QChar c : QStringView(name).sliced(targetName.size() + 1))
        if (c.unicode() > 127 || !c.isLetterOrNumber()) return false;
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The rename is only lasting once the folder that holds the new name is on disk too; a
// failure here changes nothing for the file, which is complete under its name.
void syncFolderOf(const QByteArray& path) {
    const QByteArray folder = native(QFileInfo(QFile::decodeName(path)).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

NewFile::NewFile(const QString& target) : target_(native(target)) {
    removeLeftoverTemporaries(target);
    path_ = target_ + ".XXXXXX";
    // mkostemp creates the name afresh (O_EXCL): nothing that was there is ever opened.
    fd_ = ::mkostemp(path_.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = lastError();
        path_.clear();
    }
}

NewFile::~NewFile() {
    if (!committed_) fail(std::error_code());
}

std::error_code NewFile::fail(std::error_code ec) {
    if (ec) error_ = ec;
    if (fd_ >= 0) {
        // Only the file this made: should the name lead elsewhere now, it is not removed.
        struct stat mine {
        }, named{};
        if (::fstat(fd_, &mine) == 0 && ::lstat(path_.constData(), &named) == 0 &&
            sameFile(mine, named))
            ::unlink(path_.constData());
        ::close(fd_);
        fd_ = -1;
    }
    return error_;
}

std::error_code NewFile::write(QByteArrayView data) {
    if (error_) return error_;
    const char* p = data.data();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(lastError());
        }
        p += n;
        left -= n;
    }
    return {};
}

std::error_code NewFile::commit(mode_t mode) {
    if (error_) return error_;
    if (::fsync(fd_) != 0 || ::fchmod(fd_, mode) != 0) return fail(lastError());
    struct stat mine {
    }, named{};
    if (::fstat(fd_, &mine) != 0 || ::lstat(path_.constData(), &named) != 0)
        return fail(lastError());
    // Something else took the name meanwhile: it is not what gets renamed into place.
    if (!sameFile(mine, named)) return fail(std::make_error_code(std::errc::file_exists));
    // rename() replaces the target's name itself: a link there is replaced, never followed.
    if (::rename(path_.constData(), target_.constData()) != 0) return fail(lastError());
    committed_ = true;
    ::close(fd_);
    fd_ = -1;
    syncFolderOf(target_);
    return {};
}

std::error_code writeOwnFile(const QString& path, QByteArrayView data) {
    mode_t mode = newFileMode();
    struct stat st {};
    if (::lstat(native(path).constData(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return std::make_error_code(std::errc::is_a_directory);
        if (S_ISREG(st.st_mode)) mode = st.st_mode & 0777;
    }
    NewFile file(path);
    if (std::error_code ec = file.write(data)) return ec;
    return file.commit(mode);
}

std::error_code readOwnFile(const QString& path, qint64 maxBytes, QByteArray& data) {
    data.clear();
    const QByteArray name = native(path);
    struct stat st {};
    // Looked at before it is opened: opening a device may do something by itself.
    if (::lstat(name.constData(), &st) != 0) return lastError();
    if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno == ELOOP ? std::make_error_code(std::errc::invalid_argument) : lastError();
    std::error_code ec;
    if (::fstat(fd, &st) != 0)
        ec = lastError();
    else if (!S_ISREG(st.st_mode))
        ec = std::make_error_code(std::errc::invalid_argument);
    else if (st.st_size > maxBytes)
        ec = std::make_error_code(std::errc::file_too_large);
    // Read to its end, never past the bound, should it grow meanwhile.
    if (!ec) data.resize(qsizetype(st.st_size) + 1);
    qsizetype got = 0;
    while (!ec) {
        if (got == data.size()) {
            if (got > maxBytes) {
                ec = std::make_error_code(std::errc::file_too_large);
                break;
            }
            data.resize(qsizetype(std::min<qint64>(maxBytes + 1, got + 65536)));
        }
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ec = lastError();
        if (n <= 0) break;
        got += n;
    }
    ::close(fd);
    if (!ec && got > maxBytes) ec = std::make_error_code(std::errc::file_too_large);
    if (ec) {
        data.clear();
        return ec;
    }
    data.truncate(got);
    return {};
}

std::error_code removeIfNotRegular(const QString& path) {
    const QByteArray name = native(path);
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0)
        return errno == ENOENT ? std::error_code() : lastError();
    if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return {};
    if (::unlink(name.constData()) != 0 && errno != ENOENT) return lastError();
    return {};
}

void removeLeftoverTemporaries(const QString& target) {
    const QFileInfo info(target);
    const QDir folder = info.absoluteDir();
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporaryName(name, info.fileName())) continue;
        const QByteArray path = native(folder.filePath(name));
        // Only a file this program left: a plain file of this user that never got the final
        // permissions a finished write gives (mkstemp creates it readable by its owner only).
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (st.st_uid != ::geteuid() || (st.st_mode & 07777) != 0600) continue;
        ::unlink(path.constData());
    }
}

mode_t newFileMode() {
    // The mask is read where the system shows it: umask() itself would change it for a
    // moment under the program's other threads.
    mode_t mask = 022;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:")) continue;
            bool ok = false;
            const uint value = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok) mask = mode_t(value & 0777);
            break;
        }
    }
    return 0666 & ~mask;
}

QString describe(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message().c_str());
}

} // namespace files
