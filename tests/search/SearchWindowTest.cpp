// The Search window itself: its controls and defaults, the match modes, what a search does to
// the main window, and the messages when nothing is found or the text is refused.
#include "search/SearchFixture.h"

#include "records/GameDetailsPage.h"
#include "support/StatementFaults.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace search_tests {
namespace {

QString checkedPattern(QWidget* root, const QString& arrayName, int count) {
    QString out;
    for (int i = 0; i < count; ++i) {
        auto* b = root->findChild<QRadioButton*>(QStringLiteral("%1(%2)").arg(arrayName).arg(i));
        out += (b && b->isChecked()) ? QLatin1Char('1') : QLatin1Char('0');
    }
    return out;
}

// Opens the window twice on purpose: the first visit changes every kind of choice and cancels, and
// the second must still find the defaults. So the defaults have to be set on each opening, not
// only once when the window is built.
TEST_F(SearchTest, OpensModallyWithItsControlsAndDefaultsEveryTime) {
    openSearch([&](search::frmSearch& w) {
        EXPECT_EQ(w.windowTitle(), "Search");
        EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_FALSE(w.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        EXPECT_EQ(w.minimumSize(), w.maximumSize());
        auto* label = find<QLabel>(&w, "Label1");
        EXPECT_EQ(label->text(), "* can be used to search globally.");
        EXPECT_TRUE(label->font().bold());
        EXPECT_EQ(find<QGroupBox>(&w, "fraList")->title(), "List");
        EXPECT_EQ(find<QGroupBox>(&w, "fraSearch")->title(), "Search");
        EXPECT_EQ(find<QGroupBox>(&w, "fraResults")->title(), "Matching Results");
        const std::pair<const char*, const char*> captions[] = {
            {"optList(0)", "All that match Selected Search"},
            {"optList(1)", "Games with ROMS defined."},
            {"optList(2)", "Games with Images."},
            {"optList(3)", "Games with Reviews."},
            {"optSearch(0)", "Game"},
            {"optSearch(1)", "Publisher"},
            {"optSearch(2)", "Author"},
            {"optSearch(3)", "Type"},
            {"optSearch(4)", "Year"},
            {"optSearch(5)", "Price"},
            {"optSearch(6)", "Language"},
            {"optType(0)", "First Match"},
            {"optType(1)", "All Matches"},
            {"cmdSearch(0)", "Search"},
            {"cmdSearch(1)", "Cancel"}};
        for (const auto& [name, caption] : captions)
            EXPECT_EQ(button(&w, name)->text(), caption) << name;
        EXPECT_EQ(button(&w, "optType(0)")->toolTip(),
                  "Searches for the first matching game in Game Details.");
        EXPECT_EQ(button(&w, "optType(1)")->toolTip(),
                  "Searches for all matching games in the database.");
        EXPECT_EQ(find<QLabel>(&w, "lblSearchFor")->text(), "Criteria:");
        EXPECT_EQ(find<QLabel>(&w, "lblSearchInfo")->text(), "(* is a valid operand)");
        // The Game column is beside Publisher in the left column, Year beside Game on the right.
        EXPECT_EQ(button(&w, "optSearch(0)")->y(), button(&w, "optSearch(4)")->y());
        EXPECT_LT(button(&w, "optSearch(0)")->x(), button(&w, "optSearch(4)")->x());
        EXPECT_LT(button(&w, "optSearch(0)")->y(), button(&w, "optSearch(3)")->y());

        // Defaults are the first List option, the Game criterion and All Matches (index 1 of
        // optType).
        EXPECT_EQ(checkedPattern(&w, "optList", 4), "1000");
        EXPECT_EQ(checkedPattern(&w, "optSearch", 7), "1000000");
        EXPECT_EQ(checkedPattern(&w, "optType", 2), "01");
        // Leave with other choices made: the next opening must not see them.
        click(&w, "optList(3)");
        click(&w, "optSearch(5)");
        lineEdit(&w, "txtSearch")->setText("zyn");
        click(&w, "optType(0)");
        click(&w, "cmdSearch(1)");
    });
    openSearch([&](search::frmSearch& w) {
        EXPECT_EQ(checkedPattern(&w, "optList", 4), "1000");
        EXPECT_EQ(checkedPattern(&w, "optSearch", 7), "1000000");
        EXPECT_EQ(checkedPattern(&w, "optType", 2), "01");
        // Both arrays are fully enabled again. Only First Match disables buttons, so after the
        // first visit chose First Match this shows that the disabling did not carry over either.
        EXPECT_EQ(enabledPattern(&w, "optList", 4), "1111");
        EXPECT_EQ(enabledPattern(&w, "optSearch", 7), "1111111");
        EXPECT_EQ(lineEdit(&w, "txtSearch")->text(), "");
        // The integer fields follow the checked buttons: criterion 0 is Game, type 1 is All
        // Matches, list 0 is the first List option.
        EXPECT_EQ(w.oSearch, 0);
        EXPECT_EQ(w.oType, 1);
        EXPECT_EQ(w.oList, 0);
        click(&w, "cmdSearch(1)");
    });
    // One shown entry per opening; the first records the window being shown modally under its
    // object name.
    ASSERT_EQ(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown[0].kind, "modal");
    EXPECT_EQ(prompts.shown[0].text, "frmSearch");
}

// Choosing First Match moves List and Search back to index 0, whatever was clicked before. Only
// the columns the main list shows stay enabled: pattern "1100100" leaves Game, Publisher and Year
// (indices 0, 1 and 4).
TEST_F(SearchTest, FirstMatchOffersOnlyListColumnsAndResetsTheChoices) {
    openSearch([&](search::frmSearch& w) {
        click(&w, "optList(2)");
        click(&w, "optSearch(2)");
        click(&w, "optType(0)");
        EXPECT_EQ(w.oType, 0);
        EXPECT_EQ(checkedPattern(&w, "optList", 4), "1000");
        EXPECT_EQ(checkedPattern(&w, "optSearch", 7), "1000000");
        EXPECT_EQ(w.oList, 0);
        EXPECT_EQ(w.oSearch, 0);
        EXPECT_EQ(enabledPattern(&w, "optList", 4), "1000");
        EXPECT_EQ(enabledPattern(&w, "optSearch", 7), "1100100");

        // Year is one of the columns First Match allows, so clicking it here is a choice that must
        // survive the switch back.
        click(&w, "optSearch(4)");
        click(&w, "optType(1)");
        EXPECT_EQ(w.oType, 1);
        EXPECT_EQ(enabledPattern(&w, "optList", 4), "1111");
        EXPECT_EQ(enabledPattern(&w, "optSearch", 7), "1111111");
        // Back in All Matches the choice stays as it was.
        EXPECT_EQ(checkedPattern(&w, "optSearch", 7), "0000100");
        EXPECT_EQ(w.oSearch, 4);
        click(&w, "cmdSearch(1)");
    });
}

TEST_F(SearchTest, AllMatchesShowsTheFirstResultAndCloses) {
    // The action buttons are set to "00111" first, so the "11111" checked later can only have come
    // from the search.
    main().Set_Action_Buttons("00111");
    int result = -1;
    openSearch([&](search::frmSearch& w) {
        // Criterion 1 is Publisher. The surrounding spaces are trimmed before the search, and the
        // trimmed text is written back into the box.
        runSearch(w, "  oce ", 1);
        EXPECT_EQ(lineEdit(&w, "txtSearch")->text(), "oce");
        EXPECT_FALSE(w.isVisible());
        result = w.result();
    });
    EXPECT_EQ(result, QDialog::Accepted);
    // Four of the catalogue's games have a publisher starting "oce". The first of them becomes the
    // selection, at 1-based index 1, and the record counter reads 1 of 4.
    EXPECT_EQ(titles(), QStringList({"Batman", "Head over Heels", "Match Day", "Paperball"}));
    EXPECT_EQ(main().iSelected_Item(), 1);
    EXPECT_EQ(main().lvwGame()->selectedItem(), 1);
    EXPECT_EQ(lineEdit(&main(), "txtGame")->text(), "Batman");
    EXPECT_EQ(lineEdit(&main(), "txtYear")->text(), "1986");
    EXPECT_EQ(main().lblTitle->text(), "Selected Game: Batman by Ocean");
    EXPECT_EQ(enabledPattern(&main(), "cmdAction", 5), "11111");
    EXPECT_EQ(lineEdit(&main(), "txtCurrentRec")->text(), "1");
    EXPECT_EQ(lineEdit(&main(), "txtTotalRec")->text(), "4");
    EXPECT_TRUE(prompts.messages().empty());
}

// Nothing found: the criterion's own message, the list as it was, "00111", the window open.
TEST_F(SearchTest, NothingFoundKeepsTheListAndReports) {
    // Each case gives the criterion index, the List option, the text and the expected message box
    // text and title. The apostrophe case checks that a lone quote is searched as ordinary text
    // and simply matches nothing.
    const struct {
        int criterion, list;
        const char* text;
        const char* message;
        const char* title;
    } cases[] = {
        {0, 0, "Zz", "Could not find matching Game(s).", "Search failed (Game)"},
        {0, 0, "'", "Could not find matching Game(s).", "Search failed (Game)"},
        {1, 0, "Zz", "Could not find matching Publisher(s).", "Search failed (Publisher)"},
        {2, 0, "Zz", "Could not find matching Author(s).", "Search failed (Author)"},
        {3, 0, "Zz", "Could not find matching Type(s).", "Search failed (Type)"},
        {4, 0, "2", "Could not find matching Year(s).", "Search failed (Year)"},
        {5, 0, "1", "Could not find matching Price(s).", "Search failed (Price)"},
        {6, 0, "Zz", "Could not find matching Language(s).", "Search failed (Language)"},
        // The only 1984 game is an imported one: PicID 0, no pictures.
        {4, 2, "1984", "Could not find matching Year(s).", "Search failed (Year)"},
    };
    // Taken once, before the loop: no failed case may change the list, so every case compares
    // against this same snapshot.
    const QStringList before = listed();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        prompts.clear();
        // Reset to "11111" each time, so that the "00111" expected afterwards shows the failed
        // search itself disabled the first two buttons.
        main().Set_Action_Buttons("11111");
        // Queues one OK answer for the single information box each case raises.
        prompts.ok();
        openSearch([&](search::frmSearch& w) {
            runSearch(w, c.text, c.criterion, c.list);
            // A failed search keeps the window open with the focus back in the text box, so the
            // user can retype; Cancel then closes it.
            EXPECT_TRUE(w.isVisible());
            EXPECT_EQ(w.focusWidget(), lineEdit(&w, "txtSearch"));
            click(&w, "cmdSearch(1)");
        });
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].text, c.message);
        EXPECT_EQ(prompts.messages()[0].title, c.title);
        EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::Information);
        EXPECT_EQ(prompts.messages()[0].buttons, ui::Buttons::Ok);
        EXPECT_EQ(enabledPattern(&main(), "cmdAction", 5), "00111");
        EXPECT_EQ(listed(), before);
    }
}

