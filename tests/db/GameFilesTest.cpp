/*
 * Covers how a game's files are stored and found through the temp program's database. addGameFile
 * records a file under a game id. gameFiles lists a game's files, and gameOfFile maps a path and
 * optional archive member back to a game. gameFile, removeGameFile and removeGameFiles read or
 * delete by file id or by game. The test builds rows with file(), removes some, and checks each
 * lookup afterwards.
 */
#include "db/GameFiles.h"
#include "db/Database.h"
#include "support/TempProgram.h"

#include <gtest/gtest.h>

using namespace testing_support;

namespace {

// Fixes kind, size, crc and source so only game, path and member vary. Kind is lower case and the
// crc upper case so the reads below show how each is normalised.
db::GameFile file(qint64 game, const QString& path, const QString& member = {}) {
    db::GameFile f;
    f.gameId = game;
    f.path = path;
    f.member = member;
    f.kind = "tap";
    f.size = 1234;
    f.crc32 = "0A1B2C3D";
    f.source = db::kFromScan;
    return f;
}

TEST(GameFilesTest, AGameHoldsEachFileOnceAndFindsItsFilesInOrder) {
    TempProgram program;
    db::Database& db = program.db();
    const qint64 a = db::addGameFile(db, file(7, "/games/Ace B.tap"));
    db::GameFile z80 = file(7, "/games/Ace.zip", "ACE.Z80");
    z80.kind = "Z80";
    z80.size = -1;
    z80.identified = "Ace (1986)(Cascade)[a]";
    const qint64 b = db::addGameFile(db, z80);
    const qint64 c = db::addGameFile(db, file(7, "/games/Ace A.tap"));
    // Adding the same game and path again yields the existing id instead of a second row.
    EXPECT_EQ(db::addGameFile(db, file(7, "/games/Ace B.tap")), a); // held already
    EXPECT_NE(db::addGameFile(db, file(8, "/games/Ace B.tap")), a); // another game may hold it
    // A name that differs in letter case is another file on this file system.
    const qint64 d = db::addGameFile(db, file(7, "/games/ACE A.tap"));
    EXPECT_NE(d, c);

    // Expected order: "Ace A" before "Ace B" before "Ace.zip", because a space sorts before a dot.
    const std::vector<db::GameFile> files = db::gameFiles(db, 7);
    ASSERT_EQ(files.size(), 4u);
    // Names equal but for letter case come in the order they were added.
    EXPECT_EQ(files[0].id, c);
    EXPECT_EQ(files[1].path, "/games/ACE A.tap");
    EXPECT_EQ(files[2].id, a);
    EXPECT_EQ(files[3].id, b);
    EXPECT_EQ(files[0].kind, "TAP");
    EXPECT_EQ(files[0].crc32, "0a1b2c3d");
    EXPECT_EQ(files[3].member, "ACE.Z80");
    EXPECT_EQ(files[3].size, -1);
    EXPECT_EQ(files[3].identified, "Ace (1986)(Cascade)[a]");
    EXPECT_EQ(files[3].source, "scan");

    EXPECT_EQ(db::gameOfFile(db, "/games/Ace.zip", "ACE.Z80"), 7);
    // The zip's row has a member, so its path alone matches no file.
    EXPECT_EQ(db::gameOfFile(db, "/games/Ace.zip"), std::nullopt);
    EXPECT_EQ(db::gameOfFile(db, "/games/Ace B.tap"), 7);

    db::removeGameFile(db, a);
    EXPECT_EQ(db::gameFiles(db, 7).size(), 3u);
    EXPECT_EQ(db::gameFile(db, a), std::nullopt);
    // With game 7's row gone, the same path now resolves to the row game 8 added.
    EXPECT_EQ(db::gameOfFile(db, "/games/Ace B.tap"), 8);
    db::removeGameFiles(db, 7);
    EXPECT_TRUE(db::gameFiles(db, 7).empty());
    EXPECT_EQ(db::gameFiles(db, 8).size(), 1u);
}

} // namespace
