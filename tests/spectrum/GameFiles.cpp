/*
 * Builds the small Spectrum files the tests feed to the readers: two kinds of screen dump, a 48K
 * SNA snapshot, a hand-made TAP with a loader and a screen, and, through libspectrum, a TZX tape
 * and 128K Z80 or SZX snapshots. TAP blocks are assembled byte by byte from tapBlock, le16 and
 * header. The TZX and 128K snapshots are built as libspectrum structures and serialized by the
 * library, which initLibrary starts once. A screen is kScreenSize bytes: the bitmap's kBitmapSize
 * bytes, then attributes, 32 per character row.
 */
#include "spectrum/GameFiles.h"

#include "spectrum/Scr.h"

#include <QFile>
#include <cstring>
#include <libspectrum.h>
#include <mutex>

namespace spectrum_test {

namespace {

// The checksum byte is the XOR of the flag and every data byte. For example, flag 0xff with data
// 01 02 gives 0xff^0x01^0x02 = 0xfc.
QByteArray tapBlock(quint8 flag, const QByteArray& data) {
    QByteArray block;
    block.append(char(flag));
    block.append(data);
    quint8 sum = flag;
    for (char c : data)
        sum ^= quint8(c);
    block.append(char(sum));
    return block;
}

// Low byte first, and only the low 16 bits are kept. For example, 6912 = 0x1B00 gives the bytes 00
// 1B.
QByteArray le16(int v) {
    return QByteArray(1, char(v & 0xff)) + QByteArray(1, char((v >> 8) & 0xff));
}

// A type byte, then the name padded with spaces or cut to exactly 10 characters, then three 16-bit
// fields: 17 bytes in all, or 19 with the 0x00 flag and the checksum.
QByteArray header(int type, const char* name, int length, int param1, int param2) {
    QByteArray h(1, char(type));
    h.append(QByteArray(name).leftJustified(10, ' ', true));
    h.append(le16(length)).append(le16(param1)).append(le16(param2));
    return tapBlock(0x00, h);
}

// Sets a pixel of a screen dump and the attribute of its cell.
void plot(QByteArray& screen, int x, int y, bool ink) {
    const int offset = ((y & 0xC0) << 5) | ((y & 0x07) << 8) | ((y & 0x38) << 2) | (x >> 3);
    // Bit 7 of each byte is the leftmost of its 8 pixels.
    const quint8 bit = 0x80 >> (x & 7);
    if (ink)
        screen[offset] = char(quint8(screen[offset]) | bit);
    else
        screen[offset] = char(quint8(screen[offset]) & ~bit);
}

// Allocates size zeroed bytes with the library's allocator and copies at most size bytes, so
// shorter input leaves a zero tail. An empty array gives an all-zero page.
libspectrum_byte* owned(const QByteArray& bytes, size_t size) {
    auto* p = libspectrum_new0(libspectrum_byte, size);
    std::memcpy(p, bytes.constData(), std::min<size_t>(size, size_t(bytes.size())));
    return p;
}

// ROM blocks get no bit lengths here. Other types get bit lengths and an 8-bit last byte, and
// turbo blocks also get pilot and sync timings.
libspectrum_tape_block* dataBlock(libspectrum_tape_type type, const QByteArray& bytes) {
    libspectrum_tape_block* block = libspectrum_tape_block_alloc(type);
    libspectrum_tape_block_set_data_length(block, size_t(bytes.size()));
    libspectrum_tape_block_set_data(block, owned(bytes, size_t(bytes.size())));
    libspectrum_tape_block_set_pause(block, 1000);
    if (type != LIBSPECTRUM_TAPE_BLOCK_ROM) {
        libspectrum_tape_block_set_bit0_length(block, 600);
        libspectrum_tape_block_set_bit1_length(block, 1200);
        libspectrum_tape_block_set_bits_in_last_byte(block, 8);
    }
    if (type == LIBSPECTRUM_TAPE_BLOCK_TURBO) {
        libspectrum_tape_block_set_pilot_length(block, 2168);
        libspectrum_tape_block_set_pilot_pulses(block, 3223);
        libspectrum_tape_block_set_sync1_length(block, 667);
        libspectrum_tape_block_set_sync2_length(block, 735);
    }
    return block;
}

// The library must be started once before its writers are used.
void initLibrary() {
    // std::call_once runs libspectrum_init at most once per process, even when several threads
    // arrive together.
    static std::once_flag once;
    std::call_once(once, [] { libspectrum_init(); });
}

} // namespace

// Same seed, same bytes; different seeds give different screens. For example, seed 7 at i = 0
// gives 7*31 = 217.
QByteArray patternScreen(int seed) {
    QByteArray screen(spectrum::kScreenSize, '\0');
    for (int i = 0; i < screen.size(); ++i)
        screen[i] = char((i * 7 + seed * 31 + (i >> 8) * 3) & 0xff);
    return screen;
}

QByteArray pictureScreen() {
    QByteArray screen(spectrum::kScreenSize, '\0');
    // Bit 6 is bright, bits 3–5 paper and bits 0–2 ink. For example, ink 7 on paper 1, bright, is
    // 0x40|0x08|0x07 = 0x4F.
    auto attr = [&screen](int col, int row, int ink, int paper, bool bright) {
        screen[spectrum::kBitmapSize + row * 32 + col] =
            char((bright ? 0x40 : 0) | (paper << 3) | ink);
    };
    for (int row = 0; row < 24; ++row)
        for (int col = 0; col < 32; ++col) {
            if (row < 14) // night sky with stars
                attr(col, row, 7, 1, row < 4);
            else // a checked floor
                attr(col, row, (row + col) % 2 ? 6 : 2, (row + col) % 2 ? 2 : 6, true);
        }
    for (int i = 0; i < 90; ++i)
        plot(screen, (i * 97 + 13) % 256, (i * 53 + 7) % 108, true);
    // A framed title panel in the middle of the sky.
    for (int row = 4; row < 10; ++row)
        for (int col = 6; col < 26; ++col)
            attr(col, row, row == 4 || row == 9 || col == 6 || col == 25 ? 6 : 0,
                 row == 4 || row == 9 || col == 6 || col == 25 ? 2 : 5, true);
    // A big blocky "TV" drawn in the panel.
    const char* const glyph[] = {"#####.#...#", "..#...#...#", "..#...#...#", "..#....#.#.",
                                 "..#.....#.."};
    // Each '#' of the 11×5 glyph becomes an 8×6 block of pixels, with the glyph's corner at x 84,
    // y 42.
    for (int gy = 0; gy < 5; ++gy)
        for (int gx = 0; gx < 11; ++gx)
            if (glyph[gy][gx] == '#')
                for (int dy = 0; dy < 6; ++dy)
                    for (int dx = 0; dx < 8; ++dx)
                        plot(screen, 84 + gx * 8 + dx, 42 + gy * 6 + dy, true);
    // A sun low over the floor.
    for (int y = 90; y < 112; ++y)
        for (int x = 190; x < 222; ++x)
            if ((x - 206) * (x - 206) + (y - 112) * (y - 112) < 16 * 16) plot(screen, x, y, true);
    // The cells around the sun's disc are recoloured.
    for (int row = 11; row < 14; ++row)
        for (int col = 23; col < 28; ++col)
            attr(col, row, 6, 1, true);
    return screen;
}

// True only if the file opened and every byte was written.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A 27-byte register header followed by 48K of RAM. The screen fills the start of RAM and the rest
// stays zero.
QByteArray sna48(const QByteArray& screen) {
    QByteArray h(27, '\0');
    h[0] = char(0x3f);  // I
    h[19] = char(0x04); // interrupts enabled
    h[23] = char(0x00); // SP = 0xFF00, where the program counter is pushed
    h[24] = char(0xff);
    h[25] = char(1); // interrupt mode 1
    h[26] = char(7); // white border
    // 49152 bytes is three 16K pages.
    QByteArray ram(49152, '\0');
    ram.replace(0, screen.size(), screen);
    return h + ram;
}

QByteArray tapWithScreen(const QByteArray& screen) {
    const QByteArray basic("\x00\x0a\x0e\x00\xef\x22\x22\xaf\x3a\xef\x22\x22\xaf\x0d", 14);
    QByteArray tap;
    // Each header announces the block that follows it; the second header gives a length of 6912
    // and the value 16384.
    const QByteArray blocks[] = {header(0, "loader", basic.size(), 10, basic.size()),
                                 tapBlock(0xff, basic), header(3, "SCREEN$", 6912, 16384, 32768),
                                 tapBlock(0xff, screen)};
    // In a TAP file, each block is preceded by its own length as two little-endian bytes.
    for (const QByteArray& b : blocks)
        tap.append(le16(int(b.size()))).append(b);
    return tap;
}

// Writes a ROM block holding a 17-byte header of 'x', a 100-pulse tone, then the screen as either
// a pure-data or a turbo block. Returns an empty array if libspectrum fails to write the tape.
QByteArray tzxWithScreen(const QByteArray& screen, bool pureData) {
    initLibrary();
    libspectrum_tape* tape = libspectrum_tape_alloc();
    libspectrum_tape_append_block(
        tape, dataBlock(LIBSPECTRUM_TAPE_BLOCK_ROM, tapBlock(0x00, QByteArray(17, 'x'))));
    libspectrum_tape_block* tone = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_PURE_TONE);
    libspectrum_tape_block_set_pulse_length(tone, 2168);
    libspectrum_tape_block_set_count(tone, 100);
    libspectrum_tape_append_block(tape, tone);
    libspectrum_tape_append_block(
        tape, dataBlock(pureData ? LIBSPECTRUM_TAPE_BLOCK_PURE_DATA : LIBSPECTRUM_TAPE_BLOCK_TURBO,
                        tapBlock(0xff, screen)));
    libspectrum_byte* buffer = nullptr;
    size_t length = 0;
    QByteArray out;
    if (libspectrum_tape_write(&buffer, &length, tape, LIBSPECTRUM_ID_TAPE_TZX) ==
        LIBSPECTRUM_ERROR_NONE)
        out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(length));
    libspectrum_free(buffer);
    libspectrum_tape_free(tape);
    return out;
}

