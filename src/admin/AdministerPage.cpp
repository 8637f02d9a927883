/*
 * Lists, renames and deletes the rows of four lookup tables (publishers, authors, types,
 * languages) from one page. Each radio option's index selects an entry of kKinds, and sql() puts
 * that entry's table and column names into statement templates. Option clicks and the check box
 * empty lvwSelect and refill it through fillList. The refill is either the full list or a slow
 * scan for items no game uses; during that scan scanning_ makes those handlers return at once.
 * Clicking a row copies its name to txtSelected, and the Amend and Delete buttons take the
 * selected row's code from its UserRole data and set bAdministered after a change.
 */
#include "admin/AdministerPage.h"

#include "db/Database.h"
#include "db/Fold.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/BusyCursor.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace admin {

// Typing stops at the kind's length, but a longer text already in the box is kept (the box
// keeps its text when the kind changes); a plain maximum length would cut it.
class LengthLimit : public QValidator {
public:
    // The validator is owned by the edit. Every text the edit takes, typed or set, is kept as
    // accepted_, so validate can compare against the last text shown.
    LengthLimit(QLineEdit* edit, int limit) : QValidator(edit), limit_(limit) {
        connect(edit, &QLineEdit::textChanged, this, [this](const QString& t) { accepted_ = t; });
    }
    void setLimit(int limit) { limit_ = limit; }
    int limit() const { return limit_; }
    State validate(QString& input, int&) const override {
        // Example with the Languages limit of 15 and a 40-character author name in the box:
        // deleting a character gives 39, not above accepted_'s 40, so it is Acceptable. Typing one
        // gives 41, above both, so it is Invalid. Once the text is down to 14, typing is allowed
        // again up to 15.
        if (input.size() <= limit_ || input.size() <= accepted_.size()) return Acceptable;
        return Invalid;
    }

private:
    int limit_;
    QString accepted_;
};

namespace {

// Per kind: the list header, the text limit, the lookup table with its name and code
// columns, the column of Game that refers to it, and the unused scan's error box.
struct Kind {
    const char* header;
    int limit;
    const char* table;
    const char* nameColumn;
    const char* codeColumn;
    const char* gameColumn;
    const char* unusedError;
    const char* unusedTitle;
};

// Indexed by option number 0 to 3, in the same order as the constructor's captions and
// selectedKind's result. For Types and Languages, the Game column has the same name as the code
// column.
constexpr Kind kKinds[4] = {
    {"Publishers", 50, "Publishers", "PublisherName", "PublisherCode", "Publisher",
     "There was an error whilst loading unused Publishers. ", "Error In Unused Publishers"},
    {"Authors", 101, "Authors", "AuthorName", "AuthorCode", "Author",
     "There was an error whilst loading unused Authors. ", "Error In Unused Authors"},
    {"Types", 50, "Types", "Type", "TypeCode", "TypeCode",
     "There was an error whilst loading unused Types. ", "Error In Unused Types"},
    {"Languages", 15, "Languages", "Language", "LanguageCode", "LanguageCode",
     "There was an error whilst loading unused Languages. ", "Error In Unused Languages"},
};

// Compared with main_.currentTab() during the unused scan, to see whether this page is still the
// tab shown.
constexpr int kAdministerTab = 5;

// Replaces each placeholder with the kind's name. For kKinds[1], "SELECT * FROM {table} ORDER BY
// {name};" becomes "SELECT * FROM Authors ORDER BY AuthorName;".
QString sql(const char* format, const Kind& k) {
    // Only names from the fixed table above go into statement text.
    return QString::fromLatin1(format)
        .replace(QLatin1String("{table}"), QLatin1String(k.table))
        .replace(QLatin1String("{name}"), QLatin1String(k.nameColumn))
        .replace(QLatin1String("{code}"), QLatin1String(k.codeColumn))
        .replace(QLatin1String("{game}"), QLatin1String(k.gameColumn));
}

} // namespace

