/*
 * Tests the Administer tab of the main window, where publishers, authors, types and languages are
 * listed, renamed and deleted. Each test seeds a temporary database, starts the main window,
 * switches to tab 5 and drives the page through widgets found by object name. The scripted prompts
 * are given the user's answers before each click and record the boxes shown. Results are checked
 * in the list, the text box, the recorded boxes and by counting rows over general::connection().
 */
#include "admin/AdministerPage.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "records/Lookups.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstring>

using namespace testing_support;

namespace {

// The items of the game list with exactly this title.
QList<int> itemsTitled(const gamelist::GameListView& list, const QString& title) {
    QList<int> items;
    // Game list items are numbered from 1 to count, so the loop is inclusive; column 0 is compared
    // with the title.
    for (int i = 1; i <= list.count(); ++i)
        if (list.text(i, 0) == title) items << i;
    return items;
}

class Administer : public MainWindowTest {
protected:
    admin::AdministerPage& page() { return main().administer(); }
    QTreeWidget* lvwSelect() { return list(&main(), "lvwSelect"); }
    QLineEdit* txtSelected() { return lineEdit(&main(), "txtSelected"); }

    // Clicks the item with this text, as the user would.
    QTreeWidgetItem* pick(const QString& text) {
        // The match is exact on the visible text. A missing item fails the test but returns null,
        // so callers can stop with ASSERT_TRUE.
        const auto found = lvwSelect()->findItems(text, Qt::MatchExactly);
        if (found.isEmpty()) {
            ADD_FAILURE() << "No item " << text.toStdString();
            return nullptr;
        }
        lvwSelect()->setCurrentItem(found.first());
        // setCurrentItem does not emit itemClicked, so the signal is sent by hand to reach the
        // page's click handling.
        emit lvwSelect()->itemClicked(found.first(), 0);
        return found.first();
    }

    QStringList names() {
        QStringList out;
        for (int i = 0; i < lvwSelect()->topLevelItemCount(); ++i)
            out << lvwSelect()->topLevelItem(i)->text(0);
        return out;
    }

    // Types characters one at a time, as the keyboard does.
    void type(const QString& text) {
        for (QChar c : text)
            txtSelected()->insert(QString(c));
    }

    qint64 count(const QString& sql, const QVariantList& params = {}) {
        // Reads the first value the query returns as a 64-bit count.
        return scalar(general::connection(), sql, params).toInt64();
    }
};

TEST_F(Administer, AmendedPublisherIsStoredTrimmedAndMainListsRefreshOnLeaving) {
    insertGame(program.db(), {.title = "Jetpac", .publisher = "Ultimate"});
    insertGame(program.db(), {.title = "Skool Daze", .publisher = "Microsphere"});
    app::frmMain& w = startMain();
    w.setCurrentTab(5);
    QTreeWidgetItem* item = pick("Ultimate");
    ASSERT_TRUE(item);
    EXPECT_EQ(txtSelected()->text(), "Ultimate");

    // Spaces are typed around the name so the test can check that both the stored and the shown
    // name come back trimmed.
    txtSelected()->setText("  Ultimate's Play  ");
    // Queues the OK for the success box the amend shows.
    prompts.ok();
    click(&w, "cmdAdmin(0)");
    EXPECT_EQ(prompts.last().text, "The Item has been updated.");
    EXPECT_EQ(prompts.last().title, "Save successful");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(item->text(0), "Ultimate's Play");
    EXPECT_EQ(count("SELECT count(*) FROM Publishers WHERE PublisherName=?", {"Ultimate's Play"}),
              1);
    EXPECT_TRUE(w.administer().bAdministered);
    // The game list still shows the old name until the tab is left.
    auto jetpac = itemsTitled(*w.lvwGame(), "Jetpac");
    ASSERT_EQ(jetpac.size(), 1);
    EXPECT_EQ(w.lvwGame()->text(jetpac.first(), 1), "Ultimate");

    // Leaving the tab shows a refreshing box, so an OK is queued for it first.
    prompts.ok();
    w.setCurrentTab(0);
    EXPECT_EQ(prompts.last().title, "Refreshing database");
    jetpac = itemsTitled(*w.lvwGame(), "Jetpac");
    ASSERT_EQ(jetpac.size(), 1);
    EXPECT_EQ(w.lvwGame()->text(jetpac.first(), 1), "Ultimate's Play");
    // The publisher box is reloaded too: the new name is offered and the old one is gone.
    EXPECT_GE(combo(&w, "cboPublisher")->findText("Ultimate's Play"), 0);
    EXPECT_LT(combo(&w, "cboPublisher")->findText("Ultimate"), 0);
}

TEST_F(Administer, DeletingATypeRemovesItsGamesButNotTheirPokesAndPictures) {
    const qint64 jetpac = insertGame(program.db(), {.title = "Jetpac", .type = "Arcade"});
    insertGame(program.db(), {.title = "Pssst", .type = "Arcade"});
    insertGame(program.db(), {.title = "The Hobbit", .type = "Adventure"});
    // A poke and a picture are keyed to the first game's id, to show that deleting its type leaves
    // them in place.
    program.db().execute(
        "INSERT INTO Pokes (PokeID, Poke, Description) VALUES (?, '23456,0', 'Lives')", {jetpac});
    program.db().execute(
        "INSERT INTO Pictures (PicID, Path, Title) VALUES (?, '/pics/j.gif', 'Title')", {jetpac});
    app::frmMain& w = startMain();
    w.setCurrentTab(5);
    // Option 2 lists the types, sorted by name.
    click(&w, "optSelect(2)");
    EXPECT_EQ(names(), QStringList({"Adventure", "Arcade"}));
    pick("Arcade");

    // No keeps everything.
    prompts.no();
    click(&w, "cmdAdmin(1)");
    EXPECT_EQ(prompts.last().text, "Do you wish this item to be deleted?\nDeleting will result in "
                                   "all games using this particular item being removed from the "
                                   "database.");
    EXPECT_EQ(prompts.last().title, "Delete Item?");
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 3);
    EXPECT_EQ(count("SELECT count(*) FROM Types"), 2);

