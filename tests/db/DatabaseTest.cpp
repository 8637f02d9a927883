/*
 * Checks the database layer against a temporary catalogue. Covered are its error numbers,
 * case-insensitive field names and text comparisons, parameters, nulls, and the fast column
 * readers. Further tests cover ID growth, per-connection insert IDs, LIKE with Jet-style patterns,
 * the write-ahead journal, compaction, transactions inside transactions, refused commits,
 * statement reuse and bulk-write settings. errorNumber turns a thrown db::DbError into its number,
 * so tests compare codes instead of catching each exception. Several tests open a second
 * db::Database on the same file to see what another connection reads.
 */
#include "db/Database.h"
#include "db/JetLike.h"
#include "support/TempProgram.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace testing_support;

namespace {

// Every test starts from a fresh TempProgram. db is a reference to its open connection.
class DatabaseTest : public ::testing::Test {
protected:
    TempProgram program;
    db::Database& db = program.db();
};

// Returns 0 when f throws nothing, so 0 means success. Only db::DbError is caught; any other
// exception leaves the test.
long errorNumber(const std::function<void()>& f) {
    try {
        f();
    } catch (const db::DbError& e) {
        return e.number;
    }
    return 0;
}

// An empty table leaves the recordset at eof, where reading a field and moving both give
// kNoCurrentRecord.
TEST_F(DatabaseTest, ReadingPastTheRowsIsError3021) {
    db::Recordset rs = db.openRecordset("SELECT * FROM Publishers;");
    ASSERT_TRUE(rs.eof());
    EXPECT_EQ(errorNumber([&] { rs.field("PublisherName"); }), db::kNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs.moveNext(); }), db::kNoCurrentRecord);
    EXPECT_EQ(errorNumber([&] { rs.moveLast(); }), db::kNoCurrentRecord);
}

// Both a closed recordset and a closed connection answer every use with kObjectInvalid.
TEST_F(DatabaseTest, ClosedObjectsAreError3420) {
    db::Recordset rs = db.openRecordset("SELECT * FROM CrashIssues;");
    rs.close();
    EXPECT_EQ(errorNumber([&] { rs.eof(); }), db::kObjectInvalid);
    EXPECT_EQ(errorNumber([&] { rs.field("CrashIssue"); }), db::kObjectInvalid);
    db.close();
    EXPECT_EQ(errorNumber([&] { db.execute("DELETE FROM Game;"); }), db::kObjectInvalid);
    EXPECT_EQ(errorNumber([&] { db.openRecordset("SELECT * FROM Game;"); }), db::kObjectInvalid);
}

// A missing path must fail without creating the file. A file of 4096 'x' bytes must fail too,
// leaving the connection closed.
TEST_F(DatabaseTest, OpeningNeverCreatesAFile) {
    db::Database other;
    const QString missing = program.file("missing.mdb");
    EXPECT_NE(errorNumber([&] { other.open(missing); }), 0);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(other.isOpen());

    QFile junk(program.file("junk.mdb"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    EXPECT_NE(errorNumber([&] { other.open(junk.fileName()); }), 0);
    EXPECT_FALSE(other.isOpen());
}

TEST_F(DatabaseTest, OnlyAnSqliteFileIsOpenedAndOthersAreLeftUntouched) {
    struct Case {
        const char* what;
        QByteArray content;
    };
    // Each case comes close to a real SQLite file without being one. The 16-byte header needs its
    // closing zero and exact letter case, so the 15-byte header and the capitalised one are both
    // refused. Code 26 is SQLite's not-a-database result.
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"text", QByteArray("Manic Miner,Bug-Byte,1983\n")},
        {"header without its closing zero", QByteArray("SQLite format 3")},
        {"header spelt in capitals", QByteArray("SQLITE FORMAT 3", 16) + QByteArray(4080, '\0')},
        {"binary", QByteArray(8192, '\x5a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = program.file("other.mdb");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        db::Database other;
        try {
            other.open(path);
            ADD_FAILURE() << "opened";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number, 26);
            EXPECT_EQ(e.description, "The file is not a Tapevault catalogue.");
        }
        // Besides the error, the file's bytes must be unchanged, and no -wal or -shm file may be
        // left.
        EXPECT_FALSE(other.isOpen());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), c.content);
        file.close();
        EXPECT_FALSE(QFile::exists(path + "-wal"));
        EXPECT_FALSE(QFile::exists(path + "-shm"));
    }
}

