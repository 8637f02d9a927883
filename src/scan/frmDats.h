#pragma once

#include "scan/DatIndex.h"
#include "ui/ToolWindow.h"

#include <QString>
#include <optional>

class QLabel;
class QProgressBar;
class QTreeView;

namespace shell {
class MainWindow;
}

namespace scan {

// The DAT files button of the Utilities tab: asks for the folder of the user's DAT files and
// opens the window that indexes them.
void cmdDats_Click(shell::MainWindow& main);

class frmDats;
// The window that indexes DAT files, when it is open over the main window; null otherwise.
frmDats* datsWindow(shell::MainWindow& main);

// Reads the DAT files of a folder into the index the folder scan identifies files by, and keeps
// the folder: later scans build the index again by themselves when the DAT files change. The
// index is built on a thread of its own: the window shows how far it has got, and Cancel stops
// it.
class frmDats : public ui::ToolWindow {
    Q_OBJECT
public:
    frmDats(shell::MainWindow& main, const QString& folder);

    QString folder;
    void setFolder(const QString& path);

    QProgressBar* prgDats = nullptr;
    QTreeView* lvwDats = nullptr;
    QLabel* lblFiles = nullptr;
    QLabel* lblEntries = nullptr;
    QLabel* lblRefused = nullptr;
    QLabel* lblPassedOver = nullptr;
    // cmdAction: Start, Exit, Cancel

    void cmdStart_Click();

private:
    void showProgress(int done, int total);
    void showResult(const std::optional<DatIndex>& index, const BuildSummary& summary);

    shell::MainWindow& main_;
};

} // namespace scan
