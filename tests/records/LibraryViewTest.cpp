// The game list as a library view: ordered by a click on a column's header, more columns from
// the header's menu.
#include "RecordsFixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>

namespace records_tests {
namespace {

class LibraryView : public RecordsTest {
protected:
    // Five games, all with author "Tim". Batman has a type and no year; the two Ultimate games
    // share 1984.
    void catalogue() {
        const GameRow rows[] = {
            {.title = "Knight Lore", .publisher = "Ultimate", .year = "1984"},
            {.title = "Batman", .publisher = "Ocean", .type = "Isometric"},
            {.title = "Éxodo", .publisher = "Dinamic", .year = "1989"},
            {.title = "Sabre Wulf", .publisher = "Ultimate", .year = "1984"},
            {.title = "Cobra", .publisher = "Ocean", .year = "1986"},
        };
        // r is a copy, so setting author leaves rows unchanged.
        for (GameRow r : rows) {
            r.author = "Tim";
            insertGame(program.db(), r);
        }
    }
    QHeaderView* header() { return games()->header(); }
    // Clicks the middle of a column's header section in viewport coordinates. The ASSERT returns
    // only from this helper when the section is hidden.
    void clickHeader(int column) {
        QHeaderView* h = header();
        ASSERT_FALSE(h->isSectionHidden(column));
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    // Rows are read from 1 to count(); c is the column index from 0.
    QStringList column(int c) {
        QStringList texts;
        for (int i = 1; i <= games()->count(); ++i)
            texts << games()->text(i, c);
        return texts;
    }
};

TEST_F(LibraryView, AHeaderClickOrdersTheListAndTheShownGameGoesWithIt) {
    catalogue();
    app::frmMain& w = start();
    // Éxodo sorts between Cobra and Knight Lore, so É is ordered with E rather than after Z.
    ASSERT_EQ(column(0), QStringList({"Batman", "Cobra", "Éxodo", "Knight Lore", "Sabre Wulf"}));
    clickGame(3); // Éxodo
    ASSERT_EQ(counters(), "3 of 5");

    // Publisher ascending; ties keep title order, so Batman comes before Cobra and Knight Lore
    // before Sabre Wulf.
    clickHeader(1);
    // Equal publishers by title.
    EXPECT_EQ(column(1), QStringList({"Dinamic", "Ocean", "Ocean", "Ultimate", "Ultimate"}));
    EXPECT_EQ(column(0), QStringList({"Éxodo", "Batman", "Cobra", "Knight Lore", "Sabre Wulf"}));
    EXPECT_EQ(header()->sortIndicatorSection(), 1);
    // Still the same game, now first.
    EXPECT_EQ(shownTitle(), "Éxodo");
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(games()->selectedItem(), 1);
    EXPECT_EQ(counters(), "1 of 5");

    // The record buttons follow the order on screen.
    press("cmdRecord(0)");
    EXPECT_EQ(shownTitle(), "Batman");
    press("cmdRecord(3)");
    EXPECT_EQ(shownTitle(), "Sabre Wulf");

    // Descending publishers put Ultimate first. Ties still run by ascending title, so Sabre Wulf
    // is item 2.
    clickHeader(1); // the other way
    EXPECT_EQ(column(0), QStringList({"Knight Lore", "Sabre Wulf", "Batman", "Cobra", "Éxodo"}));
    EXPECT_EQ(shownTitle(), "Sabre Wulf");
    EXPECT_EQ(counters(), "2 of 5");

    clickHeader(2); // by year: none first
    EXPECT_EQ(column(2), QStringList({"1984", "1984", "1985", "1986", "1989"}));
    clickHeader(2);
    EXPECT_EQ(column(2), QStringList({"1989", "1986", "1985", "1984", "1984"}));
    // The two 1984 games stay in title order even when years run descending.
    EXPECT_EQ(column(0).mid(3), QStringList({"Knight Lore", "Sabre Wulf"}));
}

TEST_F(LibraryView, TheOrderSurvivesTheFilterAndAReload) {
    catalogue();
    app::frmMain& w = start();
    clickHeader(1);
    // Two clicks on Publisher sort it descending, from Ultimate down to Dinamic.
    clickHeader(1); // publishers from Z

    // Batman and Cobra have no "o" in their titles yet match, so the filter looks beyond the
    // title, Ocean being their publisher. Sabre Wulf drops out.
    QTest::keyClicks(page().txtFilter, "o");
    EXPECT_EQ(column(0), QStringList({"Knight Lore", "Batman", "Cobra", "Éxodo"}));
    EXPECT_EQ(shownTitle(), "Knight Lore"); // the first match is shown
    QTest::keyClick(page().txtFilter, Qt::Key_Escape);
    EXPECT_EQ(column(0), QStringList({"Knight Lore", "Sabre Wulf", "Batman", "Cobra", "Éxodo"}));

    insertGame(program.db(), {.title = "Zynaps", .publisher = "Hewson"});
    press("cmdReload");
    // Zynaps' Hewson falls between Ocean and Dinamic in the descending order kept through the
    // reload.
    EXPECT_EQ(column(0),
              QStringList({"Knight Lore", "Sabre Wulf", "Batman", "Cobra", "Zynaps", "Éxodo"}));
    EXPECT_EQ(shownTitle(), "Knight Lore");
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Knight Lore by Ultimate");
    EXPECT_EQ(header()->sortIndicatorOrder(), Qt::DescendingOrder);
}

TEST_F(LibraryView, TheHeaderMenuAddsColumnsAndBordersMove) {
    catalogue();
    program.db().execute("UPDATE Game SET Machine='128K', Rating=3 WHERE Game='Batman'");
    start();
    ASSERT_TRUE(header()->isSectionHidden(4));

    // A right click on the header opens the menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 5),
                            header()->viewport()->mapToGlobal(QPoint(20, 5)));
    QApplication::sendEvent(header()->viewport(), &click);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (QAction* a : menu->actions())
        offered << a->text();
    EXPECT_EQ(offered,
              QStringList({"Machine", "Type", "Files", "Favourite", "Rating", "Last played"}));
    for (QAction* a : menu->actions())
        if (a->text() == "Type" || a->text() == "Machine" || a->text() == "Rating") a->trigger();
    menu->close();

