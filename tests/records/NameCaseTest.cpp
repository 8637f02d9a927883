// Names with letters beyond A to Z: found whatever their case, listed in name order.
#include "RecordsFixture.h"

#include "records/Lookups.h"
#include "shell/General.h"

namespace records_tests {
namespace {

class NameCase : public RecordsTest {
protected:
    // Items in list order, index 0 first.
    QStringList comboItems(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // Types text key by key; letters beyond ASCII arrive as a keyboard layout sends them.
    static void type(QWidget* box, const QString& text) {
        // ASCII characters go as key clicks; any other is sent as a key event with no known key
        // and the character as its text, so the widget only gets the text.
        for (QChar c : text) {
            if (c.unicode() < 0x80)
                QTest::keyClick(box, char(c.unicode()));
            else
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), {});
        }
    }
};

TEST_F(NameCase, EveryLookupFindsAStoredNameTypedInAnotherCaseOrWithoutItsAccents) {
    db::Database& db = program.db();
    struct Case {
        records::Lookup kind;
        const char* stored;
        const char* typed;
        const char* unaccented;
    };
    const Case cases[] = {
        {records::Lookup::Publisher, "Ère Informatique", " ère INFORMATIQUE ", "Ere Informatique"},
        {records::Lookup::Author, "Ángel Pérez", "ÁNGEL PÉREZ", "Angel Perez"},
        {records::Lookup::Type, "Éducatif", "éducatif", "Educatif"},
        {records::Lookup::Language, "Ελληνικά", "ΕΛΛΗΝΙΚΆ", "Ελληνικα"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        const qint64 code = records::getOrCreate(db, c.kind, QString::fromUtf8(c.stored));
        // Starting at true makes the check below prove that getOrCreate reported no new row.
        bool added = true;
        // The typed variant also has spaces at both ends, so the match ignores them as well as
        // case.
        EXPECT_EQ(records::getOrCreate(db, c.kind, QString::fromUtf8(c.typed), &added), code);
        EXPECT_FALSE(added);
        // Accents do not tell names apart either.
        EXPECT_EQ(records::getOrCreate(db, c.kind, QString::fromUtf8(c.unaccented), &added), code);
        EXPECT_FALSE(added);
    }
}

TEST_F(NameCase, SavingATypedNameInOtherCaseUsesTheStoredPublisher) {
    insertGame(program.db(), {.title = "Mortville Manor", .publisher = "Ère Informatique"});
    const qint64 stored =
        scalar(program.db(), "SELECT PublisherCode FROM Publishers WHERE PublisherName=?",
               {QString::fromUtf8("Ère Informatique")})
            .toInt64();
    start();

    press("cmdAction(2)"); // Add
    QTest::keyClicks(page().txtGame, "Macadam Bumper");
    // Typed key by key into the combo's editor, so the lower-case è arrives as a non-ASCII key
    // event.
    type(page().cboPublisher->lineEdit(), QString::fromUtf8("ère informatique"));
    page().cboAuthor->setEditText("Rémi Herbulot");
    page().cboType->setEditText("Arcade");
    page().cboLanguage->setEditText("English");
    // Answers the "Game Saved" box.
    prompts.ok();
    press("cmdAction(0)"); // Save
    ASSERT_EQ(prompts.messageTexts(), QStringList{"Game Saved"});

    db::Database& db = general::connection();
    // One publisher row means the save reused the stored name and made no second one.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Publishers").toInt64(), 1);
    EXPECT_EQ(scalar(db, "SELECT Publisher FROM Game WHERE Game='Macadam Bumper'").toInt64(),
              stored);
}

TEST_F(NameCase, ListsPutAccentedNamesInAlphabeticalPlace) {
    // Two titles differ only in case; Éxodo is added before éxodo, which the expected order keeps.
    for (const char* title : {"Zub", "Éxodo", "Exit", "Exolon", "éxodo"})
        insertGame(program.db(), {.title = QString::fromUtf8(title)});
    for (const char* publisher : {"Zeppelin", "Ère Informatique", "Elite", "OCEAN", "Eidos"})
        records::getOrCreate(program.db(), records::Lookup::Publisher,
                             QString::fromUtf8(publisher));
    start();

    QStringList titles;
    for (int i = 1; i <= games()->count(); ++i)
        titles << row(i).value(0);
    // Equal names keep the order they were added in.
    EXPECT_EQ(titles, QStringList({"Exit", "Éxodo", "éxodo", "Exolon", "Zub"}));
    // "OCEAN" was stored in capitals yet is expected as "Ocean"; Ère sorts after Elite, as an
    // unaccented E would.
    EXPECT_EQ(comboItems(page().cboPublisher),
              QStringList({"Eidos", "Elite", "Ère Informatique", "Ocean", "Zeppelin"}));
}

} // namespace
} // namespace records_tests