// Field lookup by name ignores case; an unknown name throws.
TEST_F(DatabaseTest, FieldsAreFoundByNameWhateverTheCase) {
    db.execute("INSERT INTO Publishers (PublisherName) VALUES (?);", {QStringLiteral("Ocean")});
    db::Recordset rs = db.openRecordset("SELECT * FROM Publishers;");
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("publishername").toString(), "Ocean");
    EXPECT_EQ(rs.field("PUBLISHERNAME").toString(), "Ocean");
    EXPECT_GT(rs.field("PublisherCode").toInt64(), 0);
    EXPECT_NE(errorNumber([&] { rs.field("NoSuchColumn"); }), 0);
}

// Equality matches 'OCEAN' and 'ocean' against the stored 'Ocean', whether the value is a
// parameter or literal SQL.
TEST_F(DatabaseTest, TextComparisonsIgnoreLetterCase) {
    db.execute("INSERT INTO Publishers (PublisherName) VALUES (?);", {QStringLiteral("Ocean")});
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Publishers WHERE PublisherName=?;",
                     {QStringLiteral("OCEAN")})
                  .toInt64(),
              1);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Publishers WHERE PublisherName='ocean';").toInt64(),
              1);
}

// The quotes, semicolon and comment marker travel as one bound value; the Game table still
// answering count(*) shows nothing in it ran as SQL.
TEST_F(DatabaseTest, ValuesWithApostrophesTravelAsParameters) {
    const QString name = QStringLiteral("O'Neill's \"Games\"; DROP TABLE Game; --");
    db.execute("INSERT INTO Publishers (PublisherName) VALUES (?);", {name});
    EXPECT_EQ(scalar(db, "SELECT PublisherName FROM Publishers WHERE PublisherName=?;", {name})
                  .toString(),
              name);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Game;").toInt64(), 0); // table still there
}

// A NULL column reads as an empty QString, but isNull still tells it apart from stored text.
TEST_F(DatabaseTest, NullsReadAsEmptyTextAndAreTestable) {
    db.execute("INSERT INTO Game (Game, Year) VALUES (?, NULL);", {QStringLiteral("Manic Miner")});
    db::Recordset rs = db.openRecordset("SELECT * FROM Game;");
    EXPECT_TRUE(rs.field("Year").isNull());
    EXPECT_EQ(rs.field("Year").toString(), QString());
    EXPECT_FALSE(rs.field("Game").isNull());
}

// The readers for long loops give what field() gives, on a row being read and on the row
// that moveLast keeps.
TEST_F(DatabaseTest, FastReadersAgreeWithFields) {
    // The first row mixes non-ASCII text with a NULL Year, and the second row has a NULL
    // Publisher, so both readers meet each kind of value.
    db.execute("INSERT INTO Game (Game, Year, Publisher) VALUES (?, NULL, 7);",
               {QString::fromUtf8("Éxodo")});
    db.execute("INSERT INTO Game (Game, Year, Publisher) VALUES ('Zub', '1986', NULL);");
    for (bool last : {false, true}) {
        SCOPED_TRACE(last ? "after moveLast" : "while reading");
        db::Recordset rs = db.openRecordset("SELECT Game, Year, Publisher FROM Game ORDER BY ID;");
        // The second pass reads only the row moveLast keeps, checking the fast readers there too.
        if (last) rs.moveLast();
        for (; !rs.eof(); rs.moveNext())
            for (int column = 0; column < 3; ++column) {
                EXPECT_EQ(QString::fromUtf8(rs.utf8(column)), rs.field(column).toString());
                EXPECT_EQ(rs.integer(column), rs.field(column).toInt64());
            }
    }
}

