/*
 * Builds test inputs for the collection scan. datFile writes a TOSEC-style DAT as UTF-8 XML.
 * zipArchive has libzip write an archive in a temporary folder and returns its bytes. restate then
 * rewrites the size or CRC32 that both headers of one member state, leaving the data unchanged.
 */
#include "CollectionFiles.h"

#include "scan/Checksums.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <zip.h>

namespace scan_test {

QByteArray datFile(const QString& name, const std::vector<DatEntry>& entries) {
    QString xml =
        QStringLiteral(
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
            "\"http://www.logiqx.com/Dats/datafile.dtd\">\n"
            "<datafile>\n\t<header>\n\t\t<name>%1</name>\n\t\t<category>TOSEC</category>\n"
            "\t</header>\n")
            .arg(name.toHtmlEscaped());
    for (const DatEntry& e : entries) {
        const QString sha1 = e.sha1 ? *e.sha1 : scan::hexOf(scan::sha1Of(e.data));
        // Chained arg calls fill the lowest placeholders first: game and rom fill %1 and %2, the
        // size %3, then the CRC and the optional sha1 attribute %4 and %5.
        xml += QStringLiteral("\t<game name=\"%1\">\n\t\t<description>%1</description>\n"
                              "\t\t<rom name=\"%2\" size=\"%3\" crc=\"%4\"%5/>\n\t</game>\n")
                   .arg(e.game.toHtmlEscaped(), e.rom.toHtmlEscaped())
                   .arg(e.data.size())
                   .arg(scan::hexOf(scan::crc32Of(e.data)),
                        sha1.isEmpty() ? QString() : QStringLiteral(" sha1=\"%1\"").arg(sha1));
    }
    xml += QStringLiteral("</datafile>\n");
    return xml.toUtf8();
}

QByteArray zipArchive(const std::vector<ZipEntry>& entries) {
    // QTemporaryDir deletes the folder when it is destroyed, so the archive is read back before
    // returning.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("made.zip")));
    int error = 0;
    zip_t* zip = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr) << error;
    if (!zip) return {};
    for (const ZipEntry& e : entries) {
        // A freep of 0 stops libzip from freeing the buffer, so each entry's data must live until
        // zip_close, which reads it then.
        zip_source_t* source =
            zip_source_buffer(zip, e.data.constData(), zip_uint64_t(e.data.size()), 0);
        const QByteArray name = e.name.toUtf8();
        // A name ending in '/' becomes a directory entry with no data, so its unused source is
        // freed.
        const zip_int64_t at = name.endsWith('/')
                                   ? zip_dir_add(zip, name.constData(), ZIP_FL_ENC_UTF_8)
                                   : zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_UTF_8);
        EXPECT_GE(at, 0) << zip_strerror(zip);
        if (name.endsWith('/')) zip_source_free(source);
        if (at < 0) continue;
        if (!name.endsWith('/'))
            zip_set_file_compression(zip, zip_uint64_t(at),
                                     e.deflate ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
        // For ZIP_OPSYS_UNIX the mode sits in the top 16 bits of the external attributes, so a
        // mode of 0755 is stored as 0755 << 16.
        if (e.unixMode)
            zip_file_set_external_attributes(zip, zip_uint64_t(at), 0, ZIP_OPSYS_UNIX,
                                             e.unixMode << 16);
    }
    EXPECT_EQ(zip_close(zip), 0) << zip_strerror(zip);
    QFile file(QFile::decodeName(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

void restate(QByteArray& archive, const QByteArray& name, std::optional<quint32> size,
             std::optional<quint32> crc) {
    // Local header: name length at 26, name at 30, CRC at 14, unpacked size at 22.
    // Central header: name length at 28, name at 46, CRC at 16, unpacked size at 24.
    struct Header {
        QByteArray mark;
        int nameLength, name, crc, size;
    };
    int patched = 0;
    for (const Header& h : {Header{QByteArray("PK\3\4"), 26, 30, 14, 22},
                            Header{QByteArray("PK\1\2"), 28, 46, 16, 24}}) {
        // Searching again from at + 1 finds every copy of the signature; the name check drops
        // copies that turn up inside member data.
        for (qsizetype at = archive.indexOf(h.mark); at >= 0;
             at = archive.indexOf(h.mark, at + 1)) {
            uchar* p = reinterpret_cast<uchar*>(archive.data() + at);
            const quint16 length = qFromLittleEndian<quint16>(p + h.nameLength);
            if (archive.mid(at + h.name, length) != name) continue;
            if (size) qToLittleEndian(*size, p + h.size);
            if (crc) qToLittleEndian(*crc, p + h.crc);
            ++patched;
        }
    }
    // Exactly two patches are expected, the local header and the central directory entry; a name
    // found once, never, or more than twice fails.
    ASSERT_EQ(patched, 2) << name.constData();
}

} // namespace scan_test
