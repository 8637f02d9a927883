// The selected game is the game whose fields are on screen: showing one either succeeds
// whole or leaves no game selected, so no write ever lands on another game's row.
#include "RecordsFixture.h"

#include "app/Application.h"
#include "shell/General.h"

#include <QPushButton>

namespace records_tests {
namespace {

class SelectedGame : public RecordsTest {
protected:
    qint64 brave = 0, drifter = 0;

    void SetUp() override {
        brave = insertGame(program.db(), {.title = "Brave Pursuit",
                                          .publisher = "Hewson",
                                          .author = "Steve Turner",
                                          .year = "1986",
                                          .price = "7.95"});
        drifter = insertGame(program.db(), {.title = "Final Drifter",
                                            .publisher = "Mastertronic",
                                            .author = "Ian Morrison",
                                            .year = "1988",
                                            .price = "1.99"});
    }

    QStringList stored(qint64 id) {
        db::Recordset rs = general::connection().openRecordset(
            "SELECT Game.Game, Publishers.PublisherName, Authors.AuthorName, Game.Year, "
            "Game.Price FROM Game LEFT JOIN Publishers ON Publishers.PublisherCode=Game.Publisher "
            "LEFT JOIN Authors ON Authors.AuthorCode=Game.Author WHERE Game.ID=?",
            {id});
        QStringList row;
        for (int i = 0; i < 5; ++i)
            row << rs.field(i).toString();
        return row;
    }
};

TEST_F(SelectedGame, AFailedShowLeavesNoGameSelectedAndSaveWritesNothing) {
    app::frmMain& w = start();
    ASSERT_EQ(shownTitle(), "Brave Pursuit");
    const QStringList braveBefore = stored(brave), drifterBefore = stored(drifter);

    // For one click the catalogue cannot show a game.
    db::Database& db = general::connection();
    db.execute("ALTER TABLE Languages RENAME TO LanguagesAway");
    prompts.ok();
    clickGame(2);
    db.execute("ALTER TABLE LanguagesAway RENAME TO Languages");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "There was an error working with the database. Error 1: no "
                                   "such table: Languages");
    EXPECT_EQ(prompts.last().title, "Database Error");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);

    // Neither game is on screen, and nothing claims one is.
    EXPECT_EQ(w.selectedGameId(), 0);
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(shownTitle(), "");
    EXPECT_EQ(page().cboPublisher->currentText(), "");
    EXPECT_EQ(w.lblTitle->text(), "");
    EXPECT_EQ(counters(), "0 of 2");
    EXPECT_EQ(games()->selectedItem(), 0);
    EXPECT_FALSE(w.cmdAction[0]->isEnabled());
    EXPECT_FALSE(w.cmdAction[1]->isEnabled());

    // Save (by the mouse or Ctrl+S) has nothing to write into either row.
    QTest::mouseClick(w.cmdAction[0], Qt::LeftButton);
    QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(stored(brave), braveBefore);
    EXPECT_EQ(stored(drifter), drifterBefore);
    EXPECT_TRUE(app::Application::instance()->escaped().isEmpty());

    // The next click shows the game whole again.
    clickGame(2);
    EXPECT_EQ(w.selectedGameId(), drifter);
    EXPECT_EQ(shownTitle(), "Final Drifter");
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Final Drifter by Mastertronic");
    EXPECT_EQ(counters(), "2 of 2");
    EXPECT_EQ(actions(), "11111");
}

} // namespace
} // namespace records_tests
