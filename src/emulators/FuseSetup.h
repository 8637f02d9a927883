#pragma once

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

// Fuse without setup: on a catalogue whose emulators were never set up, an installed Fuse
// starts every file type.
namespace emulators {

// The folders searched for Fuse: the PATH when empty. Tests point it at folders of their own
// so that an emulator installed on the machine does not change what they see.
void setProgramSearchPath(const QStringList& folders);
QStringList programSearchPath();

// The first of fuse-sdl, fuse-gtk and fuse found in the search path; empty when none is.
QString findFuse();

// The slot whose path Fuse fills: "Z80", the one slot that every submenu of the game list's
// pop-up menu offers.
inline constexpr int kFuseSlot = 1;

// When no emulator path and no default emulator is set yet and Fuse is installed, stores Fuse
// as the path of the "Z80" slot and makes that slot the default of every file type. Returns
// what to tell the user about it; empty when nothing was changed. A database error is passed
// on.
QString setUpFuseIfUnset(db::Database& db);

} // namespace emulators
