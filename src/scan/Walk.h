#pragma once

#include "scan/Names.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

// Finding the files under a folder. Paths are kept as the file system's own bytes, so a
// name that is not valid UTF-8 still names its file; the toolkit's own folder walk leaves
// such names out.
namespace scan {

struct Folder {
    QByteArray path;
    int parent = -1; // index in Tree::folders; -1 for the folder the walk started in
    QString name;    // the last part of the path, for display and comparison
};

struct FoundFile {
    int folder = 0;
    QByteArray name;
    QString shown; // the name as text; bytes that are not UTF-8 show as replacement marks
    QString key;   // `shown` with letter case folded: the name order
    FileKind kind = FileKind::Other;
};

struct Tree {
    std::vector<Folder> folders;
    // Game files, images and poke files, folder by folder in the order the walk met them;
    // within a folder in name order.
    std::vector<FoundFile> files;
    int gameFiles = 0;

    QByteArray pathOf(const FoundFile& file) const;
};

// The path as text, for the log and the window.
QString shownPath(const QByteArray& path);

using Report = std::function<void(const QString&)>;
using KeepGoing = std::function<bool()>;

// Walks `root` and every folder under it. Names that start with a dot (hidden files, the
// resource forks some systems leave beside each file, trash folders) are passed over.
// Folders that cannot be read are reported and skipped; a link to a folder already walked
// (a loop, or a second way into the same folder) is reported and not followed.
// `keepGoing` is asked between folders; false stops the walk and the result is false.
bool walk(const QByteArray& root, Tree& tree, const Report& report, const KeepGoing& keepGoing);

} // namespace scan
