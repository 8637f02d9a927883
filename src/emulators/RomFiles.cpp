// The selected game's four files, the file-type priority and the default-emulator buttons.
#include "emulators/FilesPage.h"

#include "db/Database.h"
#include "emulators/Tables.h"
#include "emulators/frmEmulatorDefaults.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace emulators {

const RomRow& romRow(int row) {
    static const RomRow rows[] = {
        {"SNAPath", "SNA Roms (*.SNA)|*.sna", ".SNA", ".SNA"},
        {"Z80Path", "Z80 Roms (*.Z80)|*.z80", ".Z80", ".Z80"},
        {"TAPPath", "TAP Roms (*.TAP)|*.tap", ".TAP", ".TAP"},
        {"TZXPath", "TZX Roms (*.TZX)|*.tzx", ".TZX", ".TZX"},
    };
    // A row outside 0..3 falls back to row 0, the SNA row, instead of indexing past the table.
    return rows[row >= 0 && row < 4 ? row : 0];
}

namespace {
// A game being added (or none, after a Delete) has no row to change yet.
qint64 savedGame(shell::MainWindow& main) {
    // An id of 0 means there is no saved row; the user is told, and the 0 is returned so that each
    // caller stops.
    const qint64 selected = main.selectedGameId();
    if (selected == 0)
        main.prompts().message(
            QStringLiteral("Please Save the Game Details before adding game files."),
            QStringLiteral("Cannot Add File"), ui::Buttons::Ok, ui::Icon::Information);
    return selected;
}
} // namespace

