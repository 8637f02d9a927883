/*
 * Builds and drives the Files page: the emulator path and argument boxes, four read-only boxes for
 * the kinds of game file, the file-type priority list, the loading-screen frame and the game files
 * list. Button, combo and argument-box signals are wired through main_.guarded. Everything that
 * can change the loading screen funnels into loadingScreenChanged, which marks the screen stale
 * and posts one queued look, so the several box changes of one game cause a single read and
 * nothing is read while the page is hidden. Emulator paths are read from and written to the
 * Configuration table through general::connection().
 */
#include "emulators/FilesPage.h"

#include "db/Database.h"
#include "emulators/GameFilesList.h"
#include "emulators/GameStarter.h"
#include "emulators/LoadingScreenFrame.h"
#include "emulators/RunningGames.h"
#include "emulators/Tables.h"
#include "shell/Enums.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace emulators {

namespace {
QPushButton* button(QWidget* parent, const QString& caption, const QString& name) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// The boxes are read-only, so their text is set only by code; that still fires textChanged, which
// the loading screen relies on.
QLineEdit* lockedBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}
} // namespace

FilesPage::FilesPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pageFiles"));

    // Emulator paths.
    fraEmulator = new QGroupBox(QStringLiteral("Emulator"), this);
    fraEmulator->setObjectName(QStringLiteral("fraEmulator"));
    cboEmulator = new QComboBox(fraEmulator);
    cboEmulator->setObjectName(QStringLiteral("cboEmulator"));
    // Not editable, so currentText is always one of the listed names or empty, which is what
    // emulatorCode relies on.
    cboEmulator->setEditable(false);
    cboEmulator->setMinimumWidth(160);
    txtEmulatorPath = lockedBox(fraEmulator, "txtEmulatorPath");
    cmdEmuAction[0] =
        button(fraEmulator, QStringLiteral("Select"), QStringLiteral("cmdEmuAction(0)"));
    cmdEmuAction[1] =
        button(fraEmulator, QStringLiteral("Remove"), QStringLiteral("cmdEmuAction(1)"));
    auto* emu = new QGridLayout(fraEmulator);
    auto* lblEmulator = new QLabel(QStringLiteral("Emulator:"), fraEmulator);
    lblEmulator->setObjectName(QStringLiteral("lblEmulator"));
    auto* lblEmuPath = new QLabel(QStringLiteral("Emulator Path:"), fraEmulator);
    lblEmuPath->setObjectName(QStringLiteral("lblEmuPath"));
    emu->addWidget(lblEmulator, 0, 0, Qt::AlignRight);
    emu->addWidget(cboEmulator, 0, 1, Qt::AlignLeft);
    emu->addWidget(lblEmuPath, 1, 0, Qt::AlignRight);
    emu->addWidget(txtEmulatorPath, 1, 1);
    emu->addWidget(cmdEmuAction[0], 1, 2);
    emu->addWidget(cmdEmuAction[1], 1, 3);
    txtEmulatorArgs = new QLineEdit(fraEmulator);
    txtEmulatorArgs->setObjectName(QStringLiteral("txtEmulatorArgs"));
    // 255 matches the TEXT(255) of the *_emu_args columns of layout step 6.
    txtEmulatorArgs->setMaxLength(255);
    txtEmulatorArgs->setEnabled(false);
    auto* lblEmuArgs = new QLabel(QStringLiteral("Arguments:"), fraEmulator);
    lblEmuArgs->setObjectName(QStringLiteral("lblEmuArgs"));
    lblEmuArgs->setBuddy(txtEmulatorArgs);
    emu->addWidget(lblEmuArgs, 2, 0, Qt::AlignRight);
    emu->addWidget(txtEmulatorArgs, 2, 1);
    emu->setColumnStretch(1, 1);

    // The game's files.
    fraRoms = new QGroupBox(QStringLiteral("ROMS"), this);
    fraRoms->setObjectName(QStringLiteral("fraRoms"));
    auto* roms = new QGridLayout(fraRoms);
    static const char* const labels[] = {".SNA Path:", ".Z80 Path:", ".TAP Path:", ".TZX Path:"};
    static const char* const labelNames[] = {"lblSNA", "lblZ80", "lblTAP", "lblTZX"};
    static const char* const boxNames[] = {"txtSNA", "txtZ80", "txtTAP", "txtTZX"};
    // Pointers to the members let the loop assign all four boxes; index i is also the row romBox
    // uses: 0 SNA, 1 Z80, 2 TAP, 3 TZX.
    QLineEdit** boxes[] = {&txtSNA, &txtZ80, &txtTAP, &txtTZX};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QLatin1String(labels[i]), fraRoms);
        label->setObjectName(QLatin1String(labelNames[i]));
        *boxes[i] = lockedBox(fraRoms, boxNames[i]);
        cmdROMSelect[i] =
            button(fraRoms, QStringLiteral("Select"), QStringLiteral("cmdROMSelect(%1)").arg(i));
        cmdROMRemove[i] =
            button(fraRoms, QStringLiteral("Remove"), QStringLiteral("cmdROMRemove(%1)").arg(i));
        cmdDefault[i] =
            button(fraRoms, QStringLiteral("Default"), QStringLiteral("cmdDefault(%1)").arg(i));
        roms->addWidget(label, i, 0, Qt::AlignRight);
        roms->addWidget(*boxes[i], i, 1);
        roms->addWidget(cmdROMSelect[i], i, 2);
        roms->addWidget(cmdROMRemove[i], i, 3);
        roms->addWidget(cmdDefault[i], i, 4);
    }
    roms->setColumnStretch(1, 1);

    // File-type priority.
    fraPriority = new QGroupBox(QStringLiteral("Rom Priorities"), this);
    fraPriority->setObjectName(QStringLiteral("fraPriority"));
    lblPriority = new QLabel(
        QStringLiteral(
            "Sets the ROM Prioirity order for when a game is double-clicked in main list."),
        fraPriority);
    lblPriority->setObjectName(QStringLiteral("lblPriority"));
    lblPriority->setWordWrap(true);
    lvwPriority = new QTreeWidget(fraPriority);
    lvwPriority->setObjectName(QStringLiteral("lvwPriority"));
    lvwPriority->setHeaderLabels({QStringLiteral("ROM Type")});
    lvwPriority->setRootIsDecorated(false);
    lvwPriority->setFixedSize(140, 110);
    cmdPriority[0] = button(fraPriority, QStringLiteral("Up"), QStringLiteral("cmdPriority(0)"));
    cmdPriority[1] = button(fraPriority, QStringLiteral("Down"), QStringLiteral("cmdPriority(1)"));
    auto* prio = new QGridLayout(fraPriority);
    prio->addWidget(lblPriority, 0, 0, 1, 3);
    prio->addWidget(lvwPriority, 1, 0, 2, 1);
    prio->addWidget(cmdPriority[0], 1, 1, Qt::AlignBottom);
    prio->addWidget(cmdPriority[1], 2, 1, Qt::AlignTop);
    prio->setColumnStretch(2, 1);
    prio->setRowStretch(3, 1);

    fraLoadingScreen = new LoadingScreenFrame(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraEmulator);
    layout->addWidget(fraRoms);
    // The priority list needs little width, the screen its full 256 by 192 pixels: the two
    // frames share the space under "ROMS".
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(fraPriority);
    bottom->addWidget(fraLoadingScreen, 1);
    layout->addLayout(bottom, 1);

    // currentIndexChanged also fires when the list is cleared and refilled, which is why
    // Load_Emulator_List blocks signals around that.
    connect(cboEmulator, &QComboBox::currentIndexChanged, this,
            main_.guarded([this] { cboEmulator_Click(); }));
    connect(cmdEmuAction[0], &QPushButton::clicked, this,
            main_.guarded([this] { cmdEmuSelect_Click(); }));
    connect(cmdEmuAction[1], &QPushButton::clicked, this,
            main_.guarded([this] { cmdEmuRemove_Click(); }));
    connect(txtEmulatorArgs, &QLineEdit::editingFinished, this,
            main_.guarded([this] { txtEmulatorArgs_Change(); }));
    for (int i = 0; i < 4; ++i) {
        connect(cmdROMSelect[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdROMSelect_Click(i); }));
        connect(cmdROMRemove[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdROMRemove_Click(i); }));
        connect(cmdDefault[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdDefault_Click(i); }));
    }
    // Index 0 is Up and index 1 is Down; cmdPriority_Click receives which one was pressed.
    for (int i = 0; i < 2; ++i)
        connect(cmdPriority[i], &QPushButton::clicked, this,
                main_.guarded([this, i] { cmdPriority_Click(i); }));
    // Whatever changes the game's files or their order changes the loading screen: showing
    // another game, Select, Remove, a dropped file, Up and Down.
    for (QLineEdit* box : {txtSNA, txtZ80, txtTAP, txtTZX})
        connect(box, &QLineEdit::textChanged, this, [this] { loadingScreenChanged(); });
    connect(lvwPriority->model(), &QAbstractItemModel::rowsInserted, this,
            [this] { loadingScreenChanged(); });

    buildLoadGameMenu();
    // RunningGames gets a function rather than a reference, so each time it asks it reaches
    // whatever connection general::connection() returns then.
    running_ = new RunningGames([]() -> db::Database& { return general::connection(); }, this);
    connect(running_, &RunningGames::statusText, this,
            [this](const QString& text) { main_.setStatusText(text); });
    starter_ = new GameStarter(main_, *running_, this);
    // Made last: its handlers follow the page's own.
    filesList = new GameFilesList(main_, *this);
    // Inserted at position 1, the files list sits between the priority frame and the loading
    // screen, with stretch 2 against the screen's 1.
    bottom->insertWidget(1, filesList, 2);
    // The frame asks the files list which member of an archive to show, so a screen inside an
    // archive comes from the member the list holds.
    fraLoadingScreen->setMemberLookup(
        [this](const QString& archive) { return filesList->memberOf(archive); });
    connect(filesList, &GameFilesList::gameChanged, this, [this] { loadingScreenChanged(); });
    // A file chosen in the list shows its own screen; none chosen, the game's.
    connect(filesList->lvwFiles, &QTreeWidget::itemSelectionChanged, this,
            [this] { loadingScreenChanged(); });
}

void FilesPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The files may have changed on disk since the page was last shown; the cache makes a
    // second look at unchanged ones cheap.
    showLoadingScreen();
}

void FilesPage::loadingScreenChanged() {
    // The stale flag outlives the posted call, so a change made while hidden is still shown by
    // showEvent, and one made after a look was posted is picked up by that look.
    loadingScreenStale_ = true;
    // Until the look below, an answer of the read running may be the game shown before.
    fraLoadingScreen->hold();
    // Off screen nothing is read; the page looks when it shows.
    if (!isVisible() || loadingScreenPosted_) return;
    // Showing a game sets four boxes: one look once they are all set.
    loadingScreenPosted_ = true;
    // The queued call runs only after the current event finishes, so when a game is shown the
    // first setText posts the look and the other three find loadingScreenPosted_ already set. The
    // lambda checks stale and visible again, because showEvent may have shown the screen in the
    // meantime.
    QMetaObject::invokeMethod(
        this,
        [this] {
            loadingScreenPosted_ = false;
            if (loadingScreenStale_ && isVisible()) showLoadingScreen();
        },
        Qt::QueuedConnection);
}

void FilesPage::showLoadingScreen() {
    // Cleared first, so a queued look that arrives after this one finds nothing left to do.
    loadingScreenStale_ = false;
    if (const db::GameFile* chosen = filesList->chosenFile()) {
        fraLoadingScreen->showFile(chosen->path, chosen->member);
        return;
    }
    QStringList paths;
    QList<int> rows;
    for (int n = 0; n < lvwPriority->topLevelItemCount(); ++n) {
        // ROM_Type_Code counts from 1 and rows from 0; unknown names and repeated types are
        // skipped.
        const int row = Enums::ROM_Type_Code(lvwPriority->topLevelItem(n)->text(0)) - 1;
        if (row >= 0 && row < 4 && !rows.contains(row)) rows << row;
    }
    // A type missing from the list still counts, after the listed ones.
    for (int row = 0; row < 4; ++row)
        if (!rows.contains(row)) rows << row;
    // E.g. a list of TAP then SNA gives rows 2 and 0, then 1 and 3 are added, so showFirstOf gets
    // the TAP, SNA, Z80 and TZX paths in that order.
    for (int row : rows)
        paths << romBox(row)->text();
    fraLoadingScreen->showFirstOf(paths);
}

