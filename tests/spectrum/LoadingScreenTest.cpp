#include "spectrum/LoadingScreen.h"

#include "spectrum/GameFiles.h"
#include "spectrum/Scr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace spectrum_test;
using spectrum::loadingScreen;
using spectrum::readLoadingScreen;

namespace {

class LoadingScreens : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes)) << name.toStdString();
        return path;
    }
    QTemporaryDir dir;
    const QByteArray screen = patternScreen(1);
    const QByteArray other = patternScreen(2);
};

TEST_F(LoadingScreens, ReadFromEveryKindOfGameFile) {
    const QByteArray tzxTurbo = tzxWithScreen(screen, false);
    const QByteArray tzxPure = tzxWithScreen(screen, true);
    const QByteArray z80 = snapshot128("z80", other, screen, 0x08);
    const QByteArray szx = snapshot128("szx", other, screen, 0x08);
    ASSERT_FALSE(tzxTurbo.isEmpty());
    ASSERT_FALSE(tzxPure.isEmpty());
    ASSERT_FALSE(z80.isEmpty());
    ASSERT_FALSE(szx.isEmpty());
    ASSERT_EQ(sna48(screen).size(), 49179);

    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"game.sna", sna48(screen)}, {"GAME.TAP", tapWithScreen(screen)},
        {"turbo.tzx", tzxTurbo},     {"pure.tzx", tzxPure},
        {"game128.z80", z80},        {"game128.szx", szx},
    };
    for (const auto& c : cases) {
        const auto found = readLoadingScreen(write(QLatin1String(c.name), c.file));
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(*found, screen) << c.name;
    }
}

TEST_F(LoadingScreens, A128kSnapshotShowsTheBankThePortSelects) {
    const struct {
        const char* format;
        quint8 port;
        bool bank7;
    } cases[] = {{"z80", 0x00, false}, {"z80", 0x08, true}, {"z80", 0x17, false},
                 {"szx", 0x00, false}, {"szx", 0x0f, true}, {"szx", 0x10, false}};
    for (const auto& c : cases) {
        const QString path = write(QStringLiteral("snap.%1").arg(QLatin1String(c.format)),
                                   snapshot128(c.format, screen, other, c.port));
        const auto found = readLoadingScreen(path);
        ASSERT_TRUE(found.has_value()) << c.format << int(c.port);
        EXPECT_EQ(*found, c.bank7 ? other : screen) << c.format << int(c.port);
    }
}

TEST_F(LoadingScreens, TheFirstScreenSizedDataBlockOfATapeCounts) {
    // Two screens on one tape: the first wins.
    QByteArray tap = tapWithScreen(screen) + tapWithScreen(other);
    EXPECT_EQ(readLoadingScreen(write("two.tap", tap)), std::optional<QByteArray>(screen));

    // A tape whose blocks are all of other sizes holds no screen, nor does one whose only
    // large block is a byte short.
    QByteArray noScreen = tapWithScreen(screen.left(6911));
    EXPECT_EQ(readLoadingScreen(write("noscreen.tap", noScreen)), std::nullopt);
}

TEST_F(LoadingScreens, BrokenAndForeignFilesHoldNoScreen) {
    const QByteArray sna = sna48(screen);
    const QByteArray tap = tapWithScreen(screen);
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"cut.sna", sna.left(20000)},
        {"cut.tap", tap.left(tap.size() - 3000)},
        {"cut.tzx", tzxWithScreen(screen, false).left(3000)},
        {"cut.z80", snapshot128("z80", screen, other, 0).left(40)},
        {"readme.tzx", "This is a text file.\nIt only has the wrong name.\n"},
        {"readme.sna", "This is a text file.\n"},
        {"empty.tap", ""},
        {"screen.scr", screen},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readLoadingScreen(write(QLatin1String(c.name), c.file)), std::nullopt) << c.name;
    EXPECT_EQ(readLoadingScreen(dir.filePath("missing.sna")), std::nullopt);
    EXPECT_EQ(readLoadingScreen(dir.path()), std::nullopt); // a folder
}

TEST_F(LoadingScreens, CachedPerPathAndModificationTime) {
    const QString path = write("game.sna", sna48(screen));
    const QDateTime stamp = QDateTime::currentDateTime().addSecs(-3600);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(loadingScreen(path), std::optional<QByteArray>(screen));

    // Same size and date, other contents: the cached screen stands.
    write("game.sna", sna48(other));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(loadingScreen(path), std::optional<QByteArray>(screen));

    // A new date means a new file.
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(stamp.addSecs(60), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(loadingScreen(path), std::optional<QByteArray>(other));

    // A file that went away holds nothing, whatever was cached.
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(loadingScreen(path), std::nullopt);
}

TEST_F(LoadingScreens, FirstFileWithAScreenInTheOrderGiven) {
    const QString broken = write("broken.tzx", "not a tape");
    const QString tap = write("game.tap", tapWithScreen(screen));
    const QString sna = write("game.sna", sna48(other));

    const auto found = spectrum::firstLoadingScreen({QString(), broken, tap, sna});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, tap);
    EXPECT_EQ(found->image, spectrum::decodeScr(screen));
    EXPECT_EQ(spectrum::firstLoadingScreen({sna, tap})->path, sna);
    EXPECT_FALSE(spectrum::firstLoadingScreen({broken, QString()}).has_value());
}

TEST_F(LoadingScreens, ReaderReportsOnlyTheLatestRequest) {
    const QString tap = write("game.tap", tapWithScreen(screen));
    const QString sna = write("game.sna", sna48(other));
    const QString broken = write("broken.tzx", "not a tape");

    spectrum::LoadingScreenReader reader;
    QSignalSpy spy(&reader, &spectrum::LoadingScreenReader::finished);
    reader.request({tap});
    reader.request({broken, sna}); // the user moved on before the first was read
    ASSERT_TRUE(spy.wait(5000));
    reader.request({broken});
    // Results arrive in request order, so once the last has come no earlier one can follow.
    QDeadlineTimer deadline(5000);
    while (spy.size() < 2 && !deadline.hasExpired())
        spy.wait(100);
    ASSERT_EQ(spy.size(), 2);
    EXPECT_EQ(spy[0][0].toString(), sna);
    EXPECT_EQ(spy[0][1].value<QImage>(), spectrum::decodeScr(other));
    EXPECT_EQ(spy[1][0].toString(), QString());
    EXPECT_TRUE(spy[1][1].value<QImage>().isNull());
}

} // namespace
