// Playing from the main window: the game's machine passed to Fuse, the argument template of
// another emulator edited on the Files tab, Enter on the list, the record of play and the
// status text while a game runs, closing Tapevault during a game, and Fuse set up on its own.
#include "TestEmulator.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "emulators/FuseSetup.h"
#include "emulators/RunningGames.h"
#include "gamelist/GameListView.h"
#include "records/GameDetailsPage.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/HelperStandIns.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace testing_support;
using namespace spectrum_test;

namespace {

class Play : public MainWindowTest {
protected:
    Play() {
        tap = program.file("games/Manic Miner (1983)(Bug-Byte).tap");
        QDir().mkpath(program.file("games"));
        QFile file(tap);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        game = insertGame(program.db(), {.title = "Manic Miner"});
        program.db().execute("UPDATE Game SET TAPPath=? WHERE ID=?;", {tap, game});
    }

    // Fuse (by its name) in the Z80 slot, the default of every file type.
    QString useFuse(bool held = false) {
        const QString path = program.file("bin/fuse-sdl");
        held ? writeHeldEmulator(path) : writeTestEmulator(path);
        program.db().execute("UPDATE Configuration SET z80_emu_path=?, sna_emu=1, z80_emu=1, "
                             "tap_emu=1, tzx_emu=1;",
                             {path});
        return path;
    }
    void doubleClick() { emit main().lvwGame()->itemDoubleClicked(main().iSelected_Item()); }
    // The arguments the emulator was started with, once it has ended: a game is not started
    // again while its emulator runs.
    std::optional<QStringList> startedWith(const QString& emulator) {
        auto args = waitForArguments(emulator);
        QFile::remove(emulator + ".args");
        EXPECT_TRUE(ended());
        return args;
    }
    bool ended() {
        emulators::RunningGames& running = main().files().runningGames();
        for (int i = 0; i < 1000 && running.runningCount() > 0; ++i)
            QTest::qWait(10);
        return running.runningCount() == 0;
    }
    db::Value stored(const char* column) {
        return scalar(program.db(),
                      QStringLiteral("SELECT %1 FROM Game WHERE ID=?;").arg(QLatin1String(column)),
                      {game});
    }
    QString status() { return main().findChild<QLabel*>("lblStatus")->text(); }
    bool eventually(const std::function<bool()>& done) {
        for (int i = 0; i < 1000 && !done(); ++i)
            QTest::qWait(10);
        return done();
    }
    bool waitForStatus(const QString& text) {
        for (int i = 0; i < 1000 && status() != text; ++i)
            QTest::qWait(10);
        return status() == text;
    }

