/*
 * Drives the main window's compact-and-repair and clear-database buttons end to end against a
 * temporary catalogue, with queued answers standing in for the user at each message box. The
 * Repair tests seed rows through program.db() and close it. They start the window with startMain()
 * and click cmdCompact. They then compare table contents, file size, hash, inode and permissions
 * with what was captured before. The Clear tests share arrange() for their data and compare
 * per-table row counts and cover-file counts before and after clicking cmdClearDB. Checks made
 * after a click read through general::connection(), the window's own connection.
 */
#include "app/frmMain.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "maintenance/UtilitiesPage.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Hashes the whole file with SHA-256. A file that cannot be opened gives an empty array, which
// never equals a real file's hash.
QByteArray fileHash(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Every row of the tables a compaction must keep, as text, in a fixed order.
QStringList contents(db::Database& db) {
    // Rows from all five queries go into one list, each row joined with '|', so comparing two
    // lists checks the value and position of every selected column at once. The ORDER BY clauses
    // keep the result independent of the order rows are stored in.
    QStringList out;
    for (const char* sql :
         {"SELECT ID, Game, Publisher, Year FROM Game ORDER BY ID",
          "SELECT PublisherCode, PublisherName FROM Publishers ORDER BY 1",
          "SELECT PokeID, Poke FROM Pokes ORDER BY 1, 2",
          "SELECT CrashIssueCode, CrashIssue, CoverFile FROM CrashIssues ORDER BY 1",
          "SELECT priority, create_backup FROM Configuration"}) {
        db::Recordset rs = db.openRecordset(QLatin1String(sql));
        // The column count comes from the recordset's field names, so each query's row width
        // follows its own SELECT list.
        const int columns = rs.fieldNames().size();
        for (; !rs.eof(); rs.moveNext()) {
            QStringList row;
            for (int c = 0; c < columns; ++c)
                row << rs.field(c).toString();
            out << row.join('|');
        }
    }
    return out;
}

// Counts through the window's connection rather than program.db(), so the figures are the ones the
// running program sees.
qint64 count(const QString& sql) {
    return scalar(general::connection(), sql).toInt64();
}

class Repair : public MainWindowTest {};

TEST_F(Repair, ShrinksACatalogueWithManyDeletedGamesAndKeepsEveryRow) {
    db::Database& db = program.db();
    db.transaction([&] {
        for (int i = 0; i < 4000; ++i) {
            const qint64 id =
                insertGame(db, {.title = QStringLiteral("Game %1 with a long enough title").arg(i),
                                .publisher = QStringLiteral("House %1").arg(i % 40)});
            db.execute("INSERT INTO Pokes (PokeID, Poke, Description) VALUES (?, '30000,0', 'x')",
                       {id});
        }
        // Keeping only IDs divisible by 8 leaves 500 games for IDs 1 to 4000, as the assert below
        // checks, and one poke for each. The space freed by the other 3500 games and pokes is what
        // compaction has to reclaim.
        db.execute("DELETE FROM Game WHERE ID % 8 <> 0");
        db.execute("DELETE FROM Pokes WHERE PokeID % 8 <> 0");
    });
    const QStringList before = contents(db);
    ASSERT_EQ(scalar(db, "SELECT count(*) FROM Game").toInt64(), 500);
    // The file size is taken after the seeding connection closes and before the window opens its
    // own.
    program.closeDb();
    const qint64 sizeBefore = QFileInfo(program.databasePath()).size();

    app::frmMain& w = startMain();
    // One OK is queued for the success box, so a message count of exactly 1 shows that compaction
    // raised no other box.
    prompts.ok();
    click(&w, "cmdCompact");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Database compacted and repaired.");
    EXPECT_EQ(prompts.last().title, "Compact Successful");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_FALSE(QFile::exists(program.file("compact.mdb")));

    ASSERT_TRUE(general::connection().isOpen());
    // The reopened connection must return the same rows in the same order as were captured before
    // the click, and SQLite's integrity check must answer "ok".
    EXPECT_EQ(contents(general::connection()), before);
    EXPECT_EQ(scalar(general::connection(), "PRAGMA integrity_check").toString(), "ok");
    // Closed before measuring so the size is that of the file on disk. With seven rows in eight
    // gone, the file must fall below half of sizeBefore. It is reopened through Open_Database, and
    // an insert must then bring the count to 501.
    general::connection().close();
    EXPECT_LT(QFileInfo(program.databasePath()).size(), sizeBefore / 2);
    general::Open_Database(prompts);
    // The program goes on working with the compacted file.
    insertGame(general::connection(), {.title = "Afterwards"});
    EXPECT_EQ(count("SELECT count(*) FROM Game"), 501);
}

TEST_F(Repair, LeftoverCompactFileChangesNothing) {
    // Inserting, deleting everything and inserting again leaves free space behind. A compaction
    // that did run would therefore change the file, and the hash comparison below would catch it.
    insertGame(program.db(), {.title = "Jetpac"});
    program.db().execute("DELETE FROM Game");
    insertGame(program.db(), {.title = "Lunar Jetman"});
    program.closeDb();
    // A file already at compact.mdb makes the compaction fail, and its contents must survive
    // untouched.
    QFile leftover(program.file("compact.mdb"));
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.write("from an earlier run");
    leftover.close();

    app::frmMain& w = startMain();
    // Contents and hash are taken after startMain. The connection is closed for hashing, then
    // reopened so the click finds the usual open connection.
    const QStringList before = contents(general::connection());
    general::connection().close();
    const QByteArray hashBefore = fileHash(program.databasePath());
    general::Open_Database(prompts);

    prompts.ok();
    click(&w, "cmdCompact");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(prompts.last().text.startsWith(
        "There was an error Compacting and Repairing the database. "));
    // The fixed prefix is 58 characters long, so a length above 59 requires at least two
    // characters of reason after it.
    EXPECT_GT(prompts.last().text.size(), 59);
    EXPECT_EQ(prompts.last().title, "Error");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);

    ASSERT_TRUE(general::connection().isOpen());
    EXPECT_EQ(contents(general::connection()), before);
    general::connection().close();
    // An equal hash shows the catalogue file was neither rewritten nor replaced by the failed
    // attempt.
    EXPECT_EQ(fileHash(program.databasePath()), hashBefore);
    QFile again(program.file("compact.mdb"));
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), "from an earlier run");
}

