#pragma once

#include "records/GameListView.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QPushButton;

namespace app {
class frmMain;
}
namespace db {
class Recordset;
}

namespace records {

// The filter box over the game list: Escape empties it.
class FilterBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Tab "Game Details": the filter box and the game list with the shown game's title,
// publisher, authors, type, year, price and language, and the Reload button. Its procedures
// also fill the lookup and issue lists, show a game across the first four tabs, and add, save
// and delete games through the main window's action buttons.
class GameDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit GameDetailsPage(app::frmMain& main);

    // Connects the main window's record and action buttons; called once the window has
    // built every control.
    void wireMainWindow();

    // Game list.
    bool Load_All_Games();
    void Add_Games_Listview(db::Recordset& recset);
    void Show_Record_Counts();
    void Select_Game();
    void Remove_Selected_Game();
    void lvwGame_ItemClick(int item);
    void cmdRecord_Click(int index);
    // Empties the list and, without refilling it, the filter box: whatever fills the list
    // next (a load, a search) fills it unfiltered.
    void clearGameList();
    // Refills the list with the games matching the filter box and shows the first of them.
    void txtFilter_Change();
    // What the game list's other columns show of a game (type, machine, marks), read again
    // after a change; none when it cannot be read.
    std::optional<ListedDetails> listedDetails(qint64 id);

    // Lookup and issue lists.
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

    // The shown game.
    void Put_Game();
    void Clear_Game_Fields();

    // Editing: Save, Delete, Add and Cancel (cmdAction(0..3)).
    void cmdAction_Click(int index);
    bool Validate_Game();
    // "New" inserts the fields as a new game, any other word updates the selected game.
    bool Save_Game(const QString& mode);
    // "Edit" refreshes the selected game's list item, any other word appends the new game.
    void Update_Game_List(const QString& mode);
    bool Delete_Game();

    FilterBox* txtFilter = nullptr;
    GameListView* lvwGame = nullptr;
    QLineEdit* txtGame = nullptr;
    QComboBox* cboPublisher = nullptr;
    QComboBox* cboAuthor = nullptr;
    QComboBox* cboType = nullptr;
    QLineEdit* txtYear = nullptr;
    QLineEdit* txtPrice = nullptr;
    QComboBox* cboLanguage = nullptr;
    QPushButton* cmdReload = nullptr;

private:
    void cmdReload_Click();
    void saveClicked();
    void deleteClicked();
    // Fills a combo box on "Game Details", else the Administer list.
    void loadNames(const QString& sql, const QString& nameColumn, const QString& codeColumn,
                   QComboBox* combo);
    qint64 issueCode(int magazine);
    void wireGameList();
    void loadListedExtras();

    app::frmMain& main_;
    // The ID the last "New" save's INSERT produced: the new game's list item carries it.
    qint64 insertedId_ = 0;
    // The game shown while the list is being ordered.
    qint64 shownBeforeOrder_ = 0;
};

} // namespace records
