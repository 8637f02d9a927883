/*
 * Checks the look and behaviour of the program's windows. The main window's tab captions, button
 * texts and layout order are covered, as are record arrows that keep their contrast under a light
 * palette and under a dark one set while the window is open. The About box is checked for its
 * version and its link underline on hover. The splash screen must hand over to a loaded main
 * window once its timer fires. The About box is reached through prompts.modal, which gets the
 * dialog the window runs modally, so the checks run inside that callback while the dialog exists.
 */
#include "app/frmAbout.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "support/Finders.h"
#include "support/Palette.h"
#include "support/TempProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QThread>

using namespace testing_support;

namespace {

// Adds nothing to MainWindowTest; the separate name only groups these tests.
class Windows : public MainWindowTest {};

// The record arrows are drawn in the palette's colours, so a dark palette, also one chosen
// while the window is open, leaves them visible.
TEST_F(Windows, RecordArrowsFollowThePalette) {
    app::frmMain& w = startMain();
    const QColor light = QApplication::palette().color(QPalette::Button);
    for (QPushButton* b : w.cmdRecord)
        EXPECT_GE(contrast(inkOf(b->icon()), light), 100) << b->objectName().toStdString();
    // The dark palette is set after the window was built, so the arrows must follow a change of
    // palette, not just the palette at creation.
    ApplicationPalette dark(darkPalette());
    for (QPushButton* b : w.cmdRecord) {
        EXPECT_GE(contrast(inkOf(b->icon()), darkPalette().color(QPalette::Button)), 100)
            << b->objectName().toStdString();
        // Disabled arrows are drawn in the same grey whichever palette is in use.
        EXPECT_EQ(inkOf(b->icon(), QIcon::Disabled), QColor(127, 127, 127));
    }
}

TEST_F(Windows, MainWindowHasItsTabsAndButtonsInOrder) {
    app::frmMain& w = startMain();
    QStringList captions;
    for (int i = 0; i < w.tabGames->count(); ++i)
        captions << w.tabGames->tabText(i);
    EXPECT_EQ(captions, (QStringList{"Game Details", "Controls", "Reviews", "Notes/Pokes",
                                     "Pictures", "Administer", "Files", "Utilities"}));
    const char* names[] = {"Save", "Delete", "Add", "Cancel", "Search"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(w.cmdAction[i]->text(), QLatin1String(names[i]));
    // Bottom right, left to right: Search, Save, Delete, Add, Cancel.
    w.show();
    QCoreApplication::processEvents();
    // Worked example: for i=0, (0+4)%5 is 4, so Search must lie left of Save; for i=1, 2 and 3,
    // each button lies left of the next. Together they give Search, Save, Delete, Add, Cancel.
    for (int i : {0, 1, 2, 3})
        EXPECT_LT(w.cmdAction[(i + 4) % 5]->x(), w.cmdAction[i]->x()) << i;
    EXPECT_EQ(w.cmdAbout->toolTip(), "Reload the entire database.");
    // Different minimum and maximum sizes mean the window is not fixed in size.
    EXPECT_NE(w.minimumSize(), w.maximumSize()); // the user sizes the window
    w.hide();
}

TEST_F(Windows, AboutBoxShowsVersionAndUnderlinesTheLinkOnHover) {
    app::frmMain& w = startMain();
    bool checked = false;
    prompts.modal([&](QDialog& d) {
        // The cast holds only because cmdAbout is the click that runs a dialog here.
        auto& about = static_cast<app::frmAbout&>(d);
        EXPECT_EQ(about.windowTitle(), "About Tapevault");
        EXPECT_EQ(about.lblVersion->text(), "v4.0.0");
        EXPECT_TRUE(about.findChild<QLabel*>("lblName")->text() ==
                    "Tapevault - Sinclair ZX Spectrum Database");
        EXPECT_TRUE(about.findChild<QLabel*>("lblName")->font().bold());
        // A mouse move at (2,2) sent to the link label must underline it; the same move sent to
        // the form must remove the underline.
        QMouseEvent overLink(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(about.lblWebsite, &overLink);
        EXPECT_TRUE(about.lblWebsite->font().underline());
        QMouseEvent overForm(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&about, &overForm);
        EXPECT_FALSE(about.lblWebsite->font().underline());
        checked = true;
    });
    click(&w, "cmdAbout");
    // Confirms the callback ran at all, so its checks cannot pass by being skipped.
    EXPECT_TRUE(checked);
}

// The catalogue is closed first so the main window opens it itself when the splash timer fires.
TEST_F(Windows, SplashTimerShowsTheLoadedMainWindowAndCloses) {
    insertGame(program.db(), {.title = "Jetpac"});
    program.closeDb();
    app::frmMain w(prompts);
    app::frmSplash splash(w);
    splash.show();
    splash.Timer1.start();
    QElapsedTimer waited;
    waited.start();
    // Pumps events in 10 ms slices with 2 ms sleeps until the splash hides, giving up after 5000
    // ms so a timer that never fires fails the checks instead of hanging.
    while (splash.isVisible() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    EXPECT_FALSE(splash.isVisible());
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.loaded());
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: Jetpac by Ocean");
    w.close();
}

} // namespace
