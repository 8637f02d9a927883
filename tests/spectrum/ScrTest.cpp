#include "spectrum/Scr.h"

#include "spectrum/GameFiles.h"

#include <QBuffer>
#include <QImageReader>
#include <QPixmap>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using spectrum::decodeScr;
using spectrum::kBitmapSize;
using spectrum::kScreenSize;

namespace {

constexpr QRgb kBlack = 0xff000000;
const QRgb kWhite = qRgb(0xd7, 0xd7, 0xd7);

// No pixel set, every cell with the same attribute.
QByteArray blankScreen(quint8 attribute) {
    return QByteArray(kBitmapSize, '\0') + QByteArray(kScreenSize - kBitmapSize, char(attribute));
}

// Every pixel of the image that has the colour, as (x, y) pairs.
std::vector<std::pair<int, int>> pixelsOf(const QImage& image, QRgb colour) {
    std::vector<std::pair<int, int>> found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour) found.emplace_back(x, y);
    return found;
}

TEST(ScrDecoding, OneAttributeCellColoursItsEightByEightPixelsOnly) {
    QByteArray s = blankScreen(0x00);        // black on black everywhere
    s[kBitmapSize + 0] = char((5 << 3) | 2); // cell (0,0): red ink on cyan paper
    s[0] = char(0xf0);                       // its top line: four ink pixels, four paper
    const QImage image = decodeScr(s);
    ASSERT_EQ(image.size(), QSize(256, 192));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0xd7, 0, 0));
    EXPECT_EQ(image.pixel(3, 0), qRgb(0xd7, 0, 0));
    EXPECT_EQ(image.pixel(4, 0), qRgb(0, 0xd7, 0xd7));
    EXPECT_EQ(image.pixel(7, 7), qRgb(0, 0xd7, 0xd7));
    EXPECT_EQ(image.pixel(8, 0), kBlack); // the next cell keeps its own attribute
    EXPECT_EQ(image.pixel(0, 8), kBlack); // and so does the one below
    EXPECT_EQ(pixelsOf(image, qRgb(0xd7, 0, 0)).size(), 4u);
}

TEST(ScrDecoding, BitmapLinesLieInTheMachinesInterleavedOrder) {
    // The byte at each offset is the 4th byte (x 24..31) of screen line y.
    const struct {
        int offset;
        int y;
    } cases[] = {{0x0000, 0},  {0x0100, 1},  {0x0700, 7},  {0x0020, 8},   {0x0120, 9},
                 {0x00e0, 56}, {0x0800, 64}, {0x0920, 73}, {0x1000, 128}, {0x17e0, 191}};
    for (const auto& c : cases) {
        QByteArray s = blankScreen(0x38); // black ink on white paper
        s[c.offset + 3] = char(0x80);
        const auto black = pixelsOf(decodeScr(s), kBlack);
        ASSERT_EQ(black.size(), 1u) << "offset " << c.offset;
        EXPECT_EQ(black[0], std::make_pair(24, c.y)) << "offset " << c.offset;
    }
}

TEST(ScrDecoding, PaletteNormalBrightAndFlashInItsFirstPhase) {
    const struct {
        quint8 attribute;
        QRgb ink, paper;
    } cases[] = {
        {0x0f, qRgb(0xd7, 0xd7, 0xd7), qRgb(0, 0, 0xd7)},     // white on blue
        {0x31, qRgb(0, 0, 0xd7), qRgb(0xd7, 0xd7, 0)},        // blue on yellow
        {0x40 | 0x31, qRgb(0, 0, 0xff), qRgb(0xff, 0xff, 0)}, // bright
        {0x40 | 0x38, kBlack, qRgb(0xff, 0xff, 0xff)},        // bright black stays black
        {0x40 | 0x24, qRgb(0, 0xff, 0), qRgb(0, 0xff, 0)},    // bright green on green
        {0x80 | 0x11, qRgb(0, 0, 0xd7), qRgb(0xd7, 0, 0)},    // flashing: ink still ink
    };
    for (const auto& c : cases) {
        QByteArray s = blankScreen(c.attribute);
        s[0] = char(0x80);
        const QImage image = decodeScr(s);
        EXPECT_EQ(image.pixel(0, 0), c.ink) << int(c.attribute);
        EXPECT_EQ(image.pixel(1, 0), c.paper) << int(c.attribute);
        EXPECT_EQ(image.pixel(255, 191), c.paper) << int(c.attribute);
    }
}

TEST(ScrDecoding, BitmapWithoutAttributesIsBlackOnWhite) {
    QByteArray s(kBitmapSize, '\0');
    s[0x0800 + 0x20 + 31] = char(0x01); // line 72, last pixel
    const QImage image = decodeScr(s);
    ASSERT_EQ(image.size(), QSize(256, 192));
    const auto black = pixelsOf(image, kBlack);
    ASSERT_EQ(black.size(), 1u);
    EXPECT_EQ(black[0], std::make_pair(255, 72));
    EXPECT_EQ(pixelsOf(image, kWhite).size(), 256u * 192u - 1u);
}

TEST(ScrDecoding, OtherSizesGiveNoImage) {
    for (int size : {0, 1, 6143, 6145, 6911, 6913, 13824})
        EXPECT_TRUE(decodeScr(QByteArray(size, '\x55')).isNull()) << size;
}

// Every way the program loads a picture reads a screen dump by its name.
TEST(ScrImageFormat, ImageLoadsReadScreenDumps) {
    QTemporaryDir dir;
    const QByteArray screen = spectrum_test::patternScreen(3);
    const QImage expected = decodeScr(screen);
    for (const char* name : {"shot.scr", "SHOT.SCR", "Shot.Scr"}) {
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(spectrum_test::writeFile(path, screen));
        QImageReader reader(path);
        EXPECT_EQ(reader.read(), expected) << name;
        EXPECT_EQ(QImage(path), expected) << name;
        EXPECT_EQ(QPixmap(path).size(), QSize(256, 192)) << name;
    }
    EXPECT_EQ(QImage::fromData(screen, "scr"), expected);
    EXPECT_EQ(QImage::fromData(screen.left(kBitmapSize), "SCR").size(), QSize(256, 192));
    EXPECT_TRUE(QImageReader::supportedImageFormats().contains("scr"));
}

TEST(ScrImageFormat, WrongSizesAndOtherNamesAreNotRead) {
    QTemporaryDir dir;
    const struct {
        const char* name;
        int size;
    } cases[] = {{"short.scr", 6911},
                 {"long.scr", 6913},
                 {"empty.scr", 0},
                 // Without the name there is no telling a screen from any other 6912 bytes.
                 {"screen.bin", 6912},
                 {"screen", 6912}};
    for (const auto& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        ASSERT_TRUE(spectrum_test::writeFile(path, QByteArray(c.size, '\x0f')));
        QImageReader reader(path);
        EXPECT_TRUE(reader.read().isNull()) << c.name;
        EXPECT_FALSE(reader.errorString().isEmpty()) << c.name;
    }
}

} // namespace
