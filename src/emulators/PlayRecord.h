#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantList>

namespace db {
class Database;
}

// What was played: each game's play count, when it was last played and the time played in
// all, kept in the game's row.
namespace emulators {

// A session counts at most this long: an emulator left running overnight is not play.
inline constexpr qint64 kMostSecondsPerSession = 12 * 60 * 60;

// The seconds a session that ran `elapsedMs` adds, to the nearest second, at most
// kMostSecondsPerSession.
qint64 sessionSeconds(qint64 elapsedMs);

// What the status line says when a session of `seconds` ends: "Played <title> for less than a
// minute", "... for 12 min", "... for 1 h 5 min" (whole minutes, the nearest).
QString playedText(const QString& title, qint64 seconds);

// How LastPlayed holds a moment: local time, "yyyy-MM-ddTHH:mm:ss".
QString playedStamp(const QDateTime& when);

// One write of the play record, kept as a statement so that a write the catalogue could not
// take now can be made later.
struct PlayWrite {
    QString sql;
    QVariantList params;
};

// A game was started at `when`: one more play, and the last played moment.
PlayWrite startWrite(qint64 gameId, const QDateTime& when);
// A session of the game ended (or is recorded so far) after `seconds`.
PlayWrite timeWrite(qint64 gameId, qint64 seconds);

void apply(db::Database& db, const PlayWrite& write);

} // namespace emulators
