// Start-up, the full reload, tab handling and shutdown of the main window.
#include "app/frmMain.h"

#include "admin/AdministerPage.h"
#include "db/Database.h"
#include "db/Version.h"
#include "emulators/FilesPage.h"
#include "gamelist/EmptyCatalogue.h"
#include "maintenance/UtilitiesPage.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "records/ControlsPage.h"
#include "records/GameDetailsPage.h"
#include "records/RatingStars.h"
#include "shell/General.h"
#include "ui/BusyCursor.h"
#include "ui/Prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTabWidget>
#include <optional>

namespace app {

namespace {
// The enable pattern the buttons show now.
template <size_t N> QString enabledPattern(const std::array<QPushButton*, N>& buttons) {
    QString pattern;
    for (const QPushButton* b : buttons)
        pattern += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
    return pattern;
}
} // namespace

void frmMain::Form_Load() {
    if (loaded_) return;
    loaded_ = true;
    setWindowTitle(QStringLiteral("Tapevault ") + QStringLiteral("v4.0.0"));
    // Showing the window runs this from the toolkit's show event.
    shell::guard(prompts_, [this] { startUp(); });
}

void frmMain::startUp() {
    general::Open_Database(prompts_);
    if (general::readOnly()) offerViewingOnly();

    int step = 0;
    try {
        step = db::Check_Version(general::connection());
        if (step != 0 && db::upgradesSilently(step) && !general::readOnly()) {
            // A layout this program wrote itself only gains tables and columns: bring it up at
            // once rather than sending the user to the Update button.
            try {
                db::upgradeToCurrent(general::connection());
            } catch (const db::DbError& e) {
                reportUpgradeError(e);
            }
            step = db::Check_Version(general::connection());
        }
    } catch (const db::DbError& e) {
        // Not an old layout: the catalogue could not be read (locked, damaged).
        loadFailed(e);
        return;
    }
    if (step != 0) {
        prompts_.message(
            QStringLiteral("You are using a database (Version %1) that is incompatible with this "
                           "version of Tapevault.\nPlease proceed to Utilities and select "
                           "'Upgrade Database' to convert to a useable database version.")
                .arg(step - 1),
            QStringLiteral("Invalid Database"), ui::Buttons::Ok, ui::Icon::Critical);
        Disable_All();
        return;
    }

    Load_Configuration();
    if (!general::readOnly()) files().setUpFuse();

    if (const std::optional<db::DbError> failed = loadLists()) {
        loadFailed(*failed);
        return;
    }
    // Load_All has shown the first game, with the issue lists at their defaults.
    if (!Has_Games()) {
        Set_Action_Buttons(QStringLiteral("00111"));
    } else if (selectedGameId() != 0) {
        Set_Action_Buttons(QStringLiteral("11111"));
        Set_Picture_Buttons(QStringLiteral("111"));
    }
    restoreShownPlace();
}

void frmMain::offerViewingOnly() {
    // Said once, by the box that opened the catalogue so; Save, Delete, Add and the picture
    // buttons stay off through the enable patterns.
    tabGames->setTabEnabled(5, false); // Administer
    tabGames->setTabEnabled(7, false); // Utilities
    auto off = [](const auto& widgets) {
        for (QWidget* w : widgets)
            w->setEnabled(false);
    };
    records::GameDetailsPage& details = gameDetails();
    off(std::array<QWidget*, 4>{details.chkFavourite, details.starRating,
                                details.fraEmpty->cmdImportSgd, details.fraEmpty->cmdAddFolder});
    off(files().cmdEmuAction);
    off(files().cmdROMSelect);
    off(files().cmdROMRemove);
    off(files().cmdDefault);
    off(files().cmdPriority);
    off(notesPokes().cmdPoke);
    setAcceptDrops(false);
}

void frmMain::loadFailed(const db::DbError& e) {
    // One box for a failed start: what failed. The window stays empty, and everything that
    // reads or writes the catalogue is off.
    prompts_.message(QStringLiteral("There was an error loading the database. ") + e.description,
                     QStringLiteral("Form_Load"), ui::Buttons::Ok, ui::Icon::Critical);
    gameDetails().Show_Record_Counts();
    Disable_All();
}

void frmMain::Load_Configuration() {
    db::Database& db = general::connection();
    try {
        try {
            db::Recordset rs =
                db.openRecordset(QStringLiteral("SELECT create_backup FROM Configuration;"));
            utilities().chkBackup->blockSignals(true);
            utilities().chkBackup->setChecked(!rs.eof() &&
                                              rs.field(QStringLiteral("create_backup")).toBool());
            utilities().chkBackup->blockSignals(false);
        } catch (const db::DbError& e) {
            if (e.number != db::kNoCurrentRecord) throw;
        }
        try {
            db::Recordset rs =
                db.openRecordset(QStringLiteral("SELECT priority FROM Configuration;"));
            if (rs.eof()) {
                rs.close();
                // An empty table gets the one row every setting is stored in.
                if (!general::readOnly())
                    db.execute(QStringLiteral("INSERT INTO Configuration (Config_Type, priority) "
                                              "VALUES ('emu_paths', '1234');"));
                files().Load_Priorities(QStringLiteral("1234"));
                return;
            }
            QString priority = rs.field(QStringLiteral("priority")).toString().trimmed();
            rs.close();
            if (priority.isEmpty()) {
                if (!general::readOnly())
                    db.execute(QStringLiteral("UPDATE Configuration SET priority='1234';"));
                priority = QStringLiteral("1234");
            }
            files().Load_Priorities(priority);
        } catch (const db::DbError& e) {
            if (e.number != db::kNoCurrentRecord) throw;
        }
    } catch (const db::DbError& e) {
        prompts_.message(QStringLiteral("There was an error whilst loading Configuration details "
                                        "from the database. ") +
                             e.description,
                         QStringLiteral("Error Loading Configuration"), ui::Buttons::Ok,
                         ui::Icon::Critical);
    }
}

bool frmMain::Load_All() {
    const std::optional<db::DbError> failed = loadLists();
    if (failed)
        prompts_.message(failed->description, QStringLiteral("Load_All"), ui::Buttons::Ok,
                         ui::Icon::Critical);
    return !failed;
}

std::optional<db::DbError> frmMain::loadLists() {
    records::GameDetailsPage& details = gameDetails();
    ui::BusyCursor busy;
    const QString actions = enabledPattern(cmdAction);
    const QString pictures = enabledPattern(this->pictures().cmdPics);
    Set_Action_Buttons(QStringLiteral("00101"));
    Set_Picture_Buttons(QStringLiteral("000"));
    records::LoadedLists lists;
    try {
        lists = details.readLists();
    } catch (const db::DbError& e) {
        // Nothing was replaced: the lists, the game shown and its buttons stay as they were.
        Set_Action_Buttons(actions);
        Set_Picture_Buttons(pictures);
        return e;
    }
    setCurrentTab(0);
    details.showLists(lists);
    files().Load_Emulator_List();
    // The fields still show the game from before, which may be renamed, deleted or simply
    // another game: as after any load, the first game is shown.
    details.showFirstGame();
    return std::nullopt;
}

bool frmMain::Refresh_All() {
    return leaveShownGame() && Load_All();
}

void frmMain::Disable_All() {
    Set_Action_Buttons(QStringLiteral("00000"));
    Set_Picture_Buttons(QStringLiteral("000"));
    gameDetails().cmdReload->setEnabled(false);
    // The list holds no catalogue to filter.
    gameDetails().txtFilter->setEnabled(false);
    for (QPushButton* b : files().cmdEmuAction)
        b->setEnabled(false);
    for (QPushButton* b : files().cmdROMRemove)
        b->setEnabled(false);
    for (QPushButton* b : files().cmdROMSelect)
        b->setEnabled(false);
}

void frmMain::tabChanged(int index) {
    const int previous = previousTab_;
    previousTab_ = index;
    // The pages read the catalogue when they are chosen; a failure there is reported and the
    // chosen page stays, as it would without the catalogue.
    shell::guard(prompts_, [&] { tabChosen(previous); });
}

void frmMain::tabChosen(int previous) {
    if (previous == 5 && administer().bAdministered) {
        prompts_.message(QStringLiteral("You may have administered items that would result in the "
                                        "database being out of sync. Tapevault will now refresh "
                                        "the database."),
                         QStringLiteral("Refreshing database"), ui::Buttons::Ok,
                         ui::Icon::Information);
        Refresh_All();
    }

    switch (tabGames->currentIndex()) {
    case 0:
        Set_Action_Buttons(QStringLiteral("11111"));
        if (isVisible()) lvwGame()->setFocus();
        break;
    case 1:
        Set_Action_Buttons(QStringLiteral("11111"));
        controls().Load_Joysticks();
        break;
    case 2:
    case 3:
        Set_Action_Buttons(QStringLiteral("11111"));
        break;
    case 4:
        if (selectedGameId() == 0) {
            prompts_.message(QStringLiteral("Please Save the Game before adding Images."),
                             QStringLiteral("Cannot Add Images"), ui::Buttons::Ok,
                             ui::Icon::Information);
            break;
        }
        Set_Action_Buttons(QStringLiteral("00000"));
        if (iSelected_Item() == 0) {
            prompts_.message(QStringLiteral("You must save/select game details before images can "
                                            "be added/viewed."),
                             QStringLiteral("Not yet I'm afraid"), ui::Buttons::Ok,
                             ui::Icon::Information);
            setCurrentTab(0);
            lvwGame()->setFocus();
        } else {
            pictures().Load_Pic_Titles();
            if (pictures().cboPics->count() > 0) pictures().cboPics->setCurrentIndex(0);
        }
        break;
    case 5:
        Set_Action_Buttons(QStringLiteral("00000"));
        administer().pageChosen();
        break;
    case 6:
        Set_Action_Buttons(QStringLiteral("00000"));
        files().fraRoms->setVisible(Has_Games());
        break;
    case 7:
        Set_Action_Buttons(QStringLiteral("00000"));
        prompts_.message(QStringLiteral("These utilities can seriously affect the workings of your "
                                        "database. \nIt is recommended that you backup the "
                                        "database file before using these utilities."),
                         QStringLiteral("Warning"), ui::Buttons::Ok, ui::Icon::Information);
        break;
    }
}

void frmMain::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    // Games still running go on; their time so far is recorded while the catalogue is open.
    shell::guard(prompts_, [this] { files().recordRunningGames(); });
    if (loaded_) saveView();
    // The window closes all the same.
    shell::guard(prompts_, [this] {
        // A catalogue open for viewing only: its folder takes no backup.
        if (utilities().chkBackup->isChecked() && !general::readOnly())
            utilities().Backup_Database();
    });
    general::connection().close();
}

} // namespace app