TEST_F(SearchTest, TextTheDatabaseRefusesIsReportedAndChangesNothing) {
    const QStringList before = listed();
    // Two answers are needed: one for the refused pattern and one for the valid "[[]" pattern that
    // then finds nothing.
    prompts.ok(2);
    openSearch([&](search::frmSearch& w) {
        // An unclosed "[" under Publisher is refused with a critical box rather than an
        // information box, and the window stays open.
        runSearch(w, "[ab", 1);
        EXPECT_TRUE(w.isVisible());
        // The way to search for the bracket itself is a valid pattern that finds nothing here.
        lineEdit(&w, "txtSearch")->setText("[[]");
        click(&w, "cmdSearch(0)");
        EXPECT_TRUE(w.isVisible());
        click(&w, "cmdSearch(1)");
    });
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text,
              "The search text is not a valid pattern: every \"[\" needs a closing \"]\" (write "
              "[[] to find a \"[\" itself). Invalid pattern string.");
    EXPECT_EQ(prompts.messages()[0].title, "Search failed (Publisher)");
    EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.messages()[1].text, "Could not find matching Publisher(s).");
    EXPECT_EQ(listed(), before);
}

// Whitespace-only text is trimmed to empty and answered with a prompt instead of a search. Cancel
// also trims what is in the box, and the dialog then ends Rejected.
TEST_F(SearchTest, BlankTextAsksForTextAndCancelKeepsTheTrimmedText) {
    prompts.ok();
    const QStringList before = listed();
    openSearch([&](search::frmSearch& w) {
        lineEdit(&w, "txtSearch")->setText("   ");
        click(&w, "cmdSearch(0)");
        EXPECT_EQ(lineEdit(&w, "txtSearch")->text(), "");
        EXPECT_TRUE(w.isVisible());
        lineEdit(&w, "txtSearch")->setText("  zyn  ");
        click(&w, "cmdSearch(1)");
        EXPECT_EQ(lineEdit(&w, "txtSearch")->text(), "zyn");
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.result(), QDialog::Rejected);
    });
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Please enter Search text.");
    EXPECT_EQ(prompts.messages()[0].title, "No Game Name");
    EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(listed(), before);
    // The selection made in setup (item 1) is untouched by either the refused search or the
    // cancel.
    EXPECT_EQ(main().iSelected_Item(), 1);
}

