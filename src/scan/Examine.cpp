/*
 * Works out what a found file holds: for a plain file, one record with its size, CRC32 and any DAT
 * identification; for a zip archive, one record per Spectrum member, at most 64 of them. Without
 * an index a plain file is only measured, not read. Each record takes its machine from the
 * identified game's name when there is one, else from its own name. The path column is chosen from
 * the file's kind, or, for an archive, from its identified member before its first tape or
 * snapshot.
 */
#include "scan/Examine.h"

#include "scan/Identify.h"
#include "scan/SpectrumFiles.h"
#include "scan/Tosec.h"
#include "scan/Zip.h"
#include "spectrum/UserFile.h"

#include <QFileInfo>

namespace scan {

namespace {

// Makes a file name with `kind` as its extension, so the kind is classified by extension as any
// found file is.
int romOfKind(const QString& kind) {
    return romIndex(kindOf(QStringLiteral("x.") + kind));
}

// Members past this many are not looked at: a game's archive holds a few sides and versions.
constexpr size_t kMaxHeld = 64;

} // namespace

// The first identified record in `held`, in member order; the pointer holds only while `held` is
// left unchanged.
const HeldFile* Examined::identified() const {
    for (const HeldFile& h : held)
        if (h.identified) return &h;
    return nullptr;
}

// The first machine the parsed name lists; empty when the name does not parse or lists none.
QString machineOfName(const QString& name) {
    const std::optional<TosecName> tosec = parseTosecName(name);
    return tosec && !tosec->machines.isEmpty() ? tosec->machines.front() : QString();
}

Examined examineFile(const QString& path, FileKind kind, const DatIndex* index) {
    Examined out;
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (kind != FileKind::Zip) {
        HeldFile held;
        held.kind = spectrumKind(fileName);
        // For a plain file the column comes from the kind it was found as, not from what it holds.
        out.rom = romIndex(kind);
        if (!index || index->isEmpty()) {
            // Nothing to look up: the file is read when it is checked, just before it is
            // written; its size is enough to meet the records that name it.
            const QFileInfo info(path);
            if (info.isFile()) held.size = info.size();
            held.machine = machineOfName(baseName(fileName));
            out.held.push_back(std::move(held));
            return out;
        }
        // When the file cannot be read, size stays -1 and crc stays empty, and the machine comes
        // from its name alone.
        const spectrum::UserFile file = spectrum::readUserFile(path);
        if (file) {
            held.size = file.data.size();
            held.crc = crc32Of(file.data);
            if (index && !index->isEmpty())
                held.identified = identifyData(*index, file.data, &held.sha1);
        }
        held.machine = held.identified ? machineOfName(held.identified->game)
                                       : machineOfName(baseName(fileName));
        out.held.push_back(std::move(held));
        return out;
    }
    const ZipArchive archive = ZipArchive::open(path);
    // An archive that cannot be opened gives no records and rom -1.
    if (!archive) return out;
    int firstRom = -1, identifiedRom = -1;
    for (const ZipMember& member : archive.members()) {
        if (!member.isSpectrumFile()) continue;
        // Only Spectrum members count toward the bound, since the others are skipped above.
        if (out.held.size() >= kMaxHeld) break;
        HeldFile held;
        held.member = member.name;
        held.kind = member.kind;
        held.size = qint64(member.size);
        held.crc = member.crc;
        if (index && !index->isEmpty())
            held.identified = identifyMember(*index, archive, member, &held.sha1);
        const QString memberName = member.name.mid(member.name.lastIndexOf(QLatin1Char('/')) + 1);
        held.machine = held.identified ? machineOfName(held.identified->game)
                                       : machineOfName(baseName(memberName));
        const int rom = romOfKind(member.kind);
        if (firstRom < 0 && rom >= 0) firstRom = rom;
        if (held.identified && identifiedRom < 0 && rom >= 0) identifiedRom = rom;
        out.held.push_back(std::move(held));
    }
    // A TZX member (3) first and an identified Z80 member (1) later give 1; with none identified,
    // 3.
    out.rom = identifiedRom >= 0 ? identifiedRom : firstRom;
    return out;
}

} // namespace scan
