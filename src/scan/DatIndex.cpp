/*
 * Builds, checks and queries an in-memory index of DAT entries for Spectrum files. findDatFiles
 * walks the chosen folder without recursion and stamps each .dat or .xml file with its path, size
 * and modification time. DatIndexBuilder feeds each file through readDat and keeps entries that
 * pass the size bound and isSpectrumFile. It stores the names length-prefixed in one byte array
 * and sorts the entries by size, then CRC. mayHold and identify binary-search that order, while
 * isCurrent compares fresh stamps with the stored ones. openDatIndex uses a loaded index while it
 * is current; otherwise it builds one and saves it only when it is complete.
 */
#include "scan/DatIndex.h"

#include "scan/Dat.h"
#include "scan/SpectrumFiles.h"
#include "spectrum/UserFile.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace scan {

namespace {

// Needs at least one character before a four-character extension and no leading dot: "a.DAT"
// passes, ".dat" does not.
bool isDatName(const QByteArray& name) {
    if (name.size() < 5 || name.front() == '.') return false;
    const QByteArray ext = name.right(4).toLower();
    return ext == ".dat" || ext == ".xml";
}

// Empty stays empty; otherwise the path is made absolute and cleaned, so different spellings of
// one folder compare equal in isCurrent.
QString normalFolder(const QString& folder) {
    return folder.isEmpty() ? QString() : QDir::cleanPath(QDir(folder).absolutePath());
}

// Size first, then CRC; sortEntries, mayHold and identify must all use this same order or the
// binary searches miss entries.
bool bySizeAndCrc(quint32 sizeA, quint32 crcA, quint32 sizeB, quint32 crcB) {
    return sizeA != sizeB ? sizeA < sizeB : crcA < crcB;
}

// The largest total of names: far more than a million entries' names take, and offsets stay
// within 32 bits.
constexpr qint64 kMaxNameBytes = 256 * 1024 * 1024;

} // namespace

namespace {

// Collects stamps into found and folder errors into errors when that is given; pending is an
// explicit stack that takes the place of recursion.
struct FolderWalk {
    std::vector<DatFileStamp>& found;
    QStringList* errors;
    std::vector<QByteArray> pending; // folders still to read

    void error(const QByteArray& folder, int err) {
        if (errors)
            *errors << QStringLiteral("Could not read folder: %1 (%2)")
                           .arg(QFile::decodeName(folder),
                                QString::fromStdString(std::generic_category().message(err)));
    }

    // Reads one folder whole and closes it before any folder below it is opened, so that a
    // deep tree never holds more than one descriptor.
    void read(const QByteArray& folder, bool top) {
        // The chosen folder may be a link to one; a folder below is never entered through one.
        const int fd =
            ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (top ? 0 : O_NOFOLLOW));
        DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
        if (!dir) {
            error(folder, errno);
            // fdopendir failed without taking the descriptor, so it is closed here; on success
            // closedir closes it.
            if (fd >= 0) ::close(fd);
            return;
        }
        const QByteArray prefix = folder.endsWith('/') ? folder : folder + '/';
        for (;;) {
            // Cleared so that a null from readdir at the folder's end can be told apart from a
            // read error.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                if (errno != 0) error(folder, errno);
                break;
            }
            const QByteArray name(entry->d_name);
            // Hidden names (and "." and "..") are passed over.
            if (name.isEmpty() || name.front() == '.') continue;
            const QByteArray path = prefix + name;
            unsigned char type = entry->d_type;
            struct stat st {};
            // With no type from readdir, fstatat without following links decides: a link counts as
            // a non-folder, and a failed fstatat leaves the entry to the file checks below.
            if (type == DT_UNKNOWN &&
                ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
            // Folders wait on the stack and are opened only after this one is closed; a link to a
            // folder does not arrive here as DT_DIR.
            if (type == DT_DIR) {
                pending.push_back(path);
                continue;
            }
            if (!isDatName(name)) continue;
            // A link to a DAT file counts; a link that leads nowhere is not a file.
            if (::stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
            // Modification time in nanoseconds, so 1 s and 5 ns gives 1,000,000,005; together with
            // path and size it forms the stamp that isCurrent compares.
            found.push_back({path, qint64(st.st_size),
                             qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec});
        }
        ::closedir(dir);
    }
};

} // namespace

std::vector<DatFileStamp> findDatFiles(const QString& folder, QStringList* errors) {
    std::vector<DatFileStamp> out;
    if (folder.isEmpty()) return out;
    FolderWalk walk{out, errors, {}};
    walk.read(QFile::encodeName(folder), true);
    while (!walk.pending.empty()) {
        const QByteArray next = std::move(walk.pending.back());
        walk.pending.pop_back();
        walk.read(next, false);
    }
    // Path order makes the list independent of readdir order, which the vector comparison in
    // isCurrent needs; it also fixes each file's position, stored as an entry's dat number.
    std::sort(out.begin(), out.end(),
              [](const DatFileStamp& a, const DatFileStamp& b) { return a.path < b.path; });
    return out;
}