// First Match walks the main list from the top, whatever was selected, comparing a prefix of
// the game, publisher or year column without wildcards.
TEST_F(SearchTest, FirstMatchSelectsTheFirstItemFromTheTop) {
    // Indexes are 1-based rows of the eight-game list. "match" finding "Match Day" shows the
    // comparison ignores letter case, and "o'n" shows an apostrophe is compared as plain text.
    const struct {
        int criterion;
        const char* text;
        int index;
        const char* title;
    } cases[] = {
        {0, "HEAD o", 3, "Selected Game: Head over Heels by Ocean"},
        {0, "match", 4, "Selected Game: Match Day by "}, // either publisher
        {1, "quick", 1, "Selected Game: Ant Attack by Quicksilva"},
        {1, "o'n", 6, "Selected Game: O'Brien's Quest by O'Neill Soft"},
        {4, "1986", 2, "Selected Game: Batman by Ocean"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Start from the last game so the walk must begin at the top.
        main().showGame(main().lvwGame()->id(8));
        main().Set_Action_Buttons("00111");
        // Passes list 0 and type 0, the First Match setting, with the case's criterion.
        openSearch([&](search::frmSearch& w) { runSearch(w, c.text, c.criterion, 0, 0); });
        EXPECT_EQ(main().iSelected_Item(), c.index);
        EXPECT_EQ(main().lvwGame()->selectedItem(), c.index);
        EXPECT_EQ(lineEdit(&main(), "txtGame")->text(), main().lvwGame()->text(c.index, 0));
        EXPECT_TRUE(main().lblTitle->text().startsWith(c.title))
            << main().lblTitle->text().toStdString();
        EXPECT_EQ(enabledPattern(&main(), "cmdAction", 5), "11111");
        EXPECT_EQ(lineEdit(&main(), "txtCurrentRec")->text(), QString::number(c.index));
        // First Match only selects a row: the list keeps all eight games.
        EXPECT_EQ(main().lvwGame()->count(), 8);
    }
    EXPECT_TRUE(prompts.messages().empty());
}

// First Match compares a plain prefix. "*" and "Pap*" look for a literal star, and "Paperballs" is
// longer than "Paperball", so all three miss and item 2 stays selected.
TEST_F(SearchTest, FirstMatchTakesWildcardsLiterallyAndNeedsTheWholeText) {
    main().showGame(main().lvwGame()->id(2));
    for (const char* text : {"*", "Pap*", "Paperballs"}) {
        SCOPED_TRACE(text);
        prompts.clear();
        prompts.ok();
        openSearch([&](search::frmSearch& w) {
            runSearch(w, text, 0, 0, 0);
            EXPECT_TRUE(w.isVisible());
            click(&w, "cmdSearch(1)");
        });
        ASSERT_EQ(prompts.messages().size(), 1u);
        EXPECT_EQ(prompts.messages()[0].text, "Could not find matching Game(s).");
        EXPECT_EQ(main().iSelected_Item(), 2);
        EXPECT_EQ(main().lvwGame()->selectedItem(), 2);
    }
}

// The All Matches search first narrows the list to Ocean's four games. First Match then walks only
// those four: "zyn" misses, and "pap" finds Paperball at index 4 of 4.
TEST_F(SearchTest, FirstMatchAfterAllMatchesWalksOnlyTheResult) {
    openSearch([&](search::frmSearch& w) { runSearch(w, "oce", 1); });
    ASSERT_EQ(titles(), QStringList({"Batman", "Head over Heels", "Match Day", "Paperball"}));

    prompts.ok();
    openSearch([&](search::frmSearch& w) {
        runSearch(w, "zyn", 0, 0, 0); // in the catalogue, not in the list
        EXPECT_TRUE(w.isVisible());
        lineEdit(&w, "txtSearch")->setText("pap");
        click(&w, "cmdSearch(0)");
        EXPECT_FALSE(w.isVisible());
    });
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.messages()[0].text, "Could not find matching Game(s).");
    EXPECT_EQ(main().iSelected_Item(), 4);
    EXPECT_EQ(lineEdit(&main(), "txtGame")->text(), "Paperball");
    EXPECT_EQ(main().lblTitle->text(), "Selected Game: Paperball by Ocean");
    EXPECT_EQ(main().lvwGame()->count(), 4);
}

