#include "spectrum/UserFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace spectrum {

namespace {

struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

UserFile failed(UserFile::Status status) {
    UserFile f;
    f.status = status;
    return f;
}

} // namespace

QString describe(UserFile::Status status) {
    switch (status) {
    case UserFile::Status::Ok:
        return QString();
    case UserFile::Status::Missing:
        return QStringLiteral("is missing");
    case UserFile::Status::NotRegular:
        return QStringLiteral("is not a regular file");
    case UserFile::Status::TooLarge:
        return QStringLiteral("is too large");
    case UserFile::Status::Unreadable:
        return QStringLiteral("cannot be read");
    case UserFile::Status::NotAPicture:
        return QStringLiteral("is not a picture");
    }
    return QString();
}

UserFile readUserFile(const QString& path, qint64 maxBytes) {
    return readUserFile(QFile::encodeName(path), maxBytes);
}

UserFile readUserFile(const QByteArray& nativePath, qint64 maxBytes) {
    if (nativePath.isEmpty()) return failed(UserFile::Status::Missing);
    Descriptor d;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    d.fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (d.fd < 0)
        return failed(errno == ENOENT || errno == ENOTDIR ? UserFile::Status::Missing
                                                          : UserFile::Status::Unreadable);
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) return failed(UserFile::Status::Unreadable);
    if (!S_ISREG(st.st_mode)) return failed(UserFile::Status::NotRegular);
    if (st.st_size > maxBytes) return failed(UserFile::Status::TooLarge);
    // A regular file never blocks; reads stay bounded even when the file grows meanwhile.
    UserFile f;
    f.data.resize(qsizetype(st.st_size));
    qint64 got = 0;
    for (;;) {
        if (got == f.data.size()) {
            if (got > maxBytes) return failed(UserFile::Status::TooLarge);
            f.data.resize(qsizetype(std::min<qint64>(maxBytes + 1, got + 65536)));
            if (got == f.data.size()) return failed(UserFile::Status::TooLarge);
        }
        const ssize_t n = ::read(d.fd, f.data.data() + got, size_t(f.data.size() - got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return failed(UserFile::Status::Unreadable);
        }
        if (n == 0) break;
        got += n;
    }
    if (got > maxBytes) return failed(UserFile::Status::TooLarge);
    f.data.truncate(qsizetype(got));
    f.status = UserFile::Status::Ok;
    return f;
}

QImage readUserImage(const QString& path, UserFile::Status* status) {
    UserFile file = readUserFile(path);
    if (status) *status = file.status;
    if (!file) return QImage();
    // The extension names the format where the contents alone do not (a .scr screen is 6912
    // bytes of screen memory with no header); a picture saved under another extension is
    // still known by its contents.
    QImage image;
    for (bool byContent : {false, true}) {
        QBuffer buffer(&file.data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer, QFileInfo(path).suffix().toLower().toLatin1());
        reader.setDecideFormatFromContent(byContent);
        // A small compressed file can describe a vast picture: no screenshot needs more.
        reader.setAllocationLimit(64);
        image = reader.read();
        if (!image.isNull()) break;
    }
    if (image.isNull() && status) *status = UserFile::Status::NotAPicture;
    return image;
}

bool isRegularFile(const QString& path) {
    struct stat st {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

bool isRepresentable(const QByteArray& nativePath) {
    return QFile::encodeName(QFile::decodeName(nativePath)) == nativePath;
}

} // namespace spectrum
