#pragma once

#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace app {
class frmMain;
}
namespace db {
class Recordset;
}

namespace records {

// Tab "Game Details": the game list with the shown game's title, publisher, authors, type,
// year, price and language, and the Reload button. Its procedures also fill the lookup
// and issue lists and show a game across the first four tabs.
class GameDetailsPage : public QWidget {
    Q_OBJECT
public:
    explicit GameDetailsPage(app::frmMain& main);

    // Game list.
    bool Load_All_Games();
    void Add_Games_Listview(db::Recordset& recset);
    void Show_Record_Counts();
    void Select_Game();

    // Lookup and issue lists.
    void Clear_Lookup_Lists();
    void Load_All_Publishers();
    void Load_All_Authors();
    void Load_All_Types();
    void Load_All_Languages();
    void Load_Issue_Lists();
    void Set_Default_Issues();

    // The shown game.
    void Put_Game();
    void Clear_Game_Fields();

    QTreeWidget* lvwGame = nullptr;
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
    // Fills a combo box on "Game Details", else the Administer list.
    void loadNames(const QString& sql, const QString& nameColumn, const QString& codeColumn,
                   QComboBox* combo);

    app::frmMain& main_;
};

} // namespace records
