// Adding, editing and deleting games through the action buttons.
#include "RecordsFixture.h"

#include "media/NotesPokesPage.h"
#include "records/ControlsPage.h"
#include "records/Lookups.h"
#include "reviews/ReviewsPage.h"
#include "shell/General.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCompleter>
#include <QImage>
#include <QPlainTextEdit>
#include <functional>

namespace records_tests {
namespace {

// Fixture that adds readers for one Game column and a table's row count, plus a helper that fills
// the required fields.
class Editing : public RecordsTest {
protected:
    // The column name is spliced into the SQL text, while the ID is bound as a parameter.
    db::Value gameColumn(qint64 id, const QString& column) {
        return scalar(general::connection(),
                      QStringLiteral("SELECT %1 FROM Game WHERE ID=?").arg(column), {id});
    }
    // The table text is appended as it stands, so callers can pass "Game WHERE ..." to count only
    // some rows.
    qint64 count(const QString& table) {
        return scalar(general::connection(), "SELECT count(*) FROM " + table).toInt64();
    }
    // Fills the Game Details fields that a save requires.
    void fillRequired(const QString& title) {
        page().txtGame->setText(title);
        page().cboPublisher->setEditText("Ocean");
        page().cboAuthor->setEditText("Jon Ritman");
        page().cboType->setEditText("Arcade");
        page().cboLanguage->setEditText("English");
    }
};

// Two games are seeded, listed by title as Ant Attack then Zynaps.
TEST_F(Editing, NewGameWithNewPublisherIsSavedAppendedAndOffered) {
    insertGame(program.db(), {.title = "Zynaps", .publisher = "Hewson"});
    insertGame(program.db(), {.title = "Ant Attack", .publisher = "Quicksilva"});
    app::frmMain& w = start();

    press("cmdAction(2)"); // Add
    // Add clears the selection, so nothing is written to the game shown before.
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(actions(), "10011");
    EXPECT_EQ(enabledPattern(&w, "cmdPics", 3), "000");
    EXPECT_EQ(shownTitle(), "");
    // Add preselects index 99 of the Crash issues. The edit later in this document shows that
    // index 99 saves as code 100.
    EXPECT_EQ(combo(&w, "cboCrashIssue")->currentIndex(), 99);

    QTest::keyClicks(page().txtGame, "Sam's Quest");
    // The publisher is typed with outer blanks, which the save trims, as the list row and the
    // Publishers query show.
    QTest::keyClicks(page().cboPublisher->lineEdit(), "  O'Neill Soft  ");
    page().cboAuthor->setEditText("Jon Ritman");
    page().cboType->setEditText("Arcade");
    page().cboLanguage->setEditText("English");
    page().txtYear->setText("1986");
    // The count is taken before saving, so the check after the save can show that exactly one name
    // was added.
    const int publishersBefore = page().cboPublisher->count();

    prompts.ok();
    press("cmdAction(0)"); // Save
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Game Saved");
    EXPECT_EQ(prompts.last().title, "Saved");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(actions(), "00101");

    // Appended at the end, out of alphabetical order, with one apostrophe each.
    ASSERT_EQ(games()->count(), 3);
    // The new game is appended as row 3 after Zynaps, even though by title it sorts between Ant
    // Attack and Zynaps.
    EXPECT_EQ(row(3), QStringList({"Sam's Quest", "O'Neill Soft", "1986"}));
    EXPECT_EQ(w.iSelected_Item(), 3);
    EXPECT_EQ(counters(), "3 of 3");

    db::Database& db = general::connection();
    // The appended item's ID is the highest in the table, so the item points at the row this save
    // inserted.
    const qint64 id = games()->id(3);
    EXPECT_EQ(id, scalar(db, "SELECT max(ID) FROM Game").toInt64());
    EXPECT_EQ(gameColumn(id, "Game").toString(), "Sam's Quest");
    // The doubled quote is SQL's escape inside a literal. A count of 1 means the name was stored
    // once, with a single apostrophe.
    EXPECT_EQ(
        scalar(db, "SELECT count(*) FROM Publishers WHERE PublisherName='O''Neill Soft'").toInt64(),
        1);
    EXPECT_EQ(scalar(db, "SELECT PublisherName FROM Publishers WHERE PublisherCode=?",
                     {gameColumn(id, "Publisher").toInt64()})
                  .toString(),
              "O'Neill Soft");

    // The new publisher is offered from now on; the known author was not added again.
    EXPECT_EQ(page().cboPublisher->count(), publishersBefore + 1);
    EXPECT_GE(page().cboPublisher->findText("O'Neill Soft"), 0);
    EXPECT_EQ(count("Authors"), 1);

    // The next game of that publisher, typed in another case, reuses the row.
    press("cmdAction(2)");
    fillRequired("Joe Blade");
    // The publisher differs only in case from the stored name, so the save reuses the stored row.
    page().cboPublisher->setEditText("o'neill soft");
    prompts.ok();
    press("cmdAction(0)");
    // The three publishers are Hewson, Quicksilva and O'Neill Soft. No fourth row was made for the
    // lower-case spelling.
    EXPECT_EQ(count("Publishers"), 3);
    // The list row shows the publisher as typed. The year was not filled, so it is empty.
    EXPECT_EQ(row(4), QStringList({"Joe Blade", "o'neill soft", ""}));
}

// The new game's item gets the new game's ID even when, by every other column, the new row
// sorts before all the others.
TEST_F(Editing, NewGameItemCarriesTheNewestId) {
    db::Database& seed = program.db();
    // Not Known is created for each lookup, and the new game below uses it. Aardvark then ties or
    // sorts first on title, year, lookups and issue index 0, so an item that picked its ID by
    // sorting would get the wrong game.
    for (records::Lookup kind : {records::Lookup::Publisher, records::Lookup::Author,
                                 records::Lookup::Type, records::Lookup::Language})
        records::getOrCreate(seed, kind, "Not Known");
    for (const char* title : {"Xeno", "Yomp", "Zoids"})
        insertGame(seed, {.title = title, .year = "1990"});
    app::frmMain& w = start();
    press("cmdAction(2)");
    page().txtGame->setText("Aardvark");
    for (QComboBox* box :
         {page().cboPublisher, page().cboAuthor, page().cboType, page().cboLanguage})
        box->setEditText("Not Known");
    page().txtYear->setText("1982");
    reviews::ReviewsPage& r = w.reviews();
    for (QComboBox* box : {r.cboCrashIssue, r.cboSUIssue, r.cboYSincIssue, r.cboYSpecIssue})
        box->setCurrentIndex(0);
    prompts.ok();
    press("cmdAction(0)");
    const qint64 newest = scalar(general::connection(), "SELECT max(ID) FROM Game").toInt64();
    ASSERT_EQ(games()->count(), 4);
    EXPECT_EQ(row(4)[0], "Aardvark");
    // The fourth item carries the highest ID, which is the row just inserted.
    EXPECT_EQ(games()->id(4), newest);
}

// Another program writing to the catalogue while "Game Saved" is up adds a row with a
// higher ID; the new item still carries the ID of the row this save inserted.
TEST_F(Editing, NewGameItemKeepsItsOwnIdWhileAnotherProgramWrites) {
    insertGame(program.db(), {.title = "Ant Attack"});
    app::frmMain& w = start();
    press("cmdAction(2)");
    fillRequired("Knight Lore");
    // The lambda runs while the "Game Saved" box is up, after this save's insert and before the
    // list item is given its ID.
    prompts.whileShown("Game Saved", [&] {
        // A second connection to the same database file stands for the other program.
        db::Database other;
        other.open(program.databasePath());
        insertGame(other, {.title = "Cookie", .publisher = "Ultimate"});
    });
    prompts.ok();
    press("cmdAction(0)");
    prompts.expectAllUsed();

    db::Database& db = general::connection();
    const qint64 mine = scalar(db, "SELECT ID FROM Game WHERE Game='Knight Lore'").toInt64();
    const qint64 theirs = scalar(db, "SELECT ID FROM Game WHERE Game='Cookie'").toInt64();
    // Precondition: the other program's row has the higher ID, so an item that took max(ID) would
    // point at Cookie.
    ASSERT_GT(theirs, mine);
    ASSERT_EQ(games()->count(), 2);
    EXPECT_EQ(row(2)[0], "Knight Lore");
    EXPECT_EQ(games()->id(2), mine);

    // The item shows and deletes its own game; the other program's game stays.
    clickGame(2);
    EXPECT_EQ(shownTitle(), "Knight Lore");
    prompts.yes();
    prompts.ok();
    press("cmdAction(1)");
    EXPECT_EQ(prompts.last().text, "Record Deleted.");
    // Only Knight Lore's row is gone, so the delete used the item's own ID.
    EXPECT_EQ(count("Game WHERE Game='Knight Lore'"), 0);
    EXPECT_EQ(count("Game WHERE Game='Cookie'"), 1);
    EXPECT_EQ(w.iSelected_Item(), 0);
}

// Typing part of a known name keeps what was typed: the known names that contain it, in any
// letter case, are only offered in a list under the box.
TEST_F(Editing, TypedNamesAreSavedAsTypedWhileMatchesAreOffered) {
    insertGame(program.db(), {.title = "Batman",
                              .publisher = "Ocean Software",
                              .author = "Jon Ritman",
                              .type = "Arcade Adventure",
                              .language = "English"});
    app::frmMain& w = start();
    press("cmdAction(2)");
    QTest::keyClicks(page().txtGame, "Head over Heels");

    struct Case {
        QComboBox* box;
        const char* typed;
        const char* offered;
        const char* nameSql;
    } cases[] = {
        {page().cboPublisher, "Ocean", "Ocean Software",
         "SELECT PublisherName FROM Publishers JOIN Game ON PublisherCode=Publisher"},
        {page().cboAuthor, "ritman", "Jon Ritman",
         "SELECT AuthorName FROM Authors JOIN Game ON AuthorCode=Author"},
        {page().cboType, "Arcade", "Arcade Adventure",
         "SELECT Type FROM Types JOIN Game USING (TypeCode)"},
        {page().cboLanguage, "ENG", "English",
         "SELECT Language FROM Languages JOIN Game USING (LanguageCode)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        c.box->setFocus();
        QTest::keyClicks(c.box->lineEdit(), c.typed);
        // The text stays exactly as typed, so no inline completion replaced it.
        EXPECT_EQ(c.box->currentText(), c.typed);
        QCompleter* completer = c.box->completer();
        ASSERT_NE(completer, nullptr);
        const QAbstractItemView* popup = completer->popup(); // none while completing inline
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->isVisible());
        QStringList offered;
        const QAbstractItemModel* matches = completer->completionModel();
        // The completion model's rows are the offered names, and only the known name containing
        // the typed part is among them.
        for (int i = 0; i < matches->rowCount(); ++i)
            offered << matches->index(i, 0).data().toString();
        EXPECT_EQ(offered, QStringList{c.offered});
        // Escape closes the popup without taking the offered name.
        QTest::keyClick(c.box->lineEdit(), Qt::Key_Escape);
    }

    prompts.ok();
    press("cmdAction(0)");
    EXPECT_EQ(prompts.last().text, "Game Saved");
    db::Database& db = general::connection();
    // The saved names are the typed parts, such as "Ocean" and "ritman", so new lookup rows were
    // made for them.
    for (const Case& c : cases)
        EXPECT_EQ(scalar(db, QString(c.nameSql) + " WHERE Game.Game='Head over Heels'").toString(),
                  c.typed);
    // The two publishers are Ocean Software and the new "Ocean".
    EXPECT_EQ(count("Publishers"), 2);
    EXPECT_EQ(row(2), QStringList({"Head over Heels", "Ocean", ""}));
    EXPECT_EQ(w.iSelected_Item(), 2);
}

TEST_F(Editing, EditedGameChangesItsListItemInPlace) {
    insertGame(program.db(), {.title = "Ant Attack", .publisher = "Quicksilva", .year = "1983"});
    const qint64 id = insertGame(program.db(), {.title = "Batty", .publisher = "Hit-Pak"});
    insertGame(program.db(), {.title = "Cobra", .publisher = "Ocean"});
    app::frmMain& w = start();

    clickGame(2);
    EXPECT_EQ(shownTitle(), "Batty");
    // The blanks around the title and after the publisher are trimmed by the save, as the row
    // checks below show.
    page().txtGame->setText("  Batty Deluxe ");
    page().cboPublisher->setEditText("Ocean ");
    page().txtYear->setText("1987");
    press("cmdAction(0)");

    EXPECT_TRUE(prompts.shown.empty()); // an update saves silently
    EXPECT_EQ(actions(), "10101");
    ASSERT_EQ(games()->count(), 3);
    EXPECT_EQ(row(1), QStringList({"Ant Attack", "Quicksilva", "1983"}));
    EXPECT_EQ(row(2), QStringList({"Batty Deluxe", "Ocean", "1987"}));
    EXPECT_EQ(row(3), QStringList({"Cobra", "Ocean", "1985"}));
    EXPECT_EQ(w.iSelected_Item(), 2);
    EXPECT_EQ(count("Game"), 3);
    EXPECT_EQ(gameColumn(id, "Game").toString(), "Batty Deluxe");
    EXPECT_EQ(gameColumn(id, "Year").toString(), "1987");
    // The count stays at 3 (Quicksilva, Hit-Pak and Ocean) because "Ocean " was trimmed and
    // matched the stored name.
    EXPECT_EQ(count("Publishers"), 3); // "Ocean " found the stored Ocean

    // A second save updates the same row again and adds none.
    press("cmdAction(0)"); // "10101" allows saving again
    EXPECT_EQ(actions(), "10101");
    EXPECT_EQ(count("Game"), 3);
}

// Every control goes into its own column, for a new game and for an edit; the columns a
// save does not own keep their values.
TEST_F(Editing, EveryColumnComesFromItsOwnControl) {
    db::Database& seed = program.db();
    // Reads an issue's name from its code, so that the combos below can be set by text to a known
    // code.
    auto issue = [&](const char* table, const char* column, int code) {
        return scalar(seed, QStringLiteral("SELECT %1 FROM %2 WHERE %1Code=?").arg(column, table),
                      {code})
            .toString();
    };
    const QString crash5 = issue("CrashIssues", "CrashIssue", 5);
    const QString su7 = issue("SinclairUserIssues", "SinclairUserIssue", 7);
    const QString ysinc9 = issue("YourSinclairIssues", "YourSinclairIssue", 9);
    const QString yspec11 = issue("YourSpectrumIssues", "YourSpectrumIssue", 11);
    insertGame(seed, {.title = "Existing"});
    app::frmMain& w = start();
    reviews::ReviewsPage& r = w.reviews();

    // Each control gets a value marked by the tag. The title's leading blank and the notes'
    // trailing blank test trimming.
    auto fill = [&](const QString& tag) {
        page().txtGame->setText(" Title " + tag);
        page().cboPublisher->setEditText("Pub " + tag);
        page().cboAuthor->setEditText("Author " + tag);
        page().cboType->setEditText("Type " + tag);
        page().cboLanguage->setEditText("Lang " + tag);
        page().txtYear->setText("19" + tag);
        page().txtPrice->setText("£" + tag + ".95");
        w.controls().txtKeys->setPlainText("Keys " + tag);
        w.notesPokes().txtNotes->setPlainText("Notes " + tag + " ");
        r.txtCrashScore->setPlainText("Crash " + tag);
        r.txtSUScore->setPlainText("SU " + tag);
        r.txtYSpecScore->setPlainText("YSpec " + tag);
        r.txtYSincScore->setPlainText("YSinc " + tag);
    };
    auto name = [&](const char* table, const char* nameColumn, const char* codeColumn,
                    const db::Value& code) {
        return scalar(general::connection(),
                      QStringLiteral("SELECT %1 FROM %2 WHERE %3=?")
                          .arg(nameColumn, table, codeColumn),
                      {code.toInt64()})
            .toString();
    };
    auto expectRow = [&](qint64 id, const QString& tag, const QString& joysticks,
                         const QList<qint64>& issues) {
        SCOPED_TRACE(tag.toStdString());
        // The expected title and notes carry no outer blanks, so both are trimmed on save.
        const std::pair<const char*, QString> texts[] = {
            {"Game", "Title " + tag},
            {"Year", "19" + tag},
            {"Price", "£" + tag + ".95"},
            {"Keys", "Keys " + tag},
            {"JoystickCode", joysticks},
            {"Notes", "Notes " + tag},
            {"CrashReview", "Crash " + tag},
            {"SinclairUserReview", "SU " + tag},
            {"YourSpectrumReview", "YSpec " + tag},
            {"YourSinclairReview", "YSinc " + tag},
            {"MultifacePokes", ""},
        };
        for (const auto& [column, expected] : texts)
            EXPECT_EQ(gameColumn(id, column).toString(), expected) << column;
        EXPECT_EQ(name("Publishers", "PublisherName", "PublisherCode", gameColumn(id, "Publisher")),
                  "Pub " + tag);
        EXPECT_EQ(name("Authors", "AuthorName", "AuthorCode", gameColumn(id, "Author")),
                  "Author " + tag);
        EXPECT_EQ(name("Types", "Type", "TypeCode", gameColumn(id, "TypeCode")), "Type " + tag);
        EXPECT_EQ(name("Languages", "Language", "LanguageCode", gameColumn(id, "LanguageCode")),
                  "Lang " + tag);
        EXPECT_EQ(gameColumn(id, "CrashIssueCode").toInt64(), issues[0]);
        EXPECT_EQ(gameColumn(id, "SinclairUserIssueCode").toInt64(), issues[1]);
        EXPECT_EQ(gameColumn(id, "YourSinclairIssueCode").toInt64(), issues[2]);
        EXPECT_EQ(gameColumn(id, "YourSpectrumIssueCode").toInt64(), issues[3]);
    };

    press("cmdAction(2)");
    fill("84");
    r.cboCrashIssue->setCurrentText(crash5);
    r.cboSUIssue->setCurrentText(su7);
    r.cboYSincIssue->setCurrentText(ysinc9);
    r.cboYSpecIssue->setCurrentText(yspec11);
    w.controls().chkJoystick[1]->setChecked(true);
    w.controls().chkJoystick[4]->setChecked(true);
    prompts.ok();
    press("cmdAction(0)");
    const qint64 id = scalar(general::connection(), "SELECT max(ID) FROM Game").toInt64();
    // Boxes 1 and 4 give "0100100". The issues chosen by text give back codes 5, 7, 9 and 11.
    expectRow(id, "84", "0100100", {5, 7, 9, 11});
    EXPECT_TRUE(gameColumn(id, "PicID").isNull());

    // Columns that belong to other pages keep their values through an edit.
    general::connection().execute(
        "UPDATE Game SET PicID=ID, SNAPath='/games/a.sna', TZXPath='/games/a.tzx', "
        "MultifacePokes='', default_emulator=3 WHERE ID=?",
        {id});
    // The new game was appended after Existing, so it is row 2.
    clickGame(2);
    ASSERT_EQ(shownTitle(), "Title 84");
    fill("88");
    // Each code is the index plus one: 99, 134, 93 and 22 give 100, 135, 94 and 26.
    r.cboCrashIssue->setCurrentIndex(99);
    r.cboSUIssue->setCurrentIndex(134);
    r.cboYSincIssue->setCurrentIndex(93);
    r.cboYSpecIssue->setCurrentIndex(22);
    // Clearing box 1 and checking box 0 turns "0100100" into "1000100".
    w.controls().chkJoystick[1]->setChecked(false);
    w.controls().chkJoystick[0]->setChecked(true);
    press("cmdAction(0)");
    expectRow(id, "88", "1000100", {100, 135, 94, 26});
    EXPECT_EQ(gameColumn(id, "PicID").toInt64(), id);
    EXPECT_EQ(gameColumn(id, "SNAPath").toString(), "/games/a.sna");
    EXPECT_EQ(gameColumn(id, "TZXPath").toString(), "/games/a.tzx");
    EXPECT_EQ(gameColumn(id, "default_emulator").toInt64(), 3);
}

TEST_F(Editing, DeleteAsksThenRemovesTheGameButKeepsItsPokesAndPictures) {
    insertGame(program.db(), {.title = "Ant Attack"});
    const qint64 id = insertGame(program.db(), {.title = "Batty"});
    const qint64 cobra = insertGame(program.db(), {.title = "Cobra"});
    // The game's list of files goes with it (the files stay on the disk); another game's stays.
    program.db().execute("INSERT INTO GameFiles (GameID, Path, Kind, Source) VALUES "
                         "(?, '/games/Batty.tap', 'TAP', 'scan'), "
                         "(?, '/games/Batty.zip', 'Z80', 'scan'), "
                         "(?, '/games/Cobra.tap', 'TAP', 'hand')",
                         {id, id, cobra});
    program.db().execute("INSERT INTO Pokes (PokeID, Poke, Description) VALUES (?, '34567,0', "
                         "'Infinite lives'), (?, '40000,201', 'No enemies')",
                         {id, id});
    program.db().execute("UPDATE Game SET PicID=ID WHERE ID=?", {id});
    // A real image is written to disk, so the Pictures row points at a file that exists.
    QImage screen(32, 24, QImage::Format_RGB32);
    screen.fill(Qt::blue);
    const QString picture = program.file("loading.bmp");
    ASSERT_TRUE(screen.save(picture));
    program.db().execute(
        "INSERT INTO Pictures (PicID, Path, Title) VALUES (?, ?, 'Loading screen')", {id, picture});
    app::frmMain& w = start();
    clickGame(2);

    // No: nothing is deleted.
    prompts.no();
    // The No answer shows the question once, and nothing is deleted.
    press("cmdAction(1)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Delete Selected Record");
    EXPECT_EQ(prompts.last().title, "Delete Record");
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.last().icon, ui::Icon::None);
    EXPECT_EQ(actions(), "00101");
    EXPECT_EQ(count("Game"), 3);
    EXPECT_EQ(shownTitle(), "Batty");