    // Yes answers the confirmation, then OK answers the box reporting the delete.
    prompts.yes();
    prompts.ok();
    click(&w, "cmdAdmin(1)");
    EXPECT_EQ(prompts.last().text, "The Item has been deleted.");
    EXPECT_EQ(prompts.last().title, "Deleted");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(count("SELECT count(*) FROM Types WHERE Type='Arcade'"), 0);
    // Both games of the deleted type go; only the game of the other type remains.
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Game WHERE Game='The Hobbit'"), 1);
    // The poke and picture rows outlive their game.
    EXPECT_EQ(count("SELECT count(*) FROM Pokes WHERE PokeID=?", {jetpac}), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Pictures WHERE PicID=?", {jetpac}), 1);
    EXPECT_EQ(names(), QStringList({"Adventure"}));

    // The deleted games leave the main list once the tab is left.
    prompts.ok();
    w.setCurrentTab(0);
    EXPECT_EQ(prompts.last().title, "Refreshing database");
    EXPECT_EQ(w.lvwGame()->count(), 1);
}

// Leaving the tab reloads the list with its first game selected; the fields must show that
// game, or a Save would write the deleted game's fields over it.
TEST_F(Administer, LeavingAfterADeleteShowsTheGameASaveWrites) {
    insertGame(program.db(), {.title = "Jetpac", .type = "Arcade"});
    insertGame(program.db(),
               {.title = "The Hobbit", .publisher = "Melbourne House", .type = "Adventure"});
    app::frmMain& w = startMain();
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "Jetpac");
    w.setCurrentTab(5);
    click(&w, "optSelect(2)");
    pick("Arcade");
    prompts.yes();
    prompts.ok();
    click(&w, "cmdAdmin(1)");
    prompts.ok();
    w.setCurrentTab(0);
    EXPECT_EQ(prompts.last().title, "Refreshing database");

    // The reloaded list selects its first item, 1, which is now the remaining game.
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "The Hobbit");
    EXPECT_EQ(combo(&w, "cboPublisher")->currentText(), "Melbourne House");
    EXPECT_EQ(w.lblTitle->text(), "Selected Game: The Hobbit by Melbourne House");

    // Save must update the remaining game in place with its own fields and type, and must not
    // write the deleted game back.
    click(&w, "cmdAction(0)"); // Save: an edit, no box
    EXPECT_EQ(count("SELECT count(*) FROM Game WHERE Game='The Hobbit' AND TypeCode="
                    "(SELECT TypeCode FROM Types WHERE Type='Adventure')"),
              1);
    EXPECT_EQ(count("SELECT count(*) FROM Game WHERE Game='Jetpac'"), 0);
}

