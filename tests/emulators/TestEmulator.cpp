/*
 * Builds shell scripts that stand in for emulators in tests and reads back what they record. Each
 * script first writes its arguments, each followed by a NUL byte, to a temporary file, then
 * renames it to "<path>.args"; the mere existence of that file is what hasRun and waitForArguments
 * poll for. A held script then loops until "<path>.go" appears, which releaseTestEmulator creates,
 * or until 1200 checks of 0.05 s (60 s) have passed. At the end it creates "<path>.ended" for
 * waitForEnd. The waits poll every 10 ms.
 */
#include "TestEmulator.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace testing_support {

namespace {
QString argsFile(const QString& path) {
    return path + QStringLiteral(".args");
}

// Splits on NUL bytes, so "a\0b c\0" gives {"a", "b c"}; bytes after the last NUL are dropped, and
// an unreadable file gives an empty list, the same as a run with no arguments.
QStringList readArguments(const QString& file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray data = f.readAll();
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\0') {
            out << QString::fromUtf8(data.mid(start, i - start));
            start = i + 1;
        }
    }
    return out;
}

QString writeScript(const QString& path, const char* tail) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    // On a failed open the path is still returned, with no script behind it, so the callers' waits
    // simply time out.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return path;
    // Written to a temporary file first and renamed, so a reader never sees half of it.
    f.write("#!/bin/sh\n"
            "out=\"$0.args\"\n"
            "tmp=\"$out.$$\"\n"
            "printf '%s\\0' \"$@\" > \"$tmp\"\n"
            "mv \"$tmp\" \"$out\"\n");
    f.write(tail);
    f.close();
    // The owner execute bit is what lets the file be started directly as a program.
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                     QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    return path;
}
} // namespace

QString writeTestEmulator(const QString& path) {
    return writeScript(path, "");
}

QString writeHeldEmulator(const QString& path) {
    return writeScript(path, "n=0\n"
                             "while [ ! -e \"$0.go\" ] && [ $n -lt 1200 ]; do\n"
                             "  sleep 0.05; n=$((n+1))\n"
                             "done\n"
                             ": > \"$0.ended\"\n");
}

void releaseTestEmulator(const QString& path) {
    QFile f(path + QStringLiteral(".go"));
    // Opening for writing creates an empty file, and its existence alone ends the held script's
    // loop.
    f.open(QIODevice::WriteOnly);
}

bool waitForEnd(const QString& path, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path + QStringLiteral(".ended"))) {
        if (timer.elapsed() > timeoutMs) return false;
        // Lets the test's own Qt objects handle queued events while waiting.
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return true;
}

bool hasRun(const QString& path) {
    return QFile::exists(argsFile(path));
}

std::optional<QStringList> waitForArguments(const QString& path, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!hasRun(path)) {
        if (timer.elapsed() > timeoutMs) return std::nullopt;
        QCoreApplication::processEvents();
        QThread::msleep(10);
    }
    return readArguments(argsFile(path));
}

bool anyStartedWithin(const QStringList& paths, int ms) {
    QElapsedTimer timer;
    timer.start();
    // The do-while looks at least once even when ms is 0; unlike the other waits, it runs no
    // events in between.
    do {
        for (const QString& p : paths)
            if (hasRun(p)) return true;
        QThread::msleep(10);
    } while (timer.elapsed() < ms);
    return false;
}

} // namespace testing_support
