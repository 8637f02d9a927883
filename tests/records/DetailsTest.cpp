// Lookups, joystick flags and the length limits of the detail boxes.
#include "RecordsFixture.h"

#include "media/NotesPokesPage.h"
#include "records/ControlsPage.h"
#include "records/Lookups.h"
#include "reviews/ReviewsPage.h"
#include "shell/General.h"

#include <QCheckBox>
#include <QPlainTextEdit>

namespace records_tests {
namespace {

// Fixture with no additions, used to group the lookup tests.
class Lookups : public RecordsTest {};

TEST_F(Lookups, NamesAreFoundWhateverTheirCaseAndSurroundingBlanks) {
    db::Database& db = program.db();
    // The first call creates the row. Every later spelling must return this same code.
    const qint64 code = records::getOrCreate(db, records::Lookup::Publisher, "Mikro-Gen");
    for (const char* typed : {"Mikro-Gen", "MIKRO-GEN", "  mikro-gen ", "Mikro-Gen\t"}) {
        // added starts as true, so the EXPECT_FALSE below proves that getOrCreate cleared it
        // rather than leaving it alone.
        bool added = true;
        EXPECT_EQ(records::getOrCreate(db, records::Lookup::Publisher, typed, &added), code)
            << typed;
        EXPECT_FALSE(added) << typed;
    }
    // Without the hyphen the name is a different one. Get_Publisher_Code returns 0 for it, and the
    // count below shows that it added nothing.
    EXPECT_EQ(records::Get_Publisher_Code(db, "Mikro Gen"), 0);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Publishers").toInt64(), 1);
}

TEST_F(Lookups, NamesWithApostrophesAreStoredOnceAndFoundAgain) {
    db::Database& db = program.db();
    struct Case {
        records::Lookup kind;
        const char* table;
        const char* column;
    };
    const Case cases[] = {{records::Lookup::Publisher, "Publishers", "PublisherName"},
                          {records::Lookup::Author, "Authors", "AuthorName"},
                          {records::Lookup::Type, "Types", "Type"},
                          {records::Lookup::Language, "Languages", "Language"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        bool added = false;
        // The outer blanks are trimmed before storing, as the value read back below shows. The
        // quotes and the SQL text are kept as part of the name.
        const qint64 code =
            records::getOrCreate(db, c.kind, " O'Neill's '; DROP TABLE Game; -- ", &added);
        EXPECT_TRUE(added);
        EXPECT_GT(code, 0);
        // Lower case and no outer blanks still find the row already stored, so no second row is
        // made.
        EXPECT_EQ(records::getOrCreate(db, c.kind, "o'neill's '; drop table game; --", &added),
                  code);
        EXPECT_FALSE(added);
        EXPECT_EQ(scalar(db, QStringLiteral("SELECT %1 FROM %2").arg(c.column, c.table)).toString(),
                  "O'Neill's '; DROP TABLE Game; --");
    }
    // The Game table can still be queried and holds no rows, so the stored text never ran as SQL.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Game").toInt64(), 0);
}

// Indexes 4 and 6 give codes 5 and 7, one more than the index, as long as the combo's text is
// still found in its table.
TEST_F(Lookups, IssueNotInItsTableGivesTheMagazineDefault) {
    app::frmMain& w = start();
    reviews::ReviewsPage& r = w.reviews();
    r.cboCrashIssue->setCurrentIndex(4);
    r.cboSUIssue->setCurrentIndex(6);
    EXPECT_EQ(page().Get_Crash_Issue_Code(), 5);
    EXPECT_EQ(page().Get_SU_Issue_Code(), 7);
    db::Database& db = general::connection();
    // After the rename, the combo's text names no row, so the code falls back to a fixed default
    // for each magazine.
    db.execute("UPDATE CrashIssues SET CrashIssue='Withdrawn' WHERE CrashIssueCode=5");
    db.execute(
        "UPDATE SinclairUserIssues SET SinclairUserIssue='Gone' WHERE SinclairUserIssueCode=7");
    // Deleting the row behind index 0 has the same effect as renaming it.
    db.execute("DELETE FROM YourSinclairIssues WHERE YourSinclairIssueCode=1");
    db.execute("DELETE FROM YourSpectrumIssues WHERE YourSpectrumIssueCode=1");
    r.cboYSincIssue->setCurrentIndex(0);
    r.cboYSpecIssue->setCurrentIndex(0);
    EXPECT_EQ(page().Get_Crash_Issue_Code(), 100);
    EXPECT_EQ(page().Get_SU_Issue_Code(), 135);
    EXPECT_EQ(page().Get_YSinc_Issue_Code(), 94);
    EXPECT_EQ(page().Get_YSpec_Issue_Code(), 26);
}

TEST_F(Lookups, ListsAreFilledByNameAndLoadingAddsToWhatIsThere) {
    insertGame(program.db(), {.title = "A", .publisher = "Zeppelin", .type = "Sport"});
    insertGame(program.db(), {.title = "B", .publisher = "Alligata", .type = "Arcade"});
    app::frmMain& w = start();
    QComboBox* publishers = page().cboPublisher;
    // The list is sorted by name: Alligata comes first although it was inserted second.
    ASSERT_EQ(publishers->count(), 2);
    EXPECT_EQ(publishers->itemText(0), "Alligata");
    EXPECT_EQ(publishers->itemText(1), "Zeppelin");
    EXPECT_EQ(page().cboType->count(), 2);
    EXPECT_EQ(w.reviews().cboCrashIssue->count(), 100);
    EXPECT_EQ(w.reviews().cboYSpecIssue->count(), 23);
    // Load_All_Publishers appends to the box without clearing it, so the count goes from 2 to 4.
    page().Load_All_Publishers();
    EXPECT_EQ(publishers->count(), 4);
    EXPECT_EQ(shownTitle(), "A"); // the shown game's publisher stays in the box
    EXPECT_EQ(publishers->currentText(), "Zeppelin");
}

class Joysticks : public RecordsTest {
protected:
    // Builds one character per joystick box, in box order: '1' for checked, '0' otherwise.
    QString boxes() {
        QString s;
        for (QCheckBox* c : main().controls().chkJoystick)
            s += c->isChecked() ? '1' : '0';
        return s;
    }
};

// A stored code is read by position, where '1' checks a box and any other character clears it.
// Shorter codes leave the remaining boxes clear, and a code longer than seven characters checks
// none. For example, "1x1Y1 1" gives "1010101".
TEST_F(Joysticks, StoredCodesAreReadLeniently) {
    struct Case {
        const char* title;
        QVariant stored;
        const char* shown;
    };
    const Case cases[] = {
        {"A Cursor and Kempston", "0100100", "0100100"},
        {"B All", "1111111", "1111111"},
        {"C Six characters", "111111", "1111110"},
        {"D Short", "01", "0100000"},
        {"E Other characters", "1x1Y1 1", "1010101"},
        {"F Null", QVariant(), "0000000"},
        {"G Empty", "", "0000000"},
        {"H Longer", "000000011", "0000000"},
    };
    for (const Case& c : cases) {
        // The titles start with A to H, so the list's title order follows the case order and row
        // i+1 holds case i.
        const qint64 id = insertGame(program.db(), {.title = c.title});
        program.db().execute("UPDATE Game SET JoystickCode=? WHERE ID=?", {c.stored, id});
    }
    app::frmMain& w = start();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].title);
        // Start from the opposite of what is expected, so every box must be set (after
        // Cancel, so that no shown game counts as edited).
        press("cmdAction(3)");
        for (int b = 0; b < 7; ++b)
            w.controls().chkJoystick[b]->setChecked(cases[i].shown[b] != '1');
        clickGame(i + 1);
        EXPECT_EQ(boxes(), cases[i].shown);
    }
}

