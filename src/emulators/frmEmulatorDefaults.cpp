/*
 * Shows the emulators as a single-choice check list for the file type in ROMType and stores the
 * chosen one in that type's column of the Configuration table. On first show the window titles
 * itself and fills the list from the Configuration row: each emulator code from 1 to 6 gets a row,
 * dimmed when its path column is blank, and checked when it equals the stored default. A user's
 * click goes through lvwEmulator_ItemCheck, which refuses an emulator without a path, clears the
 * other rows and writes the row's position, or 0 when unchecked. settingChecks_ marks the window's
 * own check changes so that itemChanged does not take them for clicks.
 */
#include "emulators/frmEmulatorDefaults.h"

#include "db/Database.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Centre.h"
#include "ui/Prompts.h"

#include <QTreeWidget>
#include <QVBoxLayout>

namespace emulators {

frmEmulatorDefaults::frmEmulatorDefaults(shell::MainWindow& main)
    : QDialog(&main.widget()), main_(main) {
    setObjectName(QStringLiteral("frmEmulatorDefaults"));
    // A fixed tool window: no minimise or maximise box, no task bar entry.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint);

    lvwEmulator = new QTreeWidget(this);
    lvwEmulator->setObjectName(QStringLiteral("lvwEmulator"));
    lvwEmulator->setHeaderLabels({QStringLiteral("Emulator")});
    lvwEmulator->setRootIsDecorated(false);
    lvwEmulator->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(lvwEmulator);
    setFixedSize(230, 190);

    // Only check changes made while settingChecks_ is clear reach lvwEmulator_ItemCheck, so
    // setCheck and the loading loop never re-enter it.
    connect(lvwEmulator, &QTreeWidget::itemChanged, this,
            main_.guarded([this](QTreeWidgetItem* item, int) {
                if (!settingChecks_) lvwEmulator_ItemCheck(item);
            }));
}

void frmEmulatorDefaults::showEvent(QShowEvent* event) {
    // Loaded on the first show only, because ROMType is set after construction; the window is
    // centred once its contents are in.
    if (!loaded_) {
        loaded_ = true;
        Form_Load();
        ui::centreOnScreen(*this);
    }
    QDialog::showEvent(event);
}

void frmEmulatorDefaults::Form_Load() {
    setWindowTitle(QStringLiteral("Default ") + Enums::ROM_Type_Name(ROMType) +
                   QStringLiteral(" Emulator"));
    Load_Emulators();
}

void frmEmulatorDefaults::setCheck(QTreeWidgetItem* item, bool checked) {
    // The flag is cleared right after, so a user's next click is handled again.
    settingChecks_ = true;
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
    settingChecks_ = false;
}

void frmEmulatorDefaults::Load_Emulators() {
    // Clearing is guarded like every other change of check marks the window makes itself.
    settingChecks_ = true;
    lvwEmulator->clear();
    settingChecks_ = false;
    try {
        db::Recordset rs =
            general::connection().openRecordset(QStringLiteral("SELECT * FROM Configuration;"));
        // Without a Configuration row the list stays empty.
        if (rs.eof()) return;
        const QString column = Enums::ROM_Type_Default_Column(ROMType);
        // An empty column name gives 0, which no code from 1 to 6 matches, so no row starts
        // checked.
        const qint64 current = column.isEmpty() ? 0 : rs.field(column).toInt64();
        const QBrush dimmed = palette().brush(QPalette::Disabled, QPalette::Text);
        settingChecks_ = true;
        for (int code = 1; code <= 6; ++code) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, Enums::Emulator_Name(code));
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            // Dimmed, but still clickable: the click explains why it cannot be chosen.
            if (rs.field(Enums::Emulator_Path_Column(code)).toString().trimmed().isEmpty())
                item->setForeground(0, dimmed);
            item->setCheckState(0, code == current ? Qt::Checked : Qt::Unchecked);
            lvwEmulator->addTopLevelItem(item);
        }
        settingChecks_ = false;
    } catch (const db::DbError& e) {
        settingChecks_ = false;
        main_.prompts().message(e.description, QStringLiteral("Error"), ui::Buttons::Ok,
                                ui::Icon::Critical);
    }
}

bool frmEmulatorDefaults::Emulator_Path_Defined(int code) {
    const QString column = Enums::Emulator_Path_Column(code);
    // An unknown code has no column and counts as undefined.
    if (column.isEmpty()) return false;
    db::Recordset rs = general::connection().openRecordset(
        QStringLiteral("SELECT %1 FROM Configuration;").arg(column));
    return !rs.eof() && !rs.field(column).toString().isEmpty();
}

void frmEmulatorDefaults::lvwEmulator_ItemCheck(QTreeWidgetItem* item) {
    // Rows count from 1 here, so the first row is position 1.
    const int position = lvwEmulator->indexOfTopLevelItem(item) + 1;
    const int code = Enums::Emulator_Code_Of_Item(position);
    try {
        if (!Emulator_Path_Defined(code)) {
            // The refused check is undone before the message, so the row never stays ticked.
            setCheck(item, false);
            main_.prompts().message(QStringLiteral("That emulators path has not yet been defined."),
                                    QStringLiteral("Emulator Not Defined"), ui::Buttons::Ok,
                                    ui::Icon::Critical);
            return;
        }
        const bool checked = item->checkState(0) == Qt::Checked;
        // Every other row is unchecked, which keeps at most one default.
        for (int i = 0; i < lvwEmulator->topLevelItemCount(); ++i) {
            QTreeWidgetItem* other = lvwEmulator->topLevelItem(i);
            if (other != item) setCheck(other, false);
        }
        // Checking the third row stores 3; unchecking it again stores 0, which leaves the type
        // with no default.
        general::connection().execute(QStringLiteral("UPDATE Configuration SET %1 = ?;")
                                          .arg(Enums::ROM_Type_Default_Column(ROMType)),
                                      {checked ? position : 0});
    } catch (const db::DbError& e) {
        main_.prompts().message(e.description, QString(), ui::Buttons::Ok, ui::Icon::None);
    }
}

} // namespace emulators