TEST_F(Administer, DeletingWithUnusedTickedLeavesTheListEmptyUntilUnticked) {
    insertGame(program.db(), {.title = "Jetpac", .language = "English"});
    records::getOrCreate(program.db(), records::Lookup::Language, "Spanish");
    records::getOrCreate(program.db(), records::Lookup::Language, "German");
    app::frmMain& w = startMain();
    w.setCurrentTab(5);
    // The box is ticked before any option is chosen. The option click then lists only the
    // languages no game uses, leaving out the used one.
    page().chkUnused->setChecked(true);
    click(&w, "optSelect(3)");
    EXPECT_EQ(names(), QStringList({"German", "Spanish"}));
    pick("German");
    prompts.yes();
    prompts.ok();
    click(&w, "cmdAdmin(1)");
    // After the delete the list is emptied rather than rebuilt. The table keeps 2 rows: the used
    // language and the one unused language left.
    EXPECT_EQ(lvwSelect()->topLevelItemCount(), 0);
    EXPECT_EQ(count("SELECT count(*) FROM Languages"), 2);
    click(&w, "optSelect(3)");
    // Clicking the option again rebuilds the unused list without the deleted language.
    EXPECT_EQ(names(), QStringList({"Spanish"}));
    // Unticking brings back every language, the used one too.
    click(&w, "chkUnused");
    EXPECT_EQ(names(), QStringList({"English", "Spanish"}));
}

TEST_F(Administer, UnusedListsShowOnlyItemsNoGameUses) {
    using records::Lookup;
    insertGame(program.db(), {.title = "Jetpac",
                              .publisher = "Ultimate",
                              .author = "Tim Stamper",
                              .type = "Arcade",
                              .language = "English"});
    insertGame(program.db(), {.title = "Zork",
                              .publisher = "Infocom",
                              .author = "Dave Lebling",
                              .type = "Adventure",
                              .language = "German"});
    // Options 0 to 3 pair with publishers, authors, types and languages, as the cases below show.
    struct Case {
        int option;
        Lookup kind;
        QStringList unusedNames; // added without a game, in any order
        QString header;
        QStringList expected; // sorted by name
    };
    const Case cases[] = {
        {0, Lookup::Publisher, {"Zeppelin", "Alligata"}, "Publishers", {"Alligata", "Zeppelin"}},
        {1, Lookup::Author, {"Matthew Smith"}, "Authors", {"Matthew Smith"}},
        {2, Lookup::Type, {"Strategy", "Puzzle"}, "Types", {"Puzzle", "Strategy"}},
        {3, Lookup::Language, {"Spanish"}, "Languages", {"Spanish"}},
    };
    for (const Case& c : cases)
        for (const QString& name : c.unusedNames)
            records::getOrCreate(program.db(), c.kind, name);
    app::frmMain& w = startMain();
    w.setCurrentTab(5);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.header.toStdString());
        const QString option = QStringLiteral("optSelect(%1)").arg(c.option);
        // The full list of the kind holds the used items too.
        click(&w, option);
        // Each kind has two used items from the two seeded games, so the full list has two more
        // rows than the unused one; for types that is 2 + 2 = 4.
        EXPECT_EQ(lvwSelect()->topLevelItemCount(), c.expected.size() + 2);
        // The list follows the box at once, and an option clicked while it is ticked lists
        // that kind's unused items.
        click(&w, "chkUnused");
        EXPECT_EQ(names(), c.expected);
        click(&w, option);
        EXPECT_EQ(lvwSelect()->headerItem()->text(0), c.header);
        EXPECT_EQ(names(), c.expected);
        EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00101");
        for (int i = 0; i < lvwSelect()->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvwSelect()->topLevelItem(i);
            // Each listed item carries a positive key in UserRole.
            EXPECT_GT(item->data(0, Qt::UserRole).toLongLong(), 0);
        }
        click(&w, "chkUnused");
        // This click unticks the box again, and the full list comes back under the same header.
        EXPECT_FALSE(page().chkUnused->isChecked());
        EXPECT_EQ(lvwSelect()->topLevelItemCount(), c.expected.size() + 2);
        EXPECT_EQ(lvwSelect()->headerItem()->text(0), c.header);
    }
    // None of these clicks may show a box.
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Administer, UnusedScanShowsEachHitWithTheHourglassWhileItRuns) {
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        records::getOrCreate(program.db(), records::Lookup::Publisher, name);
    app::frmMain& w = startMain();
    w.setCurrentTab(5);
    page().chkUnused->setChecked(true);
    int seenItems = -1;
    Qt::CursorShape seenCursor = Qt::ArrowCursor;
    bool optionsEnabled = true;
    // Runs at the first moment the scan lets events through.
    QTimer::singleShot(0, [&] {
        seenItems = lvwSelect()->topLevelItemCount();
        if (QApplication::overrideCursor()) seenCursor = QApplication::overrideCursor()->shape();
        optionsEnabled = page().optSelect[1]->isEnabled();
    });
    click(&w, "optSelect(0)");
    // By then one of the three publishers is listed, the wait cursor is up and the options are
    // disabled.
    EXPECT_EQ(seenItems, 1);
    EXPECT_EQ(seenCursor, Qt::WaitCursor);
    EXPECT_FALSE(optionsEnabled);
    EXPECT_EQ(names(), QStringList({"Alpha", "Beta", "Gamma"}));
    // Afterwards the cursor override is gone and the options are enabled again.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(page().optSelect[1]->isEnabled());
}

