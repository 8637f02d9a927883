/*
 * Builds the Notes/Pokes tab and keeps its poke list in step with the Pokes table, whose PokeID
 * column holds the game's ID. Load_Pokes refills the list from the database, and Add_Poke and
 * Delete_Poke change the table and the list together. Clicking a row copies it into the two edit
 * boxes and records its 1-based position in iSelected_Poke. The Delete button relies on that
 * position, so a row must be clicked before Delete can remove it.
 */
#include "media/NotesPokesPage.h"

#include "db/Database.h"
#include "media/Pokes.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace media {

NotesPokesPage::NotesPokesPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pageNotesPokes"));

    lvwPokes = new QTreeWidget(this);
    lvwPokes->setObjectName(QStringLiteral("lvwPokes"));
    lvwPokes->setHeaderLabels({QStringLiteral("Poke"), QStringLiteral("Description")});
    lvwPokes->setRootIsDecorated(false);
    lvwPokes->setAllColumnsShowFocus(true);
    // Column 0 gets the same 110 pixels as txtPoke's maximum width, so a poke typed in the box
    // fits its column.
    lvwPokes->header()->resizeSection(0, 110);

    txtPoke = new QLineEdit(this);
    txtPoke->setObjectName(QStringLiteral("txtPoke"));
    txtPoke->setMaxLength(9);
    txtPoke->setMaximumWidth(110);
    txtPokeDescription = new QLineEdit(this);
    txtPokeDescription->setObjectName(QStringLiteral("txtPokeDescription"));
    txtPokeDescription->setMaxLength(255);
    cmdPoke[0] = new QPushButton(QStringLiteral("Add"), this);
    cmdPoke[0]->setObjectName(QStringLiteral("cmdPoke(0)"));
    cmdPoke[1] = new QPushButton(QStringLiteral("Delete"), this);
    cmdPoke[1]->setObjectName(QStringLiteral("cmdPoke(1)"));

    txtNotes = new QPlainTextEdit(this);
    txtNotes->setObjectName(QStringLiteral("txtNotes"));
    txtNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    cmdDocs = new QPushButton(QStringLiteral("Documentation"), this);
    cmdDocs->setObjectName(QStringLiteral("cmdDocs"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Multiface Pokes/ Cheats:"), this));
    layout->addWidget(lvwPokes, 1);
    auto* editor = new QHBoxLayout;
    editor->addWidget(new QLabel(QStringLiteral("Poke:"), this));
    editor->addWidget(txtPoke);
    editor->addWidget(new QLabel(QStringLiteral("Description:"), this));
    editor->addWidget(txtPokeDescription, 1);
    editor->addWidget(cmdPoke[0]);
    editor->addWidget(cmdPoke[1]);
    layout->addLayout(editor);
    layout->addSpacing(6);
    auto* notesHead = new QHBoxLayout;
    notesHead->addWidget(new QLabel(QStringLiteral("Notes:"), this));
    notesHead->addStretch(1);
    notesHead->addWidget(cmdDocs);
    layout->addLayout(notesHead);
    layout->addWidget(txtNotes, 1);

    // Only the clicked row is copied into the edit boxes. Keyboard moves change the current item
    // without updating iSelected_Poke, so Delete refuses until a row is clicked again.
    connect(lvwPokes, &QTreeWidget::itemClicked, this, [this] { lvwPokes_ItemClick(); });
    // Index 0 is Add and 1 is Delete, matching the branches in cmdPoke_Click. Each click runs
    // through main_.guarded.
    for (int i = 0; i < 2; ++i)
        connect(cmdPoke[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdPoke_Click(i); }));
}