// The filter box describes the list: a search that refills the list empties the box first,
// one that finds nothing leaves both as they were, and a filter typed after a search looks
// through the whole catalogue again.
TEST_F(SearchTest, AllMatchesEmptiesTheFilterBox) {
    QLineEdit* filter = lineEdit(&main(), "txtFilter");
    filter->setText("ocean");
    const QStringList ocean = {"Batman", "Head over Heels", "Match Day", "Paperball"};
    ASSERT_EQ(titles(), ocean);

    prompts.ok();
    openSearch([&](search::frmSearch& w) {
        // "zzz" finds nothing, so neither the filter text nor the list may change.
        runSearch(w, "zzz");
        click(&w, "cmdSearch(1)");
    });
    EXPECT_EQ(filter->text(), "ocean");
    EXPECT_EQ(titles(), ocean);

    // "h" under Game lists only "Head over Heels", not "Match Day", which contains an h but does
    // not begin with one. So matching is by the start of the title.
    openSearch([&](search::frmSearch& w) { runSearch(w, "h"); });
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(titles(), QStringList({"Head over Heels"}));
    EXPECT_EQ(lineEdit(&main(), "txtTotalRec")->text(), "1");

    // "imagine" finds the Imagine copy of Match Day, which was not in the search result, so the
    // filter searched the whole catalogue. The first filtered game is also shown.
    filter->setText("imagine");
    EXPECT_EQ(listed(), QStringList({"Match Day/Imagine/1985"}));
    EXPECT_EQ(lineEdit(&main(), "txtGame")->text(), "Match Day");
    EXPECT_EQ(main().lblTitle->text(), "Selected Game: Match Day by Imagine");
}

