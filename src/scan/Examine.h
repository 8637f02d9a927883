#pragma once

#include "scan/DatIndex.h"
#include "scan/Names.h"

#include <QString>
#include <optional>
#include <vector>

// What a found game file holds, read once before the games are planned: its checksums and, with
// the user's DAT files, what it was identified as. A zip archive is looked into, bounded.
namespace scan {

// One Spectrum file: the file found, or a member of the zip archive found.
struct HeldFile {
    QString member;   // the member's name; empty for the file itself
    QString kind;     // "TAP", "Z80", "DSK"...
    qint64 size = -1; // -1 when it could not be read
    std::optional<quint32> crc;
    std::optional<Sha1> sha1; // only where it was computed to confirm an identification
    std::optional<Identified> identified;
    QString machine; // from the name it is known by: "48K", "128K"; empty when not known
};

struct Examined {
    std::vector<HeldFile> held;
    // The path column the file fills (0 SNA, 1 Z80, 2 TAP, 3 TZX): for an archive, the kind of
    // its identified member, else of its first tape or snapshot; -1 for none.
    int rom = -1;
    // The member or file that gives the game its name, when one was identified.
    const HeldFile* identified() const;
};

// Reads the file at `path` (bounded as every file is) and looks it up in `index` when given;
// without an index a plain file is not read (its size is taken), an archive's directory is.
// A file that cannot be read is examined as far as it can be; whether it can be used is
// decided when it is written.
Examined examineFile(const QString& path, FileKind kind, const DatIndex* index);

// The machine a collection's name gives: "48K", "128K", "48K-128K", "+3"; empty for none.
QString machineOfName(const QString& name);

} // namespace scan
