#pragma once

#include "scan/Checksums.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

// The index of a folder of DAT files: every entry for a Spectrum file, found by size and CRC32
// and confirmed by SHA-1. It is kept in a file of its own and built again when the DAT files
// change. Nothing here touches widgets, so it is built on a worker thread.
namespace scan {

// A DAT file as it was when the index was built; any change to the set of files, their sizes
// or their modification times makes the index out of date.
struct DatFileStamp {
    QByteArray path; // as the file system names it
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds since the epoch
    bool operator==(const DatFileStamp&) const = default;
};

// The DAT files (*.dat and *.xml in any letter case) in `folder` and every folder below it,
// in path order. A release of DAT files comes as folders of them, and collectors pick the
// top one. Hidden names are passed over; links to folders are not followed, so there are no
// loops. A folder that cannot be read is passed over and said in `errors` (one line each):
// the list is then not the whole folder's.
std::vector<DatFileStamp> findDatFiles(const QString& folder, QStringList* errors = nullptr);

// What a file was identified as.
struct Identified {
    QString game;    // the game's name in the DAT file: "Firelord (1986)(Hewson Consultants)[a]"
    QString rom;     // the entry's file name
    QString datFile; // the DAT file's path
    QString datName; // the name its header gives
    // False when the entry gives no SHA-1 and the match rests on size and CRC32 alone.
    bool bySha1 = true;
};

struct BuildHooks {
    // Before each DAT file (`done` of `total` read so far) and once at the end (done == total).
    std::function<void(int done, int total, const QString& path)> progress;
    // Asked often; false cancels the build.
    std::function<bool()> keepGoing;
    // A line for the log: a DAT file or folder not read and why, or a bound reached.
    std::function<void(const QString& line)> report;
};

struct BuildSummary {
    bool rebuilt = false;  // false when a saved index was current and loaded instead
    int datFiles = 0;      // DAT files found
    int refused = 0;       // of them, not read (not a DAT file, damaged, too large)
    qint64 entries = 0;    // entries indexed: Spectrum files of at most 16 MiB
    qint64 passedOver = 0; // entries for other files, and entries without a usable CRC
};

// Once built or loaded the index is only read, so any number of threads may look files up in
// it at once.
class DatIndex {
public:
    // Bounds that keep the index (and so the program) small whatever the folder holds: a full
    // release of Spectrum DATs has about 65,000 entries.
    static constexpr qint64 kMaxEntries = 1'000'000;
    static constexpr int kMaxDatFiles = 65'535;

    DatIndex() = default;

    // Reads every DAT file of `folder`; nothing when cancelled. The index is incomplete when
    // a folder or a DAT file could not be read (as against refused for what it holds).
    static std::optional<DatIndex> build(const QString& folder, const BuildHooks& hooks = {},
                                         BuildSummary* summary = nullptr);

    // The index saved in `indexFile`; nothing when it is missing, damaged or not an index
    // file of this program (every part is checked before it is used).
    static std::optional<DatIndex> load(const QString& indexFile);
    // Writes the index to `indexFile` (replaced whole, never left half-written, never written
    // through a link). An incomplete index is never saved.
    bool save(const QString& indexFile, QString* error = nullptr) const;

    // True when the index was built from `folder` as its DAT files are now, and every folder
    // below it can be read.
    bool isCurrent(const QString& folder) const;
    // False when some DAT files were missed for a reason that may pass (a folder or file that
    // could not be read): such an index is used, but built again next time.
    bool isComplete() const { return complete_; }

    const QString& folder() const { return folder_; }
    const std::vector<DatFileStamp>& datFiles() const { return stamps_; }
    qint64 size() const { return qint64(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    // True when some entry has this size and CRC32: only then is a SHA-1 worth computing.
    bool mayHold(quint64 size, quint32 crc) const;

    // The entry for a file of this size and CRC32 whose SHA-1 (asked for only when some entry
    // has this size and CRC32, at most once) is the entry's. Where an entry gives no SHA-1,
    // size and CRC32 identify the file, as they do for the ROM managers these DAT files are
    // made for, but only when no entry with a SHA-1 matches and the file's SHA-1 could be had
    // (a file that cannot be read whole is not identified). The first DAT file in path order
    // wins when several list the same file.
    std::optional<Identified> identify(quint64 size, quint32 crc,
                                       const std::function<std::optional<Sha1>()>& sha1) const;

private:
    friend class DatIndexBuilder;

    struct Entry {
        quint32 size = 0;
        quint32 crc = 0;
        quint32 game = 0; // offsets of the names in `names_`
        quint32 rom = 0;
        quint16 dat = 0; // index in stamps_ and datNames_
        quint8 hasSha1 = 0;
        quint8 unused = 0;
        Sha1 sha1{};
    };

    QString nameAt(quint32 offset) const;
    void sortEntries();

    QString folder_;
    std::vector<DatFileStamp> stamps_;
    std::vector<QString> datNames_;
    std::vector<Entry> entries_; // by size and CRC32, then in the order the DAT files list them
    QByteArray names_;           // each name: two bytes of length (little-endian) and its UTF-8
    bool complete_ = true;
};

// The index of `folder`: the one saved in `indexFile` when it is current, otherwise built
// afresh and saved there (a failure to save is reported; the index is still returned; an
// incomplete one is reported and not saved, so it is built again next time). Nothing when the
// build is cancelled. Any thread may call it.
std::optional<DatIndex> openDatIndex(const QString& folder, const QString& indexFile,
                                     const BuildHooks& hooks = {}, BuildSummary* summary = nullptr);

} // namespace scan
