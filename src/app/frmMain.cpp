#include "app/frmMain.h"

#include "app/General.h"
#include "app/frmAbout.h"
#include "db/Database.h"
#include "db/Version.h"
#include "maintenance/UtilitiesPage.h"
#include "media/Drops.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "records/GameDetailsPage.h"
#include "scan/frmScan.h"
#include "search/frmSearch.h"
#include "sgdimport/frmConvertDB.h"
#include "ui/Centre.h"
#include "ui/Prompts.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

namespace app {

frmMain::frmMain(ui::Prompts& prompts, QWidget* parent) : QWidget(parent), prompts_(prompts) {
    buildWindow();
    gameDetails().wireMainWindow();
    connect(tabGames, &QTabWidget::currentChanged, this, &frmMain::tabChanged);
    connect(cmdAbout, &QPushButton::clicked, this, &frmMain::cmdAbout_Click);
    connect(utilities().cmdUpgrade, &QPushButton::clicked, this, &frmMain::cmdUpgrade_Click);
    connect(cmdAction[4], &QPushButton::clicked, this, [this] { search::Show_Search(*this); });
    connect(utilities().ConvertSGD, &QPushButton::clicked, this,
            [this] { sgdimport::ConvertSGD_Click(*this); });
    connect(utilities().cmdScan, &QPushButton::clicked, this,
            [this] { scan::cmdScan_Click(*this); });
    connect(notesPokes().cmdDocs, &QPushButton::clicked, this, &frmMain::cmdDocs_Click);
}

frmMain::~frmMain() = default;

void frmMain::Set_Action_Buttons(const QString& pattern) {
    for (int i = 0; i < pattern.size() && i < int(cmdAction.size()); ++i)
        cmdAction[i]->setEnabled(pattern[i] == QLatin1Char('1'));
}

void frmMain::Set_Picture_Buttons(const QString& pattern) {
    auto& buttons = pictures().cmdPics;
    for (int i = 0; i < pattern.size() && i < int(buttons.size()); ++i)
        buttons[i]->setEnabled(pattern[i] == QLatin1Char('1'));
}

records::GameListView* frmMain::lvwGame() const {
    return gameDetails().lvwGame;
}

std::optional<records::ListedGame> frmMain::selectedGame() const {
    if (iSelected_Item < 1 || iSelected_Item > lvwGame()->count()) return std::nullopt;
    return lvwGame()->game(iSelected_Item);
}

QString frmMain::selectedGameTag() const {
    const qint64 id = lvwGame()->id(iSelected_Item); // 0: no item, and no game has ID 0
    return id ? QString::number(id) : QString();
}

QVariant frmMain::selectedGameId() const {
    const qint64 id = lvwGame()->id(iSelected_Item);
    return id ? QVariant(id) : QVariant();
}

void frmMain::Set_Title_Line(int item) {
    if (item < 1 || item > lvwGame()->count()) return;
    const records::ListedGame game = lvwGame()->game(item);
    lblTitle->setText(QStringLiteral("Selected Game: ") + game.title + QStringLiteral(" by ") +
                      game.publisher);
}

void frmMain::clearGameList() {
    gameDetails().clearGameList();
}

bool frmMain::Load_All_Games() {
    return gameDetails().Load_All_Games();
}
void frmMain::Add_Games_Listview(db::Recordset& recset) {
    gameDetails().Add_Games_Listview(recset);
}
void frmMain::Show_Record_Counts() {
    gameDetails().Show_Record_Counts();
}
void frmMain::Select_Game() {
    gameDetails().Select_Game();
}
bool frmMain::Has_Games() const {
    return lvwGame()->count() > 0;
}
void frmMain::Put_Game() {
    gameDetails().Put_Game();
}
void frmMain::Clear_Game_Fields() {
    gameDetails().Clear_Game_Fields();
}
void frmMain::Set_Default_Issues() {
    gameDetails().Set_Default_Issues();
}

void frmMain::setCurrentTab(int index) {
    tabGames->setCurrentIndex(index);
}
int frmMain::currentTab() const {
    return tabGames->currentIndex();
}
QString frmMain::currentTabCaption() const {
    return tabGames->tabText(tabGames->currentIndex());
}

void frmMain::cmdAbout_Click() {
    frmAbout about(this);
    prompts_.runModal(about);
}

void frmMain::cmdDocs_Click() {
    prompts_.message(QStringLiteral("Not yet implemented."), QStringLiteral("Not yet"),
                     ui::Buttons::Ok, ui::Icon::Information);
}

bool frmMain::Upgrade_Database(int step) {
    try {
        db::applyUpgradeStep(general::connection(), step);
        return true;
    } catch (const db::DbError& e) {
        prompts_.message(QStringLiteral("There was an error creating a table in the database. "
                                        "Please send a bug report to the Author (%1). %2")
                             .arg(QStringLiteral("support@tapevault.example"), e.description),
                         QStringLiteral("Error upgrading database"), ui::Buttons::Ok,
                         ui::Icon::Critical);
        return false;
    }
}

void frmMain::cmdUpgrade_Click() {
    int step = db::Check_Version(general::connection());
    if (step == 0) {
        prompts_.message(QStringLiteral("Your database is the correct version for the current "
                                        "installation of Tapevault."),
                         QStringLiteral("No Upgrade Needed"), ui::Buttons::Ok,
                         ui::Icon::Information);
        return;
    }
    const bool upgraded = Upgrade_Database(step);
    if (upgraded) {
        prompts_.message(QStringLiteral("The Database has been upgraded to Version %1").arg(step),
                         QStringLiteral("Upgrade Succesful"), ui::Buttons::Ok,
                         ui::Icon::Information);
    } else {
        prompts_.message(QStringLiteral("The database has not been upgraded to the latest "
                                        "version. Please contact the Author at %1")
                             .arg(QStringLiteral("support@tapevault.example")),
                         QStringLiteral("Upgrade Unsuccesful"), ui::Buttons::Ok,
                         ui::Icon::Critical);
    }
}

void frmMain::showEvent(QShowEvent* event) {
    if (!loaded_) ui::centreOnScreen(*this); // opens in the middle of the screen
    QWidget::showEvent(event);
    if (!loaded_) Form_Load();
}

void frmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmMain::dragEnterEvent(QDragEnterEvent* event) {
    media::dragEnter(*this, event);
}
void frmMain::dragMoveEvent(QDragMoveEvent* event) {
    media::dragMove(*this, event);
}
void frmMain::dropEvent(QDropEvent* event) {
    media::drop(*this, event);
}

} // namespace app
