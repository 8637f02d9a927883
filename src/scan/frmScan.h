#pragma once

#include "scan/Scanner.h"
#include "ui/ToolWindow.h"

#include <QString>

class QGroupBox;
class QLabel;
class QTreeView;
class QProgressBar;

namespace shell {
class MainWindow;
}

namespace scan {

// The Scan button of the Utilities tab: asks for a folder and opens the scan window on it.
void cmdScan_Click(shell::MainWindow& main);

class frmScan;
// The scan window that is open over the main window, or null.
frmScan* scanWindow(shell::MainWindow& main);

// The scan window: finds the game files under a folder and adds them to the catalogue, with
// a log of every game, file, picture and poke, and counters. It stays open beside the main
// window; while it scans, no other window of the program takes input, and afterwards the
// main window reloads its lists when the scan wrote something.
class frmScan : public ui::ToolWindow {
    Q_OBJECT
public:
    frmScan(shell::MainWindow& main, const QString& folder);
    ~frmScan() override;

    QString folder;
    void setFolder(const QString& path);
    const Counters& counters() const { return counters_; }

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
    // cmdAction: Start, Exit, Cancel

    void cmdStart_Click();
    void cmdExit_Click();

private:
    void buildWindow();
    void scan(Scanner& scanner);
    // Writes the games batch by batch; false when the scan stopped before the end.
    bool writeAll(Scanner& scanner);
    // Waits while another program holds the catalogue, the window responsive; false when
    // the scan should stop instead (cancelled, or the wait was too long).
    bool waitForCatalogue(Scanner& scanner);
    void showCounters(const Counters& counters);
    // Repaints now and then while a scan runs, and lets a click on Cancel in.
    void breathe(Scanner& scanner);

    shell::MainWindow& main_;
    Counters counters_;
    // Why the last scan stopped before its end when the catalogue refused it (the engine's
    // words); empty otherwise.
    QString stoppedBy_;
};

} // namespace scan
