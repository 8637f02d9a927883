// dat-bench [ENTRIES] [RUNS]: writes a folder of 180 DAT files holding ENTRIES entries in all
// (default 65,000, as a full release of Spectrum DATs: a few large lists of tapes, snapshots
// and disks, many small ones), then builds the index of that folder RUNS times (default 5) and
// prints the median time, wall and processor, and the peak memory of the build; then saving and
// loading the index, and lookups per second: by size and CRC32 alone (no entry has them), with
// the SHA-1 confirming, and whole identifications of 48 KB files held in memory (checksums
// computed, as the scan will).
#include "BenchSupport.h"

#include "scan/Checksums.h"
#include "scan/DatIndex.h"
#include "scan/Identify.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

namespace {

using bench::cpuSeconds;
using bench::resetPeak;
using bench::statusMiB;

// The contents of the n-th "real" file: 48 KB that differ from file to file.
QByteArray fileContents(int n) {
    // 48 × 1024 = 49,152 bytes. Seeding by n makes fileContents(n) the same when the DAT is
    // written and when files are identified later.
    QByteArray data(48 * 1024, '\0');
    std::mt19937 rng(quint32(n) * 7919u + 1u);
    for (char& c : data)
        c = char(rng() & 0xff);
    return data;
}

// Checksums of one entry exactly as written into a DAT, kept for lookups that must succeed.
struct Known {
    quint32 size, crc;
    scan::Sha1 sha1;
};

struct Generated {
    // Total bytes of XML written over all DAT files.
    qint64 bytes = 0;
    std::vector<Known> sample; // every tenth entry, for lookups that find something
    int realFiles = 0;         // entries made from fileContents(0..realFiles-1)
};

// A fixed seed makes the same entries count always produce the same folder. Entries are spread
// over the 180 lists in proportion to each list's share.
Generated writeDats(const QString& folder, int entries) {
    std::mt19937 rng(1986);
    // Both bounds are included.
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const char* words[] = {"Alien",  "Blaster", "Cavern",  "Dragon", "Escape", "Frenzy",
                           "Gold",   "Hunter",  "Island",  "Jungle", "Knight", "Laser",
                           "Maze",   "Ninja",   "Orbit",   "Pirate", "Quest",  "Robot",
                           "Saucer", "Tower",   "Uranium", "Vortex", "Wizard", "Zombie"};
    // Three of the nine choices are empty, so about a third of the names carry no flag.
    const char* flags[] = {"", "", "", "[a]", "[a2]", "[cr]", "[t +2]", "[h]", "[b]"};
    // Six large lists and 174 small ones, as a release has them.
    struct List {
        QString name, ext;
        int share;
    };
    // The six large lists share 45,000. Each small list gets 20000 / 174 = 114 in integer
    // division, so the total share is 45,000 + 19,836 = 64,836.
    std::vector<List> lists = {{"Games - [TZX]", "tzx", 16000}, {"Games - [TAP]", "tap", 10000},
                               {"Games - [Z80]", "z80", 9000},  {"Games - [SNA]", "sna", 5000},
                               {"Games - [DSK]", "dsk", 2500},  {"Games - [TRD]", "trd", 2500}};
    const char* smallExts[] = {"tap", "tzx", "z80", "sna", "scl", "mdr", "rom", "szx"};
    for (int i = 0; i < 174; ++i)
        lists.push_back({QStringLiteral("Applications - %1 [%2]").arg(words[i % 24]).arg(i),
                         QString::fromLatin1(smallExts[i % 8]), 20000 / 174});
    int shares = 0;
    for (const List& l : lists)
        shares += l.share;

    Generated out;
    QDir().mkpath(folder + QStringLiteral("/TOSEC"));
    int written = 0, game = 0;
    for (size_t li = 0; li < lists.size(); ++li) {
        const List& l = lists[li];
        // With 65,000 entries, the first list gets 65000 × 16000 / 64836 = 16,040 and each small
        // list 114. The last list takes the remainder, so rounding never loses entries. The
        // product is taken in 64 bits because 200,000 × 16,000 would not fit in an int.
        const int count =
            li + 1 == lists.size() ? entries - written : int(qint64(entries) * l.share / shares);
        const QString title = QStringLiteral("Sinclair ZX Spectrum - ") + l.name;
        QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD "
                         "ROM Management Datafile//EN\" \"http://www.logiqx.com/Dats/"
                         "datafile.dtd\">\n<datafile>\n\t<header>\n\t\t<name>" +
                         title.toUtf8() + "</name>\n\t\t<description>" + title.toUtf8() +
                         " (TOSEC-v2023-01-01)</description>\n\t\t<category>TOSEC</category>\n"
                         "\t\t<version>2023-01-01</version>\n\t</header>\n";
        for (int k = 0; k < count; ++k, ++game, ++written) {
            // Two random words, the running game number (unique across all lists), a year from
            // 1982 to 1993, a publisher word and a flag. The name is escaped so it stays valid XML
            // inside the attributes.
            const QString name = QStringLiteral("%1 %2 %3 (%4)(%5 Soft)%6")
                                     .arg(words[between(0, 23)], words[between(0, 23)])
                                     .arg(game)
                                     .arg(between(1982, 1993))
                                     .arg(words[between(0, 23)])
                                     .arg(flags[between(0, 8)])
                                     .toHtmlEscaped();
            Known known;
            // The first entries of the largest list are files the benchmark can hand over.
            if (li == 0 && k < 1000) {
                const QByteArray data = fileContents(k);
                known = {quint32(data.size()), scan::crc32Of(data), scan::sha1Of(data)};
                ++out.realFiles;
            } else {
                // Random sizes never exceed 200,000, which leaves the sizes used for misses below
                // free.
                known.size = quint32(between(1000, 200000));
                known.crc = quint32(rng());
                for (quint8& b : known.sha1)
                    b = quint8(rng());
            }
            // Sampling uses the running count over all lists: 65,000 entries give 6,500 samples,
            // among them real ones at 0, 10, 20 and so on.
            if (written % 10 == 0) out.sample.push_back(known);
            // The MD5 is random bytes, written as hex like the other checksums.
            QByteArray md5(16, '\0');
            for (char& b : md5)
                b = char(rng());
            xml += "\t<game name=\"" + name.toUtf8() + "\">\n\t\t<description>" + name.toUtf8() +
                   "</description>\n\t\t<rom name=\"" + name.toUtf8() + '.' + l.ext.toUtf8() +
                   "\" size=\"" + QByteArray::number(known.size) + "\" crc=\"" +
                   scan::hexOf(known.crc).toLatin1() + "\" md5=\"" + md5.toHex() + "\" sha1=\"" +
                   scan::hexOf(known.sha1).toLatin1() + "\"/>\n\t</game>\n";
        }
        xml += "</datafile>\n";
        QFile file(QStringLiteral("%1/TOSEC/%2 (TOSEC-v2023-01-01).dat").arg(folder, title));
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size()) {
            std::fprintf(stderr, "dat-bench: cannot write %s\n", qPrintable(file.fileName()));
            // A DAT that cannot be written ends the program at once.
            std::exit(1);
        }
        out.bytes += xml.size();
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QCoreApplication app(argc, argv);
    const int entries = argc > 1 ? std::atoi(argv[1]) : 65000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("dats"));
    const QString indexFile = dir.filePath(QStringLiteral("data/dats.index"));
    const Generated generated = writeDats(folder, entries);

