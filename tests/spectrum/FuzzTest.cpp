// Mutants of small game files, screens and poke files through every reader of a user's file:
// cut short, bits flipped, length fields made huge, bytes scrambled, packed in gzip, bzip2 or
// zip. Whatever a mutant holds, each reader must come back, with a screen of the right size or
// none, within the bounds the readers set themselves (the loading-screen helper's memory and
// time limits, the size bounds of the files read in the program's own process).
#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"
#include "spectrum/LoadingScreen.h"
#include "spectrum/Pok.h"
#include "spectrum/Scr.h"
#include "spectrum/UserFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>
#include <thread>

using namespace spectrum_test;

namespace {

using Random = std::mt19937;

int below(Random& random, int n) {
    return n <= 0 ? 0 : int(random() % unsigned(n));
}

// One mutation of `file`; `kind` picks which.
QByteArray mutant(QByteArray file, Random& random, int kind) {
    if (file.isEmpty()) return file;
    const int size = int(file.size());
    switch (kind) {
    case 0: // cut short
        return file.left(below(random, size));
    case 1: // a few bits flipped
        for (int i = 1 + below(random, 8); i > 0; --i)
            file[below(random, size)] ^= char(1 << below(random, 8));
        return file;
    case 2: { // a length field that promises everything: 16 or 32 bits of ones, or a sign bit
        const int at =
            below(random, std::min(size, 256)) + (below(random, 2) ? 0 : below(random, size));
        const int width = below(random, 2) ? 2 : 4;
        for (int i = 0; i < width && at + i < size; ++i)
            file[at + i] = i + 1 == width && below(random, 3) == 0 ? '\x80' : '\xff';
        return file;
    }
    case 3: { // a run of bytes scrambled
        const int at = below(random, size);
        for (int i = at; i < std::min(size, at + 1 + below(random, 64)); ++i)
            file[i] = char(random());
        return file;
    }
    case 4: { // a stretch repeated, or taken out
        const int at = below(random, size);
        const int length = 1 + below(random, std::min(4096, size - at));
        if (below(random, 2))
            return file.insert(at, file.mid(at, length).repeated(1 + below(random, 8)));
        return file.remove(at, length);
    }
    default: // packed, and the packed bytes mutated in turn half of the time
        QByteArray packed = below(random, 3) == 0   ? gzipped(file)
                            : below(random, 2) == 0 ? bzipped(file)
                                                    : zipped(file, "GAME.TZX");
        return below(random, 2) ? mutant(packed, random, below(random, 5)) : packed;
    }
}

struct Fixture {
    const char* name; // its extension tells the reader what it is meant to be
    QByteArray file;
};

// Runs `check` on `count` mutants of the fixtures, `threads` at a time; mutant n is the same
// in every run (its seed is n), so a failure names the one to look at. Each mutant goes to a
// file of its own: rewriting one file makes the file system write it out each time.
void forMutants(const std::vector<Fixture>& fixtures, int count, int threads,
                const std::function<void(const Fixture&, const QByteArray&, int)>& check) {
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int n = t; n < count; n += threads) {
                Random random(unsigned(n) * 2654435761u + 1);
                const Fixture& fixture = fixtures[size_t(n) % fixtures.size()];
                check(fixture, mutant(fixture.file, random, below(random, 6)), n);
            }
        });
    for (std::thread& w : workers)
        w.join();
}

// Built with the sanitizers, the helper runs several times slower than it does for a user: its
// time limits grow with it, so that a slow mutant is not taken for a stuck one.
class SanitizedTime {
public:
    SanitizedTime() : saved_(spectrum::screenLimits()) {
#ifdef TAPEVAULT_SANITIZED
        spectrum::ScreenLimits slower = saved_;
        slower.milliseconds *= 6;
        slower.processorSeconds *= 6;
        spectrum::setScreenLimits(slower);
#endif
    }
    ~SanitizedTime() {
        spectrum::setScreenLimits(saved_);
    }

private:
    spectrum::ScreenLimits saved_;
};

