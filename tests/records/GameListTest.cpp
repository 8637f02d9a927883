// The game list: clicks, the record buttons, the counters and the title line.
#include "RecordsFixture.h"

#include "emulators/FilesPage.h"
#include "reviews/ReviewsPage.h"
#include "shell/General.h"

#include <QPushButton>

namespace records_tests {
namespace {

class GameList : public RecordsTest {
protected:
    // Twelve games, listed by title.
    void twelveGames() {
        for (int i = 12; i >= 1; --i)
            insertGame(program.db(),
                       {.title = QStringLiteral("Game %1").arg(i, 2, 10, QLatin1Char('0')),
                        .year = QString::number(1981 + i)});
    }
};

// The year column reads 1985 for Highway Encounter though none is given above. Cancel is pressed
// first so the action pattern starts at "00111", and the emulator is moved to index 3 so the check
// that the click resets it to 0 means something.
TEST_F(GameList, ClickShowsTheGameAndEnablesEverything) {
    insertGame(program.db(), {.title = "Knight Lore", .publisher = "Ultimate", .year = "1984"});
    insertGame(program.db(), {.title = "Highway Encounter", .publisher = "Vortex"});
    app::frmMain& w = start();
    // The list is ordered by title, so Highway Encounter is item 1 although it was inserted
    // second.
    EXPECT_EQ(row(1), QStringList({"Highway Encounter", "Vortex", "1985"}));
    EXPECT_EQ(games()->selectedItem(), 1); // the game shown is marked
    press("cmdAction(3)");                 // Cancel: "00111"
    w.files().cboEmulator->setCurrentIndex(3);

    // Items are counted from 1, as iSelected_Item and the counters are.
    clickGame(2);
    EXPECT_EQ(w.iSelected_Item(), 2);
    EXPECT_EQ(shownTitle(), "Knight Lore");
    EXPECT_EQ(page().cboPublisher->currentText(), "Ultimate");
    // The title line is "Selected Game: " plus the title, " by " and the publisher.
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Knight Lore by Ultimate");
    EXPECT_EQ(counters(), "2 of 2");
    EXPECT_EQ(actions(), "11111");
    EXPECT_EQ(enabledPattern(&w, "cmdPics", 3), "111");
    EXPECT_EQ(w.files().cboEmulator->currentIndex(), 0);

    // Moving with the keyboard is a click on the item reached.
    games()->setFocus();
    QTest::keyClick(games(), Qt::Key_Up);
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(shownTitle(), "Highway Encounter");
    EXPECT_EQ(counters(), "1 of 2");
}

// The cmdRecord index picks the move: 0 next, 1 previous, 2 first, 3 last. At either end a press
// leaves the selection where it is and raises no prompt.
TEST_F(GameList, RecordButtonsStepThroughTheListAndStopAtTheEnds) {
    twelveGames();
    app::frmMain& w = start();
    ASSERT_EQ(counters(), "1 of 12");

    press("cmdRecord(1)"); // previous on the first item
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(shownTitle(), "Game 01");

    press("cmdRecord(0)"); // next
    EXPECT_EQ(w.iSelected_Item(), 2);
    EXPECT_EQ(shownTitle(), "Game 02");
    EXPECT_EQ(games()->selectedItem(), 2);
    // The publisher reads Ocean though twelveGames sets none.
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Game 02 by Ocean");
    EXPECT_EQ(counters(), "2 of 12");
    // Focus stays on the pressed button, so repeated presses need no refocusing.
    EXPECT_EQ(w.focusWidget(), w.cmdRecord[0]);

    press("cmdRecord(3)"); // last
    EXPECT_EQ(w.iSelected_Item(), 12);
    EXPECT_EQ(counters(), "12 of 12");
    EXPECT_EQ(shownTitle(), "Game 12");
    // The year for "Game 12" is 1981 + 12 = 1993.
    EXPECT_EQ(page().txtYear->text(), "1993");

    press("cmdRecord(0)"); // next on the last item
    EXPECT_EQ(w.iSelected_Item(), 12);
    EXPECT_EQ(counters(), "12 of 12");

    press("cmdRecord(1)");
    EXPECT_EQ(shownTitle(), "Game 11");
    press("cmdRecord(2)"); // first
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(counters(), "1 of 12");
    EXPECT_TRUE(prompts.shown.empty());
}

// With no games, each of the four moves keeps item 0 and "0 of 0".
TEST_F(GameList, RecordButtonsDoNothingOnAnEmptyList) {
    app::frmMain& w = start();
    for (int i = 0; i < 4; ++i) {
        press(QStringLiteral("cmdRecord(%1)").arg(i));
        EXPECT_EQ(w.iSelected_Item(), 0);
        EXPECT_EQ(counters(), "0 of 0");
    }
    EXPECT_TRUE(prompts.shown.empty());
}

// After two nexts the counters read 3 of 12, but Add clears the selection to 0. Previous then
// lands on item 1, not item 2, so the move starts from iSelected_Item and not from the counters.
TEST_F(GameList, RecordButtonsAfterAddStayOnTheList) {
    twelveGames();
    app::frmMain& w = start();
    press("cmdRecord(0)");
    press("cmdRecord(0)");
    press("cmdAction(2)"); // Add: no game selected, the counters still read 3 of 12
    ASSERT_EQ(w.iSelected_Item(), 0);
    press("cmdRecord(1)");
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(shownTitle(), "Game 01");
    EXPECT_EQ(counters(), "1 of 12");
}

// Bruce Lee points at Publishers and Languages rows that are deleted, and at crash code 4000. The
// list and the page show blanks or "Not Known" for these instead of raising a prompt.
TEST_F(GameList, GameWithoutItsLookupRowsListsEmptyAndStillShows) {
    insertGame(program.db(), {.title = "Bruce Lee",
                              .publisher = "US Gold",
                              .author = "Ron Fortier",
                              .language = "Spanish"});
    insertGame(program.db(), {.title = "Atic Atac", .publisher = "Ultimate"});
    program.db().execute("DELETE FROM Publishers WHERE PublisherName='US Gold'");
    program.db().execute("DELETE FROM Languages WHERE Language='Spanish'");
    program.db().execute("UPDATE Game SET CrashIssueCode=4000 WHERE Game='Bruce Lee'");
    app::frmMain& w = start();

    ASSERT_EQ(games()->count(), 2);
    EXPECT_EQ(row(2), QStringList({"Bruce Lee", "", "1985"}));
    clickGame(2);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(shownTitle(), "Bruce Lee");
    EXPECT_EQ(page().cboPublisher->currentText(), "");
    EXPECT_EQ(page().cboLanguage->currentText(), "");
    EXPECT_EQ(page().cboAuthor->currentText(), "Ron Fortier");
    // The unmatched crash code 4000 shows as "Not Known".
    EXPECT_EQ(w.reviews().cboCrashIssue->currentText(), "Not Known");
    // The SU issue, never set here, shows "Not Reviewed".
    EXPECT_EQ(w.reviews().cboSUIssue->currentText(), "Not Reviewed");
    // With no publisher the title line still ends in " by ".
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Bruce Lee by ");
}

TEST_F(GameList, GameDeletedElsewhereIsReportedAndNoGameIsSelected) {
    insertGame(program.db(), {.title = "Ant Attack"});
    insertGame(program.db(), {.title = "Batty"});
    app::frmMain& w = start();
    // The row is deleted through general::connection() after the list has loaded, so item 2 still
    // names Batty when clicked.
    general::connection().execute("DELETE FROM Game WHERE Game='Batty'");
    // ok() is called before the click that raises the prompt.
    prompts.ok();
    clickGame(2);
    EXPECT_EQ(prompts.last().text, "Game does not exist in database.");
    EXPECT_EQ(prompts.last().title, "Game not found");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    // Ant Attack's fields under Batty's name would save into the wrong row: neither is shown.
    EXPECT_EQ(shownTitle(), "");
    EXPECT_EQ(w.selectedGameId(), 0);
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(w.lblTitle->text(), "");
    // The list still holds both items; only the selection is cleared.
    EXPECT_EQ(counters(), "0 of 2");
    EXPECT_EQ(games()->selectedItem(), 0);
    // The action buttons return to the same pattern as after Cancel.
    EXPECT_EQ(actions(), "00111");
}

} // namespace
} // namespace records_tests
