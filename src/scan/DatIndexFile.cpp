// The index's own file: a fixed mark, a format number, a CRC32 of everything after it, then
// the folder, the DAT files' stamps and names, the entries and the names they point at, all
// little-endian. A file that fails any check is not used, and the index is built again.
#include "scan/DatIndex.h"

#include "files/OwnFile.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace scan {

namespace {

// The fixed mark that opens every index file; load compares all 16 bytes of it, the closing nul
// included, before it reads anything else.
constexpr char kMark[16] = {'T', 'a', 'p', 'e', 'v', 'a', 'u',  'l',
                            't', ' ', 'D', 'A', 'T', 's', '\n', '\0'};
// The format number save writes; load refuses a file with any other, and the index is then built
// again.
constexpr quint32 kFormat = 1;
// The mark (16), the format number (4) and the CRC32 (4): the CRC covers every byte from offset 24
// to the end, and save writes it at offset 20.
constexpr qsizetype kHeaderBytes = 16 + 4 + 4;
// One entry as written: size 4, CRC 4, game offset 4, rom offset 4, DAT index 2, SHA-1 flag 1, a
// zero byte 1, then the SHA-1's remaining 20 bytes (4+4+4+4+2+1+1+20 = 40).
constexpr qsizetype kEntryBytes = 40;
constexpr quint32 kMaxPathBytes = 4096;
constexpr quint32 kMaxTextBytes = 0xffff;
// An index at its bounds (DatIndex::kMaxEntries entries with long names) stays below this.
constexpr qint64 kMaxIndexBytes = 512 * 1024 * 1024;

// Appends fields to `data` little-endian; bytes() writes a four-byte length before the bytes,
// which is the form In::bytes reads back.
class Out {
public:
    template <typename T> void number(T v) {
        char b[sizeof(T)];
        qToLittleEndian(v, b);
        data.append(b, sizeof(T));
    }
    void bytes(const QByteArray& b) {
        number(quint32(b.size()));
        data.append(b);
    }
    QByteArray data;
};

// Reads fields from `data` starting at `from`, keeping a pointer into it, so `data` must outlive
// the reader. A read that overruns clears ok_ for good, and every later read then gives zero or
// empty, so a run of fields can be read and checked once with ok().
class In {
public:
    In(const QByteArray& data, qsizetype from)
        : p_(reinterpret_cast<const uchar*>(data.constData()) + from), left_(data.size() - from) {}

    template <typename T> T number() {
        if (!take(sizeof(T))) return 0;
        const T v = qFromLittleEndian<T>(p_ - sizeof(T));
        return v;
    }
    QByteArray bytes(quint32 max) {
        const quint32 n = number<quint32>();
        // The length is checked against `max` before any bytes are taken: a damaged length of,
        // say, 0xffffffff fails at once.
        if (n > max || !take(n)) {
            ok_ = false;
            return {};
        }
        return QByteArray(reinterpret_cast<const char*>(p_ - n), n);
    }
    const uchar* raw(qsizetype n) { return take(n) ? p_ - n : nullptr; }
    qsizetype left() const { return left_; }
    bool ok() const { return ok_; }

private:
    // Moves past n bytes only when all of them are there; a negative n or an earlier failure also
    // fails.
    bool take(qsizetype n) {
        if (!ok_ || n < 0 || n > left_) {
            ok_ = false;
            return false;
        }
        p_ += n;
        left_ -= n;
        return true;
    }

    const uchar* p_;
    qsizetype left_;
    bool ok_ = true;
};

} // namespace

// Builds the whole file in memory, then fills in the CRC32 and hands the buffer to writeOwnFile in
// one piece.
bool DatIndex::save(const QString& indexFile, QString* error) const {
    if (!complete_) {
        if (error) *error = QStringLiteral("the index misses DAT files that could not be read");
        return false;
    }
    Out out;
    out.data.reserve(qsizetype(entries_.size()) * kEntryBytes + names_.size() + 4096);
    out.data.append(kMark, sizeof kMark);
    out.number(kFormat);
    // The CRC32 can only be computed once everything after the header is written, so it starts as
    // zero.
    out.number(quint32(0)); // the CRC32, filled in below
    out.bytes(folder_.toUtf8());
    out.number(quint32(stamps_.size()));
    for (size_t i = 0; i < stamps_.size(); ++i) {
        out.bytes(stamps_[i].path);
        out.number(stamps_[i].size);
        out.number(stamps_[i].modified);
        // Truncated to the bound load accepts for a DAT's name, so a saved index always loads
        // again.
        out.bytes(datNames_[i].toUtf8().left(kMaxTextBytes));
    }
    out.number(quint32(entries_.size()));
    for (const Entry& e : entries_) {
        out.number(e.size);
        out.number(e.crc);
        out.number(e.game);
        out.number(e.rom);
        out.number(e.dat);
        out.number(e.hasSha1);
        // The padding byte; load refuses an entry where it is not zero.
        out.number(quint8(0));
        out.data.append(reinterpret_cast<const char*>(e.sha1.data()), qsizetype(e.sha1.size()));
    }
    out.bytes(names_);
    // Offset 20 is just after the 16-byte mark and the 4-byte format number.
    qToLittleEndian(crc32Of(QByteArrayView(out.data).sliced(kHeaderBytes)), out.data.data() + 20);

    QDir().mkpath(QFileInfo(indexFile).absolutePath());
    if (const std::error_code ec = files::writeOwnFile(indexFile, out.data)) {
        if (error) *error = files::describe(ec);
        return false;
    }
    return true;
}

