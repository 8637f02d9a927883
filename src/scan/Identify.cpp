#include "scan/Identify.h"

namespace scan {

std::optional<Identified> identifyData(const DatIndex& index, QByteArrayView data) {
    return index.identify(quint64(data.size()), crc32Of(data),
                          [data]() -> std::optional<Sha1> { return sha1Of(data); });
}

std::optional<Identified> identifyMember(const DatIndex& index, const ZipArchive& archive,
                                         const ZipMember& member) {
    if (!member.isSpectrumFile()) return std::nullopt;
    // Without a stored CRC the member is read to compute one.
    if (!member.crc) {
        const ZipArchive::Read read = archive.read(member);
        return read ? identifyData(index, read.data) : std::nullopt;
    }
    return index.identify(member.size, *member.crc, [&]() -> std::optional<Sha1> {
        const ZipArchive::Read read = archive.read(member);
        if (!read) return std::nullopt;
        return sha1Of(read.data);
    });
}

} // namespace scan
