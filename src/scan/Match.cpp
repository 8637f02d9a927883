/*
 * Keeps the catalogue's games in a deque indexed by slot, with two lookups beside it: folded title
 * to slots in the order added, and file path to the slot of the game that holds it. `add` and
 * `setPath` feed both lookups, and `forget` only marks a game as gone, so the lookups still hold
 * it and every reader skips it. `matchGame` tries the rules in order. `byAttachedFile` asks the
 * path lookup for each wanted file. `byName` scores the games of the same title, then tries the
 * "Hobbit, The" form.
 */
#include "scan/Match.h"

#include "db/Fold.h"

namespace scan {

namespace {

QString keyOf(const QString& title) {
    return db::nameKey(title.trimmed());
}

// "The Hobbit" -> "Hobbit, The": the way many catalogues file a title with an article.
QString articleLast(const QString& title) {
    // The title must be longer than the article, so "The " alone gives nothing. The article keeps
    // its case and loses its blank: "the Hobbit" -> "Hobbit, the".
    const QString t = title.trimmed();
    for (const char* article : {"The ", "An ", "A "}) {
        const QLatin1String a(article);
        if (t.size() > a.size() && t.startsWith(a, Qt::CaseInsensitive))
            return t.mid(a.size()) + QStringLiteral(", ") + t.left(a.size() - 1);
    }
    return QString();
}

// 2 the same, 1 one side not known, 0 different.
int agreement(const QString& a, const QString& b, bool byName) {
    // An empty side never rules a game out; it only scores lower than a match.
    if (a.isEmpty() || b.isEmpty()) return 1;
    return (byName ? db::sameName(a, b) : a == b) ? 2 : 0;
}

CatalogueIndex::Game* bestOf(const std::vector<CatalogueIndex::Game*>& games,
                             const CatalogueIndex::Wanted& wanted) {
    CatalogueIndex::Game* best = nullptr;
    int bestScore = -1;
    for (CatalogueIndex::Game* game : games) {
        // A game claimed by this same planned game stays a candidate, so a repeated lookup finds
        // it again.
        if (game->gone || (game->claimedBy >= 0 && game->claimedBy != wanted.planned)) continue;
        const int year = agreement(game->year, wanted.year, false);
        const int publisher = agreement(game->publisher, wanted.publisher, true);
        if (year == 0 || publisher == 0) continue;
        // Year weighs more than publisher: same year with publisher unknown scores 2*3+1=7, and
        // year unknown with the same publisher scores 1*3+2=5. The strict > keeps the first of
        // equal scores, which is the lowest slot.
        const int score = year * 3 + publisher;
        if (score > bestScore) {
            best = game;
            bestScore = score;
        }
    }
    return best;
}

} // namespace

CatalogueIndex::Game& CatalogueIndex::add(Game game) {
    game.year = game.year.trimmed();
    game.publisher = game.publisher.trimmed();
    // A deque's push_back leaves earlier elements in place, so the pointers and references already
    // handed out stay valid.
    const size_t at = games_.size();
    game.slot = at;
    games_.push_back(std::move(game));
    Game& added = games_.back();
    byTitle_[keyOf(added.title)].push_back(at);
    for (const QString& path : added.paths)
        indexPath(path, at);
    return added;
}

void CatalogueIndex::setPath(Game& game, int type, const QString& path) {
    game.paths[size_t(type)] = path;
    indexPath(path, game.slot);
}

void CatalogueIndex::indexPath(const QString& path, size_t slot) {
    if (path.isEmpty()) return;
    const auto found = byPath_.constFind(path);
    // The first game that holds a file keeps it, unless that game is gone.
    if (found == byPath_.cend() || games_[found.value()].gone) byPath_.insert(path, slot);
}

void CatalogueIndex::forget(Game& game) {
    // The game stays in both lookups; `bestOf` and `attachedTo` skip it from now on.
    game.gone = true;
}

CatalogueIndex::Game* CatalogueIndex::attachedTo(const QString& path) {
    const auto found = byPath_.constFind(path);
    if (found == byPath_.cend()) return nullptr;
    Game& game = games_[found.value()];
    return game.gone ? nullptr : &game;
}

std::vector<CatalogueIndex::Game*> CatalogueIndex::titled(const QString& title) {
    std::vector<Game*> out;
    const auto found = byTitle_.constFind(keyOf(title));
    if (found == byTitle_.cend()) return out;
    for (size_t at : found.value())
        out.push_back(&games_[at]);
    return out;
}

CatalogueIndex::Game* byAttachedFile(CatalogueIndex& index, const CatalogueIndex::Wanted& wanted) {
    for (const QString& path : wanted.paths)
        if (CatalogueIndex::Game* game = index.attachedTo(path)) return game;
    return nullptr;
}

CatalogueIndex::Game* byName(CatalogueIndex& index, const CatalogueIndex::Wanted& wanted) {
    if (CatalogueIndex::Game* game = bestOf(index.titled(wanted.title), wanted)) return game;
    const QString other = articleLast(wanted.title);
    // The article form is tried only when no game of the plain title qualifies.
    return other.isEmpty() ? nullptr : bestOf(index.titled(other), wanted);
}

const std::vector<MatchRule>& matchRules() {
    static const std::vector<MatchRule> rules = {
        {"file attached", &byAttachedFile},
        {"name", &byName},
    };
    return rules;
}

CatalogueIndex::Game* matchGame(CatalogueIndex& index, const CatalogueIndex::Wanted& wanted,
                                const std::vector<MatchRule>& rules) {
    for (const MatchRule& rule : rules)
        if (CatalogueIndex::Game* game = rule.find(index, wanted)) return game;
    return nullptr;
}

} // namespace scan
