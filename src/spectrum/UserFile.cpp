#include "spectrum/UserFile.h"

#include "spectrum/RegularFile.h"
#include "spectrum/Unpack.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <sys/stat.h>

namespace spectrum {

// One bound for a file the windows read and a file the loading-screen reader unpacks.
static_assert(kMaxUnpacked == kMaxUnpackedBytes);

namespace {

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

QString describeFailure(const QString& path, UserFile::Status status) {
    const QString name = QFileInfo(path).fileName();
    if (status == UserFile::Status::Missing && path.contains(QChar::ReplacementCharacter))
        return QStringLiteral("The name of %1 is not valid UTF-8 text; rename the file and try "
                              "again.")
            .arg(name);
    return QStringLiteral("%1 %2.").arg(name, describe(status));
}

UserFile readUserFile(const QString& path, qint64 maxBytes) {
    return readUserFile(QFile::encodeName(path), maxBytes);
}

UserFile readUserFile(const QByteArray& nativePath, qint64 maxBytes) {
    std::string data;
    switch (readRegularFile(nativePath.constData(), maxBytes, data)) {
    case FileRead::Ok:
        break;
    case FileRead::Missing:
        return failed(UserFile::Status::Missing);
    case FileRead::NotRegular:
        return failed(UserFile::Status::NotRegular);
    case FileRead::TooLarge:
        return failed(UserFile::Status::TooLarge);
    case FileRead::Unreadable:
        return failed(UserFile::Status::Unreadable);
    }
    UserFile f;
    f.data = QByteArray(data.data(), qsizetype(data.size()));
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
