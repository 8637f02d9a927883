/*
 * These tests check how scan reads game file names and contents and how it finds games in a
 * catalogue. parseGameName takes title, year, publisher and a flag from a base name, and
 * parseTosecName gives every part of a collection-style name, or nothing when the name is not one.
 * kindOf and baseName work from extensions, fitted cuts titles to a column, and contentProblem
 * says why a file's bytes are not a whole file of its kind. CatalogueIndex holds games that
 * matchGame searches by attached path and then by title, year and publisher; claims keep the games
 * of one plan apart.
 */
#include "scan/Names.h"
#include "scan/FileCheck.h"
#include "scan/Match.h"
#include "scan/Tosec.h"

#include "ScanFiles.h"

#include <gtest/gtest.h>

using namespace scan;

namespace {

// flagged is true for bracketed flags such as [a2], [cr Zeus] or [a]; a lone [!] leaves it false.
struct NameCase {
    const char* file; // base name, without extension
    const char* title;
    const char* year;
    const char* publisher;
    bool flagged;
};

// In collection-style names the trailing article moves to the front, a version and a machine part
// such as (48K) are dropped, and a flag like (demo) stays in the title. A name without a date is
// kept whole: "Thing, The" keeps its comma, and only underscores become blanks.
TEST(ScanNames, TitleYearAndPublisherComeFromTheName) {
    const NameCase cases[] = {
        {"Manic Miner (1983)(Bug-Byte)", "Manic Miner", "1983", "Bug-Byte", false},
        {"Manic Miner (1983)(Bug-Byte)[a2]", "Manic Miner", "1983", "Bug-Byte", true},
        {"Elite (1985-10-24)(Firebird)(Side A)[cr Zeus]", "Elite", "1985", "Firebird", true},
        {"Hobbit, The (1982)(Melbourne House)", "The Hobbit", "1982", "Melbourne House", false},
        {"Day in the Life, A (1985)(Micromega)", "A Day in the Life", "1985", "Micromega", false},
        {"Eye for an Eye, An (1986)(Tynesoft)", "An Eye for an Eye", "1986", "Tynesoft", false},
        // A partial date names no year; "-" names no publisher.
        {"Knight Lore (198x)(Ultimate)", "Knight Lore", "", "Ultimate", false},
        {"Jetpac (19xx)(-)", "Jetpac", "", "", false},
        {"Zoom (1983)", "Zoom", "1983", "", false},
        {"Sweevo's World (1986) (Gargoyle Games)", "Sweevo's World", "1986", "Gargoyle Games",
         false},
        // A flag before the date, a version, a verified copy, parentheses in the title.
        {"Ace (demo) (1984)(Alpha)", "Ace (demo)", "1984", "Alpha", false},
        {"Ace v1.1 (demo-playable) (1984)(Alpha)(48K)", "Ace (demo-playable)", "1984", "Alpha",
         false},
        {"Alien 8 (1985)(Ultimate)[!]", "Alien 8", "1985", "Ultimate", false},
        {"Game (Part 1) (1985)(Pub)", "Game (Part 1)", "1985", "Pub", false},
        // Not a collection name: the whole name, underscores read as blanks.
        {"Jet_Set_Willy", "Jet Set Willy", "", "", false},
        {"ACE2", "ACE2", "", "", false},
        {"Game (Side A)", "Game (Side A)", "", "", false},
        {"Thing, The", "Thing, The", "", "", false},
        {"(1983)(Nobody)", "(1983)(Nobody)", "", "", false},
        {"Pssst [a]", "Pssst [a]", "", "", true},
        {"Bob's \"Game\" $(rm -rf x); ls (1984)(Evil; Soft)", "Bob's \"Game\" $(rm -rf x); ls",
         "1984", "Evil; Soft", false},
        {"Ärger im Büro (1987)(Käfer)", "Ärger im Büro", "1987", "Käfer", false},
    };
    // SCOPED_TRACE puts the file name on any failing check, so a mismatch shows which case it is.
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        const GameName name = parseGameName(QString::fromUtf8(c.file));
        EXPECT_EQ(name.title, QString::fromUtf8(c.title));
        EXPECT_EQ(name.year, QString::fromUtf8(c.year));
        EXPECT_EQ(name.publisher, QString::fromUtf8(c.publisher));
        EXPECT_EQ(name.flagged, c.flagged);
    }
}