// Reads the DAT files one after another into a new index.
class DatIndexBuilder {
public:
    DatIndexBuilder(const QString& folder, const BuildHooks& hooks, BuildSummary& summary)
        : hooks_(hooks), summary_(summary) {
        index_.folder_ = normalFolder(folder);
    }

    std::optional<DatIndex> run() {
        QStringList walkErrors;
        index_.stamps_ = findDatFiles(index_.folder_, &walkErrors);
        for (const QString& line : walkErrors)
            report(line);
        // Any walk error marks the index incomplete, which keeps openDatIndex from saving it.
        if (!walkErrors.isEmpty()) index_.complete_ = false;
        if (index_.stamps_.size() > size_t(DatIndex::kMaxDatFiles)) {
            report(QStringLiteral("Only the first %1 of the %2 DAT files are read.")
                       .arg(DatIndex::kMaxDatFiles)
                       .arg(index_.stamps_.size()));
            // The files dropped are the last ones in path order.
            index_.stamps_.resize(size_t(DatIndex::kMaxDatFiles));
        }
        const int total = int(index_.stamps_.size());
        summary_.datFiles = total;
        index_.datNames_.resize(size_t(total));
        for (int i = 0; i < total; ++i) {
            const QByteArray& path = index_.stamps_[size_t(i)].path;
            if (hooks_.progress) hooks_.progress(i, total, QFile::decodeName(path));
            if (!keepGoing()) return std::nullopt;
            // Once the index is full, the remaining files stay in the stamps with empty names but
            // are not read.
            if (!full_) readOne(i, path);
            // cancelled_ may have been set by keepGoing while readDat ran; the whole build then
            // yields nothing.
            if (cancelled_) return std::nullopt;
        }
        if (hooks_.progress) hooks_.progress(total, total, QString());
        // stable_sort keeps file order among entries of equal size and CRC, so identify's searches
        // find the earliest file's entry first.
        index_.sortEntries();
        // Kept for the whole scan: no room to spare left over from growing.
        index_.entries_.shrink_to_fit();
        index_.names_.squeeze();
        summary_.entries = index_.size();
        summary_.rebuilt = true;
        return std::move(index_);
    }

private:
    bool keepGoing() {
        if (hooks_.keepGoing && !hooks_.keepGoing()) cancelled_ = true;
        return !cancelled_;
    }
    void report(const QString& line) {
        if (hooks_.report) hooks_.report(line);
    }

    void readOne(int dat, const QByteArray& path) {
        dat_ = quint16(dat);
        // Remembered so a refused file's entries and names can be cut back off.
        const size_t entriesBefore = index_.entries_.size();
        const qsizetype namesBefore = index_.names_.size();
        lastGame_.clear();
        const DatRead read = readDat(
            path, [this](const DatRom& rom) { return add(rom); }, [this] { return keepGoing(); });
        summary_.passedOver += read.skipped;
        if (read.status == DatRead::Status::Refused) {
            // Only an unreadable file marks the index incomplete; a file with faulty text is
            // refused again on each build until it changes, so the index may still be saved.
            if (read.unreadable) index_.complete_ = false;
            // A damaged file gives nothing, not the part before the fault.
            index_.entries_.resize(entriesBefore);
            index_.names_.truncate(namesBefore);
            ++summary_.refused;
            report(QFile::decodeName(path) + QLatin1Char(' ') + read.reason);
            return;
        }
        index_.datNames_[size_t(dat)] = read.name;
    }

    bool add(const DatRom& rom) {
        // Entries too large, or whose file name isSpectrumFile rejects, are counted as passed
        // over; true keeps reading.
        if (rom.size > quint64(spectrum::kMaxUnpacked) || !isSpectrumFile(rom.rom)) {
            ++summary_.passedOver;
            return true;
        }
        // Worst case of three UTF-8 bytes per UTF-16 unit plus two 2-byte prefixes: a 10-character
        // game and an 8-character rom reserve 30 + 24 + 4 = 58 bytes.
        if (index_.size() >= DatIndex::kMaxEntries ||
            index_.names_.size() + rom.game.size() * 3 + rom.rom.size() * 3 + 4 > kMaxNameBytes) {
            full_ = true;
            report(QStringLiteral("The DAT files hold more entries than the index takes (%1); "
                                  "the rest are left out.")
                       .arg(QLocale::c().toString(DatIndex::kMaxEntries)));
            // False ends readDat as Stopped rather than Refused, so this file keeps the entries
            // already added, and full_ keeps later files unread.
            return false;
        }
        // Consecutive entries of one game share a single stored copy of its name.
        if (rom.game != lastGame_) {
            lastGame_ = rom.game;
            lastGameAt_ = addName(rom.game);
        }
        DatIndex::Entry e;
        e.size = quint32(rom.size);
        e.crc = rom.crc;
        e.game = lastGameAt_;
        e.rom = addName(rom.rom);
        e.dat = dat_;
        e.hasSha1 = rom.sha1 ? 1 : 0;
        if (rom.sha1) e.sha1 = *rom.sha1;
        index_.entries_.push_back(e);
        return true;
    }