std::optional<DatIndex> DatIndex::load(const QString& indexFile) {
    // Only the program's own file: a link in its place is never followed.
    QByteArray data;
    // readOwnFile gives a non-zero error code on failure; a file shorter than the header or
    // without the mark is refused before any field is read.
    if (files::readOwnFile(indexFile, kMaxIndexBytes, data) || data.size() < kHeaderBytes ||
        std::memcmp(data.constData(), kMark, sizeof kMark) != 0)
        return std::nullopt;
    In head(data, sizeof kMark);
    // The format number is read first: `||` stops there, so the CRC is read only when the format
    // is 1.
    if (head.number<quint32>() != kFormat ||
        head.number<quint32>() != crc32Of(QByteArrayView(data).sliced(kHeaderBytes)))
        return std::nullopt;

    In in(data, kHeaderBytes);
    DatIndex index;
    index.folder_ = QString::fromUtf8(in.bytes(kMaxPathBytes));
    const quint32 dats = in.number<quint32>();
    // Checked before the loop so a damaged count cannot grow the vectors without end.
    if (dats > quint32(kMaxDatFiles)) return std::nullopt;
    for (quint32 i = 0; i < dats && in.ok(); ++i) {
        DatFileStamp stamp;
        stamp.path = in.bytes(kMaxPathBytes);
        stamp.size = in.number<qint64>();
        stamp.modified = in.number<qint64>();
        index.stamps_.push_back(stamp);
        index.datNames_.push_back(QString::fromUtf8(in.bytes(kMaxTextBytes)));
    }
    const quint32 count = in.number<quint32>();
    // The count is bounded by the bytes left before entries_ is sized: a count of 1,000,000 needs
    // 40,000,000 bytes, and a shorter file is refused.
    if (!in.ok() || count > quint64(kMaxEntries) || qint64(count) * kEntryBytes > in.left())
        return std::nullopt;
    const uchar* raw = in.raw(qsizetype(count) * kEntryBytes);
    index.names_ = in.bytes(quint32(kMaxIndexBytes));
    // Trailing bytes after the names mean the file is not what save writes, so it is refused.
    if (!in.ok() || in.left() != 0 || !raw) return std::nullopt;

    // Every name an entry points at lies wholly inside the names; the entries are in order.
    const qsizetype namesSize = index.names_.size();
    const auto* names = reinterpret_cast<const uchar*>(index.names_.constData());
    // A name is two bytes of length and then that many bytes: with 10 bytes of names, an offset of
    // 5 and a length of 4 need 5+2+4 = 11 bytes and fail.
    auto nameFits = [&](quint32 at) {
        return qsizetype(at) + 2 <= namesSize &&
               qsizetype(at) + 2 + (names[at] | names[at + 1] << 8) <= namesSize;
    };
    index.entries_.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        const uchar* p = raw + qsizetype(i) * kEntryBytes;
        Entry& e = index.entries_[i];
        e.size = qFromLittleEndian<quint32>(p);
        e.crc = qFromLittleEndian<quint32>(p + 4);
        e.game = qFromLittleEndian<quint32>(p + 8);
        e.rom = qFromLittleEndian<quint32>(p + 12);
        e.dat = qFromLittleEndian<quint16>(p + 16);
        e.hasSha1 = p[18];
        std::memcpy(e.sha1.data(), p + 20, e.sha1.size());
        // `dat` indexes stamps_ and datNames_, both `dats` long; the flag is 0 or 1 only.
        if (e.dat >= dats || e.hasSha1 > 1 || p[19] != 0 || !nameFits(e.game) || !nameFits(e.rom))
            return std::nullopt;
        // Keeps the order entries_ is held in, by size and then CRC32; equal pairs may follow one
        // another.
        if (i > 0) {
            const Entry& before = index.entries_[i - 1];
            if (before.size > e.size || (before.size == e.size && before.crc > e.crc))
                return std::nullopt;
        }
    }
    return index;
}

} // namespace scan
