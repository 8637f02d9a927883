// The "ROMS" frame: tying a game's .SNA, .Z80, .TAP and .TZX files to it and untying them.
#include "app/frmMain.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QLineEdit>
#include <QTreeWidget>

using namespace testing_support;

namespace {

// Fixture built on MainWindowTest, whose program, prompts, startMain, click and lineEdit drive the
// main window; each test that needs a game calls arrangeGame before startMain, so the window opens
// on that game.
class RomFiles : public MainWindowTest {
protected:
    // A game whose ID is beyond 16 bits, with a file of each type already stored.
    void arrangeGame() {
        // The row gets whatever ID the database hands out and is then renumbered to 70000, so
        // stored() and every assertion can address it by one fixed ID above 65535.
        qint64 id = insertGame(program.db(), {.title = "Sweevo's World"});
        program.db().execute(
            "UPDATE Game SET ID=70000, SNAPath='/old/a.sna', Z80Path='/old/a.z80', "
            "TAPPath='/old/a.tap', TZXPath='/old/a.tzx' WHERE ID=?;",
            {id});
    }
    // Reads the column straight from the database, so assertions see what was committed and not
    // what a text box shows; the column name is spliced into the SQL, so only the fixed names of
    // kColumns and literals are passed.
    QString stored(const char* column) {
        return scalar(
                   general::connection(),
                   QStringLiteral("SELECT %1 FROM Game WHERE ID=70000;").arg(QLatin1String(column)))
            .toString();
    }
    // Every UPDATE on Game now aborts with 'game is locked', and that text is what the error
    // prompts end with; it is installed after startMain so the window still opens normally.
    void failUpdates() {
        general::connection().execute("CREATE TRIGGER no_updates BEFORE UPDATE ON Game "
                                      "BEGIN SELECT RAISE(ABORT, 'game is locked'); END;");
    }
};

// kBoxes and kColumns are parallel: index i is the row i of cmdROMSelect(i) and cmdROMRemove(i), 0
// SNA, 1 Z80, 2 TAP, 3 TZX.
const char* const kBoxes[] = {"txtSNA", "txtZ80", "txtTAP", "txtTZX"};
const char* const kColumns[] = {"SNAPath", "Z80Path", "TAPPath", "TZXPath"};

// Each case queues one file-dialog answer and clicks the row's Select button; an accepted path
// fills both box and column, and a refused one empties the box while the column keeps its value.
// Case letters of the extension do not matter ("x.TzX" is taken as TZX), but the last extension
// does ("tape.tap.bak" is refused for TAP).
TEST_F(RomFiles, SelectStoresFilesOfTheRowsTypeOnly) {
    arrangeGame();
    app::frmMain& w = startMain();
    ASSERT_EQ(lineEdit(&w, "txtSNA")->text(), "/old/a.sna");

    struct Case {
        int row;
        const char* chosen;
        const char* filter;
        bool accepted;
    } cases[] = {
        {0, "/games/game.sna", "SNA Roms (*.SNA)|*.sna", true},
        {1, "/games/Manic Miner.Z80", "Z80 Roms (*.Z80)|*.z80", true},
        {2, "/games/Sweevo's World.tap", "TAP Roms (*.TAP)|*.tap", true},
        {3, "/games/x.TzX", "TZX Roms (*.TZX)|*.tzx", true},
        // A name of another type typed into the dialog, and a cancelled dialog.
        {0, "/games/other.z80", "SNA Roms (*.SNA)|*.sna", false},
        {2, "/games/tape.tap.bak", "TAP Roms (*.TAP)|*.tap", false},
        {3, "", "TZX Roms (*.TZX)|*.tzx", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Taken per case because earlier cases change the column: the refused .z80 for row 0 runs
        // after row 0 accepted "/games/game.sna", so that is the value it must keep, not
        // "/old/a.sna".
        const QString before = stored(kColumns[c.row]);
        // Cleared so that shown.size() counts only the dialogs of this one click.
        prompts.clear();
        prompts.file(c.chosen);
        click(&w, QStringLiteral("cmdROMSelect(%1)").arg(c.row));
        ASSERT_EQ(prompts.shown.size(), 1u);
        EXPECT_EQ(prompts.last().text, c.filter);
        EXPECT_EQ(prompts.last().title, program.folder()); // the program folder by default
        if (c.accepted) {
            EXPECT_EQ(lineEdit(&w, kBoxes[c.row])->text(), c.chosen);
            EXPECT_EQ(stored(kColumns[c.row]), c.chosen);
        } else {
            EXPECT_EQ(lineEdit(&w, kBoxes[c.row])->text(), "");
            EXPECT_EQ(stored(kColumns[c.row]), before);
        }
    }
    // Showing the game again brings back what is stored.
    w.showGame(w.selectedGameId());
    EXPECT_EQ(lineEdit(&w, "txtSNA")->text(), "/games/game.sna");
    EXPECT_EQ(lineEdit(&w, "txtTZX")->text(), "/games/x.TzX");
}

// Answers are queued in the order they are asked: "no" for the question, then "ok" for the message
// that follows the refusal.
TEST_F(RomFiles, RemoveAsksAndNoKeepsThePath) {
    arrangeGame();
    app::frmMain& w = startMain();

    prompts.no();
    prompts.ok();
    click(&w, "cmdROMRemove(2)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    const auto question = prompts.messages()[0];
    EXPECT_EQ(question.text, "This will remove the selected ROM File association from the "
                             "Database. Continue?");
    EXPECT_EQ(question.title, "Remove ROM Association");
    EXPECT_EQ(question.buttons, ui::Buttons::YesNo);
    EXPECT_EQ(question.icon, ui::Icon::Information);
    const auto refused = prompts.messages()[1];
    EXPECT_EQ(refused.text, "ok. not removed");
    EXPECT_EQ(refused.title, "");
    EXPECT_EQ(refused.buttons, ui::Buttons::Ok);
    EXPECT_EQ(refused.icon, ui::Icon::None);
    EXPECT_EQ(stored("TAPPath"), "/old/a.tap");
    EXPECT_EQ(lineEdit(&w, "txtTAP")->text(), "/old/a.tap");

    // Answering yes empties both column and box, with no further message.
    for (int row = 0; row < 4; ++row) {
        prompts.yes();
        click(&w, QStringLiteral("cmdROMRemove(%1)").arg(row));
        EXPECT_EQ(stored(kColumns[row]), "");
        EXPECT_EQ(lineEdit(&w, kBoxes[row])->text(), "");
    }
    // Six messages: the two from the refused removal, plus one question for each of the four rows;
    // expectAllUsed checks that no queued answer was left over.
    EXPECT_EQ(prompts.messages().size(), 6u);
    prompts.expectAllUsed();
}

TEST_F(RomFiles, DatabaseErrorsAreReportedAndTheBoxesKeepTheirPaths) {
    arrangeGame();
    app::frmMain& w = startMain();
    // Installed after startMain, so only the Select and Remove clicks below hit the failing
    // update.
    failUpdates();

    prompts.file("/games/new.z80");
    prompts.ok();
    click(&w, "cmdROMSelect(1)");
    EXPECT_EQ(prompts.last().text,
              "There was an error setting the ROM for the defined file type. game is locked");
    EXPECT_EQ(prompts.last().title, "Error Defining ROM");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    // The box keeps the newly chosen path even though the database kept the old one.
    EXPECT_EQ(lineEdit(&w, "txtZ80")->text(), "/games/new.z80");
    EXPECT_EQ(stored("Z80Path"), "/old/a.z80");

    prompts.clear();
    prompts.yes();
    prompts.ok(2);
    // Three messages come up in order: the question, the database error, then the TZX-specific
    // notice.
    click(&w, "cmdROMRemove(3)");
    ASSERT_EQ(prompts.messages().size(), 3u);
    EXPECT_EQ(prompts.messages()[1].text,
              "There was an error removing ROM details from the database. game is locked");
    EXPECT_EQ(prompts.messages()[1].title, "Error Deleting ROM Details");
    EXPECT_EQ(prompts.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.messages()[2].text, "The .TZX ROM filepath details has not been removed.");
    EXPECT_EQ(prompts.messages()[2].title, ".TZX Delete Error");
    EXPECT_EQ(prompts.messages()[2].icon, ui::Icon::Critical);
    EXPECT_EQ(lineEdit(&w, "txtTZX")->text(), "/old/a.tzx");
    prompts.expectAllUsed();
}

// After Add, every Select and Remove button of each row shows only the save-first message, without
// a file dialog or question.
TEST_F(RomFiles, AGameNotYetSavedIsAskedToBeSavedFirst) {
    arrangeGame();
    app::frmMain& w = startMain();
    click(&w, "cmdAction(2)"); // Add: the fields now hold a new game
    for (const char* button : {"cmdROMSelect", "cmdROMRemove"}) {
        for (int row = 0; row < 4; ++row) {
            const QString name = QStringLiteral("%1(%2)").arg(QLatin1String(button)).arg(row);
            SCOPED_TRACE(name.toStdString());
            prompts.clear();
            prompts.ok();
            click(&w, name);
            ASSERT_EQ(prompts.shown.size(), 1u); // no file dialog, no question
            EXPECT_EQ(prompts.last().text,
                      "Please Save the Game Details before adding game files.");
            EXPECT_EQ(prompts.last().title, "Cannot Add File");
            EXPECT_EQ(prompts.last().buttons, ui::Buttons::Ok);
            EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
        }
    }
    // The game that was shown before Add keeps its files.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(stored(kColumns[row]),
                  QStringLiteral("/old/a.") + QString(kColumns[row]).left(3).toLower());
}

// No arrangeGame: the list is empty, and no button click may show anything at all.
TEST_F(RomFiles, WithoutAGameTheButtonsDoNothing) {
    app::frmMain& w = startMain();
    ASSERT_EQ(w.lvwGame()->count(), 0);
    for (int row = 0; row < 4; ++row) {
        click(&w, QStringLiteral("cmdROMSelect(%1)").arg(row));
        click(&w, QStringLiteral("cmdROMRemove(%1)").arg(row));
    }
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
