// The record of play: the emulator runs as a process of its own that Tapevault watches, and
// the game's row counts the plays, the last one and the time played.
#include "emulators/PlayRecord.h"
#include "TestEmulator.h"
#include "db/Database.h"
#include "emulators/RunningGames.h"
#include "support/TempProgram.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Fixture for the record of play: a temporary program with its own database, one game row titled
// Manic Miner and a held emulator script. The RunningGames under test reaches the database through
// a callback that calls program.db() each time.
class PlayRecord : public ::testing::Test {
protected:
    PlayRecord() {
        game = insertGame(program.db(), {.title = "Manic Miner"});
        emulator = writeHeldEmulator(program.file("emulators/speccy"));
    }
    // Reads one column of the fixture game's row. The column name is pasted into the SQL text and
    // only the ID is bound, so only literal column names are passed.
    db::Value field(const char* column) {
        return scalar(program.db(),
                      QStringLiteral("SELECT %1 FROM Game WHERE ID=?;").arg(QLatin1String(column)),
                      {game});
    }
    // Lets `ms` of play pass while the watcher's events run.
    static void play(int ms) { QTest::qWait(ms); }

    TempProgram program;
    qint64 game = 0;
    QString emulator;
    // Declared after program, so it is built after it and destroyed before it, while the database
    // its callback returns still exists.
    emulators::RunningGames running{[this]() -> db::Database& { return program.db(); }};
};

TEST_F(PlayRecord, AStartCountsAndTheEndAddsTheTimeTheEmulatorRan) {
    QSignalSpy ended(&running, &emulators::RunningGames::sessionEnded);
    QSignalSpy playing(&running, &emulators::RunningGames::playingChanged);
    // One second back because the stored stamp has whole seconds. If the start is at 12:00:00.700,
    // `before` is 11:59:59.700, and a stamp of 12:00:00 still compares as not earlier.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_TRUE(running.start(game, "Manic Miner", emulator, {"--fast", "/games/mm.tap"}));
    EXPECT_EQ(waitForArguments(emulator), (QStringList{"--fast", "/games/mm.tap"}));

    // Counted as it starts, with the moment in local time.
    EXPECT_EQ(field("PlayCount").toInt64(), 1);
    // The pattern has no fraction and no zone suffix, so QDateTime reads the stamp as local time.
    const QString stamp = field("LastPlayed").toString();
    EXPECT_TRUE(
        QRegularExpression("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$").match(stamp).hasMatch())
        << stamp.toStdString();
    const QDateTime when = QDateTime::fromString(stamp, Qt::ISODate);
    EXPECT_GE(when, before);
    EXPECT_LE(when, QDateTime::currentDateTime());
    // PlaySeconds stays NULL until a session ends.
    EXPECT_TRUE(field("PlaySeconds").isNull());
    EXPECT_EQ(running.playingText(), "Playing Manic Miner");
    // Exactly one playingChanged on start. The spy's entry is taken out so the count after the end
    // starts from zero again.
    ASSERT_EQ(playing.size(), 1);
    EXPECT_EQ(playing.takeFirst().at(0).toString(), "Playing Manic Miner");

    play(1600);
    releaseTestEmulator(emulator);
    // Up to ten seconds for sessionEnded, whose first argument is the game's ID.
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(ended.first().at(0).toLongLong(), game);
    // 1.6 s of play and the script's own time to notice: two seconds, give or take one.
    const qint64 first = field("PlaySeconds").toInt64();
    EXPECT_GE(first, 1);
    EXPECT_LE(first, 3);
    EXPECT_EQ(running.playingText(), "");
    ASSERT_EQ(playing.size(), 1);
    EXPECT_EQ(playing.takeFirst().at(0).toString(), "");

    // A second session adds to the first.
    QFile::remove(emulator + ".go");
    ASSERT_TRUE(running.start(game, "Manic Miner", emulator, {}));
    play(1100);
    releaseTestEmulator(emulator);
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(field("PlayCount").toInt64(), 2);
    // The second session of 1.1 s adds one to three seconds to the first total instead of
    // replacing it, and PlayCount goes to 2.
    EXPECT_GE(field("PlaySeconds").toInt64(), first + 1);
    EXPECT_LE(field("PlaySeconds").toInt64(), first + 3);
}

