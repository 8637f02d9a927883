// Names compared and ordered without regard to the case of any letter.
#include "db/Fold.h"
#include "db/Database.h"
#include "support/TempProgram.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testing_support;

namespace {

// Sends both names through their UTF-8 bytes with explicit lengths, so every ordering case also
// checks that compareNamesUtf8 agrees with compareNames on the same pair.
int utf8Order(const QString& a, const QString& b) {
    const QByteArray x = a.toUtf8(), y = b.toUtf8();
    return db::compareNamesUtf8(x.constData(), int(x.size()), y.constData(), int(y.size()));
}

// Each pair is judged twice, by sameName and by comparing the two nameKey results, so the direct
// test and the key must agree on every case; a key that folded one letter differently would fail
// only the second check.
TEST(NameRules, OneRuleSaysWhetherTwoNamesAreTheSame) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"Ocean", "OCEAN", true},
        {"Ère Informatique", "ere INFORMATIQUE", true},
        // Accents written as separate marks, as some file systems store names.
        {"Cafe\xCC\x81 Ole\xCC\x81", "CAFÉ OLÉ", true},
        {"ΩMEGA Σoft", "ωmega σoft", true},
        {"Ελληνικά", "ΕΛΛΗΝΙΚΑ", true},
        // A capital whose accent goes is still folded.
        {"İstanbul", "istanbul", true},
        {"Ŕüßé", "ruße", true},
        {"\xEF\xAC\x81re", "Fire", true}, // a ligature is its letters
        {"Manic Miner", "Manic Minor", false},
        {"Ere", "Eve", false},
        {"Jetpac", "Jetpac ", false}, // callers trim
    };
    for (const Case& c : cases) {
        // Labels any failure with the pair being compared, since the loop runs the same
        // expectations many times.
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const QString a = QString::fromUtf8(c.a), b = QString::fromUtf8(c.b);
        EXPECT_EQ(db::sameName(a, b), c.same);
        EXPECT_EQ(db::nameKey(a) == db::nameKey(b), c.same);
    }
    // The key itself is the folded text: lower case with accents gone, so "Ère Informatique" gives
    // "ere informatique", and digits pass through as they are, as "ACE2" gives "ace2".
    EXPECT_EQ(db::nameKey(QString::fromUtf8("Ère Informatique")), "ere informatique");
    EXPECT_EQ(db::nameKey(QStringLiteral("ACE2")), "ace2");
}

TEST(NameRules, OrderPutsAccentedNamesBesideTheirPlainTwins) {
    // Each name strictly before the next: accents and case count only between names that are
    // otherwise the same.
    const QStringList ordered = {
        "",     "10th Frame", "Ant Attack", "Eidos", "Ere", "Ère",  "Ère Informatique",
        "Exit", "Éxodo",      "Exolon",     "ocean", "Zub", "Zuba", "Zubé",
        "Ωmega"};
    // Compares every name with every other and with itself, so 15 names give 225 pairs. The result
    // must be exactly -1, 0 or 1, not just any sign. "Exit" before "Éxodo" before "Exolon" shows
    // the accent is ignored until the letters tie, while "Ere" before "Ère" shows it breaks that
    // tie.
    for (int i = 0; i < ordered.size(); ++i)
        for (int j = 0; j < ordered.size(); ++j) {
            SCOPED_TRACE((ordered[i] + " / " + ordered[j]).toStdString());
            // Expected result from list positions: the earlier name is less, equal positions give
            // 0.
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

// openByName puts a name test where the statement has {name}, on the given column. "Elite" must
// find "ÉLITE" and not "Elite Systems", so the match is on the whole name. A misspelt name finds
// nothing, and so does an empty one. "CAFÉ" finds "Cafe", with no accent to match.
TEST(NameRules, RowsAreFoundByNameThroughTheColumnsIndex) {
    TempProgram program;
    db::Database& db = program.db();
    const char* stored[] = {"Cafe",          "Café Olé", "Ère Informatique", "Zeppelin", "ÉLITE",
                            "Elite Systems", "Ωmega"};
    for (const char* name : stored)
        db.execute("INSERT INTO Publishers (PublisherName) VALUES (?)", {QString::fromUtf8(name)});
    // Two games whose names fold alike but differ in year, so only the Year parameter can pick one
    // row below.
    db.execute("INSERT INTO Game (Game, Year) VALUES ('Café', '1984'), ('Cafe', '1985')");
    const struct {
        const char* wanted;
        const char* found; // empty: none
    } cases[] = {
        {"CAFE", "Cafe"},
        {"CAFÉ", "Cafe"},
        {"Cafe\xCC\x81 ole\xCC\x81", "Café Olé"},
        {"ere informatique", "Ère Informatique"},
        {"Elite", "ÉLITE"},
        {"zeppelin", "Zeppelin"},
        {"ΩMEGA", "Ωmega"},
        {"Zepelin", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.wanted);
        db::Recordset rs = db::openByName(db, "SELECT PublisherName FROM Publishers WHERE {name}",
                                          "PublisherName", QString::fromUtf8(c.wanted));
        // When nothing matches, the null QString is expected to equal the empty string that stands
        // for "none".
        EXPECT_EQ(rs.eof() ? QString() : rs.text(0), QString::fromUtf8(c.found));
    }
    // The test goes where the statement has it, its other values after it.
    db::Recordset game = db::openByName(db, "SELECT Year FROM Game WHERE {name} AND Year=?", "Game",
                                        "CAFE", {"1984"});
    ASSERT_FALSE(game.eof());
    EXPECT_EQ(game.text(0), "1984");
}

// The program's connection must provide the NAMES collation and the namekey function. Then a bare
// sqlite3 connection must still insert, update and sort in the same file. That requires the
// schema's own objects not to call either of them.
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
    // "ocean" lands between E and Z because case is ignored, and "ÉRE" comes before "Ère
    // Informatique" because it is the shorter of two names that fold alike at the start.
    EXPECT_EQ(sorted,
              QStringList({"Eidos", "Elite", "ÉRE", "Ère Informatique", "ocean", "Zeppelin"}));
    // Only "Ère Informatique" has that key; "ÉRE" folds to a different, shorter key, so the count
    // is exactly 1.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Publishers WHERE namekey(PublisherName)=?",
                     {QStringLiteral("ere informatique")})
                  .toInt64(),
              1);
    // Releases the program's connection before the raw one opens the same file.
    program.closeDb();

    // A plain SQLite connection, as the sqlite3 tool has, reads and changes every table.
    sqlite3* raw = nullptr;
    // No SQLITE_OPEN_CREATE flag, so this fails if the file is missing rather than making an empty
    // one.
    ASSERT_EQ(sqlite3_open_v2(program.databasePath().toUtf8().constData(), &raw,
                              SQLITE_OPEN_READWRITE, nullptr),
              SQLITE_OK);
    char* error = nullptr;
    // sqlite3_exec runs the statements in order and stops at the first error, putting an allocated
    // message in error. The final SELECT sorts with the default collation.
    const int rc = sqlite3_exec(raw,
                                "INSERT INTO Publishers (PublisherName) VALUES ('Hewson');"
                                "UPDATE Publishers SET PublisherName='Elite Systems' "
                                "WHERE PublisherName='elite';"
                                "INSERT INTO Game (Game, Publisher) VALUES ('Uridium', 7);"
                                "SELECT PublisherName FROM Publishers ORDER BY PublisherName;",
                                nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    // The message is released with sqlite3_free even when no error was set.
    sqlite3_free(error);
    sqlite3_close_v2(raw);
}

} // namespace
