// How the Files tab's emulators start games: each emulator's argument template, Fuse set up on
// its own for a catalogue that never had an emulator, and the play record of what runs.
#include "emulators/FilesPage.h"

#include "db/Database.h"
#include "emulators/EmulatorCommand.h"
#include "emulators/FuseSetup.h"
#include "emulators/RunningGames.h"
#include "emulators/Tables.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QtDebug>

namespace emulators {

void FilesPage::showEmulatorArgs() {
    const int code = emulatorCode(cboEmulator->currentText());
    QString stored;
    if (code != 0) {
        try {
            const QString column = emulatorArgsColumn(code);
            db::Recordset rs = general::connection().openRecordset(
                QStringLiteral("SELECT %1 FROM Configuration;").arg(column));
            if (!rs.eof()) stored = rs.field(column).toString();
        } catch (const db::DbError&) {
            // The path above was read from the same row and has said so in its own box.
        }
    }
    txtEmulatorArgs->setEnabled(code != 0);
    txtEmulatorArgs->setText(stored);
    // What an empty template means for this program.
    txtEmulatorArgs->setPlaceholderText(code == 0 ? QString()
                                        : isFuse(txtEmulatorPath->text())
                                            ? QStringLiteral("--machine %m %f")
                                            : QStringLiteral("%f"));
    txtEmulatorArgs->setToolTip(
        QStringLiteral("How the emulator is started: %f is the game's file, %m its machine "
                       "(16K, 48K, 128K, +2, +2A, +3 or Pentagon; left out with the option "
                       "before it while the machine is unknown). Empty: the file alone, or for "
                       "Fuse --machine %m %f."));
}

void FilesPage::txtEmulatorArgs_Change() {
    const int code = emulatorCode(cboEmulator->currentText());
    if (code == 0 || !txtEmulatorArgs->isModified()) return;
    txtEmulatorArgs->setModified(false);
    try {
        general::connection().execute(
            QStringLiteral("UPDATE Configuration SET %1=?;").arg(emulatorArgsColumn(code)),
            {txtEmulatorArgs->text().trimmed()});
    } catch (const db::DbError& e) {
        main_.prompts().message(
            QStringLiteral("There was an error saving the selcted Emulator details. ") +
                e.description,
            QStringLiteral("Error Saving Emulator"), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

void FilesPage::setUpFuse() {
    try {
        const QString said = setUpFuseIfUnset(general::connection());
        if (!said.isEmpty()) main_.setStatusText(said);
    } catch (const db::DbError& e) {
        // The user can still set an emulator up by hand; the start-up goes on.
        qWarning("Fuse was not set up: %s", qPrintable(e.description));
    }
}

void FilesPage::recordRunningGames() {
    running_->recordRunning();
}

} // namespace emulators
