// The main window as a library view: it sizes to the screen, remembers how the user left it
// and, with no games, says where to start.
#include "app/frmMain.h"
#include "gamelist/EmptyCatalogue.h"
#include "gamelist/GameListView.h"
#include "maintenance/UtilitiesPage.h"
#include "records/GameDetailsPage.h"
#include "scan/frmScan.h"
#include "sgdimport/frmConvertDB.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>

using namespace testing_support;

namespace {

class LibraryWindow : public MainWindowTest {
protected:
    // IDs follow the order of insertion here, as the later tests rely on: 2 is Batman and 3 is
    // Cobra. By title, Batman comes first.
    void catalogue() {
        for (const char* title :
             {"Knight Lore", "Batman", "Cobra", "Sabre Wulf", "Head over Heels"})
            insertGame(program.db(), {.title = title});
    }
    app::frmMain& open() {
        app::frmMain& w = startMain();
        w.show();
        return w;
    }
    // Closes the window as the user does and opens it again on the same catalogue.
    app::frmMain& reopen() {
        // Closing the window as the user does comes before destroying it, so the settings file
        // exists afterwards. The new window then reads what the old one left.
        main_->close();
        main_.reset();
        return open();
    }
    gamelist::GameListView* list() { return main().lvwGame(); }
    void clickHeader(int column) {
        QHeaderView* h = list()->header();
        // The point is the centre of the section in viewport coordinates. sectionViewportPosition
        // follows scrolling and moved sections, so the click lands on the right column.
        const QPoint at(h->sectionViewportPosition(column) + h->sectionSize(column) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }
    QString shownTitle() { return main().gameDetails().txtGame->text(); }
    // The per-user configuration lives under the temporary program folder, so each test starts
    // with no remembered window and the tests never share one.
    QString settingsFile() { return program.file("config/Tapevault/Tapevault.conf"); }
};

TEST_F(LibraryWindow, ResizesAndTheListGrowsWithIt) {
    catalogue();
    app::frmMain& w = open();
    // Neither the window nor its pages insist on more than fits a 1366x768 screen at 125 %.
    EXPECT_LE(w.minimumSize().width(), 1000);
    EXPECT_LE(w.minimumSize().height(), 560);
    EXPECT_LE(w.minimumSizeHint().width(), 1000);
    EXPECT_LE(w.minimumSizeHint().height(), 560);
    EXPECT_GT(w.maximumSize().width(), 4000);
    EXPECT_TRUE(w.windowFlags() & Qt::WindowMaximizeButtonHint);

    w.resize(w.minimumSize());
    QCoreApplication::processEvents();
    const QSize small = list()->size();
    // The window gains 300x200, and the list must take at least 250x150 of it. At most 50 pixels
    // each way may go to other widgets, so the list, not the margins, absorbs the growth.
    w.resize(w.minimumSize() + QSize(300, 200));
    QCoreApplication::processEvents();
    EXPECT_GE(list()->width(), small.width() + 250);
    EXPECT_GE(list()->height(), small.height() + 150);
}

TEST_F(LibraryWindow, OpensNoLargerThanTheScreensFreeArea) {
    catalogue();
    // Remembered from a larger screen.
    {
        QDir().mkpath(program.file("config/Tapevault"));
        app::frmMain big(prompts);
        big.resize(3000, 2000);
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue("Window/geometry", big.saveGeometry());
    }
    app::frmMain& w = open();
    const QRect area = w.screen()->availableGeometry();
    // Down to the smallest size (the test screen may be smaller than any real one).
    EXPECT_EQ(w.width(), std::max(area.width(), w.minimumWidth()));
    EXPECT_LE(w.frameGeometry().height(), std::max(area.height(), w.minimumHeight()));
    EXPECT_GE(w.frameGeometry().top(), area.top());
}

TEST_F(LibraryWindow, RemembersItsPlaceColumnsOrderPageAndGame) {
    catalogue();
    app::frmMain& w = open();
    w.setGeometry(QRect(QPoint(4, 30), w.minimumSize() + QSize(10, 10)));
    // Machine from the header's menu, the order by publisher the other way round, a wider
    // publisher column.
    QMenu* menu = list()->columnMenu();
    for (QAction* a : menu->actions())
        if (a->text() == "Machine") a->trigger();
    ASSERT_FALSE(list()->isColumnHidden(gamelist::GameListModel::Machine));
    // The second click on the same header reverses the order the first one set, which leaves it
    // descending, as asserted next.
    clickHeader(gamelist::GameListModel::Publisher);
    clickHeader(gamelist::GameListModel::Publisher);
    ASSERT_EQ(list()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    list()->header()->resizeSection(gamelist::GameListModel::Publisher, 190);
    // Batman, shown on the Reviews page.
    const int batman = list()->findId(2);
    // The item is scrolled into view first so that itemRect gives a point inside the viewport that
    // a click can reach.
    list()->scrollToItem(batman);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->itemRect(batman).center());
    ASSERT_EQ(shownTitle(), "Batman");
    w.tabGames->setCurrentIndex(2);
    // The geometry is taken before reopening, so the comparison below covers both size and
    // position, not just the size.
    const QRect placed = w.geometry();

    app::frmMain& again = reopen();
    EXPECT_TRUE(QFile::exists(settingsFile()));
    EXPECT_EQ(again.geometry().size(), placed.size());
    EXPECT_EQ(again.geometry().topLeft(), placed.topLeft());
    EXPECT_FALSE(list()->isColumnHidden(gamelist::GameListModel::Machine));
    EXPECT_EQ(list()->header()->sortIndicatorSection(), gamelist::GameListModel::Publisher);
    EXPECT_EQ(list()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
    EXPECT_EQ(list()->header()->sectionSize(gamelist::GameListModel::Publisher), 190);
    EXPECT_EQ(again.tabGames->currentIndex(), 2);
    EXPECT_EQ(shownTitle(), "Batman");
    // The restored game is checked three ways: the title in the details page, the list's
    // selection, and the window's own selected item. All three must agree on Batman's row.
    EXPECT_EQ(list()->selectedItem(), list()->findId(2));
    EXPECT_EQ(again.iSelected_Item(), list()->findId(2));
}

TEST_F(LibraryWindow, RemembersTheMaximisedState) {
    catalogue();
    open().showMaximized();
    QCoreApplication::processEvents();
    // reopen() returns the new window, so each check reads the state restored from what the
    // previous window saved on close.
    EXPECT_TRUE(reopen().isMaximized());
    main().showNormal();
    QCoreApplication::processEvents();
    EXPECT_FALSE(reopen().isMaximized());
}

TEST_F(LibraryWindow, AGameThatIsGoneRestoresTheFirstGame) {
    catalogue();
    open();
    const int cobra = list()->findId(3);
    list()->scrollToItem(cobra);
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->itemRect(cobra).center());
    ASSERT_EQ(shownTitle(), "Cobra");
    main_->close();
    main_.reset();
    // The row is deleted only after the window has closed and remembered Cobra, and closeDb lets
    // the next start open the file afresh.
    program.db().execute("DELETE FROM Game WHERE ID=3;");
    program.closeDb();

    open();
    // With the remembered game gone, the window falls back to the first row in title order, which
    // is Batman, at item 1, and no message box is shown.
    EXPECT_EQ(shownTitle(), "Batman");
    EXPECT_EQ(main().iSelected_Item(), 1);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(LibraryWindow, SettingsThatMakeNoSenseAreIgnored) {
    catalogue();
    QDir().mkpath(program.file("config/Tapevault"));
    {
        QSettings settings(settingsFile(), QSettings::IniFormat);
        // Every value here is of the wrong kind or out of range: bytes that are no geometry, tab
        // 99, a non-numeric game, and an unknown column name.
        settings.setValue("Window/geometry", QByteArray("not a geometry"));
        settings.setValue("Window/tab", 99);
        settings.setValue("Window/game", "many");
        settings.setValue("GameList/columns", QStringList({"Nothing", "Year"}));
        settings.setValue("GameList/sortColumn", "Nothing");
    }
    app::frmMain& w = open();
    // Each bad value falls back to a default: the first tab, the first game by title and sorting
    // by Title. Of the stored columns, the unknown name is dropped and Year is kept, and
    // Publisher, not listed, stays hidden.
    EXPECT_EQ(w.tabGames->currentIndex(), 0);
    EXPECT_EQ(shownTitle(), "Batman");
    EXPECT_EQ(list()->header()->sortIndicatorSection(), gamelist::GameListModel::Title);
    EXPECT_TRUE(list()->isColumnHidden(gamelist::GameListModel::Publisher));
    EXPECT_FALSE(list()->isColumnHidden(gamelist::GameListModel::Year));
    // Whatever geometry results must at least overlap the screen's free area, so the window cannot
    // open off screen.
    EXPECT_TRUE(w.frameGeometry().intersects(w.screen()->availableGeometry()));
}

TEST_F(LibraryWindow, AnEmptyCatalogueSaysWhereToStart) {
    app::frmMain& w = open();
    records::GameDetailsPage& page = w.gameDetails();
    gamelist::EmptyCatalogue* empty = page.fraEmpty;
    ASSERT_TRUE(empty->isVisible());
    EXPECT_FALSE(list()->isVisible());
    EXPECT_EQ(empty->lblEmpty->text(),
              "There are no games in the catalogue yet.\nImport the games of an SGD database file, "
              "or add a folder of tapes and snapshots (.tap, .tzx, .z80, .sna).");
    EXPECT_EQ(empty->cmdImportSgd->text(), "Import an SGD file\u2026");
    EXPECT_EQ(empty->cmdAddFolder->text(), "Add a folder of games\u2026");

    // The first button is Convert: its warning, its file dialog, its window.
    QFile sgd(program.file("GAMES.DAT"));
    ASSERT_TRUE(sgd.open(QIODevice::WriteOnly));
    sgd.close();
    prompts.yes();
    prompts.file(sgd.fileName());
    empty->cmdImportSgd->click();
    // The warning and then the file dialog are recorded in that order. prompts is not cleared
    // later, so the folder dialog below is entry 2.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].title, "WARNING!!!");
    EXPECT_EQ(prompts.shown[1].kind, "file");
    EXPECT_EQ(prompts.shown[1].text, "SGD Data Files (*.DAT)|*.dat");
    sgdimport::frmConvertDB* import = sgdimport::importWindow(w);
    ASSERT_NE(import, nullptr);
    import->close();

    // The second is Scan: its folder dialog, its window.
    QDir().mkpath(program.file("games"));
    prompts.folder(program.file("games"));
    empty->cmdAddFolder->click();
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.shown[2].kind, "folder");
    EXPECT_EQ(prompts.shown[2].text, "Add Games From Folder");
    scan::frmScan* scan = scan::scanWindow(w);
    ASSERT_NE(scan, nullptr);
    scan->close();

    // A game added by hand takes the panel's place with the list.
    w.cmdAction[2]->click();
    page.txtGame->setText("Jetpac");
    page.cboPublisher->setEditText("Ultimate");
    page.cboAuthor->setEditText("Tim Stamper");
    page.cboType->setEditText("Arcade");
    page.cboLanguage->setEditText("English");
    page.txtYear->setText("1983");
    prompts.ok(); // "Record Saved"
    w.cmdAction[0]->click();
    EXPECT_TRUE(list()->isVisible());
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(list()->count(), 1);
}

TEST_F(LibraryWindow, AFilterWithoutMatchesIsStillTheList) {
    catalogue();
    open();
    main().gameDetails().txtFilter->setText("zzz");
    // A filter that matches nothing leaves the list visible and empty. The empty-catalogue panel
    // depends on the catalogue having no games, not on what the filter shows.
    EXPECT_EQ(list()->count(), 0);
    EXPECT_TRUE(list()->isVisible());
    EXPECT_FALSE(main().gameDetails().fraEmpty->isVisible());
}

} // namespace
