#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QStringList>
#include <QWidget>
#include <array>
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
    // Start and Exit off, Cancel on, closing refused; `cancelled()` false.
    void beginRun();
    void endRun();
    bool cancelled() const { return cancelled_; }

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
    int cancel_ = -1;
    bool modalWhileRunning_ = false;
    bool running_ = false;
    bool cancelled_ = false;
    QElapsedTimer sinceRepaint_;
};

} // namespace ui