TEST(Fuzzing, LoadingScreensOfMutatedGameFiles) {
    const SanitizedTime time;
    const QByteArray screen = patternScreen(7);
    const QByteArray tap = tapWithScreen(screen);
    const std::vector<Fixture> fixtures{
        {"sna", sna48(screen)},
        {"tap", tap},
        {"tzx", tzxWithScreen(screen, false)},
        {"tzx", tzxWithScreen(screen, true)},
        {"z80", snapshot128("z80", screen, patternScreen(8), 0x08)},
        {"szx", snapshot128("szx", screen, patternScreen(8), 0x00)},
        {"z80", z80WithShortScreenPage(7000)},
        {"gz", gzipped(tap)},
        {"bz2", bzipped(tzxWithScreen(screen, false))},
        {"zip", zipped(sna48(screen), "GAME.SNA")},
    };
    QTemporaryDir dir;
    std::mutex lock;
    std::map<spectrum::ScreenRead, int> outcomes;
    forMutants(fixtures, 1500, 2, [&](const Fixture& fixture, const QByteArray& file, int n) {
        const QString path =
            dir.filePath(QStringLiteral("mutant-%1.%2").arg(n).arg(QLatin1String(fixture.name)));
        ASSERT_TRUE(writeFile(path, file));
        const spectrum::ScreenResult result = spectrum::runScreenHelper(path);
        QFile::remove(path);
        std::lock_guard<std::mutex> guard(lock);
        ++outcomes[result.outcome];
        // The helper came back on its own, within its budget, by one of its own ends.
        EXPECT_TRUE(result.outcome == spectrum::ScreenRead::Found ||
                    result.outcome == spectrum::ScreenRead::None ||
                    result.outcome == spectrum::ScreenRead::Refused ||
                    result.outcome == spectrum::ScreenRead::OverBudget)
            << "mutant " << n << " of a ." << fixture.name << ": outcome " << int(result.outcome);
        EXPECT_EQ(result.screen.size(),
                  result.outcome == spectrum::ScreenRead::Found ? spectrum::kScreenSize : 0)
            << "mutant " << n;
    });
    // The mutants are mild enough that many still hold their screen, and fierce enough that
    // many do not.
    EXPECT_GT(outcomes[spectrum::ScreenRead::Found], 100);
    EXPECT_GT(outcomes[spectrum::ScreenRead::None], 100);
}

TEST(Fuzzing, ScreenDumpsOfMutatedScreens) {
    const QByteArray screen = pictureScreen();
    const std::vector<Fixture> fixtures{{"scr", screen},
                                        {"scr", screen.left(spectrum::kBitmapSize)}};
    QTemporaryDir dir;
    forMutants(fixtures, 2000, 1, [&](const Fixture&, const QByteArray& file, int n) {
        const QImage direct = spectrum::decodeScr(file);
        const bool screenSized =
            file.size() == spectrum::kScreenSize || file.size() == spectrum::kBitmapSize;
        EXPECT_EQ(direct.isNull(), !screenSized) << "mutant " << n;
        if (!direct.isNull()) {
            EXPECT_EQ(direct.size(), QSize(256, 192)) << "mutant " << n;
        }
        // The same through the file reader and the image handler, as a picture is shown.
        const QString path = dir.filePath(QStringLiteral("mutant-%1.scr").arg(n));
        ASSERT_TRUE(writeFile(path, file));
        spectrum::UserFile::Status status = spectrum::UserFile::Status::Ok;
        const QImage shown = spectrum::readUserImage(path, &status);
        QFile::remove(path);
        if (screenSized) {
            EXPECT_EQ(shown, direct) << "mutant " << n;
        } else if (!shown.isNull()) { // packed mutants may happen to be pictures of other kinds
            EXPECT_LE(qint64(shown.sizeInBytes()), qint64(64) << 20) << "mutant " << n;
        }
    });
}

TEST(Fuzzing, PokeFilesOfMutatedPokeFiles) {
    const QByteArray pok = "NInfinite lives\n"
                           "M  8 35136  0  58\n"
                           "Z  8 35137  0 201\n"
                           "NStart on level 5\n"
                           "Z  3 49152  4   0\n"
                           "NEnergy\n"
                           "Z  8 40000 256 100\n"
                           "Y\n";
    const std::vector<Fixture> fixtures{{"pok", pok}, {"pok", pok.repeated(40)}};
    QTemporaryDir dir;
    forMutants(fixtures, 2000, 1, [&](const Fixture&, const QByteArray& file, int n) {
        const QString path = dir.filePath(QStringLiteral("mutant-%1.pok").arg(n));
        ASSERT_TRUE(writeFile(path, file));
        const auto rows = spectrum::readPokFile(path);
        QFile::remove(path);
        EXPECT_EQ(rows.has_value(), spectrum::parsePok(file).has_value()) << "mutant " << n;
        if (rows)
            for (const spectrum::PokeRow& row : *rows) {
                // What the Notes/Pokes tab's boxes take.
                EXPECT_LE(row.poke.size(), 9) << "mutant " << n;
                EXPECT_LE(row.description.size(), 255) << "mutant " << n;
            }
    });
}

} // namespace
