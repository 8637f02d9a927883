#pragma once

#include "spectrum/Pok.h"

#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace media {

struct PokesAdded {
    int added = 0;
    int skipped = 0;
};

// Stores one poke of a game, as typed or read from a file.
void insertPoke(db::Database& db, qint64 gameId, const QString& poke, const QString& description);

// Stores the rows as pokes of the game, as the Notes/Pokes tab's Add stores a typed one.
// A row the game already has (the same poke text and description, letter case included) is
// skipped, as is a repeat within `rows`. All rows or none are written: a db::DbError leaves
// the game's pokes as they were.
PokesAdded addPokes(db::Database& db, qint64 gameId, const std::vector<spectrum::PokeRow>& rows);

} // namespace media
