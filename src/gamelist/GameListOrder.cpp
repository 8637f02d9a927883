// The order of the game list: by one column, either way, ties by title and then ID.
#include "gamelist/GameListModel.h"

#include "db/Fold.h"

#include <algorithm>
#include <numeric>

namespace gamelist {

namespace {

// Ranks of texts under a comparison: equal texts share a rank.
template <typename Compare> std::vector<qint32> ranksOf(size_t count, const Compare& compare) {
    std::vector<qint32> order(count);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](qint32 a, qint32 b) { return compare(size_t(a), size_t(b)) < 0; });
    std::vector<qint32> ranks(count);
    qint32 rank = -1;
    for (size_t i = 0; i < count; ++i) {
        if (i == 0 || compare(size_t(order[i - 1]), size_t(order[i])) != 0) ++rank;
        ranks[size_t(order[i])] = rank;
    }
    return ranks;
}

} // namespace

void GameListModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= ColumnCount) return;
    sortColumn_ = column;
    sortOrder_ = order;
    if (isExtraColumn(column)) needExtras();
    // Ordering by files needs to know them all: the list is ordered by what is known now and
    // again once every game has been looked at.
    if (column == Files) checkAllFiles();
    reorder();
}

void GameListModel::reorder() {
    if (shown_.empty()) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rows = shown_;
    orderRows(rows);
    // Where each catalogue position lands, for the marked and current rows.
    std::vector<int> rowOf(games_.size(), -1);
    for (size_t i = 0; i < rows.size(); ++i)
        rowOf[size_t(rows[i])] = int(i);
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex& index : before) {
        const int row = index.row() < count() ? rowOf[size_t(shown_[size_t(index.row())])] : -1;
        after.append(row < 0 ? QModelIndex() : this->index(row, index.column()));
    }
    shown_.swap(rows);
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void GameListModel::orderRows(std::vector<int>& rows) {
    rankTitles();
    if (sortColumn_ == Publisher || sortColumn_ == Machine || sortColumn_ == Type) rankNames();
    if (sortColumn_ == Year && yearRank_.size() != years_.size())
        yearRank_ = ranksOf(years_.size(), [this](size_t a, size_t b) {
            return db::compareNames(years_[a], years_[b]);
        });
    if (sortColumn_ == LastPlayed && playedRank_.size() != played_.size())
        playedRank_ = ranksOf(
            played_.size(), [this](size_t a, size_t b) { return played_[a].compare(played_[b]); });

    // One number per row: the column's rank (turned over for the other way) above the title's.
    struct Key {
        quint64 key;
        int row;
    };
    const bool down = sortOrder_ == Qt::DescendingOrder;
    std::vector<Key> keys(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        const int p = rows[i];
        const quint32 primary = down ? ~primaryKey(p) : primaryKey(p);
        keys[i] = {quint64(primary) << 32 | quint32(titleRank_[size_t(p)]), p};
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.key < b.key; });
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = keys[i].row;
}

quint32 GameListModel::primaryKey(int position) const {
    const Game& g = games_[size_t(position)];
    // Ranks from 1; nothing (no name, no year, never played) is 0, below everything.
    auto rank = [](const std::vector<qint32>& ranks, int key) {
        return key < 0 ? 0u : quint32(ranks[size_t(key)]) + 1;
    };
    switch (sortColumn_) {
    case Title:
        return quint32(titleGroup_[size_t(position)]);
    case Publisher:
        return rank(nameRank_, g.publisher);
    case Year:
        return rank(yearRank_, g.year);
    case Machine:
        return rank(nameRank_, g.machine);
    case Type:
        return rank(nameRank_, g.type);
    case Files:
        // No file, a file that is gone, not yet known, on disk.
        switch (fileState_[size_t(position)]) {
        case NoFile:
            return 0;
        case Missing:
            return 1;
        case Present:
            return 3;
        default:
            return 2;
        }
    case Favourite:
        return g.favourite ? 1 : 0;
    case Rating:
        return quint32(g.rating + 1);
    case LastPlayed:
        return rank(playedRank_, g.played);
    }
    return 0;
}

void GameListModel::rankTitles() {
    const size_t n = games_.size();
    if (titleRank_.size() == n) return;
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (!catalogueInTitleOrder_) sortByTitle(order);
    titleRank_.resize(n);
    titleGroup_.resize(n);
    qint32 group = -1;
    for (size_t i = 0; i < n; ++i) {
        const size_t p = size_t(order[i]);
        titleRank_[p] = qint32(i);
        if (i == 0 || compareTitles(games_[size_t(order[i - 1])], games_[p]) != 0) ++group;
        titleGroup_[p] = group;
    }
}

void GameListModel::rankNames() {
    if (nameRank_.size() == names_.size()) return;
    // The name rule: accents and case ignored first (the fold is kept with each name).
    nameRank_ = ranksOf(names_.size(), [this](size_t a, size_t b) {
        if (const int c = names_[a].folded.compare(names_[b].folded)) return c;
        return db::compareNames(names_[a].text, names_[b].text);
    });
}

void GameListModel::forgetRanks() {
    titleRank_.clear();
    titleGroup_.clear();
    nameRank_.clear();
    yearRank_.clear();
    playedRank_.clear();
}

} // namespace gamelist
