/*
 * Builds hostile input files in memory with zlib, bzip2 and libzip: compressed streams whose
 * output far exceeds their size, a CSW recording that would expand to many mebibytes, a .z80 with
 * a cut page, and a PNG whose header claims vast dimensions. deflated and bzip2Of feed either a
 * given file or a repeated 1 MiB chunk of one byte until `total` bytes have gone in, so the
 * expanded data is never held in memory. The zip helpers build an archive in a memory source and
 * read it back. writeNative writes through the C library under a path given as raw bytes.
 */
#include "spectrum/HostileFiles.h"

#include <QFile>
#include <bzlib.h>
#include <cstdio>
#include <zip.h>
#include <zlib.h>

namespace spectrum_test {

namespace {

// Little-endian, lowest byte first: le(54, 2) gives 0x36, 0x00.
QByteArray le(quint32 v, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
    return out;
}

// Deflates `total` bytes of `fill` in the given zlib framing (15: zlib, 31: gzip), or the
// bytes of `file` when it is not empty.
QByteArray deflated(const QByteArray& file, qint64 total, char fill, int windowBits) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, windowBits, 9, Z_DEFAULT_STRATEGY);
    const QByteArray chunk = file.isEmpty() ? QByteArray(1 << 20, fill) : file;
    if (!file.isEmpty()) total = file.size();
    QByteArray out;
    char buffer[65536];
    // Each pass feeds at most one chunk: with `file` empty and `total` 64 MiB the 1 MiB chunk goes
    // in 64 times, the 64th pass being the last; with `file` given, `total` is its size and the
    // one pass is the last.
    for (qint64 fed = 0;;) {
        const bool last = fed + chunk.size() >= total;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData()));
        // The minimum keeps the final pass to what remains: a total of 2.5 MiB gives a last feed
        // of 0.5 MiB.
        z.avail_in = uInt(std::min<qint64>(chunk.size(), total - fed));
        fed += z.avail_in;
        int rc;
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            rc = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0 || (last && rc != Z_STREAM_END));
        if (last) break;
    }
    deflateEnd(&z);
    return out;
}

QByteArray bzip2Of(const QByteArray& file, qint64 zeros) {
    bz_stream b{};
    // Small blocks for small files: the largest takes 8 MB to set up each time.
    BZ2_bzCompressInit(&b, file.isEmpty() ? 9 : 1, 0, 0);
    const QByteArray chunk = file.isEmpty() ? QByteArray(1 << 20, '\0') : file;
    const qint64 total = file.isEmpty() ? zeros : file.size();
    QByteArray out;
    char buffer[65536];
    for (qint64 fed = 0;;) {
        const bool last = fed + chunk.size() >= total;
        b.next_in = const_cast<char*>(chunk.constData());
        b.avail_in = unsigned(std::min<qint64>(chunk.size(), total - fed));
        fed += b.avail_in;
        int rc;
        do {
            b.next_out = buffer;
            b.avail_out = sizeof buffer;
            rc = BZ2_bzCompress(&b, last ? BZ_FINISH : BZ_RUN);
            out.append(buffer, qsizetype(sizeof buffer - b.avail_out));
        } while (last ? rc != BZ_STREAM_END : b.avail_in > 0);
        if (last) break;
    }
    BZ2_bzCompressEnd(&b);
    return out;
}

} // namespace

QByteArray gzipped(const QByteArray& file) {
    // windowBits 31 asks zlib for a gzip header and trailer; the total and fill are not used
    // because the size of `file` replaces them.
    return deflated(file, 0, 0, 31);
}

QByteArray bzipped(const QByteArray& file) {
    return bzip2Of(file, 0);
}

QByteArray zipped(const QByteArray& file, const char* member) {
    return zippedMembers({{member, file}});
}

QByteArray zippedMembers(const std::vector<std::pair<const char*, QByteArray>>& members) {
    zip_error_t error;
    zip_error_init(&error);
    // The target is an empty memory buffer that grows; zip_source_keep adds a reference so it
    // outlives zip_close, which writes the archive into it.
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_keep(target);
    for (const auto& [name, file] : members) {
        zip_source_t* data =
            zip_source_buffer(archive, file.constData(), zip_uint64_t(file.size()), 0);
        // ZIP_FL_OVERWRITE lets a later member replace an earlier one of the same name instead of
        // failing.
        zip_file_add(archive, name, data, ZIP_FL_OVERWRITE);
    }
    zip_close(archive);
    QByteArray out;
    zip_stat_t st;
    // When the written archive cannot be stat'ed or opened, the result stays empty.
    if (zip_source_stat(target, &st) == 0 && zip_source_open(target) == 0) {
        out.resize(qsizetype(st.size));
        // The second resize trims the array to the bytes actually read.
        out.resize(qsizetype(zip_source_read(target, out.data(), st.size)));
        zip_source_close(target);
    }
    zip_source_free(target);
    zip_error_fini(&error);
    return out;
}

