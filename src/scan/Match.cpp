#include "scan/Match.h"

#include "scan/Names.h"

namespace scan {

void CatalogueIndex::add(qint64 id, const QString& title, const QString& year,
                         const std::array<QByteArray, 4>& paths) {
    byTitle_[fold(title)].push_back(games_.size());
    games_.push_back({id, year.trimmed(), paths});
}

namespace {
// "The Hobbit" -> "Hobbit, The": the way many catalogues file a title with an article.
QString articleLast(const QString& title) {
    const QString t = title.trimmed();
    for (const char* article : {"The ", "An ", "A "}) {
        const QLatin1String a(article);
        if (t.size() > a.size() && t.startsWith(a, Qt::CaseInsensitive))
            return t.mid(a.size()) + QStringLiteral(", ") + t.left(a.size() - 1);
    }
    return QString();
}
} // namespace

CatalogueIndex::Game* CatalogueIndex::match(const QString& title, const QString& year) {
    auto found = byTitle_.find(fold(title));
    if (found == byTitle_.end()) {
        const QString other = articleLast(title);
        if (!other.isEmpty()) found = byTitle_.find(fold(other));
    }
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