// The list is cleared before the query, so after a database error it stays empty. A gameId that is
// not a number converts to 0 and lists the rows stored under PokeID 0.
void NotesPokesPage::Load_Pokes(const QString& gameId) {
    lvwPokes->clear();
    try {
        db::Recordset rs = general::connection().openRecordset(
            QStringLiteral("SELECT * FROM Pokes WHERE PokeID = ?;"), {gameId.toLongLong()});
        // Rows are listed with save=false, so loading never writes, and each item carries its
        // PokeID in Qt::UserRole for Delete to use later.
        for (; !rs.eof(); rs.moveNext())
            Add_Poke(rs.field(QStringLiteral("Poke")).toString(),
                     rs.field(QStringLiteral("Description")).toString(),
                     rs.field(QStringLiteral("PokeID")).toInt64(), false);
    } catch (const db::DbError& e) {
        main_.prompts().message(
            QStringLiteral("There was an error whilst retrieving pokes. ") + e.description,
            QStringLiteral("Pokes not loaded"), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

bool NotesPokesPage::Add_Poke(const QString& poke, const QString& description, qint64 pokeId,
                              bool save) {
    // The item is appended to the list first and removed again only when storing fails. With
    // save=false the method cannot fail.
    auto* item = new QTreeWidgetItem(lvwPokes);
    item->setText(0, poke);
    item->setText(1, description);
    item->setData(0, Qt::UserRole, pokeId);
    if (!save) return true;
    try {
        insertPoke(general::connection(), pokeId, poke, description);
        return true;
    } catch (const db::DbError& e) {
        // The list must not show a poke that was never stored.
        delete item;
        main_.prompts().message(
            QStringLiteral("There was an error whilst adding the poke. ") + e.description,
            QStringLiteral("Add Poke Error"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
}

// The row is first looked up by all three values, so a poke that is gone or was edited elsewhere
// is reported instead of silently deleting nothing.
bool NotesPokesPage::Delete_Poke(qint64 pokeId, const QString& poke, const QString& description) {
    const QVariantList key{pokeId, poke, description};
    try {
        db::Database& db = general::connection();
        {
            db::Recordset rs = db.openRecordset(
                QStringLiteral("SELECT * FROM Pokes WHERE PokeID=? AND Poke=? AND Description=?;"),
                key);
            if (rs.eof()) {
                main_.prompts().message(QStringLiteral("Could not find the selected poke in the "
                                                       "database. Please reload game data."),
                                        QStringLiteral("Invalid Poke"), ui::Buttons::Ok,
                                        ui::Icon::Information);
                return false;
            }
        }
        // The DELETE removes every row that matches all three values, so two identical stored
        // pokes both go.
        db.execute(QStringLiteral("DELETE FROM Pokes WHERE PokeID=? AND Poke=? AND Description=?;"),
                   key);
    } catch (const db::DbError& e) {
        main_.prompts().message(
            QStringLiteral("There was an error whilst deleting the selected poke. ") +
                e.description,
            QStringLiteral("Error Deleting Poke"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
    // The list item is removed by iSelected_Poke rather than by the values passed in. A position
    // outside 1 to the item count leaves the list untouched.
    if (iSelected_Poke >= 1 && iSelected_Poke <= lvwPokes->topLevelItemCount())
        delete lvwPokes->topLevelItem(iSelected_Poke - 1);
    return true;
}

void NotesPokesPage::lvwPokes_ItemClick() {
    if (lvwPokes->topLevelItemCount() > 0) {
        QTreeWidgetItem* selected = lvwPokes->currentItem();
        // The position is 1-based: clicking the third row gives indexOfTopLevelItem 2, so
        // iSelected_Poke becomes 3. When no item is current it becomes 0.
        iSelected_Poke = selected ? lvwPokes->indexOfTopLevelItem(selected) + 1 : 0;
    }
    if (iSelected_Poke <= 0) return;
    QTreeWidgetItem* item = lvwPokes->topLevelItem(iSelected_Poke - 1);
    txtPoke->setText(item->text(0));
    txtPokeDescription->setText(item->text(1));
}

// Both buttons first require a saved game, meaning a nonzero selectedGameId. Without one the boxes
// are emptied and nothing else happens.
void NotesPokesPage::cmdPoke_Click(int index) {
    if (main_.selectedGameId() == 0) {
        main_.prompts().message(QStringLiteral("Please Save the Game Details before adding Pokes."),
                                QStringLiteral("Cannot Add Poke"), ui::Buttons::Ok,
                                ui::Icon::Information);
        txtPoke->clear();
        txtPokeDescription->clear();
        return;
    }
    // Text made only of spaces counts as blank for both Add and Delete.
    const bool blank =
        txtPoke->text().trimmed().isEmpty() || txtPokeDescription->text().trimmed().isEmpty();

    if (index == 0) {
        if (blank) {
            main_.prompts().message(
                QStringLiteral("Please enter a valid Poke and Poke Description."),
                QStringLiteral("Invalid Poke"), ui::Buttons::Ok, ui::Icon::Critical);
            return;
        }
        // Compared as typed: only an exact copy of a listed pair counts as a duplicate.
        for (int i = 0; i < lvwPokes->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lvwPokes->topLevelItem(i);
            if (item->text(0) == txtPoke->text() && item->text(1) == txtPokeDescription->text()) {
                main_.prompts().message(QStringLiteral("This poke and description already exists."),
                                        QStringLiteral("Already Exists"), ui::Buttons::Ok,
                                        ui::Icon::Information);
                return;
            }
        }
        // The stored values are trimmed and use the selected game's ID as PokeID. The boxes are
        // emptied whether or not storing succeeds.
        Add_Poke(txtPoke->text().trimmed(), txtPokeDescription->text().trimmed(),
                 main_.selectedGameId(), true);
        txtPoke->clear();
        txtPokeDescription->clear();
        return;
    }

    // Delete: the boxes only gate it; the poke itself must be the list item last clicked,
    // which is still selected (a refilled list has lost both).
    QTreeWidgetItem* item = (iSelected_Poke >= 1 && iSelected_Poke <= lvwPokes->topLevelItemCount())
                                ? lvwPokes->topLevelItem(iSelected_Poke - 1)
                                : nullptr;
    if (blank || !item || lvwPokes->currentItem() != item) {
        main_.prompts().message(QStringLiteral("Please select a Poke before attempting to delete."),
                                QStringLiteral("Invalid Poke"), ui::Buttons::Ok,
                                ui::Icon::Critical);
        return;
    }
    // The deleted values are the item's own, not the boxes' text, so an edit typed into the boxes
    // after clicking does not change what is deleted.
    Delete_Poke(item->data(0, Qt::UserRole).toLongLong(), item->text(0), item->text(1));
    txtPoke->clear();
    txtPokeDescription->clear();
}

} // namespace media