// A link or special file in the compacted file's place is not the user's file: it is replaced,
// never written through.
TEST_F(Repair, ALinkOrFifoInPlaceOfTheCompactedFileIsReplaced) {
    insertGame(program.db(), {.title = "Jetpac"});
    program.closeDb();
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    const QString compact = program.file("compact.mdb");
    const QByteArray native = QFile::encodeName(compact);
    // Each case puts something at compact.mdb that is not a plain file: a symlink to the victim
    // outside the program folder, a dangling symlink and a named pipe. A failing ASSERT inside a
    // lambda returns only from that lambda.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(victim, compact)); }},
        {"a link to nothing",
         [&] { ASSERT_EQ(::symlink("/nonexistent/compact.mdb", native.constData()), 0); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0644), 0); }},
    };
    app::frmMain& w = startMain();
    // symlink and mkfifo fail when the path already exists, so each case after the first also
    // relies on the previous compaction having removed the entry.
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        prompts.ok();
        click(&w, "cmdCompact");
        EXPECT_EQ(prompts.last().text, "Database compacted and repaired.");
        // Both checks are needed because exists() follows links: a dangling link gives false from
        // exists() but true from isSymLink().
        EXPECT_FALSE(QFileInfo::exists(compact) || QFileInfo(compact).isSymLink());
        ASSERT_TRUE(general::connection().isOpen());
        EXPECT_EQ(count("SELECT count(*) FROM Game"), 1);
    }
    // The victim must still hold its original bytes, which shows that no case wrote through the
    // link.
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "someone else's");
}

