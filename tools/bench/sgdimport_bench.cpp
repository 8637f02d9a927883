// sgdimport-bench [RECORDS] [REPEATS]: imports a generated SGD file into an empty catalogue
// through the import window, then again with "Ignore games that already exist" ticked.
// Prints records per second for both runs (median of the repeats), the peak memory, and the
// memory the file's records take between reading and converting.
#include "BenchSupport.h"

#include "app/frmMain.h"
#include "db/Database.h"
#include "db/Layout.h"
#include "sgdimport/frmConvertDB.h"
#include "shell/General.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <random>
#include <sys/resource.h>
#include <vector>

namespace {

void put(QByteArray& line, int column, int width, const QByteArray& text) {
    const QByteArray cut = text.left(width);
    line.replace(column - 1, cut.size(), cut);
}

// Records of a plausible catalogue: titles from a word list, a few hundred publishers and a
// few thousand authors that repeat, the usual joystick, type and language codes.
void writeSgdFile(const QString& path, int records) {
    std::mt19937 rng(1982);
    auto pick = [&rng](const auto& list) { return list[rng() % std::size(list)]; };
    const char* words[] = {"Knight", "Lore",   "Jet",    "Set",   "Willy", "Manic", "Miner",
                           "Atic",   "Atac",   "Sabre",  "Wulf",  "Alien", "Night", "Shade",
                           "Gun",    "Fright", "Skool",  "Daze",  "Head",  "Heels", "Batman",
                           "Cobra",  "Elite",  "Hobbit", "Chase", "Rebel", "Star",  "Raider",
                           "Deep",   "Space",  "Lunar",  "Pod"};
    const char* joysticks[] = {"K", "KC",   "K2C", "12CR",   "12", "C",    "R",   "AMX",
                               "N", "TODO", "",    "KCI1I2", "I2", "K2CR", "KI1", "2C"};
    const char* types[] = {"Arc", "Arc/Adv", "Adv", "Spo", "Sim", "Str", "Puzz", "Util", ""};
    const char* languages[] = {"Eng", "Eng", "Eng", "Eng", "Spa", "Ger", "Fre", "Ita", "Cze"};
    std::vector<QByteArray> publishers, authors;
    for (int i = 0; i < 300; ++i)
        publishers.push_back(QByteArray(pick(words)) + " Soft" + QByteArray::number(i) + " Ltd");
    publishers.push_back(""); // some records name no publisher
    for (int i = 0; i < 2000; ++i)
        authors.push_back(QByteArray(pick(words)) + " O'" + QByteArray(pick(words)) +
                          QByteArray::number(i));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) std::abort();
    for (int r = 0; r < records; ++r) {
        QByteArray line(250, ' ');
        put(line, 1, 36, QByteArray(pick(words)) + ' ' + pick(words) + ' ' + QByteArray::number(r));
        put(line, 38, 4, QByteArray::number(1982 + int(rng() % 11)));
        put(line, 43, 36, publishers[rng() % publishers.size()]);
        put(line, 80, 3, "48");
        put(line, 88, 5, pick(joysticks));
        put(line, 94, 12, "GAME.TZX");
        put(line, 107, 7, pick(types));
        put(line, 119, 7, "48256");
        put(line, 143, 3, pick(languages));
        put(line, 151, 100, authors[rng() % authors.size()]);
        file.write(line + "\r\n");
    }
}

// The records type the import reads into, whatever it is.
template <typename W, typename R> R recordsOf(bool (W::*)(R&));
using Records = decltype(recordsOf(&sgdimport::frmConvertDB::Read_SGD_File));

// Bytes of the heap in use.
double heapBytes() {
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

// What the import holds of the file between reading it and converting its records: the
// heap its records take, measured as what freeing them gives back (the log it writes while
// reading is left out).
double recordsHeld(sgdimport::frmConvertDB& w) {
    auto records = std::make_unique<Records>();
    if (!w.Read_SGD_File(*records)) return -1;
    const double withRecords = heapBytes();
    records.reset();
    return withRecords - heapBytes();
}

// Processor time of this process so far, user and system, in seconds.
double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QApplication app(argc, argv);
    const int records = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;

    QTemporaryDir work;
    const QString sgdPath = QDir(work.path()).filePath(QStringLiteral("BENCH.DAT"));
    writeSgdFile(sgdPath, records);

    // Wall-clock rates, and rates per second of processor time (what the import costs when
    // the machine is shared with other work).
    std::vector<double> first, second, firstCpu, secondCpu;
    double held = 0;
    for (int rep = 0; rep < repeats; ++rep) {
        QTemporaryDir folder;
        general::setDataFolder(folder.path());
        db::createDatabaseFile(general::databasePath());
        bench::BenchPrompts prompts("sgdimport-bench");
        prompts.file = sgdPath;
        prompts.questions = ui::Answer::Yes;
        prompts.reportBoxes = false; // the conversion's own boxes, read through lastText
        {
            app::frmMain main(prompts);
            main.Form_Load();
            sgdimport::ConvertSGD_Click(main);
            sgdimport::frmConvertDB* w = sgdimport::importWindow(main);
            for (int run = 0; run < 2; ++run) {
                w->chkIgnore->setChecked(run == 1);
                QElapsedTimer timer;
                const double cpuBefore = cpuSeconds();
                timer.start();
                w->cmdAction[0]->click();
                const double seconds = timer.nsecsElapsed() / 1e9;
                const double cpu = cpuSeconds() - cpuBefore;
                if (prompts.lastText != QLatin1String("Database converted successfully.") ||
                    (run == 0 && w->written != records) || (run == 1 && w->ignored != records)) {
                    std::fprintf(stderr,
                                 "sgdimport-bench: the import did not run as expected "
                                 "(written %lld, ignored %lld)\n",
                                 w->written, w->ignored);
                    return 1;
                }
                (run == 0 ? first : second).push_back(records / seconds);
                (run == 0 ? firstCpu : secondCpu).push_back(records / cpu);
            }
            if (rep == 0) held = recordsHeld(*w);
            main.Form_Unload();
        }
        general::setDataFolder(QString());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("sgdimport: %d records, median of %d runs\n", records, repeats);
    std::printf("  import into an empty catalogue: %8.0f records/s (%8.0f per processor second)\n",
                bench::median(first), bench::median(firstCpu));
    std::printf("  second import, ignoring games:  %8.0f records/s (%8.0f per processor second)\n",
                bench::median(second), bench::median(secondCpu));
    std::printf("  peak memory (max RSS):          %8.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf("  records held after reading:     %8.2f MB for a file of %.2f MB\n", held / 1e6,
                QFileInfo(sgdPath).size() / 1e6);
    return 0;
}
