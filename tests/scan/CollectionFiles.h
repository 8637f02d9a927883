#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// DAT files and zip archives made by the tests themselves.
namespace scan_test {

// A DAT entry for `data`: its size, CRC32 and SHA-1 as a TOSEC DAT file gives them, unless
// `sha1` replaces the SHA-1 (an empty text leaves it out).
struct DatEntry {
    QString game;
    QString rom;
    QByteArray data;
    std::optional<QString> sha1;
};

// A TOSEC-style DAT file (XML declaration, DOCTYPE, header) listing the entries, one game each.
QByteArray datFile(const QString& name, const std::vector<DatEntry>& entries);

struct ZipEntry {
    QString name;
    QByteArray data;
    bool deflate = true;
    quint32 unixMode = 0; // the file type and permissions to store, when not 0
};

// The archive as libzip writes it.
QByteArray zipArchive(const std::vector<ZipEntry>& entries);

// Rewrites what both headers of the member named `name` state: its unpacked size and CRC32.
// The data is left as it is, so the archive then lies about the member.
void restate(QByteArray& archive, const QByteArray& name, std::optional<quint32> size,
             std::optional<quint32> crc);

} // namespace scan_test
