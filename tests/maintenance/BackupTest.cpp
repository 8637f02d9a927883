/*
 * Exercises the main window's backup button and its backup-on-quit checkbox against a catalogue in
 * a temporary program folder supplied by the MainWindowTest fixture. Each test seeds games through
 * program.db() or the live general::connection(), sets the answers on prompts before the click
 * that raises a box, then presses cmdBackup, clicks chkBackup or calls Form_Unload. Results are
 * checked through the recorded box's text, title and icon, the backup's game count and integrity
 * via gamesIn, and strayFiles, which must stay empty.
 */
#include "app/frmMain.h"
#include "db/Database.h"
#include "maintenance/UtilitiesPage.h"
#include "shell/General.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// Both backup() and strayFiles build on this name, so changing it moves the file every test looks
// at.
const char* const kBackupName = "Spectrum Software Database.bak";
// Compared whole, so any change to the wording, including the line breaks, fails the test.
const QString kBackupSuccessful =
    "A backup database has been created. The filename is: Spectrum Software Database.bak.\n"
    "To use this file, delete Spectrum Software Database.mdb and rename the backup to this.\n"
    "Both files are located in the Tapevault folder.";
const QString kCouldNotBackup =
    "There was an error backing up the Spectrum Software Database.\n"
    "This may be because you have the database open in Microsoft Access. Please close this "
    "before attempting to backup.\n"
    "A backup was not made.";

// Opens a copy of the catalogue on its own, checks it is sound and counts its games.
qint64 gamesIn(const QString& path) {
    // A separate connection, so the count comes from the backup file as written and not from the
    // program's open catalogue.
    db::Database copy;
    copy.open(path);
    // EXPECT rather than ASSERT, so a damaged copy is reported and the count is still returned.
    EXPECT_EQ(scalar(copy, "PRAGMA integrity_check").toString(), "ok");
    return scalar(copy, "SELECT count(*) FROM Game").toInt64();
}

// Goes through the program's own connection, proving that connection still works after a backup.
qint64 gamesNow() {
    return scalar(general::connection(), "SELECT count(*) FROM Game").toInt64();
}

// Files in the folder besides the catalogue, its journal and the backup: leftovers.
QStringList strayFiles(const QString& folder) {
    QStringList out;
    // Hidden is included so dot-named temporary files also count; the startsWith test passes the
    // catalogue's -wal, -shm and similar companions.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (name.startsWith("Spectrum Software Database.mdb") || name == kBackupName) continue;
        out << name;
    }
    return out;
}

class Backup : public MainWindowTest {
protected:
    QString backup() { return program.file(kBackupName); }
    void addGame(const QString& title) { insertGame(general::connection(), {.title = title}); }
};

// First press with no backup makes one silently; a second press answered No keeps the one-game
// backup; a third press answered Yes replaces it with two games.
TEST_F(Backup, FirstPressIsSilentSecondAsksAndReplaces) {
    insertGame(program.db(), {.title = "Jetpac"});
    app::frmMain& w = startMain();
    click(&w, "cmdBackup");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(gamesIn(backup()), 1);

    addGame("Atic Atac");
    prompts.no();
    click(&w, "cmdBackup");
    EXPECT_EQ(prompts.last().text, "A backup already exists. Replace with a new one?");
    EXPECT_EQ(prompts.last().title, "Replace Existing Backup");
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.last().icon, ui::Icon::None);
    EXPECT_EQ(gamesIn(backup()), 1);

    // Yes answers the replace question and OK dismisses the success box that follows.
    prompts.yes();
    prompts.ok();
    click(&w, "cmdBackup");
    EXPECT_EQ(prompts.last().text, kBackupSuccessful);
    EXPECT_EQ(prompts.last().title, "Backup Successful");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
    EXPECT_EQ(gamesIn(backup()), 2);
    // The program goes on with its catalogue open.
    addGame("Sabre Wulf");
    EXPECT_EQ(gamesNow(), 3);
    // Replacing a backup must leave no temporary copy beside it.
    EXPECT_EQ(strayFiles(program.folder()), QStringList());
}

