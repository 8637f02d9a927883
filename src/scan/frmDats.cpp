#include "scan/frmDats.h"

#include "scan/DatFolder.h"
#include "scan/DatIndex.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

namespace scan {

namespace {
const QString kTitle = QStringLiteral("Identify Files With DAT Files");
} // namespace

void cmdDats_Click(shell::MainWindow& main) {
    ui::Prompts& prompts = main.prompts();
    const QString chosen = prompts.chooseFolder(kTitle, datFolder());
    if (chosen.isEmpty()) return;
    frmDats* window = datsWindow(main);
    if (window) {
        if (!window->running()) window->setFolder(chosen);
        window->raise();
    } else {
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
    if (running()) return;
    Run run(*this);
    logLine(QStringLiteral("Reading the DAT files in: ") + QDir::toNativeSeparators(folder));
    BuildHooks hooks;
    hooks.report = [this](const QString& line) { logLine(line); };
    hooks.progress = [this](int done, int total, const QString&) {
        lblFiles->setText(QStringLiteral("DAT files: %1 of %2").arg(done).arg(total));
        if (repaintDue()) QCoreApplication::processEvents();
    };
    hooks.keepGoing = [this] {
        if (repaintDue()) QCoreApplication::processEvents();
        return !cancelled();
    };
    BuildSummary summary;
    const std::optional<DatIndex> index = openDatIndex(folder, datIndexFile(), hooks, &summary);
    if (!index) {
        logLine(QStringLiteral("Cancelled; the DAT files chosen before are used as they were."));
    } else if (index->datFiles().empty()) {
        logLine(QStringLiteral("No DAT files (.dat or .xml) were found in this folder."));
    } else {
        lblFiles->setText(QStringLiteral("DAT files: %1").arg(summary.datFiles));
        lblRefused->setText(QStringLiteral("Not read: %1").arg(summary.refused));
        lblEntries->setText(QStringLiteral("Files listed: %1").arg(index->size()));
        lblPassedOver->setText(QStringLiteral("Passed over: %1").arg(summary.passedOver));
        if (!setDatFolder(folder))
            logLine(QStringLiteral("The folder could not be kept for later scans."));
        logLine(summary.rebuilt
                    ? QStringLiteral("Finished. %1 files listed; scans identify files by them.")
                          .arg(index->size())
                    : QStringLiteral("The DAT files have not changed: %1 files listed; scans "
                                     "identify files by them.")
                          .arg(index->size()));
    }
}

} // namespace scan
