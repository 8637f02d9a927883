/*
 * Checks what the main window shows once its start-up has run against a temporary program folder.
 * Covered cases are a stocked catalogue, an empty one, a missing database file, older layouts, and
 * a missing or blank Configuration row. Most tests seed the catalogue through program.db() before
 * startMain() loads the window, then find widgets by object name; after the load, queries go
 * through general::connection(). Later tests switch tabs with setCurrentTab and check the boxes
 * and button patterns each tab brings. An enabled pattern has one character per button in index
 * order, 1 for enabled and 0 for disabled.
 */
#include "admin/AdministerPage.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

using namespace testing_support;

namespace {

// Adds nothing to MainWindowTest; the separate name only groups these tests.
class Startup : public MainWindowTest {};

// Zynaps is inserted first, yet Ant Attack is the game shown, so the list's first entry is not the
// insertion order.
TEST_F(Startup, WithGamesShowsTheFirstGameAndEnablesEverything) {
    insertGame(program.db(), {.title = "Zynaps", .publisher = "Hewson"});
    insertGame(program.db(), {.title = "Ant Attack", .publisher = "Quicksilva"});
    app::frmMain& w = startMain();

    EXPECT_EQ(w.windowTitle(), "Tapevault v4.0.0");
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "11111");
    EXPECT_EQ(enabledPattern(&w, "cmdPics", 3), "111");
    // Selection counts from 1: the first game gives 1, and the empty catalogue below gives 0.
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Ant Attack by Quicksilva");
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "Ant Attack");
    EXPECT_EQ(lineEdit(&w, "txtCurrentRec")->text(), "1");
    EXPECT_EQ(lineEdit(&w, "txtTotalRec")->text(), "2");
    EXPECT_EQ(w.currentTab(), 0);
    // A clean start with a valid catalogue must raise no box at all.
    EXPECT_TRUE(prompts.shown.empty());
}

// With no games, Save and Delete (the first two of cmdAction) are off, while Add, Cancel and
// Search stay usable.
TEST_F(Startup, EmptyCatalogueOpensWithDefaultsAndNoGame) {
    app::frmMain& w = startMain();
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00111");
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(lineEdit(&w, "txtCurrentRec")->text(), "0");
    EXPECT_EQ(lineEdit(&w, "txtTotalRec")->text(), "0");
    EXPECT_EQ(combo(&w, "cboCrashIssue")->currentText(), "Not Reviewed");
    EXPECT_EQ(combo(&w, "cboSUIssue")->currentText(), "Not Reviewed");
    EXPECT_EQ(combo(&w, "cboYSincIssue")->currentText(), "Not Reviewed");
    EXPECT_EQ(combo(&w, "cboYSpecIssue")->currentText(), "Not Reviewed");
    EXPECT_TRUE(prompts.shown.empty());
}

// Two boxes are expected, so prompts.ok(2) is called before the load to answer both.
TEST_F(Startup, MissingDatabaseFileReportsAndDisablesEverything) {
    QFile::remove(program.databasePath());
    prompts.ok(2);
    app::frmMain& w = startMain();
    ASSERT_EQ(prompts.messages().size(), 2u);
    const auto first = prompts.messages()[0];
    EXPECT_TRUE(first.text.startsWith(
        "There was an error opening the Database file: " + program.databasePath() + ". "))
        << first.text.toStdString();
    // The opening-error box has no title and no icon, unlike the Invalid Database box that follows
    // it.
    EXPECT_EQ(first.title, "");
    EXPECT_EQ(first.icon, ui::Icon::None);
    const auto second = prompts.messages()[1];
    EXPECT_EQ(second.text, "You are using a database (Version 1) that is incompatible with this "
                           "version of Tapevault.\nPlease proceed to Utilities and select 'Upgrade "
                           "Database' to convert to a useable database version.");
    EXPECT_EQ(second.title, "Invalid Database");
    EXPECT_EQ(second.icon, ui::Icon::Critical);
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00000");
    EXPECT_EQ(enabledPattern(&w, "cmdPics", 3), "000");
    EXPECT_FALSE(button(&w, "cmdReload")->isEnabled());
    EXPECT_EQ(enabledPattern(&w, "cmdEmuAction", 2), "00");
    EXPECT_EQ(enabledPattern(&w, "cmdROMSelect", 4), "0000");
    EXPECT_EQ(enabledPattern(&w, "cmdROMRemove", 4), "0000");
    // The start-up only reports the missing file; it must not create an empty database in its
    // place.
    EXPECT_FALSE(QFile::exists(program.databasePath()));
}