    EXPECT_FALSE(header()->isSectionHidden(4));
    // Column 3 is Machine, 4 Type and 7 Rating. Games without a type show Arcade. Batman is first
    // by title, and Rating 3 shows as three stars.
    EXPECT_EQ(column(4), QStringList({"Isometric", "Arcade", "Arcade", "Arcade", "Arcade"}));
    EXPECT_EQ(column(3).front(), "128K");
    EXPECT_EQ(column(7).front(), "★★★");
    // Two clicks sort Type descending, so Isometric (Batman) leads the Arcade games.
    clickHeader(4);
    clickHeader(4);
    EXPECT_EQ(column(0).front(), "Batman");
    // A reload reads them with the rest.
    program.db().execute("UPDATE Game SET Machine='+3' WHERE Game='Cobra'");
    press("cmdReload");
    EXPECT_EQ(column(0).front(), "Batman");
    // Cobra is second: after Batman, ties on Arcade run by title.
    EXPECT_EQ(column(3), QStringList({"128K", "+3", "", "", ""})); // Batman, Cobra

    // Dragging the border between "Game" and the next column gives that column the width.
    const int publisher = header()->sectionSize(1);
    const int title = header()->sectionSize(0);
    // Shrinking Game by 60 widens Publisher by 60, so the other columns keep their widths.
    header()->resizeSection(0, title - 60);
    EXPECT_EQ(header()->sectionSize(1), publisher + 60);
}

} // namespace
} // namespace records_tests
