// The main window's controls and their arrangement.
#include "app/frmMain.h"

#include "admin/AdministerPage.h"
#include "emulators/FilesPage.h"
#include "maintenance/UtilitiesPage.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "records/ControlsPage.h"
#include "records/GameDetailsPage.h"
#include "reviews/ReviewsPage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace app {

namespace {
// A page taller than this would hold the window taller than a small screen (1366x768 at
// 125 %): it scrolls instead.
constexpr int kTallestPage = 440;

QWidget* scrollingIfTall(QWidget* page) {
    if (page->minimumSizeHint().height() <= kTallestPage) return page;
    auto* area = new QScrollArea;
    area->setObjectName(page->objectName() + QStringLiteral("Scroll"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setWidget(page);
    return area;
}
} // namespace

void frmMain::buildWindow() {
    setObjectName(QStringLiteral("frmMain"));
    // A window the user sizes and maximises; the list and the pages grow with it.
    setWindowFlags(Qt::Window);
    setAcceptDrops(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 8, 10, 10);
    outer->setSpacing(6);

    // Title line and About.
    auto* top = new QHBoxLayout;
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = lblTitle->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.15);
    lblTitle->setFont(titleFont);
    lblTitle->setTextFormat(Qt::PlainText);
    cmdAbout = new QPushButton(QStringLiteral("About"), this);
    cmdAbout->setObjectName(QStringLiteral("cmdAbout"));
    cmdAbout->setToolTip(QStringLiteral("Reload the entire database."));
    top->addWidget(lblTitle, 1);
    top->addWidget(cmdAbout);
    outer->addLayout(top);

    // The eight pages.
    tabGames = new QTabWidget(this);
    tabGames->setObjectName(QStringLiteral("tabGames"));
    // Game Details shows its game on the pages after it: they come first.
    controls_ = new records::ControlsPage(*this);
    reviews_ = new reviews::ReviewsPage(*this);
    notesPokes_ = new media::NotesPokesPage(*this);
    pictures_ = new media::PicturesPage(*this);
    administer_ = new admin::AdministerPage(*this);
    files_ = new emulators::FilesPage(*this);
    utilities_ = new maintenance::UtilitiesPage(*this);
    gameDetails_ = new records::GameDetailsPage(*this);
    tabGames->addTab(scrollingIfTall(gameDetails_), QStringLiteral("Game Details"));
    tabGames->addTab(scrollingIfTall(controls_), QStringLiteral("Controls"));
    tabGames->addTab(scrollingIfTall(reviews_), QStringLiteral("Reviews"));
    tabGames->addTab(scrollingIfTall(notesPokes_), QStringLiteral("Notes/Pokes"));
    tabGames->addTab(scrollingIfTall(pictures_), QStringLiteral("Pictures"));
    tabGames->addTab(scrollingIfTall(administer_), QStringLiteral("Administer"));
    tabGames->addTab(scrollingIfTall(files_), QStringLiteral("Files"));
    tabGames->addTab(scrollingIfTall(utilities_), QStringLiteral("Utilities"));
    outer->addWidget(tabGames, 1);

    // Record counter row at the left, action buttons at the right.
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(4);
    auto* lblRecord = new QLabel(QStringLiteral("Record:"), this);
    lblRecord->setObjectName(QStringLiteral("lblRecord"));
    cmdRecord = gameDetails_->cmdRecord;
    txtCurrentRec = gameDetails_->txtCurrentRec;
    txtTotalRec = gameDetails_->txtTotalRec;
    auto* lblOf = new QLabel(QStringLiteral("of"), this);
    lblOf->setObjectName(QStringLiteral("lblOf"));
    bottom->addWidget(lblRecord);
    bottom->addWidget(cmdRecord[2]);
    bottom->addWidget(cmdRecord[1]);
    bottom->addWidget(txtCurrentRec);
    bottom->addWidget(cmdRecord[0]);
    bottom->addWidget(cmdRecord[3]);
    bottom->addWidget(lblOf);
    bottom->addWidget(txtTotalRec);
    bottom->addStretch(1);

    static const char* const captions[] = {"Save", "Delete", "Add", "Cancel", "Search"};
    for (int i = 0; i < 5; ++i) {
        cmdAction[i] = new QPushButton(QLatin1String(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        cmdAction[i]->setMinimumWidth(76);
    }
    // Left to right: Search, Save, Delete, Add, Cancel.
    for (int i : {4, 0, 1, 2, 3})
        bottom->addWidget(cmdAction[i]);
    outer->addLayout(bottom);
    // What runs, or what the program did on its own, on a line of its own under everything.
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    lblStatus->setTextFormat(Qt::PlainText);
    lblStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    outer->addWidget(lblStatus);

    // Small enough for a 1366x768 screen at 125 % (1093x614) with room for a panel.
    setMinimumSize(780, 540);
}

} // namespace app