    // Names longer than 65,535 bytes are cut (no file system allows one).
    quint32 addName(const QString& name) {
        QByteArray utf8 = name.toUtf8();
        if (utf8.size() > 0xffff) utf8.truncate(0xffff);
        const quint32 at = quint32(index_.names_.size());
        // Two-byte little-endian length, then the bytes: a 300-byte name starts 0x2c, 0x01, which
        // nameAt reads back.
        index_.names_.append(char(utf8.size() & 0xff));
        index_.names_.append(char(utf8.size() >> 8));
        index_.names_.append(utf8);
        return at;
    }

    const BuildHooks& hooks_;
    BuildSummary& summary_;
    DatIndex index_;
    QString lastGame_;
    quint32 lastGameAt_ = 0;
    quint16 dat_ = 0;
    bool full_ = false;
    bool cancelled_ = false;
};

std::optional<DatIndex> DatIndex::build(const QString& folder, const BuildHooks& hooks,
                                        BuildSummary* summary) {
    BuildSummary local;
    BuildSummary& s = summary ? *summary : local;
    // Reset whether it is the caller's summary or the local one.
    s = BuildSummary{};
    return DatIndexBuilder(folder, hooks, s).run();
}

bool DatIndex::isCurrent(const QString& folder) const {
    if (normalFolder(folder) != folder_) return false;
    QStringList errors;
    // A walk error makes the index not current even when the stamps match.
    return findDatFiles(folder_, &errors) == stamps_ && errors.isEmpty();
}

void DatIndex::sortEntries() {
    std::stable_sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) {
        return bySizeAndCrc(a.size, a.crc, b.size, b.crc);
    });
}

QString DatIndex::nameAt(quint32 offset) const {
    const int length = uchar(names_.at(offset)) | uchar(names_.at(offset + 1)) << 8;
    return QString::fromUtf8(names_.constData() + offset + 2, length);
}

bool DatIndex::mayHold(quint64 size, quint32 crc) const {
    // Entries hold 32-bit sizes, so a larger size cannot match and is refused before it is
    // narrowed.
    if (size > 0xffffffffu) return false;
    return std::binary_search(
        entries_.begin(), entries_.end(), Entry{quint32(size), crc},
        [](const Entry& a, const Entry& b) { return bySizeAndCrc(a.size, a.crc, b.size, b.crc); });
}

std::optional<Identified>
DatIndex::identify(quint64 size, quint32 crc,
                   const std::function<std::optional<Sha1>()>& sha1) const {
    if (size > 0xffffffffu) return std::nullopt;
    const auto [from, to] = std::equal_range(
        entries_.begin(), entries_.end(), Entry{quint32(size), crc},
        [](const Entry& a, const Entry& b) { return bySizeAndCrc(a.size, a.crc, b.size, b.crc); });
    // The caller's SHA-1 function runs only when some entry matches size and CRC.
    if (from == to || !sha1) return std::nullopt;
    const std::optional<Sha1> have = sha1();
    if (!have) return std::nullopt;
    // A matching SHA-1 wins; otherwise an entry without a SHA-1 is taken on size and CRC alone.
    // Entries whose SHA-1 differs never match, and bySha1 reports which case applied.
    auto found =
        std::find_if(from, to, [&](const Entry& e) { return e.hasSha1 && e.sha1 == *have; });
    if (found == to) found = std::find_if(from, to, [](const Entry& e) { return !e.hasSha1; });
    if (found == to) return std::nullopt;
    Identified out;
    out.game = nameAt(found->game);
    out.rom = nameAt(found->rom);
    out.datFile = QFile::decodeName(stamps_[found->dat].path);
    out.datName = datNames_[found->dat];
    out.bySha1 = found->hasSha1;
    return out;
}

std::optional<DatIndex> openDatIndex(const QString& folder, const QString& indexFile,
                                     const BuildHooks& hooks, BuildSummary* summary) {
    // A saved index is used only when it loads and is current for this folder; the summary then
    // counts files and entries with rebuilt left false.
    if (std::optional<DatIndex> saved = DatIndex::load(indexFile);
        saved && saved->isCurrent(folder)) {
        if (summary) {
            *summary = BuildSummary{};
            summary->datFiles = int(saved->datFiles().size());
            summary->entries = saved->size();
        }
        return saved;
    }
    std::optional<DatIndex> built = DatIndex::build(folder, hooks, summary);
    // build gives nothing only when the hooks cancelled it.
    if (!built) return std::nullopt;
    if (!built->isComplete()) {
        // Kept only for this use: saved, it would pass for current with DAT files missing.
        if (hooks.report)
            hooks.report(QStringLiteral("Not every DAT file could be read; the index is built "
                                        "again next time."));
        return built;
    }
    QString error;
    // A failed save is reported, and the built index is returned all the same.
    if (!built->save(indexFile, &error) && hooks.report)
        hooks.report(QStringLiteral("The index of the DAT files could not be saved in %1: %2")
                         .arg(indexFile, error));
    return built;
}

} // namespace scan
