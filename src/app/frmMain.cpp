#include "app/frmMain.h"

#include "app/frmAbout.h"
#include "db/Database.h"
#include "db/Version.h"
#include "emulators/FilesPage.h"
#include "gamelist/EmptyCatalogue.h"
#include "gamelist/GameListView.h"
#include "maintenance/UtilitiesPage.h"
#include "media/Drops.h"
#include "media/NotesPokesPage.h"
#include "media/PicturesPage.h"
#include "records/GameDetailsPage.h"
#include "scan/frmDats.h"
#include "scan/frmScan.h"
#include "search/frmSearch.h"
#include "sgdimport/frmConvertDB.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace app {

namespace {
// Return or Enter (on the keypad too), without other modifiers, pressed in the watched widget.
class EnterKey : public QObject {
public:
    EnterKey(std::function<void()> pressed, QObject* parent)
        : QObject(parent), pressed_(std::move(pressed)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
                return QObject::eventFilter(watched, event);
            if (event->type() == QEvent::KeyRelease) {
                released_ = key->timestamp();
            } else if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                // Held down, the key repeats: one press is one start. Some X servers repeat a
                // key as a release and a press at the same moment, which no hand can do.
                const bool repeat =
                    key->isAutoRepeat() || (key->timestamp() != 0 && key->timestamp() == released_);
                if (!repeat) pressed_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> pressed_;
    quint64 released_ = 0; // when Return or Enter was last let go
};
} // namespace

frmMain::frmMain(ui::Prompts& prompts, QWidget* parent) : QWidget(parent), prompts_(prompts) {
    buildWindow();
    connectPages();
    restoreListView();
    placeWindow();
}

frmMain::~frmMain() = default;

void frmMain::connectPages() {
    connect(tabGames, &QTabWidget::currentChanged, this, &frmMain::tabChanged);
    connect(cmdAbout, &QPushButton::clicked, this, &frmMain::cmdAbout_Click);
    connect(notesPokes().cmdDocs, &QPushButton::clicked, this, &frmMain::cmdDocs_Click);
    connect(utilities().cmdUpgrade, &QPushButton::clicked, this,
            guarded([this] { cmdUpgrade_Click(); }));
    connect(utilities().ConvertSGD, &QPushButton::clicked, this,
            guarded([this] { sgdimport::ConvertSGD_Click(*this); }));
    connect(utilities().cmdScan, &QPushButton::clicked, this,
            guarded([this] { scan::cmdScan_Click(*this); }));
    connect(utilities().cmdDats, &QPushButton::clicked, this,
            guarded([this] { scan::cmdDats_Click(*this); }));
    // The empty catalogue's two ways in are these two buttons.
    gamelist::EmptyCatalogue* empty = gameDetails().fraEmpty;
    connect(empty->cmdImportSgd, &QPushButton::clicked, utilities().ConvertSGD,
            &QPushButton::click);
    connect(empty->cmdAddFolder, &QPushButton::clicked, utilities().cmdScan, &QPushButton::click);

    // Save, Delete, Add and Cancel belong to the Game Details page, Search to its window.
    for (int i = 0; i < 4; ++i)
        connect(cmdAction[i], &QPushButton::clicked, this,
                guarded([this, i] { gameDetails().cmdAction_Click(i); }));
    connect(cmdAction[4], &QPushButton::clicked, this, guarded([this] { cmdSearch_Click(); }));

    // The game list starts games through the Files page.
    connect(lvwGame(), &gamelist::GameListView::itemDoubleClicked, this,
            guarded([this] { files().lvwGame_DblClick(); }));
    connect(lvwGame(), &QWidget::customContextMenuRequested, this,
            guarded([this](const QPoint& pos) { lvwGame_MouseUp(pos); }));
    // Enter on the list starts the selected game as a double-click does. Taken from the list's
    // own key events: a shortcut would follow the focus, not the key's target.
    lvwGame()->installEventFilter(
        new EnterKey(guarded([this] { files().lvwGame_DblClick(); }), lvwGame()));

    // Ctrl+F and Ctrl+S from anywhere in the window.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] { gameDetails().focusFilter(); });
    auto* save = new QShortcut(QKeySequence::Save, this);
    connect(save, &QShortcut::activated, this, [this] {
        if (cmdAction[0]->isEnabled()) cmdAction[0]->click();
    });
}

void frmMain::Set_Action_Buttons(const QString& pattern) {
    // Nothing acts on a catalogue that could not be loaded (a failed start); a catalogue open
    // for viewing only takes no Save, Delete or Add.
    const bool loaded = lvwGame()->games().catalogueRead();
    for (int i = 0; i < pattern.size() && i < int(cmdAction.size()); ++i) {
        const bool allowed = loaded && !(i <= 2 && general::readOnly());
        cmdAction[i]->setEnabled(pattern[i] == QLatin1Char('1') && allowed);
    }
}

void frmMain::Set_Picture_Buttons(const QString& pattern) {
    const bool allowed = lvwGame()->games().catalogueRead() && !general::readOnly();
    auto& buttons = pictures().cmdPics;
    for (int i = 0; i < pattern.size() && i < int(buttons.size()); ++i)
        buttons[i]->setEnabled(pattern[i] == QLatin1Char('1') && allowed);
}

gamelist::GameListView* frmMain::lvwGame() const {
    return gameDetails().lvwGame;
}

qint64 frmMain::selectedGameId() const {
    return gameDetails().selectedGameId();
}

int frmMain::iSelected_Item() const {
    return gameDetails().iSelected_Item();
}

bool frmMain::Has_Games() const {
    return lvwGame()->count() > 0;
}

bool frmMain::showGame(qint64 id) {
    return gameDetails().showGame(id);
}

bool frmMain::leaveShownGame() {
    return gameDetails().leaveShownGame();
}

void frmMain::setTitleLine(const QString& text) {
    lblTitle->setText(text);
}

void frmMain::setStatusText(const QString& text) {
    lblStatus->setText(text);
    lblStatus->setToolTip(text);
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

void frmMain::cmdSearch_Click() {
    search::Show_Search(*this);
}

void frmMain::lvwGame_MouseUp(const QPoint& pos) {
    gamelist::GameListView* list = lvwGame();
    if (list->count() == 0) return;
    // The toolkit moves the highlight to the item under the pointer; make it the selected
    // game as a click would, so the menu starts the game the user sees marked.
    const int under = list->itemAt(pos);
    if (under > 0 && under != iSelected_Item() && !gameDetails().lvwGame_ItemClick(under)) return;
    files().showLoadGameMenu(list->viewport()->mapToGlobal(pos));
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
        reportUpgradeError(e);
        return false;
    }
}

void frmMain::reportUpgradeError(const db::DbError& e) {
    prompts_.message(QStringLiteral("There was an error creating a table in the database. "
                                    "Please send a bug report to the Author (%1). %2")
                         .arg(QStringLiteral("support@tapevault.example"), e.description),
                     QStringLiteral("Error upgrading database"), ui::Buttons::Ok,
                     ui::Icon::Critical);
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
    if (!loaded_) fitOnScreen(!placed_); // never larger than the screen's free area
    QWidget::showEvent(event);
    if (!loaded_) Form_Load();
}

void frmMain::closeEvent(QCloseEvent* event) {
    // An edited game is saved, dropped or kept on screen as the user answers.
    bool leave = false;
    shell::guard(prompts_, [&] { leave = leaveShownGame(); });
    if (!leave) {
        event->ignore();
        return;
    }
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
    if (!shell::guard(prompts_, [&] { media::drop(*this, event); })) event->ignore();
}

} // namespace app
