// Repair (compaction) and Clear of the whole catalogue.
#include "maintenance/UtilitiesPage.h"

#include "db/Database.h"
#include "files/OwnFile.h"
#include "maintenance/FileOps.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QFile>
#include <QFileInfo>

namespace maintenance {

namespace {

bool pathTaken(const QString& path) {
    QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

void UtilitiesPage::cmdCompact_Click() {
    ui::Prompts& prompts = main_.prompts();
    const QString database = general::databasePath();
    const QString compact = general::compactPath();
    db::Database& connection = general::connection();
    // A link or special file in its place is not: it goes, and is never written through.
    if (std::error_code ec = files::removeIfNotRegular(compact)) {
        prompts.message(QStringLiteral("There was an error Compacting and Repairing the "
                                       "database. ") +
                            describe(ec),
                        QStringLiteral("Error"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    // A file of that name from before is the user's: never removed here.
    const bool compactWasThere = pathTaken(compact);
    try {
        connection.close();
        // The compacted file starts private and takes the catalogue's permissions (and owner)
        // before it takes its name: a catalogue only its owner may read stays that way.
        if (std::error_code ec = createPrivateFile(compact))
            throw db::DbError(ec.value(), describe(ec));
        {
            db::Database source;
            source.open(database);
            source.compactInto(compact);
        }
        if (std::error_code ec = takePermissions(database, compact))
            throw db::DbError(ec.value(), describe(ec));
        // With every connection closed the journal is gone; one left over means another
        // program still uses the file, and renaming a new file under it would corrupt both.
        if (pathTaken(database + QStringLiteral("-wal")))
            throw db::DbError(5, QStringLiteral("The database is in use by another program."));
        // The compacted file takes the database's name in one step: the catalogue is never
        // without a complete file.
        if (std::error_code ec = replaceByRename(compact, database))
            throw db::DbError(ec.value(), describe(ec));
        if (!general::Open_Database(prompts)) return;
        prompts.message(QStringLiteral("Database compacted and repaired."),
                        QStringLiteral("Compact Successful"), ui::Buttons::Ok,
                        ui::Icon::Information);
    } catch (const db::DbError& e) {
        if (!compactWasThere) QFile::remove(compact);
        prompts.message(QStringLiteral("There was an error Compacting and Repairing the "
                                       "database. ") +
                            e.description,
                        QStringLiteral("Error"), ui::Buttons::Ok, ui::Icon::Critical);
        if (!connection.isOpen() && general::File_Exists(database)) general::Open_Database(prompts);
    }
}

void UtilitiesPage::cmdClearDB_Click() {
    ui::Prompts& prompts = main_.prompts();
    if (prompts.message(QStringLiteral("Clear Entire Database. Are you sure?"),
                        QStringLiteral("1st Chance!"), ui::Buttons::YesNo,
                        ui::Icon::None) != ui::Answer::Yes)
        return;
    if (prompts.message(QStringLiteral("Absolutely sure?"), QStringLiteral("Last Chance"),
                        ui::Buttons::YesNo, ui::Icon::None) != ui::Answer::Yes)
        return;
    static const char* const statements[] = {
        "DELETE FROM Game;",
        "DELETE FROM GameFiles;",
        "DELETE FROM Authors;",
        "DELETE FROM Configuration;",
        "DELETE FROM Languages;",
        "DELETE FROM Pictures;",
        "DELETE FROM Publishers;",
        "DELETE FROM Types;",
        "DELETE FROM Pokes;",
        "UPDATE CrashIssues SET CoverFile='';",
        "UPDATE SinclairUserIssues SET CoverFile='';",
        "UPDATE YourSpectrumIssues SET CoverFile='';",
        "UPDATE YourSinclairIssues SET CoverFile='';",
    };
    try {
        db::Database& db = general::connection();
        // All or nothing: a failure part-way leaves the catalogue as it was.
        db.transaction([&] {
            for (const char* statement : statements)
                db.execute(QLatin1String(statement));
        });
        prompts.message(QStringLiteral("The Database has been cleared."),
                        QStringLiteral("Database Cleared"), ui::Buttons::Ok, ui::Icon::Information);
        // Every game has gone: nothing is left to show or to save.
        main_.Load_All();
    } catch (const db::DbError& e) {
        prompts.message(
            QStringLiteral("There was an error whilst clearing the database. ") + e.description,
            QStringLiteral("Error Clearing Database"), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

} // namespace maintenance
