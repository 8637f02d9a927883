/*
 * Checks how the catalogue is brought up from older layout versions. One path is cmdUpgrade, where
 * each click advances one version and reports it. The other is the start-up, which brings a
 * layout-4 catalogue up silently. Each test builds a TempProgram at a given version, may plant a
 * table or column that will clash with an upgrade step, and calls closeDb() so the window opens
 * the file itself in Form_Load. The tests then count the boxes in order and read their text, title
 * and icon. Form_Unload ends each window before the folder goes away.
 */
#include "app/frmMain.h"
#include "db/Layout.h"
#include "db/Version.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTreeWidget>

using namespace testing_support;

namespace {

// The first window sits in its own block so it is unloaded and destroyed before a second window
// loads the upgraded file. That second load proves the upgrade leaves a catalogue that opens
// cleanly.
TEST(Upgrade, VersionOneReachesTheCurrentLayoutAStepAClickAndThenLoads) {
    TempProgram program(1);
    program.db().execute("INSERT INTO Game (Game) VALUES ('Manic Miner');");
    program.closeDb();
    {
        ScriptedPrompts prompts;
        prompts.ok(); // the start-up's version message
        app::frmMain w(prompts);
        w.Form_Load();
        // One click per version: from layout 1, the first click reports Version 2, and so on up to
        // kCurrentLayoutVersion.
        for (int step = 2; step <= db::kCurrentLayoutVersion; ++step) {
            prompts.ok();
            click(&w, "cmdUpgrade");
            EXPECT_EQ(prompts.last().text,
                      QStringLiteral("The Database has been upgraded to Version %1").arg(step));
            EXPECT_EQ(prompts.last().title, "Upgrade Succesful");
            EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
        }
        // Once current, a further click only reports that no upgrade is needed.
        prompts.ok();
        click(&w, "cmdUpgrade");
        EXPECT_EQ(prompts.last().text, "Your database is the correct version for the current "
                                       "installation of Tapevault.");
        EXPECT_EQ(prompts.last().title, "No Upgrade Needed");
        // The button neither reloads nor re-enables anything.
        EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00000");
        w.Form_Unload();
    }
    ScriptedPrompts prompts;
    app::frmMain w(prompts);
    w.Form_Load();
    EXPECT_TRUE(prompts.shown.empty());
    // The game inserted before the upgrade survives it, and the Configuration priority reads 1234.
    EXPECT_EQ(w.lvwGame()->count(), 1);
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "Manic Miner");
    EXPECT_EQ(scalar(general::connection(), "SELECT priority FROM Configuration;").toString(),
              "1234");
    w.Form_Unload();
}

// A layout-4 catalogue is brought up during Form_Load without a box. Its stored TAPPath still
// reaches txtTAP, and all five actions are enabled.
TEST(Upgrade, ALayoutOfThisProgramIsBroughtUpAtStartWithoutABox) {
    TempProgram program(4);
    const qint64 id = insertGame(program.db(), {.title = "Manic Miner"});
    program.db().execute("UPDATE Game SET TAPPath='/games/manic.tap' WHERE ID=?;", {id});
    program.closeDb();
    ScriptedPrompts prompts;
    app::frmMain w(prompts);
    w.Form_Load();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(db::Check_Version(general::connection()), 0);
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "Manic Miner");
    EXPECT_EQ(lineEdit(&w, "txtTAP")->text(), "/games/manic.tap");
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "11111");
    w.Form_Unload();
}

// A GameFiles table that already exists with a different column makes the start-up's table
// creation fail. The user then gets the upgrade error and the Invalid Database box, and every
// action stays off.
TEST(Upgrade, AStartUpUpgradeThatFailsLeavesTheCatalogueAsItWas) {
    TempProgram program(4);
    program.db().execute("CREATE TABLE GameFiles (Other TEXT);");
    program.closeDb();
    ScriptedPrompts prompts;
    prompts.ok(2);
    app::frmMain w(prompts);
    w.Form_Load();
    auto boxes = prompts.messages();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0].text.startsWith("There was an error creating a table in the database. "
                                         "Please send a bug report to the Author ("));
    EXPECT_EQ(boxes[0].title, "Error upgrading database");
    EXPECT_EQ(boxes[0].icon, ui::Icon::Critical);
    EXPECT_EQ(boxes[1].text, "You are using a database (Version 4) that is incompatible with "
                             "this version of Tapevault.\nPlease proceed to Utilities and select "
                             "'Upgrade Database' to convert to a useable database version.");
    EXPECT_EQ(boxes[1].title, "Invalid Database");
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00000");
    EXPECT_EQ(db::Check_Version(general::connection()), 5);
    w.Form_Unload();
}

// Adding image_path to a version-2 Configuration table beforehand makes the next step's change
// clash. Of the three boxes, the first is the start-up's version box; the click adds the error and
// the unsuccessful-upgrade box.
TEST(Upgrade, AFailedStepShowsBothBoxes) {
    TempProgram program(2);
    program.db().execute("ALTER TABLE Configuration ADD COLUMN image_path TEXT;");
    program.closeDb();
    ScriptedPrompts prompts;
    prompts.ok();
    app::frmMain w(prompts);
    w.Form_Load();
    prompts.ok(2);
    click(&w, "cmdUpgrade");
    auto boxes = prompts.messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(boxes[1].text.startsWith("There was an error creating a table in the database. "
                                         "Please send a bug report to the Author ("));
    EXPECT_EQ(boxes[1].title, "Error upgrading database");
    EXPECT_EQ(boxes[1].icon, ui::Icon::Critical);
    EXPECT_TRUE(boxes[2].text.startsWith("The database has not been upgraded to the latest "
                                         "version. Please contact the Author at "));
    EXPECT_EQ(boxes[2].title, "Upgrade Unsuccesful");
    w.Form_Unload();
}

// An empty file stands where the catalogue should be. Opening it fails with the not-a-catalogue
// text, and the upgrade the start-up suggests fails as well, adding two more boxes. Afterwards the
// file is still zero bytes and no -wal file exists, so neither path wrote to it.
TEST(Upgrade, AFileThatIsNotACatalogueIsNeverUpgraded) {
    TempProgram program(0);
    QFile file(program.databasePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // an empty file in the catalogue's place
    file.close();
    ScriptedPrompts prompts;
    prompts.ok(2);
    app::frmMain w(prompts);
    w.Form_Load();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text,
              "There was an error opening the Database file: " + program.databasePath() +
                  ". The file is not a Tapevault catalogue.");
    EXPECT_EQ(prompts.messages()[0].title, "");
    EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::None);
    EXPECT_EQ(prompts.messages()[1].title, "Invalid Database");

    // The upgrade the start-up suggests finds no catalogue to work on.
    prompts.ok(2);
    click(&w, "cmdUpgrade");
    ASSERT_EQ(prompts.messages().size(), 4u);
    EXPECT_EQ(prompts.messages()[2].title, "Error upgrading database");
    EXPECT_EQ(prompts.messages()[3].title, "Upgrade Unsuccesful");
    w.Form_Unload();
    EXPECT_EQ(QFileInfo(program.databasePath()).size(), 0);
    EXPECT_FALSE(QFile::exists(program.databasePath() + "-wal"));
}

} // namespace
