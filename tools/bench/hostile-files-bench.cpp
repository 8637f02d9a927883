// hostile-files-bench [ROUNDS]: what hostile game files cost the program on the Files tab.
// A catalogue holds one game per hostile file (a bzip2 bomb of 6 GiB of zeros, a gzip bomb,
// a zip bomb, a sampled recording named .tzx, a tape of 8 MB of zeros, a snapshot with a short
// screen page, a FIFO, a link to /dev/zero) and a plain tape game after each. With the main
// window shown on the Files tab, each hostile game is shown, then a plain one, ROUNDS times
// (default 5), the files read afresh each round. It reports
//
//   memory         the program's peak resident memory while the hostile games are shown,
//                  against its resident memory before (target: within 50 MB), and the
//                  largest helper process
//   plain after    how soon a plain game's screen comes after a hostile game, against plain
//                  games shown after plain games
//   closing        from closing the window while the slowest hostile read runs until the
//                  window is gone and no read is left running (target: under 1 s); the
//                  helper itself stays for the next read
//
// The times stand beside their limit measured in the same run, starting /bin/true and waiting
// for it, with the ratio.
//
// The window platform is QT_QPA_PLATFORM when set, else "offscreen".
#include "BenchSupport.h"
#include "Catalogue.h"

#include "app/frmMain.h"
#include "db/Database.h"
#include "db/Layout.h"
#include "emulators/FilesPage.h"
#include "emulators/LoadingScreenFrame.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"
#include "spectrum/ScreenService.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Hostile {
    const char* name;
    QByteArray file; // empty for the special files
};

// A line of /proc/self/status in kB ("VmRSS", "VmHWM").
long statusKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ')[0].toLong();
    return -1;
}

// Starts a new peak: the kernel's high-water mark of resident memory is set to what is
// resident now.
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

// Child processes of `pid` ("self" for this one) that have not ended (or not been waited for).
int children(const QString& pid = QStringLiteral("self")) {
    int n = 0;
    QDirIterator tasks(QStringLiteral("/proc/%1/task").arg(pid), QDir::Dirs | QDir::NoDotAndDotDot);
    while (tasks.hasNext()) {
        QFile f(tasks.next() + QStringLiteral("/children"));
        const QByteArray pids =
            f.open(QIODevice::ReadOnly) ? f.readAll().simplified() : QByteArray();
        if (!pids.isEmpty()) n += int(pids.count(' ')) + 1;
    }
    return n;
}

