#include "db/Version.h"

#include "db/Database.h"

namespace db {

int Check_Version(Database& db) {
    struct Probe {
        const char* sql;
        int step;
    };
    static const Probe probes[] = {
        {"SELECT * FROM Configuration;", 2},
        {"SELECT rom_path FROM Configuration;", 3},
        {"SELECT sna_emu FROM Configuration;", 4},
    };
    for (const Probe& p : probes) {
        try {
            db.openRecordset(QString::fromLatin1(p.sql)).close();
        } catch (const DbError&) {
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
    default:
        return {};
    }
}

void applyUpgradeStep(Database& db, int step) {
    for (const QString& sql : upgradeStatements(step))
        db.execute(sql);
}

} // namespace db
