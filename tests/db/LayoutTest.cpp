/*
 * Checks the database layout code against files built at each layout version by TempProgram.
 * Check_Version probes a file and gives 0 for the current layout, or else the number of the next
 * upgrade step. applyUpgradeStep runs one step and upgradeToCurrent runs the rest. The tests
 * follow how far a file gets when a step fails. The rest check the delivered file: its magazine
 * issue lists, its one configuration row, its indexes, and that createDatabaseFile will not
 * replace an existing file.
 */
#include "db/Layout.h"
#include "db/Database.h"
#include "db/Version.h"
#include "support/TempProgram.h"

#include <QStringList>
#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Collects one column from every row of the query, in row order; the recordset lives only for the
// loop.
QStringList names(db::Database& db, const QString& sql, const QString& column) {
    QStringList out;
    for (db::Recordset rs = db.openRecordset(sql); !rs.eof(); rs.moveNext())
        out << rs.field(column).toString();
    return out;
}

TEST(Layout, VersionProbesTellEachLayoutApart) {
    for (int version = 1; version <= db::kCurrentLayoutVersion; ++version) {
        TempProgram program(version);
        // A version-3 file, for example, must probe as 4, the step that would bring it up.
        const int expected = version == db::kCurrentLayoutVersion ? 0 : version + 1;
        EXPECT_EQ(db::Check_Version(program.db()), expected) << "layout version " << version;
    }
}

TEST(Layout, UpgradeStepsBringVersionOneToTheCurrentLayout) {
    TempProgram program(1);
    db::Database& db = program.db();
    // Steps run in order from 2, and before each one the probe must name exactly that step, so
    // every step has to leave a file the probe reads as the next version.
    for (int step = 2; step <= db::kCurrentLayoutVersion; ++step) {
        ASSERT_EQ(db::Check_Version(db), step);
        db::applyUpgradeStep(db, step);
    }
    EXPECT_EQ(db::Check_Version(db), 0);
    // Columns every later statement relies on.
    db.execute("INSERT INTO Configuration (Config_Type, priority) VALUES ('emu_paths', '1234');");
    db.execute("UPDATE Configuration SET rom_path=?, sna_emu=1 WHERE Config_Type='emu_paths';",
               {QStringLiteral("/roms")});
    db.execute("UPDATE Game SET TZXPath='', default_emulator=NULL, Machine=NULL, "
               "SgdFileName=NULL, PlayCount=0, Favourite=0, Rating=0;");
    db.execute("INSERT INTO GameFiles (GameID, Path, Kind) VALUES (1, '/a.tap', 'TAP');");
    db.execute("UPDATE Configuration SET z80_emu_args='%f';");
}

TEST(Layout, UpgradeToCurrentAppliesTheAddingStepsAllOrNothing) {
    {
        TempProgram program(4);
        db::Database& db = program.db();
        db.execute("INSERT INTO Game (Game, TAPPath) VALUES ('Kept', '/games/kept.tap');");
        db::upgradeToCurrent(db);
        EXPECT_EQ(db::Check_Version(db), 0);
        EXPECT_EQ(scalar(db, "SELECT TAPPath FROM Game WHERE Game='Kept';").toString(),
                  "/games/kept.tap");
        // The added column holds NULL for the row that was there before the upgrade.
        EXPECT_TRUE(scalar(db, "SELECT PlayCount FROM Game;").isNull());
    }
    {
        // A table of that name already there: the first step fails and nothing stays.
        TempProgram program(4);
        db::Database& db = program.db();
        db.execute("CREATE TABLE GameFiles (Other TEXT);");
        db.execute("ALTER TABLE Game ADD COLUMN Machine TEXT;");
        EXPECT_THROW(db::upgradeToCurrent(db), db::DbError);
        // The probe still reads the file as version 4, and a column a later step adds is absent,
        // so the whole run was rolled back.
        EXPECT_EQ(db::Check_Version(db), 5);
        EXPECT_THROW(db.openRecordset("SELECT SgdFileName FROM Game;"), db::DbError);
    }
    {
        // Older layouts are never brought up without the user's click.
        TempProgram program(3);
        // A version-3 file is refused with DbError and left as it was.
        EXPECT_THROW(db::upgradeToCurrent(program.db()), db::DbError);
        EXPECT_EQ(db::Check_Version(program.db()), 4);
    }
}

TEST(Layout, AFailingStepKeepsWhatRanBeforeIt) {
    TempProgram program(2);
    db::Database& db = program.db();
    db.execute("ALTER TABLE Configuration ADD COLUMN image_path TEXT;");
    // A single step run on its own is not rolled back as a whole.
    EXPECT_THROW(db::applyUpgradeStep(db, 3), db::DbError);
    EXPECT_EQ(db::Check_Version(db), 4); // rom_path was added before image_path failed
}

