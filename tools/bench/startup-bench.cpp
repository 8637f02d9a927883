// startup-bench [N] [RUNS]: how fast Tapevault starts and shows games with N generated games
// (without N: 32767 and 100000), next to the same figures for an empty catalogue, measured in
// one run.
//
//   start-up   process start (fork) to the first game painted on the main window, as a
//              separate process sees it; median of RUNS starts after one warm-up. The process
//              is this benchmark started again as "startup-bench --start FOLDER": it runs the
//              program's own start-up on the catalogue in FOLDER and ends once the first game
//              is painted.
//   CPU time   user + system time of those processes (steady when the machine is busy)
//   peak RSS   the largest resident set of those processes
//   Load_All   reloading every list of a started main window, in this process; median
//   Put_Game   showing one game, in this process; median over 101 games spread over the list
//   saving     inserting a game and finding its new ID, in this process; median of RUNS
//   ordering   a click on the "Publisher" header of a freshly loaded list (either way in
//              turn), in this process; median of RUNS
//
// The window platform is QT_QPA_PLATFORM when set, else "offscreen".
#include "BenchSupport.h"
#include "Catalogue.h"

#include "app/Application.h"
#include "app/Program.h"
#include "app/frmMain.h"
#include "app/frmSplash.h"
#include "db/Layout.h"
#include "gamelist/GameListView.h"
#include "records/GameDetailsPage.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Start {
    double ms = 0;
    double cpuMs = 0;
    long peakKiB = 0;
};

// Starts this benchmark again in its start-up mode on the catalogue in `folder` and waits
// for its report.
std::optional<Start> startOnce(const QString& folder) {
    int out[2];
    if (pipe(out) != 0) return std::nullopt;
    const QByteArray self = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray where = folder.toLocal8Bit();
    QElapsedTimer clock;
    clock.start();
    const pid_t pid = fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        execl(self.constData(), self.constData(), "--start", where.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::optional<double> shownAt;
    QByteArray seen;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) {
        seen.append(buf, n);
        if (!shownAt && seen.contains("first-game-shown")) shownAt = clock.nsecsElapsed() / 1e6;
    }
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!shownAt || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    const double cpu = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    return Start{*shownAt, cpu, usage.ru_maxrss};
}

struct Figures {
    double startMs = 0, startCpuMs = 0, peakMiB = 0, loadAllMs = 0, putGameMs = -1, saveNewMs = -1,
           sortMs = -1;
    bool ok = true;
};

Figures measure(const QString& folder, int runs) {
    Figures f;
    std::vector<double> starts, cpus;
    long peak = 0;
    for (int r = 0; r <= runs; ++r) {
        std::optional<Start> s = startOnce(folder);
        if (!s) {
            std::fprintf(stderr, "startup-bench: the start-up did not report in %s\n",
                         qPrintable(folder));
            f.ok = false;
            return f;
        }
        if (r == 0) continue; // warm-up: file cache, font cache
        starts.push_back(s->ms);
        cpus.push_back(s->cpuMs);
        peak = std::max(peak, s->peakKiB);
    }
    f.startMs = bench::median(starts);
    f.startCpuMs = bench::median(cpus);
    f.peakMiB = peak / 1024.0;

    general::setDataFolder(folder);
    bench::BenchPrompts prompts("startup-bench");
    {
        app::frmMain w(prompts);
        w.Form_Load();
        std::vector<double> loads;
        for (int r = 0; r < runs; ++r) {
            QElapsedTimer t;
            t.start();
            w.Load_All();
            loads.push_back(t.nsecsElapsed() / 1e6);
        }
        f.loadAllMs = bench::median(loads);
        const int count = w.lvwGame()->count();
        if (count > 0) {
            std::vector<double> puts;
            for (int k = 0; k <= 100; ++k) {
                const qint64 id = w.lvwGame()->id(1 + int(qint64(count - 1) * k / 100));
                QElapsedTimer t;
                t.start();
                w.showGame(id);
                puts.push_back(t.nsecsElapsed() / 1e6);
            }
            f.putGameMs = bench::median(puts);

            // Saving the shown game again as a new one: the insert, then finding its ID.
            records::GameDetailsPage& page = w.gameDetails();
            std::vector<double> saves;
            for (int r = 0; r < runs; ++r) {
                QElapsedTimer t;
                t.start();
                if (page.Save_Game(QStringLiteral("New")))
                    page.Update_Game_List(QStringLiteral("New"));
                saves.push_back(t.nsecsElapsed() / 1e6);
            }
            f.saveNewMs = bench::median(saves);

            // Ordering by publisher, as a click on the header does, on a list just loaded (so
            // that nothing of an earlier ordering is reused).
            std::vector<double> sorts;
            for (int r = 0; r < runs; ++r) {
                w.Load_All();
                QElapsedTimer t;
                t.start();
                w.lvwGame()->sortByColumn(gamelist::GameListModel::Publisher,
                                          r % 2 ? Qt::DescendingOrder : Qt::AscendingOrder);
                sorts.push_back(t.nsecsElapsed() / 1e6);
            }
            f.sortMs = bench::median(sorts);
            w.lvwGame()->sortByColumn(gamelist::GameListModel::Title, Qt::AscendingOrder);
        }
        w.Form_Unload();
        bench::forgetWindowSettings();
    }
    f.ok = f.ok && prompts.unexpected == 0;
    return f;
}

