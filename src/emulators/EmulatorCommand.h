#pragma once

#include <QString>
#include <QStringList>

// The arguments an emulator is started with. They stay a list from start to end: the program
// is never run through a shell, and a path with blanks, quotes or shell characters is one
// argument whatever it holds.
namespace emulators {

// True when `program` is Fuse, by its file name: "fuse", "fuse-sdl", "fuse-gtk"...
bool isFuse(const QString& program);

// The Configuration column that holds the argument template of emulator `code` (1..6), e.g.
// "z80_emu_args"; empty for any other code.
QString emulatorArgsColumn(int code);

// The arguments that start `file` on `machine` (the catalogue's name, empty when unknown) with
// the emulator `program`, by the argument template of its slot.
//
// The template is split into arguments first (blanks separate them, double quotes keep blanks
// inside one), then in each argument "%f" becomes the file, "%m" the machine and "%%" a "%".
// An argument that holds "%m" is left out while the machine is unknown, and with it an option
// just before it ("-m %m" loses both, "--model=%m" itself). An empty template is
// "%f"; for Fuse it is "--machine %m %f", and "%m" is the machine as Fuse names it. A template
// without "%f" gets the file as its last argument, so that a start always names the game.
QStringList emulatorArguments(const QString& program, const QString& argTemplate,
                              const QString& file, const QString& machine);

} // namespace emulators
