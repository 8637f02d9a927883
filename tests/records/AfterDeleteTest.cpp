// After a Delete no game is selected: whatever needs a game says so instead of acting on the
// game that moved up into the deleted one's place.
#include "RecordsFixture.h"

#include "shell/General.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>
#include <functional>

namespace records_tests {
namespace {

// Fixture that adds a simulated file drop from a file manager and a count query run on
// general::connection().
class AfterDelete : public RecordsTest {
protected:
    // Drags a file from the file manager onto the game list and lets go there.
    void dropOnGameList(const QString& file) {
        // The drop point is taken from the list's viewport, so the Games tab (tab 0) is made
        // current first to put the list on screen.
        main().setCurrentTab(0);
        QWidget* view = games()->viewport();
        // The events go to the main window, so the viewport's centre is mapped into main-window
        // coordinates.
        const QPoint at = view->mapTo(&main(), view->rect().center());
        // These are the actions a file manager offers. Enter, move and drop are sent in the order
        // Qt delivers them during a real drag.
        const Qt::DropActions fileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(at, fileManager, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main(), &enter);
        QDragMoveEvent move(at, fileManager, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main(), &move);
        QDropEvent drop(at, fileManager, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&main(), &drop);
    }
    // Returns the single value of the query as a 64-bit number. Count queries give 0 on an empty
    // table.
    qint64 count(const QString& sql, const QVariantList& params = {}) {
        return scalar(general::connection(), sql, params).toInt64();
    }
};

// Of three games, the middle one (Batty) is deleted, so Cobra moves up into row 2, the row that
// had been selected.
TEST_F(AfterDelete, ActionsNeedingAGameAskForOneUntilTheNextClick) {
    insertGame(program.db(), {.title = "Ant Attack"});
    insertGame(program.db(), {.title = "Batty"});
    const qint64 cobra = insertGame(program.db(), {.title = "Cobra"});
    // Cobra gets a TAP path so the checks after the loop can show that no action wrote to Cobra's
    // row.
    program.db().execute("UPDATE Game SET TAPPath='/games/Cobra.tap' WHERE ID=?", {cobra});
    app::frmMain& w = start();
    clickGame(2);
    // yes answers the delete question and ok dismisses the report that follows it, so the Delete
    // button runs through to the end.
    prompts.yes();
    prompts.ok();
    press("cmdAction(1)");
    ASSERT_EQ(row(2)[0], "Cobra");
    EXPECT_EQ(w.iSelected_Item(), 0);

    struct Box {
        const char* text;
        const char* title;
        ui::Icon icon;
    };
    // Both ROM buttons give this same box, so it is defined once.
    const Box saveFirstFile{"Please Save the Game Details before adding game files.",
                            "Cannot Add File", ui::Icon::Information};
    struct Case {
        const char* action;
        std::function<void()> act;
        std::vector<Box> boxes;
    } cases[] = {
        {"ROM Select",
         [&] {
             w.setCurrentTab(6);
             press("cmdROMSelect(2)");
         },
         {saveFirstFile}},
        {"ROM Remove",
         [&] {
             w.setCurrentTab(6);
             press("cmdROMRemove(2)");
         },
         {saveFirstFile}},
        {"poke Add",
         [&] {
             w.setCurrentTab(3);
             QTest::keyClicks(lineEdit(&w, "txtPoke"), "35899,0");
             QTest::keyClicks(lineEdit(&w, "txtPokeDescription"), "Infinite lives");
             press("cmdPoke(0)");
         },
         {{"Please Save the Game Details before adding Pokes.", "Cannot Add Poke",
           ui::Icon::Information}}},
        {"picture Add",
         [&] {
             w.setCurrentTab(4);
             press("cmdPics(1)");
         },
         {{"Please Save the Game before adding Images.", "Cannot Add Images",
           ui::Icon::Information},
          {"A game must be selected before Pictures can be added.", "Invalid Picture Add",
           ui::Icon::Critical}}},
        {"dropped file",
         [&] { dropOnGameList(program.file("Cobra.tzx")); },
         {{"Please select a saved game before dropping files onto it.", "No Game Selected",
           ui::Icon::Information}}},
    };
    // Each case starts from the Games tab and with no answers left over from the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        w.setCurrentTab(0);
        prompts.clear();
        // Exactly one OK is given per expected box. expectAllUsed fails if fewer boxes appeared,
        // and the size check below fails if more did.
        prompts.ok(int(c.boxes.size()));
        c.act();
        prompts.expectAllUsed();
        ASSERT_EQ(prompts.shown.size(), c.boxes.size()); // no dialog, no question
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            EXPECT_EQ(prompts.shown[i].text, c.boxes[i].text);
            EXPECT_EQ(prompts.shown[i].title, c.boxes[i].title);
            EXPECT_EQ(prompts.shown[i].icon, c.boxes[i].icon);
        }
    }
    // Cobra, in the deleted game's place, was left alone.
    EXPECT_EQ(
        scalar(general::connection(), "SELECT TAPPath FROM Game WHERE ID=?", {cobra}).toString(),
        "/games/Cobra.tap");
    // An empty TZXPath shows that the dropped Cobra.tzx was not attached to Cobra.
    EXPECT_TRUE(scalar(general::connection(), "SELECT TZXPath FROM Game WHERE ID=?", {cobra})
                    .toString()
                    .isEmpty());
    // Both tables are empty, so neither poke Add nor picture Add wrote a row.
    EXPECT_EQ(count("SELECT count(*) FROM Pokes"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Pictures"), 0);

    // A click selects again, and the actions work on the clicked game.
    w.setCurrentTab(0);
    // Clicking row 2 selects Cobra again. That row is the one the delete had left unselected.
    clickGame(2);
    EXPECT_EQ(w.iSelected_Item(), 2);
    EXPECT_EQ(shownTitle(), "Cobra");
    w.setCurrentTab(3);
    prompts.clear();
    QTest::keyClicks(lineEdit(&w, "txtPoke"), "35899,0");
    QTest::keyClicks(lineEdit(&w, "txtPokeDescription"), "Infinite lives");
    press("cmdPoke(0)");
    EXPECT_TRUE(prompts.shown.empty());
    // Pokes.PokeID holds the owning game's ID, so one row for Cobra shows the poke went to the
    // clicked game.
    EXPECT_EQ(count("SELECT count(*) FROM Pokes WHERE PokeID=?", {cobra}), 1);
}

} // namespace
} // namespace records_tests
