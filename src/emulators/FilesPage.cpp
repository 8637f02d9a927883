#include "emulators/FilesPage.h"

#include "app/Enums.h"
#include "app/frmMain.h"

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

QLineEdit* lockedBox(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setReadOnly(true);
    return e;
}
} // namespace

FilesPage::FilesPage(app::frmMain& main) : main_(main) {
    setObjectName(QStringLiteral("pageFiles"));

    // Emulator paths.
    fraEmulator = new QGroupBox(QStringLiteral("Emulator"), this);
    fraEmulator->setObjectName(QStringLiteral("fraEmulator"));
    cboEmulator = new QComboBox(fraEmulator);
    cboEmulator->setObjectName(QStringLiteral("cboEmulator"));
    cboEmulator->setEditable(false);
    cboEmulator->setMinimumWidth(160);
    txtEmulatorPath = lockedBox(fraEmulator, "txtEmulatorPath");
    cmdEmuAction[0] = button(fraEmulator, QStringLiteral("Select"), QStringLiteral("cmdEmuAction(0)"));
    cmdEmuAction[1] = button(fraEmulator, QStringLiteral("Remove"), QStringLiteral("cmdEmuAction(1)"));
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
    emu->setColumnStretch(1, 1);

    // The game's files.
    fraRoms = new QGroupBox(QStringLiteral("ROMS"), this);
    fraRoms->setObjectName(QStringLiteral("fraRoms"));
    auto* roms = new QGridLayout(fraRoms);
    static const char* const labels[] = {".SNA Path:", ".Z80 Path:", ".TAP Path:", ".TZX Path:"};
    static const char* const labelNames[] = {"lblSNA", "lblZ80", "lblTAP", "lblTZX"};
    static const char* const boxNames[] = {"txtSNA", "txtZ80", "txtTAP", "txtTZX"};
    QLineEdit** boxes[] = {&txtSNA, &txtZ80, &txtTAP, &txtTZX};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QLatin1String(labels[i]), fraRoms);
        label->setObjectName(QLatin1String(labelNames[i]));
        *boxes[i] = lockedBox(fraRoms, boxNames[i]);
        cmdROMSelect[i] = button(fraRoms, QStringLiteral("Select"), QStringLiteral("cmdROMSelect(%1)").arg(i));
        cmdROMRemove[i] = button(fraRoms, QStringLiteral("Remove"), QStringLiteral("cmdROMRemove(%1)").arg(i));
        cmdDefault[i] = button(fraRoms, QStringLiteral("Default"), QStringLiteral("cmdDefault(%1)").arg(i));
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
        QStringLiteral("Sets the ROM Prioirity order for when a game is double-clicked in main list."),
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

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraEmulator);
    layout->addWidget(fraRoms);
    layout->addWidget(fraPriority);
    layout->addStretch(1);
}

QLineEdit* FilesPage::romBox(int row) const {
    switch (row) {
    case 0: return txtSNA;
    case 1: return txtZ80;
    case 2: return txtTAP;
    case 3: return txtTZX;
    }
    return nullptr;
}

void FilesPage::Load_Emulator_List() {
    cboEmulator->blockSignals(true);
    cboEmulator->clear();
    cboEmulator->addItems({QStringLiteral("Z80"), QStringLiteral("Warajevo"),
                           QStringLiteral("Real Spectrum"), QStringLiteral("ZX-32"),
                           QStringLiteral("vbSpec"), QStringLiteral("Speculator")});
    // Nothing is chosen until a game is selected.
    cboEmulator->setCurrentIndex(-1);
    cboEmulator->blockSignals(false);
}

void FilesPage::Load_Priorities(const QString& priority) {
    lvwPriority->clear();
    for (int n = 0; n < priority.size(); ++n) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, Enums::ROM_Type_Name(priority[n].digitValue()));
        lvwPriority->insertTopLevelItem(n, item);
    }
}

} // namespace emulators