// The measured process: the program's start-up on the catalogue in `folder`, from the splash
// window to the first game painted, then the end.
int startProgram(int argc, char** argv, const QString& folder) {
    app::Application application(argc, argv);
    general::setDataFolder(folder);
    bench::BenchPrompts prompts("startup-bench");
    const int code =
        app::runProgram(application, prompts, [](app::frmMain& main, app::frmSplash& splash) {
            // The splash timer shows the main window first (the start-up), then this runs.
            QObject::connect(&splash.Timer1, &QTimer::timeout, &main, [&main] {
                main.repaint();
                std::puts("first-game-shown");
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        });
    return prompts.unexpected ? 1 : code;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--start") == 0)
        return startProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QApplication app(argc, argv);
    // Without N: a collection of common size and the largest one start-up is held to.
    std::vector<int> sizes = {32767, 100000};
    if (argc > 1) sizes = {std::max(1, QString::fromLocal8Bit(argv[1]).toInt())};
    const int runs = argc > 2 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 5;
    QTemporaryDir tmp;
    struct Case {
        int games;
        QString folder;
        Figures figures;
    };
    std::vector<Case> cases = {{0, {}, {}}};
    for (int games : sizes)
        cases.push_back({games, {}, {}});
    for (Case& c : cases) {
        c.folder = QDir(tmp.path()).filePath(QString::number(c.games));
        QDir().mkpath(c.folder);
        bench::makeCatalogue(QDir(c.folder).filePath(db::kDatabaseFileName), c.games);
    }
    bool ok = true;
    for (Case& c : cases) {
        c.figures = measure(c.folder, runs);
        ok = ok && c.figures.ok;
    }

    std::printf("Start-up and game display (median of %d runs, platform %s)\n", runs,
                qgetenv("QT_QPA_PLATFORM").constData());
    // One column per catalogue; a figure that has no meaning for an empty one shows "-".
    auto row = [&](const char* label, double Figures::*figure, const char* format, bool withEmpty,
                   const char* note = "") {
        std::printf("%-36s", label);
        for (const Case& c : cases) {
            if (c.games == 0 && !withEmpty)
                std::printf(" %12s", "-");
            else
                std::printf(format, c.figures.*figure);
        }
        std::printf("%s\n", note);
    };
    std::printf("%-36s", "");
    for (const Case& c : cases)
        std::printf(" %12s", qPrintable(QStringLiteral("%1 games").arg(c.games)));
    std::printf("\n");
    row("start-up to first game shown (ms)", &Figures::startMs, " %12.0f", true,
        "   target <= 500 at 32767, <= 300 at 100000");
    row("  CPU time of that start (ms)", &Figures::startCpuMs, " %12.0f", true);
    row("peak memory (MiB)", &Figures::peakMiB, " %12.1f", true, "   target <= 150");
    row("Load_All (ms)", &Figures::loadAllMs, " %12.1f", true);
    row("Put_Game (ms)", &Figures::putGameMs, " %12.2f", false);
    row("saving a new game (ms)", &Figures::saveNewMs, " %12.1f", false);
    row("ordering by publisher (ms)", &Figures::sortMs, " %12.1f", false,
        "   target < 100 at 100000");
    // Wall times stretch when other work shares the processors; the CPU time does not.
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f on %d processors while measuring\n", load[0],
                    QThread::idealThreadCount());
    return ok ? 0 : 1;
}
