#pragma once

#include "scan/Names.h"

#include <QString>
#include <functional>
#include <vector>

// Finding the files under a folder. Paths are text, as everywhere else in the program: a
// name that is not valid UTF-8 could not be handed to an emulator or shown by a viewer, so
// such files (and folders) are listed apart, never taken.
namespace scan {

struct Folder {
    QString path;
    int parent = -1; // index in Tree::folders; -1 for the folder the walk started in
    QString name;    // the last part of the path
};

struct FoundFile {
    int folder = 0;
    QString name;
    QString key; // the name with letter case folded: the name order
    FileKind kind = FileKind::Other;
};

// A file the walk found but cannot take: its path as far as it can be shown.
struct UnusableFile {
    QString shown;
    FileKind kind = FileKind::Other;
};

struct Tree {
    std::vector<Folder> folders;
    // Game files, images and poke files, folder by folder in the order the walk met them;
    // within a folder in name order.
    std::vector<FoundFile> files;
    int gameFiles = 0;
    // Game files, images and poke files whose names are not valid UTF-8.
    std::vector<UnusableFile> unusable;

    QString pathOf(const FoundFile& file) const;
};

using Report = std::function<void(const QString&)>;
using KeepGoing = std::function<bool()>;

// Walks `root` and every folder under it. Names that start with a dot (hidden files, the
// resource forks some systems leave beside each file, trash folders) are passed over.
// Folders that cannot be read, and folders whose names are not valid UTF-8, are reported and
// skipped; a link to a folder already walked (a loop, or a second way into the same folder) is
// reported and not followed. `keepGoing` is asked between folders; false stops the walk and
// the result is false.
bool walk(const QString& root, Tree& tree, const Report& report, const KeepGoing& keepGoing);

} // namespace scan
