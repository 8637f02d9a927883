/*
 * Tests parsing poke files into PokeRow lists and reading them from disk. rowsOf flattens the
 * optional result into (poke, description) pairs, empty when parsing failed, so a whole result
 * compares in one check. The cases cover entries of an N line, M lines and a closing Z line before
 * a final Y, the text added to descriptions for banks and for the value 256, tolerated layouts,
 * name encodings, files refused whole and files refused by their kind or size.
 */
#include "spectrum/Pok.h"

#include "spectrum/GameFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/stat.h>

using spectrum::parsePok;
using spectrum::PokeRow;

namespace {

using Rows = std::vector<std::pair<QString, QString>>;

// A refused file and one giving no rows both become an empty Rows; tests that must tell them apart
// check has_value.
Rows rowsOf(const std::optional<std::vector<PokeRow>>& rows) {
    Rows out;
    if (rows)
        for (const PokeRow& r : *rows)
            out.emplace_back(r.poke, r.description);
    return out;
}

TEST(PokFiles, EntriesBecomeOneRowPerPokeInFileOrder) {
    const QByteArray file = "NInfinite lives\n"
                            "M  8 35136  0  58\n"
                            "Z  8 35137  0 201\n"
                            "NStart on level\n"
                            "Z  3 49152  5   1\n"
                            "NEnergy\n"
                            "Z  8 40000 256  0\n"
                            "NBoth\n"
                            "Z  0 65535 256  0\n"
                            "Y\n";
    // Fields read as bank, address, value, then one not shown; a row's poke is "address,value".
    // Bank 8 adds nothing, banks 3 and 0 add " (bank N)", and value 256 adds " (your value)" after
    // any bank text.
    EXPECT_EQ(rowsOf(parsePok(file)), (Rows{{"35136,0", "Infinite lives"},
                                            {"35137,0", "Infinite lives"},
                                            {"49152,5", "Start on level (bank 3)"},
                                            {"40000,256", "Energy (your value)"},
                                            {"65535,256", "Both (bank 0) (your value)"}}));
}

TEST(PokFiles, LayoutVariantsReadTheSame) {
    const Rows expected{{"23456,0", "Lives"}, {"100,7", "Lives (bank 7)"}};
    // Carriage returns, runs of spaces or tabs, a leading tab, trailing spaces after the name, a
    // blank line, a missing last newline and text after Y all give the same rows.
    const QByteArray files[] = {
        "NLives\nM 8 23456 0 53\nZ 7 100 7 0\nY\n",
        "NLives\r\nM   8 23456   0  53\r\nZ   7   100   7   0\r\nY\r\n",
        "NLives  \n\tM\t8\t23456\t0\t53\nZ 7 100 7 0\n\nY", // tabs, blank line, no last newline
        "NLives\nM 8 23456 0 53\nZ 7 100 7 0\nY\nwhatever follows the end mark\n",
    };
    for (const QByteArray& f : files)
        EXPECT_EQ(rowsOf(parsePok(f)), expected) << f.constData();
}

TEST(PokFiles, NamesInASingleByteCodePageAndOverlongNames) {
    // The lone byte 0xE9 is read in a single-byte code page as é, while the valid UTF-8 pair below
    // is read as UTF-8.
    EXPECT_EQ(rowsOf(parsePok("NVies infinies \xe9t\xe9\nZ 8 1 2 3\nY\n")),
              (Rows{{"1,2", QStringLiteral("Vies infinies \u00e9t\u00e9")}}));
    EXPECT_EQ(rowsOf(parsePok("NVies \xc3\xa9t\xc3\xa9\nZ 8 1 2 3\nY\n")),
              (Rows{{"1,2", QStringLiteral("Vies \u00e9t\u00e9")}}));

    // The description fits the 255 characters of the description box, suffix included.
    const QByteArray name(300, 'n');
    // The suffix " (bank 1) (your value)" is 22 characters, so the 300-character name is cut to
    // 233 to make 255 in all.
    const auto rows = parsePok("N" + name + "\nZ 1 16384 256 0\nY\n");
    ASSERT_TRUE(rows && rows->size() == 1);
    EXPECT_EQ((*rows)[0].description.size(), 255);
    EXPECT_TRUE((*rows)[0].description.endsWith(" (bank 1) (your value)"));
}

TEST(PokFiles, BrokenFilesAreRefusedWhole) {
    const char* const files[] = {
        "",
        "\n\n",
        "NLives\nZ 8 23456 0 53\n",                      // no end mark
        "M 8 23456 0 53\nY\n",                           // a poke outside any entry
        "NLives\nY\n",                                   // an entry without pokes
        "NLives\nM 8 23456 0 53\nNMore\nZ 8 1 1 1\nY\n", // entry not closed by Z
        "NLives\nM 8 23456 0 53\nY\n",                   // the same at the end
        "N\nZ 8 23456 0 53\nY\n",                        // no name
        "NLives\nZ 8 65536 0 53\nY\n",                   // address too large
        "NLives\nZ 8 23456 257 53\nY\n",                 // value too large
        "NLives\nZ 256 23456 0 53\nY\n",                 // bank too large
        "NLives\nZ 8 -1 0 53\nY\n",                      // negative
        "NLives\nZ 8 0x5BA0 0 53\nY\n",                  // not decimal
        "NLives\nZ 8 23456 0\nY\n",                      // a field missing
        "NLives\nZ 8 23456 0 53 9\nY\n",                 // a field too many
        "NLives\nX 8 23456 0 53\nY\n",                   // unknown line
        "10 REM this is not a poke file\n",
    };
    // Each of these is refused whole: a single bad line gives no rows at all, not a file with that
    // entry dropped.
    for (const char* f : files)
        EXPECT_FALSE(parsePok(f).has_value()) << f;
}

TEST(PokFiles, ReadFromDisk) {
    QTemporaryDir dir;
    const QString path = dir.filePath("game.pok");
    ASSERT_TRUE(spectrum_test::writeFile(path, "NLives\nZ 8 23456 0 53\nY\n"));
    EXPECT_EQ(rowsOf(spectrum::readPokFile(path)), (Rows{{"23456,0", "Lives"}}));
    EXPECT_FALSE(spectrum::readPokFile(dir.filePath("missing.pok")).has_value());
    // A folder is refused like a missing file.
    EXPECT_FALSE(spectrum::readPokFile(dir.path()).has_value());

    // Only a regular file of poke-file size is read: a FIFO would wait for a writer for ever,
    // a device never ends.
    const QString fifo = dir.filePath("fifo.pok");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString random = dir.filePath("random.pok");
    ASSERT_TRUE(QFile::link("/dev/urandom", random));
    const QString large = dir.filePath("large.pok");
    const QByteArray padded = "NLives\nZ 8 23456 0 53\nY\n";
    // The padding leaves a file that would parse, since text after Y is ignored, so its refusal
    // comes from its size alone.
    ASSERT_TRUE(spectrum_test::writeFile(large, padded + QByteArray(1 << 20, '\n')));
    for (const QString& refused : {fifo, random, large})
        EXPECT_FALSE(spectrum::readPokFile(refused).has_value()) << refused.toStdString();

    // A name that is not UTF-8 is read by its bytes.
    const QByteArray latin1 = QFile::encodeName(dir.path()) + "/Caf\xe9 (1986)(Hewson).pok";
    {
        FILE* out = std::fopen(latin1.constData(), "wb");
        ASSERT_NE(out, nullptr);
        std::fputs("NLives\nZ 8 23456 0 53\nY\n", out);
        // The file is closed before it is read so that its contents are flushed to disk.
        std::fclose(out);
    }
    EXPECT_EQ(rowsOf(spectrum::readPokFile(latin1)), (Rows{{"23456,0", "Lives"}}));
}

} // namespace
