#pragma once

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace app {
class frmMain;
}

namespace reviews {

// Tab "Reviews": one quadrant per magazine with its masthead, Cover and Reviews buttons,
// issue list and review text. Crash top left, Sinclair User top right, Your Spectrum
// bottom left, Your Sinclair bottom right.
class ReviewsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReviewsPage(app::frmMain& main);

    // By magazine number: 1 Crash, 2 Sinclair User, 3 Your Spectrum, 4 Your Sinclair.
    QComboBox* issueBox(int magazine) const;
    QPlainTextEdit* reviewBox(int magazine) const;

    QLabel* imgCrash = nullptr;
    QLabel* imgSU = nullptr;
    QLabel* imgYSpec = nullptr;
    QLabel* Image1 = nullptr;
    // 0..3 Cover of magazine i+1, 4..7 Reviews of magazine i-3.
    std::array<QPushButton*, 8> cmdCover{};
    QComboBox* cboCrashIssue = nullptr;
    QComboBox* cboSUIssue = nullptr;
    QComboBox* cboYSpecIssue = nullptr;
    QComboBox* cboYSincIssue = nullptr;
    QPlainTextEdit* txtCrashScore = nullptr;
    QPlainTextEdit* txtSUScore = nullptr;
    QPlainTextEdit* txtYSpecScore = nullptr;
    QPlainTextEdit* txtYSincScore = nullptr;

private:
    app::frmMain& main_;
};

} // namespace reviews
