#include "scan/Match.h"

#include "scan/Names.h"

namespace scan {

void CatalogueIndex::add(qint64 id, const QString& title, const QString& year,
                         const std::array<QByteArray, 4>& paths) {
    byTitle_[fold(title)].push_back(games_.size());
    games_.push_back({id, year.trimmed(), paths});
}

CatalogueIndex::Game* CatalogueIndex::match(const QString& title, const QString& year) {
    auto found = byTitle_.find(fold(title));
    if (found == byTitle_.end()) return nullptr;
    const QString wanted = fold(year);
    Game* loose = nullptr;
    // Rows were added in ID order, so the first of each kind has the lowest ID.
    for (size_t at : found.value()) {
        Game& game = games_[at];
        const QString stored = fold(game.year);
        if (!wanted.isEmpty() && stored == wanted) return &game;
        if (!loose && (wanted.isEmpty() || stored.isEmpty())) loose = &game;
    }
    return loose;
}

} // namespace scan
