// The list of a game's files on the Files tab: every file the catalogue holds for the selected
// game, whichever way it came (scan, import, chosen or dropped), and what can be done with one.
#include "emulators/GameFilesList.h"

#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "emulators/Tables.h"
#include "gamelist/GameListView.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace emulators {

namespace {
enum Column { Kind, Name, Size, Machine, Identified };

// The row of the "ROMS" frame, and so the Game column, of a kind; -1 for kinds without one.
int rowOfKind(const QString& kind) {
    const int code = Enums::ROM_Type_Code(kind.toUpper());
    return code >= 1 && code <= 4 ? code - 1 : -1;
}
} // namespace

void addHandFile(db::Database& db, qint64 gameId, const QString& path, const QString& kind) {
    db::GameFile file;
    file.gameId = gameId;
    file.path = path;
    file.kind = kind.toUpper();
    const QFileInfo info(path);
    if (info.isFile()) file.size = info.size();
    file.source = db::kByHand;
    db::addGameFile(db, file);
}

QString shownName(const db::GameFile& file) {
    const QString name = QFileInfo(file.path).fileName();
    if (file.member.isEmpty()) return name;
    return name + QStringLiteral(": ") + file.member;
}

GameFilesList::GameFilesList(shell::MainWindow& main, FilesPage& page)
    : QGroupBox(QStringLiteral("Game Files"), &page), main_(main), page_(page) {
    setObjectName(QStringLiteral("fraFiles"));
    lvwFiles = new QTreeWidget(this);
    lvwFiles->setObjectName(QStringLiteral("lvwFiles"));
    lvwFiles->setHeaderLabels({QStringLiteral("Kind"), QStringLiteral("Name"),
                               QStringLiteral("Size"), QStringLiteral("Machine"),
                               QStringLiteral("Identified as")});
    lvwFiles->setRootIsDecorated(false);
    lvwFiles->setUniformRowHeights(true);
    lvwFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwFiles->setAllColumnsShowFocus(true);
    // "archive.zip: MEMBER.TAP" keeps both ends in sight.
    lvwFiles->setTextElideMode(Qt::ElideMiddle);
    QHeaderView* header = lvwFiles->header();
    header->setStretchLastSection(true);
    header->resizeSection(Kind, 40);
    header->resizeSection(Name, 190);
    header->resizeSection(Size, 56);
    header->resizeSection(Machine, 60);
    lvwFiles->headerItem()->setTextAlignment(Size, Qt::AlignRight | Qt::AlignVCenter);

    auto button = [this](const QString& caption, const QString& name) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        return b;
    };
    cmdFileStart = button(QStringLiteral("Start"), QStringLiteral("cmdFileStart"));
    cmdFileDefault = button(QStringLiteral("Make Default"), QStringLiteral("cmdFileDefault"));
    cmdFileRemove = button(QStringLiteral("Remove"), QStringLiteral("cmdFileRemove"));

    // The buttons go under the list: the row it shares with the priority list and the loading
    // screen leaves it more width than height.
    auto* layout = new QGridLayout(this);
    layout->addWidget(lvwFiles, 0, 0, 1, 4);
    layout->addWidget(cmdFileStart, 1, 0);
    layout->addWidget(cmdFileDefault, 1, 1);
    layout->addWidget(cmdFileRemove, 1, 2);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(0, 1);
    lvwFiles->setMinimumWidth(340);

    connect(lvwFiles, &QTreeWidget::itemSelectionChanged, this, [this] { setButtons(); });
    connect(lvwFiles, &QTreeWidget::itemDoubleClicked, this,
            main_.guarded([this] { cmdFileStart_Click(); }));
    connect(cmdFileStart, &QPushButton::clicked, this,
            main_.guarded([this] { cmdFileStart_Click(); }));
    connect(cmdFileDefault, &QPushButton::clicked, this,
            main_.guarded([this] { cmdFileDefault_Click(); }));
    connect(cmdFileRemove, &QPushButton::clicked, this,
            main_.guarded([this] { cmdFileRemove_Click(); }));

    // Showing a game, Select, Remove and a drop all set the four boxes: one look once they are
    // set. The look is posted so that a game's four boxes cost one read.
    for (int row = 0; row < 4; ++row)
        connect(page_.romBox(row), &QLineEdit::textChanged, this, [this] { postReload(); });
    // A file chosen with a row's Select becomes one of the game's files too. Connected after
    // the page's own handler, so this runs once the column holds the chosen file.
    for (int row = 0; row < 4; ++row)
        connect(page_.cmdROMSelect[row], &QPushButton::clicked, this,
                main_.guarded([this, row] { followSelect(row); }));
    setButtons();
}

