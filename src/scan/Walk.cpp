/*
 * Walks a folder tree depth first with POSIX directory calls and fills a Tree. Each folder is
 * opened and its entries are kept when they are folders or files of a known kind. The kept entries
 * are sorted by folded name and appended, and subfolders are queued so they are visited in name
 * order. A folder is known by its place in tree.folders, stored with its parent's place, and each
 * file points to its folder by that place. Entries whose names fail spectrum::isRepresentable are
 * reported or listed as unusable instead.
 */
#include "scan/Walk.h"

#include "db/Fold.h"
#include "spectrum/UserFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>

namespace scan {

namespace {

struct Entry {
    QString name;
    QString key;
    bool folder = false;
    FileKind kind = FileKind::Other;
};

QString lastPart(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A path ending in a slash, such as "/games/", is returned whole, since its last part would be
    // empty.
    return slash < 0 || slash + 1 == path.size() ? path : path.mid(slash + 1);
}

QString joined(const QString& folder, const QString& name) {
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

} // namespace

QString Tree::pathOf(const FoundFile& file) const {
    return joined(folders[size_t(file.folder)].path, file.name);
}

bool walk(const QString& root, Tree& tree, const Report& report, const KeepGoing& keepGoing) {
    // The device and inode of each folder opened, so a folder reached again through a link is
    // reported and skipped; without this a link back to an ancestor would be walked forever.
    std::set<std::pair<dev_t, ino_t>> walked;
    tree.folders.push_back({root, -1, lastPart(root)});
    std::vector<int> pending{int(tree.folders.size()) - 1};
    while (!pending.empty()) {
        // The check is made once per folder; on a stop the tree is left partly filled and false is
        // returned.
        if (keepGoing && !keepGoing()) return false;
        const int index = pending.back();
        pending.pop_back();
        const QString path = tree.folders[size_t(index)].path;

        DIR* dir = opendir(QFile::encodeName(path).constData());
        if (!dir) {
            report(QStringLiteral("Could not read folder: %1 (%2)")
                       .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            continue;
        }
        struct stat self {};
        // When fstat fails, the folder is read without the repeat check.
        if (fstat(dirfd(dir), &self) == 0 && !walked.insert({self.st_dev, self.st_ino}).second) {
            closedir(dir);
            report(
                QStringLiteral("Not followed: %1 (a link to a folder already scanned)").arg(path));
            continue;
        }

        std::vector<Entry> entries;
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue; // ".", "..", and hidden names
            unsigned char type = e->d_type;
            // Links, and entries for which the file system gives no type, are resolved with
            // fstatat following the link; anything but a folder or a regular file becomes 0 and is
            // dropped below.
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat target {};
                if (fstatat(dirfd(dir), e->d_name, &target, 0) != 0) continue; // a broken link
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : 0;
            }
            if (type != DT_DIR && type != DT_REG) continue;
            const QByteArray raw(e->d_name);
            Entry entry;
            entry.name = QFile::decodeName(raw);
            entry.folder = type == DT_DIR;
            if (!entry.folder) {
                entry.kind = kindOf(entry.name);
                if (entry.kind == FileKind::Other) continue;
            }
            // A file with such a name is kept in tree.unusable with its kind; a folder with such a
            // name is reported and never entered, so nothing under it is found.
            if (!spectrum::isRepresentable(raw)) {
                if (entry.folder)
                    report(QStringLiteral("Not scanned: %1 (its name is not valid UTF-8, so "
                                          "its files could not be handed to an emulator or "
                                          "viewer)")
                               .arg(joined(path, entry.name)));
                else
                    tree.unusable.push_back({joined(path, entry.name), entry.kind});
                continue;
            }
            entry.key = db::foldCase(entry.name);
            entries.push_back(std::move(entry));
        }
        closedir(dir);

        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            // Entries with equal folded keys are ordered by their exact name, so the order never
            // depends on the order readdir returned them in.
            return a.key != b.key ? a.key < b.key : a.name < b.name;
        });
        std::vector<int> subfolders;
        for (Entry& entry : entries) {
            if (entry.folder) {
                subfolders.push_back(int(tree.folders.size()));
                tree.folders.push_back({joined(path, entry.name), index, entry.name});
            } else {
                // Every kept file goes into tree.files, but gameFiles counts only those whose kind
                // has a romIndex of zero or more.
                if (romIndex(entry.kind) >= 0) ++tree.gameFiles;
                tree.files.push_back(
                    {index, std::move(entry.name), std::move(entry.key), entry.kind});
            }
        }
        // Depth first, in name order.
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
    // Stable, so unusable files with equal `shown` keep the order in which the walk met them.
    std::stable_sort(
        tree.unusable.begin(), tree.unusable.end(),
        [](const UnusableFile& a, const UnusableFile& b) { return a.shown < b.shown; });
    return true;
}

} // namespace scan
