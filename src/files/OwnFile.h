#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <sys/types.h>
#include <system_error>

// The files the program keeps in its data folder (the index of the DAT files, the collection's
// settings, the backup, the compacted catalogue). Whatever else holds such a name there (a
// symbolic link, a FIFO, a device) is replaced, never followed or opened: a file is written whole
// into a new private file beside its name, flushed to disk and renamed over the name, so it is
// never seen half-written either. A folder of that name is left alone, and the write fails.
namespace files {

// A new file beside `target`, created by this program alone (it never opens anything that was
// there), readable by its owner only until it is committed. Leftovers of earlier interrupted
// writes to `target` are removed first. Destroyed uncommitted, the file is removed.
class NewFile {
public:
    explicit NewFile(const QString& target);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // Why the file could not be made; the other calls then fail with it.
    std::error_code error() const { return error_; }
    int fd() const { return fd_; }
    // Its name, as the file system takes it, for a writer that opens it by name (without
    // following links).
    const QByteArray& nativePath() const { return path_; }

    std::error_code write(QByteArrayView data);
    // Flushes the file to disk, gives it `mode`, and renames it over the target once its name
    // still leads to this very file. On failure the target is as it was and the file is gone.
    std::error_code commit(mode_t mode);

private:
    std::error_code fail(std::error_code ec);

    QByteArray target_;
    QByteArray path_;
    int fd_ = -1;
    std::error_code error_;
    bool committed_ = false;
};

// Writes `data` as the whole file at `path`. The file keeps the permissions of the regular file
// it replaces; a new one gets those the user's file-creation mask allows.
std::error_code writeOwnFile(const QString& path, QByteArrayView data);

// The file at `path` when it is a regular file (not a link to one) of at most `maxBytes`:
// anything else there is never waited on or read. no_such_file_or_directory when nothing is
// there, invalid_argument when something other than a regular file is, file_too_large.
std::error_code readOwnFile(const QString& path, qint64 maxBytes, QByteArray& data);

// Clears the name `path` for a new file of the program's: a link or special file there is
// removed; a regular file or a folder is left, and nothing there is no error.
std::error_code removeIfNotRegular(const QString& path);

// Removes the files that interrupted writes to `target` left beside it (a killed program never
// gets to remove them itself): regular files of this user, named as NewFile names them, that
// never got their final permissions.
void removeLeftoverTemporaries(const QString& target);

// The permissions a new file gets under the user's file-creation mask (0644 under the usual
// one).
mode_t newFileMode();

// The system's wording for an error, for logs and message boxes.
QString describe(const std::error_code& ec);

} // namespace files