    // Resident memory after the DATs are written and before any build, shown beside the peak.
    const double before = statusMiB("VmRSS:");
    resetPeak();
    std::vector<double> wall, cpu;
    std::optional<scan::DatIndex> index;
    scan::BuildSummary summary;
    int progressCalls = 0;
    scan::BuildHooks hooks;
    hooks.progress = [&](int, int, const QString&) { ++progressCalls; };
    // keepGoing always answers yes, so no build is cancelled, and report lines go to stderr.
    hooks.keepGoing = [] { return true; };
    hooks.report = [](const QString& line) { std::fprintf(stderr, "%s\n", qPrintable(line)); };
    for (int r = 0; r < runs; ++r) {
        // Destroying the previous index first means each build runs without the last one still
        // held.
        index.reset();
        QElapsedTimer timer;
        const double c0 = cpuSeconds();
        timer.start();
        index = scan::DatIndex::build(folder, hooks, &summary);
        wall.push_back(timer.nsecsElapsed() / 1e6);
        cpu.push_back((cpuSeconds() - c0) * 1000);
    }
    const double peak = statusMiB("VmHWM:");
    // summary is the one from the last build. It must count every entry and refuse none.
    if (!index || summary.entries != entries || summary.refused != 0) {
        std::fprintf(stderr, "dat-bench: the index holds %lld of %d entries\n",
                     (long long)summary.entries, entries);
        return 1;
    }

