// The filter box over the game list: typing refills the list with the games whose title,
// publisher or author holds every typed word, and the first of them is shown.
#include "RecordsFixture.h"

#include "shell/General.h"

#include <QApplication>
#include <QClipboard>
#include <QKeySequence>
#include <QTabWidget>

namespace records_tests {
namespace {

class Filter : public RecordsTest {
protected:
    // Eleven games; listed by title, "Batman" first.
    void catalogue() {
        struct Row {
            const char* title;
            const char* publisher;
            const char* author;
        };
        const Row rows[] = {
            {"Knight Lore", "Ultimate", "Chris Stamper"},
            {"Sabre Wulf", "Ultimate", "Tim Stamper"},
            {"Head over Heels", "Ocean", "Jon Ritman"},
            {"Batman", "Ocean", "Jon Ritman"},
            {"Crafton & Xunk", "Ère Informatique", "Rémi Herbulot"},
            {"Mundial de Fútbol", "Opera Soft", "Pedro Ruiz"},
            {"ÉXODO", "Dinamic", "Víctor Ruiz"},
            {"Manic Miner", "Bug-Byte", "Matthew Smith"},
            {"Jet Set Willy", "Software Projects", "Matthew Smith"},
            {"Lords of Midnight", "Beyond", "Mike Singleton"},
            {"Doomdark's Revenge", "Beyond", "Mike Singleton"},
        };
        for (const Row& r : rows)
            insertGame(program.db(), {.title = QString::fromUtf8(r.title),
                                      .publisher = QString::fromUtf8(r.publisher),
                                      .author = QString::fromUtf8(r.author)});
    }
    QLineEdit* box() { return page().txtFilter; }
    // Types letter by letter, also letters that no key of an English keyboard gives.
    void type(const QString& text) {
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(box(), char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, box(), Qt::Key_unknown, QString(c),
                                    Qt::NoModifier);
        }
    }
    void escape() { QTest::keyClick(box(), Qt::Key_Escape); }
    QStringList listed() {
        QStringList titles;
        for (int i = 1; i <= games()->count(); ++i)
            titles << games()->text(i, 0);
        return titles;
    }
    QString titleLine() { return main().lblTitle->text(); }
};

TEST_F(Filter, TypingListsTheMatchesAndShowsTheFirst) {
    catalogue();
    app::frmMain& w = start();
    EXPECT_EQ(box()->placeholderText(), "Title, publisher or author");
    EXPECT_TRUE(box()->isClearButtonEnabled());
    EXPECT_TRUE(box()->text().isEmpty());
    box()->setFocus();

    struct Case {
        const char* typed;
        QStringList titles;
        const char* publisher; // of the first match
    } cases[] = {
        {"ight", {"Knight Lore", "Lords of Midnight"}, "Ultimate"}, // inside a word
        {"heels head", {"Head over Heels"}, "Ocean"},               // words in any order
        {"OCEAN", {"Batman", "Head over Heels"}, "Ocean"},          // a publisher
        {"stamper", {"Knight Lore", "Sabre Wulf"}, "Ultimate"},     // an author
        {"ruiz exodo", {QString::fromUtf8("ÉXODO")}, "Dinamic"},    // author and title
        {"ocean bat", {"Batman"}, "Ocean"},                         // publisher and title
        // Accents and case ignored alike for every letter.
        {"ere", {"Crafton & Xunk"}, "Ère Informatique"},
        {"ÈRE", {"Crafton & Xunk"}, "Ère Informatique"},
        {"futbol", {QString::fromUtf8("Mundial de Fútbol")}, "Opera Soft"},
        {"éxodo", {QString::fromUtf8("ÉXODO")}, "Dinamic"},
        {"remi", {"Crafton & Xunk"}, "Ère Informatique"},
        {"  smith   willy ", {"Jet Set Willy"}, "Software Projects"},
        // A word inside another one asks for nothing more; single letters are words too.
        {"man batman", {"Batman"}, "Ocean"},
        {"x k", {"Crafton & Xunk"}, "Ère Informatique"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        escape();
        type(QString::fromUtf8(c.typed));
        EXPECT_EQ(listed(), c.titles);
        EXPECT_EQ(w.iSelected_Item(), 1);
        EXPECT_EQ(games()->selectedItem(), 1);
        EXPECT_EQ(shownTitle(), c.titles.first());
        EXPECT_EQ(page().cboPublisher->currentText(), QString::fromUtf8(c.publisher));
        EXPECT_EQ(titleLine(),
                  "Selected Game: " + c.titles.first() + " by " + QString::fromUtf8(c.publisher));
        EXPECT_EQ(counters(), QStringLiteral("1 of %1").arg(c.titles.size()));
        EXPECT_EQ(actions(), "11111");
        EXPECT_EQ(w.focusWidget(), box()); // the user types on
    }
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Filter, TheBoxTakesAFewHundredCharactersAndAPasteIsCutToThem) {
    catalogue();
    start();
    box()->setFocus();
    // A page pasted by mistake: the words at its start, then a megabyte of blanks and a word
    // that matches nothing.
    const QString page = "  ocean  bat" + QString(1 << 20, QLatin1Char(' ')) + "zzz";
    QApplication::clipboard()->setText(page);
    QTest::keyClick(box(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box()->text(), page.left(200));
    EXPECT_EQ(listed(), QStringList({"Batman"}));
    // Typed text beyond the bound is not taken either.
    type("zzz");
    EXPECT_EQ(box()->text(), page.left(200));
    EXPECT_EQ(listed(), QStringList({"Batman"}));
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Filter, RecordButtonsMoveWithinTheMatches) {
    catalogue();
    app::frmMain& w = start();
    type("beyond");
    ASSERT_EQ(listed(), QStringList({"Doomdark's Revenge", "Lords of Midnight"}));
    press("cmdRecord(0)"); // next
    EXPECT_EQ(w.iSelected_Item(), 2);
    EXPECT_EQ(shownTitle(), "Lords of Midnight");
    EXPECT_EQ(counters(), "2 of 2");
    press("cmdRecord(0)"); // next on the last match
    EXPECT_EQ(shownTitle(), "Lords of Midnight");
    press("cmdRecord(2)"); // first
    EXPECT_EQ(shownTitle(), "Doomdark's Revenge");
    press("cmdRecord(3)"); // last
    EXPECT_EQ(counters(), "2 of 2");
    clickGame(1);
    EXPECT_EQ(shownTitle(), "Doomdark's Revenge");
    EXPECT_EQ(titleLine(), "Selected Game: Doomdark's Revenge by Beyond");
}

TEST_F(Filter, NoMatchEmptiesTheListAndTheFields) {
    catalogue();
    app::frmMain& w = start();
    type("batz");
    EXPECT_EQ(games()->count(), 0);
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(counters(), "0 of 0");
    EXPECT_EQ(shownTitle(), "");
    EXPECT_EQ(page().cboPublisher->currentText(), "");
    EXPECT_EQ(titleLine(), "No games match the filter.");
    EXPECT_EQ(actions(), "00111");
    for (int i = 0; i < 4; ++i)
        press(QStringLiteral("cmdRecord(%1)").arg(i));
    EXPECT_EQ(counters(), "0 of 0");

    // Taking the last letter back finds the game again.
    QTest::keyClick(box(), Qt::Key_Backspace);
    EXPECT_EQ(listed(), QStringList({"Batman"}));
    EXPECT_EQ(shownTitle(), "Batman");
    EXPECT_EQ(actions(), "11111");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Filter, EmptyingTheBoxListsEveryGameAndKeepsTheShownOne) {
    catalogue();
    app::frmMain& w = start();
    const QStringList everything = listed();
    ASSERT_EQ(everything.size(), 11);

    type("smith");
    clickGame(2); // Manic Miner
    ASSERT_EQ(shownTitle(), "Manic Miner");
    escape();
    EXPECT_TRUE(box()->text().isEmpty());
    EXPECT_EQ(listed(), everything);
    const int manic = int(everything.indexOf("Manic Miner")) + 1;
    EXPECT_EQ(w.iSelected_Item(), manic);
    EXPECT_EQ(games()->selectedItem(), manic);
    EXPECT_EQ(shownTitle(), "Manic Miner");
    EXPECT_EQ(titleLine(), "Selected Game: Manic Miner by Bug-Byte");
    EXPECT_EQ(counters(), QStringLiteral("%1 of 11").arg(manic));
    EXPECT_EQ(actions(), "11111");

    // With no game shown (nothing matched), the first game of the list is shown.
    type("nothing like it");
    ASSERT_EQ(games()->count(), 0);
    box()->clear(); // the box's own clear button does this
    EXPECT_EQ(listed(), everything);
    EXPECT_EQ(w.iSelected_Item(), 1);
    EXPECT_EQ(shownTitle(), everything.first());
    EXPECT_EQ(counters(), "1 of 11");

    // Deleting letter by letter comes back to the whole list as well.
    type("ocean");
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(box(), Qt::Key_Backspace);
    EXPECT_EQ(listed(), everything);
    EXPECT_EQ(shownTitle(), "Batman");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Filter, CtrlFPutsTheCursorInTheBoxFromAnyTab) {
    catalogue();
    app::frmMain& w = start();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    prompts.ok(); // the Utilities tab's warning
    w.setCurrentTab(7);
    QTest::keyClick(&w, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(w.currentTab(), 0);
    EXPECT_EQ(QApplication::focusWidget(), box());
    type("lore");
    EXPECT_EQ(listed(), QStringList({"Knight Lore"}));
    // Escape with the box already empty leaves it so.
    escape();
    escape();
    EXPECT_TRUE(box()->text().isEmpty());
    EXPECT_EQ(games()->count(), 11);
}

TEST_F(Filter, ReloadEmptiesTheBoxAndNamesTheGameItShows) {
    catalogue();
    app::frmMain& w = start();
    // From a filter that matched some games, and from one that matched none.
    for (const char* typed : {"ocean", "zzz"}) {
        SCOPED_TRACE(typed);
        escape();
        type(typed);
        if (games()->count() == 0) {
            ASSERT_EQ(titleLine(), "No games match the filter.");
        }
        press("cmdReload");
        EXPECT_TRUE(box()->text().isEmpty());
        EXPECT_EQ(games()->count(), 11);
        EXPECT_EQ(w.iSelected_Item(), 1);
        EXPECT_EQ(shownTitle(), "Batman");
        EXPECT_EQ(titleLine(), "Selected Game: Batman by Ocean");
        EXPECT_EQ(counters(), "1 of 11");
    }
}

// Saving with a filter set: the saved game stays listed until the filter changes, and the
// filter then judges it by what was saved.
TEST_F(Filter, SavedGamesStayListedUntilTheFilterChanges) {
    catalogue();
    app::frmMain& w = start();
    type("ocean");

    // A new game that does not match.
    press("cmdAction(2)");
    page().txtGame->setText("Zynaps");
    page().cboPublisher->setEditText("Hewson");
    page().cboAuthor->setEditText("Dominic Robinson");
    page().cboType->setEditText("Arcade");
    page().cboLanguage->setEditText("English");
    prompts.ok();
    press("cmdAction(0)");
    EXPECT_EQ(listed(), QStringList({"Batman", "Head over Heels", "Zynaps"}));
    EXPECT_EQ(w.iSelected_Item(), 3);
    EXPECT_EQ(counters(), "3 of 3");

    // An edit that no longer matches stays in its place.
    clickGame(1);
    page().txtGame->setText("Batman The Caped Crusader");
    page().cboPublisher->setEditText("Special FX");
    page().cboAuthor->setEditText("Jonathan Smith");
    press("cmdAction(0)");
    EXPECT_EQ(listed(), QStringList({"Batman The Caped Crusader", "Head over Heels", "Zynaps"}));
    EXPECT_EQ(row(1), QStringList({"Batman The Caped Crusader", "Special FX", "1985"}));

    // The filter changes: both leave; the saved texts are what the filter reads.
    type(" ");
    EXPECT_EQ(listed(), QStringList({"Head over Heels"}));
    escape();
    type("robinson");
    EXPECT_EQ(listed(), QStringList({"Zynaps"}));
    escape();
    type("caped smith");
    EXPECT_EQ(listed(), QStringList({"Batman The Caped Crusader"}));
    escape();
    // The whole list holds the new game at its end, as after any save.
    EXPECT_EQ(games()->count(), 12);
    EXPECT_EQ(listed().last(), "Zynaps");
}

TEST_F(Filter, DeletedGamesStayGoneWhenTheBoxIsEmptied) {
    catalogue();
    app::frmMain& w = start();
    type("ocean");
    clickGame(1);
    prompts.yes();
    prompts.ok();
    press("cmdAction(1)");
    EXPECT_EQ(listed(), QStringList({"Head over Heels"}));
    EXPECT_EQ(w.iSelected_Item(), 0);
    escape();
    EXPECT_EQ(games()->count(), 10);
    EXPECT_FALSE(listed().contains("Batman"));
    type("bat");
    EXPECT_EQ(games()->count(), 0);
    EXPECT_EQ(
        scalar(general::connection(), "SELECT count(*) FROM Game WHERE Game='Batman'").toInt64(),
        0);
}

} // namespace
} // namespace records_tests
