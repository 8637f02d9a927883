#pragma once

#include "spectrum/ScreenService.h"

#include <QString>

// Stand-ins for the screen helper that go wrong in the ways a helper can: each records its
// process ID in "<path>.pid" as it starts (after running `before`, shell lines of the test's).
namespace spectrum_test {

enum class StandIn {
    Hangs,   // reads nothing and answers nothing
    Crashes, // ends by a signal at once
    Babbles, // writes zeros without end
    Floods,  // announces an answer of 1 GiB and writes it; "<path>.done" once all is written
};

QString writeHelperStandIn(const QString& path, StandIn kind, const QString& before = {});

// The stand-in's process ID once it has started (0 when it did not within `ms`), and the file
// removed so that the next start is seen.
qint64 standInPid(const QString& path, int ms = 10000);

// True once the process has ended (a process ended but not yet waited for counts), within `ms`.
bool processGone(qint64 pid, int ms = 10000);

// Names another helper program, or other limits, while it lives.
class HelperInUse {
public:
    explicit HelperInUse(const QString& program);
    ~HelperInUse();

private:
    QString saved_;
};

class LimitsInUse {
public:
    explicit LimitsInUse(const spectrum::ScreenLimits& limits);
    ~LimitsInUse();

private:
    spectrum::ScreenLimits saved_;
};

} // namespace spectrum_test
