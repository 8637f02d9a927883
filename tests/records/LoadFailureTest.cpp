// A load of the catalogue that fails part-way (a damaged page, a lock the engine stopped waiting
// for) replaces nothing: the list, its counters, its filter and the game shown stay as they
// were, and the window goes on working. At start-up the list stays empty, and says so once.
#include "RecordsFixture.h"

#include "admin/AdministerPage.h"
#include "gamelist/EmptyCatalogue.h"
#include "shell/General.h"
#include "support/StatementFaults.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>

namespace records_tests {
namespace {

// The last read of a load: the engine's order of the titles.
const QString kLastRead = "SELECT ID FROM Game ORDER BY Game, ID;";

// What the user sees of the list and the game shown.
struct View {
    QStringList rows;
    QString counters, titleLine, shownTitle, filter, actions, pictures;
    bool panel = false;
    bool operator==(const View&) const = default;
};

void PrintTo(const View& v, std::ostream* os) {
    *os << v.counters.toStdString() << " [" << v.rows.join(" / ").toStdString() << "] "
        << v.shownTitle.toStdString() << " filter '" << v.filter.toStdString() << "' "
        << v.actions.toStdString() << (v.panel ? " panel" : " list");
}

class LoadFailure : public RecordsTest {
protected:
    // Twelve games; some have a file on disk, one a file that is gone.
    void catalogue() {
        struct Row {
            const char* title;
            const char* publisher;
            const char* author;
            const char* file; // "" none, else a name in the folder; "gone" for a missing one
        };
        const Row rows[] = {
            {"Knight Lore", "Ultimate", "Chris Stamper", "knight.tap"},
            {"Sabre Wulf", "Ultimate", "Tim Stamper", ""},
            {"Head over Heels", "Ocean", "Jon Ritman", "heels.tzx"},
            {"Batman", "Ocean", "Jon Ritman", "gone"},
            {"ÉXODO", "Dinamic", "Víctor Ruiz", ""},
            {"Manic Miner", "Bug-Byte", "Matthew Smith", "miner.tap"},
            {"Jet Set Willy", "Software Projects", "Matthew Smith", ""},
            {"Lords of Midnight", "Beyond", "Mike Singleton", ""},
            {"Doomdark's Revenge", "Beyond", "Mike Singleton", ""},
            {"Cobra", "Ocean", "Jonathan Smith", "cobra.z80"},
            {"Ant Attack", "Quicksilva", "Sandy White", ""},
            {"Zynaps", "Hewson", "Dominic Robinson", ""},
        };
        for (const Row& r : rows) {
            const qint64 id = insertGame(program.db(), {.title = QString::fromUtf8(r.title),
                                                        .publisher = r.publisher,
                                                        .author = QString::fromUtf8(r.author)});
            const QString file = QLatin1String(r.file);
            if (file.isEmpty()) continue;
            const QString path = program.file(file == "gone" ? "gone.sna" : file);
            if (file != "gone") QFile(path).open(QIODevice::WriteOnly);
            program.db().execute("UPDATE Game SET TAPPath=? WHERE ID=?", {path, id});
        }
    }

    // The Files column, from the header's menu as the user adds it.
    void showFilesColumn() {
        for (QAction* a : games()->columnMenu()->actions())
            if (a->text() == "Files" && !a->isChecked()) a->trigger();
        ASSERT_FALSE(games()->isColumnHidden(gamelist::GameListModel::Files));
    }

    // Each listed row's texts, the Files column's once every file has been looked at.
    QStringList rows() {
        QStringList out;
        for (int i = 1; i <= games()->count(); ++i) {
            QStringList texts;
            for (int c = 0; c < gamelist::GameListModel::ColumnCount; ++c)
                if (!games()->isColumnHidden(c)) texts << games()->text(i, c);
            out << texts.join(" | ");
        }
        return out;
    }
    QStringList settledRows() {
        QElapsedTimer waited;
        waited.start();
        while (rows().join('\n').contains(QStringLiteral("\u2026")) && waited.elapsed() < 10000)
            QTest::qWait(10);
        const QStringList now = rows();
        EXPECT_FALSE(now.join('\n').contains(QStringLiteral("\u2026")));
        return now;
    }

    View view() {
        return {settledRows(),
                counters(),
                main().lblTitle->text(),
                shownTitle(),
                page().txtFilter->text(),
                actions(),
                enabledPattern(&main(), "cmdPics", 3),
                page().stkList->currentWidget() == page().fraEmpty};
    }