    QString tap;
    qint64 game = 0;
};

TEST_F(Play, FuseStartsOnTheMachineChosenOnGameDetails) {
    const QString fuse = useFuse();
    program.db().execute("UPDATE Game SET Machine='128K' WHERE ID=?;", {game});
    app::frmMain& w = startMain();
    records::GameDetailsPage& details = w.gameDetails();
    EXPECT_EQ(details.cboMachine->currentText(), "128K");
    doubleClick();
    EXPECT_EQ(startedWith(fuse), (QStringList{"--machine", "128", tap}));

    // The user picks another machine and saves.
    QStringList listed;
    for (int i = 0; i < details.cboMachine->count(); ++i)
        listed << details.cboMachine->itemText(i);
    EXPECT_EQ(listed,
              (QStringList{"Unknown", "16K", "48K", "128K", "+2", "+2A", "+3", "Pentagon"}));
    details.cboMachine->setCurrentIndex(details.cboMachine->findText("+2A"));
    click(&w, "cmdAction(0)");
    EXPECT_EQ(stored("Machine").toString(), "+2A");
    doubleClick();
    EXPECT_EQ(startedWith(fuse), (QStringList{"--machine", "plus2a", tap}));

    // What the catalogue knows of the file itself comes first.
    general::connection().execute("INSERT INTO GameFiles (GameID, Path, Kind, Machine, Source) "
                                  "VALUES (?, ?, 'TAP', '48K', 'scan');",
                                  {game, tap});
    doubleClick();
    EXPECT_EQ(startedWith(fuse), (QStringList{"--machine", "48", tap}));

    // Nothing known: Fuse chooses.
    general::connection().execute("DELETE FROM GameFiles;");
    details.cboMachine->setCurrentIndex(0);
    click(&w, "cmdAction(0)");
    EXPECT_TRUE(stored("Machine").isNull());
    doubleClick();
    EXPECT_EQ(startedWith(fuse), QStringList{tap});
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Play, AnotherEmulatorsTemplateIsEditedBesideItsPath) {
    const QString fuse = useFuse();
    const QString zx32 = writeTestEmulator(program.file("bin/zx32"));
    program.db().execute("UPDATE Configuration SET zx32_emu_path=?, tap_emu=5;", {zx32});
    program.db().execute("UPDATE Game SET Machine='128K' WHERE ID=?;", {game});
    app::frmMain& w = startMain();
    w.show();
    w.setCurrentTab(6);
    QComboBox* emulators = combo(&w, "cboEmulator");
    QLineEdit* args = lineEdit(&w, "txtEmulatorArgs");
    emulators->setCurrentIndex(emulators->findText("ZX-32"));
    EXPECT_TRUE(args->isEnabled());
    EXPECT_EQ(args->text(), "");
    EXPECT_EQ(args->placeholderText(), "%f");

    args->setFocus();
    QTest::keyClicks(args, "-model %m -tape %f");
    QTest::keyClick(args, Qt::Key_Return);
    EXPECT_EQ(scalar(general::connection(), "SELECT zx32_emu_args FROM Configuration;").toString(),
              "-model %m -tape %f");
    doubleClick();
    EXPECT_EQ(startedWith(zx32), (QStringList{"-model", "128K", "-tape", tap}));

    // Fuse's slot shows what an empty template means for it; each slot keeps its own.
    emulators->setCurrentIndex(emulators->findText("Z80"));
    EXPECT_EQ(args->text(), "");
    EXPECT_EQ(args->placeholderText(), "--machine %m %f");
    emulators->setCurrentIndex(emulators->findText("ZX-32"));
    EXPECT_EQ(args->text(), "-model %m -tape %f");
    EXPECT_FALSE(hasRun(fuse));
    w.hide();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Play, EnterOnTheListStartsTheSelectedGame) {
    const QString fuse = useFuse();
    app::frmMain& w = startMain();
    w.show();
    gamelist::GameListView* list = w.lvwGame();
    list->setFocus();
    for (const auto key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(list, key);
        EXPECT_EQ(startedWith(fuse), QStringList{tap}) << key;
    }
    // Enter elsewhere starts nothing, nor do Enter with a modifier or another key on the list.
    QTest::keyClick(list, Qt::Key_Return, Qt::ControlModifier);
    QTest::keyClick(list, Qt::Key_Space);
    w.gameDetails().txtGame->setFocus();
    QTest::keyClick(w.gameDetails().txtGame, Qt::Key_Return);
    EXPECT_FALSE(anyStartedWithin({fuse}));
    w.hide();
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Play, WhileTheGameRunsItIsShownAndWhenItEndsItIsRecorded) {
    const QString fuse = useFuse(true);
    startMain();
    EXPECT_EQ(status(), "");
    doubleClick();
    ASSERT_TRUE(waitForArguments(fuse));
    EXPECT_EQ(status(), "Playing Manic Miner");
    EXPECT_EQ(stored("PlayCount").toInt64(), 1);
    EXPECT_FALSE(stored("LastPlayed").isNull());

    QTest::qWait(1500);
    releaseTestEmulator(fuse);
    ASSERT_TRUE(waitForStatus("Played Manic Miner for less than a minute"));
    const qint64 seconds = stored("PlaySeconds").toInt64();
    EXPECT_GE(seconds, 1);
    EXPECT_LE(seconds, 3);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Play, ClosingTapevaultLeavesTheGameRunningAndRecordsItsTimeSoFar) {
    const QString fuse = useFuse(true);
    app::frmMain& w = startMain();
    w.show();
    doubleClick();
    ASSERT_TRUE(waitForArguments(fuse));
    QTest::qWait(1200);
    w.close();
    EXPECT_FALSE(general::connection().isOpen());

    EXPECT_EQ(stored("PlayCount").toInt64(), 1);
    EXPECT_GE(stored("PlaySeconds").toInt64(), 1);
    EXPECT_LE(stored("PlaySeconds").toInt64(), 3);
    // The emulator is still there: it ends when it is told to.
    EXPECT_FALSE(QFile::exists(fuse + ".ended"));
    releaseTestEmulator(fuse);
    EXPECT_TRUE(waitForEnd(fuse));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Play, EnterHeldDownStartsOneEmulatorAndARunningGameIsNotStartedAgain) {
    const QString fuse = useFuse(true);
    app::frmMain& w = startMain();
    w.show();
    gamelist::GameListView* list = w.lvwGame();
    list->setFocus();
    // One press, and the key repeating while it is held: as presses marked so, and as some X
    // servers repeat, a release and a press at the same moment.
    QTest::keyPress(list, Qt::Key_Return);
    for (int i = 0; i < 6; ++i) {
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"),
                         true);
        QCoreApplication::sendEvent(list, &repeat);
    }
    for (quint64 at = 5000; at < 5200; at += 40) {
        for (const QEvent::Type type : {QEvent::KeyRelease, QEvent::KeyPress}) {
            QKeyEvent repeat(type, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            repeat.setTimestamp(at);
            QCoreApplication::sendEvent(list, &repeat);
        }
    }
    QTest::keyRelease(list, Qt::Key_Return);
    // The repeats were not presses: nothing was refused.
    EXPECT_EQ(status(), "");
    ASSERT_TRUE(waitForArguments(fuse));
    EXPECT_EQ(status(), "Playing Manic Miner");

    // Another press and a double-click while the game runs start nothing and say why.
    for (int attempt = 0; attempt < 2; ++attempt) {
        attempt == 0 ? QTest::keyClick(list, Qt::Key_Return) : doubleClick();
        EXPECT_EQ(status(), "Manic Miner is already running.");
    }
    EXPECT_EQ(w.files().runningGames().runningCount(), 1);
    EXPECT_EQ(stored("PlayCount").toInt64(), 1);

    releaseTestEmulator(fuse);
    ASSERT_TRUE(waitForStatus("Played Manic Miner for less than a minute"));
    // Ended, it starts again.
    QFile::remove(fuse + ".go");
    QFile::remove(fuse + ".args");
    QTest::keyClick(list, Qt::Key_Return);
    ASSERT_TRUE(waitForArguments(fuse));
    EXPECT_EQ(stored("PlayCount").toInt64(), 2);
    releaseTestEmulator(fuse);
    ASSERT_TRUE(ended());
    w.hide();
    EXPECT_TRUE(prompts.shown.empty());
}

// The file's own word on its machine comes from the screen helper; a helper that hangs, ends or
// floods its answer never holds a start up for long, nor does the window wait for it.
TEST_F(Play, AHelperThatHangsEndsOrFloodsNeverHoldsUpTheStart) {
    const QString fuse = useFuse();
    const QString z80 = program.file("games/Lords 128.z80");
    ASSERT_TRUE(writeFile(z80, snapshot128("z80", patternScreen(1), patternScreen(2), 0x10)));
    program.db().execute("UPDATE Game SET TAPPath='', Z80Path=?, Machine='48K' WHERE ID=?;",
                         {z80, game});
    startMain();
    for (const StandIn kind : {StandIn::Hangs, StandIn::Crashes, StandIn::Floods}) {
        SCOPED_TRACE(int(kind));
        const QString standIn =
            writeHelperStandIn(program.file(QStringLiteral("helper%1").arg(int(kind))), kind);
        const HelperInUse wrong(standIn);
        doubleClick();
        // The double-click is over and the start waits for the helper, not the window.
        EXPECT_FALSE(hasRun(fuse));
        // Without the file's word, the catalogue's: well within the helper's own 5 s.
        EXPECT_EQ(waitForArguments(fuse, 3000), (QStringList{"--machine", "48", z80}));
        QFile::remove(fuse + ".args");
        ASSERT_TRUE(ended());
        EXPECT_TRUE(processGone(standInPid(standIn)));
        EXPECT_FALSE(QFile::exists(standIn + ".done"));
    }
    // The program's own helper reads the snapshot's header, which comes first.
    doubleClick();
    EXPECT_EQ(startedWith(fuse), (QStringList{"--machine", "128", z80}));
    EXPECT_EQ(stored("PlayCount").toInt64(), 4);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Play, AFileRemovedWhileTheStartWaitsStartsNothingAndCountsNoPlay) {
    const QString fuse = useFuse();
    // A helper that takes its time, during which the file goes.
    const QString slow =
        writeHelperStandIn(program.file("slow-helper"), StandIn::Hangs, "rm -f '" + tap + "'");
    const HelperInUse slowly(slow);
    startMain();
    prompts.ok();
    doubleClick();
    ASSERT_TRUE(eventually([&] { return !prompts.messages().empty(); }));
    EXPECT_EQ(prompts.last().text, "The file " + tap + " cannot be found.");
    EXPECT_EQ(prompts.last().title, "File Not Found");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_EQ(main().files().runningGames().runningCount(), 0);
    EXPECT_FALSE(main().files().isStarting(game));
    EXPECT_FALSE(hasRun(fuse));
    EXPECT_EQ(status(), "");
    EXPECT_TRUE(stored("PlayCount").isNull());
    EXPECT_TRUE(stored("LastPlayed").isNull());
}

class FuseOnStart : public Play {
protected:
    FuseOnStart() : saved(emulators::programSearchPath()) {
        installed = writeTestEmulator(program.file("installed/fuse-sdl"));
        emulators::setProgramSearchPath({program.file("installed")});
    }
    ~FuseOnStart() override { emulators::setProgramSearchPath(saved); }
    QString configuration() {
        db::Recordset rs = program.db().openRecordset(
            "SELECT z80_emu_path, vbspec_emu_path, sna_emu, z80_emu, tap_emu, tzx_emu "
            "FROM Configuration;");
        QStringList fields;
        for (int i = 0; i < 6; ++i)
            fields << (rs.field(i).isNull() ? QStringLiteral("-") : rs.field(i).toString());
        return fields.join('|');
    }
    void restart() {
        main_->Form_Unload();
        main_.reset();
        startMain();
    }
    QStringList saved;
    QString installed;
};

TEST_F(FuseOnStart, AnInstalledFuseStartsGamesWithoutSetupAndIsAnnouncedOnce) {
    startMain();
    EXPECT_EQ(status(), "Fuse (" + installed +
                            ") was found and set up to start games of every file type; on the "
                            "Files tab it is the emulator \"Z80\".");
    EXPECT_EQ(configuration(), installed + "|-|1|1|1|1");
    doubleClick();
    EXPECT_EQ(startedWith(installed), QStringList{tap});

    restart();
    EXPECT_EQ(status(), "");
    EXPECT_EQ(configuration(), installed + "|-|1|1|1|1");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(FuseOnStart, AnEmulatorTheUserSetIsLeftAlone) {
    program.db().execute("UPDATE Configuration SET vbspec_emu_path='/opt/vbspec';");
    startMain();
    EXPECT_EQ(status(), "");
    EXPECT_EQ(configuration(), "-|/opt/vbspec|-|-|-|-");
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
