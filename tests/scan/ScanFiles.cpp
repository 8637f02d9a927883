/*
 * Test helpers that build folder trees on disk from raw byte paths, give each game-file extension
 * a small well-formed body, and set aside root's read-anything capabilities for a scope. The .tzx
 * body rewraps the blocks of the same tape the .tap body uses, so both formats carry one game.
 * NoReadOverride lowers the effective capability bits in its constructor, and its destructor
 * restores the saved word only when that lowering succeeded.
 */
#include "ScanFiles.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace scan_test {

// Each prefix up to a slash is made in turn. The search starts at index 1, so the leading slash of
// an absolute path is skipped, and mkdir failures for folders that already exist are ignored.
void makeFile(const QByteArray& path, const QByteArray& content) {
    // The folders on the way, by their bytes too.
    for (qsizetype slash = path.indexOf('/', 1); slash > 0; slash = path.indexOf('/', slash + 1))
        ::mkdir(path.left(slash).constData(), 0755);
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path.constData();
    if (!content.isEmpty()) {
        ASSERT_EQ(::write(fd, content.constData(), size_t(content.size())),
                  ssize_t(content.size()));
    }
    ::close(fd);
}

namespace {

QByteArray tapeBlock(const QByteArray& body) {
    QByteArray block;
    // Stored as two little-endian bytes: an 18-byte header body gives 19, written as 0x13 then
    // 0x00.
    const int length = int(body.size()) + 1; // and the checksum
    block.append(char(length & 0xff)).append(char(length >> 8)).append(body);
    // The checksum is the XOR of every body byte, the first one included.
    char sum = 0;
    for (char c : body)
        sum = char(sum ^ c);
    return block.append(sum);
}

QByteArray tape() {
    QByteArray header(18, '\0');
    header[0] = 0x00; // a header block
    header[1] = 0x03; // of code
    header.replace(2, 10, "test      ");
    header[12] = 0x01; // one byte long, at 32768
    header[15] = char(0x80);
    header[17] = char(0x80);
    return tapeBlock(header) + tapeBlock(QByteArray("\xff\xc9", 2));
}

} // namespace

QByteArray gameFileContents(const QString& name) {
    // With no dot, lastIndexOf gives -1 and the whole name is compared; "DOS/ACE2.TAP" gives
    // "tap".
    const QString ext = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    if (ext == QLatin1String("tap")) return tape();
    if (ext == QLatin1String("tzx")) {
        // The signature and version 1.20, then the tape's blocks as standard-speed blocks.
        QByteArray tzx("ZXTape!\x1a\x01\x14", 10);
        const QByteArray t = tape();
        // Each block's own two-byte length says how far to step, so the next read lands on the
        // next block's length.
        for (qsizetype at = 0; at < t.size();) {
            const int length = static_cast<unsigned char>(t[at]) | (t[at + 1] << 8);
            tzx.append('\x10').append("\xe8\x03", 2).append(t.mid(at, 2 + length));
            at += 2 + length;
        }
        return tzx;
    }
    if (ext == QLatin1String("sna")) return QByteArray(49179, '\0');
    if (ext == QLatin1String("z80")) {
        // The first version (PC 0x8000), its 48K of zeros packed as runs, then the end mark.
        QByteArray z80(30, '\0');
        z80[7] = char(0x80);
        z80[12] = 0x20;
        // 192 runs of 255 bytes and one run of 192 cover the 49152 bytes.
        for (int left = 49152; left > 0; left -= 255)
            z80.append("\xed\xed", 2).append(char(std::min(left, 255))).append('\0');
        return z80.append("\0\xed\xed\0", 4);
    }
    return {};
}

namespace {
constexpr unsigned kOverride = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

// Version 3 uses two data words, and pid 0 in the header means the calling thread.
bool capabilities(__user_cap_data_struct (&data)[2], bool set) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return syscall(set ? SYS_capset : SYS_capget, &header, data) == 0;
}
} // namespace

NoReadOverride::NoReadOverride() {
    __user_cap_data_struct data[2]{};
    // If the read fails or neither bit is on, as for a non-root user, nothing changes and lowered_
    // stays false.
    if (!capabilities(data, false) || !(data[0].effective & kOverride)) return;
    saved_ = data[0].effective;
    data[0].effective &= ~kOverride;
    lowered_ = capabilities(data, true);
    EXPECT_TRUE(lowered_) << "could not set aside root's right to read every folder";
}

NoReadOverride::~NoReadOverride() {
    if (!lowered_) return;
    __user_cap_data_struct data[2]{};
    if (!capabilities(data, false)) return;
    data[0].effective = saved_;
    capabilities(data, true);
}

void removeTree(const QString& path) {
    std::error_code ignored;
    // The error_code overload reports failures there instead of throwing.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path).toStdString()),
                                ignored);
}

void makeUnreadableFolder(const QString& path) {
    QDir().mkpath(path);
    // The file is made before chmod, because afterwards nothing can be created inside.
    makeFile(path + QStringLiteral("/Hidden Game (1984)(Nobody).tap"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
}

} // namespace scan_test
