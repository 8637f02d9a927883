// collection-bench [FILES] [ENTRIES] [RUNS]: scans a generated collection of FILES game files
// (default 20,000), a third of them zip archives, identifying every file against the index of
// a DAT file of ENTRIES entries (default 65,000; three quarters of the files are listed in it),
// into a fresh catalogue RUNS times (default 3). The scan runs as the scan window runs it, batch
// by batch, without the window. Prints files per second of wall time (median), how many files
// were identified and attached, and the peak memory of the process during the scans.
#include "BenchSupport.h"
#include "Catalogue.h"

#include "db/Database.h"
#include "db/Layout.h"
#include "scan/Checksums.h"
#include "scan/DatIndex.h"
#include "scan/Scanner.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>
#include <zip.h>

namespace {

using bench::cpuSeconds;
using bench::resetPeak;
using bench::statusMiB;

// Prefixes data with its length as two bytes, low byte first, so a tape is a chain of
// length-prefixed blocks. The length must stay below 65,536 to fit; the blocks built here stay
// under 800 bytes.
QByteArray block(const QByteArray& data) {
    QByteArray out;
    out.append(char(data.size() & 0xff)).append(char(data.size() >> 8));
    return out + data;
}

// A whole tape of a header and a code block of a few hundred bytes, different for every n.
QByteArray tapeOf(int n) {
    // The 18-byte header has byte 1 set to 3 and bytes 2 to 11 holding n as text, padded with
    // spaces and cut to ten characters. Bytes 12 and 13 hold the code length, low byte first, and
    // the rest stay zero. For n = 42, the text is "42" and eight spaces.
    QByteArray header(18, '\0');
    header[1] = 0x03;
    header.replace(2, 10, QByteArray::number(n).leftJustified(10, ' ', true));
    // Seeding by n makes the same n always give the same bytes, so the checksums written into the
    // DAT match the file written from the same tape. The code length is 256 to 767 bytes.
    std::mt19937 rng(quint32(n) * 2654435761u + 7u);
    QByteArray code(256 + int(rng() % 512), '\0');
    for (char& c : code)
        c = char(rng() & 0xff);
    header[12] = char(code.size() & 0xff);
    header[13] = char(code.size() >> 8);
    // The code block starts with one 0xff byte, so 300 bytes of code become a 301-byte block plus
    // its two length bytes.
    return block(header) + block(QByteArray(1, char(0xff)) + code);
}

// Fails if the file cannot be opened or fewer bytes than data holds are written.
bool writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Creates the archive, or empties an existing one, and adds a single member read from data in
// memory. The final 0 tells libzip not to free data, which must stay alive until zip_close reads
// it. If the add fails, the source is freed here because the archive never took it. Returns true
// only when both the add and the close succeed.
bool writeZip(const QString& path, const QString& member, const QByteArray& data) {
    int error = 0;
    zip_t* archive =
        zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) return false;
    zip_source_t* source =
        zip_source_buffer(archive, data.constData(), zip_uint64_t(data.size()), 0);
    const bool ok =
        source && zip_file_add(archive, member.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8) >= 0;
    if (!ok && source) zip_source_free(source);
    return zip_close(archive) == 0 && ok;
}

// Titles index this with % 24, but publisher names in main use % 23, so the last word never names
// a publisher.
const char* const kWords[] = {"Alien",  "Blaster", "Cavern", "Dragon", "Escape", "Frenzy",
                              "Gold",   "Hunter",  "Island", "Jungle", "Knight", "Laser",
                              "Maze",   "Ninja",   "Orbit",  "Pirate", "Quest",  "Robot",
                              "Saucer", "Tower",   "Vortex", "Wizard", "Zombie", "Uranium"};

// For n = 30 this gives kWords[6] and kWords[1], "Gold Blaster 30". The number keeps every title
// unique.
QString titleOf(int n) {
    return QStringLiteral("%1 %2 %3").arg(kWords[n % 24], kWords[(n / 24) % 24]).arg(n);
}

} // namespace

