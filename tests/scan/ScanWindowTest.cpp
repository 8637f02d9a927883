/*
 * Tests of the folder scan run through the main window. They cover where the Utilities row sits
 * and how the window opens, asks and closes; a mixed collection with odd, duplicate and unreadable
 * names scanned twice; matching files to games already in the catalogue; the main window after the
 * reload; a folder without game files; and, on 600 games, cancelling, a refused write, a vanished
 * folder and closing the main window mid-scan. The scan finishes inside the click on Start, and
 * onLogLine hooks are how a test acts while it runs.
 */
#include "ScanFixture.h"

#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "support/Finders.h"

#include <QAbstractItemModel>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QProgressBar>
#include <QTreeWidget>

using namespace testing_support;
using namespace scan_test;
using scan::frmScan;

namespace {

// Used both as the chooser's text and as the question's title.
const QString kTitle = QStringLiteral("Add Games From Folder");
const QString kQuestion = QStringLiteral("Add the games of this folder to the catalogue?");

TEST_F(ScanTest, TheUtilitiesRowOpensTheScanWindowOnTheChosenFolder) {
    startMain();
    const QString roms = at("roms");
    QDir().mkpath(roms);
    // A ROM folder of the test's own, so the chooser's start folder can be checked below.
    general::connection().execute("UPDATE Configuration SET rom_path=?", {roms});

    // The row sits below the SGD conversion, as its label and button.
    maintenance::UtilitiesPage& page = main().utilities();
    auto* grid = qobject_cast<QGridLayout*>(page.draDB->layout());
    ASSERT_NE(grid, nullptr);
    // getItemPosition wants row, column and both spans; span receives both spans, since only rows
    // are compared.
    int convertRow, scanRow, labelRow, column, span;
    grid->getItemPosition(grid->indexOf(page.ConvertSGD), &convertRow, &column, &span, &span);
    grid->getItemPosition(grid->indexOf(page.cmdScan), &scanRow, &column, &span, &span);
    QLabel* label = find<QLabel>(page.draDB, "lblUtility(9)");
    ASSERT_NE(label, nullptr);
    grid->getItemPosition(grid->indexOf(label), &labelRow, &column, &span, &span);
    EXPECT_EQ(scanRow, convertRow + 1);
    EXPECT_EQ(labelRow, scanRow);
    EXPECT_EQ(label->text(), "Add Games From Folder:");
    EXPECT_EQ(button(&main(), "cmdScan")->text(), "Scan");

    // A cancelled chooser opens nothing; the chooser starts in the default ROM folder.
    EXPECT_EQ(open(QString()), nullptr);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().kind, "folder");
    EXPECT_EQ(prompts.last().text, kTitle);
    // For a folder prompt, the title field carries the folder the chooser starts in.
    EXPECT_EQ(prompts.last().title, roms);

    make("Jetpac.tap");
    frmScan* w = open(collection.path());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_EQ(w->windowTitle(), "Add Games From Folder: " + collection.path());
    EXPECT_EQ(counters(w), QStringList({"Files found: 0", "Games added: 0", "Games updated: 0",
                                        "Files attached: 0", "Pictures added: 0", "Pokes added: 0",
                                        "Skipped: 0"}));
    EXPECT_NE(find<QProgressBar>(w, "prgScan"), nullptr);
    EXPECT_EQ(button(w, "cmdAction(0)")->text(), "Start");
    EXPECT_EQ(button(w, "cmdAction(1)")->text(), "Exit");
    EXPECT_EQ(button(w, "cmdAction(2)")->text(), "Cancel");
    EXPECT_FALSE(button(w, "cmdAction(2)")->isEnabled());

