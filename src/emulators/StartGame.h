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

// What the catalogue says about starting `file` of game `gameId` with emulator `code` (1..6)
// whose program is `emulatorPath` (as given): the clues to its machine and the emulator's
// argument template in the Configuration row. A database error is passed on.
struct StartRecipe {
    QString program;
    QString file;
    QString argTemplate;
    MachineClues clues; // all but the file's own header
};
StartRecipe startRecipe(db::Database& db, int code, const QString& emulatorPath, qint64 gameId,
                        const QString& file);

// The program and arguments: the machine from what is known, `header` (what a snapshot's own
// header says, read by the screen helper; empty when unknown) first, the arguments by the
// template.
StartPlan planStart(const StartRecipe& recipe, const QString& header);
StartPlan planStart(db::Database& db, int code, const QString& emulatorPath, qint64 gameId,
                    const QString& file, const QString& header);

} // namespace emulators