    // Types into the filter box, then empties it with Escape as the user does.
    void typeAndClear(const QString& text, const QStringList& expected) {
        page().txtFilter->setFocus();
        QTest::keyClicks(page().txtFilter, text);
        QStringList titles;
        for (int i = 1; i <= games()->count(); ++i)
            titles << games()->text(i, 0);
        EXPECT_EQ(titles, expected);
        settledRows(); // every listed row's Files text can be read
        QTest::keyClick(page().txtFilter, Qt::Key_Escape);
        EXPECT_EQ(games()->count(), 12);
    }

    void expectOneBox(const QString& text, const QString& title) {
        ASSERT_EQ(prompts.messages().size(), 1u)
            << prompts.messageTexts().join(" / ").toStdString();
        EXPECT_EQ(prompts.last().text, text);
        EXPECT_EQ(prompts.last().title, title);
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
        prompts.clear();
    }

    StatementFaults faults; // before the window opens its catalogue
};

TEST_F(LoadFailure, AReloadFailingAtAnyReadChangesNothingAndTheWindowGoesOn) {
    catalogue();
    start();
    showFilesColumn();
    const QStringList all = {"Ant Attack",         "Batman",      "Cobra",
                             "Doomdark's Revenge", "ÉXODO",       "Head over Heels",
                             "Jet Set Willy",      "Knight Lore", "Lords of Midnight",
                             "Manic Miner",        "Sabre Wulf",  "Zynaps"};

    // A reload that works, to learn its reads and the rows each gives.
    faults.record();
    press("cmdReload");
    faults.stop();
    const QStringList reads = faults.statements();
    const std::vector<int> given = faults.rows();
    const int last = int(reads.indexOf(kLastRead));
    ASSERT_GE(last, 5) << reads.join('\n').toStdString();
    clickGame(3);
    const View before = view();
    ASSERT_EQ(before.counters, "3 of 12");
    ASSERT_EQ(before.shownTitle, "Cobra");
    EXPECT_TRUE(before.rows.contains("Cobra | Ocean | 1985 | Yes"));
    EXPECT_TRUE(before.rows.contains("Batman | Ocean | 1985 | Missing"));

    for (int read = 0; read <= last; ++read) {
        // At its start, and part-way through a read of several rows.
        for (int afterRows : {0, 2}) {
            if (afterRows > 0 && given[size_t(read)] <= afterRows) continue;
            SCOPED_TRACE(reads[read].toStdString() + " after " + std::to_string(afterRows));
            prompts.ok();
            faults.failAt(read, afterRows);
            press("cmdReload");
            faults.stop();
            ASSERT_TRUE(faults.failed());
            expectOneBox("interrupted", "Load_All");
            EXPECT_EQ(view(), before);
            // The list is the catalogue's as it was: the filter finds in it, in title order.
            typeAndClear("o", {"Batman", "Cobra", "Doomdark's Revenge", "ÉXODO", "Head over Heels",
                               "Jet Set Willy", "Knight Lore", "Lords of Midnight", "Zynaps"});
            typeAndClear("smith", {"Cobra", "Jet Set Willy", "Manic Miner"});
            QStringList titles;
            for (int i = 1; i <= games()->count(); ++i)
                titles << games()->text(i, 0);
            EXPECT_EQ(titles, all);
            clickGame(3);
            EXPECT_EQ(view(), before);
        }
    }

    // And a reload after all that works as ever.
    press("cmdReload");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(counters(), "1 of 12");
    EXPECT_EQ(shownTitle(), "Ant Attack");
    EXPECT_EQ(actions(), "00101"); // as a reload leaves them
}

TEST_F(LoadFailure, ARefreshAfterAnAmendThatFailsKeepsTheList) {
    catalogue();
    app::frmMain& w = start();
    clickGame(2);
    const View before = view();

    // An amended publisher; leaving the Administer tab refreshes every list, and that fails.
    w.setCurrentTab(5);
    QTreeWidget* items = list(&w, "lvwSelect");
    const auto found = items->findItems("Beyond", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                      items->visualItemRect(found.first()).center());
    lineEdit(&w, "txtSelected")->setText("Beyond Software");
    prompts.ok(); // "The Item has been updated."
    press("cmdAdmin(0)");
    prompts.clear();
    prompts.ok(2); // "Refreshing database", then the failure
    faults.failFirst("FROM Authors");
    w.setCurrentTab(0);
    faults.stop();
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].title, "Refreshing database");
    EXPECT_EQ(prompts.messages()[1].text, "interrupted");
    EXPECT_EQ(prompts.messages()[1].title, "Load_All");
    prompts.clear();
    // The list as it was (the old name still shows), and the window answers clicks.
    View after = view();
    after.actions = before.actions; // the tab pages set their own patterns
    EXPECT_EQ(after, before);
    EXPECT_TRUE(rows().contains("Lords of Midnight | Beyond | 1985"));
    clickGame(6);
    EXPECT_EQ(shownTitle(), "Head over Heels");
    EXPECT_EQ(counters(), "6 of 12");
    EXPECT_EQ(actions(), "11111");
    // The next refresh (here Reload) brings the new name in.
    press("cmdReload");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_TRUE(rows().contains("Lords of Midnight | Beyond Software | 1985"));
    EXPECT_EQ(counters(), "1 of 12");
}

