/*
 * Runs the window that indexes a folder's DAT files. cmdDats_Click asks for a folder and opens or
 * reuses the one frmDats child of the main window. Start builds the index through runJob, whose
 * hooks forward log lines, progress and the Cancel state. Progress reaches the widgets as closures
 * passed to link.progress. Once the job returns, showResult fills the counters, and only an index
 * that has DAT files makes the folder the one kept for later scans.
 */
#include "scan/frmDats.h"

#include "scan/DatFolder.h"
#include "scan/DatIndex.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace scan {

namespace {
const QString kTitle = QStringLiteral("Identify Files With DAT Files");
} // namespace

void cmdDats_Click(shell::MainWindow& main) {
    ui::Prompts& prompts = main.prompts();
    // The last kept DAT folder is offered first; an empty answer means the user cancelled.
    const QString chosen = prompts.chooseFolder(kTitle, datFolder());
    if (chosen.isEmpty()) return;
    frmDats* window = datsWindow(main);
    if (window) {
        // A running window keeps its folder and is only brought forward.
        if (!window->running()) window->setFolder(chosen);
        window->raise();
    } else {
        // Parented to the main widget under the object name "frmDats", which is how datsWindow
        // finds it again.
        window = new frmDats(main, chosen);
    }
    window->show();
    window->activateWindow();
}

frmDats* datsWindow(shell::MainWindow& main) {
    return main.widget().findChild<frmDats*>(QStringLiteral("frmDats"), Qt::FindDirectChildrenOnly);
}

frmDats::frmDats(shell::MainWindow& main, const QString& path)
    : ui::ToolWindow(&main.widget(), QStringLiteral("frmDats")), main_(main) {
    prgDats = new QProgressBar(this);
    prgDats->setObjectName(QStringLiteral("prgDats"));
    // Range 0..1 at value 0 shows an empty bar; range 0..0 (set at Start) shows a busy one.
    prgDats->setRange(0, 1);
    prgDats->setValue(0);
    prgDats->setFormat(QStringLiteral("%v of %m DAT files"));
    prgDats->setTextVisible(false); // until there are DAT files to count
    mainLayout()->addWidget(prgDats);
    lvwDats = addLog(QStringLiteral("lvwDats"), QString());
    lvwDats->setMinimumSize(560, 240);
    addStatistics();
    lblFiles = statistic("lblFiles", QStringLiteral("DAT files: 0"), 0, 0);
    lblRefused = statistic("lblRefused", QStringLiteral("Not read: 0"), 1, 0);
    lblEntries = statistic("lblEntries", QStringLiteral("Files listed: 0"), 0, 1);
    lblPassedOver = statistic("lblPassedOver", QStringLiteral("Passed over: 0"), 1, 1);
    addButtons({"Start", "Exit", "Cancel"}, {}, {0, 2, 1});
    setCancelButton(2);
    connect(cmdAction[0], &QPushButton::clicked, this, main_.guarded([this] { cmdStart_Click(); }));
    connect(cmdAction[1], &QPushButton::clicked, this, [this] { close(); });
    setFolder(path);
    resize(sizeHint());
}

void frmDats::setFolder(const QString& path) {
    folder = path;
    setWindowTitle(kTitle + QStringLiteral(": ") + QDir::toNativeSeparators(path));
}

void frmDats::cmdStart_Click() {
    // Start is ignored while a build runs, so two builds never overlap.
    if (running()) return;
    Run run(*this);
    logLine(QStringLiteral("Reading the DAT files in: ") + QDir::toNativeSeparators(folder));
    prgDats->setTextVisible(false);
    prgDats->setRange(0, 0); // busy until the DAT files are counted
    // The job works from copies of the folder and index path, not from the window's fields.
    const QString chosen = folder;
    const QString indexFile = datIndexFile();
    BuildSummary summary;
    std::optional<DatIndex> index;
    runJob([&](ui::JobLink& link) {
        BuildHooks hooks;
        hooks.report = [&link](const QString& line) { link.log(line); };
        // Widgets are not touched from the job; each update is handed to link.progress, and the
        // third argument is ignored.
        hooks.progress = [&link, this](int done, int total, const QString&) {
            link.progress([this, done, total] { showProgress(done, total); });
        };
        hooks.keepGoing = [&link] { return !link.cancelled(); };
        index = openDatIndex(chosen, indexFile, hooks, &summary);
    });
    showResult(index, summary);
}

void frmDats::showProgress(int done, int total) {
    lblFiles->setText(QStringLiteral("DAT files: %1 of %2").arg(done).arg(total));
    // Keeps the range above zero: with total 0 the range is 0..1 at value 0 and the text stays
    // hidden.
    prgDats->setRange(0, std::max(total, 1));
    prgDats->setValue(done);
    prgDats->setTextVisible(total > 0);
}

void frmDats::showResult(const std::optional<DatIndex>& index, const BuildSummary& summary) {
    // No index is treated as a cancel, and the index and folder kept before stay as they were.
    if (!index) {
        prgDats->setRange(0, 1);
        prgDats->setValue(0);
        prgDats->setTextVisible(false);
        logLine(QStringLiteral("Cancelled; the DAT files chosen before are used as they were."));
        return;
    }
    prgDats->setRange(0, std::max(summary.datFiles, 1));
    prgDats->setValue(summary.datFiles);
    prgDats->setTextVisible(summary.datFiles > 0);
    // Returns before setDatFolder, so a folder without DAT files is never kept and the counters
    // are left alone.
    if (index->datFiles().empty()) {
        logLine(QStringLiteral("No DAT files (.dat or .xml) were found in this folder."));
        return;
    }
    lblFiles->setText(QStringLiteral("DAT files: %1").arg(summary.datFiles));
    lblRefused->setText(QStringLiteral("Not read: %1").arg(summary.refused));
    lblEntries->setText(QStringLiteral("Files listed: %1").arg(index->size()));
    lblPassedOver->setText(QStringLiteral("Passed over: %1").arg(summary.passedOver));
    if (!setDatFolder(folder))
        logLine(QStringLiteral("The folder could not be kept for later scans."));
    // When rebuilt is false, the existing index was used because the DAT files had not changed.
    logLine(summary.rebuilt
                ? QStringLiteral("Finished. %1 files listed; scans identify files by them.")
                      .arg(index->size())
                : QStringLiteral("The DAT files have not changed: %1 files listed; scans "
                                 "identify files by them.")
                      .arg(index->size()));
}

} // namespace scan
