/*
 * Builds a framed panel with a centred, wrapping message and two buttons, one to import an SGD
 * file and one to add a folder of games; it only lays them out, and whoever shows the panel
 * connects the buttons.
 */
#include "gamelist/EmptyCatalogue.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace gamelist {

EmptyCatalogue::EmptyCatalogue(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("fraEmpty"));
    // Drawn like the list it stands in for.
    setFrameShape(QFrame::StyledPanel);
    // Base with auto fill paints the background in the list's colour rather than the window's.
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);

    lblEmpty = new QLabel(
        QStringLiteral("There are no games in the catalogue yet.\n"
                       "Import the games of an SGD database file, or add a folder of tapes and "
                       "snapshots (.tap, .tzx, .z80, .sna)."),
        this);
    lblEmpty->setObjectName(QStringLiteral("lblEmpty"));
    lblEmpty->setAlignment(Qt::AlignCenter);
    lblEmpty->setWordWrap(true);
    cmdImportSgd = new QPushButton(QStringLiteral("Import an SGD file\u2026"), this);
    cmdImportSgd->setObjectName(QStringLiteral("cmdImportSgd"));
    cmdAddFolder = new QPushButton(QStringLiteral("Add a folder of games\u2026"), this);
    cmdAddFolder->setObjectName(QStringLiteral("cmdAddFolder"));

    // Stretches on both sides keep the two buttons together in the middle.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdImportSgd);
    buttons->addWidget(cmdAddFolder);
    buttons->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(lblEmpty);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // With a stretch of 1 above and 2 below, the message and buttons sit a third of the way down
    // the free space.
    layout->addStretch(2);
}

} // namespace gamelist
