#include "scan/Names.h"
#include "scan/Match.h"

#include <gtest/gtest.h>

using namespace scan;

namespace {

struct NameCase {
    const char* file; // base name, without extension
    const char* title;
    const char* year;
    const char* publisher;
    bool flagged;
};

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
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.file);
        const GameName name = parseGameName(QString::fromUtf8(c.file));
        EXPECT_EQ(name.title, QString::fromUtf8(c.title));
        EXPECT_EQ(name.year, QString::fromUtf8(c.year));
        EXPECT_EQ(name.publisher, QString::fromUtf8(c.publisher));
        EXPECT_EQ(name.flagged, c.flagged);
    }
}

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
    EXPECT_EQ(baseName(QStringLiteral("Dr. Who (1985)(BBC).tap")), "Dr. Who (1985)(BBC)");
    EXPECT_EQ(baseName(QStringLiteral("noext")), "noext");
}

TEST(ScanNames, CatalogueGamesAreFoundByTitleAndYear) {
    CatalogueIndex index;
    index.add(1, QStringLiteral("Manic Miner"), QStringLiteral("1983"));
    index.add(2, QStringLiteral("  MANIC MINER "), QStringLiteral("1998"));
    index.add(3, QStringLiteral("Jetpac"), QString());
    index.add(4, QStringLiteral("Jetpac"), QStringLiteral("1983"));
    index.add(5, QStringLiteral("Über Ball"), QStringLiteral("1988"));
    index.add(7, QStringLiteral("Hobbit, The"), QStringLiteral("1982"));

    const struct {
        const char* title;
        const char* year;
        qint64 id; // 0: no game
    } cases[] = {
        {"manic miner", "1983", 1}, {"Manic Miner", "1998", 2},
        {"Manic Miner", "", 1},     // no year given: the first of that title
        {"Manic Miner", "1984", 0}, // both years known and different
        {"Jetpac", "1983", 4},      // the same year wins over an unknown one
        {"Jetpac", "1982", 3},      // else a game whose year is not known
        {"ÜBER BALL", "1988", 5},   {"Manic Minor", "1983", 0},
        {"The Hobbit", "1982", 7}, // filed with its article last
        {"the hobbit", "", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.year);
        CatalogueIndex::Game* game =
            index.match(QString::fromUtf8(c.title), QString::fromUtf8(c.year));
        EXPECT_EQ(game ? game->id : 0, c.id);
    }

    // A game the scan writes is found by the files that follow.
    index.add(6, QStringLiteral("Manic Miner"), QStringLiteral("1984"));
    ASSERT_NE(index.match(QStringLiteral("Manic Miner"), QStringLiteral("1984")), nullptr);
    EXPECT_EQ(index.match(QStringLiteral("Manic Miner"), QStringLiteral("1984"))->id, 6);
}

} // namespace
