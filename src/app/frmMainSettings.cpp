// What the main window remembers between runs: its place and size, the game list's columns
// and order, the page and the game shown. These belong to the user, not to the catalogue, so
// they live in the user's configuration folder rather than in the Configuration table.
#include "app/frmMain.h"

#include "gamelist/GameListView.h"
#include "ui/Centre.h"

#include <QDir>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>

namespace app {

namespace {

// The folder is looked up afresh each time, so that a changed XDG_CONFIG_HOME or HOME counts.
QString settingsFile() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty()) return QString();
    return QDir(folder).filePath(QStringLiteral("Tapevault/Tapevault.conf"));
}

const QString kGeometry = QStringLiteral("Window/geometry");
const QString kMaximised = QStringLiteral("Window/maximised");
const QString kTab = QStringLiteral("Window/tab");
const QString kGame = QStringLiteral("Window/game");

} // namespace

void frmMain::placeWindow() {
    const QString file = settingsFile();
    bool placed = false;
    if (!file.isEmpty()) {
        QSettings settings(file, QSettings::IniFormat);
        placed = restoreGeometry(settings.value(kGeometry).toByteArray());
        if (settings.value(kMaximised).toBool())
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    if (!placed) resize(1020, 700);
    placed_ = placed;
    fitOnScreen(!placed);
}

void frmMain::fitOnScreen(bool centre) {
    QScreen* screen = this->screen();
    if (!screen || isMaximized()) return;
    const QRect area = screen->availableGeometry();
    // The frame is only known once the window is shown; allow for a title bar until then.
    QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isEmpty()) frame = QSize(0, 32);
    const QSize room = (area.size() - frame).expandedTo(minimumSize());
    if (width() > room.width() || height() > room.height()) resize(size().boundedTo(room));
    if (centre) {
        ui::centreOnScreen(*this);
        return;
    }
    // A window remembered on a larger screen, or off its edge, comes back inside the area.
    const QRect before = frameGeometry();
    QRect outer = before;
    if (outer.right() > area.right()) outer.moveRight(area.right());
    if (outer.bottom() > area.bottom()) outer.moveBottom(area.bottom());
    if (outer.left() < area.left()) outer.moveLeft(area.left());
    if (outer.top() < area.top()) outer.moveTop(area.top());
    if (outer != before) move(outer.topLeft());
}

void frmMain::restoreListView() {
    const QString file = settingsFile();
    if (file.isEmpty()) return;
    QSettings settings(file, QSettings::IniFormat);
    lvwGame()->restoreSettings(settings);
}

void frmMain::restoreShownPlace() {
    const QString file = settingsFile();
    if (file.isEmpty()) return;
    QSettings settings(file, QSettings::IniFormat);
    // A game that has gone since leaves the first game shown, as start-up shows it.
    const qint64 game = settings.value(kGame).toLongLong();
    if (game > 0 && game != selectedGameId() && lvwGame()->findId(game) > 0) showGame(game);
    if (const int item = iSelected_Item(); item > 0) {
        lvwGame()->selectItem(item);
        lvwGame()->scrollToItem(item, QAbstractItemView::PositionAtCenter);
    }
    bool known = false;
    const int tab = settings.value(kTab).toInt(&known);
    if (known && tab > 0 && tab < tabGames->count() && tabGames->isTabEnabled(tab))
        setCurrentTab(tab);
}

void frmMain::saveView() {
    const QString file = settingsFile();
    if (file.isEmpty()) return;
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kGeometry, saveGeometry());
    settings.setValue(kMaximised, isMaximized());
    settings.setValue(kTab, currentTab());
    settings.setValue(kGame, selectedGameId());
    lvwGame()->saveSettings(settings);
    settings.sync();
}

} // namespace app
