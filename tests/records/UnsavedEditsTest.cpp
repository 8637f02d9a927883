// Leaving a game whose fields hold changes not saved asks "Save the changes to <title>?":
// Save saves as the Save button does and goes on only when that worked, Discard goes on, Cancel
// stays on the game.
#include "RecordsFixture.h"

#include <QDialog>
#include <QPushButton>

namespace records_tests {
namespace {

enum class Way { ListClick, NextButton, FilterBox, Search, Reload, Add, Refresh, CloseWindow };
enum class Reply { Save, Discard, Cancel };

struct LeaveCase {
    Way way;
    Reply reply;
};

std::string wayName(Way way) {
    switch (way) {
    case Way::ListClick:
        return "ListClick";
    case Way::NextButton:
        return "NextButton";
    case Way::FilterBox:
        return "FilterBox";
    case Way::Search:
        return "Search";
    case Way::Reload:
        return "Reload";
    case Way::Add:
        return "Add";
    case Way::Refresh:
        return "Refresh";
    case Way::CloseWindow:
        return "CloseWindow";
    }
    return {};
}

class Unsaved : public RecordsTest {
protected:
    qint64 ant = 0, batty = 0, cobra = 0;

    app::frmMain& startWithThreeGames() {
        ant = insertGame(program.db(), {.title = "Ant Attack", .publisher = "Quicksilva"});
        batty = insertGame(program.db(), {.title = "Batty", .publisher = "Hit-Pak"});
        cobra = insertGame(program.db(), {.title = "Cobra", .publisher = "Ocean"});
        app::frmMain& w = start();
        EXPECT_EQ(shownTitle(), "Ant Attack");
        return w;
    }

    // The title and year of a stored game, read on the test's own connection (closing the
    // window closes the program's).
    QString stored(qint64 id) {
        db::Recordset rs =
            program.db().openRecordset("SELECT Game, Year FROM Game WHERE ID=?", {id});
        return rs.eof() ? QString() : rs.field(0).toString() + "/" + rs.field(1).toString();
    }
    qint64 count(const QString& title = {}) {
        return title.isEmpty()
                   ? scalar(program.db(), "SELECT count(*) FROM Game").toInt64()
                   : scalar(program.db(), "SELECT count(*) FROM Game WHERE Game=?", {title})
                         .toInt64();
    }

    // Leaves the shown game the way the user does.
    void leave(Way way) {
        app::frmMain& w = main();
        switch (way) {
        case Way::ListClick:
            clickGame(2);
            break;
        case Way::NextButton:
            press("cmdRecord(0)");
            break;
        case Way::FilterBox:
            QTest::keyClicks(page().txtFilter, "y"); // only Batty has a "y"
            break;
        case Way::Search:
            prompts.modal([](QDialog& d) {
                lineEdit(&d, "txtSearch")->setText("Cob");
                click(&d, "cmdSearch(0)");
            });
            press("cmdAction(4)");
            break;
        case Way::Reload:
            press("cmdReload");
            break;
        case Way::Add:
            press("cmdAction(2)");
            break;
        case Way::Refresh: // what an import or a folder scan does when it has written games
            w.Refresh_All();
            break;
        case Way::CloseWindow:
            w.close();
            break;
        }
    }

    void expectTheQuestion(const QString& title) {
        ASSERT_FALSE(prompts.messages().empty());
        const auto box = prompts.messages().front();
        EXPECT_EQ(box.text, "Save the changes to " + title + "?");
        EXPECT_EQ(box.title, "");
        EXPECT_EQ(box.buttons, ui::Buttons::SaveDiscardCancel);
        EXPECT_EQ(box.icon, ui::Icon::Question);
    }
};

class LeavingAnEditedGame : public Unsaved, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingAnEditedGame, AsksAndDoesWhatTheAnswerSays) {
    const auto [way, reply] = GetParam();
    app::frmMain& w = startWithThreeGames();
    page().txtGame->end(false);
    QTest::keyClicks(page().txtGame, " 2");
    page().txtYear->selectAll();
    QTest::keyClicks(page().txtYear, "1990");
    prompts.clear();
    prompts.answer(reply == Reply::Save      ? ui::Answer::Save
                   : reply == Reply::Discard ? ui::Answer::Discard
                                             : ui::Answer::Cancel);
    leave(way);
    expectTheQuestion("Ant Attack 2");
    EXPECT_EQ(prompts.messages().size(), 1u); // an edited game is saved without a box

