#pragma once

#include "gamelist/ListedGame.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <vector>

namespace gamelist {

// What the game list shows. Every game of the catalogue is held here once: its ID, its title
// as shown and folded for the filter (both kept end to end in one text each, so a catalogue
// costs a few allocations rather than a few per game), its year and the keys of its publisher
// and author names. The list is a run of positions into that store: refilling it, even with
// every game, copies no text and builds no widget item.
//
// Items are numbered from 1, as iSelected_Item counts them; 0 and numbers past the end name
// no item.
class GameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Replacing the catalogue: beginCatalogue (with the number of games to expect), the names,
    // the games in the order of their IDs, then endCatalogue, which puts them in the name
    // order of their titles (games of the same title by ID) and lists every one of them.
    // Given the IDs in the engine's order of the titles (its letter-case rule, then ID), it
    // only needs to place the titles beyond ASCII; without them, it sorts every title.
    void beginCatalogue(qsizetype expected = 0);
    // A publisher's or author's name; returns the key addGame takes for it.
    int addName(const QString& name);
    // Title and year as the engine holds them (UTF-8); a name key or -1 for none.
    void addGame(qint64 id, QByteArrayView title, QByteArrayView year, int publisher, int author);
    void endCatalogue(const std::vector<qint64>& engineOrder = {});

    // The list.
    int count() const { return int(shown_.size()); }
    ListedGame game(int item) const;
    qint64 id(int item) const;
    // Column 0 title, 1 publisher, 2 year.
    QString text(int item, int column) const;
    // The first item carrying this game ID, or 0.
    int findId(qint64 id) const;

    // Empties the list; the catalogue stays.
    void clear();
    // Appends one item per game (a search's rows). The games are the catalogue's own: one it
    // does not hold yet joins it, and one it holds takes the texts given.
    void appendGames(const QList<ListedGame>& games);
    // Appends a game saved as new, to the list and to the catalogue.
    void appendNewGame(const ListedGame& game, const QString& author);
    // New texts for a saved game: every item of it shows them, and the filter finds it by them.
    void updateGame(const ListedGame& game, const QString& author);
    // Removes an item; its game leaves the catalogue.
    void removeItem(int item);

    // Lists the games of the catalogue whose title, publisher or author holds every word of
    // `text`, in any order, letter case and accents ignored; in catalogue order. A text
    // without words lists every game.
    void showMatching(const QString& text);

private:
    struct Name {
        QString text;
        QString folded;
        quint64 letters = 0; // the characters of the folded name
    };
    // Plain data: the texts live in titles_, folded_, years_ and names_.
    struct Game {
        qint64 id = 0;
        qint32 titleAt = 0, titleSize = 0;
        qint32 foldedAt = 0, foldedSize = 0; // the title, case and accents removed
        qint32 year = -1;                    // in years_
        qint32 publisher = -1, author = -1;  // in names_
        bool removed = false;
        bool ascii = true;   // the title is plain ASCII
        quint64 letters = 0; // the characters of the folded title (letterBits)
    };

    QStringView title(const Game& g) const {
        return QStringView(titles_).mid(g.titleAt, g.titleSize);
    }
    QStringView folded(const Game& g) const {
        return QStringView(folded_).mid(g.foldedAt, g.foldedSize);
    }
    const QString& nameText(int key) const;
    const QString& yearText(int key) const;
    ListedGame listed(const Game& g) const;
    // Stores a title for the game: its text, and its fold for the filter.
    void setTitle(Game& g, QStringView text);
    void setTitleUtf8(Game& g, QByteArrayView text);
    void fold(Game& g);
    int yearKey(QStringView year);
    // The key of a name typed or found later, added when it is new.
    int nameKey(const QString& name);
    // Stores a name as a new key (known to nameKeys_ once that is built).
    int appendName(const QString& name);
    // The name order of two titles (case and accents ignored, then case alone, then the
    // engine's rule for text columns); 0 when that leaves them equal.
    int compareTitles(const Game& a, const Game& b) const;
    // The catalogue order of the games at two positions: their titles, then their IDs.
    bool titleBefore(int a, int b) const;
    // Catalogue positions in name order taken from the engine's order; empty when that order
    // does not name exactly the games read.
    std::vector<int> orderFromEngine(const std::vector<qint64>& engineOrder) const;
    // The catalogue position of the game with this ID, or -1.
    int catalogueIndex(qint64 id);
    // The catalogue position of this game, which joins the catalogue when it is not there
    // and otherwise takes these texts; `changed` is set when a text changed.
    int place(const ListedGame& game, bool& changed);
    void showRows(std::vector<int> rows);
    void appendRows(const std::vector<int>& rows);

    std::vector<Game> games_; // in catalogue order
    QString titles_;
    QString folded_;
    std::vector<QString> years_;
    QHash<quint64, int> yearKeys_;
    std::vector<Name> names_;
    QHash<QString, int> nameKeys_; // built when first needed
    QHash<qint64, int> byId_;      // built when first needed
    std::vector<int> shown_;       // catalogue positions, in list order
    // The folded filter text that produced the list; null when the list came otherwise. A
    // longer text that starts with it only narrows the list, so only the listed games need
    // testing.
    QString listedFilter_;
};

} // namespace gamelist
