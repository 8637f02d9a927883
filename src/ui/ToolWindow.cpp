/*
 * Supplies a tool window for long jobs: a log kept in LogModel, a stats frame, three action
 * buttons and a run state. Lines gather in pending_ and reach the model in batches through
 * flushLog, which widens the column and scrolls to the end. A Run brackets beginRun and endRun.
 * Inside it, runJob starts the job on a worker thread and spins a local event loop, where a 50 ms
 * timer drains the JobLink's lines and newest progress callback into the window. Cancel only sets
 * an atomic flag that the job polls.
 */
#include "ui/ToolWindow.h"

#include "ui/Centre.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <exception>
#include <thread>

namespace ui {

namespace {
// The log repaints at most this often while a job runs; every line still gets in.
constexpr qint64 kRepaintMs = 50;
} // namespace

// ---- The log's lines --------------------------------------------------------------------

int LogModel::rowCount(const QModelIndex& parent) const {
    // Child indexes report no rows, which keeps the model a flat list.
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant LogModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= lines_.size()) return {};
    return lines_.at(index.row());
}

QVariant LogModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole) return header_;
    return {};
}

void LogModel::append(const QStringList& lines) {
    if (lines.isEmpty()) return;
    // Rows are announced before they are added so attached views update; 5 lines added after 10
    // become rows 10 to 14.
    beginInsertRows({}, int(lines_.size()), int(lines_.size() + lines.size() - 1));
    lines_ << lines;
    endInsertRows();
}

// ---- What a job sends its window ----------------------------------------------------------

void JobLink::log(const QString& line) {
    QMutexLocker lock(&mutex_);
    lines_ << line;
}

void JobLink::log(const QStringList& lines) {
    if (lines.isEmpty()) return;
    QMutexLocker lock(&mutex_);
    lines_ << lines;
}

void JobLink::progress(std::function<void()> show) {
    QMutexLocker lock(&mutex_);
    progress_ = std::move(show);
}

void JobLink::take(QStringList& lines, std::function<void()>& show) {
    QMutexLocker lock(&mutex_);
    // Swapping hands over the buffered lines and the latest callback, and leaves the link's copies
    // empty when the caller passes empty ones, as deliver does. Each item is therefore delivered
    // once.
    lines.swap(lines_);
    show.swap(progress_);
}

// ---- The window -------------------------------------------------------------------------

ToolWindow::ToolWindow(QWidget* parent, const QString& objectName)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    centreWhenFirstShown(*this);
    setObjectName(objectName);
    setAttribute(Qt::WA_DeleteOnClose);
    layout_ = new QVBoxLayout(this);
}

ToolWindow::~ToolWindow() = default;

QTreeView* ToolWindow::addLog(const QString& objectName, const QString& header) {
    lines_ = new LogModel(header, this);
    // A one-column tree view: with rows of one height it scrolls to the end of a long log
    // without laying out every row.
    log_ = new QTreeView(this);
    log_->setObjectName(objectName);
    log_->setModel(lines_);
    log_->setHeaderHidden(header.isEmpty());
    log_->setRootIsDecorated(false);
    log_->setItemsExpandable(false);
    log_->setUniformRowHeights(true);
    // Long lines are scrolled to rather than cut short.
    log_->header()->setStretchLastSection(false);
    log_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    log_->setSelectionMode(QAbstractItemView::SingleSelection);
    layout_->addWidget(log_, 1);
    return log_;
}

QGroupBox* ToolWindow::addStatistics() {
    statistics_ = new QGroupBox(QStringLiteral("Stats"), this);
    statistics_->setObjectName(QStringLiteral("fraStatistics"));
    statisticsGrid_ = new QGridLayout(statistics_);
    layout_->addWidget(statistics_);
    return statistics_;
}

QLabel* ToolWindow::statistic(const char* objectName, const QString& text, int row, int column) {
    auto* label = new QLabel(text, statistics_);
    label->setObjectName(QString::fromLatin1(objectName));
    statisticsGrid_->addWidget(label, row, column);
    return label;
}

void ToolWindow::addButtons(const std::array<const char*, 3>& captions,
                            std::initializer_list<int> left, std::initializer_list<int> right) {
    for (size_t i = 0; i < captions.size(); ++i) {
        cmdAction[i] = new QPushButton(QString::fromLatin1(captions[i]), this);
        cmdAction[i]->setObjectName(QStringLiteral("cmdAction(%1)").arg(i));
        // Turning auto-default off keeps Return in the window from pressing one of these buttons.
        cmdAction[i]->setAutoDefault(false);
    }
    auto* row = new QHBoxLayout;
    for (int i : left)
        row->addWidget(cmdAction[size_t(i)]);
    row->addStretch();
    for (int i : right)
        row->addWidget(cmdAction[size_t(i)]);
    layout_->addLayout(row);
}

