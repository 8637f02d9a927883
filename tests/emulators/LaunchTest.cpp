// Starting games: the double-click by priority and default emulator, and the pop-up menu.
// Each emulator is a real little program that records the arguments it was given.
#include "TestEmulator.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "emulators/RunningGames.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

using namespace testing_support;

namespace {

// By emulator code: 1 Z80, 2 vbSpec, 3 Warajevo, 4 Real Spectrum, 5 ZX-32, 6 Speculator.
const char* const kPathColumn[] = {"",
                                   "z80_emu_path",
                                   "vbspec_emu_path",
                                   "warajevo_emu_path",
                                   "real_spectrum_emu_path",
                                   "zx32_emu_path",
                                   "speculator_emu_path"};

// Fixture for the launch tests. SetUp leaves an empty game file of each type under games/ and one
// recording test emulator per emulator code. emu is indexed by that code, so emu[0] stays empty,
// and all holds the six paths for checks that nothing started.
class Launch : public MainWindowTest {
protected:
    void SetUp() override {
        // The files a double-click starts must be there.
        QDir().mkpath(program.file("games"));
        // Each file is only opened for writing, so it exists but is empty. The QFile closes when
        // it goes out of scope at the end of each pass. A failed ASSERT here returns from SetUp.
        for (const char* name : {"mm.sna", "mm.z80", "mm.tap", "mm.tzx"}) {
            QFile file(f(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        // Codes 1 to 6 match kPathColumn, so each emulator's path later lands in its own column.
        for (int code = 1; code <= 6; ++code) {
            emu[code] =
                writeTestEmulator(program.file(QStringLiteral("emulators/emu%1").arg(code)));
            all << emu[code];
        }
    }

    // Arranged before the window starts, on the test's own connection.
    void setAllEmulatorPaths() {
        // A column name cannot be a bound parameter, so it is spliced in with arg() while the path
        // is bound. The UPDATE has no WHERE, so it sets every Configuration row.
        for (int code = 1; code <= 6; ++code)
            program.db().execute(QStringLiteral("UPDATE Configuration SET %1=?;")
                                     .arg(QLatin1String(kPathColumn[code])),
                                 {emu[code]});
    }
    // Every path is stored exactly as given, blanks included. The first test relies on this to
    // check that stored paths are trimmed before use.
    qint64 gameWithFiles(const QString& sna, const QString& z80, const QString& tap,
                         const QString& tzx) {
        qint64 id = insertGame(program.db(), {.title = "Manic Miner"});
        program.db().execute(
            "UPDATE Game SET SNAPath=?, Z80Path=?, TAPPath=?, TZXPath=? WHERE ID=?;",
            {sna, z80, tap, tzx, id});
        return id;
    }
    // Runs on general::connection(), the running window's connection, so it works after startMain.
    // A QVariant allows SQL NULL (kNull) as well as numbers.
    void setDefaults(const QVariant& sna, const QVariant& z80, const QVariant& tap,
                     const QVariant& tzx) {
        general::connection().execute(
            "UPDATE Configuration SET sna_emu=?, z80_emu=?, tap_emu=?, tzx_emu=?;",
            {sna, z80, tap, tzx});
    }
    QString f(const char* name) { return program.file(QStringLiteral("games/") + name); }
    // Forgets what ran, once it has ended: a game is not started again while it runs.
    void forgetRuns() {
        // Waits up to 1000 × 10 ms, about ten seconds, for started games to end. A game is not
        // started again while it runs, so the next case would otherwise start nothing.
        emulators::RunningGames& running = main().files().runningGames();
        for (int i = 0; i < 1000 && running.runningCount() > 0; ++i)
            QTest::qWait(10);
        EXPECT_EQ(running.runningCount(), 0);
        // Removes each emulator's ".args" file so that later checks see only the next case's
        // start.
        for (const QString& e : all)
            QFile::remove(e + ".args");
    }
    // List rows count from 1, so index 0 is the first game. The row is selected first and the
    // signal is then emitted directly, without a mouse event.
    void doubleClick(int index = 0) {
        gamelist::GameListView* games = main().lvwGame();
        games->selectItem(index + 1);
        emit games->itemDoubleClicked(index + 1);
    }
    // Emitted directly at a fixed point near the list's top-left corner, which is over the first
    // row in these tests.
    void rightClick() { emit main().lvwGame()->customContextMenuRequested(QPoint(4, 4)); }
    // findChild searches the whole window by object name and returns nullptr when nothing matches.
    // The callers assert on that.
    QAction* action(const QString& name) { return main().findChild<QAction*>(name); }
    QMenu* submenu(const QString& name) { return main().findChild<QMenu*>(name); }

    QString emu[7];
    QStringList all;
};

// A default-constructed QVariant binds as SQL NULL, standing for a default that was never written.
const QVariant kNull;

TEST_F(Launch, DoubleClickStartsTheFirstTypeWithFileDefaultAndEmulatorPath) {
    setAllEmulatorPaths();
    // The TAP and TZX paths carry leading and trailing blanks. The expected arguments are
    // unpadded, so the launcher must trim them.
    gameWithFiles(f("mm.sna"), f("mm.z80"), " " + f("mm.tap"), "  " + f("mm.tzx") + "  ");
    startMain();

    // Priority digits name types: 1 SNA, 2 Z80, 3 TAP, 4 TZX. Take "3124": TAP comes first, its
    // default is 4, so emulator 4 gets mm.tap. Take "1234" with an SNA default of 0: SNA is
    // skipped, and the Z80 default 6 gets mm.z80.
    struct Case {
        const char* priority;
        QVariant sna, z80, tap, tzx;
        int emulator;
        QString file;
    } cases[] = {
        {"1234", 1, 3, 4, 5, 1, f("mm.sna")},
        {"3124", 1, 3, 4, 5, 4, f("mm.tap")},
        // A default of 0 and a default never written are both "none".
        {"1234", 0, 6, 4, 5, 6, f("mm.z80")},
        {"1234", kNull, kNull, 3, 5, 3, f("mm.tap")},
        // The TZX submenu has no vbSpec, but a stored default is started all the same.
        {"4321", 1, 1, 1, 2, 2, f("mm.tzx")},
        // A stored priority with blanks around it.
        {" 2413 ", 1, 5, 1, 1, 5, f("mm.z80")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.priority);
        // Must come before the settings change, so the previous case's emulator has ended and its
        // record is gone.
        forgetRuns();
        general::connection().execute("UPDATE Configuration SET priority=?;", {c.priority});
        setDefaults(c.sna, c.z80, c.tap, c.tzx);
        doubleClick();
        auto args = waitForArguments(emu[c.emulator]);
        ASSERT_TRUE(args.has_value()) << "emulator " << c.emulator << " was not started";
        EXPECT_EQ(*args, QStringList{c.file});
        // Checks that only the expected emulator started, not merely that it did.
        for (int code = 1; code <= 6; ++code) {
            if (code != c.emulator) {
                EXPECT_FALSE(hasRun(emu[code])) << "emulator " << code;
            }
        }
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Launch, EmulatorThatCannotStartIsReportedAndTheNextTypeIsTried) {
    setAllEmulatorPaths();
    // Code 1's path now names a program that does not exist, so the SNA default cannot start.
    program.db().execute("UPDATE Configuration SET z80_emu_path=?;",
                         {program.file("missing/winz80")});
    gameWithFiles(f("mm.sna"), f("mm.z80"), "", "");
    startMain();
    // SNA goes to the missing emulator 1 and Z80 to emulator 3; 0 leaves TAP and TZX without a
    // default. The expected result is one error box, and then emulator 3 with mm.z80.
    setDefaults(1, 3, 0, 0);
    prompts.ok();
    doubleClick();

    auto args = waitForArguments(emu[3]);
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, QStringList{f("mm.z80")});
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Could not load the selected game. Make sure the Emulator path "
                                   "and ROM path are correct.");
    EXPECT_EQ(prompts.last().title, "Unable to load");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
}

TEST_F(Launch, AGameWithoutAnyFileSaysSoAndShowsTheFilesTab) {
    setAllEmulatorPaths();
    insertGame(program.db(), {.title = "A Game Without Files"});
    const qint64 listed = insertGame(program.db(), {.title = "B Game Listed Only"});
    // Game B has a file only in GameFiles, of kind DSK. No start column covers it, so it is listed
    // but cannot be launched.
    program.db().execute("INSERT INTO GameFiles (GameID, Path, Kind, Source) "
                         "VALUES (?, ?, 'DSK', 'scan');",
                         {listed, f("mm.dsk")});
    app::frmMain& w = startMain();
    w.show();
    setDefaults(1, 1, 1, 1);
    // Games are listed by title, so "A Game Without Files" is row 1 and game B is row 2.
    ASSERT_EQ(w.lvwGame()->text(1, 0), "A Game Without Files");
    QTabWidget& tabs = w.tabControl();

    // By double-click and by Enter on the list.
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way);
        // Reset to the first tab on each pass, so the switch to Files is seen again.
        w.setCurrentTab(0);
        prompts.clear();
        prompts.ok();
        if (way == 0) {
            doubleClick(0);
        } else {
            w.lvwGame()->setFocus();
            QTest::keyClick(w.lvwGame(), Qt::Key_Return);
        }
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.last().text,
                  "A Game Without Files has no game file. Add one on the Files tab.");
        EXPECT_EQ(prompts.last().title, "Cannot Start Game");
        EXPECT_EQ(prompts.last().buttons, ui::Buttons::Ok);
        EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
        EXPECT_EQ(tabs.tabText(tabs.currentIndex()), "Files");
    }
    // A game whose list holds a file without a column to start it by says nothing, as before.
    w.setCurrentTab(0);
    prompts.clear();
    // A real click on row 2 makes B the selected game before the double-click. The test then
    // expects no box, no tab change and no start.
    QTest::mouseClick(w.lvwGame()->viewport(), Qt::LeftButton, {},
                      w.lvwGame()->itemRect(2).center());
    ASSERT_EQ(w.selectedGameId(), listed);
    doubleClick(1);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(tabs.currentIndex(), 0);
    EXPECT_FALSE(anyStartedWithin(all));
    w.hide();
}