    EXPECT_EQ(stored(ant), reply == Reply::Save ? "Ant Attack 2/1990" : "Ant Attack/1985");
    EXPECT_EQ(stored(batty), "Batty/1985");
    if (reply == Reply::Cancel) {
        // Still on the edited game, edits and all.
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.selectedGameId(), ant);
        EXPECT_EQ(shownTitle(), "Ant Attack 2");
        EXPECT_EQ(page().txtYear->text(), "1990");
        EXPECT_EQ(page().txtFilter->text(), "");
        EXPECT_EQ(games()->count(), 3);
        EXPECT_EQ(games()->selectedItem(), 1);
        EXPECT_EQ(actions(), "11111");
        return;
    }
    // Moved on to where the way leads.
    const QString first = reply == Reply::Save ? "Ant Attack 2" : "Ant Attack";
    switch (way) {
    case Way::ListClick:
    case Way::NextButton:
    case Way::FilterBox:
        EXPECT_EQ(w.selectedGameId(), batty);
        EXPECT_EQ(shownTitle(), "Batty");
        break;
    case Way::Search:
        EXPECT_EQ(w.selectedGameId(), cobra);
        EXPECT_EQ(shownTitle(), "Cobra");
        break;
    case Way::Reload:
    case Way::Refresh:
        EXPECT_EQ(w.selectedGameId(), ant);
        EXPECT_EQ(shownTitle(), first);
        EXPECT_EQ(page().txtYear->text(), reply == Reply::Save ? "1990" : "1985");
        break;
    case Way::Add:
        EXPECT_EQ(w.selectedGameId(), 0);
        EXPECT_EQ(shownTitle(), "");
        EXPECT_EQ(actions(), "10011");
        break;
    case Way::CloseWindow:
        EXPECT_FALSE(w.isVisible());
        break;
    }
}

std::vector<LeaveCase> everyWayAndAnswer() {
    std::vector<LeaveCase> cases;
    for (Way way : {Way::ListClick, Way::NextButton, Way::FilterBox, Way::Search, Way::Reload,
                    Way::Add, Way::Refresh, Way::CloseWindow})
        for (Reply reply : {Reply::Save, Reply::Discard, Reply::Cancel})
            cases.push_back({way, reply});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<LeaveCase>& info) {
    static const char* const replies[] = {"Save", "Discard", "Cancel"};
    return wayName(info.param.way) + "_" + replies[int(info.param.reply)];
}

INSTANTIATE_TEST_SUITE_P(EveryWay, LeavingAnEditedGame, ::testing::ValuesIn(everyWayAndAnswer()),
                         caseName);

// Save that fails its checks keeps the game on screen, whichever way the user tried to leave.
TEST_F(Unsaved, ASaveThatFailsItsChecksStaysOnTheGame) {
    app::frmMain& w = startWithThreeGames();
    for (Way way : {Way::ListClick, Way::FilterBox, Way::Reload, Way::CloseWindow}) {
        SCOPED_TRACE(wayName(way));
        page().txtGame->setText("Ant Attack 2");
        page().cboPublisher->setEditText("");
        prompts.clear();
        prompts.save();
        prompts.ok();
        leave(way);
        expectTheQuestion("Ant Attack 2");
        ASSERT_EQ(prompts.messages().size(), 2u);
        EXPECT_EQ(prompts.last().text,
                  "A Publisher is required. If not known then select 'Not Known'");
        EXPECT_EQ(prompts.last().title, "Invalid Publisher");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.selectedGameId(), ant);
        EXPECT_EQ(shownTitle(), "Ant Attack 2");
        EXPECT_EQ(page().txtFilter->text(), "");
        EXPECT_EQ(stored(ant), "Ant Attack/1985");
    }
}

