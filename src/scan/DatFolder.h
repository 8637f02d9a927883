#pragma once

#include "scan/DatIndex.h"

#include <QString>
#include <optional>

// The user's folder of DAT files and the index of it, both kept in the data folder.
namespace scan {

// The folder chosen last; empty when none was.
QString datFolder();
// Keeps `folder` as the folder of DAT files. False when the setting could not be written.
bool setDatFolder(const QString& folder);
// Where the index is kept.
QString datIndexFile();

// The index to identify files by: the kept one while it is current, else built again from the
// chosen folder (and kept) when the DAT files have changed; the kept one as it is when the folder
// is gone; nothing when there is neither.
std::optional<DatIndex> currentDatIndex(const BuildHooks& hooks = {});

} // namespace scan
