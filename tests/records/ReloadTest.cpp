// Every refill of the issue lists shows each magazine's default issue, as start-up does, so a
// game saved afterwards is never tied to the first issue of every magazine unseen.
#include "RecordsFixture.h"

#include "records/Lookups.h"
#include "reviews/ReviewsPage.h"
#include "shell/General.h"

#include <functional>

namespace records_tests {
namespace {

// Declared ahead so the case functions below can take a Reload&.
class Reload;

struct ReloadCase {
    const char* name;
    std::function<void(Reload&)> arrange; // before start-up
    std::function<void(Reload&)> reload;  // ends on "Game Details" with Save available
    // When true, the test expects no Crash issue selected (index -1) and the save refused.
    bool crashListShort = false;          // the Crash list has no entry at its default place
};

// Lets test failures print the case by its name.
void PrintTo(const ReloadCase& c, std::ostream* os) {
    *os << c.name;
}

// Exposes protected fixture members to the free function and lambdas in kCases.
class Reload : public RecordsTest, public ::testing::WithParamInterface<ReloadCase> {
public:
    app::frmMain& window() { return main(); }
    void pressButton(const QString& name) { press(name); }
    void clickAdministerItem(const QString& text) {
        QTreeWidget* items = list(&main(), "lvwSelect");
        const auto found = items->findItems(text, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        QTest::mouseClick(items->viewport(), Qt::LeftButton, {},
                          items->visualItemRect(found.first()).center());
    }
    TempProgram& catalogue() { return program; }
    ScriptedPrompts& boxes() { return prompts; }
};

TEST_P(Reload, ANewGameSavedAfterwardsGetsTheDefaultIssues) {
    const ReloadCase& c = GetParam();
    // arrange may be null, as in the first case.
    if (c.arrange) c.arrange(*this);
    app::frmMain& w = start();
    c.reload(*this);
    // Every answer a case queued must have been taken by a box.
    prompts.expectAllUsed();
    ASSERT_EQ(w.currentTab(), 0);
    // Save, the first action button, must be enabled for the save below.
    ASSERT_EQ(actions().left(1), "1");

    reviews::ReviewsPage& r = w.reviews();
    // Each magazine's issue combo must sit on its default entry after the refill; the codes the
    // saved game gets are checked further on.
    EXPECT_EQ(r.cboCrashIssue->currentIndex(), c.crashListShort ? -1 : 99);
    EXPECT_EQ(r.cboSUIssue->currentIndex(), 134);
    EXPECT_EQ(r.cboYSincIssue->currentIndex(), 93);
    EXPECT_EQ(r.cboYSpecIssue->currentIndex(), 22);

    QTest::keyClicks(page().txtGame, "Pssst");
    // Every required field gets a value, so only the issue lists can stop the save.
    for (QComboBox* box :
         {page().cboPublisher, page().cboAuthor, page().cboType, page().cboLanguage})
        QTest::keyClicks(box->lineEdit(), "Not Known");
    // Cleared so that messages() holds only what the save shows.
    prompts.clear();
    prompts.ok();
    press("cmdAction(0)");
    ASSERT_EQ(prompts.messages().size(), 1u);
    db::Database& db = general::connection();
    // With the Crash list short, Save refuses and no Pssst row is written.
    if (c.crashListShort) {
        EXPECT_EQ(prompts.last().text, "A Crash Issue must be selected. If Not Known/Not "
                                       "Reviewed then select appropriate.");
        EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM Game WHERE Game='Pssst'").toInt64(), 0);
        return;
    }
    EXPECT_EQ(prompts.last().text, "Game Saved");
    db::Recordset rs =
        db.openRecordset("SELECT CrashIssueCode, SinclairUserIssueCode, YourSinclairIssueCode, "
                         "YourSpectrumIssueCode FROM Game WHERE Game='Pssst'");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("CrashIssueCode").toInt64(), 100);
    EXPECT_EQ(rs.field("SinclairUserIssueCode").toInt64(), 135);
    EXPECT_EQ(rs.field("YourSinclairIssueCode").toInt64(), 94);
    EXPECT_EQ(rs.field("YourSpectrumIssueCode").toInt64(), 26);
}

// Reload on an empty list leaves Save off until another tab has been visited.
void reloadEmptyList(Reload& t) {
    t.pressButton("cmdReload");
    // Visiting another tab and coming back makes Save available after Reload on an empty list.
    t.window().setCurrentTab(1);
    t.window().setCurrentTab(0);
}

const ReloadCase kCases[] = {
    {"ReloadOfAnEmptyList", nullptr, reloadEmptyList},
    {"ClearTheDatabase", [](Reload& t) { insertGame(t.catalogue().db(), {.title = "Jetpac"}); },
     [](Reload& t) {
         // Answers are queued in the order the boxes appear: the warning on opening tab 7, two yes
         // questions, then the confirmation.
         t.boxes().ok(); // the Utilities warning
         t.window().setCurrentTab(7);
         t.boxes().yes();
         t.boxes().yes();
         t.boxes().ok(); // "The Database has been cleared."
         t.pressButton("cmdClearDB");
     }},
    {"LeavingAdministerAfterAnAmend",
     [](Reload& t) {
         // The publisher exists before start-up so the Administer list shows it.
         records::getOrCreate(t.catalogue().db(), records::Lookup::Publisher, "Ultimate");
     },
     [](Reload& t) {
         t.window().setCurrentTab(5);
         t.clickAdministerItem("Ultimate");
         lineEdit(&t.window(), "txtSelected")->setText("Ultimate Play the Game");
         t.boxes().ok(); // "The Item has been updated."
         t.pressButton("cmdAdmin(0)");
         t.boxes().ok(); // "Refreshing database"
         t.window().setCurrentTab(0);
     }},
    {"CrashListShorterThanItsDefault",
     [](Reload& t) {
         // Removes every Crash issue with a code above 50, so the list has no entry at its default
         // place.
         t.catalogue().db().execute("DELETE FROM CrashIssues WHERE CrashIssueCode > 50;");
     },
     reloadEmptyList, true},
};

// Each instance is named after its case.
INSTANTIATE_TEST_SUITE_P(Refills, Reload, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace records_tests
