// Engine errors inside event handlers: each is shown in a box and the window goes on working.
#include "app/Application.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "records/GameDetailsPage.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>

using namespace testing_support;

namespace {

// What the user does: real mouse clicks, delivered through the application's event dispatch
// like a click on the screen.
void clickWidget(QWidget* w, QPoint at = {}) {
    ASSERT_TRUE(w);
    QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? w->rect().center() : at);
}

void clickTab(app::frmMain& w, int index) {
    QTabBar* bar = w.tabGames->tabBar();
    clickWidget(bar, bar->tabRect(index).center());
}

void clickListItem(gamelist::GameListView* list, int row) {
    ASSERT_LT(row, list->count());
    clickWidget(list->viewport(), list->itemRect(row + 1).center());
}

// An object whose handling of one event fails the way a handler might.
class FailingObject : public QObject {
public:
    static inline const QEvent::Type kFail = QEvent::Type(QEvent::User + 1);
    std::function<void()> fail;
    int handled = 0;

    bool event(QEvent* e) override {
        if (e->type() != kFail) return QObject::event(e);
        ++handled;
        fail();
        return true;
    }
};

class LastResort : public MainWindowTest {};

TEST_F(LastResort, AnEscapedErrorIsShownAndTheProgramGoesOn) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString text;
        QString title;
    };
    const Case cases[] = {
        {"engine error", [] { throw db::DbError(5, "database is locked"); },
         "There was an error working with the database. Error 5: database is locked",
         "Database Error"},
        {"closed catalogue", [] { general::connection().execute("SELECT 1"); },
         "There was an error working with the database. Error 3420: Object invalid or no "
         "longer set.",
         "Database Error"},
        {"other error", [] { throw std::runtime_error("out of cheese"); },
         "There was an unexpected error. out of cheese", "Error"},
    };
    ASSERT_TRUE(app::Application::instance());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        FailingObject target;
        target.fail = c.fail;
        // Once sent directly and once from the event loop, as a timer or a click would be.
        prompts.ok(2);
        QEvent direct(FailingObject::kFail);
        EXPECT_FALSE(QCoreApplication::sendEvent(&target, &direct));
        QCoreApplication::postEvent(&target, new QEvent(FailingObject::kFail));
        QCoreApplication::processEvents();
        EXPECT_EQ(target.handled, 2);
        ASSERT_EQ(prompts.messages().size(), 2u);
        for (const auto& box : prompts.messages()) {
            EXPECT_EQ(box.text, c.text);
            EXPECT_EQ(box.title, c.title);
            EXPECT_EQ(box.buttons, ui::Buttons::Ok);
            EXPECT_EQ(box.icon, ui::Icon::Critical);
        }
        // The loop keeps delivering events afterwards.
        target.fail = [] {};
        QCoreApplication::postEvent(&target, new QEvent(FailingObject::kFail));
        QCoreApplication::processEvents();
        EXPECT_EQ(target.handled, 3);
        // The last resort keeps a note of each, for the tests that nothing reaches it.
        EXPECT_EQ(app::Application::instance()->escaped().size(), 2);
        app::Application::instance()->clearEscaped();
    }
}

const QString kClosed = "Object invalid or no longer set.";
const QString kClosedBox =
    "There was an error working with the database. Error 3420: Object invalid or no longer set.";

class WithoutCatalogue : public MainWindowTest {
protected:
    void TearDown() override {
        if (main_) main_->hide();
    }
};

