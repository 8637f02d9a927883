// The Files column: whether a game has a file on disk, found out on a thread of its own for
// the rows on screen (and for every game when the list is ordered by it).
#include "gamelist/GameListModel.h"

#include <QHash>

namespace gamelist {

namespace {
bool hasPath(const GamePaths& game) {
    for (const QString& path : game.paths)
        if (!path.isEmpty()) return true;
    return false;
}
} // namespace

QString GameListModel::filesText(int position) const {
    switch (fileState_[size_t(position)]) {
    case Present:
        return QStringLiteral("Yes");
    case Missing:
        return QStringLiteral("Missing");
    case NoFile:
        return QString();
    case Unknown:
        wantFiles(position);
        break;
    case Asked:
        break;
    }
    return pathSource_ ? QStringLiteral("\u2026") : QString();
}

void GameListModel::setPathSource(PathSource source) {
    pathSource_ = std::move(source);
}

void GameListModel::wantFiles(int position) const {
    if (!pathSource_) return;
    fileState_[size_t(position)] = Asked;
    filesWanted_.push_back(games_[size_t(position)].id);
    if (filesAsked_) return;
    // The rows painted together are looked up together, once the painting is done.
    filesAsked_ = true;
    QMetaObject::invokeMethod(
        const_cast<GameListModel*>(this),
        [this] { const_cast<GameListModel*>(this)->askForFiles(); }, Qt::QueuedConnection);
}

void GameListModel::askForFiles() {
    filesAsked_ = false;
    std::vector<qint64> ids;
    ids.swap(filesWanted_);
    lookAt(ids);
}

void GameListModel::recheckFiles(int first, int last) {
    if (!pathSource_) return;
    std::vector<qint64> ids;
    for (int item = std::max(first, 1); item <= std::min(last, count()); ++item) {
        const int p = shown_[size_t(item - 1)];
        // Those not yet known are asked for when painted; the others show what they showed
        // until the answer is in.
        const FileState state = fileState_[size_t(p)];
        if (state == NoFile || state == Missing || state == Present)
            ids.push_back(games_[size_t(p)].id);
    }
    lookAt(ids);
}

void GameListModel::lookAt(const std::vector<qint64>& ids) {
    if (ids.empty() || !pathSource_) return;
    std::vector<GamePaths> toCheck;
    QHash<qint64, char> withPath;
    for (GamePaths& g : pathSource_(ids))
        if (hasPath(g)) {
            withPath.insert(g.id, 1);
            toCheck.push_back(std::move(g));
        }
    // A game without a path has no file: no need to ask the disk.
    bool changed = false;
    for (qint64 id : ids) {
        const int p = catalogueIndex(id);
        if (p >= 0 && !withPath.contains(id) && fileState_[size_t(p)] != NoFile) {
            fileState_[size_t(p)] = NoFile;
            changed = true;
        }
    }
    if (changed) emitColumnChanged(Files);
    if (!toCheck.empty()) checker().check(std::move(toCheck), true, generation_);
}

FileChecker& GameListModel::checker() {
    if (!checker_)
        checker_ = std::make_unique<FileChecker>(
            [this](quint64 generation, const std::vector<FileCheck>& found, bool idle) {
                filesChecked(generation, found, idle);
            });
    return *checker_;
}

void GameListModel::checkAllFiles() {
    if (!pathSource_) return;
    std::vector<GamePaths> paths = pathSource_({});
    std::vector<char> withPath(games_.size());
    std::vector<GamePaths> toCheck;
    for (GamePaths& g : paths) {
        const int p = catalogueIndex(g.id);
        if (p < 0 || !hasPath(g)) continue;
        withPath[size_t(p)] = 1;
        if (fileState_[size_t(p)] == Unknown || fileState_[size_t(p)] == NoFile)
            fileState_[size_t(p)] = Asked;
        toCheck.push_back(std::move(g));
    }
    for (size_t p = 0; p < games_.size(); ++p)
        if (!withPath[p]) fileState_[p] = NoFile;
    emitColumnChanged(Files);
    if (toCheck.empty()) return;
    orderWhenChecked_ = true;
    checker().check(std::move(toCheck), false, generation_);
}

void GameListModel::filesChecked(quint64 generation, const std::vector<FileCheck>& found,
                                 bool idle) {
    if (generation != generation_) return;
    for (const FileCheck& f : found) {
        const int p = catalogueIndex(f.id);
        if (p >= 0) fileState_[size_t(p)] = f.present ? Present : Missing;
    }
    emitColumnChanged(Files);
    if (idle && orderWhenChecked_) {
        orderWhenChecked_ = false;
        if (sortColumn_ == Files) reorder();
    }
}

void GameListModel::emitColumnChanged(int column) {
    if (count() > 0) emit dataChanged(index(0, column), index(count() - 1, column));
}

} // namespace gamelist