    // Batty is clicked again before the second try, so the Delete acts on it.
    clickGame(2);
    // Clearing the prompts lets the count of 2 cover only this attempt: the question and the
    // report.
    prompts.clear();
    prompts.yes();
    prompts.ok();
    press("cmdAction(1)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.last().text, "Record Deleted.");
    EXPECT_EQ(prompts.last().title, "Deleted");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(actions(), "00101");
    EXPECT_EQ(count("Game"), 2);
    // The two pokes and the picture row stay, although their game is gone.
    EXPECT_EQ(count("Pokes"), 2);
    EXPECT_EQ(count("Pictures"), 1);
    // group_concat joins the paths that remain. Only Cobra's is left.
    EXPECT_EQ(scalar(general::connection(), "SELECT group_concat(Path) FROM GameFiles").toString(),
              "/games/Cobra.tap");
    ASSERT_EQ(games()->count(), 2);
    EXPECT_EQ(row(2)[0], "Cobra");
    EXPECT_EQ(w.iSelected_Item(), 0); // Cobra moved up into the place: it is not selected
    EXPECT_EQ(counters(), "0 of 2");
    EXPECT_EQ(games()->selectedItem(), 0);
    EXPECT_EQ(shownTitle(), "");
    // The poke list is emptied even though Batty's pokes remain in the table.
    EXPECT_EQ(w.notesPokes().lvwPokes->topLevelItemCount(), 0);
}

TEST_F(Editing, AfterDeletingTheLastItemTheRecordButtonsStartAgain) {
    for (const char* title : {"Ant Attack", "Batty", "Cobra"})
        insertGame(program.db(), {.title = title});
    app::frmMain& w = start();
    // The last of the three games is deleted, so no game moves up into its place.
    clickGame(3);
    prompts.yes();
    prompts.ok();
    press("cmdAction(1)");
    ASSERT_EQ(games()->count(), 2);
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(counters(), "0 of 2");
    EXPECT_EQ(w.selectedGameId(), 0);

    // Previous has nothing to go back from; next and last select a game again.
    w.setCurrentTab(0);
    press("cmdRecord(1)");
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(shownTitle(), "");
    // Next from no selection goes to the first game.
    press("cmdRecord(0)");
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(shownTitle(), "Ant Attack");
    press("cmdRecord(3)");
    EXPECT_EQ(counters(), "2 of 2");
    EXPECT_EQ(shownTitle(), "Batty");

    // Deleting the only remaining games empties the list and selects nothing.
    for (int left = 2; left > 0; --left) {
        // The games are deleted from the bottom up, with left at 2 then 1, so the row clicked
        // always exists.
        clickGame(left);
        prompts.yes();
        prompts.ok();
        press("cmdAction(1)");
    }
    EXPECT_EQ(games()->count(), 0);
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(counters(), "0 of 0");
    EXPECT_EQ(count("Game"), 0);
}

TEST_F(Editing, DeleteWithNothingSelectedDeletesNothing) {
    app::frmMain& w = start();
    press("cmdAction(3)"); // Cancel on an empty list enables everything
    ASSERT_EQ(actions(), "11111");
    prompts.yes();
    prompts.ok();
    press("cmdAction(1)");
    // With no game selected, the answers still run the Delete, and it reports failure instead of
    // deleting.
    EXPECT_EQ(prompts.last().text, "Record Not Deleted.");
    EXPECT_EQ(prompts.last().title, "Delete Unsuccessful");
    EXPECT_EQ(actions(), "01011");
    EXPECT_EQ(w.iSelected_Item(), 0);
}

TEST_F(Editing, ValidationStopsAtEachProblemInTurn) {
    app::frmMain& w = start();
    press("cmdAction(2)");
    reviews::ReviewsPage& r = w.reviews();
    // Index -1 leaves each issue combo with no choice, so the four issue checks can fail.
    for (QComboBox* box : {r.cboCrashIssue, r.cboSUIssue, r.cboYSincIssue, r.cboYSpecIssue})
        box->setCurrentIndex(-1);
    // A title made only of blanks counts as missing.
    page().txtGame->setText("   ");

    struct Step {
        const char* text;
        const char* title;
        std::function<void()> mend;
    };
    // The steps follow the order of the checks. Each mend fixes only its own field, so the next
    // save stops at the next check.
    const Step steps[] = {
        {"A Game is required.", "Invalid Game name",
         [&] { page().txtGame->setText("Sabre Wulf"); }},
        {"A Publisher is required. If not known then select 'Not Known'", "Invalid Publisher",
         [&] { page().cboPublisher->setEditText("Not Known"); }},
        {"An Author is required. If not known then select 'Not Known'", "Invalid Author",
         [&] { page().cboAuthor->setEditText("Not Known"); }},
        {"A Type is required. If not known then select 'Not Known'", "Invalid Type",
         [&] { page().cboType->setEditText("Not Known"); }},
        {"A Language is required. If not known then select 'Not Known'", "Invalid Language",
         [&] { page().cboLanguage->setEditText("Not Known"); }},
        {"A Crash Issue must be selected. If Not Known/Not Reviewed then select appropriate.",
         "Invalid Crash Issue", [&] { r.cboCrashIssue->setCurrentIndex(0); }},
        {"A Sinclair User Issue must be selected. If Not Known/Not Reviewed then select "
         "appropriate.",
         "Invalid Sinclair User Issue", [&] { r.cboSUIssue->setCurrentIndex(0); }},
        {"A Your Sinclair Issue must be selected. If Not Known/Not Reviewed then select "
         "appropriate.",
         "Invalid Your Sinclair Issue", [&] { r.cboYSincIssue->setCurrentIndex(0); }},
        {"A Your Spectrum Issue must be selected. If Not Known/Not Reviewed then select "
         "appropriate.",
         "Invalid Your Spectrum Issue", [&] { r.cboYSpecIssue->setCurrentIndex(0); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.title);
        prompts.clear();
        prompts.ok();
        press("cmdAction(0)");
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.last().text, step.text);
        EXPECT_EQ(prompts.last().title, step.title);
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
        EXPECT_EQ(actions(), "10011"); // nothing changes
        EXPECT_EQ(count("Game"), 0);
        // Publishers stays empty even after the publisher is mended, so no lookup row is created
        // until every check passes.
        EXPECT_EQ(count("Publishers"), 0);
        step.mend();
    }
    prompts.clear();
    prompts.ok();
    press("cmdAction(0)");
    EXPECT_EQ(prompts.last().text, "Game Saved");
    EXPECT_EQ(count("Game"), 1);
    EXPECT_EQ(count("Publishers"), 1); // "Not Known" was created once and reused
    EXPECT_EQ(count("Authors"), 1);
}

TEST_F(Editing, NoJoystickWithKempstonSwitchesToControls) {
    app::frmMain& w = start();
    press("cmdAction(2)");
    fillRequired("Dizzy");
    // Box 6 ("None", going by the message) is checked together with box 4.
    w.controls().chkJoystick[6]->setChecked(true);
    w.controls().chkJoystick[4]->setChecked(true);
    prompts.ok();
    press("cmdAction(0)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "You have an invalid Joystick selection. 'None' was selected "
                                   "along with other joystick types.");
    EXPECT_EQ(prompts.last().title, "Invalid joystick Selection");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    // The save switches to tab 1, Controls, where the boxes are.
    EXPECT_EQ(w.currentTab(), 1);
    EXPECT_EQ(count("Game"), 0);
    // A new game keeps the boxes as set, so the user can correct them there.
    EXPECT_TRUE(w.controls().chkJoystick[4]->isChecked());

    w.controls().chkJoystick[6]->setChecked(false);
    prompts.ok();
    press("cmdAction(0)");
    EXPECT_EQ(prompts.last().text, "Game Saved");
    // With box 6 cleared, only box 4 is left, giving "0000100".
    EXPECT_EQ(scalar(general::connection(), "SELECT JoystickCode FROM Game").toString(), "0000100");
}

TEST_F(Editing, CancelClearsTheFieldsAndWithThemTheSelectedGame) {
    insertGame(program.db(), {.title = "Ant Attack"});
    insertGame(program.db(), {.title = "Batty"});
    app::frmMain& w = start();
    clickGame(2);
    // Box 2 is checked before Cancel so the check after it can show that Cancel leaves the flags
    // alone.
    w.controls().chkJoystick[2]->setChecked(true);
    press("cmdAction(3)");
    EXPECT_EQ(actions(), "00111");
    // Empty fields belong to no game: nothing is written to Batty from here on.
    EXPECT_EQ(w.selectedGameId(), 0);
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(shownTitle(), "");
    EXPECT_EQ(page().cboPublisher->currentText(), "");
    EXPECT_TRUE(w.controls().chkJoystick[2]->isChecked()); // the flags are not fields
    // The title line and the counters stay as they were.
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Batty by Ocean");
    EXPECT_EQ(counters(), "2 of 2");
}

TEST_F(Editing, FailedSaveReportsAndKeepsTheNamesItAdded) {
    app::frmMain& w = start();
    // The trigger aborts every insert into Game, so the save fails inside the database.
    general::connection().execute("CREATE TRIGGER refuse BEFORE INSERT ON Game "
                                  "BEGIN SELECT RAISE(ABORT, 'disk is full'); END;");
    press("cmdAction(2)");
    fillRequired("Manic Miner");
    page().cboPublisher->setEditText("Bug-Byte");
    // Two OKs: one for the error report and one for "Game Not Saved".
    prompts.ok(2);
    press("cmdAction(0)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    // The report joins a fixed prefix with the database's own message.
    EXPECT_TRUE(prompts.messages()[0].text.startsWith("Error Adding Game. "))
        << prompts.messages()[0].text.toStdString();
    EXPECT_TRUE(prompts.messages()[0].text.endsWith(" disk is full"));
    EXPECT_EQ(prompts.messages()[0].title, "");
    EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::None);
    EXPECT_EQ(prompts.last().text, "Game Not Saved");
    EXPECT_EQ(prompts.last().title, "Not Saved");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(actions(), "00001");
    EXPECT_EQ(games()->count(), 0);
    // Bug-Byte was created before the insert failed and is kept, so Publishers holds 1 row.
    EXPECT_EQ(count("Publishers"), 1);
    EXPECT_EQ(w.iSelected_Item(), 0);
}

} // namespace
} // namespace records_tests