// Radio and button clicks are wrapped by main_.guarded, while the check box and list clicks are
// connected directly. The button group makes the four options exclusive and gives each its index
// as id.
AdministerPage::AdministerPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pageAdminister"));
    static const char* const captions[] = {"Publisher", "Author", "Type", "Language"};
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < 4; ++i) {
        optSelect[i] = new QRadioButton(QLatin1String(captions[i]), this);
        optSelect[i]->setObjectName(QStringLiteral("optSelect(%1)").arg(i));
        group->addButton(optSelect[i], i);
        connect(optSelect[i], &QRadioButton::clicked, this,
                main_.guarded([this, i] { optSelect_Click(i); }));
    }
    // Publisher starts checked, matching the Publishers header set on the list below.
    optSelect[0]->setChecked(true);
    chkUnused = new QCheckBox(QStringLiteral("List unused items"), this);
    chkUnused->setObjectName(QStringLiteral("chkUnused"));
    chkUnused->setToolTip(QStringLiteral("Lists selected (Pusblishers, Authors, Types and "
                                         "Languages) that are not listed alongside a game in the "
                                         "database."));
    connect(chkUnused, &QCheckBox::clicked, this, [this] { chkUnused_Click(); });
    lvwSelect = new QTreeWidget(this);
    lvwSelect->setObjectName(QStringLiteral("lvwSelect"));
    lvwSelect->setHeaderLabels({QStringLiteral("Publishers")});
    lvwSelect->setRootIsDecorated(false);
    lvwSelect->setUniformRowHeights(true);
    connect(lvwSelect, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { lvwSelect_Click(item); });
    lblSelected = new QLabel(QStringLiteral("Data:"), this);
    lblSelected->setObjectName(QStringLiteral("lblSelected"));
    txtSelected = new QLineEdit(this);
    txtSelected->setObjectName(QStringLiteral("txtSelected"));
    // The validator starts at 101, the largest limit in kKinds; optSelect_Click later sets the
    // chosen kind's own limit.
    limit_ = new LengthLimit(txtSelected, 101);
    txtSelected->setValidator(limit_);
    cmdAdmin[0] = new QPushButton(QStringLiteral("Amend"), this);
    cmdAdmin[0]->setObjectName(QStringLiteral("cmdAdmin(0)"));
    cmdAdmin[1] = new QPushButton(QStringLiteral("Delete"), this);
    cmdAdmin[1]->setObjectName(QStringLiteral("cmdAdmin(1)"));
    for (int i = 0; i < 2; ++i)
        connect(cmdAdmin[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdAdmin_Click(i); }));

    // Publisher, Author and Type in a column; Language beside Publisher; the check box right.
    auto* options = new QGridLayout;
    options->addWidget(optSelect[0], 0, 0);
    options->addWidget(optSelect[1], 1, 0);
    options->addWidget(optSelect[2], 2, 0);
    options->addWidget(optSelect[3], 0, 1);
    options->setColumnStretch(2, 1);
    options->addWidget(chkUnused, 1, 3);

    auto* edit = new QHBoxLayout;
    edit->addWidget(lblSelected);
    edit->addWidget(txtSelected, 1);
    edit->addWidget(cmdAdmin[0]);
    edit->addWidget(cmdAdmin[1]);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(options);
    layout->addWidget(lvwSelect, 1);
    layout->addLayout(edit);
}

int AdministerPage::selectedKind() const {
    // Returns the first checked option, or 0 (Publisher) when none is checked.
    for (int i = 0; i < 4; ++i)
        if (optSelect[i]->isChecked()) return i;
    return 0;
}

int AdministerPage::textLimit() const {
    return limit_->limit();
}

