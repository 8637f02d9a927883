#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <vector>

// Finding the catalogue game a planned game belongs to.
namespace scan {

// The catalogue's games as the scan needs them: found by title and by the files they hold.
// It learns the games the scan writes and the files it attaches, so later games of the same
// scan see them too.
class CatalogueIndex {
public:
    struct Game {
        qint64 id = 0;
        QString title;
        QString year;                 // trimmed; empty when not known
        QString publisher;            // empty when not known ("Not Known" in the catalogue)
        std::array<QString, 4> paths; // SNA, Z80, TAP, TZX; empty for none
        // The game of the scan's plan that this game was matched to or written for: one
        // catalogue game never takes the files of two games the plan keeps apart.
        int claimedBy = -1;
        bool gone = false; // deleted from the catalogue since it was read
        size_t slot = 0;   // its place in the index
    };

    // What is known of a game of the plan when its catalogue game is looked for.
    struct Wanted {
        int planned = -1; // its place in the plan
        QString title;
        QString year;
        QString publisher;
        QStringList paths; // its files
    };

    // Games are added in the order of their IDs.
    Game& add(Game game);
    void setPath(Game& game, int type, const QString& path);
    // The game is no longer in the catalogue: no rule finds it again.
    void forget(Game& game);

    // The game that holds this file, or null.
    Game* attachedTo(const QString& path);
    // The games with this title (by the name rule, surrounding blanks ignored), lowest ID
    // first.
    std::vector<Game*> titled(const QString& title);

    size_t size() const { return games_.size(); }

private:
    void indexPath(const QString& path, size_t slot);

    std::deque<Game> games_; // stable addresses
    QHash<QString, std::vector<size_t>> byTitle_;
    QHash<QString, size_t> byPath_;
};

// One way of finding the catalogue game of a game of the plan: a game, or null when the rule
// does not decide.
struct MatchRule {
    const char* name;
    CatalogueIndex::Game* (*find)(CatalogueIndex& index, const CatalogueIndex::Wanted& wanted);
};

// The rules of a scan, tried in order until one finds a game: a file of the game attached to
// a catalogue game already (so a game renamed or shortened since keeps its files), then the
// name. Rules that know a game more surely go in front.
const std::vector<MatchRule>& matchRules();

// The rule by name: a game of the same title, neither claimed by another game of the plan nor
// of another publisher (where both name one) nor of another year (where both give one). Of
// those, the one of the same year, then of the same publisher, then the lowest ID. "The
// Hobbit" is also found as "Hobbit, The" when no game has the first form.
CatalogueIndex::Game* byName(CatalogueIndex& index, const CatalogueIndex::Wanted& wanted);
// The rule by file: the game that holds one of the files already.
CatalogueIndex::Game* byAttachedFile(CatalogueIndex& index, const CatalogueIndex::Wanted& wanted);

// The first game a rule finds, or null.
CatalogueIndex::Game* matchGame(CatalogueIndex& index, const CatalogueIndex::Wanted& wanted,
                                const std::vector<MatchRule>& rules = matchRules());

} // namespace scan