// Maps row 0..3 to the SNA, Z80, TAP and TZX box; any other row gives null.
QLineEdit* FilesPage::romBox(int row) const {
    switch (row) {
    case 0:
        return txtSNA;
    case 1:
        return txtZ80;
    case 2:
        return txtTAP;
    case 3:
        return txtTZX;
    }
    return nullptr;
}

void FilesPage::Load_Emulator_List() {
    // Signals are blocked so that clearing and refilling the combo does not run cboEmulator_Click
    // against a half-built list.
    cboEmulator->blockSignals(true);
    cboEmulator->clear();
    cboEmulator->addItems({QStringLiteral("Z80"), QStringLiteral("Warajevo"),
                           QStringLiteral("Real Spectrum"), QStringLiteral("ZX-32"),
                           QStringLiteral("vbSpec"), QStringLiteral("Speculator")});
    // Nothing is chosen until a game is selected, so no path is shown either.
    cboEmulator->setCurrentIndex(-1);
    cboEmulator->blockSignals(false);
    txtEmulatorPath->clear();
    showEmulatorArgs();
}

// Each character of `priority` is one type digit, shown in string order; e.g. "1234" gives four
// rows named by ROM_Type_Name of 1, 2, 3 and 4. Types missing from the string still count in
// showLoadingScreen.
void FilesPage::Load_Priorities(const QString& priority) {
    lvwPriority->clear();
    for (int n = 0; n < priority.size(); ++n) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, Enums::ROM_Type_Name(priority[n].digitValue()));
        lvwPriority->insertTopLevelItem(n, item);
    }
}