// Two games run at once, each on its own held emulator.
TEST_F(PlayRecord, RecordingWhileTheEmulatorRunsKeepsItRunning) {
    const qint64 other = insertGame(program.db(), {.title = "Jet Set Willy"});
    const QString second = writeHeldEmulator(program.file("emulators/other"));
    ASSERT_TRUE(running.start(game, "Manic Miner", emulator, {}));
    ASSERT_TRUE(running.start(other, "Jet Set Willy", second, {}));
    ASSERT_TRUE(waitForArguments(emulator) && waitForArguments(second));
    // The game started last is the one shown.
    EXPECT_EQ(running.playingText(), "Playing Jet Set Willy");
    play(1200);

    // Writes the time so far of every running session and stops watching them, so runningCount
    // drops to zero while both processes go on.
    running.recordRunning();
    EXPECT_EQ(running.runningCount(), 0);
    EXPECT_GE(field("PlaySeconds").toInt64(), 1);
    EXPECT_LE(field("PlaySeconds").toInt64(), 3);
    EXPECT_EQ(scalar(program.db(), "SELECT PlayCount FROM Game WHERE ID=?;", {other}).toInt64(), 1);
    EXPECT_GE(scalar(program.db(), "SELECT PlaySeconds FROM Game WHERE ID=?;", {other}).toInt64(),
              1);

    // Both still run and end on their own, and nothing more is recorded for them.
    QSignalSpy ended(&running, &emulators::RunningGames::sessionEnded);
    // No ".ended" file yet: the first emulator was not stopped when its time was recorded.
    EXPECT_FALSE(QFile::exists(emulator + ".ended"));
    const qint64 recorded = field("PlaySeconds").toInt64();
    releaseTestEmulator(emulator);
    releaseTestEmulator(second);
    EXPECT_TRUE(waitForEnd(emulator));
    EXPECT_TRUE(waitForEnd(second));
    // Lets any queued end from the watcher be delivered before the spy is counted. With none
    // arriving, the recorded seconds stay as they were.
    QCoreApplication::processEvents();
    EXPECT_EQ(ended.size(), 0);
    EXPECT_EQ(field("PlaySeconds").toInt64(), recorded);
}

// Three programs that cannot start: a path that does not exist, the emulator script made readable
// only (so not executable), and an empty path. None may count a play, stamp LastPlayed or set the
// playing text.
TEST_F(PlayRecord, AProgramThatCannotStartRecordsNothing) {
    QFile::setPermissions(emulator, QFileDevice::ReadOwner);
    for (const QString& program_ : {program.file("missing/speccy"), emulator, QString()})
        EXPECT_FALSE(running.start(game, "Manic Miner", program_, {})) << program_.toStdString();
    EXPECT_TRUE(field("PlayCount").isNull());
    EXPECT_TRUE(field("LastPlayed").isNull());
    EXPECT_EQ(running.playingText(), "");
}

TEST_F(PlayRecord, AnEndDuringAnotherWindowsTransactionIsWrittenAfterIt) {
    QSignalSpy ended(&running, &emulators::RunningGames::sessionEnded);
    ASSERT_TRUE(running.start(game, "Manic Miner", emulator, {}));
    ASSERT_TRUE(waitForArguments(emulator));
    // A long work of another window holds a transaction open and lets events run; what it
    // writes is undone. The session's time must not go with it.
    try {
        // The session ends inside the transaction, and the throw rolls the transaction back. The
        // Notes update is then gone, and PlaySeconds must appear only once the transaction is
        // over.
        program.db().transaction([&] {
            program.db().execute("UPDATE Game SET Notes='scratch' WHERE ID=?;", {game});
            releaseTestEmulator(emulator);
            ASSERT_TRUE(ended.wait(10000));
            throw db::DbError(1, "undone");
        });
    } catch (const db::DbError&) {
    }
    EXPECT_EQ(field("Notes").toString(), "");
    QElapsedTimer timer;
    timer.start();
    // Polls every 50 ms for up to ten seconds, because the session's write happens after the
    // rollback, not at the moment of the end.
    while (field("PlaySeconds").isNull() && timer.elapsed() < 10000)
        play(50);
    // Released as soon as it started, the session lasts under half a second, which sessionSeconds
    // rounds to 0.
    EXPECT_EQ(field("PlaySeconds").toInt64(), 0);
    EXPECT_EQ(field("PlayCount").toInt64(), 1);
}

