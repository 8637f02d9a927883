#pragma once

#include <QString>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace shell {
class MainWindow;
}

namespace admin {

class LengthLimit;

// Tab "Administer": list, rename and delete publishers, authors, types and languages.
class AdministerPage : public QWidget {
    Q_OBJECT
public:
    explicit AdministerPage(shell::MainWindow& main);

    // Fill lvwSelect with the items of one kind that no game uses.
    void Load_Unused_Publishers();
    void Load_Unused_Authors();
    void Load_Unused_Types();
    void Load_Unused_Languages();

    // The tab has been chosen: the list of every publisher, the option "Publisher" shown.
    void pageChosen();

    // Rename / delete the item with this code as the selected kind; true on success.
    bool Amend_Item(const QString& code);
    bool Delete_Item(const QString& code);

    // The kind whose option is selected (0 Publisher, 1 Author, 2 Type, 3 Language).
    int selectedKind() const;
    // Characters txtSelected accepts by typing for the current kind.
    int textLimit() const;

    std::array<QRadioButton*, 4> optSelect{}; // Publisher, Author, Type, Language
    QCheckBox* chkUnused = nullptr;
    QTreeWidget* lvwSelect = nullptr;
    QLabel* lblSelected = nullptr;
    QLineEdit* txtSelected = nullptr;
    std::array<QPushButton*, 2> cmdAdmin{}; // Amend, Delete

    // Set once an item has been amended or deleted: leaving the tab then refreshes the main
    // window's lists. Never cleared.
    bool bAdministered = false;

private:
    void optSelect_Click(int index);
    void chkUnused_Click();
    // Fills the emptied list with the items of a kind: the unused ones when the box is ticked.
    void fillList(int kind);
    void lvwSelect_Click(QTreeWidgetItem* item);
    void cmdAdmin_Click(int index);
    void loadFullList(int kind);
    void loadUnused(int kind);
    QTreeWidgetItem* selectedListItem() const;

    shell::MainWindow& main_;
    LengthLimit* limit_ = nullptr;
    bool scanning_ = false;
};

} // namespace admin
