#pragma once

#include "gamelist/FileChecker.h"
#include "gamelist/ListedGame.h"

#include <QAbstractTableModel>
#include <QByteArrayView>
#include <QHash>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gamelist {

// What else a game shows besides its title, publisher and year.
struct ListedDetails {
    QString type;
    QString machine;
    bool favourite = false;
    int rating = -1; // 0 to 5; -1 none
    QString lastPlayed;
};

// The same as read from the catalogue: name keys (GameListModel::addName, addLabel) and the
// engine's text.
struct ListedExtra {
    int type = -1;
    int machine = -1;
    bool favourite = false;
    int rating = -1;
    QByteArrayView lastPlayed;
};

// What the game list shows. Every game of the catalogue is held here once: its ID, its title
// as shown and folded for the filter (both kept end to end in one text each, so a catalogue
// costs a few allocations rather than a few per game), its year and the keys of its publisher
// and author names. The list is a run of positions into that store: refilling it, even with
// every game, copies no text and builds no widget item.
//
// Items are numbered from 1, as iSelected_Item counts them; 0 and numbers past the end name
// no item.
//
// The list is in the order of one column, either way (by title unless the user chose another):
// texts by the name rule, ties by title and then ID. Everything that lists games afresh (a
// load, the filter, a search) lists them in that order; a game saved as new is appended at the
// end until the list is made again.
class GameListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        Title,
        Publisher,
        Year,
        Machine,
        Type,
        Files,
        Favourite,
        Rating,
        LastPlayed,
        ColumnCount
    };
    // The captions of the columns, which also name them in the user's settings.
    static QString caption(int column);

    using Details = ListedDetails;
    using Extra = ListedExtra;

    // The four file paths of games, by ID; an empty list of IDs asks for every game that has a
    // path at all. Called on this thread; whether the files are there is found out on another.
    using PathSource = std::function<std::vector<GamePaths>(const std::vector<qint64>& ids)>;

    explicit GameListModel(QObject* parent = nullptr);
    ~GameListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Lists the games in the order of `column` (the header's click); the shown rows follow.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Reading a catalogue: beginCatalogue (with the number of games to expect), the names,
    // the games in the order of their IDs, then endCatalogue, which puts them in the name
    // order of their titles (games of the same title by ID) and lists every one of them.
    // Given the IDs in the engine's order of the titles (its letter-case rule, then ID), it
    // only needs to place the titles beyond ASCII; without them, it sorts every title.
    // A catalogue is read into a model of its own, which the list on screen then takes over
    // whole (takeCatalogue): a read that fails half-way leaves the list as it was.
    void beginCatalogue(qsizetype expected = 0);
    // A publisher's, author's or type's name; returns the key addGame takes for it.
    int addName(const QString& name);
    // A text many games share (a machine): the same text gives the same key.
    int addLabel(QByteArrayView utf8);
    // Title and year as the engine holds them (UTF-8); a name key or -1 for none.
    void addGame(qint64 id, QByteArrayView title, QByteArrayView year, int publisher, int author,
                 const Extra& extra = {});
    // `withExtras`: the games came with what the columns after the first three show.
    void endCatalogue(const std::vector<qint64>& engineOrder = {}, bool withExtras = false);
    // Replaces this catalogue with the one `loaded` read (endCatalogue done) and lists every
    // game in the list's order; `loaded` is left with the old one. Whether files are there is
    // found out afresh.
    void takeCatalogue(GameListModel& loaded);
    // True once a whole catalogue was read; until then nothing tells whether the catalogue
    // holds games.
    bool catalogueRead() const { return catalogueRead_; }

    // The columns after the first three (but Files) are read only when one of them is shown
    // or orders the list: a catalogue loaded without them asks for them (extrasWanted) and
    // takes them game by game (setExtra), then endExtras.
    static bool isExtraColumn(int column);
    bool hasExtras() const { return extrasLoaded_; }
    void needExtras();
    void setExtra(qint64 id, const Extra& extra);
    void endExtras();

    // True when the catalogue holds a game, listed or not.
    bool catalogueHasGames() const;

    // The list.
    int count() const { return int(shown_.size()); }
    ListedGame game(int item) const;
    qint64 id(int item) const;
    // The text of a column (Column).
    QString text(int item, int column) const;
    // The first item carrying this game ID, or 0.
    int findId(qint64 id) const;

    // Empties the list; the catalogue stays.
    void clear();
    // Appends one item per game (a search's rows). The games are the catalogue's own: one it
    // does not hold yet joins it, and one it holds takes the texts given.
    void appendGames(const QList<ListedGame>& games);
    // Appends a game saved as new, to the list and to the catalogue.
    void appendNewGame(const ListedGame& game, const QString& author,
                       const std::optional<ListedDetails>& details = std::nullopt);
    // New texts for a saved game: every item of it shows them, and the filter finds it by them.
    void updateGame(const ListedGame& game, const QString& author,
                    const std::optional<ListedDetails>& details = std::nullopt);
    // Removes an item; its game leaves the catalogue.
    void removeItem(int item);
    // New texts for the other columns of a game, as read after a save or a play.
    void setDetails(qint64 id, const Details& details);

    // Whether games have a file on disk (the Files column) is found out when their rows are
    // first shown, without holding up the window; without a source of paths it stays unknown.
    void setPathSource(PathSource source);
    // Looks again at the files of the items first to last (shown rows whose files may have
    // come or gone meanwhile); the column keeps its texts until the answers are in.
    void recheckFiles(int first, int last);

    // Lists the games of the catalogue whose title, publisher or author holds every word of
    // `text`, in any order, letter case and accents ignored; in catalogue order. A text
    // without words lists every game.
    void showMatching(const QString& text);

signals:
    void extrasWanted();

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
        qint32 type = -1, machine = -1;      // in names_
        qint32 played = -1;                  // in played_
        qint8 rating = -1;
        bool favourite = false;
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
    // Sorts catalogue positions by title, then ID.
    void sortByTitle(std::vector<int>& positions) const;
    // Catalogue positions in name order taken from the engine's order; empty when that order
    // does not name exactly the games read.
    std::vector<int> orderFromEngine(const std::vector<qint64>& engineOrder) const;
    // The catalogue position of the game with this ID, or -1.
    int catalogueIndex(qint64 id);
    // The catalogue position of this game, which joins the catalogue when it is not there
    // and otherwise takes these texts; `changed` is set when a text changed.
    int place(const ListedGame& game, bool& changed);
    void takeDetails(Game& g, const ListedDetails& details);
    void takeExtra(Game& g, const Extra& extra);
    // Lists these catalogue positions in the list's order. They come in the catalogue's order,
    // in title order (a search's), or in the list's order already (the filter narrowing it).
    enum class RowOrder { Catalogue, Title, List };
    void showRows(std::vector<int> rows, RowOrder given = RowOrder::Catalogue);
    void appendRows(const std::vector<int>& rows);
    void emitColumnChanged(int column);

    // Ordering (GameListOrder.cpp).
    bool defaultOrder() const { return sortColumn_ == Title && sortOrder_ == Qt::AscendingOrder; }
    // Puts catalogue positions in the list's order.
    void orderRows(std::vector<int>& rows);
    // Puts the listed rows in the list's order again; marked rows stay marked.
    void reorder();
    void rankTitles();
    void rankNames();
    quint32 primaryKey(int position) const;
    void forgetRanks();

    // Files on disk (GameListFiles.cpp).
    enum FileState : quint8 { Unknown, Asked, NoFile, Missing, Present };
    QString filesText(int position) const;
    void wantFiles(int position) const;
    void askForFiles();
    // Asks for the paths of these games and has their files looked at.
    void lookAt(const std::vector<qint64>& ids);
    void checkAllFiles();
    FileChecker& checker();
    void filesChecked(quint64 generation, const std::vector<FileCheck>& found, bool idle);

    // What a catalogue read holds (takeCatalogue swaps each of these).
    std::vector<Game> games_; // in catalogue order
    QString titles_;
    QString folded_;
    std::vector<QString> years_;
    QHash<quint64, int> yearKeys_;
    std::vector<Name> names_;
    QHash<QString, int> nameKeys_; // built when first needed
    QHash<qint64, int> byId_;      // built when first needed
    std::vector<QString> played_;  // the dates games were last played, as stored
    QHash<QString, int> labelKeys_;
    std::vector<int> shown_; // catalogue positions, in list order
    // The folded filter text that produced the list; null when the list came otherwise. A
    // longer text that starts with it only narrows the list, so only the listed games need
    // testing.
    QString listedFilter_;

    int sortColumn_ = Title;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    // False once a game joined the catalogue or changed its title after endCatalogue: the
    // catalogue's order is then no longer the title order.
    bool catalogueInTitleOrder_ = true;
    bool extrasLoaded_ = false;
    bool catalogueRead_ = false;
    // Ranks for ordering, made when first needed: per catalogue position, its place in title
    // order and that of its title (equal titles share one); per name, year and date key.
    std::vector<qint32> titleRank_, titleGroup_, nameRank_, yearRank_, playedRank_;

    // Per catalogue position, what is known of its files.
    mutable std::vector<FileState> fileState_;
    mutable std::vector<qint64> filesWanted_;
    mutable bool filesAsked_ = false;
    PathSource pathSource_;
    std::unique_ptr<FileChecker> checker_;
    quint64 generation_ = 0; // a new catalogue ignores answers about the last one
    bool orderWhenChecked_ = false;
};

} // namespace gamelist
