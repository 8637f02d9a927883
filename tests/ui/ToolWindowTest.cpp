/*
 * Tests ui::ToolWindow's job runs through JobWindow, whose Start button runs the job the test sets
 * and stores any exception's message in failure. The assertions that come right after each click
 * show that the click returns only once the job has ended. The tests check three things: the job
 * runs on a thread of its own while log lines and progress calls reach the window's thread; a
 * Cancel clicked from a timer reaches the running job; and an exception ends the run, resets the
 * buttons and leaves no cancel behind for the next run.
 */
#include "ui/ToolWindow.h"

#include <QApplication>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

// A tool window whose Start runs whatever job the test gives it.
class JobWindow : public ui::ToolWindow {
public:
    JobWindow() : ui::ToolWindow(nullptr, QStringLiteral("frmJob")) {
        // The window is a stack object in every test, so closing it must not delete it.
        setAttribute(Qt::WA_DeleteOnClose, false);
        log = addLog(QStringLiteral("lvwLog"), QString());
        // The cmdAction indices follow the names as the tests use them: 0 Start, 1 Exit, 2 Cancel.
        addButtons({"Start", "Exit", "Cancel"}, {}, {0, 2, 1});
        setCancelButton(2);
        connect(cmdAction[0], &QPushButton::clicked, this, [this] {
            // The catch is outside Run's scope, so Run has already been destroyed when failure is
            // stored, and the tests then see the window as no longer running.
            try {
                Run run(*this);
                runJob(job);
            } catch (const std::exception& e) {
                failure = QString::fromUtf8(e.what());
            }
        });
    }
    // Each test sets this before clicking Start, and may replace it between runs.
    std::function<void(ui::JobLink&)> job;
    QTreeView* log = nullptr;
    QString failure;
    QStringList seen() const { return logLines(); }
};

TEST(ToolWindowJob, LinesAndProgressReachTheWindowOnItsOwnThread) {
    JobWindow window;
    window.show();
    Qt::HANDLE windowThread = QThread::currentThreadId();
    Qt::HANDLE jobThread = nullptr;
    Qt::HANDLE progressThread = nullptr;
    bool startWasOff = false;
    window.job = [&](ui::JobLink& link) {
        jobThread = QThread::currentThreadId();
        // A thousand lines show that none are lost or reordered on the way from the job's thread.
        for (int i = 0; i < 1000; ++i)
            link.log(QStringLiteral("line %1").arg(i));
        // The callback records which thread it runs on and whether Start is disabled during the
        // run.
        link.progress([&] {
            progressThread = QThread::currentThreadId();
            startWasOff = !window.cmdAction[0]->isEnabled();
        });
    };
    // Synchronous: the three captured values are set when this returns.
    window.cmdAction[0]->click();
    EXPECT_NE(jobThread, windowThread);
    EXPECT_EQ(progressThread, windowThread);
    EXPECT_TRUE(startWasOff);
    const QStringList lines = window.seen();
    ASSERT_EQ(lines.size(), 1000);
    EXPECT_EQ(lines.front(), QStringLiteral("line 0"));
    EXPECT_EQ(lines.back(), QStringLiteral("line 999"));
    EXPECT_EQ(window.log->model()->rowCount(), 1000);
    EXPECT_FALSE(window.running());
    EXPECT_TRUE(window.cmdAction[0]->isEnabled());
    // Cancel is only enabled while a job runs.
    EXPECT_FALSE(window.cmdAction[2]->isEnabled());
}

TEST(ToolWindowJob, CancelIsSeenByTheJobWhileTheWindowStaysResponsive) {
    JobWindow window;
    window.show();
    bool sawCancel = false;
    window.job = [&](ui::JobLink& link) {
        // Waits, within a bound, for the click the window's thread makes meanwhile.
        for (int i = 0; i < 1000 && !link.cancelled(); ++i)
            QThread::msleep(10);
        sawCancel = link.cancelled();
    };
    // The timer can only fire if the window's thread keeps handling events while the job runs;
    // that is what makes the window responsive.
    QTimer::singleShot(20, &window, [&] {
        EXPECT_TRUE(window.running());
        EXPECT_TRUE(window.cmdAction[2]->isEnabled());
        window.cmdAction[2]->click();
    });
    window.cmdAction[0]->click();
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(window.running());
}

TEST(ToolWindowJob, AnErrorInTheJobEndsTheRunAndReachesTheWindow) {
    JobWindow window;
    window.show();
    window.job = [](ui::JobLink& link) {
        link.log(QStringLiteral("before the error"));
        // The job waits for the cancel and then throws, so the error comes from a run that was
        // already cancelled.
        for (int i = 0; i < 1000 && !link.cancelled(); ++i)
            QThread::msleep(10);
        throw std::runtime_error("disk on fire");
    };
    QTimer::singleShot(20, &window, [&] { window.cmdAction[2]->click(); });
    window.cmdAction[0]->click();
    EXPECT_EQ(window.failure, QStringLiteral("disk on fire"));
    // Only the line logged before the throw reaches the log.
    EXPECT_EQ(window.seen(), QStringList{QStringLiteral("before the error")});
    EXPECT_FALSE(window.running());
    EXPECT_TRUE(window.cmdAction[0]->isEnabled());
    // Exit is enabled again after a failed run, like Start.
    EXPECT_TRUE(window.cmdAction[1]->isEnabled());
    EXPECT_FALSE(window.cmdAction[2]->isEnabled());
    // The next run starts afresh: the first one's Cancel is forgotten.
    bool cancelledAtStart = true;
    // Reads the cancel flag at the new run's very start.
    window.job = [&](ui::JobLink& link) { cancelledAtStart = link.cancelled(); };
    window.cmdAction[0]->click();
    EXPECT_FALSE(cancelledAtStart);
}

} // namespace
