/*
 * Identifies data or a zip member by size and CRC32, handing DatIndex::identify a callback that
 * computes the SHA-1 only when the index asks for it. For a member, that is when the member is
 * read at all, unless the archive stores no CRC. Any SHA-1 computed is also left in `sha1` for the
 * caller.
 */
#include "scan/Identify.h"

namespace scan {

std::optional<Identified> identifyData(const DatIndex& index, QByteArrayView data,
                                       std::optional<Sha1>* sha1) {
    // Reset first, so `sha1` holds a value only when the index asked for one.
    if (sha1) sha1->reset();
    return index.identify(quint64(data.size()), crc32Of(data), [&]() -> std::optional<Sha1> {
        const Sha1 computed = sha1Of(data);
        if (sha1) *sha1 = computed;
        return computed;
    });
}

std::optional<Identified> identifyMember(const DatIndex& index, const ZipArchive& archive,
                                         const ZipMember& member, std::optional<Sha1>* sha1) {
    if (sha1) sha1->reset();
    if (!member.isSpectrumFile()) return std::nullopt;
    // Without a stored CRC the member is read to compute one.
    if (!member.crc) {
        const ZipArchive::Read read = archive.read(member);
        return read ? identifyData(index, read.data, sha1) : std::nullopt;
    }
    return index.identify(member.size, *member.crc, [&]() -> std::optional<Sha1> {
        const ZipArchive::Read read = archive.read(member);
        // A member that cannot be read gives no SHA-1, and the index then identifies nothing.
        if (!read) return std::nullopt;
        const Sha1 computed = sha1Of(read.data);
        if (sha1) *sha1 = computed;
        return computed;
    });
}

} // namespace scan
