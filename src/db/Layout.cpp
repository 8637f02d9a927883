/*
 * Builds a brand-new catalogue file at a chosen layout version. createDatabaseFile checks the
 * version and that nothing exists at the path. It then opens the file with the raw engine only
 * long enough for configureConnection to write the header. Next it reopens the file through
 * Database and, in one transaction, runs the base layout statements, each upgrade step from 2 up
 * to the requested version, the issue-table fill and, from version 2 on, the single Configuration
 * row. Because later versions are reached only through the upgrade steps, a created file has the
 * same layout as an upgraded one.
 */
#include "db/Layout.h"

#include "db/Database.h"
#include "db/Version.h"

#include <QFileInfo>
#include <sqlite3.h>

namespace db {

namespace {

// Layout version 1: the tables every catalogue has had. Later columns come from the
// upgrade steps, so a delivered file and an upgraded one have the same layout.
const char* const kBaseLayout[] = {
    "CREATE TABLE Game ("
    "ID INTEGER PRIMARY KEY AUTOINCREMENT, Game TEXT(50) COLLATE NOCASE, Publisher INTEGER, "
    "Author INTEGER, Year TEXT(4) COLLATE NOCASE, Price TEXT(7) COLLATE NOCASE, "
    "CrashIssueCode INTEGER, SinclairUserIssueCode INTEGER, YourSinclairIssueCode INTEGER, "
    "YourSpectrumIssueCode INTEGER, Keys TEXT COLLATE NOCASE, JoystickCode TEXT(7) COLLATE NOCASE, "
    "TypeCode INTEGER, Notes TEXT COLLATE NOCASE, MultifacePokes TEXT COLLATE NOCASE, "
    "LanguageCode INTEGER, PicID INTEGER, CrashReview TEXT COLLATE NOCASE, "
    "SinclairUserReview TEXT COLLATE NOCASE, YourSinclairReview TEXT COLLATE NOCASE, "
    "YourSpectrumReview TEXT COLLATE NOCASE)",
    "CREATE TABLE Publishers (PublisherCode INTEGER PRIMARY KEY AUTOINCREMENT, "
    "PublisherName TEXT(50) COLLATE NOCASE)",
    "CREATE TABLE Authors (AuthorCode INTEGER PRIMARY KEY AUTOINCREMENT, "
    "AuthorName TEXT(101) COLLATE NOCASE)",
    "CREATE TABLE Types (TypeCode INTEGER PRIMARY KEY AUTOINCREMENT, Type TEXT(50) COLLATE NOCASE)",
    "CREATE TABLE Languages (LanguageCode INTEGER PRIMARY KEY AUTOINCREMENT, "
    "Language TEXT(15) COLLATE NOCASE)",
    "CREATE TABLE CrashIssues (CrashIssueCode INTEGER PRIMARY KEY AUTOINCREMENT, "
    "CrashIssue TEXT COLLATE NOCASE UNIQUE, CoverFile TEXT COLLATE NOCASE)",
    "CREATE TABLE SinclairUserIssues (SinclairUserIssueCode INTEGER PRIMARY KEY AUTOINCREMENT, "
    "SinclairUserIssue TEXT COLLATE NOCASE UNIQUE, CoverFile TEXT COLLATE NOCASE)",
    "CREATE TABLE YourSinclairIssues (YourSinclairIssueCode INTEGER PRIMARY KEY AUTOINCREMENT, "
    "YourSinclairIssue TEXT COLLATE NOCASE UNIQUE, CoverFile TEXT COLLATE NOCASE)",
    "CREATE TABLE YourSpectrumIssues (YourSpectrumIssueCode INTEGER PRIMARY KEY AUTOINCREMENT, "
    "YourSpectrumIssue TEXT COLLATE NOCASE UNIQUE, CoverFile TEXT COLLATE NOCASE)",
    "CREATE TABLE Pictures (PicID INTEGER, Path TEXT COLLATE NOCASE, Title TEXT COLLATE NOCASE)",
    "CREATE TABLE Pokes (PokeID INTEGER, Poke TEXT(9) COLLATE NOCASE, "
    "Description TEXT(255) COLLATE NOCASE)",
    // Every column through which a game refers to another table, and the title that
    // the import and the list look games up by.
    "CREATE INDEX GameTitle ON Game (Game)",
    "CREATE INDEX GamePublisher ON Game (Publisher)",
    "CREATE INDEX GameAuthor ON Game (Author)",
    "CREATE INDEX GameType ON Game (TypeCode)",
    "CREATE INDEX GameLanguage ON Game (LanguageCode)",
    "CREATE INDEX GameCrashIssue ON Game (CrashIssueCode)",
    "CREATE INDEX GameSinclairUserIssue ON Game (SinclairUserIssueCode)",
    "CREATE INDEX GameYourSinclairIssue ON Game (YourSinclairIssueCode)",
    "CREATE INDEX GameYourSpectrumIssue ON Game (YourSpectrumIssueCode)",
    "CREATE INDEX PublisherName ON Publishers (PublisherName)",
    "CREATE INDEX AuthorName ON Authors (AuthorName)",
    "CREATE INDEX TypeName ON Types (Type)",
    "CREATE INDEX LanguageName ON Languages (Language)",
    "CREATE INDEX PokesGame ON Pokes (PokeID)",
    "CREATE INDEX PicturesGame ON Pictures (PicID)",
};

} // namespace

void createDatabaseFile(const QString& path, int version) {
    // Versions outside 1..kCurrentLayoutVersion are rejected with SQLITE_RANGE before any file is
    // touched; e.g. version 7 with a current version of 6 throws "There is no layout version 7."
    if (version < 1 || version > kCurrentLayoutVersion)
        throw DbError(SQLITE_RANGE, QStringLiteral("There is no layout version %1.").arg(version));
    // An existing path is refused outright, since SQLITE_OPEN_CREATE below would otherwise open
    // that file and add the base tables to it.
    if (QFileInfo::exists(path))
        throw DbError(SQLITE_CANTOPEN, QStringLiteral("The file '%1' already exists.").arg(path));
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The error text is read from the handle before it is closed, because closing it first would
    // lose the engine's message.
    if (rc != SQLITE_OK) {
        DbError e = errorFrom(handle, rc);
        sqlite3_close_v2(handle);
        throw e;
    }
    // Switching the new file to its journal mode writes the database header, which opening
    // a catalogue insists on.
    try {
        // configureConnection may throw; the raw handle is closed before the error is passed on,
        // so the file is not left held open.
        configureConnection(handle);
    } catch (...) {
        sqlite3_close_v2(handle);
        throw;
    }
    // The raw handle is closed before Database opens the same path, so the two connections to the
    // new file never overlap.
    sqlite3_close_v2(handle);

    Database db;
    db.open(path);
    db.transaction([&] {
        for (const char* sql : kBaseLayout)
            db.execute(QString::fromLatin1(sql));
        // Step 2 is the first upgrade: version 4 runs steps 2, 3 and 4 on top of the base layout,
        // and version 1 runs none.
        for (int step = 2; step <= version; ++step)
            applyUpgradeStep(db, step);
        // The issue tables are filled only after every step has run, so the rows go into the final
        // layout of those tables.
        fillIssueTables(db);
        // The Configuration table exists only from step 2 on, so a version-1 file gets no row.
        // Emulator-path updates elsewhere set columns on every existing row, so without this one
        // row they would store nothing.
        if (version >= 2)
            db.execute("INSERT INTO Configuration (Config_Type, priority, create_backup) "
                       "VALUES ('emu_paths', '1234', 0);");
    });
    db.close();
}

} // namespace db
