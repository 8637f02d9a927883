// The Machine row of Game Details: the machine, the favourite mark and the rating are shown
// with the game, saved with it, and count as edits when the game is left.
#include "RecordsFixture.h"
#include "records/RatingStars.h"

#include <QCheckBox>
#include <QToolButton>

namespace records_tests {
namespace {

class Marks : public RecordsTest {
protected:
    qint64 ant = 0, batty = 0;
    // Inserts both rows before start() so the window's first load lists them; in title order Ant
    // Attack is item 1 and Batty item 2, which is what clickGame(1) and clickGame(2) rely on.
    app::frmMain& startWithTwoGames() {
        ant = insertGame(program.db(), {.title = "Ant Attack", .publisher = "Quicksilva"});
        batty = insertGame(program.db(), {.title = "Batty", .publisher = "Hit-Pak"});
        // Only Batty gets marks, so Ant Attack shows what an unmarked game shows ("Unknown|0|0")
        // and the two can be told apart.
        program.db().execute("UPDATE Game SET Machine='128K', Favourite=1, Rating=4 WHERE ID=?;",
                             {batty});
        return start();
    }
    // Machine, favourite and rating as stored, "-" for null.
    QString stored(qint64 id) {
        // The three columns are read by position, so the SELECT order is the order of the joined
        // text, e.g. Batty at start gives "128K|1|4".
        db::Recordset rs = program.db().openRecordset(
            "SELECT Machine, Favourite, Rating FROM Game WHERE ID=?;", {id});
        QStringList out;
        for (int i = 0; i < 3; ++i)
            out << (rs.field(i).isNull() ? QStringLiteral("-") : rs.field(i).toString());
        return out.join('|');
    }
    // Machine, favourite and rating as shown.
    QString shown() {
        // Uses the same layout as stored() so what is shown and what is saved compare directly; an
        // unchecked box gives "0".
        return page().cboMachine->currentText() + "|" +
               (page().chkFavourite->isChecked() ? "1" : "0") + "|" +
               QString::number(page().starRating->value());
    }
    void clickStar(int stars) {
        // Stars count from 1 but star() takes a 0-based index: clickStar(2) clicks star(1).
        QTest::mouseClick(page().starRating->star(stars - 1), Qt::LeftButton);
    }
};

TEST_F(Marks, ShownWithEachGameAndSavedWithIt) {
    startWithTwoGames();
    EXPECT_EQ(shown(), "Unknown|0|0");
    clickGame(2);
    EXPECT_EQ(shown(), "128K|1|4");

    page().cboMachine->setCurrentIndex(page().cboMachine->findText("Pentagon"));
    // Batty starts as a favourite, so this click turns the mark off; that is the 0 in
    // "Pentagon|0|2".
    QTest::mouseClick(page().chkFavourite, Qt::LeftButton);
    clickStar(2);
    press("cmdAction(0)");
    EXPECT_EQ(stored(batty), "Pentagon|0|2");

    // "Unknown" is stored as no machine.
    clickGame(1);
    EXPECT_EQ(shown(), "Unknown|0|0");
    clickStar(5);
    press("cmdAction(0)");
    // The stored Machine is null, shown here as "-", while the combo showed "Unknown".
    EXPECT_EQ(stored(ant), "-|0|5");

    // A new game starts unmarked and is saved with what the user gives it.
    press("cmdAction(2)");
    EXPECT_EQ(shown(), "Unknown|0|0");
    page().txtGame->setText("Cobra");
    page().cboPublisher->setEditText("Ocean");
    page().cboAuthor->setEditText("Jonathan Smith");
    page().cboType->setEditText("Arcade");
    page().cboLanguage->setEditText("English");
    page().cboMachine->setCurrentIndex(page().cboMachine->findText("48K"));
    // A new game starts unchecked, so one click gives the 1 in "48K|1|0"; no star was clicked,
    // hence the 0.
    QTest::mouseClick(page().chkFavourite, Qt::LeftButton);
    // Answers the one box the save of a new game shows, checked below as "Game Saved".
    prompts.ok();
    press("cmdAction(0)");
    EXPECT_EQ(stored(scalar(program.db(), "SELECT ID FROM Game WHERE Game='Cobra'").toInt64()),
              "48K|1|0");
    EXPECT_EQ(prompts.messageTexts(), QStringList{"Game Saved"});
}

TEST_F(Marks, AMachineTextThisProgramDoesNotListIsKeptBySave) {
    const qint64 id = insertGame(program.db(), {.title = "Zub"});
    program.db().execute("UPDATE Game SET Machine='TC2068' WHERE ID=?;", {id});
    start();
    // A text that is not among the combo's items is still shown as the current text.
    EXPECT_EQ(page().cboMachine->currentText(), "TC2068");
    press("cmdAction(0)");
    EXPECT_EQ(stored(id), "TC2068|0|0");
}

TEST_F(Marks, StarsAreClickedAndKeyedAndALitStarClickedAgainClearsTheRating) {
    startWithTwoGames();
    records::RatingStars* stars = page().starRating;
    clickStar(3);
    EXPECT_EQ(stars->value(), 3);
    // After three stars the third (index 2) is filled and the fourth (index 3) empty.
    EXPECT_EQ(stars->star(2)->text(), QString(QChar(0x2605)));
    EXPECT_EQ(stars->star(3)->text(), QString(QChar(0x2606)));
    // Clicking the highest lit star again clears the rating to 0.
    clickStar(3);
    EXPECT_EQ(stars->value(), 0);
    clickStar(1);
    EXPECT_EQ(stars->value(), 1);

    // Focus first, so the key clicks below reach the stars.
    stars->setFocus();
    struct Key {
        Qt::Key key;
        int value;
    } keys[] = {{Qt::Key_Right, 2}, {Qt::Key_Plus, 3}, {Qt::Key_5, 5},    {Qt::Key_Right, 5},
                {Qt::Key_Left, 4},  {Qt::Key_0, 0},    {Qt::Key_Minus, 0}};
    // Each key acts on the value left by the one before: Right from 1 gives 2, Plus 3, the 5 key
    // 5, Right stays at the top 5, Left 4, 0 clears, Minus stays at 0.
    for (const Key& k : keys) {
        QTest::keyClick(stars, k.key);
        EXPECT_EQ(stars->value(), k.value) << k.key;
    }
    EXPECT_EQ(stars->toolTip(), "No rating");
}

TEST_F(Marks, ChangingAMarkIsAnEditTheUserIsAskedAbout) {
    struct Case {
        const char* name;
        std::function<void()> change;
        ui::Answer answer;
        const char* storedAfter;
    } cases[] = {
        {"machine", [this] { page().cboMachine->setCurrentIndex(1); }, ui::Answer::Save, "16K|1|4"},
        {"favourite", [this] { QTest::mouseClick(page().chkFavourite, Qt::LeftButton); },
         ui::Answer::Save, "16K|0|4"},
        {"rating", [this] { clickStar(1); }, ui::Answer::Discard, "16K|0|4"},
    };
    startWithTwoGames();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clickGame(2);
        ASSERT_EQ(shownTitle(), "Batty");
        c.change();
        // Cleared so that the check below sees only the question the leaving click asks.
        prompts.clear();
        // The answer is queued before the click that asks for it.
        prompts.answer(c.answer);
        clickGame(1);
        ASSERT_EQ(prompts.messageTexts(), QStringList{"Save the changes to Batty?"});
        EXPECT_EQ(shownTitle(), "Ant Attack");
        EXPECT_EQ(stored(batty), c.storedAfter);
    }
    // Looking at a game changes nothing and asks nothing.
    clickGame(2);
    // Cleared after the click back to Batty, so only the leaving click is checked.
    prompts.clear();
    clickGame(1);
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
} // namespace records_tests
