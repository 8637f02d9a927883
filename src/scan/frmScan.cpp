#include "scan/frmScan.h"

#include "scan/DatFolder.h"
#include "scan/Scanner.h"

#include "db/Database.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Prompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace scan {

namespace {
const QString kTitle = QStringLiteral("Add Games From Folder");
// A batch of writes ends after this many games or this long, whichever comes first; the
// window repaints and takes clicks between batches.
constexpr int kBatchGames = 250;
constexpr qint64 kBatchMs = 100;
// While another program holds the catalogue, the scan tries again this often, and gives up
// after this long.
constexpr int kLockRetryMs = 100;
constexpr qint64 kLockPatienceMs = 60000;
} // namespace

void cmdScan_Click(shell::MainWindow& main) {
    ui::Prompts& prompts = main.prompts();
    // Another window's long job (an SGD import) writes to the catalogue: one job at a time.
    for (ui::ToolWindow* other :
         main.widget().findChildren<ui::ToolWindow*>(Qt::FindDirectChildrenOnly))
        if (other->running() && !qobject_cast<frmScan*>(other)) {
            prompts.message(QStringLiteral("Another window is writing to the catalogue (%1). "
                                           "Please wait until it has finished.")
                                .arg(other->windowTitle()),
                            kTitle, ui::Buttons::Ok, ui::Icon::Information);
            return;
        }
    const QString chosen = prompts.chooseFolder(kTitle, general::Get_Default_ROM_Path(prompts));
    if (chosen.isEmpty()) return;

    // One scan window at a time; while it scans it keeps its folder.
    frmScan* window = scanWindow(main);
    if (window) {
        if (!window->running()) window->setFolder(chosen);
        window->raise();
    } else {
        window = new frmScan(main, chosen);
    }
    window->show();
    window->activateWindow();
}

frmScan* scanWindow(shell::MainWindow& main) {
    return main.widget().findChild<frmScan*>(QStringLiteral("frmScan"), Qt::FindDirectChildrenOnly);
}

frmScan::frmScan(shell::MainWindow& main, const QString& path)
    : ui::ToolWindow(&main.widget(), QStringLiteral("frmScan")), main_(main) {
    // The scan writes from what it read of the catalogue: nothing else may change it meanwhile.
    setModalWhileRunning(true);
    buildWindow();
    setFolder(path);
}

frmScan::~frmScan() = default;

void frmScan::buildWindow() {
    prgScan = new QProgressBar(this);
    prgScan->setObjectName(QStringLiteral("prgScan"));
    prgScan->setRange(0, 1);
    prgScan->setValue(0);
    prgScan->setFormat(QStringLiteral("%v of %m files"));
    prgScan->setTextVisible(false); // until there are files to count
    mainLayout()->addWidget(prgScan);

    lvwScan = addLog(QStringLiteral("lvwScan"), QString());
    lvwScan->setMinimumSize(640, 300);

    fraStatistics = addStatistics();
    lblFound = statistic("lblFound", QString(), 0, 0);
    lblAdded = statistic("lblAdded", QString(), 1, 0);
    lblUpdated = statistic("lblUpdated", QString(), 2, 0);
    lblSkipped = statistic("lblSkipped", QString(), 3, 0);
    lblAttached = statistic("lblAttached", QString(), 0, 1);
    lblPictures = statistic("lblPictures", QString(), 1, 1);
    lblPokes = statistic("lblPokes", QString(), 2, 1);
    showCounters(Counters());

    addButtons({"Start", "Exit", "Cancel"}, {}, {0, 2, 1});
    setCancelButton(2);
    connect(cmdAction[0], &QPushButton::clicked, this, main_.guarded([this] { cmdStart_Click(); }));
    connect(cmdAction[1], &QPushButton::clicked, this, [this] { cmdExit_Click(); });

    resize(sizeHint());
}

void frmScan::setFolder(const QString& path) {
    folder = path;
    setWindowTitle(kTitle + QStringLiteral(": ") + QDir::toNativeSeparators(path));
}

void frmScan::showCounters(const Counters& c) {
    counters_ = c;
    lblFound->setText(QStringLiteral("Files found: %1").arg(c.found));
    lblAdded->setText(QStringLiteral("Games added: %1").arg(c.added));
    lblUpdated->setText(QStringLiteral("Games updated: %1").arg(c.updated));
    lblAttached->setText(QStringLiteral("Files attached: %1").arg(c.attached));
    lblPictures->setText(QStringLiteral("Pictures added: %1").arg(c.pictures));
    lblPokes->setText(QStringLiteral("Pokes added: %1").arg(c.pokes));
    lblSkipped->setText(QStringLiteral("Skipped: %1").arg(c.skipped));
}

void frmScan::breathe(Scanner& scanner) {
    if (repaintDue()) {
        appendLog(scanner.takeLog());
        showCounters(scanner.counters);
        if (prgScan->maximum() > 0) prgScan->setValue(int(scanner.examined()));
    }
    QCoreApplication::processEvents();
}

// ---- Buttons ----------------------------------------------------------------------------