TEST_F(WithoutCatalogue, EveryTabCanBeChosenAfterAFailedStart) {
    QFile::remove(program.databasePath());
    prompts.ok(2); // the open box and "Invalid Database"
    app::frmMain& w = startMain();
    w.show();
    QCoreApplication::processEvents();
    prompts.clear();

    struct Case {
        int tab;
        QString text; // the box the tab shows; empty for none
        QString title;
    };
    const Case cases[] = {
        {1, "", ""},
        {2, "", ""},
        {3, "", ""},
        {4, "Please Save the Game before adding Images.", "Cannot Add Images"},
        {5, kClosedBox, "Database Error"},
        {6, "", ""},
        {7,
         "These utilities can seriously affect the workings of your database. \nIt is "
         "recommended that you backup the database file before using these utilities.",
         "Warning"},
        {0, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        prompts.clear();
        if (!c.text.isEmpty()) prompts.ok();
        clickTab(w, c.tab);
        EXPECT_EQ(w.currentTab(), c.tab);
        EXPECT_EQ(prompts.messageTexts(), c.text.isEmpty() ? QStringList() : QStringList{c.text});
        if (!c.text.isEmpty()) {
            EXPECT_EQ(prompts.last().title, c.title);
        }
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(general::connection().isOpen());
    EXPECT_FALSE(QFile::exists(program.databasePath()));
}

// The catalogue goes away under the running program (here: its file was deleted, and the
// Repair that followed could not open it again). Every later action meets a closed catalogue.
class LostCatalogue : public MainWindowTest {
protected:
    void SetUp() override {
        for (const char* title : {"Atic Atac", "Jetpac", "Sabre Wulf"})
            insertGame(program.db(), {.title = title, .publisher = "Ultimate"});
        startMain();
        main().show();
        QCoreApplication::processEvents();
        ASSERT_TRUE(QFile::remove(program.databasePath()));
        prompts.ok();
        clickTab(main(), 7); // the Utilities warning
        prompts.ok();
        clickWidget(button(&main(), "cmdCompact")); // fails: the file is gone
        ASSERT_EQ(prompts.last().title, "Error");
        ASSERT_FALSE(general::connection().isOpen());
        clickTab(main(), 0);
        prompts.clear();
    }
    void TearDown() override { main().hide(); }
};

TEST_F(LostCatalogue, EachActionShowsABoxAndTheWindowStaysUsable) {
    app::frmMain& w = main();
    struct Box {
        QString text;
        QString title;
    };
    struct Case {
        const char* action;
        std::function<void()> act;
        std::vector<Box> boxes;
    };
    // The first actions meet the closed catalogue with the start-up's game still shown; the
    // failed click leaves no game selected, as a failed show does.
    const std::vector<Case> cases = {
        {"Save",
         [&] { clickWidget(w.cmdAction[0]); },
         {{"Error Adding Game. 3420 " + kClosed, ""}, {"Game Not Saved", "Not Saved"}}},
        {"Controls tab", [&] { clickTab(w, 1); }, {{kClosedBox, "Database Error"}}},
        {"Pictures tab",
         [&] { clickTab(w, 4); },
         {{"There was an error whilst retrieving the pictures. " + kClosed,
           "Pictures not loaded"}}},
        {"Administer tab", [&] { clickTab(w, 5); }, {{kClosedBox, "Database Error"}}},
        {"back to Game Details", [&] { clickTab(w, 0); }, {}},
        // The click first turns the emulator box to its first entry, which reads that
        // emulator's path and reports its own failure.
        {"click in the list",
         [&] { clickListItem(w.lvwGame(), 1); },
         {{"There was an error loading the stored path for the selected emulator. (Z80)" + kClosed,
           "Emulator Path (Load Error)"},
          {kClosedBox, "Database Error"}}},
        {"next game", [&] { clickWidget(w.cmdRecord[0]); }, {{kClosedBox, "Database Error"}}},
        {"last game", [&] { clickWidget(w.cmdRecord[3]); }, {{kClosedBox, "Database Error"}}},
        {"Reload", [&] { clickWidget(button(&w, "cmdReload")); }, {{kClosed, "Load_All"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        prompts.clear();
        prompts.ok(int(c.boxes.size()));
        c.act();
        const auto shown = prompts.messages();
        ASSERT_EQ(shown.size(), c.boxes.size()) << prompts.messageTexts().join(" / ").toStdString();
        for (size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].text, c.boxes[i].text);
            EXPECT_EQ(shown[i].title, c.boxes[i].title);
        }
        EXPECT_TRUE(w.isVisible());
    }
    // Still answering the user: the About box opens and closes.
    prompts.modal([](QDialog& about) { about.accept(); });
    clickWidget(w.cmdAbout);
    EXPECT_EQ(prompts.last().text, "frmAbout");
    // Every box came from a handler's own guard, none from the last resort.
    EXPECT_TRUE(app::Application::instance()->escaped().isEmpty());
}

} // namespace