// Reads the screen helper has running: its children.
int reads() {
    const qint64 helper = spectrum::ScreenService::instance().helperProcessId();
    return helper > 0 ? children(QString::number(helper)) : 0;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    // 96 streams of 64 MiB of zeros, one after another: 6 GiB once unpacked, in a few KB.
    const QByteArray bomb = spectrum_test::bzip2Bomb(64).repeated(96);
    const std::vector<Hostile> hostile{
        {"bomb.tzx", bomb},
        {"bomb.tap.gz", spectrum_test::gzipped(QByteArray(64 << 20, '\0'))},
        {"bomb.zip", spectrum_test::zipped(QByteArray(64 << 20, '\0'), "BOMB.TAP")},
        {"recording.tzx", spectrum_test::cswRecording(300)},
        {"zeros.tap", QByteArray(8 << 20, '\0')},
        {"short.z80", spectrum_test::z80WithShortScreenPage(100)},
        {"fifo.tap", {}},
        {"zero.sna", {}},
    };
    const int kinds = int(hostile.size());
    const int games = 2 * kinds * rounds;

    QTemporaryDir tmp;
    const QDir folder(tmp.path());
    bench::makeCatalogue(folder.filePath(db::kDatabaseFileName), games);

    general::setDataFolder(tmp.path());
    bench::BenchPrompts prompts("hostile-files-bench");
    std::vector<double> plainAfterPlain, plainAfterHostile, hostileShown;
    bool ok = true;
    long before = 0, peak = 0;
    double closing = 0;
    int left = -1, others = -1;
    {
        auto w = std::make_unique<app::frmMain>(prompts);
        w->Form_Load();
        // In list order: hostile, plain, hostile, plain... each file of its own, so that every
        // round reads afresh. Showing a game reads its row again.
        for (int k = 1; k <= games; ++k) {
            const int kind = ((k - 1) / 2) % kinds;
            QString path;
            if (k % 2 == 0) {
                path = folder.filePath(QStringLiteral("plain%1.tap").arg(k));
                spectrum_test::writeFile(
                    path, spectrum_test::tapWithScreen(spectrum_test::patternScreen(k)));
            } else {
                path = folder.filePath(
                    QStringLiteral("%1-%2").arg(k).arg(QLatin1String(hostile[size_t(kind)].name)));
                const QByteArray& file = hostile[size_t(kind)].file;
                if (!file.isEmpty())
                    spectrum_test::writeFile(path, file);
                else if (path.endsWith(QLatin1String(".tap")))
                    ::mkfifo(QFile::encodeName(path).constData(), 0600);
                else
                    QFile::link(QStringLiteral("/dev/zero"), path);
            }
            const char* column = path.endsWith(QLatin1String(".tzx"))   ? "TZXPath"
                                 : path.endsWith(QLatin1String(".z80")) ? "Z80Path"
                                 : path.endsWith(QLatin1String(".sna")) ? "SNAPath"
                                                                        : "TAPPath";
            general::connection().execute(
                QStringLiteral("UPDATE Game SET SNAPath='',Z80Path='',TAPPath='',TZXPath='',"
                               "%1=? WHERE ID=?")
                    .arg(QLatin1String(column)),
                {path, w->lvwGame()->id(k)});
        }
        w->show();
        w->setCurrentTab(6);
        QLabel* caption = w->files().fraLoadingScreen->lblLoadingScreen;
        // Shows game k and waits for the frame's answer; its time in ms.
        const auto show = [&](int k) {
            caption->clear();
            QElapsedTimer t;
            t.start();
            w->showGame(w->lvwGame()->id(k));
            while (caption->text().isEmpty() && t.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            return t.nsecsElapsed() / 1e6;
        };
        // Plain after plain first: every other game is plain, each read for the first time.
        show(2);
        for (int k = 4; k <= games; k += 2)
            plainAfterPlain.push_back(show(k));
        // The caches now know the plain files; the hostile ones are still new, and the plain
        // games after them are shown afresh through their own files' new dates.
        for (int k = 2; k <= games; k += 2) {
            QFile f(folder.filePath(QStringLiteral("plain%1.tap").arg(k)));
            if (f.open(QIODevice::ReadWrite))
                f.setFileTime(QDateTime::currentDateTime().addSecs(k),
                              QFileDevice::FileModificationTime);
        }
        before = statusKb("VmRSS:");
        resetPeak();
        for (int k = 1; k <= games; k += 2) {
            hostileShown.push_back(show(k));
            if (caption->text() != QLatin1String("No loading screen found.")) ok = false;
            plainAfterHostile.push_back(show(k + 1));
            if (!caption->text().startsWith(QLatin1String("plain"))) ok = false;
        }
        peak = statusKb("VmHWM:");

        // Closing while the slowest hostile read (the bomb, read afresh) runs.
        QFile bombFile(folder.filePath(QStringLiteral("1-bomb.tzx")));
        if (bombFile.open(QIODevice::ReadWrite))
            bombFile.setFileTime(QDateTime::currentDateTime().addDays(1),
                                 QFileDevice::FileModificationTime);
        w->showGame(w->lvwGame()->id(1));
        QElapsedTimer t;
        t.start();
        while (reads() == 0 && t.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        t.restart();
        w->close();
        w.reset();
        while (reads() > 0 && t.elapsed() < 5000)
            QThread::usleep(100);
        closing = t.nsecsElapsed() / 1e6;
        left = reads();
        // Beside the helper, nothing of this process's is left running.
        others = children() - (spectrum::ScreenService::instance().helperProcessId() > 0 ? 1 : 0);
    }
    // The helper on each hostile file on its own, started without a copy of this process (as
    // a fork would make it, whose pages would count as the helper's).
    long helperPeak = 0;
    const QByteArray helper = QFile::encodeName(QCoreApplication::applicationDirPath() +
                                                QStringLiteral("/tapevault-screen"));
    for (int k = 1; k <= 2 * kinds; k += 2) {
        const QString name =
            QStringLiteral("%1-%2").arg(k).arg(QLatin1String(hostile[size_t((k - 1) / 2)].name));
        const QByteArray file = QFile::encodeName(folder.filePath(name));
        char* args[] = {const_cast<char*>(helper.constData()), const_cast<char*>(file.constData()),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, helper.constData(), &actions, nullptr, args, environ) == 0) {
            int status = 0;
            struct rusage usage {};
            if (wait4(pid, &status, 0, &usage) == pid)
                helperPeak = std::max(helperPeak, usage.ru_maxrss);
        } else {
            ok = false;
        }
        posix_spawn_file_actions_destroy(&actions);
    }

    const double limit = bench::trueStartMs();
    std::printf("Hostile game files on the Files tab (%d rounds of %d, platform %s)\n", rounds,
                kinds, qgetenv("QT_QPA_PLATFORM").constData());
    std::printf("%-52s %8.2f\n", "starting /bin/true, median (ms): the limit", limit);
    std::printf("%-52s %8.1f\n", "program resident before (MB)", before / 1024.0);
    std::printf("%-52s %8.1f   target <= 50\n", "peak above that while hostile games show (MB)",
                (peak - before) / 1024.0);
    std::printf("%-52s %8.1f\n", "helper on a hostile file, largest peak (MB)",
                helperPeak / 1024.0);
    const auto timed = [limit](const char* what, double ms, const char* target) {
        std::printf("%-52s %8.2f  x%-7.1f %s\n", what, ms, ms / limit, target);
    };
    timed("hostile game answered, median (ms)", bench::median(hostileShown), "");
    timed("plain game after a plain one, median (ms)", bench::median(plainAfterPlain), "");
    timed("plain game after a hostile one, median (ms)", bench::median(plainAfterHostile), "");
    timed("plain game after a hostile one, worst (ms)",
          *std::max_element(plainAfterHostile.begin(), plainAfterHostile.end()), "");
    timed("closing during the bomb's read (ms)", closing, "target < 1000");
    std::printf("%-52s %8d\n", "reads left running after closing", left);
    std::printf("%-52s %8d\n", "other processes left after closing", others);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f on %d processors while measuring\n", load[0],
                    QThread::idealThreadCount());
    if (!ok || left != 0 || others != 0 || prompts.unexpected)
        std::fprintf(stderr, "hostile-files-bench: a screen was shown where none should be, or "
                             "none where one should\n");
    return ok && left == 0 && others == 0 && prompts.unexpected == 0 ? 0 : 1;
}
