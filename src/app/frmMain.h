#pragma once

#include "db/DbError.h"
#include "shell/MainWindow.h"

#include <QString>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPoint;
class QPushButton;
class QTabWidget;

namespace app {

// The main window: the tab control with its eight pages, the title line, the record counter
// row and the five action buttons. It is what the pages know as shell::MainWindow; it builds
// them and connects them to each other (the list's double-click and pop-up menu to the Files
// page, the action buttons to Game Details and Search, the Utilities buttons to the import and
// the scan).
class frmMain : public QWidget, public shell::MainWindow {
    Q_OBJECT
public:
    explicit frmMain(ui::Prompts& prompts, QWidget* parent = nullptr);
    ~frmMain() override;

    // Start-up (the window's Load) and shutdown (its Unload). Showing the window the first
    // time runs Form_Load; tests call it directly.
    void Form_Load();
    void Form_Unload();
    bool loaded() const { return loaded_; }
    void Load_Configuration();
    // Runs one upgrade step; shows its own box and returns false when a statement fails.
    bool Upgrade_Database(int step);
    // The box of an upgrade step the engine refused.
    void reportUpgradeError(const db::DbError& e);

    // shell::MainWindow.
    QWidget& widget() override { return *this; }
    ui::Prompts& prompts() const override { return prompts_; }
    qint64 selectedGameId() const override;
    int iSelected_Item() const override;
    bool Has_Games() const override;
    bool showGame(qint64 id) override;
    bool leaveShownGame() override;
    void Set_Action_Buttons(const QString& pattern) override;
    void Set_Picture_Buttons(const QString& pattern) override;
    void Disable_All() override;
    void setTitleLine(const QString& text) override;
    void setStatusText(const QString& text) override;
    bool Load_All() override;
    bool Refresh_All() override;
    QTabWidget& tabControl() const override { return *tabGames; }
    int currentTab() const override;
    void setCurrentTab(int index) override;
    QString currentTabCaption() const override;
    gamelist::GameListView* lvwGame() const override;
    records::GameDetailsPage& gameDetails() const override { return *gameDetails_; }
    records::ControlsPage& controls() const override { return *controls_; }
    reviews::ReviewsPage& reviews() const override { return *reviews_; }
    media::NotesPokesPage& notesPokes() const override { return *notesPokes_; }
    media::PicturesPage& pictures() const override { return *pictures_; }
    admin::AdministerPage& administer() const override { return *administer_; }
    emulators::FilesPage& files() const override { return *files_; }
    maintenance::UtilitiesPage& utilities() const override { return *utilities_; }

    // Controls outside the tab pages. The record row belongs to the Game Details page; the
    // window places it under the tabs.
    QTabWidget* tabGames = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblStatus = nullptr;
    QPushButton* cmdAbout = nullptr;
    std::array<QPushButton*, 4> cmdRecord{}; // 0 next, 1 previous, 2 first, 3 last
    QLineEdit* txtCurrentRec = nullptr;
    QLineEdit* txtTotalRec = nullptr;
    std::array<QPushButton*, 5> cmdAction{}; // Save, Delete, Add, Cancel, Search

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildWindow();
    // The remembered place and size (else a default size in the middle), kept on the screen.
    void placeWindow();
    // Shrinks the window to the screen's free area and, unless centred, moves it inside.
    void fitOnScreen(bool centre);
    // The remembered columns and order of the game list; after a load, the page and game.
    void restoreListView();
    void restoreShownPlace();
    void saveView();
    void connectPages();
    void tabChanged(int index);
    void tabChosen(int previous);
    // Form_Load's steps after the caption, under the guard.
    void startUp();
    // Load_All without its box: the error that stopped it, when one did (nothing was
    // replaced then).
    std::optional<db::DbError> loadLists();
    // A catalogue opened for viewing only: everything that writes is off.
    void offerViewingOnly();
    // The start-up could not read the catalogue: says why, once, and turns everything off.
    void loadFailed(const db::DbError& e);
    void cmdSearch_Click();
    void cmdUpgrade_Click();
    void cmdAbout_Click();
    void cmdDocs_Click();
    // The game list's right button: the game under the pointer is shown, as a click would
    // show it, and the Files page's menu starts it.
    void lvwGame_MouseUp(const QPoint& pos);

    ui::Prompts& prompts_;
    bool loaded_ = false;
    bool unloaded_ = false;
    int previousTab_ = 0;
    bool placed_ = false; // the window came back to a remembered place

    records::GameDetailsPage* gameDetails_ = nullptr;
    records::ControlsPage* controls_ = nullptr;
    reviews::ReviewsPage* reviews_ = nullptr;
    media::NotesPokesPage* notesPokes_ = nullptr;
    media::PicturesPage* pictures_ = nullptr;
    admin::AdministerPage* administer_ = nullptr;
    emulators::FilesPage* files_ = nullptr;
    maintenance::UtilitiesPage* utilities_ = nullptr;
};

} // namespace app
