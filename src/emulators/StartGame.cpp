/*
 * Gathers what the catalogue and the file name say about a game file's machine, reads the
 * emulator's argument template, and turns these into the program, machine and arguments to start.
 * startRecipe does all the database reads. planStart(recipe, header) does none: it only adds the
 * snapshot header and chooses. The six-argument planStart runs the two in turn, letting database
 * errors pass out.
 */
#include "emulators/StartGame.h"

#include "db/Database.h"
#include "emulators/EmulatorCommand.h"
#include "scan/Names.h"
#include "scan/Tosec.h"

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
            // Translated through sgdMachine, so an unrecognised memory code gives an empty clue.
            clues.sgd = sgdMachine(rs.field(QStringLiteral("SgdMemory")).toString());
        }
    }
    // The machine flags of a name written as collections write them.
    if (const auto name = scan::parseTosecName(scan::baseName(QFileInfo(file).fileName())))
        clues.nameFlags = machineFromFlags(name->machines);
    return clues;
}

StartRecipe startRecipe(db::Database& db, int code, const QString& emulatorPath, qint64 gameId,
                        const QString& file) {
    StartRecipe recipe;
    recipe.program = emulatorPath;
    recipe.file = file;
    recipe.clues = catalogueClues(db, gameId, file);
    const QString column = emulatorArgsColumn(code);
    // When emulatorArgsColumn gives no column, argTemplate stays empty and is passed on to
    // emulatorArguments as it is.
    if (!column.isEmpty()) {
        db::Recordset rs =
            db.openRecordset(QStringLiteral("SELECT %1 FROM Configuration;").arg(column));
        if (!rs.eof()) recipe.argTemplate = rs.field(column).toString();
    }
    return recipe;
}

StartPlan planStart(const StartRecipe& recipe, const QString& header) {
    StartPlan plan;
    plan.program = recipe.program;
    MachineClues clues = recipe.clues;
    // The header is the only clue not read from the catalogue and ranks first in chooseMachine.
    clues.header = header;
    plan.machine = chooseMachine(clues);
    // An empty machine is passed on as is, so the template is filled without a machine.
    plan.arguments = emulatorArguments(plan.program, recipe.argTemplate, recipe.file, plan.machine);
    return plan;
}

StartPlan planStart(db::Database& db, int code, const QString& emulatorPath, qint64 gameId,
                    const QString& file, const QString& header) {
    return planStart(startRecipe(db, code, emulatorPath, gameId, file), header);
}

} // namespace emulators