// SaveJoysticks writes the character at each box's own index. Boxes 1 and 4 give "0100100", and
// adding boxes 6 and 0 gives "1100101".
TEST_F(Joysticks, CodeOfTheBoxesHasOneCharacterPerBox) {
    app::frmMain& w = start();
    auto& chk = w.controls().chkJoystick;
    EXPECT_EQ(w.controls().SaveJoysticks(), "0000000");
    chk[1]->setChecked(true);
    chk[4]->setChecked(true);
    EXPECT_EQ(w.controls().SaveJoysticks(), "0100100");
    chk[6]->setChecked(true);
    chk[0]->setChecked(true);
    EXPECT_EQ(w.controls().SaveJoysticks(), "1100101");
}

TEST_F(Joysticks, AddKeepsTheFlagsOfTheGameShownBefore) {
    insertGame(program.db(), {.title = "Commando", .joystickCode = "0000110"});
    app::frmMain& w = start();
    ASSERT_EQ(boxes(), "0000110");
    // Add shows an empty game but keeps the flags of Commando, which was shown before.
    press("cmdAction(2)");
    EXPECT_EQ(boxes(), "0000110");
    // With no game selected the Controls tab leaves the boxes alone.
    w.controls().chkJoystick[0]->setChecked(true);
    // Tab 1 is Controls. Switching to it with no game selected must not reload the box that was
    // just checked.
    w.setCurrentTab(1);
    EXPECT_EQ(boxes(), "1000110");
    w.setCurrentTab(0);
    page().txtGame->setText("Commando II");
    page().cboPublisher->setEditText("Elite");
    page().cboAuthor->setEditText("Not Known");
    page().cboType->setEditText("Arcade");
    page().cboLanguage->setEditText("English");
    // The OK answers the "Game Saved" box that a new game brings up.
    prompts.ok();
    press("cmdAction(0)");
    // The new game's code is the state of the boxes at save time, including the box checked after
    // Add.
    EXPECT_EQ(
        scalar(general::connection(), "SELECT JoystickCode FROM Game WHERE Game='Commando II'")
            .toString(),
        "1000110");
}