// Maps a shown name back to its code 1..6 through Enums::Emulator_Name. It returns 0 when no name
// matches, including the empty text of no selection, and callers treat 0 as nothing to do.
int emulatorCode(const QString& name) {
    for (int code = 1; code <= 6; ++code)
        if (Enums::Emulator_Name(code) == name) return code;
    return 0;
}

QString emulatorFilter(int code) {
    static const char* const filters[] = {
        "Z80 Emulator (winz80.exe)|winz80.exe",
        "vbSpec Emulator (vbspec.exe)|vbspec.exe",
        "Warajevo Emulator (spec48.exe, spec128.exe)|spec*.exe",
        "Real Spectrum Emulator (realspec.exe)|realspec.exe",
        "ZX-32 Emulator (zx32.exe)|zx32.exe",
        "Speculator Emulator (speculator.exe)|spectaculator.exe",
    };
    if (code < 1 || code > 6) return {};
    // The filter is description|pattern pairs joined by "|", with an "All files" pair appended;
    // e.g. code 1 gives "Z80 Emulator (winz80.exe)|winz80.exe|All files|*".
    return QLatin1String(filters[code - 1]) + QStringLiteral("|All files|*");
}

// --- Emulator paths ---

void FilesPage::cboEmulator_Click() {
    const QString name = cboEmulator->currentText();
    // With no emulator chosen the path box is left as it is, while the argument box is refreshed
    // either way.
    if (!name.isEmpty()) txtEmulatorPath->setText(Get_Emulator_Path(name));
    showEmulatorArgs();
}

QString FilesPage::Get_Emulator_Path(const QString& name) {
    try {
        db::Recordset rs =
            general::connection().openRecordset(QStringLiteral("SELECT * FROM Configuration;"));
        // With no Configuration row there is no stored path to read.
        if (rs.eof()) return {};
        const int code = emulatorCode(name);
        if (code == 0) return {};
        // Returned as stored: only null and "" mean "not set up".
        return rs.field(Enums::Emulator_Path_Column(code)).toString();
    } catch (const db::DbError& e) {
        // Any DbError is shown to the user and read as no path, so changing the combo never lets
        // the error escape.
        main_.prompts().message(QStringLiteral("There was an error loading the stored path for the "
                                               "selected emulator. (") +
                                    name + QStringLiteral(")") + e.description,
                                QStringLiteral("Emulator Path (Load Error)"), ui::Buttons::Ok,
                                ui::Icon::Critical);
        return {};
    }
}

void FilesPage::cmdEmuSelect_Click() {
    const int code = emulatorCode(cboEmulator->currentText());
    if (code == 0) return;
    try {
        const QString file = main_.prompts().openFile(emulatorFilter(code));
        // An empty name means the dialog was cancelled; nothing changes.
        if (file.isEmpty()) return;
        txtEmulatorPath->setText(file);
        // There is no WHERE, so every Configuration row gets the path. The path is bound as a
        // value, so quotes in it need no escaping; only the column name is put into the text.
        general::connection().execute(
            QStringLiteral("UPDATE Configuration SET %1=?;").arg(Enums::Emulator_Path_Column(code)),
            {file});
        showEmulatorArgs();
    } catch (const db::DbError& e) {
        main_.prompts().message(
            QStringLiteral("There was an error saving the selcted Emulator details. ") +
                e.description,
            QStringLiteral("Error Saving Emulator"), ui::Buttons::Ok, ui::Icon::Critical);
    }
}

void FilesPage::Clear_Emulator_Path(const QString& name) {
    const int code = emulatorCode(name);
    if (code == 0) return;
    try {
        // The path is cleared to "" rather than NULL; Get_Emulator_Path returns both as stored,
        // and both mean "not set up".
        general::connection().execute(QStringLiteral("UPDATE Configuration SET %1=''")
                                          .arg(Enums::Emulator_Path_Column(code)));
    } catch (const db::DbError& e) {
        main_.prompts().message(QStringLiteral("There was an error deleting the Selected Emulators "
                                               "path from the database. ") +
                                    e.description,
                                QStringLiteral("Emulator Path Not Deleted"), ui::Buttons::Ok,
                                ui::Icon::Critical);
    }
}

void FilesPage::cmdEmuRemove_Click() {
    const QString name = cboEmulator->currentText();
    if (name.isEmpty()) return;
    // Clear_Emulator_Path reports its own errors, so the box is cleared even when the database
    // write failed.
    Clear_Emulator_Path(name);
    txtEmulatorPath->clear();
    showEmulatorArgs();
}

} // namespace emulators