QByteArray bzip2Bomb(int mebibytes) {
    return bzip2Of(QByteArray(), qint64(mebibytes) << 20);
}

QByteArray cswRecording(int mebibytes) {
    const qint64 pulses = qint64(mebibytes) << 20; // one byte each: two samples long
    QByteArray csw("Compressed Square Wave\x1a");
    csw.append(char(2)).append(char(0)); // version 2.0
    csw.append(le(44100, 4));            // sample rate
    // 64 MiB gives 67,108,864 pulses, which fits the 32-bit field.
    csw.append(le(quint32(pulses), 4));  // pulses after decompression
    csw.append(char(2)).append(char(0)); // Z-RLE, initial polarity low
    csw.append(char(0));                 // no header extension
    csw.append(QByteArray("Tapevault tests").leftJustified(16, '\0'));
    // Every pulse byte is the same value, so 64 MiB of pulses compress to tens of kilobytes.
    return csw + deflated(QByteArray(), pulses, char(2), 15);
}

QByteArray z80WithShortScreenPage(int bytes) {
    QByteArray header(30, '\0'); // a program counter of 0 marks version 2 or 3
    header[12] = char(0x0e);     // border 7
    QByteArray extra(54, '\0');
    extra[0] = char(0x00); // program counter 0x8000
    extra[1] = char(0x80);
    // Hardware 0: a 48K Spectrum, whose pages 4, 5 and 8 hold 0x8000, 0xC000 and 0x4000.
    QByteArray z80 = header + le(54, 2) + extra;
    // Each page is a 2-byte length, its page number, then its data; a length of 0xffff marks 16384
    // bytes stored uncompressed.
    const auto page = [&z80](int number, const QByteArray& data, quint32 length) {
        z80.append(le(length, 2)).append(char(number)).append(data);
    };
    page(4, QByteArray(16384, '\0'), 0xffff); // stored uncompressed
    page(5, QByteArray(16384, '\0'), 0xffff);
    QByteArray shortPage(bytes, '\0');
    for (int i = 0; i < bytes; ++i)
        shortPage[i] = char(i & 0x7f); // no 0xED 0xED run, so it "decompresses" to itself
    // The screen page is given `bytes` as its length and ends the file: 100 yields a page of 100
    // bytes where 16384 are due.
    page(8, shortPage, quint32(bytes));
    return z80;
}

QByteArray hugePng(int width, int height) {
    // A PNG chunk is the big-endian length of its data, the type, the data, then a CRC-32 over
    // type and data.
    const auto chunk = [](const char* type, const QByteArray& data) {
        const QByteArray body = QByteArray(type) + data;
        QByteArray length;
        for (int shift : {24, 16, 8, 0})
            length.append(char((data.size() >> shift) & 0xff));
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
        QByteArray sum;
        for (int shift : {24, 16, 8, 0})
            sum.append(char((crc >> shift) & 0xff));
        return length + body + sum;
    };
    QByteArray header;
    for (quint32 v : {quint32(width), quint32(height)})
        for (int shift : {24, 16, 8, 0})
            header.append(char((v >> shift) & 0xff));
    // Bit depth 8 and colour type 0, then zero compression, filter and interlace methods.
    header.append(char(8)).append(char(0)).append(3, '\0'); // 8-bit grey, no interlace
    // IDAT holds only 64 zero bytes, deflated, far fewer than the rows the header announces.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", deflated(QByteArray(64, '\0'), 0, 0, 15)) + chunk("IEND", {});
}

QByteArray writeNative(const QString& folder, const QByteArray& nativeName,
                       const QByteArray& contents) {
    // The folder is converted to the local 8-bit encoding; `nativeName` is appended unchanged.
    const QByteArray path = QFile::encodeName(folder) + '/' + nativeName;
    FILE* f = std::fopen(path.constData(), "wb");
    if (!f) return {};
    const bool written =
        std::fwrite(contents.constData(), 1, size_t(contents.size()), f) == size_t(contents.size());
    // The path is returned only if every byte was written and fclose succeeded, since a write
    // error can first show at close.
    return std::fclose(f) == 0 && written ? path : QByteArray();
}

} // namespace spectrum_test
