#pragma once

#include "emulators/Machines.h"

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// How one file of a game is started: on which machine, and with which arguments.
namespace emulators {

// What the catalogue and the file's name know of the machine of `file`, a file of game
// `gameId`: the file's own row among the game's files, the game's row (the user's choice and
// the SGD record's Memory code), the name's flags.
MachineClues catalogueClues(db::Database& db, qint64 gameId, const QString& file);

struct StartPlan {
    QString program;
    QStringList arguments;
    QString machine; // empty when unknown
};

// The program and arguments that start `file` of game `gameId` with emulator `code` (1..6)
// whose program is `emulatorPath` (as given): the machine from what is known (a snapshot's own
// header first), the arguments by the emulator's template in the Configuration row. A
// database error is passed on.
StartPlan planStart(db::Database& db, int code, const QString& emulatorPath, qint64 gameId,
                    const QString& file);

} // namespace emulators