TEST_F(Administer, OptionClickKeepsTheTextAndChangesItsLimit) {
    records::getOrCreate(program.db(), records::Lookup::Author, "Someone");
    app::frmMain& w = startMain();
    w.setCurrentTab(5);
    // Sixty characters is above the language limit of 15 and the publisher and type limit of 50,
    // but below the author limit of 101.
    const QString sixty(60, QLatin1Char('a'));

    // 101 before any option is clicked.
    type(sixty + QString(50, QLatin1Char('b')));
    EXPECT_EQ(txtSelected()->text().size(), 101);

    txtSelected()->setText(sixty);
    // Changing the kind must not cut text that is already there, even text longer than the new
    // limit.
    click(&w, "optSelect(3)"); // Language: 15
    EXPECT_EQ(txtSelected()->text(), sixty);
    type("more");
    // The box already holds more than its limit, so typed characters are refused.
    EXPECT_EQ(txtSelected()->text(), sixty);
    txtSelected()->clear();
    type(QString(20, QLatin1Char('c')));
    // Of 20 typed characters only the first 15 are taken.
    EXPECT_EQ(txtSelected()->text(), QString(15, QLatin1Char('c')));

    struct Case {
        const char* option;
        int limit;
    };
    for (const Case& c : {Case{"optSelect(0)", 50}, Case{"optSelect(1)", 101},
                          Case{"optSelect(2)", 50}, Case{"optSelect(3)", 15}}) {
        SCOPED_TRACE(c.option);
        txtSelected()->clear();
        click(&w, c.option);
        type(QString(120, QLatin1Char('d')));
        EXPECT_EQ(txtSelected()->text().size(), c.limit);
        // textLimit reports the same limit the box enforces.
        EXPECT_EQ(page().textLimit(), c.limit);
    }

    // Amend then applies the kept text to the selected item of the new kind.
    click(&w, "optSelect(1)");
    // The pick fills the box with the item's name, so the new text is set again after it.
    txtSelected()->setText("Someone Else");
    pick("Someone");
    txtSelected()->setText("Someone Else");
    prompts.ok();
    click(&w, "cmdAdmin(0)");
    EXPECT_EQ(count("SELECT count(*) FROM Authors WHERE AuthorName='Someone Else'"), 1);
}