TEST_F(Repair, KeepsTheCataloguesPermissionsAndOwner) {
    insertGame(program.db(), {.title = "Jetpac"});
    program.closeDb();
    struct Case {
        mode_t mode;
        uid_t owner; // -1: this user's
        gid_t group;
    };
    // Handing a file to another user needs root; as anyone else the catalogue is ours.
    const bool root = ::geteuid() == 0;
    // Three modes keep the current owner, since -1 tells chown to leave owner and group as they
    // are. The last case changes owner and group to 65534 only when running as root.
    const Case cases[] = {
        {0600, uid_t(-1), gid_t(-1)},
        {0640, uid_t(-1), gid_t(-1)},
        {0664, uid_t(-1), gid_t(-1)},
        {0600, root ? uid_t(65534) : uid_t(-1), root ? gid_t(65534) : gid_t(-1)},
    };
    app::frmMain& w = startMain();
    const QByteArray path = QFile::encodeName(program.databasePath());
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::number(c.mode, 8).toStdString() + " " + std::to_string(c.owner));
        // Mode and owner are changed on the live catalogue while the window holds it open. The
        // stat taken afterwards records what compaction must reproduce.
        ASSERT_EQ(::chmod(path.constData(), c.mode), 0);
        ASSERT_EQ(::chown(path.constData(), c.owner, c.group), 0);
        struct stat before {};
        ASSERT_EQ(::stat(path.constData(), &before), 0);
        // Clearing the recorded boxes from earlier cases makes last() refer to this case's box.
        prompts.clear();
        prompts.ok();
        click(&w, "cmdCompact");
        EXPECT_EQ(prompts.last().text, "Database compacted and repaired.");
        struct stat after {};
        ASSERT_EQ(::stat(path.constData(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino); // a new file took the catalogue's place
        // The 07777 mask compares the permission bits plus setuid, setgid and sticky, and leaves
        // out the file-type bits of st_mode.
        EXPECT_EQ(after.st_mode & 07777, c.mode);
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, before.st_gid);
        EXPECT_EQ(count("SELECT count(*) FROM Game"), 1);
    }
}

class Clear : public MainWindowTest {
protected:
    // Two games, a poke and a picture for the first game, a cover file on every row of the four
    // issue tables, and non-default configuration values. Every table the clear touches then holds
    // something to remove or blank.
    void arrange() {
        db::Database& db = program.db();
        const qint64 id = insertGame(db, {.title = "Jetpac", .publisher = "Ultimate"});
        insertGame(db, {.title = "Manic Miner", .publisher = "Bug-Byte"});
        db.execute("INSERT INTO Pokes (PokeID, Poke, Description) VALUES (?, '1,2', 'x')", {id});
        db.execute("INSERT INTO Pictures (PicID, Path, Title) VALUES (?, '/p.gif', 'y')", {id});
        for (const char* table :
             {"CrashIssues", "SinclairUserIssues", "YourSpectrumIssues", "YourSinclairIssues"})
            db.execute(QStringLiteral("UPDATE %1 SET CoverFile='/covers/c.jpg'").arg(table));
        db.execute("UPDATE Configuration SET priority='4321', create_backup=1");
    }
    // Order matters here. The first eight are the tables a clear empties and the last four are the
    // issue lists it keeps, and the tests index counts() by these positions.
    static constexpr const char* kTables[] = {"Game",
                                              "Authors",
                                              "Configuration",
                                              "Languages",
                                              "Pictures",
                                              "Publishers",
                                              "Types",
                                              "Pokes",
                                              "CrashIssues",
                                              "SinclairUserIssues",
                                              "YourSpectrumIssues",
                                              "YourSinclairIssues"};
    // Row count of each table as text, in kTables order.
    QStringList counts() {
        QStringList out;
        for (const char* t : kTables)
            out << QString::number(count(QStringLiteral("SELECT count(*) FROM %1").arg(t)));
        return out;
    }
    // Number of issue rows with a non-empty CoverFile across the four issue tables. After
    // arrange() this is every issue row, because the UPDATEs have no WHERE.
    qint64 covers() {
        qint64 n = 0;
        for (const char* t :
             {"CrashIssues", "SinclairUserIssues", "YourSpectrumIssues", "YourSinclairIssues"})
            n += count(QStringLiteral("SELECT count(*) FROM %1 WHERE CoverFile <> ''").arg(t));
        return n;
    }
};

TEST_F(Clear, AnsweringNoAtEitherQuestionChangesNothing) {
    arrange();
    app::frmMain& w = startMain();
    const QStringList before = counts();
    const qint64 coversBefore = covers();
    ASSERT_GT(coversBefore, 0);

    // A single No answers the first question, so exactly one box may appear.
    prompts.no();
    click(&w, "cmdClearDB");
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(prompts.last().text, "Clear Entire Database. Are you sure?");
    EXPECT_EQ(prompts.last().title, "1st Chance!");
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.last().icon, ui::Icon::None);

    prompts.clear();
    // Yes then No gets past the first question and stops at the second. Exactly two recorded boxes
    // show that nothing else was asked.
    prompts.yes();
    prompts.no();
    click(&w, "cmdClearDB");
    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.last().text, "Absolutely sure?");
    EXPECT_EQ(prompts.last().title, "Last Chance");
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.last().icon, ui::Icon::None);

    // Neither refusal may change row counts, cover files or the two listed games.
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(covers(), coversBefore);
    EXPECT_EQ(w.lvwGame()->count(), 2);
}

