#include "scan/frmScan.h"

#include "db/Database.h"
#include "shell/General.h"
#include "shell/MainWindow.h"
#include "ui/Centre.h"
#include "ui/Prompts.h"

#include <QAbstractListModel>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace scan {

namespace {
const QString kTitle = QStringLiteral("Add Games From Folder");
// A batch of writes ends after this many games or this long, whichever comes first; the
// window repaints and takes clicks between batches.
constexpr int kBatchGames = 250;
constexpr qint64 kBatchMs = 100;
// While the files are found, the window repaints this often.
constexpr qint64 kRepaintMs = 50;
} // namespace

// The log's lines: a plain list of texts. A scan of a large collection logs tens of thousands
// of lines, added a batch at a time.
class LogModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines_.size()) return {};
        return lines_.at(index.row());
    }
    void append(const QStringList& lines) {
        if (lines.isEmpty()) return;
        beginInsertRows({}, int(lines_.size()), int(lines_.size() + lines.size() - 1));
        lines_ << lines;
        endInsertRows();
    }
    const QStringList& lines() const { return lines_; }

private:
    QStringList lines_;
};

void cmdScan_Click(shell::MainWindow& main) {
    ui::Prompts& prompts = main.prompts();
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
    : QWidget(&main.widget(), Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      main_(main) {
    ui::centreWhenFirstShown(*this);
    setObjectName(QStringLiteral("frmScan"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildWindow();
    setFolder(path);
}

frmScan::~frmScan() = default;

void frmScan::buildWindow() {
    auto* layout = new QVBoxLayout(this);

    prgScan = new QProgressBar(this);
    prgScan->setObjectName(QStringLiteral("prgScan"));
    prgScan->setRange(0, 1);
    prgScan->setValue(0);
    prgScan->setFormat(QStringLiteral("%v of %m files"));
    prgScan->setTextVisible(false); // until there are files to count
    layout->addWidget(prgScan);

    log_ = new LogModel(this);
    // A one-column tree view: with rows of one height it scrolls to the end of a long log
    // without laying out every row.
    lvwScan = new QTreeView(this);
    lvwScan->setObjectName(QStringLiteral("lvwScan"));
    lvwScan->setModel(log_);
    lvwScan->setHeaderHidden(true);
    lvwScan->setRootIsDecorated(false);
    lvwScan->setItemsExpandable(false);
    lvwScan->setUniformRowHeights(true);
    // Long paths are scrolled to rather than cut short.
    lvwScan->header()->setStretchLastSection(false);
    lvwScan->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwScan->setSelectionMode(QAbstractItemView::SingleSelection);
    lvwScan->setMinimumSize(640, 300);
    layout->addWidget(lvwScan, 1);

    fraStatistics = new QGroupBox(QStringLiteral("Stats"), this);
    fraStatistics->setObjectName(QStringLiteral("fraStatistics"));
    auto* grid = new QGridLayout(fraStatistics);
    auto label = [this, grid](const char* name, int row, int column) {
        auto* l = new QLabel(fraStatistics);
        l->setObjectName(QString::fromLatin1(name));
        grid->addWidget(l, row, column);
        return l;
    };
    lblFound = label("lblFound", 0, 0);
    lblAdded = label("lblAdded", 1, 0);
    lblUpdated = label("lblUpdated", 2, 0);
    lblSkipped = label("lblSkipped", 3, 0);
    lblAttached = label("lblAttached", 0, 1);
    lblPictures = label("lblPictures", 1, 1);
    lblPokes = label("lblPokes", 2, 1);
    layout->addWidget(fraStatistics);
    showCounters(Counters());

    auto* buttons = new QHBoxLayout;
    const char* captions[] = {"Start", "Exit", "Cancel"};
    for (int i = 0; i < 3; ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        cmdAction[i]->setAutoDefault(false);
    }
    cmdAction[2]->setEnabled(false);
    buttons->addStretch();
    buttons->addWidget(cmdAction[0]);
    buttons->addWidget(cmdAction[2]);
    buttons->addWidget(cmdAction[1]);
    layout->addLayout(buttons);
    connect(cmdAction[0], &QPushButton::clicked, this, main_.guarded([this] { cmdStart_Click(); }));
    connect(cmdAction[1], &QPushButton::clicked, this, [this] { cmdExit_Click(); });
    connect(cmdAction[2], &QPushButton::clicked, this, [this] { cmdCancel_Click(); });

    resize(sizeHint());
}

void frmScan::setFolder(const QString& path) {
    folder = path;
    setWindowTitle(kTitle + QStringLiteral(": ") + QDir::toNativeSeparators(path));
}

QStringList frmScan::logLines() const {
    return log_->lines();
}

void frmScan::closeEvent(QCloseEvent* event) {
    // The scan runs inside this window; it must not disappear under it.
    if (running_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void frmScan::addLog(const QStringList& lines) {
    if (lines.isEmpty()) return;
    log_->append(lines);
    // The column grows to the longest line; measuring only the longest of each batch keeps
    // a long log cheap.
    const QString* longest = &lines.front();
    for (const QString& line : lines)
        if (line.size() > longest->size()) longest = &line;
    QHeaderView* header = lvwScan->header();
    const int needed = std::max(lvwScan->fontMetrics().horizontalAdvance(*longest) + 16,
                                lvwScan->viewport()->width());
    if (needed > header->sectionSize(0)) header->resizeSection(0, needed);
    lvwScan->scrollToBottom();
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

void frmScan::breathe(Scanner& scanner, bool force) {
    if (force || !sinceRepaint_.isValid() || sinceRepaint_.elapsed() >= kRepaintMs) {
        sinceRepaint_.start();
        addLog(scanner.takeLog());
        showCounters(scanner.counters);
        if (prgScan->maximum() > 0) prgScan->setValue(int(scanner.examined()));
    }
    QCoreApplication::processEvents();
}

// ---- Buttons ----------------------------------------------------------------------------

void frmScan::cmdStart_Click() {
    if (running_) return;
    if (main_.prompts().message(QStringLiteral("Add the games of this folder to the catalogue?"),
                                kTitle, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return;
    running_ = true;
    cancelled_ = false;
    cmdAction[0]->setEnabled(false);
    cmdAction[1]->setEnabled(false);
    cmdAction[2]->setEnabled(true);
    {
        // What the scan found goes before the main window reloads.
        Scanner scanner(general::connection(), folder);
        scan(scanner);
    }
    // The main window shows the new games and files (unless it closed the catalogue while
    // the scan ran, as it does when it closes).
    if ((counters_.added || counters_.updated) && general::connection().isOpen())
        main_.Refresh_All();
    running_ = false;
    cmdAction[0]->setEnabled(true);
    cmdAction[1]->setEnabled(true);
    cmdAction[2]->setEnabled(false);
}

void frmScan::cmdCancel_Click() {
    if (running_) cancelled_ = true;
}

void frmScan::cmdExit_Click() {
    close();
}

void frmScan::scan(Scanner& scanner) {
    showCounters(scanner.counters);
    prgScan->setTextVisible(false);
    prgScan->setRange(0, 0); // busy until the files are counted
    sinceRepaint_.invalidate();
    const bool complete = scanner.find([&] {
        breathe(scanner, false);
        return !cancelled_;
    });
    addLog(scanner.takeLog());
    prgScan->setRange(0, int(std::max<qint64>(scanner.counters.found, 1)));
    prgScan->setValue(0);
    prgScan->setTextVisible(scanner.counters.found > 0);
    showCounters(scanner.counters);

    if (!complete || cancelled_) {
        addLog({QStringLiteral("Cancelled while looking for files; nothing was written.")});
        return;
    }
    if (scanner.counters.found == 0) {
        const QString text = QStringLiteral("No game files found in this folder.");
        addLog({text});
        main_.prompts().message(text, kTitle, ui::Buttons::Ok, ui::Icon::Information);
        return;
    }

    sinceRepaint_.invalidate(); // the first games show as soon as they are in
    while (!scanner.finished()) {
        const bool ok = scanner.writeBatch(kBatchGames, kBatchMs);
        if (!ok) break;
        breathe(scanner, false);
        if (cancelled_ && !scanner.finished()) {
            addLog(scanner.takeLog());
            addLog({QStringLiteral("Cancelled after %1: %2 of %3 game files examined.")
                        .arg(scanner.lastTitle())
                        .arg(scanner.examined())
                        .arg(scanner.counters.found)});
            break;
        }
    }
    addLog(scanner.takeLog());
    showCounters(scanner.counters);
    prgScan->setValue(int(scanner.examined()));
    if (scanner.finished()) {
        const Counters& c = scanner.counters;
        addLog({QStringLiteral("Finished. Games added: %1, games updated: %2, files attached: "
                               "%3, pictures added: %4, pokes added: %5, skipped: %6.")
                    .arg(c.added)
                    .arg(c.updated)
                    .arg(c.attached)
                    .arg(c.pictures)
                    .arg(c.pokes)
                    .arg(c.skipped)});
    }
}

} // namespace scan
