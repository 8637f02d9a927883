/*
 * Opens a zip archive from a path, lists what the archive states about each member, and reads one
 * member wholly into memory under size and CRC checks. open() checks the file on its own
 * descriptor, hands that descriptor to libzip, and collects every member once through memberAt.
 * read() later finds a member by its stored index through the same Handle. A failed open keeps no
 * handle, so read() on it gives NotReadable. The two describe functions turn either status into a
 * phrase that follows a file's name in the log.
 */
#include "scan/Zip.h"

#include "scan/Checksums.h"
#include "scan/SpectrumFiles.h"
#include "spectrum/UserFile.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace scan {

// Owns the libzip archive for the ZipArchive's lifetime; zip_discard closes it without writing
// anything back.
struct ZipArchive::Handle {
    zip_t* zip = nullptr;
    ~Handle() {
        if (zip) zip_discard(zip);
    }
};

namespace {

// A name that could point outside a folder were it ever unpacked: such a member comes from
// a hostile archive, so it is listed but never read.
bool isSafeName(const QString& name) {
    // An empty name is refused too, and memberAt leaves the name empty when the archive states
    // none, so such a member is never read.
    if (name.isEmpty() || name.startsWith(u'/') || name.startsWith(u'\\')) return false;
    // For example "C:game.tap" or "C:\game.tap".
    if (name.size() >= 2 && name[1] == u':') return false; // a drive letter
    // Both separators split the name, so "a\..\b" is refused, while "a..b" is kept because only a
    // whole ".." piece counts.
    for (QStringView part : QStringView(name).split(u'/'))
        for (QStringView piece : part.split(u'\\'))
            if (piece == u"..") return false;
    return true;
}

ZipMember memberAt(zip_t* zip, zip_uint64_t i) {
    ZipMember m;
    m.index = qint64(i);
    zip_stat_t st;
    zip_stat_init(&st);
    // A member that cannot be stat'ed is marked neither regular nor safe, so isSpectrumFile and
    // read both refuse it.
    if (zip_stat_index(zip, i, 0, &st) != 0) {
        m.regular = false;
        m.safeName = false;
        return m;
    }
    if (st.valid & ZIP_STAT_NAME) m.name = QString::fromUtf8(st.name);
    if (st.valid & ZIP_STAT_SIZE) m.size = st.size;
    if (st.valid & ZIP_STAT_COMP_SIZE) m.compressedSize = st.comp_size;
    if (st.valid & ZIP_STAT_CRC) m.crc = st.crc;
    m.encrypted = (st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE;
    // A method the archive does not state counts as supported; if libzip then cannot open the
    // member, read() reports it as Damaged.
    m.supported =
        !(st.valid & ZIP_STAT_COMP_METHOD) || zip_compression_method_supported(st.comp_method, 0);
    m.safeName = isSafeName(m.name);
    // A folder's name ends in a slash; a link or device carries its type in the Unix mode.
    m.regular = !m.name.endsWith(u'/') && (st.valid & ZIP_STAT_SIZE);
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(zip, i, 0, &system, &attributes) == 0 &&
        system == ZIP_OPSYS_UNIX) {
        // Unix attributes keep st_mode in their high 16 bits. A type of 0 (none stored) leaves the
        // member regular, while a link (S_IFLNK) or device is not.
        const mode_t type = (attributes >> 16) & S_IFMT;
        if (type != 0 && type != S_IFREG) m.regular = false;
    }
    m.kind = spectrumKind(m.name);
    return m;
}

} // namespace

// These are the checks read() makes, plus a Spectrum kind.
bool ZipMember::isSpectrumFile() const {
    return !kind.isEmpty() && regular && safeName && !encrypted && supported &&
           size <= quint64(spectrum::kMaxUnpacked);
}

ZipArchive::ZipArchive() = default;
ZipArchive::~ZipArchive() = default;
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;

ZipArchive ZipArchive::open(const QString& path) {
    return open(QFile::encodeName(path));
}

