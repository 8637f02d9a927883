#pragma once

#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace shell {
class MainWindow;
}

namespace search {

// Opens the Search window modally over the main window.
void Show_Search(shell::MainWindow& main);

// The Search window: finds games by one of seven criteria, either every match in the
// catalogue (the main list is refilled with them) or the first match in the main list as it
// stands. A new window is made for every opening, so each starts from its defaults.
class frmSearch : public QDialog {
    Q_OBJECT
public:
    explicit frmSearch(shell::MainWindow& main);

    // Criterion 0..6 (Game, Publisher, Author, Type, Year, Price, Language), mode
    // (0 First Match, 1 All Matches) and list option 0..3.
    int oSearch = 0;
    int oType = 1;
    int oList = 0;

    // The All Matches statement for a criterion word ("Game", "Publisher", ...) under the
    // current list option. Its one parameter is searchPattern().
    QString Build_Search_SQL(const QString& word) const;
    // The trimmed search text followed by "*": the user's own wildcards stay in effect.
    QString searchPattern() const;

    QLabel* Label1 = nullptr;
    std::array<QRadioButton*, 4> optList{};
    std::array<QRadioButton*, 7> optSearch{};
    std::array<QRadioButton*, 2> optType{};
    QLabel* lblSearchFor = nullptr;
    QLineEdit* txtSearch = nullptr;
    QLabel* lblSearchInfo = nullptr;
    std::array<QPushButton*, 2> cmdSearch{};

public slots:
    // Escape and the title bar's close button leave the way "Cancel" does.
    void reject() override;

private:
    void buildWindow();
    void cmdSearch_Click(int index);
    void Set_Match_Mode(const QString& word);
    void Run_Search(int criterion);
    bool Find_Matches(int criterion, const QString& mode);
    bool findAll(int criterion);
    bool findFirst(int criterion);
    // Trims the box and shows the trimmed text in it.
    QString trimmedSearchText();

    shell::MainWindow& main_;
    // What the last run found: the list item to show, or that the user stayed on an edited
    // game when asked.
    int foundItem_ = 0;
    bool stayed_ = false;
};

} // namespace search
