// All Matches: one query per criterion and list option, refilling the main list.
#include "search/SearchFixture.h"

#include "db/Database.h"
#include "shell/General.h"

#include <QLabel>

namespace search_tests {
namespace {

struct Case {
    int criterion;
    int list;
    const char* text;
    QStringList expected; // "title/publisher/year" in list order
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << "criterion " << c.criterion << " list " << c.list << " text \"" << c.text << "\"";
}

class AllMatches : public SearchTest, public ::testing::WithParamInterface<Case> {};

TEST_P(AllMatches, RefillsTheListWithTheMatchingGamesInOrder) {
    const Case& c = GetParam();
    openSearch([&](search::frmSearch& w) { runSearch(w, c.text, c.criterion, c.list); });
    EXPECT_EQ(listed(), c.expected);
    EXPECT_TRUE(prompts.messages().empty()) << prompts.messageTexts().join('|').toStdString();
}

const QString kPaperball = "Paperball/Ocean/1985", kAnt = "Ant Attack/Quicksilva/1983",
              kZynaps = "Zynaps/Hewson/1987", kObrien = "O'Brien's Quest/O'Neill Soft/1984",
              kBatman = "Batman/Ocean/1986", kMatchOcean = "Match Day/Ocean/1987",
              kMatchImagine = "Match Day/Imagine/1985", kHead = "Head over Heels/Ocean/1987";

// Each criterion matches its own column, as a prefix, with the user's wildcards honoured and
// letter case ignored.
INSTANTIATE_TEST_SUITE_P(
    Criteria, AllMatches,
    ::testing::Values(Case{0, 0, "ba", {kBatman}}, Case{0, 0, "*ball", {kPaperball}},
                      Case{0, 0, "o'b", {kObrien}}, Case{0, 0, "HEAD", {kHead}},
                      Case{1, 0, "oce", {kBatman, kHead, kMatchOcean, kPaperball}},
                      Case{1, 0, "O'N", {kObrien}}, Case{2, 0, "mike o'", {kObrien}},
                      Case{2, 0, "bern", {kMatchImagine}}, Case{3, 0, "adv", {kObrien}},
                      Case{3, 0, "sh", {kZynaps}},
                      Case{4, 0, "1987", {kHead, kMatchOcean, kZynaps}}, Case{4, 0, "19?3", {kAnt}},
                      Case{5, 0, "7.9", {kBatman, kHead, kMatchOcean, kPaperball, kZynaps}},
                      Case{5, 0, "5", {kObrien}}, Case{6, 0, "span", {kObrien}},
                      Case{6, 0, "fr", {kMatchOcean}}));

// "*" alone lists everything the list option allows; the option also narrows a real search.
// Games with pictures are those whose PicID holds their own ID: an imported game's 0 is not
// a picture.
INSTANTIATE_TEST_SUITE_P(ListOptions, AllMatches,
                         ::testing::Values(Case{0, 1, "*", {kBatman, kPaperball}},
                                           Case{0, 1, "p", {kPaperball}}, Case{0, 2, "*", {kAnt}},
                                           Case{0, 3, "*", {kBatman, kZynaps}},
                                           Case{1, 3, "oce", {kBatman}},
                                           Case{2, 1, "jon", {kBatman, kPaperball}}));

// With list option 0, "*" lists every game, and games of the same name follow the searched
// value (Imagine, Bernie, 1985, 6.95, English), not their IDs.
const QStringList kEveryGame = {kAnt,        kBatman, kHead,      kMatchImagine,
                                kMatchOcean, kObrien, kPaperball, kZynaps};
INSTANTIATE_TEST_SUITE_P(SecondSortKey, AllMatches,
                         ::testing::Values(Case{1, 0, "*", kEveryGame}, Case{2, 0, "*", kEveryGame},
                                           Case{4, 0, "*", kEveryGame}, Case{5, 0, "*", kEveryGame},
                                           Case{6, 0, "*", kEveryGame}));

// Games of the same name have no order of their own under the criterion "Game".
// The title order ignores letter case.
TEST_F(SearchTest, StarAloneListsEveryGame) {
    general::connection().execute(
        "INSERT INTO Game (Game, Publisher, Year) SELECT 'aztec', Publisher, Year FROM Game "
        "WHERE Game='Zynaps'");
    openSearch([&](search::frmSearch& w) { runSearch(w, "*"); });
    EXPECT_EQ(titles(),
              QStringList({"Ant Attack", "aztec", "Batman", "Head over Heels", "Match Day",
                           "Match Day", "O'Brien's Quest", "Paperball", "Zynaps"}));
}

} // namespace
} // namespace search_tests
