/*
 * Rounds and caps session lengths, words them for the status line, and builds the Game-row UPDATE
 * statements as PlayWrite values that apply runs, either at once or later.
 */
#include "emulators/PlayRecord.h"

#include "db/Database.h"

namespace emulators {

qint64 sessionSeconds(qint64 elapsedMs) {
    if (elapsedMs <= 0) return 0;
    // 1499 ms gives 1 s and 1500 ms gives 2 s; a 20-hour session is capped at 43200 s.
    return std::min((elapsedMs + 500) / 1000, kMostSecondsPerSession);
}

QString playedText(const QString& title, qint64 seconds) {
    if (seconds < 60) return QStringLiteral("Played %1 for less than a minute").arg(title);
    // Rounded to the nearest minute: 89 s gives 1 min and 90 s gives 2 min.
    const qint64 minutes = (seconds + 30) / 60;
    QString length = QStringLiteral("%1 min").arg(minutes % 60);
    // 3900 s is 65 min, giving "1 h 5 min"; 3590 s rounds to 60 min, giving "1 h" with no minutes
    // part.
    if (minutes >= 60)
        length = minutes % 60 ? QStringLiteral("%1 h %2").arg(minutes / 60).arg(length)
                              : QStringLiteral("%1 h").arg(minutes / 60);
    return QStringLiteral("Played %1 for %2").arg(title, length);
}

QString playedStamp(const QDateTime& when) {
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

PlayWrite startWrite(qint64 gameId, const QDateTime& when) {
    // COALESCE makes a NULL PlayCount count as 0, so a first play stores 1.
    return {QStringLiteral("UPDATE Game SET PlayCount=COALESCE(PlayCount,0)+1, LastPlayed=? "
                           "WHERE ID=?;"),
            {playedStamp(when), gameId}};
}

PlayWrite timeWrite(qint64 gameId, qint64 seconds) {
    return {QStringLiteral("UPDATE Game SET PlaySeconds=COALESCE(PlaySeconds,0)+? WHERE ID=?;"),
            {seconds, gameId}};
}

void apply(db::Database& db, const PlayWrite& write) {
    db.execute(write.sql, write.params);
}

} // namespace emulators