class Limits : public RecordsTest {};

TEST_F(Limits, OneLineBoxesKeepTheirLengths) {
    app::frmMain& w = start();
    // Each box's limit is typed past by 5 characters: 50, 4 and 7 become 55, 9 and 12 keystrokes.
    const std::pair<const char*, int> limits[] = {{"txtGame", 50}, {"txtYear", 4}, {"txtPrice", 7}};
    for (const auto& [name, length] : limits) {
        QLineEdit* box = lineEdit(&w, name);
        box->setFocus();
        QTest::keyClicks(box, QString(length + 5, QLatin1Char('9')));
        EXPECT_EQ(box->text().size(), length) << name;
    }
}

TEST_F(Limits, MultiLineBoxesTakeAtMost65535TypedCharacters) {
    const QString longReview(70000, QLatin1Char('r'));
    const qint64 id = insertGame(program.db(), {.title = "Elite"});
    program.db().execute("UPDATE Game SET CrashReview=? WHERE ID=?", {longReview, id});
    app::frmMain& w = start();
    reviews::ReviewsPage& r = w.reviews();
    // A stored text is shown whole: showing it must not cut it.
    EXPECT_EQ(r.txtCrashScore->toPlainText().size(), 70000);

    for (QPlainTextEdit* box : {w.controls().txtKeys, w.notesPokes().txtNotes, r.txtSUScore,
                                r.txtYSpecScore, r.txtYSincScore}) {
        SCOPED_TRACE(box->objectName().toStdString());
        // From 65530 characters, 10 typed letters would make 65540. Only the first 5 fit, so the
        // box ends in "kabcde".
        box->setPlainText(QString(65530, QLatin1Char('k')));
        box->moveCursor(QTextCursor::End);
        box->setFocus();
        QTest::keyClicks(box, "abcdefghij");
        EXPECT_EQ(box->toPlainText().size(), 65535);
        EXPECT_TRUE(box->toPlainText().endsWith("kabcde"));
        // A paste in the middle keeps the text around it and drops the excess.
        box->setPlainText(QString(65530, QLatin1Char('k')) + "END");
        QTextCursor c = box->textCursor();
        c.setPosition(10);
        box->setTextCursor(c);
        box->insertPlainText("0123456789");
        EXPECT_EQ(box->toPlainText().size(), 65535);
        EXPECT_TRUE(box->toPlainText().endsWith("kEND"));
        EXPECT_EQ(box->toPlainText().mid(10, 3), "01k");
    }
}

} // namespace
} // namespace records_tests
