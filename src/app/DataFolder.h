#pragma once

#include <QLockFile>
#include <memory>

namespace ui {
class Prompts;
}

namespace app {

// The lock file in the data folder that one running Tapevault holds.
inline const QString kLockFileName = QStringLiteral("tapevault.lock");

// Creates the data folder when needed and takes its lock for this run. Returns null, after
// a box, when the program must end without opening anything: another Tapevault works on the
// folder (it is asked to come to the front), or the folder cannot be created or written (the
// box gives the system's reason), or a leftover lock cannot be removed (the box names it).
// Anything in the lock's place that is not the lock of a Tapevault running on this machine is
// taken over: the lock of a run that crashed or was killed, an empty or damaged file, a
// folder, a lock written on another computer (said once). `alreadyRunning` tells the first
// case from the others.
//
// Given `viewOnly`, a lock that cannot be written does not end the program where the
// catalogue can still be read: the box says why and that the catalogue is open for viewing
// only, and `viewOnly` is set (no lock is held then, and nothing may be written).
std::unique_ptr<QLockFile> claimDataFolder(ui::Prompts& prompts, bool* alreadyRunning = nullptr,
                                           bool* viewOnly = nullptr);

// Makes sure the data folder holds a catalogue. A catalogue that an earlier build kept beside
// the program is copied in (with its backup) and the user is told so once; the old files stay
// as they are. Otherwise a new, empty catalogue is written. A file already in the catalogue's
// place is left alone, whatever it holds.
void prepareCatalogue(ui::Prompts& prompts);

} // namespace app
