#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

// Reading the user's own files (game files, pictures, pokes, DAT files, archives): they may be
// anything a file system can name, so every read is of a regular file only and bounded.
namespace spectrum {

// No Spectrum file, picture or poke file needs more than this once unpacked.
inline constexpr qint64 kMaxUnpacked = 16 * 1024 * 1024;

struct UserFile {
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable, NotAPicture };
    Status status = Status::Missing;
    QByteArray data;
    explicit operator bool() const { return status == Status::Ok; }
};

// A short English reason for a failed read ("is not a regular file"), for log lines.
QString describe(UserFile::Status status);

// A sentence for a message box on why the file at `path` could not be used ("cover.png is not
// a picture."). A path the toolkit made of a name that is not UTF-8 (its odd bytes replaced,
// so it names no file) is said to be that rather than missing.
QString describeFailure(const QString& path, UserFile::Status status);

// The whole file at `path`, when it is a regular file (a link to one counts) of at most
// `maxBytes`. The file is opened without blocking and checked on the opened descriptor, so a
// FIFO or device (or a file swapped for one meanwhile) is refused without waiting on it, and
// no more than maxBytes + 1 bytes are ever read.
UserFile readUserFile(const QString& path, qint64 maxBytes = kMaxUnpacked);

// The same for a path given as the file system's own bytes.
UserFile readUserFile(const QByteArray& nativePath, qint64 maxBytes = kMaxUnpacked);

// The picture at `path` (any format Tapevault shows, .scr screens included), read through
// readUserFile, decoded with a bound on the memory the decoded image may take; a null image
// when the file is not a regular file, too large, or does not decode as a picture.
QImage readUserImage(const QString& path, UserFile::Status* status = nullptr);

// True when `path` names a regular file (after links), without opening it.
bool isRegularFile(const QString& path);

// True when `path` can be written and read as text unchanged: a name whose bytes are not
// valid UTF-8 cannot be carried to an emulator or a viewer by its text.
bool isRepresentable(const QByteArray& nativePath);

} // namespace spectrum
