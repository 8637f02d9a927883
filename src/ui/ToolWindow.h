#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QMutex>
#include <QStringList>
#include <QWidget>
#include <array>
#include <atomic>
#include <functional>
#include <initializer_list>

class QGridLayout;
class QGroupBox;
class QLabel;
class QPushButton;
class QTreeView;
class QVBoxLayout;

namespace ui {

// A log's lines: a plain list of texts, one row each, with an optional column header. A long
// job logs tens of thousands of lines; a model of texts holds them far more cheaply than one
// item widget each.
class LogModel : public QAbstractListModel {
public:
    explicit LogModel(const QString& header, QObject* parent = nullptr)
        : QAbstractListModel(parent), header_(header) {}
    int rowCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    void append(const QStringList& lines);
    const QStringList& lines() const { return lines_; }

private:
    QString header_;
    QStringList lines_;
};

// What a job running on a thread of its own sees of its window: lines for the log, whether
// Cancel was pressed, and the progress to show. Every call may come from the job's thread;
// the window takes what was sent at its next repaint (every 50 ms), on its own thread.
class JobLink {
public:
    void log(const QString& line);
    void log(const QStringList& lines);
    bool cancelled() const { return cancelled_ && cancelled_->load(std::memory_order_relaxed); }
    // `show` runs on the window's thread at the next repaint; a newer call replaces one that
    // has not run yet, so a job may report as often as it likes.
    void progress(std::function<void()> show);

private:
    friend class ToolWindow;
    // Moves what was sent into `lines` and `show`.
    void take(QStringList& lines, std::function<void()>& show);

    mutable QMutex mutex_;
    QStringList lines_;
    std::function<void()> progress_;
    const std::atomic<bool>* cancelled_ = nullptr;
};

// The shape the program's long jobs over the catalogue share (the SGD import, the folder
// scan): a tool window over the main window with a log that follows its end, a frame
// "Stats" of counters, a row of action buttons `cmdAction(n)` (Start first, Exit second), and
// a running flag. While the job runs, Start and Exit are off, Cancel (where there is one) is
// on, and the window cannot be closed under the job; a window made modal while running keeps
// every other window of the program from taking input until the job ends.
class ToolWindow : public QWidget {
    Q_OBJECT
public:
    ToolWindow(QWidget* parent, const QString& objectName);
    ~ToolWindow() override;

    bool running() const { return running_; }
    // Every line of the log, those waiting for the next repaint included.
    QStringList logLines() const;

    std::array<QPushButton*, 3> cmdAction{}; // Start, Exit, and the window's third button

protected:
    // ---- Building, top to bottom -------------------------------------------------------
    QVBoxLayout* mainLayout() const { return layout_; }
    // The log view: a list of lines without a header when `header` is empty.
    QTreeView* addLog(const QString& objectName, const QString& header);
    // The frame "Stats" (fraStatistics) and a label in it.
    QGroupBox* addStatistics();
    QLabel* statistic(const char* objectName, const QString& text, int row, int column);
    // The three action buttons: those in `left` at the left edge, those in `right` at the right,
    // each in the order given.
    void addButtons(const std::array<const char*, 3>& captions, std::initializer_list<int> left,
                    std::initializer_list<int> right);
    // The button that stops a run; off while no job runs.
    void setCancelButton(int index);
    // While a job runs, no other window of the program takes input.
    void setModalWhileRunning(bool modal) { modalWhileRunning_ = modal; }

    // ---- Running -----------------------------------------------------------------------
    // A run from its start to its end: Start and Exit off, Cancel on, closing refused and
    // `cancelled()` false while it lives; the window back as it was when it goes, whichever
    // way the job ends (an error thrown through it included).
    class Run {
    public:
        explicit Run(ToolWindow& window) : window_(window) { window_.beginRun(); }
        ~Run() { window_.endRun(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;

    private:
        ToolWindow& window_;
    };
    bool cancelled() const { return cancelled_; }

    // Runs `job` on a thread of its own and returns when it has ended; meanwhile the window
    // takes the job's log lines and progress and stays responsive (Cancel works; nothing else
    // of the program takes input while it is modal). Call it inside a Run. An error the job
    // throws is thrown again here, on the window's thread. The job must not touch widgets or
    // the program's own connection: it opens one of its own.
    void runJob(const std::function<void(JobLink&)>& job);

    // Adds a line; the view takes the waiting lines and the window repaints at most every
    // 50 ms, letting pending events in (a click on Cancel), so a long job stays cheap.
    void logLine(const QString& line);
    // Adds lines to the view at once.
    void appendLog(const QStringList& lines);
    // Moves the waiting lines into the view.
    void flushLog();
    // True, once every 50 ms, when the window should repaint now.
    bool repaintDue();

    void closeEvent(QCloseEvent* event) override;

private:
    void setModal(bool modal);

    QVBoxLayout* layout_ = nullptr;
    QTreeView* log_ = nullptr;
    LogModel* lines_ = nullptr;
    QStringList pending_;
    QGroupBox* statistics_ = nullptr;
    QGridLayout* statisticsGrid_ = nullptr;
    void beginRun();
    void endRun();

    int cancel_ = -1;
    bool modalWhileRunning_ = false;
    bool running_ = false;
    std::atomic<bool> cancelled_ = false;
    QElapsedTimer sinceRepaint_;
};

} // namespace ui
