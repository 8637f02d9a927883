/*
 * Reads and writes the GameFiles table, one row per file of a game. readRow turns a row selected
 * with kColumns into a GameFile, so the column list and the field indexes in readRow must change
 * together. addGameFile looks for an existing row first and inserts only when there is none,
 * storing kind, hashes and unknown values in one normal form. gameOfFile uses the columns'
 * case-blind comparison but prefers an exact spelling.
 */
#include "db/GameFiles.h"

#include "db/Database.h"
#include "db/Recordset.h"

namespace db {

namespace {

// Column order is the index order readRow reads: FileID is field 0 and Identified is field 10.
const QString kColumns = QStringLiteral(
    "FileID, GameID, Path, Member, Kind, Size, CRC32, SHA1, Machine, Source, Identified");

GameFile readRow(const Recordset& rs) {
    GameFile f;
    f.id = rs.field(0).toInt64();
    f.gameId = rs.field(1).toInt64();
    f.path = rs.field(2).toString();
    f.member = rs.field(3).toString();
    f.kind = rs.field(4).toString();
    // A NULL size reads back as -1, the struct's value for unknown, because addGameFile stores a
    // negative size as NULL.
    f.size = rs.field(5).isNull() ? -1 : rs.field(5).toInt64();
    f.crc32 = rs.field(6).toString();
    f.sha1 = rs.field(7).toString();
    f.machine = rs.field(8).toString();
    f.source = rs.field(9).toString();
    f.identified = rs.field(10).toString();
    return f;
}

// NULL for an empty text, so that "unknown" reads the same whichever way it was written.
QVariant orNull(const QString& text) {
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

std::vector<GameFile> gameFiles(Database& db, qint64 gameId) {
    std::vector<GameFile> files;
    Recordset rs = db.openRecordset(QStringLiteral("SELECT %1 FROM GameFiles WHERE GameID=? "
                                                   "ORDER BY Kind, Path, Member, FileID;")
                                        .arg(kColumns),
                                    {gameId});
    for (; !rs.eof(); rs.moveNext())
        files.push_back(readRow(rs));
    return files;
}

std::optional<GameFile> gameFile(Database& db, qint64 fileId) {
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT %1 FROM GameFiles WHERE FileID=?;").arg(kColumns), {fileId});
    if (rs.eof()) return std::nullopt;
    return readRow(rs);
}

// Path=? COLLATE BINARY is 1 only for the same spelling, so DESC puts it first. With "Game.TAP"
// stored for game 7 and "game.tap" for game 3, asking for "Game.TAP" returns 7 although 3 is
// lower.
std::optional<qint64> gameOfFile(Database& db, const QString& path, const QString& member) {
    // Path and member compare as the columns do (letter case of A to Z ignored); the user's
    // file system may tell such names apart, so an exact match wins.
    Recordset rs = db.openRecordset(
        QStringLiteral("SELECT GameID FROM GameFiles WHERE Path=? AND IFNULL(Member,'')=? "
                       "ORDER BY Path=? COLLATE BINARY DESC, GameID LIMIT 1;"),
        {path, member, path});
    if (rs.eof()) return std::nullopt;
    return rs.field(0).toInt64();
}

qint64 addGameFile(Database& db, const GameFile& file) {
    {
        // Unlike gameOfFile, this check compares path and member byte for byte, so a spelling that
        // differs in letter case becomes a new row. IFNULL makes a member stored as NULL match an
        // empty `member`.
        Recordset rs = db.openRecordset(
            QStringLiteral("SELECT FileID FROM GameFiles WHERE GameID=? AND Path=? COLLATE BINARY "
                           "AND IFNULL(Member,'')=? COLLATE BINARY;"),
            {file.gameId, file.path, file.member});
        if (!rs.eof()) return rs.field(0).toInt64();
    }
    // Values are stored in one form: kind in upper case, hashes in lower case, empty texts and a
    // negative size as NULL. `source` is stored as given, even when empty.
    db.execute(QStringLiteral("INSERT INTO GameFiles (GameID, Path, Member, Kind, Size, CRC32, "
                              "SHA1, Machine, Source, Identified) VALUES (?,?,?,?,?,?,?,?,?,?);"),
               {file.gameId, file.path, orNull(file.member), file.kind.toUpper(),
                file.size < 0 ? QVariant() : QVariant(file.size), orNull(file.crc32.toLower()),
                orNull(file.sha1.toLower()), orNull(file.machine), file.source,
                orNull(file.identified)});
    return db.lastInsertId();
}

void removeGameFile(Database& db, qint64 fileId) {
    db.execute(QStringLiteral("DELETE FROM GameFiles WHERE FileID=?;"), {fileId});
}

void removeGameFiles(Database& db, qint64 gameId) {
    db.execute(QStringLiteral("DELETE FROM GameFiles WHERE GameID=?;"), {gameId});
}

} // namespace db
