#include "db/Version.h"

#include "db/Database.h"
#include "db/DbError.h"

#include <sqlite3.h>

namespace db {

int Check_Version(Database& db) {
    struct Probe {
        const char* sql;
        int step;
    };
    static const Probe probes[] = {
        {"SELECT * FROM Configuration;", 2},       {"SELECT rom_path FROM Configuration;", 3},
        {"SELECT sna_emu FROM Configuration;", 4}, {"SELECT GameID FROM GameFiles;", 5},
        {"SELECT PlayCount FROM Game;", 6},
    };
    for (const Probe& p : probes) {
        try {
            db.openRecordset(QString::fromLatin1(p.sql)).close();
        } catch (const DbError& e) {
            // A missing table or column (or no catalogue open) is an older layout; a catalogue
            // that is locked or damaged tells nothing about its layout.
            if (e.number != SQLITE_ERROR && e.number != kObjectInvalid) throw;
            return p.step;
        }
    }
    return 0;
}

QStringList upgradeStatements(int step) {
    switch (step) {
    case 2:
        // Config_Type and priority come with the table, so an upgraded file has every
        // column that the configuration load and the default-folder updates rely on.
        return {
            "CREATE TABLE [Configuration] (Config_Type TEXT COLLATE NOCASE, "
            "priority TEXT COLLATE NOCASE, z80_emu_path TEXT(255) COLLATE NOCASE NULL, "
            "vbspec_emu_path TEXT(255) COLLATE NOCASE NULL, "
            "warajevo_emu_path TEXT(255) COLLATE NOCASE NULL, "
            "real_spectrum_emu_path TEXT(255) COLLATE NOCASE NULL, "
            "zx32_emu_path TEXT(255) COLLATE NOCASE NULL, "
            "speculator_emu_path TEXT(255) COLLATE NOCASE NULL, create_backup YESNO);",
            "ALTER TABLE Game ADD COLUMN SNAPath TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN Z80Path TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN TAPPath TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN TZXPath TEXT(255) COLLATE NOCASE NULL;",
        };
    case 3:
        return {
            "ALTER TABLE Configuration ADD COLUMN rom_path TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Configuration ADD COLUMN image_path TEXT(255) COLLATE NOCASE NULL;",
        };
    case 4:
        return {
            "ALTER TABLE Configuration ADD COLUMN sna_emu INT NULL;",
            "ALTER TABLE Configuration ADD COLUMN z80_emu INT NULL;",
            "ALTER TABLE Configuration ADD COLUMN tap_emu INT NULL;",
            "ALTER TABLE Configuration ADD COLUMN tzx_emu INT NULL;",
            "ALTER TABLE Game ADD COLUMN default_emulator INT NULL;",
        };
    case 5:
        // A game's files (several of each kind: alternates, side B, 128K versions), where each
        // came from and what it was identified as; and what an SGD record says of the file
        // and the machine. The four path columns stay the file of each kind a double-click
        // starts.
        return {
            "CREATE TABLE GameFiles (FileID INTEGER PRIMARY KEY AUTOINCREMENT, "
            "GameID INTEGER NOT NULL, Path TEXT COLLATE NOCASE NOT NULL, "
            "Member TEXT COLLATE NOCASE NULL, Kind TEXT(4) COLLATE NOCASE, Size INTEGER NULL, "
            "CRC32 TEXT(8) COLLATE NOCASE NULL, SHA1 TEXT(40) COLLATE NOCASE NULL, "
            "Machine TEXT(10) COLLATE NOCASE NULL, Source TEXT(6) COLLATE NOCASE, "
            "Identified TEXT COLLATE NOCASE NULL);",
            "CREATE INDEX GameFilesGame ON GameFiles (GameID);",
            "CREATE INDEX GameFilesPath ON GameFiles (Path);",
            "ALTER TABLE Game ADD COLUMN Machine TEXT(10) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN SgdFileName TEXT(12) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN SgdFileSize TEXT(7) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN SgdMemory TEXT(3) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN Players TEXT(1) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN Multiload TEXT(1) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN AYSound TEXT(1) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN Score TEXT(3) COLLATE NOCASE NULL;",
        };
    case 6:
        // What was played, and the user's own marks; the argument template of each emulator.
        return {
            "ALTER TABLE Game ADD COLUMN Favourite YESNO NULL;",
            "ALTER TABLE Game ADD COLUMN Rating INT NULL;",
            "ALTER TABLE Game ADD COLUMN PlayCount INT NULL;",
            "ALTER TABLE Game ADD COLUMN LastPlayed TEXT(19) COLLATE NOCASE NULL;",
            "ALTER TABLE Game ADD COLUMN PlaySeconds INT NULL;",
            "ALTER TABLE Configuration ADD COLUMN z80_emu_args TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Configuration ADD COLUMN vbspec_emu_args TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Configuration ADD COLUMN warajevo_emu_args TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Configuration ADD COLUMN real_spectrum_emu_args TEXT(255) COLLATE NOCASE "
            "NULL;",
            "ALTER TABLE Configuration ADD COLUMN zx32_emu_args TEXT(255) COLLATE NOCASE NULL;",
            "ALTER TABLE Configuration ADD COLUMN speculator_emu_args TEXT(255) COLLATE NOCASE "
            "NULL;",
        };
    default:
        return {};
    }
}

void applyUpgradeStep(Database& db, int step) {
    for (const QString& sql : upgradeStatements(step))
        db.execute(sql);
}

bool upgradesSilently(int step) {
    return step >= kFirstSilentStep;
}

void upgradeToCurrent(Database& db) {
    db.transaction([&] {
        for (int step = Check_Version(db); step != 0; step = Check_Version(db)) {
            if (!upgradesSilently(step))
                throw DbError(0, QStringLiteral("The catalogue needs upgrade step %1.").arg(step));
            applyUpgradeStep(db, step);
        }
    });
}

} // namespace db