TEST_F(Launch, NothingQualifyingStartsNothingAndSaysNothing) {
    setAllEmulatorPaths();
    gameWithFiles(f("mm.sna"), f("mm.z80"), f("mm.tap"), f("mm.tzx"));
    startMain();

    // Files, but no default for any type.
    setDefaults(0, kNull, 0, kNull);
    doubleClick(0);
    // Files and defaults, but the emulators' paths are not set.
    setDefaults(1, 3, 4, 4);
    // NULL and an empty string both mean "no path". Each default set above points at an emulator
    // without one.
    general::connection().execute("UPDATE Configuration SET z80_emu_path=NULL, "
                                  "warajevo_emu_path='', real_spectrum_emu_path=NULL;");
    doubleClick(0);

    EXPECT_FALSE(anyStartedWithin(all));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Launch, WithoutConfigurationRowDoubleClickIsQuietAndMenuReportsIt) {
    setAllEmulatorPaths();
    gameWithFiles(f("mm.sna"), "", "", "");
    startMain();
    // Deleted through the window's connection after start-up, so the window runs without any
    // settings row.
    general::connection().execute("DELETE FROM Configuration;");
    doubleClick();
    EXPECT_TRUE(prompts.shown.empty());

    prompts.ok();
    rightClick();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith(
        "There was an error fetching the list of available emulators. "));
    EXPECT_EQ(prompts.last().title, "Available Emulators Error");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    // The menu is shown all the same.
    EXPECT_TRUE(main().files().LoadGame->isVisible());
    // The menu is hidden so it does not stay open past the test.
    main().files().LoadGame->hide();
    EXPECT_FALSE(anyStartedWithin(all));
}

