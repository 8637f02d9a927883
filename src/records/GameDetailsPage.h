#pragma once

#include "gamelist/GameListView.h"

#include <QLineEdit>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QLayout;
class QPushButton;
class QStackedWidget;

namespace db {
class Recordset;
}
namespace gamelist {
class EmptyCatalogue;
}
namespace shell {
class MainWindow;
}

namespace records {

class RatingStars;

// Everything Load_All shows, read in full before any of it replaces what is on screen.
struct LoadedLists {
    std::unique_ptr<gamelist::GameListModel> games;    // a whole catalogue (endCatalogue done)
    QStringList publishers, authors, types, languages; // in name order
    std::array<QStringList, 4> issues; // Crash, Sinclair User, Your Sinclair, Your Spectrum
};

// The filter box over the game list: Escape empties it.
class FilterBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Tab "Game Details": the filter box and the game list with the shown game's title,
// publisher, authors, type, year, price and language, and the Reload button; also the record
// row under the tabs (the main window places it). Its procedures fill the lookup and issue
// lists, show a game across the first four tabs (it keeps the selected game for the main
// window), and add, save and delete games through the main window's action buttons.
class GameDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit GameDetailsPage(shell::MainWindow& main);

    // --- The selected game; the main window answers shell::MainWindow with these ---

    qint64 selectedGameId() const { return selectedId_; }
    int iSelected_Item() const;
    bool showGame(qint64 id);
    bool leaveShownGame();
    // True when the fields differ from the game as it was shown, saved or cleared.
    bool fieldsChanged() const;

    // --- Game list ---

    bool Load_All_Games();
    // Load_All's two halves: reading every list it fills (an engine error passes to the caller
    // with nothing on screen changed), then showing them in place of the lists shown, which
    // reads nothing. The filter box is emptied with the list it filtered.
    LoadedLists readLists();
    void showLists(LoadedLists& lists);
    // Appends the record set's games to the list; `replacing`: they replace the list (and
    // empty the filter box) once every row has been read, so that a failed read leaves the
    // list as it was.
    void Add_Games_Listview(db::Recordset& recset, bool replacing = false);
    void Show_Record_Counts();
    void Remove_Selected_Game();
    // A click (or the keyboard) on list item `item`: shows its game, once the shown game may
    // be left. False when it is not shown.
    bool lvwGame_ItemClick(int item);
    void cmdRecord_Click(int index);
    void cmdReload_Click();
    // Empties the list and, without refilling it, the filter box: whatever fills the list
    // next (a load, a search) fills it unfiltered.
    void clearGameList();
    // Refills the list with the games matching the filter box and shows the first of them.
    void txtFilter_Change();
    // What the game list's other columns show of a game (type, machine, marks), read again
    // after a change; none when it cannot be read.
    std::optional<gamelist::ListedDetails> listedDetails(qint64 id);
    // Ctrl+F: the cursor into the filter box, its text selected.
    void focusFilter();
    // Shows the first game of the list, or clears the fields of an empty list.
    void showFirstGame();

    // --- Lookup and issue lists ---

    void Clear_Lookup_Lists();
    void Load_All_Publishers();
    void Load_All_Authors();
    void Load_All_Types();
    void Load_All_Languages();
    void Load_Issue_Lists();
    void Set_Default_Issues();
    // The code of the issue shown in a magazine's box (1 Crash, 2 Sinclair User,
    // 3 Your Spectrum, 4 Your Sinclair); the magazine's default code when it has no row.
    qint64 Get_Crash_Issue_Code();
    qint64 Get_SU_Issue_Code();
    qint64 Get_YSpec_Issue_Code();
    qint64 Get_YSinc_Issue_Code();

    // Empties the detail fields; no game is selected afterwards.
    void Clear_Game_Fields();

    // --- Editing: Save, Delete, Add and Cancel (cmdAction(0..3)) ---

    void cmdAction_Click(int index);
    // Save as the button does, with its checks and boxes; true when the game was saved.
    bool Save();
    bool Validate_Game();
    // "New" inserts the fields as a new game, any other word updates the selected game.
    bool Save_Game(const QString& mode);
    // "Edit" refreshes the selected game's list item, any other word appends the new game.
    void Update_Game_List(const QString& mode);
    bool Delete_Game();

    FilterBox* txtFilter = nullptr;
    gamelist::GameListView* lvwGame = nullptr;
    QLineEdit* txtGame = nullptr;
    QComboBox* cboPublisher = nullptr;
    QComboBox* cboAuthor = nullptr;
    QComboBox* cboType = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtPrice = nullptr;
    QComboBox* cboLanguage = nullptr;
    // The machine the game is started on ("Unknown" first), the user's favourite mark and
    // rating of 0 to 5 stars.
    QComboBox* cboMachine = nullptr;
    QCheckBox* chkFavourite = nullptr;
    RatingStars* starRating = nullptr;
    QPushButton* cmdReload = nullptr;
    // The list's place: the list, or while the catalogue holds no game, fraEmpty.
    QStackedWidget* stkList = nullptr;
    gamelist::EmptyCatalogue* fraEmpty = nullptr;

    // The record row: first, previous, next, last and the counters.
    std::array<QPushButton*, 4> cmdRecord{}; // 0 next, 1 previous, 2 first, 3 last
    QLineEdit* txtCurrentRec = nullptr;
    QLineEdit* txtTotalRec = nullptr;

private:
    void buildRecordRow();
    // The Machine row: the machine, the favourite mark and the rating.
    QLayout* buildMarksRow();
    // Shows a stored machine; a text this program does not list is shown as it is, so that a
    // save keeps it.
    void showMachine(const QString& stored);
    // The machine to store: null for "Unknown".
    QVariant machineToStore() const;
    // Reads the game's row and fills every detail control; false (after its box) when the
    // catalogue has no such game. Nothing changes when the row cannot be read.
    bool Put_Game(qint64 id);
    // After a failed show: no game, empty fields, Save off.
    void dropShownGame();
    void Set_Title_Line(int item);
    qint64 issueCode(int magazine);
    void deleteClicked();
    // The values of every field Save stores, as shown.
    QStringList fieldValues() const;
    void setFieldValues(const QStringList& values);
    // The fields as they are now count as unchanged.
    void markFieldsSaved();
    void wireGameList();
    std::unique_ptr<gamelist::GameListModel> readGames();
    void showGames(gamelist::GameListModel& loaded);
    void loadListedExtras();
    void showListOrPanel();

    shell::MainWindow& main_;
    // The game whose fields are on screen; 0 for none. Its list position is cached.
    qint64 selectedId_ = 0;
    mutable int selectedItem_ = 0;
    // The fields as the game was shown, saved or cleared.
    QStringList shownFields_;
    // The filter box's text the list was last filled by.
    QString filterText_;
    // The ID the last "New" save's INSERT produced: the new game's list item carries it.
    qint64 insertedId_ = 0;
};

} // namespace records
