// Playing from the main window: the game's machine passed to Fuse, the argument template of
// another emulator edited on the Files tab, Enter on the list, the record of play and the
// status text while a game runs, closing Tapevault during a game, and Fuse set up on its own.
#include "TestEmulator.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "emulators/FuseSetup.h"
#include "gamelist/GameListView.h"
#include "records/GameDetailsPage.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace testing_support;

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
    std::optional<QStringList> startedWith(const QString& emulator) {
        auto args = waitForArguments(emulator);
        QFile::remove(emulator + ".args");
        return args;
    }
    db::Value stored(const char* column) {
        return scalar(program.db(),
                      QStringLiteral("SELECT %1 FROM Game WHERE ID=?;").arg(QLatin1String(column)),
                      {game});
    }
    QString status() { return main().findChild<QLabel*>("lblStatus")->text(); }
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
    ASSERT_TRUE(waitForStatus(""));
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
