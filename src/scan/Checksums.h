#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

// The checksums by which a file is known whatever its name: CRC32 (as DAT files and zip
// archives store it) and SHA-1.
namespace scan {

using Sha1 = std::array<quint8, 20>;

quint32 crc32Of(QByteArrayView data);
Sha1 sha1Of(QByteArrayView data);

// Lower-case hexadecimal: eight digits for a CRC, forty for a SHA-1.
QString hexOf(quint32 crc);
QString hexOf(const Sha1& sha1);

// Hexadecimal in either letter case, surrounding blanks ignored. A CRC may drop its leading
// zeros (one to eight digits); a SHA-1 has exactly forty digits. Nothing for anything else.
std::optional<quint32> crc32FromHex(QStringView hex);
std::optional<Sha1> sha1FromHex(QStringView hex);

} // namespace scan
