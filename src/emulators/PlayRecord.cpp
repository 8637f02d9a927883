#include "emulators/PlayRecord.h"

#include "db/Database.h"

namespace emulators {

qint64 sessionSeconds(qint64 elapsedMs) {
    if (elapsedMs <= 0) return 0;
    return std::min((elapsedMs + 500) / 1000, kMostSecondsPerSession);
}

QString playedStamp(const QDateTime& when) {
    return when.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

PlayWrite startWrite(qint64 gameId, const QDateTime& when) {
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
