#pragma once

#include "records/ListedGame.h"

#include <QString>
#include <QVariant>
#include <QWidget>
#include <array>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace db {
class Recordset;
}
namespace ui {
class Prompts;
}
namespace records {
class GameDetailsPage;
class ControlsPage;
class GameListView;
} // namespace records
namespace reviews {
class ReviewsPage;
}
namespace media {
class NotesPokesPage;
class PicturesPage;
} // namespace media
namespace admin {
class AdministerPage;
}
namespace emulators {
class FilesPage;
}
namespace maintenance {
class UtilitiesPage;
}

namespace app {

// The main window: the tab control with its eight pages, the title line, the record
// counter row and the five action buttons. It owns the window-level state that every
// page and window reads.
class frmMain : public QWidget {
    Q_OBJECT
public:
    explicit frmMain(ui::Prompts& prompts, QWidget* parent = nullptr);
    ~frmMain() override;

    ui::Prompts& prompts() const { return prompts_; }

    // Start-up (the window's Load) and shutdown (its Unload). Showing the window the first
    // time runs Form_Load; tests call it directly.
    void Form_Load();
    void Form_Unload();
    bool loaded() const { return loaded_; }
    // True once the start-up got past the version check and loaded the lists.
    bool Load_All();
    // Load_All after a change made elsewhere (the Administer tab, a folder scan), then shows
    // the first game it selects, so that the fields and a Save belong to that game.
    bool Refresh_All();
    void Load_Configuration();
    // Runs one upgrade step; shows its own box and returns false when a statement fails.
    bool Upgrade_Database(int step);

    // Enable patterns: "1" enables the button of that index, anything else disables it.
    void Set_Action_Buttons(const QString& pattern);
    void Set_Picture_Buttons(const QString& pattern);
    void Disable_All();

    // The game list and the shown game (the work is done by the Game Details page).
    bool Load_All_Games();
    void Add_Games_Listview(db::Recordset& recset);
    void Show_Record_Counts();
    void Select_Game();
    bool Has_Games() const;
    void Put_Game();
    void Clear_Game_Fields();
    void Set_Default_Issues();

    // Empties the game list and the filter box over it (without refilling the list).
    void clearGameList();

    // "Selected Game: <title> by <publisher>" for game-list item `item` (1-based).
    void Set_Title_Line(int item);

    // Item iSelected_Item of the game list; none when the index is outside 1..count.
    std::optional<records::ListedGame> selectedGame() const;
    // The selected game's ID as stored in its item's tag; empty when there is none.
    QString selectedGameTag() const;
    // The same ID as a value for a statement: null when no game is selected.
    QVariant selectedGameId() const;

    // The game list on the Game Details page.
    records::GameListView* lvwGame() const;

    // Tabs: changing the current tab from code runs the tab handling, as a click does.
    void setCurrentTab(int index);
    int currentTab() const;
    QString currentTabCaption() const;

    records::GameDetailsPage& gameDetails() const { return *gameDetails_; }
    records::ControlsPage& controls() const { return *controls_; }
    reviews::ReviewsPage& reviews() const { return *reviews_; }
    media::NotesPokesPage& notesPokes() const { return *notesPokes_; }
    media::PicturesPage& pictures() const { return *pictures_; }
    admin::AdministerPage& administer() const { return *administer_; }
    emulators::FilesPage& files() const { return *files_; }
    maintenance::UtilitiesPage& utilities() const { return *utilities_; }

    // Window-level state.
    int iSelected_Item = 0; // 1-based index into lvwGame; 0 = no game selected
    bool bAdministered = false;
    QString picPath;

    // Controls outside the tab pages.
    QTabWidget* tabGames = nullptr;
    QLabel* lblTitle = nullptr;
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
    void tabChanged(int index);
    void tabChosen(int previous);
    void cmdUpgrade_Click();
    void cmdAbout_Click();
    void cmdDocs_Click();

    ui::Prompts& prompts_;
    bool loaded_ = false;
    bool unloaded_ = false;
    int previousTab_ = 0;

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
