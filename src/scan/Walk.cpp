#include "scan/Walk.h"

#include "db/Fold.h"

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
    QByteArray name;
    QString shown;
    QString key;
    bool folder = false;
    FileKind kind = FileKind::Other;
};

QString lastPart(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    const QByteArray part = slash < 0 || slash + 1 == path.size() ? path : path.mid(slash + 1);
    return QFile::decodeName(part);
}

QByteArray joined(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

} // namespace

QByteArray Tree::pathOf(const FoundFile& file) const {
    return joined(folders[size_t(file.folder)].path, file.name);
}

QString shownPath(const QByteArray& path) {
    return QFile::decodeName(path);
}

bool walk(const QByteArray& root, Tree& tree, const Report& report, const KeepGoing& keepGoing) {
    std::set<std::pair<dev_t, ino_t>> walked;
    tree.folders.push_back({root, -1, lastPart(root)});
    std::vector<int> pending{int(tree.folders.size()) - 1};
    while (!pending.empty()) {
        if (keepGoing && !keepGoing()) return false;
        const int index = pending.back();
        pending.pop_back();
        const QByteArray path = tree.folders[size_t(index)].path;

        DIR* dir = opendir(path.constData());
        if (!dir) {
            report(QStringLiteral("Could not read folder: %1 (%2)")
                       .arg(shownPath(path), QString::fromLocal8Bit(std::strerror(errno))));
            continue;
        }
        struct stat self {};
        if (fstat(dirfd(dir), &self) == 0 && !walked.insert({self.st_dev, self.st_ino}).second) {
            closedir(dir);
            report(QStringLiteral("Not followed: %1 (a link to a folder already scanned)")
                       .arg(shownPath(path)));
            continue;
        }

        std::vector<Entry> entries;
        while (dirent* e = readdir(dir)) {
            if (e->d_name[0] == '.') continue; // ".", "..", and hidden names
            unsigned char type = e->d_type;
            if (type == DT_LNK || type == DT_UNKNOWN) {
                struct stat target {};
                if (fstatat(dirfd(dir), e->d_name, &target, 0) != 0) continue; // a broken link
                type = S_ISDIR(target.st_mode) ? DT_DIR : S_ISREG(target.st_mode) ? DT_REG : 0;
            }
            if (type != DT_DIR && type != DT_REG) continue;
            Entry entry;
            entry.name = QByteArray(e->d_name);
            entry.shown = QFile::decodeName(entry.name);
            entry.folder = type == DT_DIR;
            if (!entry.folder) {
                entry.kind = kindOf(entry.shown);
                if (entry.kind == FileKind::Other) continue;
            }
            entry.key = db::foldCase(entry.shown);
            entries.push_back(std::move(entry));
        }
        closedir(dir);

        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
            return a.key != b.key ? a.key < b.key : a.name < b.name;
        });
        std::vector<int> subfolders;
        for (Entry& entry : entries) {
            if (entry.folder) {
                subfolders.push_back(int(tree.folders.size()));
                tree.folders.push_back({joined(path, entry.name), index, std::move(entry.shown)});
            } else {
                if (romIndex(entry.kind) >= 0) ++tree.gameFiles;
                tree.files.push_back({index, std::move(entry.name), std::move(entry.shown),
                                      std::move(entry.key), entry.kind});
            }
        }
        // Depth first, in name order.
        pending.insert(pending.end(), subfolders.rbegin(), subfolders.rend());
    }
    return true;
}

} // namespace scan
