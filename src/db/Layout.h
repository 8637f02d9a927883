#pragma once

#include <QString>

namespace db {

class Database;

// The catalogue file's name inside the program folder.
inline const QString kDatabaseFileName = QStringLiteral("Spectrum Software Database.mdb");

// Lengths of the name columns: Game.Game, Publishers.PublisherName (TEXT(50)).
constexpr int kTitleLength = 50;
constexpr int kPublisherLength = 50;

// The newest layout version; older files are brought up by the upgrade steps.
constexpr int kCurrentLayoutVersion = 6;

// Writes a new catalogue at `path` with every table of the given layout version (1..6),
// the filled issue tables and, from version 2 on, the one Configuration row.
// Refuses to touch an existing file.
void createDatabaseFile(const QString& path, int version = kCurrentLayoutVersion);

// Fills the four magazine issue tables of an open, empty catalogue.
void fillIssueTables(Database& db);

} // namespace db
