#pragma once

#include "scan/Match.h"
#include "scan/Plan.h"
#include "scan/Walk.h"

#include <QHash>
#include <QStringList>
#include <memory>

namespace db {
class Database;
}

namespace scan {

struct Counters {
    qint64 found = 0;    // game files found
    qint64 added = 0;    // new games written
    qint64 updated = 0;  // games of the catalogue that got a file, picture or poke
    qint64 attached = 0; // game files stored in a game's path column
    qint64 pictures = 0;
    qint64 pokes = 0;
    qint64 skipped = 0; // files left out, each with its reason in the log

    Counters& operator+=(const Counters& o) {
        found += o.found;
        added += o.added;
        updated += o.updated;
        attached += o.attached;
        pictures += o.pictures;
        pokes += o.pokes;
        skipped += o.skipped;
        return *this;
    }
};

// The scan of one folder, apart from its window: first every file is found and every name
// read (find), then the games are written batch by batch (writeBatch), each batch one
// transaction and each game all or nothing within it. A cancel or a crash between games
// leaves whole games only.
class Scanner {
public:
    Scanner(db::Database& db, const QString& folder);
    ~Scanner();

    // Walks the folder and works out the games. Writes nothing. False when `keepGoing`
    // stopped the walk.
    bool find(const KeepGoing& keepGoing = {});

    // Writes the next games in one transaction: at least one, then more until `maxGames`
    // are written or `budgetMs` milliseconds have passed. False when the scan cannot go on
    // (the folder has gone, the database failed); the log says why.
    bool writeBatch(int maxGames, qint64 budgetMs);
    bool finished() const { return next_ >= plan_.games.size(); }

    const Tree& tree() const { return tree_; }
    const Plan& plan() const { return plan_; }
    qint64 examined() const { return examined_; }
    // The title of the game written last; empty before the first.
    QString lastTitle() const { return lastTitle_; }

    Counters counters;
    // Lines for the log since the last call, in order.
    QStringList takeLog();

private:
    struct Writer;
    struct GameOutcome;
    void startWriting();
    void writeGame(const PlannedGame& game, GameOutcome& out);
    // Whether a folder of the walk is still there, asked once a batch.
    bool folderThere(int folder);
    // True, with the file logged and counted as skipped, when its folder has gone.
    bool folderGone(int file, Counters& counts, QStringList& log);

    db::Database& db_;
    QByteArray root_;
    Tree tree_;
    Plan plan_;
    size_t next_ = 0;
    qint64 examined_ = 0;
    QString lastTitle_;
    QStringList log_;
    std::vector<char> folderState_; // per folder: 0 not asked yet, 1 there, 2 gone
    std::unique_ptr<Writer> writer_;
};

} // namespace scan