void ToolWindow::setCancelButton(int index) {
    cancel_ = index;
    // index must be 0 to 2. The button starts disabled and is enabled only by beginRun.
    QPushButton* cancel = cmdAction[size_t(index)];
    cancel->setEnabled(false);
    connect(cancel, &QPushButton::clicked, this, [this] {
        // A click outside a run is ignored, so it cannot cancel the next run. The flag is atomic
        // because the job's thread reads it.
        if (running_) cancelled_ = true;
    });
}

QStringList ToolWindow::logLines() const {
    // Lines still waiting in pending_ follow those already in the model; with no log view, only
    // the waiting ones are returned.
    return lines_ ? lines_->lines() + pending_ : pending_;
}

// ---- Running ----------------------------------------------------------------------------

void ToolWindow::beginRun() {
    running_ = true;
    cancelled_ = false;
    // An invalid timer makes the first repaintDue of the run true at once.
    sinceRepaint_.invalidate();
    // Buttons 0 and 1 are Start and Exit, so addButtons must have run first.
    cmdAction[0]->setEnabled(false);
    cmdAction[1]->setEnabled(false);
    if (cancel_ >= 0) cmdAction[size_t(cancel_)]->setEnabled(true);
    if (modalWhileRunning_) setModal(true);
}

void ToolWindow::endRun() {
    // Flushing comes first so the last lines show before the buttons come back.
    flushLog();
    if (modalWhileRunning_) setModal(false);
    running_ = false;
    cmdAction[0]->setEnabled(true);
    cmdAction[1]->setEnabled(true);
    if (cancel_ >= 0) cmdAction[size_t(cancel_)]->setEnabled(false);
}

void ToolWindow::runJob(const std::function<void(JobLink&)>& job) {
    JobLink link;
    // The link reads the window's own flag, so a Cancel reaches the job without passing through
    // the mutex.
    link.cancelled_ = &cancelled_;
    std::exception_ptr failure;
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        try {
            job(link);
        } catch (...) {
            // The exception is kept and rethrown on the window's thread after join, because one
            // escaping a std::thread would end the program.
            failure = std::current_exception();
        }
        done = true;
        // The call is queued so the quit runs on the window's thread inside the loop, not on the
        // worker.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const auto deliver = [&] {
        QStringList lines;
        std::function<void()> show;
        link.take(lines, show);
        pending_ << lines;
        flushLog();
        // Only the newest progress callback runs, on the window's thread.
        if (show) show();
    };
    QTimer tick;
    connect(&tick, &QTimer::timeout, this, deliver);
    tick.start(int(kRepaintMs));
    // The loop ends when the job has; a quit meant for another loop does not end it early.
    while (!done)
        loop.exec();
    // done is set before the worker's last call, so join returns promptly. The join has to come
    // before link, failure and loop, which the worker captured by reference, leave scope.
    worker.join();
    tick.stop();
    // A last delivery takes whatever the job sent after the final tick.
    deliver();
    if (failure) std::rethrow_exception(failure);
}

void ToolWindow::setModal(bool modal) {
    // The toolkit applies a change of modality when a window is shown.
    if ((windowModality() != Qt::NonModal) == modal) return;
    const bool shown = isVisible();
    const QRect where = geometry();
    // The window is hidden and shown again with its geometry restored, so the new modality takes
    // effect without the window jumping.
    if (shown) hide();
    setWindowModality(modal ? Qt::ApplicationModal : Qt::NonModal);
    if (shown) {
        setGeometry(where);
        show();

        // The window asks for input focus again after being shown anew.
        activateWindow();
    }
}

void ToolWindow::logLine(const QString& line) {
    pending_ << line;
    if (repaintDue()) {
        flushLog();
        // Letting events in here is what allows a repaint or a click on Cancel while a job runs on
        // the window's own thread.
        QCoreApplication::processEvents();
    }
}

bool ToolWindow::repaintDue() {
    // Calls at 0, 30 and 60 ms: the first and third are due, the second is not because 30 < 50.
    if (sinceRepaint_.isValid() && sinceRepaint_.elapsed() < kRepaintMs) return false;
    sinceRepaint_.start();
    return true;
}

void ToolWindow::appendLog(const QStringList& lines) {
    pending_ << lines;
    flushLog();
}

void ToolWindow::flushLog() {
    // With no log view the lines stay pending, so logLines still returns them.
    if (pending_.isEmpty() || !lines_) return;
    QStringList lines;
    lines.swap(pending_);
    lines_->append(lines);
    // The column grows to the longest line; measuring only the longest of each batch keeps
    // a long log cheap.
    const QString* longest = &lines.front();
    for (const QString& line : lines)
        if (line.size() > longest->size()) longest = &line;
    QHeaderView* header = log_->header();
    const int needed =
        std::max(log_->fontMetrics().horizontalAdvance(*longest) + 16, log_->viewport()->width());
    // The column only grows, so a short batch after a long one keeps the wide section.
    if (needed > header->sectionSize(0)) header->resizeSection(0, needed);
    log_->scrollToBottom();
}

void ToolWindow::closeEvent(QCloseEvent* event) {
    // The job runs inside this window; it must not disappear under it.
    if (running_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

} // namespace ui
