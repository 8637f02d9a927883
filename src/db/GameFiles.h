#pragma once

#include <QString>
#include <optional>
#include <vector>

namespace db {

class Database;

// One file of a game's collection: a Spectrum file on disk, or a member of a zip archive
// (then `path` names the archive and `member` the file inside). The Game table's four path
// columns stay the file of each type that a double-click starts; this table holds every file
// the game has, alternates and other sides included.
struct GameFile {
    qint64 id = 0; // FileID; 0 for one not stored yet
    qint64 gameId = 0;
    QString path;       // as the user's file system names it
    QString member;     // the file inside a zip archive; empty for a plain file
    QString kind;       // TAP, TZX, SNA, Z80, SZX, DSK, TRD, SCL, ... of the file (or member)
    qint64 size = -1;   // bytes of the file (or member); -1 unknown
    QString crc32;      // eight hex digits, lower case; empty unknown
    QString sha1;       // forty hex digits, lower case; empty unknown
    QString machine;    // "48K", "128K", ...; empty unknown
    QString source;     // where it came from: kFromScan, kFromImport, kByHand
    QString identified; // the DAT entry's name when its contents were identified
};

inline const QString kFromScan = QStringLiteral("scan");
inline const QString kFromImport = QStringLiteral("import");
inline const QString kByHand = QStringLiteral("hand");

// The game's files, by kind and then by path and member.
std::vector<GameFile> gameFiles(Database& db, qint64 gameId);
// The file of that ID, if it is stored.
std::optional<GameFile> gameFile(Database& db, qint64 fileId);
// The game holding the file at `path` (and `member`), if any (the lowest game ID if several).
std::optional<qint64> gameOfFile(Database& db, const QString& path, const QString& member = {});
// Stores `file` for its game and returns its FileID. A game holds a path and member once: when
// it already holds them, nothing changes and the stored row's ID is returned.
qint64 addGameFile(Database& db, const GameFile& file);
// Forgets the file (never the file on disk).
void removeGameFile(Database& db, qint64 fileId);
// Forgets every file of the game, as deleting the game does.
void removeGameFiles(Database& db, qint64 gameId);

} // namespace db
