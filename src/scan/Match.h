#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <array>
#include <vector>

namespace scan {

// The catalogue's games as the scan needs them: found by title, with their four file paths.
// It learns the games the scan writes, so a later file of the same game finds them too.
class CatalogueIndex {
public:
    struct Game {
        qint64 id = 0;
        QString year;                    // trimmed; empty when not known
        std::array<QByteArray, 4> paths; // SNA, Z80, TAP, TZX as stored; empty for none
    };

    void add(qint64 id, const QString& title, const QString& year,
             const std::array<QByteArray, 4>& paths = {});

    // The game with this title (letter case and surrounding blanks ignored; "The Hobbit" is
    // also found as "Hobbit, The" when no game has the first form) and the same
    // year, else one whose year or the given year is not known; the lowest ID first. Null
    // when every game of that title has another known year, or none has the title.
    Game* match(const QString& title, const QString& year);

    size_t size() const { return games_.size(); }

private:
    std::vector<Game> games_;
    QHash<QString, std::vector<size_t>> byTitle_;
};

} // namespace scan