// Fills all eight 16K pages, with bank5 and bank7 in pages 5 and 7 and zeros elsewhere, and
// records port7ffd as the memory port value. "szx" selects SZX and anything else Z80; the result
// is empty if the write fails.
QByteArray snapshot128(const char* format, const QByteArray& bank5, const QByteArray& bank7,
                       quint8 port7ffd) {
    initLibrary();
    libspectrum_snap* snap = libspectrum_snap_alloc();
    libspectrum_snap_set_machine(snap, LIBSPECTRUM_MACHINE_128);
    for (int page = 0; page < 8; ++page) {
        // owned cuts or zero-pads each bank to exactly 0x4000 bytes.
        const QByteArray contents = page == 5 ? bank5 : page == 7 ? bank7 : QByteArray();
        libspectrum_snap_set_pages(snap, page, owned(contents, 0x4000));
    }
    libspectrum_snap_set_out_128_memoryport(snap, port7ffd);
    libspectrum_snap_set_sp(snap, 0xff00);
    libspectrum_snap_set_pc(snap, 0x8000);
    libspectrum_snap_set_im(snap, 1);
    const libspectrum_id_t type =
        QByteArray(format) == "szx" ? LIBSPECTRUM_ID_SNAPSHOT_SZX : LIBSPECTRUM_ID_SNAPSHOT_Z80;
    libspectrum_byte* buffer = nullptr;
    size_t length = 0;
    int flags = 0;
    QByteArray out;
    if (libspectrum_snap_write(&buffer, &length, &flags, snap, type, nullptr, 0) ==
        LIBSPECTRUM_ERROR_NONE)
        out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(length));
    libspectrum_free(buffer);
    libspectrum_snap_free(snap);
    return out;
}

} // namespace spectrum_test
