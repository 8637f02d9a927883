// Backup of the catalogue: the button, the backup-at-exit setting and the copy itself.
#include "maintenance/UtilitiesPage.h"

#include "db/Database.h"
#include "maintenance/FileOps.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QFile>
#include <QPushButton>
#include <cerrno>
#include <sys/stat.h>

namespace maintenance {

void UtilitiesPage::connectMaintenance() {
    connect(cmdBackup, &QPushButton::clicked, this, main_.guarded([this] { cmdBackup_Click(); }));
    connect(chkBackup, &QCheckBox::toggled, this,
            main_.guarded([this](bool checked) { chkBackup_Click(checked); }));
    connect(cmdCompact, &QPushButton::clicked, this, main_.guarded([this] { cmdCompact_Click(); }));
    connect(cmdClearDB, &QPushButton::clicked, this, main_.guarded([this] { cmdClearDB_Click(); }));
}

QString UtilitiesPage::backupPath() {
    return general::backupPath();
}

bool UtilitiesPage::Backup_Exists() {
    // Only a regular file of its own is a backup: a link in its place is replaced, never
    // followed.
    struct stat st {};
    if (::lstat(QFile::encodeName(backupPath()).constData(), &st) == 0) return S_ISREG(st.st_mode);
    const std::error_code ec(errno, std::generic_category());
    if (ec == std::errc::no_such_file_or_directory || ec == std::errc::not_a_directory)
        return false;
    main_.prompts().message(QStringLiteral("There was an error checking if a backup of the "
                                           "current database exists. ") +
                                describe(ec),
                            QStringLiteral("frmMain.Backup_Exists"), ui::Buttons::Ok,
                            ui::Icon::Critical);
    return false;
}

bool UtilitiesPage::Backup_Database() {
    // The copy is read through the engine, so it holds what another program's open connection
    // has written but not yet moved from the journal into the file; the catalogue stays open.
    db::Database& connection = general::connection();
    std::error_code ec;
    QString failure;
    if (connection.isOpen()) {
        ec = backupInto(connection.handle(), backupPath());
    } else {
        // No catalogue open (a failed start or reopen): copy the file, then open it again, as
        // after every backup.
        try {
            db::Database source;
            source.open(general::databasePath());
            ec = backupInto(source.handle(), backupPath());
        } catch (const db::DbError& e) {
            failure = e.description;
        }
        general::Open_Database(main_.prompts());
    }
    if (!ec && failure.isEmpty()) return true;

    if (ec && isPermissionError(ec)) {
        main_.prompts().message(
            QStringLiteral("There was an error backing up the Spectrum Software Database.\n"
                           "This may be because you have the database open in Microsoft Access. "
                           "Please close this before attempting to backup.\n"
                           "A backup was not made."),
            QStringLiteral("Could not backup"), ui::Buttons::Ok, ui::Icon::Critical);
    } else {
        main_.prompts().message(QStringLiteral("There was an error creating a backup of the "
                                               "database. ") +
                                    (ec ? describe(ec) : failure),
                                QStringLiteral("Backup Not Created"), ui::Buttons::Ok,
                                ui::Icon::Critical);
    }
    return false;
}

void UtilitiesPage::cmdBackup_Click() {
    ui::Prompts& prompts = main_.prompts();
    if (!Backup_Exists()) {
        Backup_Database();
        return;
    }
    if (prompts.message(QStringLiteral("A backup already exists. Replace with a new one?"),
                        QStringLiteral("Replace Existing Backup"), ui::Buttons::YesNo,
                        ui::Icon::None) != ui::Answer::Yes)
        return;
    // The old backup is not deleted first: the new copy takes its place only once complete.
    if (Backup_Database()) {
        prompts.message(QStringLiteral("A backup database has been created. The filename is: "
                                       "Spectrum Software Database.bak.\n"
                                       "To use this file, delete Spectrum Software Database.mdb "
                                       "and rename the backup to this.\n"
                                       "Both files are located in the Tapevault folder."),
                        QStringLiteral("Backup Successful"), ui::Buttons::Ok,
                        ui::Icon::Information);
    }
}

void UtilitiesPage::chkBackup_Click(bool checked) {
    try {
        general::connection().execute(
            checked ? QStringLiteral("UPDATE Configuration SET create_backup = True")
                    : QStringLiteral("UPDATE Configuration SET create_backup = False"));
    } catch (const db::DbError& e) {
        main_.prompts().message(QStringLiteral("There was an error updating the database for "
                                               "backup creation. ") +
                                    e.description,
                                QStringLiteral("Could not create in database."), ui::Buttons::Ok,
                                ui::Icon::Critical);
    }
}

} // namespace maintenance
