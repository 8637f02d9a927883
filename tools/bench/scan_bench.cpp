// scan-bench [FILES] [RUNS]: adds a generated collection of FILES game files (default 20,000)
// to a generated catalogue of 32,767 games through the scan window, RUNS times (default 3),
// each time on a fresh copy of the catalogue, then scans the same tree once more (every file
// attached already). Prints files per second of wall time and of processor time (medians),
// the main window's reload afterwards, and the peak memory of the process.
//
// The tree: TOSEC-style names ("Title (Year)(Publisher)[flags].ext") in one folder per first
// letter, each file a small whole tape (the scan takes only whole files) and each screen a
// whole one; 30% of the files are of games the catalogue holds, the rest of new games from a few
// hundred publishers; some games come as TAP and TZX, some with an "[a]" alternate; a third of
// the files have a screen beside them, in the folder or in its SCRSHOT folder.
#include "BenchSupport.h"
#include "Catalogue.h"

#include "app/frmMain.h"
#include "db/Database.h"
#include "db/Layout.h"
#include "maintenance/UtilitiesPage.h"
#include "scan/frmScan.h"
#include "shell/General.h"
#include "spectrum/ScrFormat.h"
#include "ui/Prompts.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTreeView>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

struct CatalogueGame {
    QString title, year, publisher;
};

std::vector<CatalogueGame> readCatalogue(const QString& path) {
    db::Database db;
    db.open(path);
    std::vector<CatalogueGame> out;
    for (db::Recordset rs =
             db.openRecordset("SELECT Game, Year, PublisherName FROM Game LEFT JOIN Publishers ON "
                              "PublisherCode = Publisher ORDER BY ID");
         !rs.eof(); rs.moveNext())
        out.push_back({rs.text(0), rs.text(1), rs.text(2)});
    return out;
}

void write(const QByteArray& path, const QByteArray& contents) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ::write(fd, contents.constData(), size_t(contents.size())) != contents.size()) {
        std::perror(path.constData());
        std::exit(1);
    }
    ::close(fd);
}

// The scan takes only whole files: a small tape of a header and a data block, the same blocks
// in a TZX, and a whole (black) screen.
QByteArray tapeBlock(const QByteArray& body) {
    const int length = int(body.size()) + 1;
    QByteArray block;
    block.append(char(length & 0xff)).append(char(length >> 8)).append(body);
    char sum = 0;
    for (char c : body)
        sum = char(sum ^ c);
    return block.append(sum);
}

const QByteArray& tape() {
    static const QByteArray t = [] {
        QByteArray header(18, '\0');
        header[1] = 0x03;
        header.replace(2, 10, "bench     ");
        header[12] = 0x01;
        header[15] = char(0x80);
        header[17] = char(0x80);
        return tapeBlock(header) + tapeBlock(QByteArray("\xff\xc9", 2));
    }();
    return t;
}

const QByteArray& tzx() {
    static const QByteArray t = [] {
        QByteArray out("ZXTape!\x1a\x01\x14", 10);
        const QByteArray blocks = tape();
        for (qsizetype at = 0; at < blocks.size();) {
            const int length = static_cast<unsigned char>(blocks[at]) |
                               (static_cast<unsigned char>(blocks[at + 1]) << 8);
            out.append('\x10').append("\xe8\x03", 2).append(blocks.mid(at, 2 + length));
            at += 2 + length;
        }
        return out;
    }();
    return t;
}

const QByteArray kScreen(6912, '\0');

struct TreeSummary {
    int files = 0, games = 0, known = 0, screens = 0;
};