// At start-up there is no list to keep: it stays empty, the error is said once, and the
// filter, Search and Reload are off. The empty-catalogue panel does not claim an empty
// catalogue.
TEST_F(LoadFailure, AStartUpFailingAtAnyReadSaysSoOnceAndLeavesAnEmptyList) {
    catalogue();
    // The reads of the start-up's load, as a start that works makes them.
    faults.record();
    startMain();
    faults.stop();
    QStringList reads = faults.statements();
    const int first = int(reads.indexOf("SELECT * FROM Publishers ORDER BY PublisherName;"));
    const int last = int(reads.indexOf(kLastRead));
    ASSERT_GE(first, 0);
    ASSERT_GT(last, first + 5);
    reads = reads.mid(first, last - first + 1);
    // The look at the catalogue's layout before it: a read that fails there is no old layout.
    reads.prepend("SELECT PlayCount FROM Game;");
    reads.prepend("SELECT * FROM Configuration;");

    for (const QString& read : reads) {
        SCOPED_TRACE(read.toStdString());
        main_->Form_Unload();
        main_.reset();
        prompts.clear();
        prompts.ok();
        faults.failFirst(read);
        app::frmMain& w = start();
        faults.stop();
        ASSERT_TRUE(faults.failed());
        expectOneBox("There was an error loading the database. interrupted", "Form_Load");
        EXPECT_EQ(games()->count(), 0);
        EXPECT_EQ(counters(), "0 of 0");
        EXPECT_EQ(page().stkList->currentWidget(), games());
        EXPECT_FALSE(page().txtFilter->isEnabled());
        EXPECT_EQ(actions(), "00000");
        EXPECT_FALSE(button(&w, "cmdReload")->isEnabled());
        // Clicks after the error: nothing to show, nothing said.
        showFilesColumn();
        QTest::keyClicks(page().txtFilter, "o");
        QTest::mouseClick(games()->viewport(), Qt::LeftButton, {}, QPoint(20, 10));
        for (int i = 0; i < 4; ++i)
            press(QStringLiteral("cmdRecord(%1)").arg(i));
        w.setCurrentTab(1);
        w.setCurrentTab(0);
        EXPECT_EQ(games()->count(), 0);
        EXPECT_EQ(counters(), "0 of 0");
        EXPECT_EQ(actions(), "00000"); // nothing acts on a catalogue that was not loaded
        EXPECT_TRUE(prompts.shown.empty());
    }
}

// The load of a restart meets a damaged page of the title index (the file was damaged while
// the program was not running): said once, and no claim of an empty catalogue.
TEST_F(LoadFailure, ADamagedTitleIndexAtStartUp) {
    catalogue();
    db::Database& db = program.db();
    const qint64 rootPage =
        scalar(db, "SELECT rootpage FROM sqlite_schema WHERE name='GameTitle'").toInt64();
    const qint64 size = scalar(db, "PRAGMA page_size").toInt64();
    ASSERT_GT(rootPage, 1);
    program.closeDb(); // everything in the file itself
    QFile file(program.databasePath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek((rootPage - 1) * size));
    file.write(QByteArray(32, '\xff'));
    file.close();

    prompts.ok();
    app::frmMain& w = start();
    expectOneBox("There was an error loading the database. database disk image is malformed",
                 "Form_Load");
    EXPECT_EQ(counters(), "0 of 0");
    EXPECT_EQ(page().stkList->currentWidget(), games());
    EXPECT_FALSE(page().txtFilter->isEnabled());
    EXPECT_EQ(actions(), "00000");
    EXPECT_FALSE(button(&w, "cmdReload")->isEnabled());
}

} // namespace
} // namespace records_tests
