// loading-screen-bench [GAMES] [KB]: how soon the Files tab shows a game's loading screen.
// Each of GAMES generated games (default 41) gets its own TZX file of about KB kilobytes
// (default 300): a BASIC loader, the screen, and code blocks, as a multi-load game is
// saved. With the main window shown on the Files tab, each game is shown in turn and timed:
//
//   Put_Game        the call itself (the files are read by the helper program, later)
//   frame filled    from the call until the frame shows the screen and the file's name:
//                   first with files never read (cold), then again (cached)
//   reading alone   readLoadingScreen on one file never read before, without the window
//   helper started  the first read of a new screen service: the helper's own start, then
//                   the read
//   processor time  per file, which the machine's load hardly changes: a read through the
//                   screen service (the helper and its child), starting the helper for each
//                   file as the program did before, starting /bin/true
//
// beside their limit measured in the same run: starting /bin/true and waiting for it, what any
// design that starts a process per file pays at least; and the ratio.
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
#include "spectrum/LoadingScreen.h"
#include "ui/Prompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QThread>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <libspectrum.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Processor time of the children waited for so far, in ms.
double childrenMs() {
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Processor time per run of `program` with `argument` (none when empty), output dropped.
double spawnedMs(const QByteArray& program, const QByteArray& argument, int runs) {
    const double before = childrenMs();
    for (int i = 0; i < runs; ++i) {
        char* argv[] = {const_cast<char*>(program.constData()),
                        argument.isEmpty() ? nullptr : const_cast<char*>(argument.constData()),
                        nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ) == 0)
            waitpid(pid, nullptr, 0);
        posix_spawn_file_actions_destroy(&actions);
    }
    return (childrenMs() - before) / runs;
}

// A standard-speed block: flag byte, data, checksum.
void appendBlock(libspectrum_tape* tape, quint8 flag, const QByteArray& data) {
    const size_t length = size_t(data.size()) + 2;
    auto* bytes = libspectrum_new(libspectrum_byte, length);
    bytes[0] = flag;
    std::memcpy(bytes + 1, data.constData(), size_t(data.size()));
    quint8 sum = flag;
    for (char c : data)
        sum ^= quint8(c);
    bytes[length - 1] = sum;
    libspectrum_tape_block* block = libspectrum_tape_block_alloc(LIBSPECTRUM_TAPE_BLOCK_ROM);
    libspectrum_tape_block_set_data_length(block, length);
    libspectrum_tape_block_set_data(block, bytes);
    libspectrum_tape_block_set_pause(block, 1000);
    libspectrum_tape_append_block(tape, block);
}

QByteArray header(int type, const char* name, int length, int start) {
    QByteArray h(1, char(type));
    h.append(QByteArray(name).leftJustified(10, ' ', true));
    for (int v : {length, start, 32768}) {
        h.append(char(v & 0xff));
        h.append(char((v >> 8) & 0xff));
    }
    return h;
}

