#include "maintenance/FileOps.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace maintenance {

namespace {

std::error_code lastError() {
    return {errno, std::generic_category()};
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Closes a descriptor when the scope ends.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
    std::error_code release() {
        int f = fd;
        fd = -1;
        return ::close(f) == 0 ? std::error_code() : lastError();
    }
};

std::error_code syncFolderOf(const QString& path) {
    Fd dir{::open(native(QFileInfo(path).absolutePath()).constData(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (dir.fd < 0) return lastError();
    if (::fsync(dir.fd) != 0) return lastError();
    return dir.release();
}

std::error_code syncFile(const QString& path) {
    Fd f{::open(native(path).constData(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) return lastError();
    if (::fsync(f.fd) != 0) return lastError();
    return f.release();
}

std::error_code copyInto(int in, int out) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        if (n == 0) break;
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0) {
                if (errno == EINTR) continue;
                return lastError();
            }
            done += w;
        }
    }
    if (::fsync(out) != 0) return lastError();
    return {};
}

} // namespace

std::error_code replaceWithCopy(const QString& from, const QString& to) {
    Fd in{::open(native(from).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return lastError();
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return lastError();

    QByteArray temp = native(to) + ".XXXXXX";
    Fd out{::mkstemp(temp.data())};
    if (out.fd < 0) return lastError();
    std::error_code ec = copyInto(in.fd, out.fd);
    if (!ec && ::fchmod(out.fd, st.st_mode & 0777) != 0) ec = lastError();
    if (!ec) ec = out.release();
    if (!ec && ::rename(temp.constData(), native(to).constData()) != 0) ec = lastError();
    if (ec) {
        ::unlink(temp.constData());
        return ec;
    }
    syncFolderOf(to); // the rename is done; a failed folder flush changes nothing for the user
    return {};
}

std::error_code replaceByRename(const QString& from, const QString& to) {
    if (std::error_code ec = syncFile(from)) return ec;
    if (::rename(native(from).constData(), native(to).constData()) != 0) return lastError();
    syncFolderOf(to);
    return {};
}

bool isPermissionError(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
           ec == std::errc::read_only_file_system;
}

QString describe(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message().c_str());
}

} // namespace maintenance
