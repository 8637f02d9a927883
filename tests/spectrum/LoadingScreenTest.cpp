/*
 * Tests reading a Spectrum loading screen from game files, both in this process and through the
 * separate helper program. The fixture gives each test a temporary folder and two different
 * screens; tests write files there and check which screen, or none, comes back from
 * readLoadingScreen, runScreenHelper, loadingScreen, firstLoadingScreen and LoadingScreenReader.
 * Tests that change the global helper program or limits set them back, since later tests share
 * those globals.
 */
#include "spectrum/LoadingScreen.h"

#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"
#include "spectrum/Scr.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace spectrum_test;
using spectrum::loadingScreen;
using spectrum::readLoadingScreen;

namespace {

class LoadingScreens : public ::testing::Test {
protected:
    // The path is returned even when writing failed; the EXPECT records the failure and the test
    // carries on.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes)) << name.toStdString();
        return path;
    }
    QTemporaryDir dir;
    // Two seeds give two different screens, so a test can tell which of two places a screen was
    // read from.
    const QByteArray screen = patternScreen(1);
    const QByteArray other = patternScreen(2);
};

TEST_F(LoadingScreens, ReadFromEveryKindOfGameFile) {
    const QByteArray tzxTurbo = tzxWithScreen(screen, false);
    const QByteArray tzxPure = tzxWithScreen(screen, true);
    // Bank 5 holds `other` and bank 7 `screen`, and port value 0x08 is one of those the next test
    // shows selecting bank 7, so `screen` is expected.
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
    // The cases show bit 3 of the port deciding: 0x08 and 0x0f set it and show bank 7; 0x00, 0x10
    // and 0x17 leave it clear and show bank 5, whatever the other bits hold.
    const struct {
        const char* format;
        quint8 port;
        bool bank7;
    } cases[] = {{"z80", 0x00, false}, {"z80", 0x08, true}, {"z80", 0x17, false},
                 {"szx", 0x00, false}, {"szx", 0x0f, true}, {"szx", 0x10, false}};
    for (const auto& c : cases) {
        // Here bank 5 holds `screen` and bank 7 `other`, the reverse of the first test.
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
    // A bare .scr of exactly a screen's size also yields nothing, as do a path that does not exist
    // and a folder.
    for (const auto& c : cases)
        EXPECT_EQ(readLoadingScreen(write(QLatin1String(c.name), c.file)), std::nullopt) << c.name;
    EXPECT_EQ(readLoadingScreen(dir.filePath("missing.sna")), std::nullopt);
    EXPECT_EQ(readLoadingScreen(dir.path()), std::nullopt); // a folder
}

TEST_F(LoadingScreens, CompressedGameFilesAreUnpackedFirst) {
    const QByteArray tap = tapWithScreen(screen);
    const struct {
        const char* name;
        QByteArray file;
    } cases[] = {
        {"game.tap.gz", gzipped(tap)},
        {"game.tzx.bz2", bzipped(tzxWithScreen(screen, false))},
        {"game.zip", zipped(sna48(screen), "GAME.SNA")},
        {"packed.tap", gzipped(bzipped(tap))}, // two layers, named as the tape inside
    };
    // "packed.tap" is gzip over bzip2 yet named as a tape and still found, so unpacking follows
    // the bytes and not the name, at least two layers deep.
    for (const auto& c : cases) {
        const auto found = readLoadingScreen(write(QLatin1String(c.name), c.file));
        ASSERT_TRUE(found.has_value()) << c.name;
        EXPECT_EQ(*found, screen) << c.name;
    }
}

// Each of these once crashed, froze or exhausted the program, or showed its heap memory as a
// screen. Now the helper refuses them, or its limits end it, and nothing else happens.
TEST_F(LoadingScreens, HostileFilesAreRefusedWithinTheHelpersLimits) {
    using spectrum::ScreenRead;
    // A FIFO with no writer would block an open or read for ever; the link to /dev/zero never
    // ends. Both must come back as None.
    const QString fifo = dir.filePath("fifo.tap");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath("zero.tzx");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QByteArray tap = tapWithScreen(screen);
    const struct {
        QString path;
        ScreenRead outcome;
    } cases[] = {
        {write("bomb.tzx", bzip2Bomb(32)), ScreenRead::Refused},
        {write("bomb.zip", zipped(QByteArray(20 << 20, '\0'), "BOMB.TAP")), ScreenRead::Refused},
        {write("deep.tap", gzipped(gzipped(gzipped(gzipped(tap))))), ScreenRead::Refused},
        {write("recording.tzx", cswRecording(64)), ScreenRead::Refused},
        {write("zeros.tap", QByteArray(8 << 20, '\0')), ScreenRead::OverBudget},
        {write("short.z80", z80WithShortScreenPage(100)), ScreenRead::None},
        {write("notes.zip", zipped("Just text.", "README.TXT")), ScreenRead::None},
        {write("cut.tap.gz", gzipped(tap).left(300)), ScreenRead::None},
        {fifo, ScreenRead::None},
        {zero, ScreenRead::None},
    };
    // Four gzip layers are refused while the two layers of "packed.tap" earlier were read; the
    // plain 8 MiB of zeros, which unpacks to nothing larger, ends as OverBudget rather than
    // Refused.
    for (const auto& c : cases) {
        const spectrum::ScreenResult result = spectrum::runScreenHelper(c.path);
        EXPECT_EQ(result.outcome, c.outcome) << c.path.toStdString();
        // Whatever the outcome, no screen bytes come back.
        EXPECT_TRUE(result.screen.isEmpty()) << c.path.toStdString();
    }
}

TEST_F(LoadingScreens, AHelperThatOverrunsItsTimeIsEnded) {
    // A stand-in for a helper stuck in a file: it never answers.
    const QString stuck = write("stuck-helper", "#!/bin/sh\nexec sleep 600\n");
    // Read and execute for the owner, so the script can be run as the helper.
    ASSERT_TRUE(QFile::setPermissions(stuck, QFile::ReadOwner | QFile::ExeOwner));
    const QString helper = spectrum::screenHelperProgram();
    const spectrum::ScreenLimits limits = spectrum::screenLimits();
    spectrum::setScreenHelperProgram(stuck);
    // Fields not named keep the defaults of ScreenLimits; 200 ms ends the sleep of 600 seconds
    // long before it would finish.
    spectrum::setScreenLimits({.milliseconds = 200});
    const spectrum::ScreenResult result =
        spectrum::runScreenHelper(write("game.tap", tapWithScreen(screen)));
    // The helper and limits are put back before any check, so a failed expectation still leaves
    // the globals as they were.
    spectrum::setScreenHelperProgram(helper);
    spectrum::setScreenLimits(limits);
    EXPECT_EQ(result.outcome, spectrum::ScreenRead::TimedOut);

    // A missing helper is no screen either, and is not remembered against the file.
    spectrum::setScreenHelperProgram(dir.filePath("no-such-helper"));
    EXPECT_EQ(spectrum::runScreenHelper(dir.filePath("game.tap")).outcome,
              spectrum::ScreenRead::NotStarted);
    EXPECT_EQ(spectrum::loadingScreen(dir.filePath("game.tap")), std::nullopt);
    spectrum::setScreenHelperProgram(helper);
    // The screen appears once the helper is back, so the earlier NotStarted was not cached for
    // this path.
    EXPECT_EQ(spectrum::loadingScreen(dir.filePath("game.tap")), std::optional<QByteArray>(screen));
}

TEST_F(LoadingScreens, CachedPerPathAndModificationTime) {
    const QString path = write("game.sna", sna48(screen));
    // A fixed stamp an hour back lets the rewrite below carry exactly the same modification time.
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
    // Removal gives nullopt even with an entry cached, so the file is checked before the cache
    // answers.
    EXPECT_EQ(loadingScreen(path), std::nullopt);
}

TEST_F(LoadingScreens, FirstFileWithAScreenInTheOrderGiven) {
    const QString broken = write("broken.tzx", "not a tape");
    const QString tap = write("game.tap", tapWithScreen(screen));
    const QString sna = write("game.sna", sna48(other));

    // The empty path and the broken tape give nothing, and the tape wins over the snapshot because
    // it is listed first.
    const auto found = spectrum::firstLoadingScreen({QString(), broken, tap, sna});
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->path, tap);
    EXPECT_EQ(found->image, spectrum::decodeScr(screen));
    // Reversing the order makes the snapshot the first with a screen.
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
    // The second request replaces the first, which never reports: exactly two signals are expected
    // in all.
    reader.request({broken, sna}); // the user moved on before the first was read
    ASSERT_TRUE(spy.wait(5000));
    reader.request({broken});
    // Results arrive in request order, so once the last has come no earlier one can follow.
    QDeadlineTimer deadline(5000);
    while (spy.size() < 2 && !deadline.hasExpired())
        spy.wait(100);
    ASSERT_EQ(spy.size(), 2);
    // The first argument is the index of the file within its request, the second the decoded
    // image.
    EXPECT_EQ(spy[0][0].toInt(), 1); // the snapshot, second of its request
    EXPECT_EQ(spy[0][1].value<QImage>(), spectrum::decodeScr(other));
    // A request where no file holds a screen reports -1 and a null image.
    EXPECT_EQ(spy[1][0].toInt(), -1);
    EXPECT_TRUE(spy[1][1].value<QImage>().isNull());
}

} // namespace