int main(int argc, char** argv) {
    QTemporaryDir runtime;
    bench::runHeadless(runtime);
    QCoreApplication app(argc, argv);
    // Arguments are read with atoi and not checked, so a word that is not a number counts as 0.
    const int files = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int entries = argc > 2 ? std::atoi(argv[2]) : 65000;
    const int runs = argc > 3 ? std::atoi(argv[3]) : 3;

    QTemporaryDir work;
    const QString tree = work.filePath(QStringLiteral("collection"));
    const QString dats = work.filePath(QStringLiteral("dats"));
    QDir().mkpath(dats);
    // The files: short DOS-era names in folders of 500; every third one zipped.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<datafile>\n\t<header>\n\t\t<name>Sinclair ZX "
                     "Spectrum - Games</name>\n\t</header>\n";
    int listed = 0;
    for (int n = 0; n < files; ++n) {
        // Folders hold 500 files each: n = 1234 goes into folder 2, which was created when n
        // reached 1000.
        const QString folder = QStringLiteral("%1/%2").arg(tree).arg(n / 500);
        if (n % 500 == 0) QDir().mkpath(folder);
        const QByteArray data = tapeOf(n);
        // Six-digit padding gives G001234.TAP. A zip is named by the unpadded n, so G2.ZIP holds
        // G000002.TAP.
        const QString name = QStringLiteral("G%1.TAP").arg(n, 6, 10, QLatin1Char('0'));
        // n % 3 == 2 zips every third file, which is why files / 3 is printed as the zipped count.
        // For 20,000 files that is 6,666.
        const bool ok = n % 3 == 2
                            ? writeZip(folder + QStringLiteral("/G%1.ZIP").arg(n), name, data)
                            : writeFile(folder + QLatin1Char('/') + name, data);
        if (!ok) {
            std::fprintf(stderr, "collection-bench: cannot write in %s\n", qPrintable(folder));
            return 1;
        }
        // n % 4 == 3 leaves one file in four out of the DAT. With 20,000 files, 15,000 are listed.
        if (n % 4 == 3) continue; // not listed: named by its file name
        // For n = 30: year 1982 + 30 % 12 = 1988, publisher kWords[7], giving "Gold Blaster 30
        // (1988)(Hunter Soft)".
        const QString game = QStringLiteral("%1 (%2)(%3 Soft)")
                                 .arg(titleOf(n))
                                 .arg(1982 + n % 12)
                                 .arg(kWords[n % 23]);
        // The rom entry carries the exact size, CRC32 and SHA-1 of the tape bytes. The scanner can
        // therefore match the file by content, even inside a zip and under a different file name.
        xml += "\t<game name=\"" + game.toUtf8() + "\">\n\t\t<rom name=\"" + game.toUtf8() +
               ".tap\" size=\"" + QByteArray::number(data.size()) + "\" crc=\"" +
               scan::hexOf(scan::crc32Of(data)).toLatin1() + "\" sha1=\"" +
               scan::hexOf(scan::sha1Of(data)).toLatin1() + "\"/>\n\t</game>\n";
        ++listed;
    }
    // The rest of the entries: files the collection does not have.
    std::mt19937 rng(1986);
    // Counting on from listed brings the total to exactly entries. Titles numbered from files +
    // listed cannot collide with the listed ones. The SHA-1 is 40 random hex digits, and
    // everything comes from a fixed seed.
    for (int k = listed; k < entries; ++k) {
        const QByteArray name =
            QStringLiteral("%1 (19%2)(Other)").arg(titleOf(files + k)).arg(82 + k % 12).toUtf8();
        QByteArray sha1;
        for (int i = 0; i < 20; ++i)
            sha1 += QByteArray::number(int(rng() & 0xff), 16).rightJustified(2, '0');
        xml += "\t<game name=\"" + name + "\">\n\t\t<rom name=\"" + name + ".tzx\" size=\"" +
               QByteArray::number(int(1000 + rng() % 60000)) + "\" crc=\"" +
               QByteArray::number(quint32(rng()), 16) + "\" sha1=\"" + sha1 + "\"/>\n\t</game>\n";
    }
    xml += "</datafile>\n";
    if (!writeFile(dats + QStringLiteral("/Spectrum.dat"), xml)) return 1;
    // Any difference between the index size and the entries written stops the benchmark before
    // anything is timed.
    const std::optional<scan::DatIndex> index = scan::DatIndex::build(dats);
    if (!index || index->size() != entries) {
        std::fprintf(stderr, "collection-bench: the index holds %lld of %d entries\n",
                     index ? index->size() : 0LL, entries);
        return 1;
    }

    // The 1,000-game catalogue is made once, since its path must not exist. Each run gets a copy,
    // so every scan starts from the same catalogue.
    const QString templatePath = work.filePath(QStringLiteral("template.db"));
    bench::makeCatalogue(templatePath, 1000);
    std::vector<double> rates, cpuRates;
    double peak = 0;
    scan::Counters last;
    int identified = 0;
    for (int run = 0; run < runs; ++run) {
        const QString path = work.filePath(QStringLiteral("run%1.db").arg(run));
        // Each run copies to a new name because QFile::copy does not replace an existing file.
        QFile::copy(templatePath, path);
        db::Database db;
        db.open(path);
        // The peak is reset after the database opens, so VmHWM read after the scan covers the
        // scan. peak keeps the highest value over all runs.
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = cpuSeconds();
        // The clock covers building the scanner, find() and every batch. Any batch result other
        // than Written ends the benchmark.
        scan::Scanner scanner(db, tree);
        scanner.setDatIndex(&*index);
        if (!scanner.find()) return 1;
        while (!scanner.finished())
            if (scanner.writeBatch(250, 100) != scan::Scanner::Batch::Written) {
                std::fprintf(stderr, "collection-bench: the scan stopped\n");
                return 1;
            }
        const double seconds = double(clock.nsecsElapsed()) / 1e9;
        peak = std::max(peak, statusMiB("VmHWM:"));
        rates.push_back(double(files) / seconds);
        // With several threads at work, the processor rate can be lower than the wall rate.
        cpuRates.push_back(double(files) / (cpuSeconds() - cpuStart));
        // The counters and identified count are overwritten by each run, so the printed figures
        // come from the last run.
        last = scanner.counters;
        identified = int(scanner.takeLog().filter(QStringLiteral("Identified: ")).size());
    }
    std::printf("collection scan: %d files (%d zipped), %d DAT entries, median of %d runs\n", files,
                files / 3, entries, runs);
    std::printf("  files per second: %.0f wall, %.0f of processor time (all threads)\n",
                bench::median(rates), bench::median(cpuRates));
    std::printf("  identified: %d, games added: %lld, files attached: %lld, skipped: %lld\n",
                identified, last.added, last.attached, last.skipped);
    std::printf("  peak memory: %.0f MiB\n", peak);
    return 0;
}
