/*
 * Drives the Sinclair User reviews window from the main window. The fixture fills the database,
 * starts the main window, picks an issue in cboSUIssue and moves to tab 2. openReviews then clicks
 * the Reviews button and hands the modal frmReviews to a lambda. The tests check the listed games
 * and double-clicks on them by ID, the Keep Focus box, a game the main list lacks, and an issue
 * with no games.
 */
#include "app/frmMain.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "records/GameDetailsPage.h"
#include "reviews/ReviewsPage.h"
#include "reviews/frmReviews.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTreeWidget>

using namespace testing_support;

namespace {

// A real double-click on an item: press, release, double-click, release.
void doubleClick(QTreeWidget* tree, QTreeWidgetItem* item) {
    // ASSERT_NE in a void helper returns from the helper only, so a missing row fails the test
    // without sending any events.
    ASSERT_NE(item, nullptr);
    QWidget* viewport = tree->viewport();
    // The item's centre is in viewport coordinates, which is why the events go to the viewport and
    // not to the tree.
    const QPoint at = tree->visualItemRect(item).center();
    const QPointF global = viewport->mapToGlobal(QPointF(at));
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), global, Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport, &e);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    send(QEvent::MouseButtonDblClick, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
}

// Rows are found by the game ID in column 0's UserRole data, not by text, because two rows share
// the title "Exolon"; null when no row has the ID.
QTreeWidgetItem* itemWithTag(QTreeWidget* tree, qint64 id) {
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->data(0, Qt::UserRole).toLongLong() == id)
            return tree->topLevelItem(i);
    return nullptr;
}

// Sinclair User issue 5 reviewed three games, two of them with the same title; a fourth
// game was reviewed elsewhere.
class ReviewsWindow : public MainWindowTest {
protected:
    void SetUp() override {
        hewson = insertGame(program.db(), {.title = "Exolon", .publisher = "Hewson", .suIssue = 5});
        ocean = insertGame(program.db(), {.title = "Exolon", .publisher = "Ocean", .suIssue = 5});
        // All three are in issue 5, and only the publishers tell the two Exolons apart.
        orphan = insertGame(program.db(), {.title = "Ant Attack", .suIssue = 5});
        // A publisher row that has gone: the game still lists, with an empty publisher.
        program.db().execute("UPDATE Game SET Publisher=9999 WHERE ID=?", {orphan});
        // Zynaps is in issue 7, so it must stay out of issue 5's list.
        elsewhere = insertGame(program.db(), {.title = "Zynaps", .suIssue = 7});
        // The combo's text for issue code 5, used both to select the issue and in the expected
        // window title.
        issue = scalar(program.db(), "SELECT SinclairUserIssue FROM SinclairUserIssues WHERE "
                                     "SinclairUserIssueCode=5")
                    .toString();
        startMain();
        QComboBox* box = combo(&main(), "cboSUIssue");
        box->setCurrentIndex(box->findText(issue));
        main().setCurrentTab(2);
    }

    // Opens the window from the Reviews button and lets `drive` work in it.
    void openReviews(std::function<void(reviews::frmReviews&)> drive) {
        // driven shows that the handler ran, so a click that opens no dialog fails the check after
        // it.
        bool driven = false;
        prompts.modal([&](QDialog& d) {
            driven = true;
            // A dialog of any other type makes the reference dynamic_cast throw std::bad_cast.
            drive(dynamic_cast<reviews::frmReviews&>(d));
        });
        click(&main(), "cmdCover(5)");
        EXPECT_TRUE(driven);
    }

    qint64 hewson = 0, ocean = 0, orphan = 0, elsewhere = 0;
    QString issue;
};