// Builds its own TempProgram and window for each layout version from 1 to 3, so Form_Load and
// Form_Unload are called directly instead of through startMain. Each version gives exactly one box
// naming that version, and only cmdUpgrade is left enabled.
TEST(StartupVersions, OlderLayoutsNameTheirVersion) {
    for (int version = 1; version <= 3; ++version) {
        TempProgram program(version);
        ScriptedPrompts prompts;
        prompts.ok();
        app::frmMain w(prompts);
        w.Form_Load();
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_TRUE(prompts.last().text.startsWith(
            QStringLiteral("You are using a database (Version %1) ").arg(version)));
        EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00000");
        EXPECT_TRUE(button(&w, "cmdUpgrade")->isEnabled());
        w.Form_Unload();
    }
}

// Deleting the only Configuration row makes the load write a fresh one: priority 1234, type
// emu_paths, backup off, and four entries in the priority list.
TEST_F(Startup, ConfigurationRowIsRecreatedWhenMissing) {
    program.db().execute("DELETE FROM Configuration;");
    app::frmMain& w = startMain();
    db::Database& db = general::connection();
    EXPECT_EQ(scalar(db, "SELECT priority FROM Configuration;").toString(), "1234");
    EXPECT_EQ(scalar(db, "SELECT Config_Type FROM Configuration;").toString(), "emu_paths");
    EXPECT_FALSE(find<QCheckBox>(&w, "chkBackup")->isChecked());
    EXPECT_EQ(list(&w, "lvwPriority")->topLevelItemCount(), 4);
}

// With priority '3124' the list starts with TAP and ends with TZX, so the stored order is what
// fills lvwPriority.
TEST_F(Startup, StoredSettingsAreShown) {
    program.db().execute("UPDATE Configuration SET priority='3124', create_backup=1;");
    app::frmMain& w = startMain();
    EXPECT_TRUE(find<QCheckBox>(&w, "chkBackup")->isChecked());
    QTreeWidget* prio = list(&w, "lvwPriority");
    ASSERT_EQ(prio->topLevelItemCount(), 4);
    EXPECT_EQ(prio->topLevelItem(0)->text(0), "TAP");
    EXPECT_EQ(prio->topLevelItem(3)->text(0), "TZX");
}

// A priority of spaces only counts as blank and is written back as 1234.
TEST_F(Startup, BlankPriorityIsRepairedTo1234) {
    program.db().execute("UPDATE Configuration SET priority='  ';");
    startMain();
    EXPECT_EQ(scalar(general::connection(), "SELECT priority FROM Configuration;").toString(),
              "1234");
}

// Without a selected game the Pictures tab (index 4) shows its refusal box, yet the tab stays
// current rather than switching back.
TEST_F(Startup, PicturesTabWithoutSelectedGameRefuses) {
    app::frmMain& w = startMain();
    prompts.ok();
    w.setCurrentTab(4);
    EXPECT_EQ(prompts.last().text, "Please Save the Game before adding Images.");
    EXPECT_EQ(prompts.last().title, "Cannot Add Images");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(w.currentTab(), 4);
}

// Entering Pictures turns every action off; leaving for Reviews (index 2) turns all five back on.
TEST_F(Startup, PicturesTabWithGameDisablesActions) {
    insertGame(program.db(), {.title = "Jetpac"});
    app::frmMain& w = startMain();
    w.setCurrentTab(4);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00000");
    w.setCurrentTab(2);
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "11111");
}