TEST_F(Launch, MissingGameRecordIsReported) {
    setAllEmulatorPaths();
    qint64 id = gameWithFiles(f("mm.sna"), "", "", "");
    startMain();
    setDefaults(1, 1, 1, 1);
    // The list was filled before the row went, so it still shows the game, but the lookup by id
    // fails.
    general::connection().execute("DELETE FROM Game WHERE ID=?;", {id});
    prompts.ok();
    doubleClick();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Could not find selected game in database.");
    EXPECT_EQ(prompts.last().title, "Big Frigging Error");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_FALSE(anyStartedWithin(all));
}

TEST_F(Launch, ShellCharactersInPathsAreHandedOverUnchanged) {
    // The path is full of quotes, $(), backticks, ; and &. If any shell read it, one of the touch
    // commands would leave a PWNED marker file.
    const QString nasty =
        QStringLiteral("Emu's \"dir\" $(touch PWNED1) `touch PWNED2`; touch PWNED3");
    ASSERT_TRUE(QDir(program.folder()).mkpath(nasty));
    const QString emulator = writeTestEmulator(program.file(nasty + "/run me; touch PWNED4 & 'x'"));
    const QString game = program.file(nasty + "/Manic Miner's \"best\" $(touch PWNED5) `id`.z80");
    QFile file(game);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Set on the test's connection before start: only the Z80 type has a default and an emulator
    // path.
    program.db().execute("UPDATE Configuration SET z80_emu_path=?, z80_emu=1;", {emulator});
    gameWithFiles("", game, "", "");
    startMain();

    doubleClick();
    auto args = waitForArguments(emulator);
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, QStringList{game});
    EXPECT_TRUE(prompts.shown.empty());
    // Looks for each of the five markers in the working folder, the program folder and the
    // odd-named folder.
    for (const QString& folder : {QDir::currentPath(), program.folder(), program.file(nasty)})
        for (int i = 1; i <= 5; ++i)
            EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("PWNED%1").arg(i))))
                << "a shell ran in " << folder.toStdString();
}

