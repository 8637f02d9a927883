#pragma once

// What every benchmark needs: prompts that nobody answers, and the median of a run.
#include "ui/Prompts.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace bench {

// The boxes of a run without a user. A question is answered with `questions` when that is
// set; every other box (and every question when it is not) is written to standard error and
// counted in `unexpected`, since it means the run did not do what it measures. A benchmark
// that expects its information boxes clears `reportBoxes` and reads `lastText`.
class BenchPrompts : public ui::Prompts {
public:
    explicit BenchPrompts(const char* program) : program_(program) {}

    std::optional<ui::Answer> questions;
    bool reportBoxes = true;
    QString file;   // what openFile returns
    QString folder; // what chooseFolder returns
    // Runs a modal dialog; without it every dialog is rejected unseen.
    std::function<void(QDialog&)> drive;

    QString lastText;
    int unexpected = 0;

    ui::Answer message(const QString& text, const QString& title, ui::Buttons buttons,
                       ui::Icon) override {
        lastText = text;
        const bool question = buttons == ui::Buttons::YesNo;
        if (question && questions) return *questions;
        if (reportBoxes) {
            ++unexpected;
            std::fprintf(stderr, "%s: unexpected box [%s] %s\n", program_, qPrintable(title),
                         qPrintable(text));
        }
        return question ? ui::Answer::No : ui::Answer::Ok;
    }
    QString inputBox(const QString&, const QString&) override { return {}; }
    QString openFile(const QString&, const QString&, const QString&) override { return file; }
    QString chooseFolder(const QString&, const QString&) override { return folder; }
    int runModal(QDialog& dialog) override {
        if (!drive) return QDialog::Rejected;
        dialog.show();
        drive(dialog);
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    }

private:
    const char* program_;
};

// Before the QApplication is made: the windows on Qt's offscreen platform unless
// QT_QPA_PLATFORM names another; the user's data and settings folders inside `runtime`, so
// that no run can reach the real catalogue whatever folder it forgets to set; and, when the
// session has none, `runtime` as the runtime folder (Qt warns in every process without it).
namespace detail {
inline QtMessageHandler shownMessages = nullptr;
// The offscreen platform says on every dialog that it cannot raise windows; the figures
// should not drown in it.
inline void dropPlatformChatter(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    shownMessages(type, context, message);
}
} // namespace detail

inline void runHeadless(const QTemporaryDir& runtime) {
    if (!detail::shownMessages)
        detail::shownMessages = qInstallMessageHandler(detail::dropPlatformChatter);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("XDG_DATA_HOME", (runtime.path() + QStringLiteral("/data")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (runtime.path() + QStringLiteral("/config")).toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
}

// Forgets what a closed main window remembered (its list's order and columns, the game shown),
// so that each case starts as on a first run.
inline void forgetWindowSettings() {
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/Tapevault"))
        .removeRecursively();
}

// The middle value (the mean of the two middle ones for an even count); 0 for none.
inline double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The process's figures from the system: a field of /proc/self/status in MiB ("VmRSS:",
// "VmHWM:"; -1 when it cannot be read), the processor time used so far in seconds, and a fresh
// start of the peak resident size.
inline double statusMiB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toDouble() /
                   1024.0;
    return -1;
}

inline double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// What starting a program costs on this machine at this moment: the median of `runs` starts of
// /bin/true, each waited for, in ms. The floor for anything that starts a process per file.
inline double trueStartMs(int runs = 31);

inline void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

inline double trueStartMs(int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        char program[] = "/bin/true";
        char* argv[] = {program, nullptr};
        timespec start{}, end{};
        clock_gettime(CLOCK_MONOTONIC, &start);
        pid_t pid = 0;
        if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) return -1;
        int status = 0;
        waitpid(pid, &status, 0);
        clock_gettime(CLOCK_MONOTONIC, &end);
        times.push_back(double(end.tv_sec - start.tv_sec) * 1e3 +
                        double(end.tv_nsec - start.tv_nsec) / 1e6);
    }
    return median(times);
}

} // namespace bench
