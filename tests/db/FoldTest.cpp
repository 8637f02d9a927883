// Names compared and ordered without regard to the case of any letter.
#include "db/Fold.h"
#include "db/Database.h"
#include "support/TempProgram.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testing_support;

namespace {

int utf8Order(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return db::compareNamesUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

TEST(NameRules, FoldingIgnoresCaseForEveryLetterAndAccentsOnlyWhereAsked) {
    struct Case {
        const char* text;
        const char* folded;
        const char* plain;
    };
    const Case cases[] = {
        {"Ocean", "ocean", "ocean"},
        {"Ère Informatique", "ère informatique", "ere informatique"},
        {"ÈRE INFORMATIQUE", "ère informatique", "ere informatique"},
        {"ΩMEGA Σoft", "ωmega σoft", "ωmega σoft"},
        {"Ŕüßé", "ŕüßé", "ruße"},
        {"Dinamic Software", "dinamic software", "dinamic software"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(db::foldCase(QString::fromUtf8(c.text)), QString::fromUtf8(c.folded));
        EXPECT_EQ(db::foldAccents(QString::fromUtf8(c.text)), QString::fromUtf8(c.plain));
    }
    // A letter written as base and combining accent folds like the composed letter.
    EXPECT_EQ(db::foldAccents(QString::fromUtf8("E\xCC\x80re")), "ere");
}

TEST(NameRules, OrderPutsAccentedNamesBesideTheirPlainTwins) {
    // Each name strictly before the next: accents and case count only between names that are
    // otherwise the same.
    const QStringList ordered = {
        "",     "10th Frame", "Ant Attack", "Eidos", "Ere", "Ère",  "Ère Informatique",
        "Exit", "Éxodo",      "Exolon",     "ocean", "Zub", "Zuba", "Zubé",
        "Ωmega"};
    for (int i = 0; i < ordered.size(); ++i)
        for (int j = 0; j < ordered.size(); ++j) {
            SCOPED_TRACE((ordered[i] + " / " + ordered[j]).toStdString());
            const int want = i < j ? -1 : (i > j ? 1 : 0);
            EXPECT_EQ(db::compareNames(ordered[i], ordered[j]), want);
            EXPECT_EQ(utf8Order(ordered[i], ordered[j]), want);
        }
    // Names that differ only in letter case are the same name, whatever the letters.
    for (auto [a, b] :
         {std::pair{"Ωmega", "ωMEGA"}, {"ÈRE", "ère"}, {"OCEAN", "ocean"}, {"Zubé", "ZUBÉ"}}) {
        SCOPED_TRACE(a);
        EXPECT_EQ(db::compareNames(QString::fromUtf8(a), QString::fromUtf8(b)), 0);
        EXPECT_EQ(utf8Order(QString::fromUtf8(a), QString::fromUtf8(b)), 0);
    }
}

TEST(NameRules, ConnectionSortsAndFoldsWhileTheFileNeedsNothingOfOurs) {
    TempProgram program;
    db::Database& db = program.db();
    for (const char* name : {"Zeppelin", "Ère Informatique", "Elite", "ocean", "Eidos", "ÉRE"})
        db.execute("INSERT INTO Publishers (PublisherName) VALUES (?)", {QString::fromUtf8(name)});
    QStringList sorted;
    db::Recordset rs = db.openRecordset(
        "SELECT PublisherName FROM Publishers ORDER BY PublisherName COLLATE NAMES");
    for (; !rs.eof(); rs.moveNext())
        sorted << rs.field("PublisherName").toString();
    EXPECT_EQ(sorted,
              QStringList({"Eidos", "Elite", "ÉRE", "Ère Informatique", "ocean", "Zeppelin"}));
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Publishers WHERE casefold(PublisherName)=?",
                     {QString::fromUtf8("ère informatique")})
                  .toInt64(),
              1);
    program.closeDb();

    // A plain SQLite connection, as the sqlite3 tool has, reads and changes every table.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open_v2(program.databasePath().toUtf8().constData(), &raw,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(raw,
                                "INSERT INTO Publishers (PublisherName) VALUES ('Hewson');"
                                "UPDATE Publishers SET PublisherName='Elite Systems' "
                                "WHERE PublisherName='elite';"
                                "INSERT INTO Game (Game, Publisher) VALUES ('Uridium', 7);"
                                "SELECT PublisherName FROM Publishers ORDER BY PublisherName;",
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close_v2(raw);
}

} // namespace
