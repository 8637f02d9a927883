#include "emulators/StartGame.h"

#include "db/Database.h"
#include "emulators/EmulatorCommand.h"
#include "scan/Names.h"
#include "scan/Tosec.h"
#include "spectrum/LoadingScreen.h"

#include <QFileInfo>

namespace emulators {

MachineClues catalogueClues(db::Database& db, qint64 gameId, const QString& file) {
    MachineClues clues;
    {
        // The file as the game's file list holds it, not as a member of an archive.
        db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Machine FROM GameFiles WHERE GameID=? AND Path=? AND "
                           "COALESCE(Member,'')='' AND COALESCE(Machine,'')<>'' "
                           "ORDER BY FileID;"),
            {gameId, file});
        if (!rs.eof()) clues.file = rs.field(QStringLiteral("Machine")).toString();
    }
    {
        db::Recordset rs = db.openRecordset(
            QStringLiteral("SELECT Machine, SgdMemory FROM Game WHERE ID=?;"), {gameId});
        if (!rs.eof()) {
            clues.game = rs.field(QStringLiteral("Machine")).toString();
            clues.sgd = sgdMachine(rs.field(QStringLiteral("SgdMemory")).toString());
        }
    }
    // The machine flags of a name written as collections write them.
    if (const auto name = scan::parseTosecName(scan::baseName(QFileInfo(file).fileName())))
        clues.nameFlags = machineFromFlags(name->machines);
    return clues;
}

StartPlan planStart(db::Database& db, int code, const QString& emulatorPath, qint64 gameId,
                    const QString& file) {
    StartPlan plan;
    plan.program = emulatorPath;
    MachineClues clues = catalogueClues(db, gameId, file);
    // Read in the helper program, like a loading screen: the file may come from anywhere.
    clues.header = spectrum::snapshotMachine(file);
    plan.machine = chooseMachine(clues);
    QString argTemplate;
    const QString column = emulatorArgsColumn(code);
    if (!column.isEmpty()) {
        db::Recordset rs =
            db.openRecordset(QStringLiteral("SELECT %1 FROM Configuration;").arg(column));
        if (!rs.eof()) argTemplate = rs.field(column).toString();
    }
    plan.arguments = emulatorArguments(plan.program, argTemplate, file, plan.machine);
    return plan;
}

} // namespace emulators