    QElapsedTimer timer;
    timer.start();
    if (!index->save(indexFile)) return 1;
    const double saveMs = timer.nsecsElapsed() / 1e6;
    std::vector<double> loadMs, openMs;
    for (int r = 0; r < runs; ++r) {
        timer.start();
        // load reads the saved file. openDatIndex also lists and compares the DAT folder, and
        // since nothing changed, it must not rebuild.
        const bool loaded = bool(scan::DatIndex::load(indexFile));
        loadMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        scan::BuildSummary opened;
        const bool current = bool(scan::openDatIndex(folder, indexFile, {}, &opened));
        openMs.push_back(timer.nsecsElapsed() / 1e6);
        if (!loaded || !current || opened.rebuilt) return 1;
    }

    // Lookups: a million misses (size and CRC32 only), a million hits confirmed by SHA-1.
    std::mt19937 rng(48);
    const int lookups = 1000000;
    int asked = 0, found = 0;
    timer.start();
    for (int i = 0; i < lookups; ++i)
        if (index->identify(quint64(200001 + rng() % 100000), quint32(rng()), [&] {
                ++asked;
                return std::optional<scan::Sha1>();
            }))
            ++found;
    const double missRate = lookups / (timer.nsecsElapsed() / 1e9);
    timer.start();
    for (int i = 0; i < lookups; ++i) {
        // Hits cycle through the sample, and the callback hands over the stored SHA-1 for
        // confirmation. Misses add nothing to found, so it must equal lookups.
        const Known& k = generated.sample[size_t(i) % generated.sample.size()];
        if (index->identify(k.size, k.crc, [&] { return std::optional<scan::Sha1>(k.sha1); }))
            ++found;
    }
    const double hitRate = lookups / (timer.nsecsElapsed() / 1e9);
    if (asked != 0 || found != lookups) {
        std::fprintf(stderr, "dat-bench: lookups went wrong (%d asked, %d found)\n", asked, found);
        return 1;
    }

    // Whole files in memory: as many known as unknown.
    std::vector<QByteArray> files;
    // Odd i gives fileContents(1) to fileContents(199), which are in the DAT as long as the first
    // list has at least 200 entries. Even i gives realFiles + i, which lies past every file
    // written: with realFiles = 1000, i = 4 gives fileContents(1004).
    for (int i = 0; i < 200; ++i)
        files.push_back(fileContents(i % 2 ? i : generated.realFiles + i));
    int identified = 0, rounds = 0;
    timer.start();
    // Identification runs for at least one second and at least two rounds.
    while (timer.elapsed() < 1000 || rounds < 2) {
        for (const QByteArray& f : files)
            if (scan::identifyData(*index, f)) ++identified;
        ++rounds;
    }
    // The rate counts every file handed over, known or not.
    const double fileRate = double(files.size()) * rounds / (timer.nsecsElapsed() / 1e9);
    // Exactly the 100 known files must be identified in each round.
    if (identified != 100 * rounds) {
        std::fprintf(stderr, "dat-bench: %d of %d files identified\n", identified, 100 * rounds);
        return 1;
    }

    std::printf("dat: %d entries in %d DAT files (%.1f MB), median of %d runs\n", entries,
                summary.datFiles, generated.bytes / 1e6, runs);
    std::printf("  building the index:            %8.0f ms (%.0f ms processor)\n",
                bench::median(wall), bench::median(cpu));
    std::printf("  peak memory of the builds:     %8.1f MiB (%.1f MiB before)\n", peak, before);
    std::printf("  index file:                    %8.1f MB, saved in %.0f ms\n",
                QFileInfo(indexFile).size() / 1e6, saveMs);
    std::printf("  loading it:                    %8.1f ms\n", bench::median(loadMs));
    std::printf("  opening it when current:       %8.1f ms (DAT files listed and compared)\n",
                bench::median(openMs));
    std::printf("  lookups, nothing of that size and CRC: %10.0f /s\n", missRate);
    std::printf("  lookups, found and SHA-1 confirmed:    %10.0f /s\n", hitRate);
    std::printf("  48 KB files identified in memory (half known): %6.0f /s\n", fileRate);
    return 0;
}
