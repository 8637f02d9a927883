/*
 * Builds the Utilities tab as one framed grid of label and button rows under the name "Tapevault
 * Database", then wires up the buttons. The maintenance handlers are connected by
 * connectMaintenance, and the two "Set" buttons by connectDefaultPathButtons. Both run at the end
 * of the constructor, when every button pointer they read has been filled.
 */
#include "maintenance/UtilitiesPage.h"

#include "maintenance/frmSelectPath.h"
#include "shell/MainWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace maintenance {

UtilitiesPage::UtilitiesPage(shell::MainWindow& main) : main_(main) {
    setObjectName(QStringLiteral("pageUtilities"));
    draDB = new QGroupBox(QStringLiteral("Tapevault Database"), this);
    draDB->setObjectName(QStringLiteral("draDB"));
    auto* grid = new QGridLayout(draDB);
    // Only the label column stretches, so the buttons keep their minimum width at the right edge.
    grid->setColumnStretch(0, 1);
    grid->setVerticalSpacing(8);

    int row = 0;
    // labelIndex picks the slot in lblUtility, not the row. Rows follow call order through `row`,
    // so Compact is the second row but lblUtility[6]. Indices must stay below 10, the array's
    // size.
    auto addRow = [&](int labelIndex, const char* label, const char* tip, QPushButton*& button,
                      const char* caption, const char* name) {
        auto* l = new QLabel(QLatin1String(label), draDB);
        l->setObjectName(QStringLiteral("lblUtility(%1)").arg(labelIndex));
        l->setToolTip(QLatin1String(tip));
        lblUtility[labelIndex] = l;
        button = new QPushButton(QLatin1String(caption), draDB);
        button->setObjectName(QLatin1String(name));
        button->setMinimumWidth(90);
        grid->addWidget(l, row, 0);
        grid->addWidget(button, row, 1);
        ++row;
    };
    // The ten calls fill every slot of lblUtility exactly once (0, 6, 1, 2, 9, 5, 3, 4, 7, 8), so
    // the disabling loop below never meets a null label.
    addRow(0, "Upgrade Current Database To Latest Version:",
           "Upgrade the database to the current version.", cmdUpgrade, "Update", "cmdUpgrade");
    addRow(6, "Compact Database:", "Compacts the Database to free up unused space.", cmdCompact,
           "Repair", "cmdCompact");
    addRow(1, "Clear Current Database:",
           "Clears the database leaving only the essential data to start application running.",
           cmdClearDB, "Clear", "cmdClearDB");
    addRow(2, "Convert SGD Database File To Tapevault:",
           "Converts a SGD .dat file into records read/writeable by Tapevault.", ConvertSGD,
           "Convert", "ConvertSGD");
    addRow(9, "Add Games From Folder:",
           "Adds the game files of a folder and its subfolders to the catalogue, with their "
           "pictures and pokes.",
           cmdScan, "Scan", "cmdScan");
    addRow(5, "Create New Blank Database:",
           "Creates a new blank database. The option of backing up the old one is given.",
           cmdCreateNewDB, "Create", "cmdCreateNewDB");
    addRow(3, "Remove Duplicated Games:", "Creates a list of duplicated Game names", cmdDuplicate,
           "Remove", "cmdDuplicate");
    addRow(4, "Backup Database:",
           "Create a backup of the current database. Recommended if you are about to use any of "
           "the other utilities.",
           cmdBackup, "Backup", "cmdBackup");
    chkBackup = new QCheckBox(QStringLiteral("Backup Database when exiting Tapevault?"), draDB);
    chkBackup->setObjectName(QStringLiteral("chkBackup"));
    // The check box takes a whole row across both columns, between the backup row and the two
    // folder rows.
    grid->addWidget(chkBackup, row++, 0, 1, 2);
    addRow(7, "Default ROM Path:", "", cmdPath[0], "Set", "cmdPath(0)");
    addRow(8, "Default Image Path:", "", cmdPath[1], "Set", "cmdPath(1)");

    // Shown, but never enabled.
    for (QWidget* w : {static_cast<QWidget*>(lblUtility[5]), static_cast<QWidget*>(cmdCreateNewDB),
                       static_cast<QWidget*>(lblUtility[3]), static_cast<QWidget*>(cmdDuplicate)})
        w->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(draDB);
    // The stretch keeps the frame at the top of the tab instead of spread over its height.
    layout->addStretch(1);

    // Must come after every button is created, because both calls connect to the pointers set
    // above.
    connectMaintenance();
    connectDefaultPathButtons(main, *this);
}

} // namespace maintenance
