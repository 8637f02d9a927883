#pragma once

#include <QString>
#include <sys/stat.h>

namespace app {

// What was found in the place of a lock file that QLockFile would not take over.
enum class StaleLock {
    Live,       // a valid lock of a Tapevault running on this machine: left alone
    Removed,    // left over (empty, junk, unreadable, a folder, or from another computer): gone
    NotRemoved, // left over, but it could not be removed; `error` says why
};

// Looks at what holds the lock file's name at `path` and removes it unless it is the lock of a
// running Tapevault. QLockFile keeps an flock on its lock for as long as it holds it, even while
// it writes the lock's contents, so a lock someone holds is live whatever it reads. Otherwise a
// lock is live only when it is a valid lock written on this machine, since its start, by a
// program that is still running under the name it gave. `otherComputer` tells when the
// removed lock was written on another computer, and `host` names that computer when the lock
// does.
StaleLock removeStaleLock(const QString& path, bool& otherComputer, QString& host, QString& error);

// Removes what holds the name `path` (a file, a link, an empty folder) only when it is still
// the entry `examined` describes (device, inode, kind and change time). False when it is not
// there or is another one now; false with `error` set when it could not be removed.
bool removeIfStill(const QString& path, const struct stat& examined, QString& error);

} // namespace app
