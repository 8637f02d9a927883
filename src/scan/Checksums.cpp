/*
 * Computes CRC32 with zlib and SHA-1 with QCryptographicHash over a byte view, writes both as
 * lower-case hexadecimal, and parses hexadecimal back, giving nothing for malformed text.
 */
#include "scan/Checksums.h"

#include <QCryptographicHash>
#include <cstring>
#include <zlib.h>

namespace scan {

namespace {

// Value of a hex digit in either case, or -1, which both parsers treat as a refusal.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

} // namespace

quint32 crc32Of(QByteArrayView data) {
    // The inner crc32_z(0, nullptr, 0) yields zlib's starting value, so the result is the CRC of
    // data alone.
    return quint32(
        crc32_z(crc32_z(0, nullptr, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

Sha1 sha1Of(QByteArrayView data) {
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    Sha1 out{};
    std::memcpy(out.data(), digest.constData(), out.size());
    return out;
}

QString hexOf(quint32 crc) {
    // Width 8 with '0' fill pads short values: 0x1a2b becomes "00001a2b".
    return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0'));
}

QString hexOf(const Sha1& sha1) {
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char*>(sha1.data()), qsizetype(sha1.size())).toHex());
}

std::optional<quint32> crc32FromHex(QStringView hex) {
    hex = hex.trimmed();
    // At most eight digits keeps value within 32 bits; fewer read as leading zeros dropped, so
    // "ff" gives 255.
    if (hex.isEmpty() || hex.size() > 8) return std::nullopt;
    quint32 value = 0;
    for (QChar c : hex) {
        const int d = hexDigit(c);
        if (d < 0) return std::nullopt;
        value = value << 4 | quint32(d);
    }
    return value;
}

std::optional<Sha1> sha1FromHex(QStringView hex) {
    hex = hex.trimmed();
    Sha1 out{};
    if (hex.size() != qsizetype(out.size() * 2)) return std::nullopt;
    for (size_t i = 0; i < out.size(); ++i) {
        const int hi = hexDigit(hex[qsizetype(2 * i)]), lo = hexDigit(hex[qsizetype(2 * i + 1)]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Each digit pair makes one byte, high digit first: "3f" gives 0x3f.
        out[i] = quint8(hi << 4 | lo);
    }
    return out;
}

} // namespace scan
