/*
 * Drives the pokes list on the notes-and-pokes page. It covers listing a game's pokes, adding
 * typed pairs, duplicate checks, deleting the clicked poke and the refusals, plus media::addPokes
 * for a batch of rows. The fixture types into the two boxes and clicks buttons by name: cmdPoke(0)
 * adds and cmdPoke(1) deletes. A delete needs a prior click on a list item, which fills the boxes
 * and sets iSelected_Poke.
 */
#include "media/Pokes.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "media/MediaFixture.h"
#include "media/NotesPokesPage.h"
#include "shell/General.h"
#include "support/Finders.h"

#include <QLineEdit>
#include <QTreeWidget>

using namespace testing_support;

namespace {

class Pokes : public MediaTest {
protected:
    media::NotesPokesPage& page() { return main().notesPokes(); }
    void type(const QString& poke, const QString& description) {
        page().txtPoke->setText(poke);
        page().txtPokeDescription->setText(description);
    }
    // A click on the list item in this row, as the user makes it.
    void clickPoke(int row) {
        QTreeWidgetItem* item = page().lvwPokes->topLevelItem(row);
        ASSERT_NE(item, nullptr);
        // setCurrentItem alone does not emit itemClicked, so the signal the page reacts to is
        // emitted by hand.
        page().lvwPokes->setCurrentItem(item);
        emit page().lvwPokes->itemClicked(item, 0);
    }
    // COLLATE BINARY makes the match exact in case and spaces, so "35136,0" and " 35136,0" count
    // apart.
    qint64 rows(const QString& poke) {
        return scalar(general::connection(),
                      "SELECT count(*) FROM Pokes WHERE PokeID=? AND Poke=? COLLATE BINARY",
                      {gameId, poke})
            .toInt64();
    }
    // Each item is read as "poke|description", for example "35136,0|Infinite lives".
    QStringList listed() {
        QStringList out;
        for (int i = 0; i < page().lvwPokes->topLevelItemCount(); ++i)
            out << page().lvwPokes->topLevelItem(i)->text(0) + "|" +
                       page().lvwPokes->topLevelItem(i)->text(1);
        return out;
    }
};

// The other game is inserted first with its own poke; only the shown game's two pokes may be
// listed.
TEST_F(Pokes, ShownGameListsItsPokesAndAGameWithoutPokesShowsNone) {
    const qint64 other = insertGame(program.db(), {.title = "Zynaps"});
    gameId = insertGame(program.db(), {.title = "Ant Attack"});
    program.db().execute("INSERT INTO Pokes (PokeID,Poke,Description) VALUES (?,?,?), (?,?,?)",
                         {gameId, "35136,0", "Infinite lives", gameId, "40000,201", "No enemies"});
    program.db().execute("INSERT INTO Pokes (PokeID,Poke,Description) VALUES (?,?,?)",
                         {other, "1,1", "Other game"});
    app::frmMain& w = startMain();
    EXPECT_EQ(list(&w, "lvwPokes")->headerItem()->text(0), "Poke");
    EXPECT_EQ(list(&w, "lvwPokes")->headerItem()->text(1), "Description");
    EXPECT_EQ(listed(), QStringList({"35136,0|Infinite lives", "40000,201|No enemies"}));
    // Each item carries the game's ID under Qt::UserRole.
    EXPECT_EQ(page().lvwPokes->topLevelItem(0)->data(0, Qt::UserRole).toLongLong(), gameId);

    program.db().execute("DELETE FROM Pokes WHERE PokeID=?", {other});
    // With the other game's pokes deleted, showing it must clear the items left from the previous
    // game.
    w.showGame(w.lvwGame()->id(2));
    EXPECT_TRUE(listed().isEmpty());
}

TEST_F(Pokes, AddStoresTrimmedPairAndRefusesAnExactDuplicate) {
    app::frmMain& w = startWithGame();
    // Spaces around both fields are trimmed before storing, and after a successful add both boxes
    // are emptied.
    type("  35136,0 ", " Infinite lives ");
    click(&w, "cmdPoke(0)");
    EXPECT_EQ(listed(), QStringList({"35136,0|Infinite lives"}));
    EXPECT_EQ(rows("35136,0"), 1);
    EXPECT_EQ(scalar(general::connection(), "SELECT Description FROM Pokes").toString(),
              "Infinite lives");
    EXPECT_TRUE(page().txtPoke->text().isEmpty());
    EXPECT_TRUE(page().txtPokeDescription->text().isEmpty());

    // An exact repeat of a stored pair is refused with an information box, and no second row is
    // written.
    type("35136,0", "Infinite lives");
    prompts.ok();
    click(&w, "cmdPoke(0)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "This poke and description already exists.");
    EXPECT_EQ(prompts.last().title, "Already Exists");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(page().txtPoke->text(), "35136,0"); // left for the user to correct
    EXPECT_EQ(rows("35136,0"), 1);
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(Pokes, LeadingSpaceEscapesTheDuplicateTestAndOneDeleteRemovesBothRows) {
    app::frmMain& w = startWithGame();
    type("35136,0", "Lives");
    click(&w, "cmdPoke(0)");
    // The leading space makes the duplicate check see a new pair. The stored poke is trimmed, so
    // two identical rows follow.
    type(" 35136,0", "Lives");
    click(&w, "cmdPoke(0)");
    EXPECT_EQ(rows("35136,0"), 2);
    EXPECT_EQ(listed().size(), 2);

    clickPoke(1);
    click(&w, "cmdPoke(1)");
    // The delete matches by value: both database rows go, while the list drops only the clicked
    // item.
    EXPECT_EQ(rows("35136,0"), 0);
    EXPECT_EQ(listed(), QStringList({"35136,0|Lives"}));
}

TEST_F(Pokes, ApostrophesAreStoredShownAndDeleted) {
    app::frmMain& w = startWithGame();
    type("O'1,0", "Dizzy's 'eggs'");
    click(&w, "cmdPoke(0)");
    EXPECT_EQ(rows("O'1,0"), 1);
    type("9,9", "Other");
    click(&w, "cmdPoke(0)");

    // Reloading from the database shows that the apostrophes were stored as typed.
    w.showGame(w.selectedGameId()); // the list comes back from the database
    ASSERT_EQ(listed(), QStringList({"O'1,0|Dizzy's 'eggs'", "9,9|Other"}));
    clickPoke(0);
    // Clicking row 0 sets iSelected_Poke to 1 and copies the pair into the boxes.
    EXPECT_EQ(page().iSelected_Poke, 1);
    EXPECT_EQ(page().txtPoke->text(), "O'1,0");
    EXPECT_EQ(page().txtPokeDescription->text(), "Dizzy's 'eggs'");

    // Only the clicked poke goes, with no prompt; the other game row and its list item stay.
    click(&w, "cmdPoke(1)");
    EXPECT_EQ(rows("O'1,0"), 0);
    EXPECT_EQ(rows("9,9"), 1);
    EXPECT_EQ(listed(), QStringList({"9,9|Other"}));
    EXPECT_TRUE(page().txtPoke->text().isEmpty());
    EXPECT_TRUE(page().txtPokeDescription->text().isEmpty());
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Pokes, BothButtonsRefuseWithoutASavedGameAndEmptyTheBoxes) {
    app::frmMain& w = startWithGame();
    click(&w, "cmdAction(2)"); // Add: a new game not yet saved
    // Both Add and Delete give the same box while the game is unsaved, and both empty the boxes.
    for (const char* name : {"cmdPoke(0)", "cmdPoke(1)"}) {
        type("1,1", "Lives");
        prompts.ok();
        prompts.clear();
        click(&w, name);
        ASSERT_EQ(prompts.messages().size(), 1u) << name;
        EXPECT_EQ(prompts.last().text, "Please Save the Game Details before adding Pokes.");
        EXPECT_EQ(prompts.last().title, "Cannot Add Poke");
        EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
        EXPECT_TRUE(page().txtPoke->text().isEmpty());
        EXPECT_TRUE(page().txtPokeDescription->text().isEmpty());
    }
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Pokes").toInt64(), 0);
}

TEST_F(Pokes, BlankBoxesAndUnclickedDeletesAreRefused) {
    app::frmMain& w = startWithGame();
    type("1,1", "Lives");
    click(&w, "cmdPoke(0)");

    struct Case {
        const char* button;
        const char* poke;
        const char* description;
        const char* text;
    } cases[] = {
        {"cmdPoke(0)", "   ", "Lives", "Please enter a valid Poke and Poke Description."},
        {"cmdPoke(0)", "1,1", " ", "Please enter a valid Poke and Poke Description."},
        {"cmdPoke(1)", "", "Lives", "Please select a Poke before attempting to delete."},
        // Typed, but no poke of this list was clicked: nothing to delete.
        {"cmdPoke(1)", "1,1", "Lives", "Please select a Poke before attempting to delete."},
    };
    // Blank text, after trimming, is refused. So is a delete with nothing clicked. The typed text
    // is left in place each time.
    for (const Case& c : cases) {
        type(c.poke, c.description);
        prompts.clear();
        prompts.ok();
        click(&w, c.button);
        ASSERT_EQ(prompts.messages().size(), 1u) << c.text;
        EXPECT_EQ(prompts.last().text, c.text);
        EXPECT_EQ(prompts.last().title, "Invalid Poke");
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
        EXPECT_EQ(page().txtPoke->text(), c.poke);
    }
    EXPECT_EQ(rows("1,1"), 1);
}

// The row is removed behind the page's back. The delete then finds nothing to remove, says so, and
// keeps the list item.
TEST_F(Pokes, DeletingAPokeGoneFromTheDatabaseSaysSo) {
    app::frmMain& w = startWithGame();
    type("1,1", "Lives");
    click(&w, "cmdPoke(0)");
    general::connection().execute("DELETE FROM Pokes");
    clickPoke(0);
    prompts.ok();
    click(&w, "cmdPoke(1)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text,
              "Could not find the selected poke in the database. Please reload game data.");
    EXPECT_EQ(prompts.last().title, "Invalid Poke");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(listed().size(), 1);
}

TEST_F(Pokes, AFailedInsertReportsAndLeavesNoPhantomItem) {
    app::frmMain& w = startWithGame();
    // The table is rebuilt with a CHECK that rejects the description "Lives", so the insert itself
    // fails.
    general::connection().execute("DROP TABLE Pokes");
    general::connection().execute("CREATE TABLE Pokes (PokeID INTEGER, Poke TEXT, "
                                  "Description TEXT CHECK (Description <> 'Lives'))");
    type("1,1", "Lives");
    prompts.ok();
    click(&w, "cmdPoke(0)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith("There was an error whilst adding the poke. "));
    // The fixed prefix is 43 characters long, so a longer text means the database's own reason was
    // appended.
    EXPECT_GT(prompts.last().text.size(), 43);
    EXPECT_EQ(prompts.last().title, "Add Poke Error");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_TRUE(listed().isEmpty());
}

// The rows of a .POK file go in together or not at all.
TEST(AddPokes, AFailingRowLeavesTheGamesPokesAsTheyWere) {
    // A trigger refuses the row "3,3". The whole batch throws DbError, and the count stays at 1,
    // so "2,2" from the same batch was not kept.
    TempProgram program;
    db::Database& db = program.db();
    const qint64 id = insertGame(db, {.title = "Dizzy"});
    db.execute("INSERT INTO Pokes (PokeID,Poke,Description) VALUES (?,'1,1','Lives')", {id});
    db.execute("CREATE TRIGGER refuse BEFORE INSERT ON Pokes WHEN NEW.Poke='3,3' "
               "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    const std::vector<spectrum::PokeRow> rows{{"2,2", "Energy"}, {"3,3", "Level (bank 1)"}};
    EXPECT_THROW(media::addPokes(db, id, rows), db::DbError);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Pokes").toInt64(), 1);

    db.execute("DROP TRIGGER refuse");
    // Worked through: "1,1|Lives" repeats a stored row and is skipped; "1,1|lives" differs in case
    // and is added; the first "2,2|Energy" is added; the second repeats it and is skipped. That
    // makes two added and two skipped, for 1 + 2 = 3 rows.
    const media::PokesAdded counts = media::addPokes(
        db, id, {{"1,1", "Lives"}, {"1,1", "lives"}, {"2,2", "Energy"}, {"2,2", "Energy"}});
    EXPECT_EQ(counts.added, 2); // letter case counts, as for a typed poke
    EXPECT_EQ(counts.skipped, 2);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Pokes").toInt64(), 3);
}

} // namespace
