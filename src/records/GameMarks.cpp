// The Machine row of Game Details: the machine a game is started on, and the user's own marks,
// favourite and rating.
#include "records/GameDetailsPage.h"

#include "emulators/Machines.h"
#include "records/RatingStars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace records {

namespace {
// "Unknown" and the machines the program knows; anything after them is a stored text shown
// as it is.
int knownMachineItems() {
    return 1 + int(emulators::machineNames().size());
}
} // namespace

QLayout* GameDetailsPage::buildMarksRow() {
    cboMachine = new QComboBox(this);
    cboMachine->setObjectName(QStringLiteral("cboMachine"));
    cboMachine->addItem(QStringLiteral("Unknown"));
    cboMachine->addItems(emulators::machineNames());
    cboMachine->setToolTip(QStringLiteral("The Spectrum the game starts on in Fuse"));
    chkFavourite = new QCheckBox(QStringLiteral("Favourite"), this);
    chkFavourite->setObjectName(QStringLiteral("chkFavourite"));
    starRating = new RatingStars(this);
    starRating->setObjectName(QStringLiteral("starRating"));
    auto* lblRating = new QLabel(QStringLiteral("Rating:"), this);
    lblRating->setObjectName(QStringLiteral("lblRating"));
    lblRating->setBuddy(starRating);

    auto* row = new QHBoxLayout;
    row->addWidget(cboMachine);
    row->addSpacing(12);
    row->addWidget(chkFavourite);
    row->addSpacing(12);
    row->addWidget(lblRating);
    row->addWidget(starRating);
    row->addStretch(1);
    return row;
}

void GameDetailsPage::showMachine(const QString& stored) {
    while (cboMachine->count() > knownMachineItems())
        cboMachine->removeItem(cboMachine->count() - 1);
    if (stored.trimmed().isEmpty()) {
        cboMachine->setCurrentIndex(0);
        return;
    }
    const QString known = emulators::machineName(stored);
    if (!known.isEmpty()) {
        cboMachine->setCurrentIndex(cboMachine->findText(known, Qt::MatchExactly));
        return;
    }
    cboMachine->addItem(stored);
    cboMachine->setCurrentIndex(cboMachine->count() - 1);
}

QVariant GameDetailsPage::machineToStore() const {
    return cboMachine->currentIndex() <= 0 ? QVariant() : QVariant(cboMachine->currentText());
}

} // namespace records
