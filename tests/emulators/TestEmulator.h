#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace testing_support {

// Writes a small executable script at `path` that, when started, records the arguments it
// received in "<path>.args" (each followed by a NUL byte). Returns `path`.
QString writeTestEmulator(const QString& path);

// Like writeTestEmulator, but the script then runs until releaseTestEmulator(path) (at most a
// minute), and writes "<path>.ended" as it ends.
QString writeHeldEmulator(const QString& path);
void releaseTestEmulator(const QString& path);
// True once a held emulator has ended.
bool waitForEnd(const QString& path, int timeoutMs = 10000);

// The arguments the test emulator at `path` received, once it has run; nothing when it has
// not run within `timeoutMs`.
std::optional<QStringList> waitForArguments(const QString& path, int timeoutMs = 10000);

// True when the emulator has recorded a start; looks only once, without waiting.
bool hasRun(const QString& path);

// Waits briefly, then tells whether any of these emulators recorded a start.
bool anyStartedWithin(const QStringList& paths, int ms = 400);

} // namespace testing_support