void GameFilesList::postReload() {
    if (reloadPosted_) return;
    reloadPosted_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            reloadPosted_ = false;
            // Hidden, the list reads nothing: showing the tab reads it.
            if (isVisible()) shell::guard(main_.prompts(), [this] { reload(); });
        },
        Qt::QueuedConnection);
}

void GameFilesList::showEvent(QShowEvent* event) {
    QGroupBox::showEvent(event);
    // Clearing the fields (Add, Delete, Cancel) leaves the four boxes as they were, but is only
    // done from other tabs: showing this one reads the list again. Another game shown with the
    // record buttons may have the same four paths (none, often), so the game list's current
    // item is followed too; that list is made after this page, so from the first showing on.
    if (!followingGames_) {
        if (QAbstractItemView* games = main_.lvwGame(); games && games->selectionModel()) {
            connect(games->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this] { postReload(); });
            followingGames_ = true;
        }
    }
    shell::guard(main_.prompts(), [this] { reload(); });
}

void GameFilesList::reload() {
    const qint64 id = main_.selectedGameId();
    if (id == 0) {
        fill(0, {});
        return;
    }
    try {
        fill(id, db::gameFiles(general::connection(), id));
    } catch (...) {
        // What the list showed belongs to another game or state: never keep it.
        fill(0, {});
        throw;
    }
}

void GameFilesList::fill(qint64 gameId, std::vector<db::GameFile> files) {
    // The chosen file stays chosen when the same game's list is read again.
    qint64 chosenId = 0;
    if (const db::GameFile* f = chosen(); f && gameId == gameId_) chosenId = f->id;
    const bool otherGame = gameId != gameId_;
    gameId_ = gameId;
    files_ = std::move(files);
    lvwFiles->clear();
    QTreeWidgetItem* toChoose = nullptr;
    for (const db::GameFile& f : files_) {
        auto* item = new QTreeWidgetItem;
        item->setText(Kind, f.kind);
        item->setText(Name, shownName(f));
        item->setToolTip(Name,
                         f.member.isEmpty() ? f.path : f.path + QStringLiteral(": ") + f.member);
        if (f.size >= 0) item->setText(Size, QString::number(f.size));
        item->setTextAlignment(Size, Qt::AlignRight | Qt::AlignVCenter);
        item->setText(Machine, f.machine);
        item->setText(Identified, f.identified);
        item->setToolTip(Identified, f.identified);
        // The file a double-click on the game starts is shown in bold.
        const int row = rowOfKind(f.kind);
        if (row >= 0 && page_.romBox(row)->text() == f.path) {
            QFont bold = item->font(Name);
            bold.setBold(true);
            for (int c = Kind; c <= Identified; ++c)
                item->setFont(c, bold);
        }
        lvwFiles->addTopLevelItem(item);
        if (f.id == chosenId) toChoose = item;
    }
    if (toChoose) lvwFiles->setCurrentItem(toChoose);
    setButtons();
    if (otherGame) emit gameChanged();
}

const db::GameFile* GameFilesList::chosen() const {
    const QList<QTreeWidgetItem*> selected = lvwFiles->selectedItems();
    if (selected.isEmpty()) return nullptr;
    const int n = lvwFiles->indexOfTopLevelItem(selected.first());
    if (n < 0 || n >= int(files_.size())) return nullptr;
    return &files_[size_t(n)];
}

void GameFilesList::setButtons() {
    const db::GameFile* f = chosen();
    // Only the four types have a column and default emulators.
    const bool typed = f && rowOfKind(f->kind) >= 0;
    cmdFileStart->setEnabled(typed);
    cmdFileDefault->setEnabled(typed);
    cmdFileRemove->setEnabled(f != nullptr);
}

QString GameFilesList::memberOf(const QString& path) const {
    const qint64 id = main_.selectedGameId();
    if (id == 0 || path.isEmpty()) return {};
    for (const db::GameFile& f : db::gameFiles(general::connection(), id))
        if (f.path == path && !f.member.isEmpty()) return f.member;
    return {};
}

