#pragma once

#include "scan/DatIndex.h"
#include "scan/Zip.h"

#include <QByteArrayView>
#include <optional>

// Identifying a Spectrum file by its contents against the index of the user's DAT files.
namespace scan {

// A file read whole: its size and CRC32 are looked up, and its SHA-1 is computed only when
// the index holds an entry of that size and CRC32. Where `sha1` is given, it receives the
// SHA-1 when one was computed (so that it need not be computed again), and nothing otherwise.
std::optional<Identified> identifyData(const DatIndex& index, QByteArrayView data,
                                       std::optional<Sha1>* sha1 = nullptr);

// A member of an archive: by the size and CRC32 the archive stores, and, only when the index
// holds such an entry, confirmed by the SHA-1 of the member as unpacked (bounded; a member
// that cannot be unpacked whole, or whose data does not match what the archive states, is
// not identified). Members that are not Spectrum files (ZipMember::isSpectrumFile) are not
// looked up.
std::optional<Identified> identifyMember(const DatIndex& index, const ZipArchive& archive,
                                         const ZipMember& member,
                                         std::optional<Sha1>* sha1 = nullptr);

} // namespace scan