// IDs 1 to 3 go to the first three titles. Deleting Manic Miner (ID 3) and inserting Jetpac then
// gives 4, not 3, so a deleted ID is never reused.
TEST_F(DatabaseTest, MoveLastGivesTheNewestGameAndIdsOnlyGrow) {
    for (const char* title : {"Zzoom", "Ant Attack", "Manic Miner"})
        db.execute("INSERT INTO Game (Game) VALUES (?);", {QLatin1String(title)});
    db.execute("DELETE FROM Game WHERE Game='Manic Miner';");
    db.execute("INSERT INTO Game (Game) VALUES ('Jetpac');");
    db::Recordset rs = db.openRecordset("SELECT * FROM Game;");
    rs.moveLast();
    EXPECT_EQ(rs.field("Game").toString(), "Jetpac");
    EXPECT_EQ(rs.field("ID").toInt64(), 4); // never reuses the deleted game's ID
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
}

// Each connection knows the row it inserted itself, whatever another connection writes to
// the same table afterwards.
TEST_F(DatabaseTest, LastInsertIdIsThisConnectionsOwnRow) {
    db::Database other;
    other.open(program.databasePath());
    db.execute("INSERT INTO Game (Game) VALUES ('Jetpac');");
    const qint64 mine = scalar(db, "SELECT ID FROM Game WHERE Game='Jetpac';").toInt64();
    // The other connection inserts a row with an explicit ID ten above, yet db still reports its
    // own insert.
    other.execute("INSERT INTO Game (ID, Game) VALUES (?, 'Cookie');", {mine + 10});
    EXPECT_EQ(db.lastInsertId(), mine);
    EXPECT_EQ(other.lastInsertId(), mine + 10);
    // Statements that insert nothing leave it as it was.
    db.execute("UPDATE Game SET Year='1983' WHERE ID=?;", {mine});
    EXPECT_EQ(db.lastInsertId(), mine);
    db.close();
    EXPECT_EQ(errorNumber([&] { db.lastInsertId(); }), db::kObjectInvalid);
}

