#pragma once

#include "scan/Match.h"
#include "scan/Plan.h"
#include "scan/Walk.h"

#include <QHash>
#include <QStringList>
#include <future>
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
// leaves whole games only. Every write looks at the catalogue and the file as they are then:
// a game deleted meanwhile is written anew, a path is set only where the column is empty, and
// a file is attached only when it still reads as what its name says.
class Scanner {
public:
    Scanner(db::Database& db, const QString& folder);
    ~Scanner();

    // Walks the folder and works out the games. Writes nothing. False when `keepGoing`
    // stopped the walk.
    bool find(const KeepGoing& keepGoing = {});

    enum class Batch {
        Written, // the next games are in (or the scan had finished)
        Locked,  // another program holds the catalogue: nothing was written, try again later
        Stopped, // the scan cannot go on; the log says why
    };
    // Writes the next games in one transaction: at least one, then more until `maxGames`
    // are written or `budgetMs` milliseconds have passed. It never waits for another
    // program's lock.
    Batch writeBatch(int maxGames, qint64 budgetMs);
    bool finished() const { return next_ >= plan_.games.size(); }
    // After a batch that stopped because the storage refused a write (disk full, I/O error,
    // read-only catalogue): the engine's words; empty otherwise. What was written stays.
    QString storageFailure() const { return storageFailure_; }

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
    // Why each file cannot be taken (empty when it can), by its place in the tree.
    using Checks = QHash<int, QString>;
    // Reads the files of `count` games from `from` on another thread.
    std::future<Checks> checkAhead(size_t from, size_t count);
    void startWriting();
    void writeGame(size_t planned, GameOutcome& out);
    // The game as the catalogue holds it now; false when it is no longer there.
    bool refresh(CatalogueIndex::Game& game);
    qint64 lookupCode(int kind, const QString& name, GameOutcome& out, QStringList& lines);

    db::Database& db_;
    QString root_;
    Tree tree_;
    Plan plan_;
    size_t next_ = 0;
    qint64 examined_ = 0;
    QString lastTitle_;
    QString storageFailure_;
    QStringList log_;
    std::unique_ptr<Writer> writer_;
    Checks checks_; // of the games being written
};

} // namespace scan
