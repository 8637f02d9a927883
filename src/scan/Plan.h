#pragma once

#include "scan/Names.h"
#include "scan/Walk.h"

#include <array>
#include <vector>

// Which files belong to which game, worked out from the names alone before anything is
// written.
namespace scan {

struct PlannedPicture {
    int file = 0;  // index in Tree::files
    QString title; // "ACE2", or "ACE2 (SCRSHOT)" for one in a screenshot folder
};

struct PlannedGame {
    GameName name;
    // The game's files of each type (SNA, Z80, TAP, TZX), the one to use first: names
    // without a square-bracket flag before flagged ones, then name order.
    std::array<std::vector<int>, 4> candidates;
    std::vector<PlannedPicture> pictures;
    std::vector<int> pokes;

    int fileCount() const;
};

struct Plan {
    // In the order the walk met each game's first file.
    std::vector<PlannedGame> games;
    // Game files whose name gives no title at all ("_.tap").
    std::vector<int> untitled;
};

// Folders beside the game files that hold its pictures and its pokes, in any letter case.
bool isPictureFolder(const QString& name);
bool isPokeFolder(const QString& name);

// Files belong to one game when the title, year and publisher their names give are the same
// names (letter case and accents ignored). A picture or poke file belongs to a game when its
// base name is that of one of the game's files, by the same rule, in the same folder or in a
// picture or poke folder inside it.
Plan planGames(const Tree& tree);

} // namespace scan