// Every part a collection's name can carry, as the lists of the collections use them too.
TEST(ScanNames, CollectionNamesGiveEveryPart) {
    // The fields are compared as joined strings. For example, [a2] becomes "a,2," and [cr Zeus]
    // becomes "cr,,Zeus", so an empty number or detail still keeps its comma.
    const struct {
        const char* name;
        const char* title;
        const char* version;
        const char* demo;
        const char* date;
        const char* publisher;
        const char* machines; // joined with "|"
        const char* other;
        const char* flags; // code, number, detail of each, joined with "|"
        const char* more;
    } cases[] = {
        {"Legend of Tosec, The v1.03b (demo-rolling) (1986-03)(Alpha - Beta)(48K-128K)(PAL)(de)"
         "(Side A)[cr Zeus][a2][h Joe][t +2][!][docs]",
         "The Legend of Tosec", "v1.03b", "demo-rolling", "1986-03", "Alpha - Beta", "48K-128K",
         "PAL|de|Side A", "cr,,Zeus|a,2,|h,,Joe|t,,+2|!,,", "docs"},
        {"Spy vs Spy Rev 2 (19xx)(-)(128K)(+3)[b]", "Spy vs Spy", "Rev 2", "", "19xx", "",
         "128K|+3", "", "b,,", ""},
        {"Zynaps (1987)(Hewson)(Pentagon 128K)[tr de][more info]", "Zynaps", "", "", "1987",
         "Hewson", "Pentagon 128K", "", "tr,,de", "more info"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<TosecName> n = parseTosecName(QString::fromUtf8(c.name));
        ASSERT_TRUE(n.has_value());
        EXPECT_EQ(n->title, QString::fromUtf8(c.title));
        EXPECT_EQ(n->version, QString::fromUtf8(c.version));
        EXPECT_EQ(n->demo, QString::fromUtf8(c.demo));
        EXPECT_EQ(n->date, QString::fromUtf8(c.date));
        EXPECT_EQ(n->publisher, QString::fromUtf8(c.publisher));
        EXPECT_EQ(n->machines.join('|'), QString::fromUtf8(c.machines));
        EXPECT_EQ(n->otherFlags.join('|'), QString::fromUtf8(c.other));
        QStringList flags;
        for (const DumpFlag& f : n->dumpFlags)
            flags << f.code + ',' + f.number + ',' + f.detail;
        EXPECT_EQ(flags.join('|'), QString::fromUtf8(c.flags));
        EXPECT_EQ(n->moreInfo.join('|'), QString::fromUtf8(c.more));
    }
    // The first case carries [cr], [a], [h] and [!] but not [b]. The predicates report exactly
    // those.
    const TosecName first = *parseTosecName(QString::fromUtf8(cases[0].name));
    EXPECT_TRUE(first.cracked() && first.alternate() && first.hacked() && first.verified());
    EXPECT_FALSE(first.bad());
    EXPECT_EQ(parseTosecName("Alien 8 (1985)(Ultimate)[!]")->modified(), false);
    // [!] alone does not count as modified; adding [a] does.
    EXPECT_EQ(parseTosecName("Alien 8 (1985)(Ultimate)[!][a]")->modified(), true);
    // None of these is a collection name: no date, a date with no title before it, or a demo flag
    // without a date.
    for (const char* notOne : {"ACE2", "Game (Side A)", "(1983)(Nobody)", "Ace (demo)"})
        EXPECT_FALSE(parseTosecName(notOne).has_value()) << notOne;
}

// Only the last extension counts, in any letter case. "a.tap.txt" ends in .txt, "tap" has no dot,
// and "a.tzx." ends in an empty extension, so all three are Other.
TEST(ScanNames, KindsByExtensionInAnyCase) {
    const std::pair<const char*, FileKind> cases[] = {
        {"a.SNA", FileKind::Sna},    {"a.z80", FileKind::Z80},    {"a.Tap", FileKind::Tap},
        {"a.tZx", FileKind::Tzx},    {"a.POK", FileKind::Pok},    {"a.scr", FileKind::Image},
        {"a.JPEG", FileKind::Image}, {"a.png", FileKind::Image},  {"a.Gif", FileKind::Image},
        {"a.bmp", FileKind::Image},  {"a.jpg", FileKind::Image},  {"a.tap.txt", FileKind::Other},
        {"tap", FileKind::Other},    {"a.tzx.", FileKind::Other}, {"a.zip", FileKind::Other},
    };
    for (const auto& [file, kind] : cases)
        EXPECT_EQ(kindOf(QString::fromLatin1(file)), kind) << file;
    // Only the last extension is removed, so the dot in "Dr." stays.
    EXPECT_EQ(baseName(QStringLiteral("Dr. Who (1985)(BBC).tap")), "Dr. Who (1985)(BBC)");
    EXPECT_EQ(baseName(QStringLiteral("noext")), "noext");
}

TEST(ScanNames, TitlesAreCutToTheColumnAtAWordWherePossible) {
    const QString longTitle =
        QStringLiteral("Ace 2: The Ultimate Head to Head Conflict - Special Edition for Two");
    // The result is 41 characters: the word "Special" would end past column 50, and the lone "-"
    // before it is not kept either.
    EXPECT_EQ(fitted(longTitle, 50), "Ace 2: The Ultimate Head to Head Conflict");
    // With no blank to cut at, the title is cut at the column itself.
    EXPECT_EQ(fitted(QString(60, 'x'), 50), QString(50, 'x'));
    EXPECT_EQ(fitted("Short", 50), "Short");
    // A character outside the first plane is never split.
    const QString wide = QString(49, 'x') + QString::fromUcs4(U"\U0001F47E");
    // The last character takes two UTF-16 units, making 51 units. Cutting at 50 would split it, so
    // it is dropped whole.
    EXPECT_EQ(fitted(wide, 50), QString(49, 'x'));
}

// Whole files of each kind pass; empty, cut short or foreign ones do not.
TEST(ScanNames, GameFilesMustHoldWhatTheirKindHolds) {
    using scan_test::gameFileContents;
    const QByteArray tap = gameFileContents("a.tap"), tzx = gameFileContents("a.tzx");
    const QByteArray sna = gameFileContents("a.sna"), packed = gameFileContents("a.z80");
    // In the Z80 snapshot format, a nonzero program counter at offsets 6 and 7 marks the first
    // version, whose 30-byte header is followed here by 48K of memory.
    QByteArray z80(30 + 49152, '\0'); // the first version, memory not packed
    z80[7] = char(0x80);
    QByteArray z80v3(32 + 54, '\0'); // a later version: a longer header and pages
    // The header's extra length, stored at offset 30, is 54. Each page that follows has a 3-byte
    // header, and a length of 0xffff marks an uncompressed 16384-byte page.
    z80v3[30] = 54;
    z80v3 += QByteArray("\xff\xff\x08", 3) + QByteArray(16384, '\0') + QByteArray("\x03\0\x05", 3) +
             QByteArray("\xed\xed\0", 3);
    const struct {
        FileKind kind;
        QByteArray data;
        const char* problem;
    } cases[] = {
        {FileKind::Tap, tap, ""},
        {FileKind::Tzx, tzx, ""},
        {FileKind::Sna, sna, ""},
        {FileKind::Z80, z80, ""},
        {FileKind::Z80, packed, ""},
        {FileKind::Z80, z80v3, ""},
        {FileKind::Tap, {}, "it is empty"},
        {FileKind::Tap, tap.left(tap.size() - 1), "it is not a whole TAP file"},
        {FileKind::Tap, QByteArray(8, '\0'), "it is not a whole TAP file"},
        {FileKind::Tap, tzx, "it is not a whole TAP file"},
        {FileKind::Tzx, tap, "it is not a TZX file"},
        {FileKind::Tzx, QByteArray("BZh91AY&SY", 10), "it is not a TZX file"},
        {FileKind::Sna, sna.left(49178), "it is not a whole SNA snapshot"},
        {FileKind::Z80, z80.left(z80.size() - 1), "it is not a whole Z80 snapshot"},
        {FileKind::Z80, z80v3.left(z80v3.size() - 1), "it is not a whole Z80 snapshot"},
        {FileKind::Z80, z80.left(20), "it is not a whole Z80 snapshot"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        EXPECT_EQ(contentProblem(c.kind, c.data), QString::fromLatin1(c.problem));
    }
}

class Catalogue : public ::testing::Test {
protected:
    CatalogueIndex index;
    // paths fills the game's four file slots. The test below puts a file in slot 2.
    void game(qint64 id, const char* title, const char* year, const char* publisher = "",
              std::array<QString, 4> paths = {}) {
        CatalogueIndex::Game g;
        g.id = id;
        g.title = QString::fromUtf8(title);
        g.year = QString::fromUtf8(year);
        g.publisher = QString::fromUtf8(publisher);
        g.paths = paths;
        index.add(g);
    }
    // planned is the position of the file in the plan, passed first. The result is 0 when
    // matchGame finds no game.
    qint64 match(const char* title, const char* year, const char* publisher = "",
                 QStringList paths = {}, int planned = 0) {
        CatalogueIndex::Game* found =
            matchGame(index, {planned, QString::fromUtf8(title), QString::fromUtf8(year),
                              QString::fromUtf8(publisher), paths});
        return found ? found->id : 0;
    }
};

// Titles match regardless of letter case, surrounding blanks and accents. Accents written as
// separate marks match composed ones, and a title filed with its article last matches the
// article-first form.
TEST_F(Catalogue, GamesAreFoundByFileThenByTitleYearAndPublisher) {
    game(1, "Manic Miner", "1983", "Bug-Byte");
    game(2, "  MANIC MINER ", "1998", "Remake Team");
    game(3, "Jetpac", "");
    game(4, "Jetpac", "1983", "Ultimate");
    game(5, "Über Ball", "1988");
    game(7, "Hobbit, The", "1982");
    game(8, "Chess", "1983", "Psion");
    game(9, "Chess", "1983");
    game(10, "ACE2: The Ultimate", "", "", {"", "", "/games/ACE2.TAP", ""});
    game(11, "Café Olé", "1985", "X");

    const struct {
        const char* title;
        const char* year;
        const char* publisher;
        QStringList paths;
        qint64 id; // 0: no game
    } cases[] = {
        {"manic miner", "1983", "", {}, 1},
        {"Manic Miner", "1998", "", {}, 2},
        {"Manic Miner", "", "", {}, 1},             // no year given: the first of that title
        {"Manic Miner", "1984", "", {}, 0},         // both years known and different
        {"Manic Miner", "", "Remake Team", {}, 2},  // the same publisher
        {"Jetpac", "1983", "", {}, 4},              // the same year wins over an unknown one
        {"Jetpac", "1982", "", {}, 3},              // else a game whose year is not known
        {"Jetpac", "1983", "Ultimate Play", {}, 3}, // another publisher: another game
        {"ÜBER BALL", "1988", "", {}, 5},
        {"Uber Ball", "1988", "", {}, 5},
        {"Manic Minor", "1983", "", {}, 0},
        {"The Hobbit", "1982", "", {}, 7}, // filed with its article last
        {"the hobbit", "", "", {}, 7},
        {"Chess", "1983", "Artic", {}, 9}, // Psion's is another game; the one without is not
        {"Chess", "1983", "psion", {}, 8},
        {"Cafe\xCC\x81 Ole\xCC\x81", "1985", "", {}, 11}, // accents written apart
        // A file attached already decides, whatever the name says now.
        {"ACE2", "", "", {"/games/ACE2.Z80", "/games/ACE2.TAP"}, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.year + " " + c.publisher);
        EXPECT_EQ(match(c.title, c.year, c.publisher, c.paths), c.id);
    }
}

TEST_F(Catalogue, GamesThePlanKeepsApartNeverMeet) {
    game(1, "Ace", "1984", "Alpha");
    // The first game of the plan takes it; another of the plan does not, even without a
    // publisher that would tell them apart, nor does a game that is gone.
    CatalogueIndex::Game* ace = matchGame(index, {0, "Ace", "1984", "Alpha", {}});
    ASSERT_NE(ace, nullptr);
    // Marking the game as claimed by plan entry 0 means later lookups from other entries skip it.
    ace->claimedBy = 0;
    EXPECT_EQ(match("Ace", "1984", "", {}, 0), 1);
    EXPECT_EQ(match("Ace", "1984", "", {}, 1), 0);
    EXPECT_EQ(match("Ace", "1984", "Beta", {}, 2), 0);
    index.forget(*ace);
    // After forget the game is gone, so even an exact match finds nothing.
    EXPECT_EQ(match("Ace", "1984", "Alpha", {}, 0), 0);

    // A game the scan writes is found by the files that follow, by name and by path.
    CatalogueIndex::Game written;
    written.id = 6;
    written.title = "Manic Miner";
    written.year = "1984";
    written.paths[2] = "/new/Manic.tap";
    written.claimedBy = 3;
    index.add(written);
    EXPECT_EQ(match("Manic Miner", "1984", "", {}, 3), 6);
    // The path alone finds game 6, though it was claimed by plan entry 3 and the title differs.
    EXPECT_EQ(match("Other", "", "", {"/new/Manic.tap"}, 4), 6);
}

} // namespace
