#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {
class MainWindow;
}

namespace reviews {

class frmImage;

// Tab "Reviews": one quadrant per magazine with its masthead, Cover and Reviews buttons,
// issue list and review text. Crash top left, Sinclair User top right, Your Spectrum
// bottom left, Your Sinclair bottom right.
class ReviewsPage : public QWidget {
    Q_OBJECT
public:
    explicit ReviewsPage(shell::MainWindow& main);

    // By magazine number: 1 Crash, 2 Sinclair User, 3 Your Spectrum, 4 Your Sinclair.
    QComboBox* issueBox(int magazine) const;
    QPlainTextEdit* reviewBox(int magazine) const;

    // The Cover (0..3) and Reviews (4..7) buttons.
    void cmdCover_Click(int index);
    // The stored cover path of one issue, or an empty text; shows its own error box.
    QString Get_Cover_File(const QString& table, const QString& issue, const QString& column);
    // Stores a cover path for one issue; false when the statement failed, with the
    // engine's description in `error` when given. Shows nothing itself.
    bool Set_Cover_File(const QString& table, int magazine, const QString& path,
                        const QString& issue, QString* error = nullptr);

    // The cover viewer while it is open, else null.
    frmImage* viewer() const;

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
    void coverClick(int magazine);
    void reviewsClick(int magazine);
    void showCover(int magazine, const QString& caption, const QString& path);

    shell::MainWindow& main_;
    QPointer<frmImage> viewer_;
};

} // namespace reviews
