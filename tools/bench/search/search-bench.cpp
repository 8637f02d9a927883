// search-bench [N] [RUNS]: times the Search window's All Matches over a catalogue of N
// generated games (default 32767, made by the catalogue generator in a temporary folder),
// from the click on "Search" until the main window shows the first game found.
// Two searches: "*" (every game) and a two-letter prefix taken from the catalogue itself.
// Prints the median and the spread of RUNS runs (default 15) for each, as elapsed time and as
// the processor time the program itself used (the build machine is shared, so elapsed time
// also counts the waits for a free core).
// The window platform is QT_QPA_PLATFORM when set, else "offscreen".
#include "BenchSupport.h"
#include "Catalogue.h"

#include "app/frmMain.h"
#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "search/frmSearch.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double cpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QApplication app(argc, argv);
    if (argc > 3) {
        std::fprintf(stderr, "usage: search-bench [N] [RUNS]\n");
        return 2;
    }
    const int games = argc >= 2 ? QString::fromLocal8Bit(argv[1]).toInt() : 32767;
    const int runs = argc == 3 ? std::max(1, QString::fromLocal8Bit(argv[2]).toInt()) : 15;
    if (games < 1) {
        std::fprintf(stderr, "search-bench: N must be at least 1\n");
        return 2;
    }
    QTemporaryDir folder;
    general::setDataFolder(folder.path());
    bench::makeCatalogue(general::databasePath(), games);

    bench::BenchPrompts prompts("search-bench");
    app::frmMain main(prompts);
    main.show(); // runs the start-up: the whole catalogue in the list
    QApplication::processEvents();
    const int catalogue = main.lvwGame()->count();
    if (catalogue == 0 || prompts.unexpected) {
        std::fprintf(stderr, "search-bench: the catalogue did not load\n");
        return 1;
    }
    // A prefix that real games have: the first two letters of the middle game of the list.
    const QString prefix = main.lvwGame()->text(catalogue / 2 + 1, 0).left(2);

    int failures = 0;
    std::printf("Search, All Matches by Game over %d games, %d runs each:\n", catalogue, runs);
    for (const QString& text : {QStringLiteral("*"), prefix}) {
        std::vector<double> ms, cpu;
        int found = 0;
        for (int r = 0; r < runs; ++r) {
            prompts.drive = [&](QDialog& d) {
                d.findChild<QLineEdit*>(QStringLiteral("txtSearch"))->setText(text);
                auto* search = d.findChild<QPushButton*>(QStringLiteral("cmdSearch(0)"));
                QElapsedTimer timer;
                const double cpu0 = cpuMs();
                timer.start();
                search->click();
                QApplication::processEvents(); // the main window repaints with the result
                ms.push_back(timer.nsecsElapsed() / 1e6);
                cpu.push_back(cpuMs() - cpu0);
            };
            main.cmdAction[4]->click();
            found = main.lvwGame()->count();
            if (main.iSelected_Item() != 1 || found == 0) ++failures;
        }
        std::sort(ms.begin(), ms.end());
        std::printf("  \"%s\": %d games found, median %.1f ms (fastest %.1f, slowest %.1f), "
                    "processor time median %.1f ms\n",
                    qPrintable(text), found, bench::median(ms), ms.front(), ms.back(),
                    bench::median(cpu));
    }
    main.Form_Unload();
    bench::forgetWindowSettings();
    if (failures || prompts.unexpected) {
        std::fprintf(stderr, "search-bench: %d searches did not show a game\n", failures);
        return 1;
    }
    return 0;
}
