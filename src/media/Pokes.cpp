/*
 * Writes pokes to the Pokes table under a game's ID, either one at a time through insertPoke or as
 * a batch through addPokes, which skips pairs already stored and reports the counts of pokes added
 * and skipped.
 */
#include "media/Pokes.h"

#include "db/Database.h"

#include <QSet>

namespace media {

void insertPoke(db::Database& db, qint64 gameId, const QString& poke, const QString& description) {
    db.execute(QStringLiteral("INSERT INTO Pokes (PokeID,Poke,Description) VALUES (?,?,?);"),
               {gameId, poke, description});
}

PokesAdded addPokes(db::Database& db, qint64 gameId, const std::vector<spectrum::PokeRow>& rows) {
    PokesAdded result;
    // The batch runs in one transaction, so a failure leaves none of its rows stored.
    db.transaction([&] {
        // Compared here rather than in SQL, whose comparison of these columns ignores case.
        QSet<std::pair<QString, QString>> present;
        {
            db::Recordset rs = db.openRecordset(
                QStringLiteral("SELECT Poke, Description FROM Pokes WHERE PokeID=?;"), {gameId});
            for (; !rs.eof(); rs.moveNext())
                present.insert({rs.field(QStringLiteral("Poke")).toString(),
                                rs.field(QStringLiteral("Description")).toString()});
        }
        for (const spectrum::PokeRow& row : rows) {
            if (present.contains({row.poke, row.description})) {
                ++result.skipped;
                continue;
            }
            insertPoke(db, gameId, row.poke, row.description);
            // Inserted pairs join the set, so repeats within rows count as skipped: two identical
            // rows with none stored give added 1 and skipped 1.
            present.insert({row.poke, row.description});
            ++result.added;
        }
    });
    return result;
}

} // namespace media