// The Utilities tab (index 7) warns on every entry and turns all actions off.
TEST_F(Startup, UtilitiesTabWarns) {
    app::frmMain& w = startMain();
    prompts.ok();
    w.setCurrentTab(7);
    EXPECT_EQ(prompts.last().text,
              "These utilities can seriously affect the workings of your database. \nIt is "
              "recommended that you backup the database file before using these utilities.");
    EXPECT_EQ(prompts.last().title, "Warning");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00000");
}

// The radio button at index 2 is checked beforehand so the test can show that entering Administer
// resets the choice to publishers, at index 0. The list is ordered by name, which puts Microsphere
// first, and each row keeps a positive ID under Qt::UserRole.
TEST_F(Startup, AdministerTabListsPublishersAndRefreshesOnLeaveAfterAnAmend) {
    insertGame(program.db(), {.title = "Jetpac", .publisher = "Ultimate"});
    insertGame(program.db(), {.title = "Skool Daze", .publisher = "Microsphere"});
    app::frmMain& w = startMain();
    auto& admin = w.administer();
    admin.optSelect[2]->setChecked(true);
    w.setCurrentTab(5);
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00000");
    EXPECT_TRUE(admin.optSelect[0]->isChecked());
    EXPECT_EQ(admin.lvwSelect->headerItem()->text(0), "Publishers");
    ASSERT_EQ(admin.lvwSelect->topLevelItemCount(), 2);
    EXPECT_EQ(admin.lvwSelect->topLevelItem(0)->text(0), "Microsphere");
    EXPECT_GT(admin.lvwSelect->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), 0);
    // The name loaders fill the Administer list, not the combo box, on this tab.
    EXPECT_EQ(combo(&w, "cboPublisher")->count(), 2);

    // bAdministered is still false here, so leaving the tab shows no box and does no reload.
    w.setCurrentTab(0); // nothing amended: no refresh
    EXPECT_TRUE(prompts.shown.empty());

    w.administer().bAdministered = true;
    // Runs two visits so the second shows that a refresh happens again after the first one. Each
    // leave targets tab 1, but the reload lands on tab 0.
    for (int visit = 0; visit < 2; ++visit) {
        w.setCurrentTab(5);
        prompts.ok();
        w.setCurrentTab(1);
        EXPECT_EQ(prompts.last().text,
                  "You may have administered items that would result in the database being out "
                  "of sync. Tapevault will now refresh the database.");
        EXPECT_EQ(prompts.last().title, "Refreshing database");
        EXPECT_EQ(w.currentTab(), 0); // the reload returns to Game Details
        EXPECT_EQ(combo(&w, "cboPublisher")->count(), 2);
    }
}

// isVisible is only true when every parent is shown, so the window must be shown for the frame's
// hidden state to mean anything; it is hidden again afterwards.
TEST_F(Startup, FilesTabHidesGameFilesWithoutGames) {
    app::frmMain& w = startMain();
    w.show();
    w.setCurrentTab(6);
    EXPECT_FALSE(find<QWidget>(&w, "fraRoms")->isVisible());
    w.hide();
}

// A game inserted straight through the connection appears only after cmdReload. It then sorts
// first as Atic Atac, ahead of Jetpac.
TEST_F(Startup, DocumentationAndReload) {
    insertGame(program.db(), {.title = "Jetpac"});
    app::frmMain& w = startMain();
    prompts.ok();
    click(&w, "cmdDocs");
    EXPECT_EQ(prompts.last().text, "Not yet implemented.");
    EXPECT_EQ(prompts.last().title, "Not yet");

    general::connection().execute("INSERT INTO Game (Game) VALUES ('Atic Atac');");
    click(&w, "cmdReload");
    EXPECT_EQ(w.lvwGame()->count(), 2);
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "Atic Atac");
}

// Closing the window closes the connection and leaves no -wal file beside the database.
TEST_F(Startup, ShutdownClosesTheDatabase) {
    app::frmMain& w = startMain();
    EXPECT_TRUE(general::connection().isOpen());
    w.close();
    EXPECT_FALSE(general::connection().isOpen());
    EXPECT_FALSE(QFile::exists(program.databasePath() + "-wal"));
}

} // namespace