TEST_F(ReviewsWindow, ListsTheIssuesGamesAndDoubleClickSelectsByID) {
    // Ocean's Exolon comes first, so the second pass shows the selection moving by ID between rows
    // with the same title.
    for (qint64 wanted : {ocean, hewson}) {
        SCOPED_TRACE(wanted);
        // The previous pass's double-click left the main window on tab 0, so each pass returns to
        // tab 2.
        main().setCurrentTab(2);
        openReviews([&](reviews::frmReviews& r) {
            EXPECT_EQ(r.windowTitle(), "Sinclair User: " + issue);
            EXPECT_EQ(r.lvwReviews->headerItem()->text(0), "Game");
            EXPECT_EQ(r.lvwReviews->headerItem()->text(1), "Publisher");
            EXPECT_FALSE(r.chkRemain->isChecked());
            EXPECT_EQ(r.chkRemain->text(), "Keep Focus on Reviews");
            EXPECT_EQ(r.chkRemain->toolTip(),
                      "If selected when selected a game focus will remain on the Reviews tab, "
                      "else it will default to the main.");
            EXPECT_EQ(r.lblInfo->text(), "Double-click game to load details.");

            QStringList rows;
            for (int i = 0; i < r.lvwReviews->topLevelItemCount(); ++i) {
                QTreeWidgetItem* it = r.lvwReviews->topLevelItem(i);
                // Each row becomes "title|publisher|id"; the orphan, whose publisher row is gone,
                // gives "Ant Attack||id".
                rows << it->text(0) + "|" + it->text(1) + "|" +
                            it->data(0, Qt::UserRole).toString();
            }
            // Sorting keeps the check independent of the order the window lists the rows in.
            rows.sort();
            EXPECT_EQ(rows, QStringList({"Ant Attack||" + QString::number(orphan),
                                         "Exolon|Hewson|" + QString::number(hewson),
                                         "Exolon|Ocean|" + QString::number(ocean)}));

            doubleClick(r.lvwReviews, itemWithTag(r.lvwReviews, wanted));
            EXPECT_FALSE(r.isVisible());
        });
        EXPECT_EQ(main().selectedGameId(), wanted);
        EXPECT_EQ(main().lvwGame()->selectedItem(), main().iSelected_Item());
        const QString publisher = wanted == ocean ? "Ocean" : "Hewson";
        EXPECT_EQ(main().lblTitle->text(), "Selected Game: Exolon by " + publisher);
        EXPECT_EQ(combo(&main(), "cboPublisher")->currentText(), publisher);
        EXPECT_EQ(lineEdit(&main(), "txtCurrentRec")->text(),
                  QString::number(main().iSelected_Item()));
        // With chkRemain unticked, selecting a game moves the main window to tab 0.
        EXPECT_EQ(main().currentTab(), 0);
    }
    prompts.expectAllUsed();
}

TEST_F(ReviewsWindow, KeepFocusStaysOnTheReviewsTab) {
    openReviews([&](reviews::frmReviews& r) {
        r.chkRemain->setChecked(true);
        doubleClick(r.lvwReviews, itemWithTag(r.lvwReviews, ocean));
    });
    // The ticked box keeps the main window on the reviews tab, with the issue still chosen.
    EXPECT_EQ(main().currentTab(), 2);
    EXPECT_EQ(main().selectedGameId(), ocean);
    EXPECT_EQ(combo(&main(), "cboSUIssue")->currentText(), issue);

    // The window opens afresh: the box is unticked again.
    openReviews([&](reviews::frmReviews& r) { EXPECT_FALSE(r.chkRemain->isChecked()); });
    prompts.expectAllUsed();
}

TEST_F(ReviewsWindow, GameMissingFromTheMainListLeavesTheWindowOpen) {
    // The main list holds a search result that lacks the Exolons.
    main().lvwGame()->clear();
    db::Recordset rs = general::connection().openRecordset(
        "SELECT Publishers.PublisherName, Game.Game, Game.Year, Game.ID FROM Publishers "
        "RIGHT JOIN Game ON Publishers.PublisherCode = Game.Publisher WHERE Game.ID=?",
        {elsewhere});
    main().gameDetails().Add_Games_Listview(rs);
    main().showGame(elsewhere);
    const QString title = main().lblTitle->text();
    QComboBox* box = combo(&main(), "cboSUIssue");
    box->setCurrentIndex(box->findText(issue));

    openReviews([&](reviews::frmReviews& r) {
        doubleClick(r.lvwReviews, itemWithTag(r.lvwReviews, hewson));
        // The game cannot be found in the main list, so the window stays open.
        EXPECT_TRUE(r.isVisible());
    });
    // The selection stays on the one row, Zynaps, and the title label keeps its earlier text.
    EXPECT_EQ(main().iSelected_Item(), 1);
    EXPECT_EQ(main().selectedGameId(), elsewhere);
    EXPECT_EQ(main().lblTitle->text(), title);
    EXPECT_EQ(main().currentTab(), 2);
    prompts.expectAllUsed();
}

// No game was inserted for issue code 9.
TEST_F(ReviewsWindow, IssueWithoutGamesListsNothing) {
    QComboBox* box = combo(&main(), "cboSUIssue");
    box->setCurrentIndex(box->findText(
        scalar(program.db(),
               "SELECT SinclairUserIssue FROM SinclairUserIssues WHERE SinclairUserIssueCode=9")
            .toString()));
    openReviews([&](reviews::frmReviews& r) {
        EXPECT_EQ(r.lvwReviews->topLevelItemCount(), 0);
        // With no rows to click, the handler is called directly; without a selected item it leaves
        // the window open.
        r.lvwReviews_DblClick();
        EXPECT_TRUE(r.isVisible());
    });
    prompts.expectAllUsed();
}

} // namespace