void FilesPage::cmdROMSelect_Click(int row) {
    if (!main_.Has_Games()) return;
    const qint64 id = savedGame(main_);
    if (id == 0) return;
    const RomRow& r = romRow(row);
    QLineEdit* box = romBox(row);
    try {
        const QString folder = general::Get_Default_ROM_Path(main_.prompts());
        const QString file = main_.prompts().openFile(QLatin1String(r.filter), folder, QString());
        box->setText(file);
        // Only the last four characters are compared after upper-casing, so "game.z80" passes on
        // the Z80 row. A cancelled dialog gives an empty name, and ".tzx" on the TAP row fails;
        // both clear the box and write nothing.
        if (!box->text().isEmpty() && file.right(4).toUpper() == QLatin1String(r.extension)) {
            general::connection().execute(
                QStringLiteral("UPDATE Game SET %1=? WHERE ID=?;").arg(QLatin1String(r.column)),
                {file, id});
        } else {
            // Cancelled, or a file of another type: refused without a word.
            box->clear();
        }
    } catch (const db::DbError& e) {
        main_.prompts().message(
            QStringLiteral("There was an error setting the ROM for the defined file type. ") +
                e.description,
            QStringLiteral("Error Defining ROM"), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

bool FilesPage::Clear_ROM_Path(qint64 id, const QString& column) {
    // Only the four file columns may be named here.
    bool known = false;
    // The column cannot be bound as a parameter, so it must equal one of the four table columns
    // before it is formatted into the statement; any other name returns false without touching the
    // database.
    for (int row = 0; row < 4; ++row)
        known = known || column == QLatin1String(romRow(row).column);
    if (!known) return false;
    try {
        // The path is set to an empty string, not NULL.
        general::connection().execute(
            QStringLiteral("UPDATE Game SET %1='' WHERE ID=?;").arg(column), {id});
        return true;
    } catch (const db::DbError& e) {
        main_.prompts().message(
            QStringLiteral("There was an error removing ROM details from the database. ") +
                e.description,
            QStringLiteral("Error Deleting ROM Details"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
}

void FilesPage::cmdROMRemove_Click(int row) {
    if (!main_.Has_Games()) return;
    const qint64 id = savedGame(main_);
    if (id == 0) return;
    const RomRow& r = romRow(row);
    ui::Prompts& prompts = main_.prompts();
    // Any answer but Yes leaves the database and the box as they were.
    if (prompts.message(QStringLiteral("This will remove the selected ROM File association from "
                                       "the Database. Continue?"),
                        QStringLiteral("Remove ROM Association"), ui::Buttons::YesNo,
                        ui::Icon::Information) != ui::Answer::Yes) {
        prompts.message(QStringLiteral("ok. not removed"), QString(), ui::Buttons::Ok,
                        ui::Icon::None);
        return;
    }
    // The box is cleared only after the database write succeeded; on failure Clear_ROM_Path has
    // already shown its own error, and the row's own message follows.
    if (Clear_ROM_Path(id, QLatin1String(r.column))) {
        romBox(row)->clear();
        return;
    }
    const QString dot = QLatin1String(r.dotName);
    prompts.message(QStringLiteral("The %1 ROM filepath details has not been removed.").arg(dot),
                    QStringLiteral("%1 Delete Error").arg(dot), ui::Buttons::Ok,
                    ui::Icon::Critical);
}

// --- Priority ---

namespace {
// An error of the list work, shown like an engine error: number and description.
struct ListError {
    // Shown in front of the description, the same way as a database error's number.
    long number;
    QString description;
};
} // namespace

// One digit per row, top to bottom, each the type code of the row's first-column text. A list
// whose types have codes 4, 3, 1, 2 gives "4312". Fewer than four rows throws ListError.
QString FilesPage::priorityString() const {
    QString out;
    for (int n = 0; n < 4; ++n) {
        QTreeWidgetItem* item = lvwPriority->topLevelItem(n);
        if (!item) throw ListError{35600, QStringLiteral("Index out of bounds")};
        out += QString::number(Enums::ROM_Type_Code(item->text(0)));
    }
    return out;
}

void FilesPage::cmdPriority_Click(int index) {
    auto show = [this](long number, const QString& description) {
        main_.prompts().message(QString::number(number) + QLatin1Char(' ') + description, QString(),
                                ui::Buttons::Ok, ui::Icon::None);
    };
    try {
        const QList<QTreeWidgetItem*> selected = lvwPriority->selectedItems();
        if (selected.isEmpty()) throw ListError{91, QStringLiteral("No ROM type is selected.")};
        // 1-based position of the first selected row; with no selection the throw above has
        // already left.
        const int s = lvwPriority->indexOfTopLevelItem(selected.first()) + 1;
        // The pair to swap, 1-based: (s-1, s) for Up, (s, s+1) for Down.
        int upper = 0;
        // Index 0 is Up and 1 is Down. With s=3, Up gives upper=2: the third row is taken and put
        // back at 0-based 1, so it moves up. Down gives upper=3: the fourth row moves above the
        // selected one. Up on row 1 and Down on row 4 move nothing.
        if (index == 0 && s >= 2) upper = s - 1;
        if (index == 1 && s <= 3) upper = s;
        if (upper > 0) {
            // Down from row 3 needs a fourth row to take.
            if (upper + 1 > lvwPriority->topLevelItemCount())
                throw ListError{35600, QStringLiteral("Index out of bounds")};
            QTreeWidgetItem* lower = lvwPriority->takeTopLevelItem(upper);
            lvwPriority->insertTopLevelItem(upper - 1, lower);
            lvwPriority->clearSelection();
            lvwPriority->setCurrentItem(nullptr);
        }
        // The priority is written even when nothing moved, so the stored string always follows the
        // list as shown.
        general::connection().execute(QStringLiteral("UPDATE Configuration SET priority=?;"),
                                      {priorityString()});
    } catch (const ListError& e) {
        show(e.number, e.description);
    } catch (const db::DbError& e) {
        show(e.number, e.description);
    }
}

// --- Default emulators ---

void FilesPage::cmdDefault_Click(int row) {
    frmEmulatorDefaults window(main_);
    // ROMType is 1-based, one more than the row.
    window.ROMType = row + 1;
    main_.prompts().runModal(window);
}

} // namespace emulators
