#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

// Zip archives, as collectors keep their Spectrum files: the list of members and the bounded
// reading of one, in memory only (nothing is ever unpacked to disk).
namespace scan {

struct ZipMember {
    qint64 index = 0;
    QString name;               // as the archive stores it, for showing
    QString kind;               // spectrumKind(name): "TAP", "Z80"; empty for other files
    quint64 size = 0;           // unpacked, as the archive states it
    quint64 compressedSize = 0; // as the archive states it
    std::optional<quint32> crc; // the CRC32 the archive stores
    bool regular = true;        // a plain file, not a folder or a link
    bool encrypted = false;     // needs a password
    bool supported = true;      // stored or packed in a way that can be unpacked
    bool safeName = true;       // no absolute path or drive, no ".." part

    // A Spectrum file that may be read: of a Spectrum kind, a plain file under a safe name,
    // not encrypted, unpackable and no larger than any Spectrum file.
    bool isSpectrumFile() const;
};

// An archive is used by one thread at a time.
class ZipArchive {
public:
    enum class Status { Ok, Missing, NotRegular, TooLarge, Unreadable, NotAZip, TooManyMembers };

    // The largest archive opened: a zip of Spectrum files is smaller than what it holds, and
    // none of those is larger than 16 MiB. The bound also bounds the memory the archive's
    // directory takes while the archive is open (it is read whole on opening, before its
    // members can be counted): a few kilobytes for a game's archive, about 100 MiB for a
    // hostile one that is nothing but 16 MiB of directory.
    static constexpr qint64 kMaxArchiveBytes = 16 * 1024 * 1024;
    // More members than any game's archive holds; an archive with more is not looked into.
    static constexpr qint64 kMaxMembers = 4096;

    ZipArchive();
    ~ZipArchive();
    ZipArchive(ZipArchive&&) noexcept;
    ZipArchive& operator=(ZipArchive&&) noexcept;

    // Opens the archive at `path` when it is a regular file (checked on the opened descriptor,
    // which is then the one read) of at most kMaxArchiveBytes with at most kMaxMembers members.
    static ZipArchive open(const QByteArray& nativePath);
    static ZipArchive open(const QString& path);

    Status status() const { return status_; }
    explicit operator bool() const { return status_ == Status::Ok; }
    const std::vector<ZipMember>& members() const { return members_; }

    struct Read {
        enum class Status { Ok, NotReadable, TooLarge, SizeMismatch, Damaged };
        Status status = Status::NotReadable;
        QByteArray data;
        explicit operator bool() const { return status == Status::Ok; }
    };
    // The member's contents: only for a plain, unencrypted, unpackable member stated to be at
    // most 16 MiB, and only when the unpacked data has exactly the stated size and CRC32.
    // Never more than the stated size and one byte is unpacked.
    Read read(const ZipMember& member) const;

private:
    struct Handle;
    std::unique_ptr<Handle> handle_;
    Status status_ = Status::Missing;
    std::vector<ZipMember> members_;
};

// Short English reasons, to follow a file's name in the log: "is not a zip archive".
QString describe(ZipArchive::Status status);
QString describe(ZipArchive::Read::Status status);

} // namespace scan