class SearchFailure : public SearchTest {
protected:
    StatementFaults faults; // watching before SetUp opens the catalogue
};

// The matches replace the list only once every one of them has been read: a read that fails
// part-way leaves the list, its filter and the game shown as they were.
TEST_F(SearchFailure, AReadThatFailsPartWayLeavesTheListAsItWas) {
    // The filter narrows the list before the search, so the test can check that both the filter
    // text and the filtered list survive the failure.
    main().gameDetails().txtFilter->setText("e");
    const QStringList before = listed();
    const QString shown = lineEdit(&main(), "txtGame")->text();
    // More than one listed game, so a half-applied result would be visible as a change.
    ASSERT_GT(before.size(), 1);
    prompts.ok();
    openSearch([&](search::frmSearch& w) {
        faults.failFirst("ORDER BY +Game.Game", 2); // Ocean's four games
        runSearch(w, "oce", 1);
        // Stopped before Cancel, so no later statement is failed by the same fault.
        faults.stop();
        EXPECT_TRUE(w.isVisible());
        click(&w, "cmdSearch(1)");
    });
    // Confirms the fault really fired; without it, an unchanged list would prove nothing.
    EXPECT_TRUE(faults.failed());
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "The search could not be run. interrupted");
    EXPECT_EQ(prompts.last().title, "Search failed (Publisher)");
    EXPECT_EQ(listed(), before);
    EXPECT_EQ(main().gameDetails().txtFilter->text(), "e");
    EXPECT_EQ(lineEdit(&main(), "txtGame")->text(), shown);
}

} // namespace
} // namespace search_tests
