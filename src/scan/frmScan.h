#pragma once

#include "scan/Scanner.h"

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QTreeView;
class QProgressBar;
class QPushButton;

namespace shell {
class MainWindow;
}

namespace scan {

class LogModel;

// The Scan button of the Utilities tab: asks for a folder and opens the scan window on it.
void cmdScan_Click(shell::MainWindow& main);

class frmScan;
// The scan window that is open over the main window, or null.
frmScan* scanWindow(shell::MainWindow& main);

// The scan window: finds the game files under a folder and adds them to the catalogue, with
// a log of every game, file, picture and poke, and counters. It stays open beside the main
// window; the main window reloads its lists after a scan that wrote something.
class frmScan : public QWidget {
    Q_OBJECT
public:
    frmScan(shell::MainWindow& main, const QString& folder);
    ~frmScan() override;

    QString folder;
    void setFolder(const QString& path);
    bool running() const { return running_; }
    const Counters& counters() const { return counters_; }
    QStringList logLines() const;

    QProgressBar* prgScan = nullptr;
    QTreeView* lvwScan = nullptr;
    QGroupBox* fraStatistics = nullptr;
    QLabel* lblFound = nullptr;
    QLabel* lblAdded = nullptr;
    QLabel* lblUpdated = nullptr;
    QLabel* lblAttached = nullptr;
    QLabel* lblPictures = nullptr;
    QLabel* lblPokes = nullptr;
    QLabel* lblSkipped = nullptr;
    std::array<QPushButton*, 3> cmdAction{}; // Start, Exit, Cancel

    void cmdStart_Click();
    void cmdExit_Click();
    void cmdCancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void scan(Scanner& scanner);
    void addLog(const QStringList& lines);
    void showCounters(const Counters& counters);
    // Repaints now and then while a scan runs, and lets a click on Cancel in.
    void breathe(Scanner& scanner, bool force);

    shell::MainWindow& main_;
    LogModel* log_ = nullptr;
    Counters counters_;
    bool running_ = false;
    bool cancelled_ = false;
    QElapsedTimer sinceRepaint_;
};

} // namespace scan