TEST_F(Administer, AmendAndDeleteRefuseWithoutTextOrWithoutSelectedItem) {
    insertGame(program.db(), {.title = "Jetpac", .publisher = "Ultimate"});
    app::frmMain& w = startMain();
    w.setCurrentTab(5);

    for (const char* button : {"cmdAdmin(0)", "cmdAdmin(1)"}) {
        SCOPED_TRACE(button);
        // Text of only spaces counts as no text, for Amend and Delete alike.
        txtSelected()->setText("   ");
        prompts.ok();
        click(&w, button);
        EXPECT_EQ(prompts.last().text, "Nothing was selected.");
        EXPECT_EQ(prompts.last().title, "Invalid Entry");
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    }

    // Text typed, but nothing picked in the list.
    lvwSelect()->clearSelection();
    txtSelected()->setText("New Name");
    prompts.clear();
    // Two OKs answer the two boxes: the refusal, then the could-not-save notice.
    prompts.ok(2);
    click(&w, "cmdAdmin(0)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, "Item not selected correctly.");
    EXPECT_EQ(prompts.messages()[0].title, "Save Not Allowed");
    EXPECT_EQ(prompts.messages()[1].text, "The Item could not be saved.");
    EXPECT_EQ(prompts.messages()[1].title, "Could not save");

    prompts.clear();
    prompts.ok(2);
    click(&w, "cmdAdmin(1)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, "Item not selected correctly.");
    EXPECT_EQ(prompts.messages()[0].title, "Delete not allowed");
    EXPECT_EQ(prompts.messages()[1].text, "The Item could not be deleted.");
    EXPECT_EQ(prompts.messages()[1].title, "Could not delete");

    // Neither refusal changed the database or marked the page as administered.
    EXPECT_EQ(count("SELECT count(*) FROM Publishers WHERE PublisherName='Ultimate'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 1);
    EXPECT_FALSE(w.administer().bAdministered);
}

TEST_F(Administer, AFailedDeleteOfTheGamesKeepsTheItemToo) {
    insertGame(program.db(), {.title = "Jetpac", .publisher = "Ultimate"});
    // A trigger that aborts every delete from Game makes removing the publisher's games fail.
    program.db().execute("CREATE TRIGGER refuse BEFORE DELETE ON Game "
                         "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    app::frmMain& w = startMain();
    w.setCurrentTab(5);
    ASSERT_TRUE(pick("Ultimate"));
    prompts.yes();
    // One Yes answers the confirmation, and two OKs answer the error box and the could-not-delete
    // box: three boxes in all.
    prompts.ok(2);
    click(&w, "cmdAdmin(1)");
    ASSERT_EQ(prompts.messages().size(), 3u);
    EXPECT_TRUE(prompts.messages()[1].text.startsWith(
        "There was an error whilst attempting to delete the selected item. "));
    EXPECT_EQ(prompts.messages()[2].text, "The Item could not be deleted.");
    // The publisher row stays, because its games could not be removed.
    EXPECT_EQ(count("SELECT count(*) FROM Publishers WHERE PublisherName='Ultimate'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 1);
    EXPECT_FALSE(w.administer().bAdministered);
}

TEST_F(Administer, EngineErrorsShowTheirBoxesAndChangeNothing) {
    insertGame(program.db(), {.title = "Jetpac", .publisher = "Ultimate"});
    records::getOrCreate(program.db(), records::Lookup::Type, "Puzzle");
    app::frmMain& w = startMain();
    w.setCurrentTab(5);
    QTreeWidgetItem* item = pick("Ultimate");
    ASSERT_TRUE(item);
    txtSelected()->setText("Renamed");
    // With the connection gone every statement fails.
    general::connection().close();

    // The closed connection makes the amend fail; two OKs answer its error box and the
    // could-not-save box.
    prompts.ok(2);
    click(&w, "cmdAdmin(0)");
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_TRUE(
        prompts.messages()[0].text.startsWith("There was an error saving the selected item. "));
    EXPECT_EQ(prompts.messages()[0].title, "Not Saved");
    EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.messages()[1].text, "The Item could not be saved.");
    EXPECT_EQ(item->text(0), "Ultimate");
    EXPECT_FALSE(w.administer().bAdministered);

    prompts.clear();
    prompts.yes();
    prompts.ok(2);
    click(&w, "cmdAdmin(1)");
    ASSERT_EQ(prompts.messages().size(), 3u);
    EXPECT_TRUE(prompts.messages()[1].text.startsWith(
        "There was an error whilst attempting to delete the selected item. "));
    EXPECT_EQ(prompts.messages()[1].title, "Error Deleting");
    EXPECT_EQ(prompts.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.messages()[2].text, "The Item could not be deleted.");
    EXPECT_EQ(prompts.messages()[2].title, "Could not delete");
    // The failed delete leaves the publisher in the list.
    EXPECT_EQ(names(), QStringList({"Ultimate"}));

    struct Case {
        const char* option;
        const char* text;
        const char* title;
    };
    // Each kind's unused query fails the same way. Its box text starts with a fixed sentence, and
    // the engine's message follows it.
    const Case cases[] = {
        {"optSelect(0)", "There was an error whilst loading unused Publishers. ",
         "Error In Unused Publishers"},
        {"optSelect(1)", "There was an error whilst loading unused Authors. ",
         "Error In Unused Authors"},
        {"optSelect(2)", "There was an error whilst loading unused Types. ",
         "Error In Unused Types"},
        {"optSelect(3)", "There was an error whilst loading unused Languages. ",
         "Error In Unused Languages"},
    };
    page().chkUnused->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        prompts.ok();
        click(&w, c.option);
        EXPECT_TRUE(prompts.last().text.startsWith(QLatin1String(c.text)));
        // Text longer than the fixed part shows that the engine's message was appended.
        EXPECT_GT(prompts.last().text.size(), qsizetype(strlen(c.text)));
        EXPECT_EQ(prompts.last().title, c.title);
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
        // Even on failure the wait cursor is removed and the options are enabled again.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(page().optSelect[0]->isEnabled());
    }
    // Reopens the database so the final counts can run and show that nothing changed.
    general::Open_Database(prompts);
    EXPECT_EQ(count("SELECT count(*) FROM Publishers WHERE PublisherName='Ultimate'"), 1);
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 1);
}

} // namespace
