#pragma once

#include "scan/Checksums.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// DAT files: the lists of known files (name, size and checksums) that collectors check their
// collections against, in the XML layout that ROM managers read (a <datafile> of <game>
// elements, each with its <rom> files).
namespace scan {

// The largest DAT file read. A DAT file of a whole Spectrum release is a few megabytes; this
// leaves room for the largest lists of other machines that a folder of DATs may hold, while
// the file, which is read whole, stays a small part of the program's memory.
inline constexpr qint64 kMaxDatBytes = 64 * 1024 * 1024;
// A DAT file is XML from anywhere, read with bounds a real one stays far inside: its elements
// nest three or four deep, and its names are file names with a few words of flags.
inline constexpr int kMaxDatDepth = 64;
inline constexpr qsizetype kMaxDatName = 4096; // characters

struct DatRom {
    QString game; // the game's name: for TOSEC the full name with its flags
    QString rom;  // the file's own name
    quint64 size = 0;
    quint32 crc = 0;
    std::optional<Sha1> sha1; // not every DAT file gives one
};

struct DatRead {
    enum class Status { Ok, Refused, Stopped };
    Status status = Status::Refused;
    QString reason;     // why it was refused, to follow the file's name: "is not a DAT file (...)"
    QString name;       // the name its header gives, empty when it gives none
    qint64 roms = 0;    // the entries given to the sink
    qint64 skipped = 0; // entries without a usable name, size or CRC (a "nodump", say)
    // Refused because the file itself could not be read (gone, unreadable): unlike a fault in
    // its text, that may pass by the next time it is read.
    bool unreadable = false;
};

// Called for each usable entry in the order of the file; false stops the reading (the result
// is then Stopped).
using RomSink = std::function<bool(const DatRom&)>;
// Asked between parts of the text (every 64 KB, whatever they hold); false stops the reading.
using KeepGoing = std::function<bool()>;

// Reads a DAT file's text. Tolerated: a DOCTYPE naming the format's DTD (which is never
// fetched), comments, elements it does not know, <machine> for <game>, hexadecimal in either
// letter case, entries without MD5 or SHA-1. Refused with a reason: text that is not
// well-formed XML (a file cut short among them), XML whose root element is not <datafile>, a
// DTD of the file's own (its entities are never expanded), elements nested deeper than
// kMaxDatDepth and names longer than kMaxDatName. Entries given to the sink before a fault
// showed are not taken back: a caller that keeps them undoes them on Refused.
DatRead parseDat(const QByteArray& xml, const RomSink& sink, const KeepGoing& keepGoing = {});

// The same for the file at `path`, read as any of the user's files is (a regular file of at
// most kMaxDatBytes).
DatRead readDat(const QByteArray& nativePath, const RomSink& sink, const KeepGoing& keepGoing = {});

} // namespace scan