TEST_F(Clear, YesTwiceEmptiesGamesAndLookupsAndKeepsTheIssueLists) {
    arrange();
    app::frmMain& w = startMain();
    const QStringList before = counts();
    const int crashIssues = combo(&w, "cboCrashIssue")->count();
    ASSERT_GT(crashIssues, 0);

    // Two Yes answers for the two questions, then an OK for the closing information box.
    prompts.yes();
    prompts.yes();
    prompts.ok();
    click(&w, "cmdClearDB");
    EXPECT_EQ(prompts.last().text, "The Database has been cleared.");
    EXPECT_EQ(prompts.last().title, "Database Cleared");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);

    const QStringList after = counts();
    // Indices 0 to 7 are Game through Pokes in kTables. Indices 8 to 11 are the issue tables,
    // whose rows stay while covers() drops to 0 because their cover files are blanked.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(after[i], "0") << kTables[i];
    for (int i = 8; i < 12; ++i)
        EXPECT_EQ(after[i], before[i]) << kTables[i];
    EXPECT_EQ(covers(), 0);

    // The form is reset as well: empty game list, no selected item, empty title box and empty
    // lookup combos. The issue combos keep their entries.
    EXPECT_EQ(w.lvwGame()->count(), 0);
    EXPECT_EQ(w.iSelected_Item(), 0);
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "");
    for (const char* name : {"cboPublisher", "cboAuthor", "cboType", "cboLanguage"})
        EXPECT_EQ(combo(&w, name)->count(), 0) << name;
    EXPECT_EQ(combo(&w, "cboCrashIssue")->count(), crashIssues);
    EXPECT_GT(combo(&w, "cboYSincIssue")->count(), 0);
}

TEST_F(Clear, StartingAfterAClearCreatesAFreshConfigurationRow) {
    arrange();
    app::frmMain& w = startMain();
    prompts.yes();
    prompts.yes();
    prompts.ok();
    click(&w, "cmdClearDB");
    // The clear leaves Configuration empty. The window is unloaded and destroyed so that the next
    // startMain() begins from that empty table.
    EXPECT_EQ(count("SELECT count(*) FROM Configuration"), 0);
    main_->Form_Unload();
    main_.reset();

    startMain();
    // A fresh start inserts one row, priority "1234" with backup unchecked. These differ from the
    // '4321' and 1 that arrange() set, so they cannot be left over from before.
    EXPECT_EQ(count("SELECT count(*) FROM Configuration"), 1);
    EXPECT_EQ(scalar(general::connection(), "SELECT priority FROM Configuration").toString(),
              "1234");
    EXPECT_FALSE(find<QCheckBox>(main_.get(), "chkBackup")->isChecked());
}

TEST_F(Clear, AFailurePartWayLeavesEverythingAsItWas) {
    arrange();
    // The eighth statement fails once the first seven have run.
    program.db().execute("CREATE TRIGGER keepPokes BEFORE DELETE ON Pokes "
                         "BEGIN SELECT RAISE(ABORT, 'pokes are locked'); END");
    // The trigger aborts any delete from Pokes, kTables[7].
    app::frmMain& w = startMain();
    const QStringList before = counts();
    const qint64 coversBefore = covers();
    prompts.yes();
    prompts.yes();
    prompts.ok();
    click(&w, "cmdClearDB");
    EXPECT_EQ(prompts.last().text,
              "There was an error whilst clearing the database. pokes are locked");
    EXPECT_EQ(prompts.last().title, "Error Clearing Database");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    // Counts, covers and the listed games must all equal their earlier values, so the deletes that
    // ran before the failing one did not stay applied. The box carries the trigger's own message.
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(covers(), coversBefore);
    EXPECT_EQ(w.lvwGame()->count(), 2);
}

} // namespace
