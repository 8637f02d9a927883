#pragma once

#include "emulators/PlayRecord.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <list>
#include <memory>

namespace db {
class Database;
}

namespace emulators {

// The emulators Tapevault started and still watches, one per game played, and the play record
// they make. An emulator runs in a session of its own that outlives Tapevault: closing the
// catalogue never ends a game. Tapevault watches it through a process descriptor opened while
// the process cannot have been reaped yet (so never another process that took its ID), and
// writes the game's play count and last played moment when it starts, its time played when it
// ends.
class RunningGames : public QObject {
    Q_OBJECT
public:
    // `catalogue` gives the connection to write to at the moment of each write: it is closed
    // and opened again around a backup and a compaction.
    explicit RunningGames(std::function<db::Database&()> catalogue, QObject* parent = nullptr);
    // Stops watching; records nothing more (recordRunning() does that).
    ~RunningGames() override;

    // Starts `program` with `arguments` for the game, never through a shell, with no descriptor
    // of this process but the standard three. False when the program could not be started;
    // nothing is recorded then.
    bool start(qint64 gameId, const QString& title, const QString& program,
               const QStringList& arguments);

    // For the end of Tapevault, while the catalogue is still open: records the time played so
    // far of every game still running and stops watching them. The emulators go on.
    void recordRunning();

    // "Playing <title>" of the game started last that still runs; empty when none runs.
    QString playingText() const;
    int runningCount() const { return int(sessions_.size()); }
    // True while the game's emulator runs.
    bool isRunning(qint64 gameId) const;

signals:
    // playingText() changed: a game started or ended.
    void playingChanged(const QString& text);
    // A game's emulator ended after `seconds` of play (as recorded).
    void sessionEnded(qint64 gameId, qint64 seconds);
    // What the status line says: "Playing <title>" as a game starts, "Played <title> for 12
    // min" as it ends.
    void statusText(const QString& text);

private:
    struct Session;
    void watch(Session& session);
    void ended(Session* session);
    void unwatch(Session& session);
    // Makes a write, or keeps it for later when the catalogue cannot take it now (closed for
    // a backup, inside another window's transaction, an error); earlier kept writes go first.
    void write(const PlayWrite& w);
    bool flush();

    std::function<db::Database&()> catalogue_;
    std::list<std::unique_ptr<Session>> sessions_; // oldest first
    QList<PlayWrite> pending_;
    QTimer retry_;
};

} // namespace emulators
