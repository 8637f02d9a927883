#include "maintenance/FileOps.h"

#include "files/OwnFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sqlite3.h>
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

// Flushes the regular file at `path` (never a link, never a FIFO waited on).
std::error_code syncFile(const QString& path) {
    Fd f{::open(native(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return lastError();
    struct stat st {};
    if (::fstat(f.fd, &st) != 0) return lastError();
    if (!S_ISREG(st.st_mode)) return std::make_error_code(std::errc::invalid_argument);
    if (::fsync(f.fd) != 0) return lastError();
    return f.release();
}

std::error_code copyInto(int in, files::NewFile& out) {
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return lastError();
        }
        if (n == 0) break;
        if (std::error_code ec = out.write(QByteArrayView(buffer, n))) return ec;
    }
    return {};
}

} // namespace

std::error_code replaceWithCopy(const QString& from, const QString& to) {
    Fd in{::open(native(from).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) return lastError();
    struct stat st {};
    if (::fstat(in.fd, &st) != 0) return lastError();

    files::NewFile out(to);
    if (std::error_code ec = copyInto(in.fd, out)) return ec;
    return out.commit(st.st_mode & 0777);
}

namespace {

// The engine's result codes as errors of their own kind, worded by the engine.
class EngineCategory : public std::error_category {
public:
    const char* name() const noexcept override { return "sqlite"; }
    std::string message(int rc) const override { return sqlite3_errstr(rc); }
};

const std::error_category& engineCategory() {
    static const EngineCategory category;
    return category;
}

// An engine failure; a failed file operation underneath is reported as what it is, so that
// "permission denied" reads as such.
std::error_code engineError(sqlite3* handle, int rc) {
    const int primary = rc & 0xff;
    if (handle && (primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL))
        if (int err = sqlite3_system_errno(handle)) return {err, std::generic_category()};
    return {primary, engineCategory()};
}

// Copies every page of the database open on `source` into the empty file `path`.
std::error_code copyPages(sqlite3* source, const QByteArray& path) {
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(path.constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    // The copy is written once and renamed into place when complete: it needs no journal.
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(dest, "PRAGMA journal_mode=OFF;", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) {
        if (sqlite3_backup* backup = sqlite3_backup_init(dest, "main", source, "main")) {
            rc = sqlite3_backup_step(backup, -1); // all pages in one step: one consistent read
            const int finished = sqlite3_backup_finish(backup);
            rc = rc == SQLITE_DONE ? finished : rc;
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    const std::error_code ec = rc == SQLITE_OK ? std::error_code() : engineError(dest, rc);
    const int closed = sqlite3_close(dest);
    if (ec) return ec;
    return closed == SQLITE_OK ? std::error_code() : std::error_code(closed, engineCategory());
}

} // namespace

std::error_code backupInto(sqlite3* source, const QString& to) {
    // The copy gets the permissions of the catalogue it copies.
    mode_t mode = 0644;
    struct stat st {};
    if (const char* file = sqlite3_db_filename(source, "main"); file && ::stat(file, &st) == 0)
        mode = st.st_mode & 0777;

    files::NewFile out(to);
    if (out.error()) return out.error();
    // The engine writes the new file by its name; it is flushed and renamed into place only
    // if that name still leads to it.
    if (std::error_code ec = copyPages(source, out.nativePath())) return ec;
    return out.commit(mode);
}

std::error_code replaceByRename(const QString& from, const QString& to) {
    if (std::error_code ec = syncFile(from)) return ec;
    if (::rename(native(from).constData(), native(to).constData()) != 0) return lastError();
    syncFolderOf(to);
    return {};
}

std::error_code createPrivateFile(const QString& path) {
    Fd f{::open(native(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                0600)};
    if (f.fd < 0) return lastError();
    return f.release();
}

std::error_code takePermissions(const QString& from, const QString& to) {
    struct stat st {};
    if (::stat(native(from).constData(), &st) != 0) return lastError();
    Fd f{::open(native(to).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
    if (f.fd < 0) return lastError();
    // Owner first: a change of owner may clear mode bits that the chmod then sets.
    if (::fchown(f.fd, st.st_uid, st.st_gid) != 0 && errno != EPERM) return lastError();
    if (::fchmod(f.fd, st.st_mode & 07777) != 0) return lastError();
    return f.release();
}

bool isPermissionError(const std::error_code& ec) {
    if (ec.category() == engineCategory())
        return ec.value() == SQLITE_PERM || ec.value() == SQLITE_READONLY ||
               ec.value() == SQLITE_BUSY || ec.value() == SQLITE_LOCKED;
    return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted ||
           ec == std::errc::read_only_file_system;
}

QString describe(const std::error_code& ec) {
    return QString::fromLocal8Bit(ec.message().c_str());
}

} // namespace maintenance
