#pragma once

#include <QString>
#include <system_error>

struct sqlite3;

// File steps of backup and compaction that must never leave a half-written file under a
// name the user relies on: a copy is complete on disk before it is renamed into place. What
// held the name before (a link among others) is replaced, never written through.
namespace maintenance {

// Copies `from` into a new temporary file in the folder of `to`, flushes it to disk and
// renames it over `to`. On failure `to` is as it was and no temporary file is left.
// Leftovers of earlier interrupted copies into `to` are removed first.
std::error_code replaceWithCopy(const QString& from, const QString& to);

// Writes a consistent copy of the database open on `source` (what its journal holds
// included, whoever else has the file open) into a new temporary file beside `to` with the
// engine's online backup, flushes it to disk and renames it over `to`. On failure `to` is as
// it was and no temporary file is left. Leftovers of earlier interrupted copies are removed
// first.
std::error_code backupInto(sqlite3* source, const QString& to);

// Flushes `from` to disk and renames it over `to` (same folder), replacing it in one step.
std::error_code replaceByRename(const QString& from, const QString& to);

// Creates `path` as a new, empty file that only its owner may read, for a copy that gets its
// final permissions once it is complete; fails when anything already has that name.
std::error_code createPrivateFile(const QString& path);

// Gives `to` the permission bits of `from` and, where the system allows it, its owner and
// group (only a privileged user may hand a file to someone else).
std::error_code takePermissions(const QString& from, const QString& to);

// True for the failures that mean "you may not write there" or "the file is in use".
bool isPermissionError(const std::error_code& ec);

// The system's wording for an error, for message boxes.
QString describe(const std::error_code& ec);

} // namespace maintenance