// The question names the game by the title in the Game box, or by the stored one when the
// box is empty; a new game is asked about once it has a title.
TEST_F(Unsaved, TheQuestionNamesTheGameAndANewGameNeedsATitle) {
    app::frmMain& w = startWithThreeGames();
    page().txtGame->clear();
    prompts.discard();
    clickGame(2);
    expectTheQuestion("Ant Attack");
    EXPECT_EQ(shownTitle(), "Batty");

    // A new game with nothing typed, or without a title, is left without a word.
    prompts.clear();
    press("cmdAction(2)");
    clickGame(3);
    press("cmdAction(2)");
    page().cboPublisher->setEditText("Ocean");
    clickGame(3);
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(shownTitle(), "Cobra");

    // A new game with a title: Cancel keeps it, Save saves it as the Save button does.
    press("cmdAction(2)");
    QTest::keyClicks(page().txtGame, "Deathchase");
    for (QComboBox* box :
         {page().cboPublisher, page().cboAuthor, page().cboType, page().cboLanguage})
        box->setEditText("Not Known");
    prompts.cancel();
    clickGame(1);
    expectTheQuestion("Deathchase");
    EXPECT_EQ(shownTitle(), "Deathchase");
    EXPECT_EQ(w.selectedGameId(), 0);
    EXPECT_EQ(actions(), "10011");
    EXPECT_EQ(count("Deathchase"), 0);

    prompts.clear();
    prompts.save();
    prompts.ok(); // "Game Saved"
    clickGame(1);
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.last().text, "Game Saved");
    EXPECT_EQ(count("Deathchase"), 1);
    EXPECT_EQ(shownTitle(), "Ant Attack");
    EXPECT_EQ(games()->count(), 4);
}

// Typing in the filter box while a new game is entered: the game is asked about at the first
// key, and Cancel keeps it and its Save, with the box as it was.
TEST_F(Unsaved, TypingInTheFilterDoesNotDropANewGameOrArmSaveAgainstAnother) {
    insertGame(program.db(), {.title = "Return to Avalon", .publisher = "Zeppelin"});
    insertGame(program.db(), {.title = "Zombie Zombie", .publisher = "Quicksilva"});
    app::frmMain& w = start();
    press("cmdAction(2)");
    QTest::keyClicks(page().txtGame, "Return to Avalon II");

    // Every key asks again while the user stays.
    for (int i = 0; i < 6; ++i)
        prompts.cancel();
    QTest::keyClicks(page().txtFilter, "return");
    ASSERT_EQ(prompts.messages().size(), 6u);
    expectTheQuestion("Return to Avalon II");
    EXPECT_EQ(page().txtFilter->text(), "");
    EXPECT_EQ(games()->count(), 2);
    EXPECT_EQ(shownTitle(), "Return to Avalon II");
    EXPECT_EQ(w.selectedGameId(), 0);
    EXPECT_EQ(actions(), "10011");

    // Discard at the first key lets the filter work as it would without a new game.
    prompts.clear();
    prompts.discard();
    QTest::keyClicks(page().txtFilter, "return");
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(page().txtFilter->text(), "return");
    EXPECT_EQ(shownTitle(), "Return to Avalon");
    EXPECT_EQ(count(), 2);
}

TEST_F(Unsaved, CtrlSPressesSaveWhenItIsOn) {
    app::frmMain& w = startWithThreeGames();
    // The keys belong to the window the user works in.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    page().txtYear->selectAll();
    QTest::keyClicks(page().txtYear, "1990");
    QTest::keyClick(page().txtYear, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stored(ant), "Ant Attack/1990");
    EXPECT_EQ(actions(), "10101");

    // After Delete answered No, Save is off: the keys save nothing.
    clickGame(1);
    prompts.no();
    press("cmdAction(1)");
    ASSERT_EQ(actions(), "00101");
    prompts.clear();
    page().txtYear->selectAll();
    QTest::keyClicks(page().txtYear, "1991");
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stored(ant), "Ant Attack/1990");
    EXPECT_EQ(count(), 3);
    EXPECT_TRUE(prompts.shown.empty());
}

} // namespace
} // namespace records_tests