QByteArray multiLoadTzx(int seed, int kilobytes) {
    static const bool ready = libspectrum_init() == LIBSPECTRUM_ERROR_NONE;
    (void)ready;
    libspectrum_tape* tape = libspectrum_tape_alloc();
    const QByteArray basic(40, '\x20');
    appendBlock(tape, 0x00, header(0, "loader", basic.size(), 10));
    appendBlock(tape, 0xff, basic);
    QByteArray screen(6912, '\0');
    for (int i = 0; i < screen.size(); ++i)
        screen[i] = char((i * 13 + seed * 7) & 0xff);
    appendBlock(tape, 0x00, header(3, "SCREEN$", 6912, 16384));
    appendBlock(tape, 0xff, screen);
    int written = 7000;
    for (int part = 0; written < kilobytes * 1024; ++part) {
        QByteArray code(40000, '\0');
        for (int i = 0; i < code.size(); ++i)
            code[i] = char((i * 31 + part + seed) & 0xff);
        appendBlock(tape, 0x00, header(3, "level", code.size(), 24576));
        appendBlock(tape, 0xff, code);
        written += code.size() + 40;
    }
    libspectrum_byte* buffer = nullptr;
    size_t length = 0;
    QByteArray out;
    if (libspectrum_tape_write(&buffer, &length, tape, LIBSPECTRUM_ID_TAPE_TZX) ==
        LIBSPECTRUM_ERROR_NONE)
        out = QByteArray(reinterpret_cast<const char*>(buffer), qsizetype(length));
    libspectrum_free(buffer);
    libspectrum_tape_free(tape);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QApplication app(argc, argv);
    const int games = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 41;
    const int kilobytes = argc > 2 ? std::max(8, QString::fromLocal8Bit(argv[2]).toInt()) : 300;

    QTemporaryDir tmp;
    const QString folder = tmp.path();
    bench::makeCatalogue(QDir(folder).filePath(db::kDatabaseFileName), games);
    qint64 fileSize = 0;
    {
        db::Database db;
        db.open(QDir(folder).filePath(db::kDatabaseFileName));
        std::vector<qint64> ids;
        for (db::Recordset rs = db.openRecordset(QStringLiteral("SELECT ID FROM Game")); !rs.eof();
             rs.moveNext())
            ids.push_back(rs.field(QStringLiteral("ID")).toInt64());
        for (size_t i = 0; i < ids.size(); ++i) {
            const QString path = QDir(folder).filePath(QStringLiteral("game%1.tzx").arg(i));
            QFile f(path);
            const QByteArray tzx = multiLoadTzx(int(i), kilobytes);
            fileSize = tzx.size();
            if (!f.open(QIODevice::WriteOnly) || f.write(tzx) != tzx.size()) return 1;
            db.execute(QStringLiteral("UPDATE Game SET SNAPath='',Z80Path='',TAPPath='',"
                                      "TZXPath=? WHERE ID=?"),
                       {path, ids[i]});
        }
        db.close();
    }

    general::setDataFolder(folder);
    bench::BenchPrompts prompts("loading-screen-bench");
    std::vector<double> puts, cold, cached;
    bool ok = true;
    {
        app::frmMain w(prompts);
        w.Form_Load();
        w.show();
        w.setCurrentTab(6);
        QLabel* caption = w.files().fraLoadingScreen->lblLoadingScreen;
        const int count = w.lvwGame()->count();
        for (int pass = 0; pass < 2; ++pass) {
            for (int k = 1; k <= count; ++k) {
                const qint64 id = w.lvwGame()->id(k);
                caption->clear();
                QElapsedTimer t;
                t.start();
                w.showGame(id);
                const double put = t.nsecsElapsed() / 1e6;
                while (caption->text().isEmpty() && t.elapsed() < 10000)
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
                const double filled = t.nsecsElapsed() / 1e6;
                if (!caption->text().endsWith(QLatin1String(".tzx"))) ok = false;
                if (pass == 0) {
                    puts.push_back(put);
                    cold.push_back(filled);
                } else {
                    cached.push_back(filled);
                }
            }
        }
        w.Form_Unload();
    }
    // Fresh copies, made first: files the reader has never seen, under names of their own.
    std::vector<double> reads, firsts;
    const int copies = std::min(games, 21);
    for (int i = 0; i < copies; ++i)
        QFile::copy(QDir(folder).filePath(QStringLiteral("game%1.tzx").arg(i)),
                    QDir(folder).filePath(QStringLiteral("copy%1.tzx").arg(i)));
    for (int i = 0; i < copies; ++i) {
        const QString copy = QDir(folder).filePath(QStringLiteral("copy%1.tzx").arg(i));
        QElapsedTimer t;
        t.start();
        if (!spectrum::loadingScreen(copy)) ok = false;
        reads.push_back(t.nsecsElapsed() / 1e6);
    }
    for (int i = 0; i < 5; ++i) {
        spectrum::ScreenService fresh;
        spectrum::ScreenAsk ask;
        ask.source.path = QDir(folder).filePath(QStringLiteral("game%1.tzx").arg(i));
        ask.remembered = false;
        QElapsedTimer t;
        t.start();
        if (fresh.run(ask).outcome != spectrum::ScreenRead::Found) ok = false;
        firsts.push_back(t.nsecsElapsed() / 1e6);
    }
    const double limit = bench::trueStartMs();

    // Processor time per file: the service's helper is waited for as the service ends.
    constexpr int kRuns = 50;
    const QString oneFile = QDir(folder).filePath(QStringLiteral("game0.tzx"));
    const double beforeService = childrenMs();
    {
        spectrum::ScreenService service;
        for (int i = 0; i < kRuns; ++i) {
            spectrum::ScreenAsk ask;
            ask.source.path = oneFile;
            ask.remembered = false;
            if (service.run(ask).outcome != spectrum::ScreenRead::Found) ok = false;
        }
    }
    const double serviceCpu = (childrenMs() - beforeService) / kRuns;
    // The same for a file of 100 bytes: what a read costs whatever the file.
    const QString tiny = QDir(folder).filePath(QStringLiteral("tiny.tap"));
    {
        QFile f(tiny);
        if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(100, '\x7f')) != 100) ok = false;
    }
    const double beforeTiny = childrenMs();
    {
        spectrum::ScreenService service;
        for (int i = 0; i < kRuns; ++i) {
            spectrum::ScreenAsk ask;
            ask.source.path = tiny;
            ask.remembered = false;
            service.run(ask);
        }
    }
    const double tinyCpu = (childrenMs() - beforeTiny) / kRuns;
    const double perFileCpu = spawnedMs(QFile::encodeName(spectrum::screenHelperProgram()),
                                        QFile::encodeName(oneFile), kRuns);
    const double trueCpu = spawnedMs("/bin/true", {}, kRuns);

    std::printf("Loading screen on the Files tab (%d games, TZX files of %lld KB, platform %s)\n",
                games, fileSize / 1024, qgetenv("QT_QPA_PLATFORM").constData());
    const auto row = [limit](const char* what, double ms, const char* target) {
        std::printf("%-44s %8.2f %8.2f %7.2f   %s\n", what, ms, limit, ms / limit, target);
    };
    std::printf("%-44s %8s %8s %7s\n", "median (ms)", "figure", "/bin/true", "ratio");
    row("Put_Game", bench::median(puts), "");
    row("frame filled, files not yet read", bench::median(cold), "target <= 50");
    row("frame filled, files read before", bench::median(cached), "");
    row("reading one file not read before", bench::median(reads), "target <= 2");
    row("first read, starting the helper for it", bench::median(firsts), "");
    std::printf("%-44s %8s %8s %7s\n", "processor time per file (ms)", "figure", "/bin/true",
                "ratio");
    const auto cpu = [trueCpu](const char* what, double ms) {
        std::printf("%-44s %8.2f %8.2f %7.2f\n", what, ms, trueCpu, ms / trueCpu);
    };
    cpu("a read through the screen service", serviceCpu);
    cpu("the same, of a file of 100 bytes", tinyCpu);
    cpu("a helper started for the file", perFileCpu);
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) > 0)
        std::printf("load average %.2f on %d processors while measuring\n", load[0],
                    QThread::idealThreadCount());
    if (!ok || prompts.unexpected)
        std::fprintf(stderr, "loading-screen-bench: a screen was missing\n");
    return ok && prompts.unexpected == 0 ? 0 : 1;
}
