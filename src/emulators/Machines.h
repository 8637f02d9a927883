#pragma once

#include <QString>
#include <QStringList>

// The Spectrum models a game can be stored for, and how an emulator is told about them. A
// catalogue stores a machine by its name ("48K", "128K", "+2A"...); NULL means unknown.
namespace emulators {

// Every machine a game can be stored for, in the order the Game Details page lists them.
const QStringList& machineNames();

// The catalogue's spelling of `text` when it names a machine (in any letter case, blanks
// around it ignored); empty otherwise.
QString machineName(const QString& text);

// The name Fuse's --machine option takes for a machine: "16", "48", "128", "plus2", "plus2a",
// "plus3", "pentagon"; empty for an unknown machine.
QString fuseMachine(const QString& machine);

// The machine that the machine flags of a collection's file name call for ("48K", "128K",
// "48K-128K", "+3", "Pentagon 128K"): of the Sinclair line the largest named, since a 128K
// machine runs what a 48K one does and a game flagged for both plays its 128K music there;
// else the first +2, +2A, +3 or Pentagon named. Empty when the flags name none of these.
QString machineFromFlags(const QStringList& flags);

// The machine an SGD record's Memory code names ("16", "48", "128", "+2", "+3", "Pen"); empty
// for any other code.
QString sgdMachine(const QString& code);

// What is known of the machine of one file of a game, each empty when unknown.
struct MachineClues {
    QString header;    // what the file itself says: a snapshot's machine
    QString file;      // what the catalogue holds for that file of the game
    QString game;      // what the catalogue holds for the game: the user's choice, an import's
    QString nameFlags; // what the file's name says
    QString sgd;       // what the game's SGD record said of its memory
};

// The machine to start a file on: the file's own header, then what the catalogue knows of the
// file, then of the game, then its SGD record, then the file's name. Empty when nothing is
// known.
QString chooseMachine(const MachineClues& clues);

} // namespace emulators