QTreeWidgetItem* AdministerPage::selectedListItem() const {
    const QList<QTreeWidgetItem*> selected = lvwSelect->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void AdministerPage::optSelect_Click(int index) {
    // Ignored while loadUnused's scan is pumping events, so the list being filled is not cleared
    // under it.
    if (scanning_) return;
    const Kind& kind = kKinds[index];
    lvwSelect->clear();
    lvwSelect->setHeaderLabels({QLatin1String(kind.header)});
    main_.Set_Action_Buttons(QStringLiteral("00101"));
    // Sets the kind's own typing limit; text already in the box stays, as LengthLimit allows.
    limit_->setLimit(kind.limit);
    fillList(index);
}

void AdministerPage::chkUnused_Click() {
    if (scanning_) return;
    // The list follows the box at once: unticking it brings the full list of the kind back.
    lvwSelect->clear();
    fillList(selectedKind());
}

void AdministerPage::fillList(int index) {
    // The unused scan shows its own error box, so only the full list's DbError is caught here.
    if (chkUnused->isChecked()) {
        loadUnused(index);
        return;
    }
    try {
        loadFullList(index);
    } catch (const db::DbError& e) {
        main_.prompts().message(e.description, QStringLiteral("Administer"), ui::Buttons::Ok,
                                ui::Icon::Critical);
    }
}

// Unlike optSelect_Click, this leaves the check box and the text limit as they are and always
// loads the full list, even with List unused items ticked. A DbError from loadFullList goes to the
// caller.
void AdministerPage::pageChosen() {
    // Publishers, as the options show them, without the option's own handling.
    optSelect[0]->blockSignals(true);
    optSelect[0]->setChecked(true);
    optSelect[0]->blockSignals(false);
    lvwSelect->setHeaderLabels({QLatin1String(kKinds[0].header)});
    lvwSelect->clear();
    loadFullList(0);
}

// Reads every row of the kind's table. Each list item gets the name as text and the code as a
// 64-bit integer in Qt::UserRole, which cmdAdmin_Click reads back. The items are added in one call
// after reordering, and a DbError is left to the caller.
void AdministerPage::loadFullList(int index) {
    const Kind& kind = kKinds[index];
    ui::BusyCursor busy;
    db::Recordset rs =
        general::connection().openRecordset(sql("SELECT * FROM {table} ORDER BY {name};", kind));
    const QString nameColumn = QLatin1String(kind.nameColumn);
    const QString codeColumn = QLatin1String(kind.codeColumn);
    QList<QTreeWidgetItem*> items;
    QStringList names;
    for (; !rs.eof(); rs.moveNext()) {
        names << rs.field(nameColumn).toString();
        auto* item = new QTreeWidgetItem;
        item->setText(0, names.back());
        item->setData(0, Qt::UserRole, rs.field(codeColumn).toInt64());
        items.append(item);
    }
    // The index gives the engine's A-to-Z letter-case order; names beyond it move here.
    db::putInNameOrder(items, names);
    lvwSelect->addTopLevelItems(items);
}

// Each of these passes its kind's index in kKinds to loadUnused.
void AdministerPage::Load_Unused_Publishers() {
    loadUnused(0);
}
void AdministerPage::Load_Unused_Authors() {
    loadUnused(1);
}
void AdministerPage::Load_Unused_Types() {
    loadUnused(2);
}
void AdministerPage::Load_Unused_Languages() {
    loadUnused(3);
}

void AdministerPage::loadUnused(int index) {
    const Kind& kind = kKinds[index];
    // Events run between hits so the list grows on screen; meanwhile nothing on this page may
    // start another scan, amend or delete.
    QList<QWidget*> locked{chkUnused, cmdAdmin[0], cmdAdmin[1]};
    for (QRadioButton* o : optSelect)
        locked.append(o);
    // Set before the loop, so optSelect_Click and chkUnused_Click return at once while
    // processEvents runs other handlers.
    scanning_ = true;
    for (QWidget* w : locked)
        w->setEnabled(false);
    try {
        // Declared in the try block, so the hourglass has gone before an error box shows.
        ui::BusyCursor busy;
        db::Database& db = general::connection();
        db::Recordset items =
            db.openRecordset(sql("SELECT * FROM {table} ORDER BY {name} COLLATE NAMES;", kind));
        // One game row is enough to prove use. For Types this reads "SELECT TypeCode FROM Game
        // WHERE TypeCode=? LIMIT 1;", and an empty result (eof) means no game has that code, so
        // the item is listed.
        const QString test = sql("SELECT {game} FROM Game WHERE {game}=? LIMIT 1;", kind);
        const QString nameColumn = QLatin1String(kind.nameColumn);
        const QString codeColumn = QLatin1String(kind.codeColumn);
        for (; !items.eof(); items.moveNext()) {
            const qint64 code = items.field(codeColumn).toInt64();
            if (!db.openRecordset(test, {code}).eof()) continue;
            // Unlike the full list, items are added one at a time in the query's order, with no
            // putInNameOrder pass.
            auto* item = new QTreeWidgetItem;
            item->setText(0, items.field(nameColumn).toString());
            item->setData(0, Qt::UserRole, code);
            lvwSelect->addTopLevelItem(item);
            lvwSelect->scrollToItem(item);
            QApplication::processEvents();
            // Leaving the tab ends the scan: its list would be refilled on the way back.
            if (main_.currentTab() != kAdministerTab) break;
        }
    } catch (const db::DbError& e) {
        main_.prompts().message(QLatin1String(kind.unusedError) + e.description,
                                QLatin1String(kind.unusedTitle), ui::Buttons::Ok,
                                ui::Icon::Critical);
    }
    // Reached after a finished scan, a break or a caught DbError, so the controls come back in
    // each of those cases.
    for (QWidget* w : locked)
        w->setEnabled(true);
    scanning_ = false;
}

void AdministerPage::lvwSelect_Click(QTreeWidgetItem* item) {
    if (!item) return;
    txtSelected->setText(item->text(0));
    // Focus moves to the box only when the row has a name to edit.
    if (!txtSelected->text().isEmpty()) txtSelected->setFocus();
}

void AdministerPage::cmdAdmin_Click(int index) {
    ui::Prompts& prompts = main_.prompts();
    // Whitespace-only text counts as nothing selected, since Amend_Item would store the trimmed
    // text.
    if (txtSelected->text().trimmed().isEmpty()) {
        prompts.message(QStringLiteral("Nothing was selected."), QStringLiteral("Invalid Entry"),
                        ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    // The row selected in the list supplies the code, whatever txtSelected now holds; the box's
    // text only decides the new name.
    QTreeWidgetItem* item = selectedListItem();
    // No selected item gives an empty code, which both procedures refuse with their own box.
    const QString code = item ? item->data(0, Qt::UserRole).toString() : QString();

    if (index == 0) {
        if (Amend_Item(code)) {
            bAdministered = true;
            // Amend_Item returns true only for a non-empty code, which only comes from a selected
            // item, so item is not null here. The row then shows the trimmed text that was stored.
            item->setText(0, txtSelected->text().trimmed());
            prompts.message(QStringLiteral("The Item has been updated."),
                            QStringLiteral("Save successful"), ui::Buttons::Ok,
                            ui::Icon::Information);
        } else {
            prompts.message(QStringLiteral("The Item could not be saved."),
                            QStringLiteral("Could not save"), ui::Buttons::Ok,
                            ui::Icon::Information);
        }
        return;
    }

    // Nothing to confirm when no item is selected.
    if (!code.isEmpty() &&
        prompts.message(QStringLiteral("Do you wish this item to be deleted?\nDeleting will "
                                       "result in all games using this particular item being "
                                       "removed from the database."),
                        QStringLiteral("Delete Item?"), ui::Buttons::YesNo,
                        ui::Icon::Critical) != ui::Answer::Yes)
        return;
    // Also reached with an empty code: Delete_Item then shows its own box and returns false,
    // followed by the could-not-delete box.
    if (Delete_Item(code)) {
        prompts.message(QStringLiteral("The Item has been deleted."), QStringLiteral("Deleted"),
                        ui::Buttons::Ok, ui::Icon::Information);
    } else {
        prompts.message(QStringLiteral("The Item could not be deleted."),
                        QStringLiteral("Could not delete"), ui::Buttons::Ok, ui::Icon::Information);
    }
}

bool AdministerPage::Amend_Item(const QString& code) {
    ui::Prompts& prompts = main_.prompts();
    if (code.isEmpty()) {
        prompts.message(QStringLiteral("Item not selected correctly."),
                        QStringLiteral("Save Not Allowed"), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    // The table comes from the option checked now.
    const Kind& kind = kKinds[selectedKind()];
    try {
        // The new name is the box's trimmed text, and the code string is turned back into the
        // integer stored in the row.
        general::connection().execute(sql("UPDATE {table} SET {name}=? WHERE {code}=?;", kind),
                                      {txtSelected->text().trimmed(), code.toLongLong()});
        return true;
    } catch (const db::DbError& e) {
        prompts.message(QStringLiteral("There was an error saving the selected item. ") +
                            e.description,
                        QStringLiteral("Not Saved"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
}

bool AdministerPage::Delete_Item(const QString& code) {
    ui::Prompts& prompts = main_.prompts();
    if (code.isEmpty()) {
        prompts.message(QStringLiteral("Item not selected correctly."),
                        QStringLiteral("Delete not allowed"), ui::Buttons::Ok,
                        ui::Icon::Information);
        return false;
    }
    const int index = selectedKind();
    const Kind& kind = kKinds[index];
    try {
        db::Database& db = general::connection();
        // Both or neither: games must not be left pointing at an item that has gone.
        db.transaction([&] {
            db.execute(sql("DELETE FROM {table} WHERE {code}=?;", kind), {code.toLongLong()});
            // GameFiles rows go before their games because the subquery finds them through Game;
            // deleting Game first would leave them behind.
            db.execute(sql("DELETE FROM GameFiles WHERE GameID IN (SELECT ID FROM Game WHERE "
                           "{game}=?);",
                           kind),
                       {code.toLongLong()});
            db.execute(sql("DELETE FROM Game WHERE {game}=?;", kind), {code.toLongLong()});
        });
        // Games have gone: the main lists are reloaded when the user leaves the tab.
        bAdministered = true;
        // With List unused items ticked the list is left empty; otherwise the kind's full list is
        // read again, without the deleted item.
        lvwSelect->clear();
        if (!chkUnused->isChecked()) loadFullList(index);
        return true;
    } catch (const db::DbError& e) {
        prompts.message(
            QStringLiteral("There was an error whilst attempting to delete the selected item. ") +
                e.description,
            QStringLiteral("Error Deleting"), ui::Buttons::Ok, ui::Icon::Critical);
        return false;
    }
}

} // namespace admin