void GameFilesList::followSelect(int row) {
    const qint64 id = main_.selectedGameId();
    const QString file = page_.romBox(row)->text();
    if (id == 0 || file.isEmpty()) return; // cancelled or refused
    const RomRow& r = romRow(row);
    // Only once the column holds it: a failed write has shown its box already.
    db::Database& db = general::connection();
    db::Recordset rs = db.openRecordset(
        QStringLiteral("SELECT %1 FROM Game WHERE ID=?;").arg(QLatin1String(r.column)), {id});
    if (rs.eof() || rs.field(QLatin1String(r.column)).toString() != file) return;
    rs.close();
    addHandFile(db, id, file, QString::fromLatin1(r.extension).mid(1));
    reload();
}

void GameFilesList::cmdFileStart_Click() {
    const db::GameFile* f = chosen();
    // The list may still show the game before: only the selected game's file is started.
    if (!f || gameId_ == 0 || gameId_ != main_.selectedGameId()) return;
    const int type = rowOfKind(f->kind) + 1;
    if (type < 1) return;
    const db::GameFile file = *f;
    // A zip member is started as its archive: the emulator opens zipped files itself.
    if (!general::File_Exists(file.path)) {
        main_.prompts().message(
            QStringLiteral("The defined path for the selected ROM could not be found."),
            QStringLiteral("Could not find ROM"), ui::Buttons::Ok, ui::Icon::Critical);
        return;
    }
    qint64 code = 0;
    QString emulatorPath;
    {
        db::Recordset rs =
            general::connection().openRecordset(QStringLiteral("SELECT * FROM Configuration;"));
        if (!rs.eof()) {
            code = rs.field(Enums::ROM_Type_Default_Column(type)).toInt64();
            if (code >= 1 && code <= 6)
                emulatorPath = rs.field(Enums::Emulator_Path_Column(int(code))).toString();
        }
    }
    const QString dot = QLatin1String(romRow(type - 1).dotName);
    if (code < 1 || code > 6 || emulatorPath.trimmed().isEmpty()) {
        main_.prompts().message(
            QStringLiteral("No default emulator is set up for %1 files. Choose one with the "
                           "Default button of the %1 row and set its path under Emulator.")
                .arg(dot),
            QStringLiteral("Cannot Start File"), ui::Buttons::Ok, ui::Icon::Information);
        return;
    }
    page_.Run_Emulator(Enums::Emulator_Name(int(code)), emulatorPath, file.path);
}

void GameFilesList::cmdFileDefault_Click() {
    const db::GameFile* f = chosen();
    if (!f || gameId_ == 0 || gameId_ != main_.selectedGameId()) return;
    const int row = rowOfKind(f->kind);
    if (row < 0) return;
    const QString path = f->path; // a member's archive: what the emulator is given
    general::connection().execute(
        QStringLiteral("UPDATE Game SET %1=? WHERE ID=?;").arg(QLatin1String(romRow(row).column)),
        {path, gameId_});
    page_.romBox(row)->setText(path);
    reload();
}

void GameFilesList::cmdFileRemove_Click() {
    const db::GameFile* f = chosen();
    if (!f || gameId_ == 0 || gameId_ != main_.selectedGameId()) return;
    const db::GameFile file = *f;
    if (main_.prompts().message(
            QStringLiteral("This will remove %1 from the files of this game. The file itself "
                           "stays on the disk. Continue?")
                .arg(shownName(file)),
            QStringLiteral("Remove Game File"), ui::Buttons::YesNo,
            ui::Icon::Question) != ui::Answer::Yes)
        return;
    db::Database& db = general::connection();
    db::removeGameFile(db, file.id);
    // The file a double-click started is gone with it, unless another member of the same
    // archive still stands for that type.
    const int row = rowOfKind(file.kind);
    if (row >= 0 && page_.romBox(row)->text() == file.path) {
        bool stillHeld = false;
        for (const db::GameFile& other : db::gameFiles(db, gameId_))
            stillHeld = stillHeld || (other.path == file.path && rowOfKind(other.kind) == row);
        if (!stillHeld && page_.Clear_ROM_Path(gameId_, QLatin1String(romRow(row).column)))
            page_.romBox(row)->clear();
    }
    reload();
}

} // namespace emulators