TEST_F(Launch, PopupMenuStartsTheChosenEmulatorWithTheShownFile) {
    setAllEmulatorPaths();
    QStringList files;
    // Builds the same paths as f() and lists them in SNA, Z80, TAP, TZX order, so files[i] follows
    // that order.
    for (const char* name : {"mm.sna", "mm.z80", "mm.tap", "mm.tzx"}) {
        files << program.file(QStringLiteral("games/") + name);
        QDir().mkpath(program.file("games"));
        QFile f(files.last());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    gameWithFiles(files[0], files[1], files[2], files[3]);
    startMain();

    struct Case {
        const char* item;
        int emulator;
        int file;
    } cases[] = {
        {"LoadGameZ80cmd(5)", 2, 1}, // vbSpec, last of the .Z80 submenu
        {"LoadGameSNAcmd(4)", 6, 0}, // Speculator
        {"LoadGameTAPcmd(3)", 5, 2}, // ZX-32
        {"LoadGameTZXcmd(1)", 4, 3}, // Real Spectrum
        {"LoadGameZ80cmd(1)", 3, 1}, // Warajevo
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        forgetRuns();
        rightClick();
        QAction* item = action(c.item);
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->isEnabled());
        item->trigger();
        // Each rightClick shows the menu again, so it is closed after each choice.
        main().files().LoadGame->hide();
        auto args = waitForArguments(emu[c.emulator]);
        ASSERT_TRUE(args.has_value());
        EXPECT_EQ(*args, QStringList{files[c.file]});
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Launch, PopupMenuEnablesTypesWithFilesAndEmulatorsWithPaths) {
    // Only Speculator has a path, and setAllEmulatorPaths is not called here.
    program.db().execute("UPDATE Configuration SET speculator_emu_path=?;", {emu[6]});
    gameWithFiles(f("mm.sna"), "", "", "");
    startMain();
    rightClick();

    QMenu* menu = main().files().LoadGame;
    EXPECT_EQ(menu->title(), "Load Game Using");
    EXPECT_TRUE(menu->isVisible());
    QStringList entries;
    for (QAction* a : menu->actions())
        entries << a->text();
    EXPECT_EQ(entries,
              (QStringList{"Load .Z80 file with Emulator...", "Load .SNA file with Emulator...",
                           "Load .TAP file with Emulator...", "Load .TZX file with Emulator...",
                           "Exit"}));

    struct Sub {
        const char* name;
        bool enabled;
        QStringList items;
        // One character per item, '1' for enabled. "000010" means only the fifth .SNA item
        // (Speculator) is enabled: SNA is the only type with a file, and Speculator the only
        // emulator with a path.
        QString itemsEnabled;
    } subs[] = {
        {"LoadGameZ80",
         false,
         {"Z80", "Warajevo", "Real Spectrum", "ZX-32", "Speculator", "vbSpec"},
         "000000"},
        {"LoadGameSNA",
         true,
         {"Z80", "Warajevo", "Real Spectrum", "ZX-32", "Speculator", "vbSpec"},
         "000010"},
        {"LoadGameTAP", false, {"Z80", "Warajevo", "Real Spectrum", "ZX-32"}, "0000"},
        {"LoadGameTZX", false, {"Z80", "Real Spectrum"}, "00"},
    };
    for (const Sub& s : subs) {
        SCOPED_TRACE(s.name);
        QMenu* m = submenu(s.name);
        ASSERT_TRUE(m);
        // A submenu is enabled only when the game has a file of its type.
        EXPECT_EQ(m->menuAction()->isEnabled(), s.enabled);
        QStringList captions;
        QString enabled;
        for (int i = 0; i < s.items.size(); ++i) {
            // Item objects are named after their submenu plus "cmd(i)", where i is the item's
            // position.
            QAction* a = action(QStringLiteral("%1cmd(%2)").arg(s.name).arg(i));
            ASSERT_TRUE(a);
            captions << a->text();
            enabled += a->isEnabled() ? '1' : '0';
        }
        EXPECT_EQ(captions, s.items);
        EXPECT_EQ(enabled, s.itemsEnabled);
    }
    // "Exit" only closes the menu.
    action("Exit")->trigger();
    menu->hide();
    EXPECT_FALSE(anyStartedWithin(all, 100));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Launch, AFileGoneFromDiskIsNotStartedAndTheNextTypeIs) {
    setAllEmulatorPaths();
    // gone.sna is never written, so the stored SNA path names a missing file.
    const QString gone = program.file("games/gone.sna");
    gameWithFiles(gone, "", f("mm.tap"), "");
    startMain();

    prompts.ok();
    rightClick();
    action("LoadGameSNAcmd(0)")->trigger();
    main().files().LoadGame->hide();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "The defined path for the selected ROM could not be found.");
    EXPECT_EQ(prompts.last().title, "Could not find ROM");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_FALSE(anyStartedWithin(all));

    // A double-click says which file is gone and starts nothing for it.
    setDefaults(1, 0, 0, 0);
    prompts.clear();
    prompts.ok();
    doubleClick();
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "The file " + gone + " cannot be found.");
    EXPECT_EQ(prompts.last().title, "File Not Found");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_FALSE(anyStartedWithin(all));

    // With a file of the next type in the priority, that one starts after the box.
    setDefaults(1, 0, 3, 0);
    prompts.clear();
    prompts.ok();
    doubleClick();
    auto args = waitForArguments(emu[3]);
    ASSERT_TRUE(args.has_value());
    EXPECT_EQ(*args, QStringList{f("mm.tap")});
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "The file " + gone + " cannot be found.");
    EXPECT_FALSE(hasRun(emu[1]));
}

TEST_F(Launch, RightClickActsOnTheGameUnderThePointer) {
    setAllEmulatorPaths();
    // "Atic Atac" sorts first, so row 1 is selected at start and Manic Miner is row 2.
    insertGame(program.db(), {.title = "Atic Atac"});
    gameWithFiles(f("mm.sna"), "", "", ""); // "Manic Miner", second in the list
    app::frmMain& w = startMain();
    w.show();
    gamelist::GameListView* games = w.lvwGame();
    ASSERT_EQ(w.iSelected_Item(), 1);
    // The menu request over row 2 must first move the selection there. The label and the enabled
    // submenus then belong to Manic Miner, which has only an SNA file.
    emit games->customContextMenuRequested(games->itemRect(2).center());
    EXPECT_EQ(w.iSelected_Item(), 2);
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Manic Miner by Ocean");
    EXPECT_TRUE(submenu("LoadGameSNA")->menuAction()->isEnabled());
    EXPECT_FALSE(submenu("LoadGameZ80")->menuAction()->isEnabled());
    submenu("LoadGame")->hide();
    w.hide();
}

} // namespace