TEST(JetLike, PatternRules) {
    struct Case {
        const char* pattern;
        const char* text;
        bool match;
    };
    // Rules shown by the cases: * matches any run, ? one character and # one digit, [..] a set or
    // range, [!..] its complement, and [*] or [?] a literal. % and _ are plain characters, and
    // matching ignores case, also for é against É.
    const Case cases[] = {
        {"*", "", true},
        {"*", "Anything", true},
        {"Man*", "Manic Miner", true},
        {"man*", "MANIC MINER", true},
        {"*ball", "Paperball", true},
        {"*ball*", "Paperball Deluxe", true},
        {"*ball", "Paperballs", false},
        {"M?nic*", "Manic Miner", true},
        {"M?nic*", "Mnic", false},
        {"19##", "1984", true},
        {"19##", "19A4", false},
        {"[JK]*", "Knight Lore", true},
        {"[JK]*", "Lords", false},
        {"[A-C]*", "Batty", true},
        {"[!A-C]*", "Batty", false},
        {"[!A-C]*", "Zynaps", true},
        {"100%", "100%", true},
        {"100%", "1000", false},
        {"a_b", "a_b", true},
        {"a_b", "axb", false},
        {"[*]*", "*Stars", true},
        {"[?]", "?", true},
        {"O'*", "O'Neill", true},
        {"é*", "Élite", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::jetLike(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " ~ " << c.text;
    // An unclosed bracket gives no value rather than true or false.
    EXPECT_FALSE(db::jetLike(QStringLiteral("[abc"), QStringLiteral("a")).has_value());
}

// Inside SQL, LIKE follows the same rules. For example, 'pa*' matches both Paperball and Pac-Man,
// ignoring case, while the unclosed '[pa*' makes the statement throw.
TEST_F(DatabaseTest, LikeInStatementsFollowsJetRules) {
    for (const char* title : {"Paperball", "Pac-Man", "Manic Miner", "100% Pure"})
        db.execute("INSERT INTO Game (Game) VALUES (?);", {QLatin1String(title)});
    auto count = [&](const QString& pattern) {
        return scalar(db, "SELECT count(*) FROM Game WHERE Game LIKE ?;", {pattern}).toInt64();
    };
    EXPECT_EQ(count("*"), 4);
    EXPECT_EQ(count("pa*"), 2);
    EXPECT_EQ(count("*ball*"), 1);
    EXPECT_EQ(count("%"), 0); // % is a plain character
    EXPECT_EQ(count("100%*"), 1);
    EXPECT_NE(errorNumber([&] { count("[pa*"); }), 0);
}

// The journal is write-ahead while open. Closing folds it back, so only the database file is left,
// and a new connection still reads the inserted row.
TEST_F(DatabaseTest, JournalIsWriteAheadAndClosingLeavesOneFile) {
    EXPECT_EQ(scalar(db, "PRAGMA journal_mode;").toString(), "wal");
    db.execute("INSERT INTO Game (Game) VALUES ('Sabre Wulf');");
    program.closeDb();
    EXPECT_FALSE(QFile::exists(program.databasePath() + "-wal"));
    db::Database again;
    again.open(program.databasePath());
    EXPECT_EQ(scalar(again, "SELECT Game FROM Game;").toString(), "Sabre Wulf");
}

// The first compaction creates the target; a second into the same, now existing, path is refused.
TEST_F(DatabaseTest, CompactionWritesANewFileAndRefusesAnExistingOne) {
    const QString target = program.file("compact.mdb");
    db.compactInto(target);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_NE(errorNumber([&] { db.compactInto(target); }), 0);
}

// The failing second statement undoes the first, so all 100 CrashIssues rows remain.
TEST_F(DatabaseTest, TransactionsAreAllOrNothing) {
    EXPECT_THROW(db.transaction([&] {
        db.execute("DELETE FROM CrashIssues;");
        db.execute("DELETE FROM NoSuchTable;");
    }),
                 db::DbError);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM CrashIssues;").toInt64(), 100);
}

// The outer transaction deletes code 1, the failing inner one deletes code 2 and is undone, and a
// later inner one deletes code 3. Only 2 is left among codes 1 to 3, so the group_concat gives
// "2".
TEST_F(DatabaseTest, ATransactionInsideAnotherIsUndoneAloneOrKeptWithIt) {
    db.transaction([&] {
        db.execute("DELETE FROM CrashIssues WHERE CrashIssueCode=1;");
        EXPECT_THROW(db.transaction([&] {
            db.execute("DELETE FROM CrashIssues WHERE CrashIssueCode=2;");
            db.execute("DELETE FROM NoSuchTable;");
        }),
                     db::DbError);
        db.transaction([&] { db.execute("DELETE FROM CrashIssues WHERE CrashIssueCode=3;"); });
    });
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(scalar(db, "SELECT group_concat(CrashIssueCode) FROM CrashIssues WHERE "
                         "CrashIssueCode<=3;")
                  .toString(),
              "2");

    // When the outer one fails, the inner one goes with it.
    EXPECT_THROW(db.transaction([&] {
        // Code 2 is deleted by a committed inner transaction, but the outer failure brings it
        // back.
        db.transaction([&] { db.execute("DELETE FROM CrashIssues WHERE CrashIssueCode=2;"); });
        db.execute("DELETE FROM NoSuchTable;");
    }),
                 db::DbError);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM CrashIssues WHERE CrashIssueCode=2;").toInt64(), 1);
}

TEST_F(DatabaseTest, ARefusedCommitUndoesTheTransactionAndLaterOnesAreTheirOwn) {
    // A constraint checked only at COMMIT makes the engine refuse it with the transaction
    // still open.
    db.execute("PRAGMA foreign_keys=ON;");
    db.execute("CREATE TABLE Parent (ID INTEGER PRIMARY KEY);");
    db.execute("CREATE TABLE Child (ParentID INTEGER REFERENCES Parent(ID) "
               "DEFERRABLE INITIALLY DEFERRED);");
    // The Child row references a missing parent. Because the key check is deferred, only COMMIT
    // fails.
    try {
        db.transaction([&] {
            db.execute("DELETE FROM CrashIssues WHERE CrashIssueCode=1;");
            db.execute("INSERT INTO Child VALUES (42);");
        });
        ADD_FAILURE() << "the refused COMMIT was reported as a success";
    } catch (const db::DbError& e) {
        // The low byte of SQLite's extended result code is the primary one; 19 is a constraint
        // failure.
        EXPECT_EQ(e.number & 0xff, 19) << e.description.toStdString(); // a constraint
    }
    // After the refused commit no transaction stays open, and both the delete and the insert are
    // gone.
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM CrashIssues;").toInt64(), 100);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Child;").toInt64(), 0);

    // The next transaction is a transaction of its own, written for every reader at once.
    db.transaction([&] { db.execute("DELETE FROM CrashIssues WHERE CrashIssueCode=2;"); });
    // A second connection sees 99 rows, so the next transaction was truly committed rather than
    // left inside the refused one.
    db::Database other;
    other.open(db.path());
    EXPECT_EQ(scalar(other, "SELECT count(*) FROM CrashIssues;").toInt64(), 99);
}

// Statements run again and again are prepared once; a record set hands its statement back
// when it closes, is replaced or outlives its connection.
TEST_F(DatabaseTest, StatementsArePreparedOnceAndFinishedWithTheirRecordSets) {
    // Counts the statements currently prepared on the connection by walking sqlite3_next_stmt.
    auto prepared = [&] {
        int n = 0;
        for (sqlite3_stmt* s = sqlite3_next_stmt(db.handle(), nullptr); s;
             s = sqlite3_next_stmt(db.handle(), s))
            ++n;
        return n;
    };
    const int before = prepared();
    // Fifty runs of one INSERT text add a single prepared statement.
    for (int i = 0; i < 50; ++i)
        db.execute("INSERT INTO Publishers (PublisherName) VALUES (?)", {QString::number(i)});
    EXPECT_EQ(prepared(), before + 1);

    // Two record sets of one text at once each read their own rows.
    const QString sql = "SELECT PublisherName FROM Publishers WHERE PublisherName=?";
    db::Recordset a = db.openRecordset(sql, {"7"});
    // b is opened while a still holds the first statement for this text, so b needs a second one.
    db::Recordset b = db.openRecordset(sql, {"8"});
    EXPECT_EQ(a.text(0), "7");
    EXPECT_EQ(b.text(0), "8");
    a = db.openRecordset(sql, {"9"}); // the first one's statement is handed back
    EXPECT_EQ(a.text(0), "9");
    a.close();
    b.close();
    // The final count shows that one of the two SELECT statements was finished and one kept.
    EXPECT_EQ(prepared(), before + 2); // the insert and one of the select, kept

    // A failed statement leaves its statement ready for the next run.
    EXPECT_THROW(db.execute("INSERT INTO Publishers (PublisherName, Nothing) VALUES (?, 1)", {"x"}),
                 db::DbError);
    // Reading "10" after db.close() shows the recordset still answers from its current row after
    // its connection closes.
    db::Recordset open = db.openRecordset(sql, {"10"});
    db.close();
    EXPECT_EQ(open.text(0), "10");
    open.close();
    db.open(program.databasePath());
    // All 50 inserts are still there after the failed insert and the reopen.
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Publishers").toInt64(), 50);
}

TEST_F(DatabaseTest, ALongRunOfWritesChangesTheSettingsOnlyWhileItLasts) {
    auto setting = [&](const char* name) {
        return scalar(db, QStringLiteral("PRAGMA %1").arg(QLatin1String(name))).toInt64();
    };
    const qint64 cache = setting("cache_size"), checkpoint = setting("wal_autocheckpoint");
    {
        // For as long as bulk exists, the cache is set to -8192 (a negative SQLite value counts
        // kibibytes) and the autocheckpoint to 8000 pages.
        db::BulkWrites bulk(db);
        EXPECT_EQ(setting("cache_size"), -8192);
        EXPECT_EQ(setting("wal_autocheckpoint"), 8000);
        db.execute("INSERT INTO Publishers (PublisherName) VALUES ('Ocean')");
    }
    // Once bulk ends, both settings return to what they were before.
    EXPECT_EQ(setting("cache_size"), cache);
    EXPECT_EQ(setting("wal_autocheckpoint"), checkpoint);
    // The journal was copied back and emptied.
    EXPECT_EQ(QFile(db.path() + "-wal").size(), 0);
}

} // namespace
