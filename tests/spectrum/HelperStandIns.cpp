/*
 * Writes shell scripts that misbehave in chosen ways in place of the screen helper, and lets tests
 * find and watch their processes. writeHelperStandIn makes each script put its own PID into
 * "<path>.pid", standInPid polls for that file and removes it, and processGone polls until the
 * process no longer runs or is a zombie. HelperInUse and LimitsInUse set the global helper program
 * or limits for their lifetime and put the saved ones back when destroyed.
 */
#include "spectrum/HelperStandIns.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QThread>
#include <csignal>

namespace spectrum_test {

QString writeHelperStandIn(const QString& path, StandIn kind, const QString& before) {
    // The PID goes first to a file named with $$ and is then moved into place, so a reader of
    // "<path>.pid" never sees a half-written number.
    QByteArray script = "#!/bin/sh\n" + before.toUtf8() + "\necho $$ > \"$0.pid.$$\"\n" +
                        "mv \"$0.pid.$$\" \"$0.pid\"\n";
    switch (kind) {
    case StandIn::Hangs:
        script += "exec sleep 600\n";
        break;
    case StandIn::Crashes:
        script += "kill -SEGV $$\n";
        break;
    case StandIn::Babbles:
        script += "exec cat /dev/zero\n";
        break;
    case StandIn::Floods:
        // A well-formed header (magic, outcome 0, ID 1, then 1 GiB to follow) and the 1 GiB.
        script += "printf 'TVSA\\000\\000\\000\\000\\001\\000\\000\\000\\000\\000\\000\\000"
                  "\\000\\000\\000\\100\\000\\000\\000\\000'\n"
                  "head -c 1073741824 /dev/zero\n"
                  ": > \"$0.done\"\n";
        break;
    }
    QFile f(path);
    // An empty string tells the caller that the file could not be opened or was written short.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(script) != script.size())
        return {};
    f.close();
    // Owner-only read, write and execute: without the execute bit the script could not be started
    // as a program.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

qint64 standInPid(const QString& path, int ms) {
    QDeadlineTimer deadline(ms);
    const QString pidFile = path + QStringLiteral(".pid");
    while (!deadline.hasExpired()) {
        QFile f(pidFile);
        if (f.open(QIODevice::ReadOnly)) {
            const qint64 pid = f.readAll().trimmed().toLongLong();
            // Removing the file makes the next start of the same script write a new one, instead
            // of this PID being read again.
            f.remove();
            return pid;
        }
        // Events are processed while waiting so that work queued on this thread, such as the
        // process running the script, can go on.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return 0;
}

namespace {
bool ended(qint64 pid) {
    // Signal 0 only checks that the process exists; a failure means there is no such process.
    if (::kill(pid_t(pid), 0) != 0) return true;
    // Ended, and only not yet waited for.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray line = stat.readAll();
    // The command name in /proc/<pid>/stat is in parentheses and may itself hold ')' or spaces, so
    // the state letter is taken after the last ')' and one space: in "123 (sh) Z ..." it is 'Z'.
    const qsizetype close = line.lastIndexOf(')');
    return close > 0 && line.mid(close + 2, 1) == "Z";
}
} // namespace

bool processGone(qint64 pid, int ms) {
    QDeadlineTimer deadline(ms);
    while (!ended(pid)) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

// saved_ is read before the new program is set, so guards nested in a test restore in reverse
// order.
HelperInUse::HelperInUse(const QString& program) : saved_(spectrum::screenHelperProgram()) {
    spectrum::setScreenHelperProgram(program);
}

HelperInUse::~HelperInUse() {
    spectrum::setScreenHelperProgram(saved_);
}

LimitsInUse::LimitsInUse(const spectrum::ScreenLimits& limits) : saved_(spectrum::screenLimits()) {
    spectrum::setScreenLimits(limits);
}

LimitsInUse::~LimitsInUse() {
    spectrum::setScreenLimits(saved_);
}

} // namespace spectrum_test