TreeSummary writeTree(const QString& root, int files, const std::vector<CatalogueGame>& known) {
    std::mt19937 rng(2048);
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* words[] = {"Alien",  "Blaster", "Cavern",  "Dragon", "Escape", "Frenzy",
                           "Gold",   "Hunter",  "Island",  "Jungle", "Knight", "Laser",
                           "Maze",   "Ninja",   "Orbit",   "Pirate", "Quest",  "Robot",
                           "Saucer", "Tower",   "Uranium", "Vortex", "Wizard", "Zombie"};
    std::vector<QString> publishers;
    for (int i = 0; i < 300; ++i)
        publishers.push_back(QStringLiteral("%1 Soft %2").arg(words[i % 24]).arg(i));

    TreeSummary summary;
    QDir().mkpath(root);
    std::vector<int> knownOrder(known.size());
    for (size_t i = 0; i < known.size(); ++i)
        knownOrder[i] = int(i);
    std::shuffle(knownOrder.begin(), knownOrder.end(), rng);
    size_t nextKnown = 0;
    const int knownFiles = files * 3 / 10;
    int fileCount = 0, screenTurn = 0;
    QSet<QString> written;
    for (int g = 0; fileCount < files; ++g) {
        const bool isKnown = fileCount < knownFiles && nextKnown < known.size();
        QString title, year, publisher;
        if (isKnown) {
            const CatalogueGame& k = known[size_t(knownOrder[nextKnown++])];
            title = k.title;
            year = k.year.isEmpty() ? QStringLiteral("19xx") : k.year;
            publisher = k.publisher.isEmpty() ? QStringLiteral("-") : k.publisher;
            // Collections put the article last.
            if (title.startsWith(QLatin1String("The ")))
                title = title.mid(4) + QStringLiteral(", The");
            ++summary.known;
        } else {
            title =
                QStringLiteral("%1 %2 %3").arg(words[between(0, 23)], words[between(0, 23)]).arg(g);
            year = QString::number(between(1982, 1993));
            publisher = publishers[size_t(between(0, 299))];
        }
        // A folder per first letter; file names never hold a slash.
        title.replace(QLatin1Char('/'), QLatin1Char('-'));
        const QChar first = title.at(0).toUpper();
        const QString folder = root + QLatin1Char('/') + (first.isLetter() ? QString(first) : "0");
        QDir().mkpath(folder + QStringLiteral("/SCRSHOT"));
        const QString base = QStringLiteral("%1 (%2)(%3)").arg(title, year, publisher);

        QStringList names{base + QStringLiteral(".tap")};
        const int kind = between(0, 9);
        if (kind < 2)
            names << base + QStringLiteral(".tzx");
        else if (kind < 3)
            names << base + QStringLiteral("[a].tap");
        for (const QString& name : names) {
            if (fileCount >= files) break;
            // The catalogue holds a few games twice; their files are written once.
            const QString path = folder + QLatin1Char('/') + name;
            if (written.contains(path)) continue;
            written.insert(path);
            write(QFile::encodeName(path), name.endsWith(QLatin1String(".tzx")) ? tzx() : tape());
            ++fileCount;
            if (++screenTurn % 3 == 0) {
                const QString screenBase = name.left(name.lastIndexOf(QLatin1Char('.')));
                const QString at =
                    chance(0.5) ? folder + QStringLiteral("/SCRSHOT/") : folder + QLatin1Char('/');
                write(QFile::encodeName(at + screenBase + QStringLiteral(".scr")), kScreen);
                ++summary.screens;
            }
        }
        ++summary.games;
    }
    summary.files = fileCount;
    return summary;
}

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The process's peak resident memory since the last reset, in MiB.
double peakMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

double currentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return -1;
}

// Peak memory counts from here on: the catalogue and tree generation do not count.
void resetPeak() {
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly)) refs.write("5");
}

struct Run {
    double wall = 0, cpu = 0, reloadMs = 0, findMs = 0;
    scan::Counters counters;
};