// Each entry gives a list's query and columns, its row count, the index of "Not Reviewed" in it
// and that row's code. Crash has 100 rows with "Not Reviewed" last, at index 99, code 100. Your
// Spectrum has it at index 22 with code 26, so codes need not follow positions. Only the Sinclair
// User query orders by code; the others rely on the rows' stored order.
TEST(Layout, DeliveredIssueListsPutEachDefaultAtItsPosition) {
    TempProgram program;
    db::Database& db = program.db();
    struct Magazine {
        const char* sql;
        const char* column;
        const char* codeColumn;
        int count, position, code;
    };
    const Magazine magazines[] = {
        {"SELECT * FROM CrashIssues;", "CrashIssue", "CrashIssueCode", 100, 99, 100},
        {"SELECT * FROM SinclairUserIssues ORDER BY SinclairUserIssueCode;", "SinclairUserIssue",
         "SinclairUserIssueCode", 136, 134, 135},
        {"SELECT * FROM YourSinclairIssues;", "YourSinclairIssue", "YourSinclairIssueCode", 95, 93,
         94},
        {"SELECT * FROM YourSpectrumIssues;", "YourSpectrumIssue", "YourSpectrumIssueCode", 23, 22,
         26},
    };
    for (const Magazine& m : magazines) {
        QStringList list = names(db, QLatin1String(m.sql), QLatin1String(m.column));
        QStringList codes = names(db, QLatin1String(m.sql), QLatin1String(m.codeColumn));
        ASSERT_EQ(list.size(), m.count) << m.sql;
        EXPECT_EQ(list[m.position], "Not Reviewed") << m.sql;
        EXPECT_EQ(codes[m.position].toInt(), m.code) << m.sql;
        EXPECT_TRUE(list.contains("Not Known")) << m.sql;
        // removeDuplicates returns how many it dropped, so 0 means every issue name is unique.
        EXPECT_EQ(list.removeDuplicates(), 0) << m.sql;
    }
    QStringList crash = names(db, "SELECT * FROM CrashIssues;", "CrashIssue");
    EXPECT_EQ(crash[0], "Issue 1 (Feb 1984)");
    EXPECT_EQ(crash[20], "Issue 21 (Oct 1985)");
    EXPECT_EQ(crash[92], "Issue 93 (Oct 1991)");
    EXPECT_EQ(crash[93], "Issue 94 (Dec 1991)");
    EXPECT_EQ(crash[97], "Issue 98 (Apr 1992)");
    QStringList ysinc = names(db, "SELECT * FROM YourSinclairIssues;", "YourSinclairIssue");
    EXPECT_EQ(ysinc[0], "Issue 1 (Jan 1986)");
    EXPECT_EQ(ysinc[92], "Issue 93 (Sep 1993)");
    EXPECT_EQ(names(db, "SELECT * FROM YourSpectrumIssues;", "YourSpectrumIssue")[20], "Issue 21");
}

TEST(Layout, DeliveredFileHasOneConfigurationRow) {
    TempProgram program;
    db::Database& db = program.db();
    db::Recordset rs = db.openRecordset("SELECT * FROM Configuration;");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Config_Type").toString(), "emu_paths");
    EXPECT_EQ(rs.field("priority").toString(), "1234");
    EXPECT_FALSE(rs.field("create_backup").toBool());
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

TEST(Layout, GameReferencesAreIndexed) {
    TempProgram program;
    QStringList indexed =
        names(program.db(),
              "SELECT ii.name AS col FROM sqlite_schema s, pragma_index_info(s.name) ii "
              "WHERE s.type='index' AND s.tbl_name IN ('Game','Pokes','Pictures');",
              "col");
    for (const char* column : {"Publisher", "Author", "TypeCode", "LanguageCode", "CrashIssueCode",
                               "SinclairUserIssueCode", "YourSinclairIssueCode",
                               "YourSpectrumIssueCode", "PokeID", "PicID"})
        EXPECT_TRUE(indexed.contains(QLatin1String(column))) << column;
}

TEST(Layout, RefusesToOverwriteAnExistingFile) {
    TempProgram program;
    program.db().execute("INSERT INTO Game (Game) VALUES ('Keep me');");
    program.closeDb();
    // The path already holds a file, so creation throws, and the earlier row must still be there
    // afterwards.
    EXPECT_THROW(db::createDatabaseFile(program.databasePath()), db::DbError);
    EXPECT_EQ(scalar(program.db(), "SELECT Game FROM Game;").toString(), "Keep me");
}

} // namespace