TEST_F(PlayRecord, TheEmulatorRunsInASessionOfItsOwnWithNoDescriptorOfTheCatalogues) {
    // A descriptor left open without close-on-exec, as an archive library leaves one.
    const int kept = ::open(QFile::encodeName(program.databasePath()).constData(), O_RDONLY);
    ASSERT_GE(kept, 0);
    QFile script(emulator);
    ASSERT_TRUE(script.open(QIODevice::Append));
    // The script lists its own open descriptors and writes field 6 of /proc/$$/stat, its session
    // ID. The temporary file and mv make the ".sid" file appear only when complete, since the loop
    // below waits for it.
    script.write("ls /proc/$$/fd > \"$0.fds\"\n"
                 "cut -d ' ' -f 6 /proc/$$/stat > \"$0.sid.tmp\"\n"
                 "mv \"$0.sid.tmp\" \"$0.sid\"\n");
    script.close();
    ASSERT_TRUE(running.start(game, "Manic Miner", emulator, {}));
    releaseTestEmulator(emulator);
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(emulator + ".sid") && timer.elapsed() < 10000)
        play(10);
    ::close(kept);
    const auto read = [this](const char* suffix) {
        QFile f(emulator + suffix);
        return f.open(QIODevice::ReadOnly) ? f.readAll().simplified() : QByteArray();
    };
    const QList<QByteArray> fds = read(".fds").split(' ');
    // The standard streams must still be open, but the inherited database descriptor must not.
    EXPECT_TRUE(fds.contains("0") && fds.contains("1") && fds.contains("2"));
    EXPECT_FALSE(fds.contains(QByteArray::number(kept))) << read(".fds").toStdString();
    const QByteArray session = read(".sid");
    EXPECT_FALSE(session.isEmpty());
    // A session ID different from the test process's shows the emulator was started in a new
    // session.
    EXPECT_NE(session, QByteArray::number(::getsid(0)));
}

// Minutes are rounded to the nearest one. 749 s is 12.48 min, shown as 12. 3570 s is 59.5 min,
// rounded to 60 and shown as 1 h, not 60 min. 3900 s is 65 min, shown as 1 h 5 min. Under 60 s
// gives "less than a minute".
TEST(PlaySession, TheStatusLineSaysHowLongTheGameWasPlayed) {
    struct Case {
        qint64 seconds;
        const char* text;
    } cases[] = {
        {0, "Played Manic Miner for less than a minute"},
        {59, "Played Manic Miner for less than a minute"},
        {60, "Played Manic Miner for 1 min"},
        {749, "Played Manic Miner for 12 min"},
        {3569, "Played Manic Miner for 59 min"},
        {3570, "Played Manic Miner for 1 h"},
        {3900, "Played Manic Miner for 1 h 5 min"},
        {12 * 3600, "Played Manic Miner for 12 h"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emulators::playedText("Manic Miner", c.seconds), c.text) << c.seconds;
}

// Milliseconds are rounded half up to seconds: 499 gives 0, 500 gives 1, 61 499 gives 61. Negative
// times give 0, and anything over twelve hours counts as exactly 43 200 s.
TEST(PlaySession, SecondsAreRoundedAndASessionCountsAtMostTwelveHours) {
    struct Case {
        qint64 ms, seconds;
    } cases[] = {
        {-5, 0},
        {0, 0},
        {499, 0},
        {500, 1},
        {61'499, 61},
        {12 * 3600 * 1000, 12 * 3600},
        {13 * 3600 * 1000, 12 * 3600},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emulators::sessionSeconds(c.ms), c.seconds) << c.ms;
}

} // namespace