void frmScan::cmdStart_Click() {
    if (running()) return;
    ui::Prompts& prompts = main_.prompts();
    if (prompts.message(QStringLiteral("Add the games of this folder to the catalogue?"), kTitle,
                        ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    stoppedBy_.clear();
    {
        Run run(*this);
        // What the scan found goes before the main window reloads.
        Scanner scanner(general::connection(), folder);
        // Files are identified by the user's DAT files once a folder of them was chosen.
        BuildHooks hooks;
        hooks.report = [this](const QString& line) { appendLog({line}); };
        hooks.keepGoing = [this] {
            QCoreApplication::processEvents();
            return !cancelled();
        };
        const std::optional<DatIndex> dats = currentDatIndex(hooks);
        if (dats && !dats->isEmpty()) {
            appendLog({QStringLiteral("Identifying files by %1 entries of the DAT files in: %2")
                           .arg(dats->size())
                           .arg(dats->folder())});
            scanner.setDatIndex(&*dats);
        }
        scan(scanner);
        if (stoppedBy_.isEmpty()) stoppedBy_ = scanner.storageFailure();
    }
    // The main window shows the new games and files (unless it closed the catalogue while
    // the scan ran, as it does when it closes).
    if ((counters_.added || counters_.updated) && general::connection().isOpen())
        main_.Refresh_All();
    // The storage refused a write: say why; what was written stays, and so does the log.
    if (!stoppedBy_.isEmpty())
        prompts.message(QStringLiteral("Scan stopped: ") + stoppedBy_,
                        QStringLiteral("Scan stopped"), ui::Buttons::Ok, ui::Icon::Critical);
}

void frmScan::cmdExit_Click() {
    close();
}

void frmScan::scan(Scanner& scanner) {
    showCounters(scanner.counters);
    prgScan->setTextVisible(false);
    prgScan->setRange(0, 0); // busy until the files are counted
    const bool complete = scanner.find([&] {
        breathe(scanner);
        return !cancelled();
    });
    appendLog(scanner.takeLog());
    prgScan->setRange(0, int(std::max<qint64>(scanner.counters.found, 1)));
    prgScan->setValue(int(scanner.examined()));
    prgScan->setTextVisible(scanner.counters.found > 0);
    showCounters(scanner.counters);

    if (!complete || cancelled()) {
        appendLog({QStringLiteral("Cancelled while looking for files; nothing was written.")});
        return;
    }
    if (scanner.counters.found == 0) {
        const QString text = QStringLiteral("No game files found in this folder.");
        appendLog({text});
        main_.prompts().message(text, kTitle, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }

    const bool whole = writeAll(scanner);
    appendLog(scanner.takeLog());
    showCounters(scanner.counters);
    prgScan->setValue(int(scanner.examined()));
    if (whole) {
        const Counters& c = scanner.counters;
        appendLog({QStringLiteral("Finished. Games added: %1, games updated: %2, files attached: "
                                  "%3, pictures added: %4, pokes added: %5, skipped: %6.")
                       .arg(c.added)
                       .arg(c.updated)
                       .arg(c.attached)
                       .arg(c.pictures)
                       .arg(c.pokes)
                       .arg(c.skipped)});
    }
}

bool frmScan::writeAll(Scanner& scanner) {
    QElapsedTimer locked; // how long another program has held the catalogue
    while (!scanner.finished()) {
        switch (scanner.writeBatch(kBatchGames, kBatchMs)) {
        case Scanner::Batch::Stopped:
            return false;
        case Scanner::Batch::Locked:
            if (!locked.isValid()) {
                locked.start();
                appendLog(scanner.takeLog());
                appendLog({QStringLiteral("The catalogue is in use by another program; the scan "
                                          "waits for it.")});
            }
            if (!waitForCatalogue(scanner)) return false;
            if (locked.elapsed() > kLockPatienceMs) {
                // The engine's own words for it, as the other stops give theirs.
                stoppedBy_ = QStringLiteral("database is locked");
                appendLog(scanner.takeLog());
                appendLog({QStringLiteral("Scan stopped: ") + stoppedBy_});
                return false;
            }
            continue;
        case Scanner::Batch::Written:
            locked.invalidate();
            break;
        }
        breathe(scanner);
        if (cancelled() && !scanner.finished()) {
            appendLog(scanner.takeLog());
            appendLog({QStringLiteral("Cancelled after %1: %2 of %3 game files examined.")
                           .arg(scanner.lastTitle())
                           .arg(scanner.examined())
                           .arg(scanner.counters.found)});
            return false;
        }
    }
    return true;
}

bool frmScan::waitForCatalogue(Scanner& scanner) {
    // Events keep flowing while the scan waits: the window repaints and Cancel works.
    QEventLoop wait;
    QTimer::singleShot(kLockRetryMs, &wait, &QEventLoop::quit);
    wait.exec();
    if (!cancelled()) return true;
    appendLog(scanner.takeLog());
    appendLog({QStringLiteral("Cancelled while waiting for the catalogue: %1 of %2 game files "
                              "examined.")
                   .arg(scanner.examined())
                   .arg(scanner.counters.found)});
    return false;
}

} // namespace scan
