#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace shell {
class MainWindow;
}

namespace reviews {

// Every game that one issue of one magazine reviewed. A double-click finds the game in the
// main window's list, shows it there and closes this window.
class frmReviews : public QDialog {
    Q_OBJECT
public:
    explicit frmReviews(shell::MainWindow& main);

    int Magazine = 0;
    qint64 IssueNumber = 0;
    QString IssueString;

    // Caption and list; the opener calls it after setting the three variables.
    void Form_Load();
    void Load_Reviews();
    void lvwReviews_DblClick();

    QTreeWidget* lvwReviews = nullptr;
    QCheckBox* chkRemain = nullptr;
    QLabel* lblInfo = nullptr;

private:
    shell::MainWindow& main_;
};

} // namespace reviews