    // Start asks first; No leaves everything as it was.
    prompts.no();
    click(w, "cmdAction(0)");
    const auto& asked = prompts.last();
    EXPECT_EQ(asked.text, kQuestion);
    EXPECT_EQ(asked.title, kTitle);
    EXPECT_EQ(asked.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(asked.icon, ui::Icon::Question);
    EXPECT_TRUE(w->logLines().isEmpty());
    EXPECT_TRUE(games().isEmpty());

    // A second Scan turns the open window to the new folder.
    frmScan* again = open(roms);
    // The same window comes back, retitled, and it stays the only frmScan child.
    EXPECT_EQ(again, w);
    EXPECT_EQ(main().findChildren<frmScan*>().size(), 1);
    EXPECT_EQ(w->windowTitle(), "Add Games From Folder: " + roms);

    // Exit schedules deletion; sending the posted DeferredDelete events runs it now, so the guard
    // turns null.
    QPointer<frmScan> guard(w);
    click(w, "cmdAction(1)");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ScanTest, ACollectionGivesExactlyItsGamesAndASecondScanChangesNothing) {
    const QString R = collection.path();
    // Built as bytes containing one that is not valid UTF-8; cafeShown is the text the log shows
    // for that path.
    const QByteArray cafe = QFile::encodeName(R) + "/Caf\xe9 (1985)(Bytes).sna";
    const QString cafeShown = R + QString::fromUtf8("/Caf\xef\xbf\xbd (1985)(Bytes).sna");
    // Quotes, $(...), semicolons and apostrophes must come through as plain text in the title, the
    // publisher and the path.
    const QString bob =
        QStringLiteral("Bob's \"Game\" $(touch pwned); rm (1984)(O'Neill; Soft).tap");
    // The cases are a [a] alternate and a .tzx for one game, a title with ", The" moved to the
    // front, a name without a year or publisher, two DOS files whose names differ only in case,
    // and a screen in SCRSHOT that becomes the game's picture.
    for (const QString& f : {
             QStringLiteral("Manic Miner (1983)(Bug-Byte).tap"),
             QStringLiteral("Manic Miner (1983)(Bug-Byte)[a].tap"),
             QStringLiteral("Manic Miner (1983)(Bug-Byte).tzx"),
             QStringLiteral("Hobbit, The (1982)(Melbourne House).tzx"),
             QStringLiteral("Jet_Set_Willy.z80"),
             QStringLiteral("DOS/ACE2.TAP"),
             QStringLiteral("DOS/AcE2.Z80"),
             QStringLiteral("DOS/SCRSHOT/ace2.scr"),
             bob,
             QString::fromUtf8("Ärger im Büro (1987)(Käfer).tzx"),
         })
        make(f);
    makeFile(cafe, gameFileContents("x.sna"));
    // Each M or Z line under the N line gives one poke with that description, hence two pokes; the
    // second .pok is skipped as unreadable.
    makeFile(at("DOS/POKES/Ace2.pok"),
             "NInfinite lives\nM  8 35136  0  58\nZ  8 35137  0 201\nY\n");
    makeFile(at("Manic Miner (1983)(Bug-Byte).pok"), "not a poke file\n");
    // A folder that cannot be read is logged and passed over, and it is not counted as skipped.
    makeUnreadableFolder(at("locked"));

    frmScan* w = open(R);
    ASSERT_NE(w, nullptr);
    {
        // Only the scan runs without root's override, so the locked folder fails to open even
        // under root, and the capabilities return as the scope ends.
        NoReadOverride asAUser;
        start(w);
    }
    EXPECT_FALSE(w->running());

    // Rows come in ID order, which is the order the log shows them being added.
    EXPECT_EQ(games(), QStringList({
                           "Bob's \"Game\" $(touch pwned); rm|1984|O'Neill; Soft|||" + bob + "|",
                           "The Hobbit|1982|Melbourne House||||Hobbit, The (1982)(Melbourne "
                           "House).tzx",
                           "Jet Set Willy||Not Known||Jet_Set_Willy.z80||",
                           "Manic Miner|1983|Bug-Byte|||Manic Miner (1983)(Bug-Byte).tap|Manic "
                           "Miner (1983)(Bug-Byte).tzx",
                           QString::fromUtf8("Ärger im Büro|1987|Käfer||||Ärger im Büro "
                                             "(1987)(Käfer).tzx"),
                           "ACE2||Not Known||DOS/AcE2.Z80|DOS/ACE2.TAP|",
                       }));
    // The name that is not UTF-8 could not be handed to an emulator or viewer: not taken.
    EXPECT_EQ(scalar(program.db(), "SELECT count(*) FROM Game WHERE Year='1985'").toInt64(), 0);
    // New games know nothing else: "Not Known" names, no review, no picture until one is added.
    EXPECT_EQ(scalar(program.db(),
                     "SELECT count(*) FROM Game JOIN Authors ON AuthorCode=Author JOIN Types ON "
                     "Types.TypeCode=Game.TypeCode JOIN Languages ON "
                     "Languages.LanguageCode=Game.LanguageCode WHERE AuthorName='Not Known' AND "
                     "Type='Not Known' AND Language='Not Known' AND CrashIssueCode=100 AND "
                     "SinclairUserIssueCode=135 AND YourSinclairIssueCode=94 AND "
                     "YourSpectrumIssueCode=26 AND Price='' AND Keys='' AND Notes='' AND "
                     "JoystickCode='' AND CrashReview=''")
                  .toInt64(),
              6);
    EXPECT_EQ(pictures(), QStringList({"ACE2|DOS/SCRSHOT/ace2.scr|ACE2 (SCRSHOT)"}));
    EXPECT_EQ(pokes(), QStringList({"ACE2|35136,0|Infinite lives", "ACE2|35137,0|Infinite lives"}));
    // PicID = ID gives 1 only for a game linked to its own pictures, and ACE2 is the only game
    // with a screen.
    EXPECT_EQ(scalar(program.db(), "SELECT group_concat(Game || '=' || (PicID = ID), ',') FROM "
                                   "Game WHERE PicID <> 0")
                  .toString(),
              "ACE2=1");

    // Found 10 is the nine named game files plus the .sna with the non-UTF-8 name. Files attached
    // 9 is eight File attached lines and one File added. Skipped 2 is that .sna and the unreadable
    // .pok.
    EXPECT_EQ(w->logLines(),
              QStringList({
                  "Looking for game files in: " + R,
                  "Could not read folder: " + R + "/locked (Permission denied)",
                  "Found 10 game files of 6 games.",
                  "   Skipped: " + cafeShown +
                      " (its name is not valid UTF-8, so it could not be handed to an emulator "
                      "or viewer)",
                  "Added game: Bob's \"Game\" $(touch pwned); rm (1984, O'Neill; Soft)",
                  "   Added new publisher: O'Neill; Soft",
                  "   Added new author: Not Known",
                  "   Added new type: Not Known",
                  "   Added new language: Not Known",
                  "   File attached: " + R + "/" + bob,
                  "Added game: The Hobbit (1982, Melbourne House)",
                  "   Added new publisher: Melbourne House",
                  "   File attached: " + R + "/Hobbit, The (1982)(Melbourne House).tzx",
                  "Added game: Jet Set Willy",
                  "   Added new publisher: Not Known",
                  "   File attached: " + R + "/Jet_Set_Willy.z80",
                  "Added game: Manic Miner (1983, Bug-Byte)",
                  "   Added new publisher: Bug-Byte",
                  "   File attached: " + R + "/Manic Miner (1983)(Bug-Byte).tap",
                  "   File attached: " + R + "/Manic Miner (1983)(Bug-Byte).tzx",
                  // An alternate is one of the game's files; the column keeps the first.
                  "   File added: " + R + "/Manic Miner (1983)(Bug-Byte)[a].tap",
                  "   Skipped: " + R +
                      "/Manic Miner (1983)(Bug-Byte).pok (not a poke file that can be read)",
                  QString::fromUtf8("Added game: Ärger im Büro (1987, Käfer)"),
                  QString::fromUtf8("   Added new publisher: Käfer"),
                  "   File attached: " + R + QString::fromUtf8("/Ärger im Büro (1987)(Käfer).tzx"),
                  "Added game: ACE2",
                  "   File attached: " + R + "/DOS/AcE2.Z80",
                  "   File attached: " + R + "/DOS/ACE2.TAP",
                  "   Picture added: " + R + "/DOS/SCRSHOT/ace2.scr as \"ACE2 (SCRSHOT)\"",
                  "   Pokes added: 2 from " + R + "/DOS/POKES/Ace2.pok",
                  "Finished. Games added: 6, games updated: 0, files attached: 9, pictures "
                  "added: 1, pokes added: 2, skipped: 2.",
              }));
    EXPECT_EQ(counters(w), QStringList({"Files found: 10", "Games added: 6", "Games updated: 0",
                                        "Files attached: 9", "Pictures added: 1", "Pokes added: 2",
                                        "Skipped: 2"}));
    // The bar counts files found: 10 of 10.
    EXPECT_EQ(w->prgScan->value(), 10);
    EXPECT_EQ(w->prgScan->maximum(), 10);

    // The main window lists the new games, titles as the names give them.
    QStringList listed;
    // lvwGame is indexed from 1.
    for (int i = 1; i <= main().lvwGame()->count(); ++i)
        listed << main().lvwGame()->text(i, 0);
    EXPECT_EQ(listed.size(), 6);
    EXPECT_TRUE(listed.contains("Bob's \"Game\" $(touch pwned); rm"));
    EXPECT_TRUE(listed.contains(QString::fromUtf8("Ärger im Büro")));

    // Every file is attached already: a second scan changes nothing.
    const QStringList before = snapshot();
    const int lines = int(w->logLines().size());
    {
        NoReadOverride asAUser;
        start(w);
    }
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(counters(w), QStringList({"Files found: 10", "Games added: 0", "Games updated: 0",
                                        "Files attached: 0", "Pictures added: 0", "Pokes added: 0",
                                        "Skipped: 13"}));
    const QStringList second = w->logLines().mid(lines);
    EXPECT_TRUE(second.contains("Existing game: Manic Miner (1983, Bug-Byte)"));
    EXPECT_TRUE(second.contains("   Skipped: " + R + "/DOS/ACE2.TAP (already attached)"));
    EXPECT_TRUE(second.contains("   Skipped: " + R +
                                "/DOS/SCRSHOT/ace2.scr (already a picture of this game)"));
    EXPECT_TRUE(second.contains("   Skipped: " + R +
                                "/DOS/POKES/Ace2.pok (the game has its pokes already)"));
    EXPECT_EQ(second.filter("Added").size(), 0);
}

TEST_F(ScanTest, AnImportedGameGetsItsFileAndNoNewGameIsWritten) {
    // Two games as the SGD import writes them: empty paths, PicID 0.
    const qint64 manic = insertGame(program.db(), {.title = "Manic Miner",
                                                   .publisher = "Bug-Byte",
                                                   .author = "Matthew Smith",
                                                   .year = "1983"});
    // The title has capitals and a trailing space, yet the results show the Jetpac files matched
    // to it.
    const qint64 jetpac = insertGame(
        program.db(),
        {.title = "JETPAC ", .publisher = "Ultimate", .author = "Chris Stamper", .year = "1983"});
    // Every game's paths and picture link are cleared, as the import leaves them.
    program.db().execute("UPDATE Game SET PicID=0, SNAPath='', Z80Path='', TAPPath='', "
                         "TZXPath=''");
    // Jetpac already has a tape and a picture titled as the scan would title its screen.
    program.db().execute("UPDATE Game SET TAPPath='/old/Jetpac.tap', PicID=ID WHERE ID=?",
                         {jetpac});
    QImage screen(32, 24, QImage::Format_RGB32);
    screen.fill(Qt::blue);
    ASSERT_TRUE(screen.save(program.file("j.png")));
    // This picture is titled Jetpac, so the new screen gets Jetpac (2) instead.
    program.db().execute("INSERT INTO Pictures (PicID, Path, Title) VALUES (?, ?, 'Jetpac')",
                         {jetpac, program.file("j.png")});
    make("Manic Miner (1983)(Bug-Byte).tzx");
    make("Jetpac.tap");
    make("Jetpac.sna");
    make("Jetpac.scr");
    // This poke already exists, so of the two in JETPAC.POK only 40000,0 is added, giving Pokes
    // added 1.
    program.db().execute("INSERT INTO Pokes (PokeID, Poke, Description) VALUES (?, '35136,0', "
                         "'Infinite lives')",
                         {jetpac});
    makeFile(at("pokes/JETPAC.POK"), "NInfinite lives\nZ 8 35136 0 58\nNNo aliens\nZ 8 40000 "
                                     "0 1\nY\n");
    make("Manic Miner (1998)(Remake).tzx"); // another year: a game of its own

    frmScan* w = open(collection.path());
    start(w);

    // The old TAPPath stays and the new tape is only added as one of the game's files; the empty
    // SNAPath is filled.
    EXPECT_EQ(games(), QStringList({
                           "Manic Miner|1983|Bug-Byte||||Manic Miner (1983)(Bug-Byte).tzx",
                           "JETPAC |1983|Ultimate|Jetpac.sna||/old/Jetpac.tap|",
                           "Manic Miner|1998|Remake||||Manic Miner (1998)(Remake).tzx",
                       }));
    EXPECT_EQ(pictures(), QStringList({"JETPAC |" + program.file("j.png") + "|Jetpac",
                                       "JETPAC |Jetpac.scr|Jetpac (2)"}));
    EXPECT_EQ(pokes(),
              QStringList({"JETPAC |35136,0|Infinite lives", "JETPAC |40000,0|No aliens"}));
    // Manic Miner found no screen, so its PicID stays 0.
    EXPECT_EQ(scalar(program.db(), "SELECT PicID FROM Game WHERE ID=?", {manic}).toInt64(), 0);
    const QStringList log = w->logLines();
    EXPECT_TRUE(log.contains("Existing game: Manic Miner (1983, Bug-Byte)"));
    // The column set before stays; the file found is one of the game's files.
    EXPECT_TRUE(log.contains("   File added: " + at("Jetpac.tap")));
    // Files found 4 is the two Manic Miner tapes, Jetpac.tap and Jetpac.sna, with the .scr not
    // counted. Updated 2 are the imported games, and added 1 is the 1998 one.
    EXPECT_EQ(counters(w), QStringList({"Files found: 4", "Games added: 1", "Games updated: 2",
                                        "Files attached: 4", "Pictures added: 1", "Pokes added: 1",
                                        "Skipped: 0"}));
}

// The reload after a scan selects the list's first game; the fields must show it, or a Save
// would write the game shown before the scan over it.
TEST_F(ScanTest, AfterTheScanTheMainWindowShowsTheGameItSelects) {
    insertGame(program.db(), {.title = "Zynaps", .publisher = "Hewson", .year = "1987"});
    make("Ant Attack (1983)(Quicksilva).tap");
    app::frmMain& m = startMain();
    EXPECT_EQ(lineEdit(&m, "txtGame")->text(), "Zynaps");

    start(open(collection.path()));
    // The reloaded list selects its first item, and txtGame, txtYear and lblTitle must show that
    // game.
    EXPECT_EQ(m.iSelected_Item(), 1);
    EXPECT_EQ(lineEdit(&m, "txtGame")->text(), "Ant Attack");
    EXPECT_EQ(lineEdit(&m, "txtYear")->text(), "1983");
    EXPECT_EQ(m.lblTitle->text(), "Selected Game: Ant Attack by Quicksilva");
}

TEST_F(ScanTest, AFolderWithoutGameFilesSaysSoAndWritesNothing) {
    make("readme.txt");
    make("Jetpac.scr");
    make("POKES/Jetpac.pok");
    frmScan* w = open(collection.path());
    const QStringList before = snapshot();
    // Yes answers the question and Ok answers the information box, which is messages()[1].
    prompts.yes();
    prompts.ok();
    click(w, "cmdAction(0)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    const auto box = prompts.messages()[1];
    EXPECT_EQ(box.text, "No game files found in this folder.");
    EXPECT_EQ(box.title, kTitle);
    EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    EXPECT_EQ(box.icon, ui::Icon::Information);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(w->logLines().last(), "No game files found in this folder.");
    // Start and Exit are usable again after the empty scan.
    EXPECT_TRUE(button(w, "cmdAction(0)")->isEnabled());
    EXPECT_TRUE(button(w, "cmdAction(1)")->isEnabled());
}

// Many games, each a tape, a snapshot and a screen, so that the writes take several batches.
class ManyGames : public ScanTest {
protected:
    static constexpr int kGames = 600;
    void SetUp() override {
        for (int i = 0; i < kGames; ++i) {
            // Names are zero-padded to three digits, so game 7 is Game 007 and the n-th game
            // written is Game n-1.
            const QString name =
                QStringLiteral("Game %1 (1985)(Pub)").arg(i, 3, 10, QLatin1Char('0'));
            make(name + ".tap");
            make(name + ".z80");
            // Only the .tap and .z80 files count as game files, 1200 in all; the .scr files become
            // pictures.
            make("SCRSHOT/" + name + ".scr");
        }
    }
    // Every game written has all three of its files.
    void expectWholeGames() {
        // A game counts as broken if it lacks a tape or snapshot path, does not point to its own
        // pictures, or has other than exactly one picture.
        EXPECT_EQ(scalar(program.db(),
                         "SELECT count(*) FROM Game WHERE TAPPath='' OR Z80Path='' OR PicID<>ID OR "
                         "(SELECT count(*) FROM Pictures WHERE Pictures.PicID=Game.ID)<>1")
                      .toInt64(),
                  0);
    }
    qint64 written() { return scalar(program.db(), "SELECT count(*) FROM Game").toInt64(); }
};

TEST_F(ManyGames, CancelStopsAfterTheCurrentGameAndLeavesWholeGames) {
    frmScan* w = open(collection.path());
    bool clicked = false;
    // Cancel is clicked from inside the log handler at the first added game, while the scan is
    // still running.
    onLogLine(w, [&](const QString& line) {
        if (clicked || !line.startsWith("Added game:")) return;
        clicked = true;
        EXPECT_TRUE(w->running());
        EXPECT_TRUE(button(w, "cmdAction(2)")->isEnabled());
        EXPECT_FALSE(button(w, "cmdAction(1)")->isEnabled());
        click(w, "cmdAction(2)");
    });
    start(w);
    ASSERT_TRUE(clicked);

    const qint64 n = written();
    EXPECT_GT(n, 0);
    EXPECT_LT(n, kGames);
    expectWholeGames();
    // With n games written, the last is Game n-1 and 2n files were examined; for example, n = 50
    // gives Game 049 and 100 of 1200.
    const QString last = QStringLiteral("Game %1").arg(n - 1, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(w->logLines().last(), QStringLiteral("Cancelled after %1: %2 of %3 game files "
                                                   "examined.")
                                        .arg(last)
                                        .arg(2 * n)
                                        .arg(2 * kGames));
    EXPECT_EQ(w->logLines().filter("Added game:").size(), n);
    EXPECT_EQ(counters(w)[1], QStringLiteral("Games added: %1").arg(n));
    EXPECT_FALSE(button(w, "cmdAction(2)")->isEnabled());
    EXPECT_TRUE(button(w, "cmdAction(0)")->isEnabled());
    EXPECT_EQ(main().lvwGame()->count(), n);

    // Going on later adds the rest; the games already in stay as they are.
    start(w);
    // The new scan skips the games already in and writes the other 600 - n.
    EXPECT_EQ(written(), kGames);
    expectWholeGames();
}

TEST_F(ManyGames, AGameThatCannotBeWrittenIsLeftOutWhole) {
    // The test expects Game 100 to be left out with all three of its files: 599 games written,
    // Skipped 3, and a Could not write line carrying the trigger's message.
    program.db().execute("CREATE TRIGGER refuse BEFORE INSERT ON Pictures "
                         "WHEN NEW.Path LIKE '*Game 100 *' BEGIN SELECT RAISE(ABORT, 'refused'); "
                         "END");
    frmScan* w = open(collection.path());
    start(w);
    EXPECT_EQ(written(), kGames - 1);
    expectWholeGames();
    EXPECT_EQ(scalar(program.db(), "SELECT count(*) FROM Game WHERE Game='Game 100'").toInt64(), 0);
    EXPECT_TRUE(w->logLines().contains("Could not write game: Game 100 (1985, Pub) (refused)"));
    EXPECT_EQ(counters(w)[6], "Skipped: 3");
}

TEST_F(ManyGames, AFolderThatDisappearsEndsTheScanCleanly) {
    frmScan* w = open(collection.path());
    bool removed = false;
    // The collection is removed from inside the log handler at the first added game, and removed
    // records whether removeRecursively succeeded.
    onLogLine(w, [&](const QString& line) {
        if (removed || !line.startsWith("Added game:")) return;
        removed = QDir(collection.path()).removeRecursively();
    });
    // Yes to the question; the reloaded main window then shows the first game, whose screen
    // went with the folder: No keeps the reference.
    prompts.yes();
    prompts.no();
    w->cmdAction[0]->click();
    ASSERT_TRUE(removed);

    const qint64 n = written();
    EXPECT_GT(n, 0);
    EXPECT_LT(n, kGames);
    expectWholeGames();
    // The stop is reported before the next game: with n written it names Game n, so n = 50 gives
    // Game 050.
    EXPECT_EQ(w->logLines().last(),
              QStringLiteral("The folder %1 is no longer there; the scan stopped before Game %2.")
                  .arg(collection.path())
                  .arg(n, 3, 10, QLatin1Char('0')));
    EXPECT_FALSE(w->running());
    EXPECT_TRUE(button(w, "cmdAction(1)")->isEnabled());
    ASSERT_EQ(prompts.messages().size(), 2u);
    // messages()[1] is the image error from the reload, shown after the question.
    EXPECT_EQ(prompts.messages()[1].title, "Image: Game 000 (1985)(Pub) (SCRSHOT)");
    EXPECT_TRUE(prompts.messages()[1].text.startsWith("There was an error loading the image."));
}

} // namespace

namespace {

TEST_F(ManyGames, ClosingTheMainWindowDuringAScanEndsItCleanly) {
    frmScan* w = open(collection.path());
    QPointer<frmScan> window(w);
    bool closed = false;
    QStringList log;
    // Lines are gathered here as they arrive, so the test reads them without going through w.
    onLogLine(w, [&](const QString& line) {
        log << line;
        if (closed || !line.startsWith("Added game:")) return;
        // The main window is closed mid-scan; afterwards the catalogue connection must be closed
        // and the log must name the game the scan stopped before.
        closed = main().close();
    });
    start(w);
    ASSERT_TRUE(closed);
    EXPECT_FALSE(general::connection().isOpen());

    const qint64 n = written();
    EXPECT_GT(n, 0);
    EXPECT_LT(n, kGames);
    expectWholeGames();
    EXPECT_EQ(log.last(), QStringLiteral("The scan stopped before Game %1: The catalogue was "
                                         "closed.")
                              .arg(n, 3, 10, QLatin1Char('0')));
    EXPECT_EQ(prompts.messages().size(), 1u); // only the question
}

} // namespace