// One press of Start: the scan until its last log line, then the main window's reload.
Run scanOnce(scan::frmScan* w) {
    Run run;
    QElapsedTimer clock;
    double cpuStart = 0, cpuAtEnd = 0;
    qint64 endNs = -1, foundNs = -1;
    auto* model = w->lvwScan->model();
    auto hook = QObject::connect(model, &QAbstractItemModel::rowsInserted, w,
                                 [&](const QModelIndex&, int, int last) {
                                     const QString line = model->index(last, 0).data().toString();
                                     if (foundNs < 0 && line.startsWith(QLatin1String("Found "))) {
                                         foundNs = clock.nsecsElapsed();
                                     }
                                     if (line.startsWith(QLatin1String("Finished.")) ||
                                         line.startsWith(QLatin1String("The scan stopped"))) {
                                         endNs = clock.nsecsElapsed();
                                         cpuAtEnd = cpuSeconds();
                                     }
                                 });
    cpuStart = cpuSeconds();
    clock.start();
    w->cmdAction[0]->click();
    const qint64 totalNs = clock.nsecsElapsed();
    QObject::disconnect(hook);
    if (endNs < 0) {
        std::fprintf(stderr, "scan-bench: the scan did not finish:\n%s\n",
                     qPrintable(w->logLines().mid(w->logLines().size() - 5).join('\n')));
        std::exit(1);
    }
    run.wall = double(endNs) / 1e9;
    run.cpu = cpuAtEnd - cpuStart;
    run.reloadMs = double(totalNs - endNs) / 1e6;
    run.findMs = double(foundNs) / 1e6;
    run.counters = w->counters();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QApplication app(argc, argv);
    spectrum::registerScrFormat(); // as the program does: screens are pictures
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    const int catalogueGames = 32767;

    QTemporaryDir work;
    const QString templateFolder = work.filePath(QStringLiteral("template"));
    QDir().mkpath(templateFolder);
    const QString templatePath = QDir(templateFolder).filePath(db::kDatabaseFileName);
    bench::makeCatalogue(templatePath, catalogueGames);
    const QString tree = work.filePath(QStringLiteral("collection"));
    const TreeSummary t = writeTree(tree, files, readCatalogue(templatePath));
    std::printf("scan: %d files of %d games (%d games of the catalogue), %d screens, "
                "catalogue of %d games; %d runs\n",
                t.files, t.games, t.known, t.screens, catalogueGames, runs);
    resetPeak();

    std::vector<double> rate, withReload, cpuRate, reload, finding, secondRate, secondCpuRate;
    double loaded = 0;
    double firstPeak = 0;
    scan::Counters first, again;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir folder;
        QFile::copy(templatePath, QDir(folder.path()).filePath(db::kDatabaseFileName));
        general::setDataFolder(folder.path());
        bench::BenchPrompts prompts("scan-bench");
        prompts.folder = tree;
        prompts.questions = ui::Answer::Yes; // "Add the games of this folder to the catalogue?"
        {
            app::frmMain main(prompts);
            main.Form_Load();
            if (r == 0) loaded = currentMiB();
            main.utilities().cmdScan->click();
            scan::frmScan* w = scan::scanWindow(main);
            if (!w) {
                std::fprintf(stderr, "scan-bench: no scan window\n");
                return 1;
            }
            const Run one = scanOnce(w);
            if (r == 0) firstPeak = peakMiB();
            rate.push_back(one.counters.found / one.wall);
            withReload.push_back(one.counters.found / (one.wall + one.reloadMs / 1000));
            cpuRate.push_back(one.counters.found / one.cpu);
            reload.push_back(one.reloadMs);
            finding.push_back(one.findMs);
            first = one.counters;
            if (r == 0) {
                const Run two = scanOnce(w);
                secondRate.push_back(two.counters.found / two.wall);
                secondCpuRate.push_back(two.counters.found / two.cpu);
                again = two.counters;
            }
            main.Form_Unload();
        }
        general::setDataFolder(QString());
        if (prompts.unexpected) return 1;
    }

    std::printf("  first scan: %lld found, %lld games added, %lld updated, %lld files attached, "
                "%lld pictures, %lld skipped\n",
                first.found, first.added, first.updated, first.attached, first.pictures,
                first.skipped);
    std::printf("  files/s, wall time, median:               %8.0f   (target >= 5000)\n",
                bench::median(rate));
    std::printf("  files/s, wall time with the reload after:  %8.0f\n", bench::median(withReload));
    std::printf("  files/s, processor time:                   %8.0f\n", bench::median(cpuRate));
    std::printf("  finding the files and reading the names:   %8.0f ms\n", bench::median(finding));
    std::printf("  the main window's reload after the scan:   %8.0f ms\n", bench::median(reload));
    std::printf("  second scan of the tree, all attached:     %8.0f files/s (%0.f per processor "
                "second); %lld added, %lld skipped\n",
                bench::median(secondRate), bench::median(secondCpuRate), again.added,
                again.skipped);
    std::printf("  memory (resident): %.1f MiB with the catalogue loaded, peak %.1f MiB after "
                "one scan, %.1f MiB after a second scan in the same window (target <= 150 MB)\n",
                loaded, firstPeak, peakMiB());
    return 0;
}