// The tick must reach Configuration at once, and closing the window must back up the games added
// after it.
TEST_F(Backup, TickedBoxIsStoredAtOnceAndQuittingLeavesAFreshBackup) {
    app::frmMain& w = startMain();
    QCheckBox* chk = find<QCheckBox>(&w, "chkBackup");
    chk->click();
    EXPECT_EQ(scalar(general::connection(), "SELECT create_backup FROM Configuration").toInt64(),
              1);
    addGame("Knight Lore");
    addGame("Underwurlde");
    w.Form_Unload(); // the window closing
    // Form_Unload closes the connection, so gamesIn reads a file nobody else holds.
    EXPECT_FALSE(general::connection().isOpen());
    EXPECT_EQ(gamesIn(backup()), 2);
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(Backup, UntickedBoxIsStoredAndQuittingMakesNone) {
    // Stored as ticked, so the box starts checked and the click unticks it.
    program.db().execute("UPDATE Configuration SET create_backup = 1");
    app::frmMain& w = startMain();
    QCheckBox* chk = find<QCheckBox>(&w, "chkBackup");
    ASSERT_TRUE(chk->isChecked());
    chk->click();
    EXPECT_EQ(scalar(general::connection(), "SELECT create_backup FROM Configuration").toInt64(),
              0);
    w.Form_Unload(); // the window closing
    EXPECT_FALSE(QFile::exists(backup()));
}

// With the connection closed the UPDATE cannot run; the error box appears and the box keeps the
// tick the click gave it.
TEST_F(Backup, StoringTheSettingFailsWithItsBox) {
    app::frmMain& w = startMain();
    general::connection().close();
    prompts.ok();
    find<QCheckBox>(&w, "chkBackup")->click();
    EXPECT_TRUE(prompts.last().text.startsWith(
        "There was an error updating the database for backup creation. "));
    EXPECT_EQ(prompts.last().title, "Could not create in database.");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_TRUE(find<QCheckBox>(&w, "chkBackup")->isChecked());
}

// Reads one value from a file with the engine alone, as the sqlite3 tool would.
QString plainQuery(const QString& path, const char* sql) {
    // Returns "(failed)" unless the open, the prepare and the first step all succeed; otherwise it
    // returns the first column of the first row.
    sqlite3* handle = nullptr;
    QString value = "(failed)";
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &handle, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    // Runs even after a failed open, because sqlite3_open_v2 can still hand back a handle that
    // must be released.
    sqlite3_close(handle);
    return value;
}

// A second connection's insert lives only in the -wal file, so a backup that copies the main file
// alone would hold just "Jetpac".
TEST_F(Backup, HoldsWhatAnotherProgramHasWrittenButNotYetMovedIntoTheFile) {
    insertGame(program.db(), {.title = "Jetpac"});
    app::frmMain& w = startMain();
    // Another program has the catalogue open and has added a game; the game is still in the
    // journal beside the file, not in the file itself.
    db::Database other;
    other.open(program.databasePath());
    insertGame(other, {.title = "Cookie"});
    // Proves the setup: the journal holds unmerged pages.
    ASSERT_GT(QFileInfo(program.databasePath() + "-wal").size(), 0);

    // The button comes first because Form_Unload closes the connection the button would need.
    for (bool atExit : {false, true}) {
        SCOPED_TRACE(atExit ? "at exit" : "button");
        // Each path must create its own backup rather than pass on the previous one.
        QFile::remove(backup());
        if (atExit) {
            find<QCheckBox>(&w, "chkBackup")->click();
            w.Form_Unload();
        } else {
            click(&w, "cmdBackup");
        }
        EXPECT_TRUE(prompts.shown.empty());
        EXPECT_EQ(plainQuery(backup(), "PRAGMA integrity_check"), "ok");
        EXPECT_EQ(
            plainQuery(backup(),
                       "SELECT group_concat(Game, ', ') FROM (SELECT Game FROM Game ORDER BY ID)"),
            "Jetpac, Cookie");
        // The read-write open can leave journal files beside the backup; without removing them,
        // the final strayFiles check would flag them.
        for (const char* suffix : {"-wal", "-shm"})
            QFile::remove(backup() + suffix);
    }
    EXPECT_EQ(strayFiles(program.folder()), QStringList());
}

// Only a regular file named after the backup plus a dot and six letters or digits, with mode 0600,
// counts as a leftover. For example, ".Xy12Ab" at 0600 is removed, while ".before" (0644), ".old",
// ".Xy12Ab.txt", a link and a suffix on the catalogue's own name all stay.
TEST_F(Backup, LeftoversOfAnInterruptedBackupAreRemovedAndNothingElse) {
    insertGame(program.db(), {.title = "Jetpac"});
    struct Case {
        QString name;
        int mode;
        bool symlink;
        bool removed;
    };
    const QString bak = kBackupName;
    const Case cases[] = {
        {bak + ".Xy12Ab", 0600, false, true},  // a copy killed part-way
        {bak + ".a1B2c3", 0600, false, true},  // killed before the first byte
        {bak + ".before", 0644, false, false}, // the user's own copy
        {bak + ".old", 0600, false, false},
        {bak + ".Xy12Ab.txt", 0600, false, false},
        {bak + ".Q9w8E7", 0600, true, false}, // a link points elsewhere
        {"Spectrum Software Database.mdb.Zz00Yy", 0600, false, false},
    };
    // A 16-byte SQLite header, the 15 characters plus their terminator, then 20000 filler bytes,
    // like a copy cut off part-way.
    const QByteArray partial = QByteArray("SQLite format 3", 16) + QByteArray(20000, '\1');
    for (const Case& c : cases) {
        const QString path = program.file(c.name);
        if (c.symlink) {
            // The link points at the live catalogue; skipping chmod keeps the catalogue's own mode
            // from being changed through the link.
            ASSERT_TRUE(QFile::link(program.databasePath(), path));
            continue;
        }
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(partial);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
    }
    app::frmMain& w = startMain();
    click(&w, "cmdBackup");
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(gamesIn(backup()), 1);
    for (const Case& c : cases) {
        const QFileInfo info(program.file(c.name));
        // exists() follows links, so a link whose target vanished would look removed without the
        // isSymLink check.
        EXPECT_EQ(!info.exists() && !info.isSymLink(), c.removed) << c.name.toStdString();
    }
    // Removing nothing through the link means the catalogue it pointed at is still there.
    EXPECT_TRUE(QFileInfo::exists(program.databasePath()));
}

// Acts as an ordinary user for its lifetime, so that file permissions apply even when the
// tests run as root.
struct UnprivilegedUser {
    // ok records whether the switch worked, so the destructor switches back only when it did.
    UnprivilegedUser() { ok = ::seteuid(65534) == 0; }
    ~UnprivilegedUser() {
        if (ok) {
            // Restores root so the checks and the later tests run with the privileges they started
            // with.
            EXPECT_EQ(::seteuid(0), 0);
        }
    }
    bool ok = false;
};

TEST_F(Backup, RefusedReplacementGivesTheCouldNotBackupBoxAndKeepsTheOldBackup) {
    // Only root can change its effective user to another one.
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
    insertGame(program.db(), {.title = "Jetpac"});
    app::frmMain& w = startMain();
    click(&w, "cmdBackup"); // made by its owner
    ASSERT_EQ(gamesIn(backup()), 1);
    addGame("Cookie");

    // A shared folder where only a file's owner may replace it: the backup belongs to
    // someone else, while the catalogue itself is writable by everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(program.folder()).constData(), 01777), 0);
    // (The catalogue's journal files too: in such a folder they outlive the connection.)
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(::chmod(QFile::encodeName(program.databasePath() + suffix).constData(), 0666), 0);
    // Yes answers the replace question and OK dismisses the error box that follows.
    prompts.yes();
    prompts.ok();
    {
        // The scope ends before the checks, so gamesIn and addGame run as root again.
        UnprivilegedUser user;
        ASSERT_TRUE(user.ok);
        click(&w, "cmdBackup");
    }
    EXPECT_EQ(prompts.last().text, kCouldNotBackup);
    EXPECT_EQ(prompts.last().title, "Could not backup");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    // The refused replacement must leave the old one-game backup untouched.
    EXPECT_EQ(gamesIn(backup()), 1);
    EXPECT_EQ(strayFiles(program.folder()), QStringList());
    // The program keeps working on its catalogue.
    ASSERT_TRUE(general::connection().isOpen());
    addGame("Pssst");
    EXPECT_EQ(gamesNow(), 3);
}

// A directory with something inside holds the backup's name, so the copy can neither remove it nor
// rename over it.
TEST_F(Backup, OtherCopyFailureGivesTheBackupNotCreatedBox) {
    insertGame(program.db(), {.title = "Jetpac"});
    // Something that is not a file already holds the backup's name.
    ASSERT_TRUE(QDir(program.folder()).mkpath(QString(kBackupName) + "/inside"));
    app::frmMain& w = startMain();
    prompts.ok();
    click(&w, "cmdBackup");
    // Exactly one box: the failure must not also raise the success box or the could-not-backup
    // box.
    ASSERT_EQ(prompts.messages().size(), 1u);
    EXPECT_TRUE(
        prompts.last().text.startsWith("There was an error creating a backup of the database. "))
        << prompts.last().text.toStdString();
    // The fixed prefix is 54 characters, so this requires some detail after it.
    EXPECT_GT(prompts.last().text.size(), 55);
    EXPECT_EQ(prompts.last().title, "Backup Not Created");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_TRUE(QFileInfo(backup()).isDir());
    EXPECT_EQ(strayFiles(program.folder()), QStringList());
    ASSERT_TRUE(general::connection().isOpen());
    EXPECT_EQ(gamesNow(), 1);
}

// The backup is the program's own file: a link or special file in its place is not a backup,
// and the new one replaces it without writing through it.
TEST_F(Backup, ALinkOrFifoInPlaceOfTheBackupIsReplaced) {
    insertGame(program.db(), {.title = "Jetpac"});
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    {
        QFile f(victim);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("someone else's");
    }
    const QByteArray native = QFile::encodeName(backup());
    // Each case puts something other than a regular file at the backup's name; the loop removes
    // the new backup afterwards so the next case can make its own.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(victim, backup())); }},
        {"a link to nothing",
         [&] { ASSERT_EQ(::symlink("/nonexistent/backup", native.constData()), 0); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0644), 0); }},
    };
    app::frmMain& w = startMain();
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        click(&w, "cmdBackup");
        EXPECT_TRUE(prompts.shown.empty());
        // The new backup is a plain file, not the link or FIFO it replaced.
        EXPECT_TRUE(QFileInfo(backup()).isFile());
        EXPECT_FALSE(QFileInfo(backup()).isSymLink());
        EXPECT_EQ(gamesIn(backup()), 1);
        ASSERT_TRUE(QFile::remove(backup()));
    }
    // The linked-to file still holds its old text, so nothing was written through the link.
    QFile f(victim);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "someone else's");
    // No backup or temporary file was created beside the victim.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"victim"});
    EXPECT_EQ(strayFiles(program.folder()), QStringList());
}

} // namespace
