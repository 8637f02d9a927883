/*
 * Helpers for the media tests: one seeds a catalogue with a single game and starts the main window
 * on it, and two write real image files into the temporary program folder so the pages under test
 * load pictures from disk. The game is inserted before the window starts, so the window sees it at
 * start-up.
 */
#include "media/MediaFixture.h"

#include "app/frmMain.h"

#include <QFile>
#include <QImage>

using namespace testing_support;

// The new game's ID is kept in gameId, so later queries and seeded rows can refer to this game.
app::frmMain& MediaTest::startWithGame() {
    gameId = insertGame(program.db(), {.title = "Dizzy", .publisher = "Codemasters"});
    return startMain();
}

QString MediaTest::writeImage(const QString& name, int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = program.file(name);
    // The format comes from the name; files with odd extensions are written as PNG.
    const QString suffix = name.section(QLatin1Char('.'), -1).toLower();
    // The suffix is the text after the last dot, lower-cased: "cover.JPEG" gives "jpeg" and is
    // saved as JPG. A name with no dot gives the whole name and is saved as PNG.
    const char* format = suffix == "bmp"                         ? "BMP"
                         : (suffix == "jpg" || suffix == "jpeg") ? "JPG"
                                                                 : "PNG";
    // EXPECT rather than ASSERT: a failed save is reported with its path, and the path is still
    // returned to the caller.
    EXPECT_TRUE(image.save(path, format)) << path.toStdString();
    return path;
}

QString MediaTest::writeGif(const QString& name) {
    // A 1x1 white GIF.
    static const unsigned char gif[] = {
        0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
        0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    const QString path = program.file(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(reinterpret_cast<const char*>(gif), sizeof gif);
    return path;
}