ZipArchive ZipArchive::open(const QByteArray& nativePath) {
    ZipArchive out;
    if (nativePath.isEmpty()) return out;
    // As for any of the user's files: opened without blocking and checked on the descriptor.
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        // ENOENT and ENOTDIR mean nothing is there; any other failure, such as EACCES, counts as
        // Unreadable.
        out.status_ = errno == ENOENT || errno == ENOTDIR ? Status::Missing : Status::Unreadable;
        return out;
    }
    struct stat st {};
    out.status_ = ::fstat(fd, &st) != 0           ? Status::Unreadable
                  : !S_ISREG(st.st_mode)          ? Status::NotRegular
                  : st.st_size > kMaxArchiveBytes ? Status::TooLarge
                                                  : Status::Ok;
    if (out.status_ != Status::Ok) {
        ::close(fd);
        return out;
    }
    int error = 0;
    zip_t* zip = zip_fdopen(fd, ZIP_RDONLY, &error);
    if (!zip) {
        ::close(fd); // left open by a failed zip_fdopen
        // Read, seek and memory errors are the file's or the system's fault; any other libzip
        // error, such as a bad format, means NotAZip.
        out.status_ = error == ZIP_ER_READ || error == ZIP_ER_SEEK || error == ZIP_ER_MEMORY
                          ? Status::Unreadable
                          : Status::NotAZip;
        return out;
    }
    out.handle_ = std::make_unique<Handle>();
    out.handle_->zip = zip;
    const zip_int64_t count = zip_get_num_entries(zip, 0);
    if (count < 0 || count > kMaxMembers) {
        // The handle is dropped, so the archive closes and no members are listed.
        out.handle_.reset();
        out.status_ = count < 0 ? Status::NotAZip : Status::TooManyMembers;
        return out;
    }
    out.members_.reserve(size_t(count));
    for (zip_int64_t i = 0; i < count; ++i)
        out.members_.push_back(memberAt(zip, zip_uint64_t(i)));
    return out;
}

ZipArchive::Read ZipArchive::read(const ZipMember& member) const {
    Read out;
    // These cases keep the default status, NotReadable.
    if (!handle_ || !member.regular || !member.safeName || member.encrypted || !member.supported)
        return out;
    if (member.size > quint64(spectrum::kMaxUnpacked)) {
        out.status = Read::Status::TooLarge;
        return out;
    }
    zip_file_t* file = zip_fopen_index(handle_->zip, zip_uint64_t(member.index), 0);
    if (!file) {
        out.status = Read::Status::Damaged;
        return out;
    }
    // One byte more than stated shows a member whose data runs on past its stated size.
    const qsizetype capacity = qsizetype(member.size) + 1;
    out.data.resize(capacity);
    qsizetype got = 0;
    bool failed = false;
    // Reads until the buffer is full, zip_fread returns 0 at the end, or it fails. For a stated
    // size of 100 the capacity is 101, and 101 bytes got means SizeMismatch.
    while (got < capacity) {
        const zip_int64_t n = zip_fread(file, out.data.data() + got, zip_uint64_t(capacity - got));
        if (n < 0) failed = true;
        if (n <= 0) break;
        got += qsizetype(n);
    }
    zip_fclose(file);
    if (failed) {
        out.data.clear();
        out.status = Read::Status::Damaged;
        return out;
    }
    out.data.truncate(got);
    // The archive's own check covers a member read to its end; the CRC is checked here too,
    // since the archive may state one that its reader never compares.
    if (quint64(got) != member.size)
        out.status = Read::Status::SizeMismatch;
    else if (member.crc && crc32Of(out.data) != *member.crc)
        out.status = Read::Status::Damaged;
    else
        out.status = Read::Status::Ok;
    // On any failure the data is emptied, so a caller never sees part of a member.
    if (!out) out.data.clear();
    return out;
}

// File-level failures reuse the wording for plain user files, so archives and plain files read
// alike in the log; Ok gives an empty string.
QString describe(ZipArchive::Status status) {
    switch (status) {
    case ZipArchive::Status::Ok:
        return QString();
    case ZipArchive::Status::Missing:
        return spectrum::describe(spectrum::UserFile::Status::Missing);
    case ZipArchive::Status::NotRegular:
        return spectrum::describe(spectrum::UserFile::Status::NotRegular);
    case ZipArchive::Status::TooLarge:
        return spectrum::describe(spectrum::UserFile::Status::TooLarge);
    case ZipArchive::Status::Unreadable:
        return spectrum::describe(spectrum::UserFile::Status::Unreadable);
    case ZipArchive::Status::NotAZip:
        return QStringLiteral("is not a zip archive or is damaged");
    case ZipArchive::Status::TooManyMembers:
        return QStringLiteral("holds too many files");
    }
    return QString();
}

QString describe(ZipArchive::Read::Status status) {
    switch (status) {
    case ZipArchive::Read::Status::Ok:
        return QString();
    case ZipArchive::Read::Status::NotReadable:
        return QStringLiteral("cannot be unpacked");
    case ZipArchive::Read::Status::TooLarge:
        return QStringLiteral("is too large");
    case ZipArchive::Read::Status::SizeMismatch:
        return QStringLiteral("does not have the size the archive states");
    case ZipArchive::Read::Status::Damaged:
        return QStringLiteral("is damaged");
    }
    return QString();
}

} // namespace scan
