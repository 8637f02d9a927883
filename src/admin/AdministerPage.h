#pragma once

#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

namespace app {
class frmMain;
}

namespace admin {

// Tab "Administer": list, rename and delete publishers, authors, types and languages.
class AdministerPage : public QWidget {
    Q_OBJECT
public:
    explicit AdministerPage(app::frmMain& main);

    std::array<QRadioButton*, 4> optSelect{}; // Publisher, Author, Type, Language
    QCheckBox* chkUnused = nullptr;
    QTreeWidget* lvwSelect = nullptr;
    QLabel* lblSelected = nullptr;
    QLineEdit* txtSelected = nullptr;
    std::array<QPushButton*, 2> cmdAdmin{}; // Amend, Delete

private:
    app::frmMain& main_;
};

} // namespace admin
