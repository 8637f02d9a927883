/*
 * Keeps a whole game catalogue as small fixed records whose texts live in a few shared buffers
 * (titles, folded titles, years, names, play dates), and shows a list of catalogue positions as a
 * Qt table. A read runs beginCatalogue, then addName/addLabel/addGame, then endCatalogue, which
 * permutes the records into title order and lists them all. Later edits (place, updateGame,
 * setDetails) reach records through the lazily built ID index; when one adds a game or changes a
 * title, it marks the catalogue as out of title order and drops the ranks. The filter tests each
 * word first by character bitmasks and remembers per name whether it holds the word. A longer
 * filter that extends the last one tests only the listed rows.
 */
#include "gamelist/GameListModel.h"

#include "db/Fold.h"

#include <QRegularExpression>
#include <algorithm>
#include <optional>

namespace gamelist {

namespace {

// Returned by reference for key -1, so nameText and yearText can hand out a const reference
// without a temporary.
const QString kNoText;

// Four characters from `from` on as one number: with the next four, they order most titles
// without looking at the texts.
quint64 prefixKey(QStringView text, qsizetype from) {
    quint64 key = 0;
    for (qsizetype i = from; i < from + 4; ++i)
        key = (key << 16) | (i < text.size() ? text[i].unicode() : 0u);
    return key;
}

// The engine's own rule for text columns: A to Z compared as a to z, everything else as is.
int compareNoCase(QStringView a, QStringView b) {
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        // Only A to Z move, by 32 to a to z; accented and other letters keep their code.
        if (x >= u'A' && x <= u'Z') x += 32;
        if (y >= u'A' && y <= u'Z') y += 32;
        if (x != y) return x < y ? -1 : 1;
    }
    // With a common prefix the shorter text comes first: "ab" against "abc" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// A short text (up to four characters below U+4000, which every year is) as one number.
std::optional<quint64> shortKey(QStringView text) {
    if (text.size() > 4) return std::nullopt;
    // The length sits in the top byte, above the 56 bits four characters use, so texts that differ
    // only by trailing U+0000 still get different keys.
    quint64 key = quint64(text.size()) << 56;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() >= 0x4000) return std::nullopt;
        // Fourteen bits per character hold anything below 0x4000, so the characters cannot
        // overlap: "1984" puts '1' in bits 0 to 13 and '4' in bits 42 to 55.
        key |= quint64(text[i].unicode()) << (14 * i);
    }
    return key;
}

// One bit for each character a text holds: a to z and 0 to 9 each have their own, every other
// character shares one of the remaining 28 with others. A text whose bits lack one of a word's
// cannot hold the word; a one-character word of its own bit is held exactly when the bit is set.
constexpr int kOwnBits = 36;
// Bits 0 to 25 are a to z, 26 to 35 are 0 to 9, and every other character maps to 36 plus its code
// mod 28, so 36 to 63: '-' (45) gives 36 + 17 = 53.
int letterBit(char16_t c) {
    if (c >= u'a' && c <= u'z') return c - u'a';
    if (c >= u'0' && c <= u'9') return 26 + (c - u'0');
    return kOwnBits + c % (64 - kOwnBits);
}

// Repeats set the same bit, so the mask tells which characters occur, not how often.
quint64 letterBits(QStringView text) {
    quint64 bits = 0;
    for (QChar c : text)
        bits |= quint64(1) << letterBit(c.unicode());
    return bits;
}

} // namespace

GameListModel::GameListModel(QObject* parent) : QAbstractTableModel(parent) {}

GameListModel::~GameListModel() = default;

QString GameListModel::caption(int column) {
    static const char* const captions[ColumnCount] = {"Game",      "Publisher", "Year",
                                                      "Machine",   "Type",      "Files",
                                                      "Favourite", "Rating",    "Last played"};
    // A column outside 0 to ColumnCount - 1 gives a null QString instead of reading past the
    // table.
    return column >= 0 && column < ColumnCount ? QLatin1String(captions[column]) : QString();
}

int GameListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : count();
}

int GameListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GameListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= count()) return {};
    // Table rows count from 0, items from 1.
    const int item = index.row() + 1;
    if (role == Qt::DisplayRole) return text(item, index.column());
    // Column 0 also carries the game ID, for code that wants the game behind a row.
    if (role == Qt::UserRole && index.column() == 0) return id(item);
    // Files and every column after it in the enum are centred.
    if (role == Qt::TextAlignmentRole && index.column() >= Files)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

QVariant GameListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= ColumnCount) return {};
    if (role == Qt::DisplayRole) return caption(section);
    // A first click lists names from A and marks from the games that have them.
    if (role == Qt::InitialSortOrderRole)
        return int(section >= Files ? Qt::DescendingOrder : Qt::AscendingOrder);
    return {};
}

Qt::ItemFlags GameListModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every valid cell is selectable and has no children.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void GameListModel::beginCatalogue(qsizetype expected) {
    // The list is emptied first, so views reset before the records that shown_ points into are
    // cleared.
    showRows({});
    extrasLoaded_ = false;
    games_.clear();
    titles_.clear();
    folded_.clear();
    years_.clear();
    yearKeys_.clear();
    names_.clear();
    nameKeys_.clear();
    byId_.clear();
    played_.clear();
    labelKeys_.clear();
    fileState_.clear();
    filesWanted_.clear();
    // Answers from file checks started for the previous catalogue carry the old generation and can
    // be told apart.
    ++generation_;
    orderWhenChecked_ = false;
    catalogueInTitleOrder_ = true;
    forgetRanks();
    games_.reserve(size_t(expected));
    // Reserves 20 code units per expected game in each text buffer.
    titles_.reserve(expected * 20);
    folded_.reserve(expected * 20);
}

int GameListModel::addName(const QString& name) {
    // An empty name gets -1, the key for none, and stores nothing; equal names get separate keys
    // here.
    return name.isEmpty() ? -1 : appendName(name);
}

int GameListModel::addLabel(QByteArrayView utf8) {
    if (utf8.isEmpty()) return -1;
    const QString text = QString::fromUtf8(utf8);
    // Unlike addName, equal labels share one key through labelKeys_, which is kept apart from
    // nameKeys_.
    const auto known = labelKeys_.constFind(text);
    if (known != labelKeys_.cend()) return *known;
    const int key = appendName(text);
    labelKeys_.insert(text, key);
    return key;
}

int GameListModel::appendName(const QString& name) {
    // Name ranks lack the new key, so they are dropped to be rebuilt.
    nameRank_.clear();
    const QString folded = db::nameKey(name);
    names_.push_back({name, folded, letterBits(folded)});
    const int key = int(names_.size()) - 1;
    // When nameKeys_ is not built yet, nameKey builds it later from names_, which then includes
    // this entry.
    if (!nameKeys_.isEmpty()) nameKeys_.insert(name, key);
    return key;
}

void GameListModel::addGame(qint64 id, QByteArrayView title, QByteArrayView year, int publisher,
                            int author, const Extra& extra) {
    Game g;
    g.id = id;
    g.publisher = publisher;
    g.author = author;
    takeExtra(g, extra);
    setTitleUtf8(g, title);
    // A plain ASCII year of up to four bytes is widened byte by byte on the stack; yearKey then
    // allocates a QString only for a year it has not seen.
    if (db::isAscii(year) && year.size() <= 4) {
        char16_t wide[4];
        for (qsizetype i = 0; i < year.size(); ++i)
            wide[i] = static_cast<unsigned char>(year[i]);
        g.year = yearKey(QStringView(wide, year.size()));
    } else {
        g.year = yearKey(QString::fromUtf8(year));
    }
    games_.push_back(g);
}

void GameListModel::takeExtra(Game& g, const Extra& extra) {
    g.type = extra.type;
    g.machine = extra.machine;
    g.favourite = extra.favourite;
    // Clamped to fit qint8: 300 becomes 100, and anything below -1 becomes -1.
    g.rating = qint8(std::clamp(extra.rating, -1, 100));
    // An empty date leaves the game with none, even if it had one before.
    g.played = -1;
    if (!extra.lastPlayed.isEmpty()) {
        // Every non-empty date is appended as a new entry, even when the same text is stored
        // already.
        played_.push_back(QString::fromUtf8(extra.lastPlayed));
        g.played = qint32(played_.size()) - 1;
        playedRank_.clear();
    }
}

bool GameListModel::isExtraColumn(int column) {
    // Files is not among them; its state comes from the file checks.
    return column == Machine || column == Type || column == Favourite || column == Rating ||
           column == LastPlayed;
}

void GameListModel::needExtras() {
    // Sets no flag of its own, so calls made before endExtras emit again.
    if (!extrasLoaded_ && !games_.empty()) emit extrasWanted();
}

void GameListModel::setExtra(qint64 id, const Extra& extra) {
    const int p = catalogueIndex(id);
    // IDs the catalogue does not hold are ignored.
    if (p >= 0) takeExtra(games_[size_t(p)], extra);
}

void GameListModel::endExtras() {
    extrasLoaded_ = true;
    nameRank_.clear();
    // One change from Machine to the last column, over all rows; Title, Publisher and Year are
    // left out.
    if (count() > 0) emit dataChanged(index(0, Machine), index(count() - 1, ColumnCount - 1));
}

void GameListModel::endCatalogue(const std::vector<qint64>& engineOrder, bool withExtras) {
    extrasLoaded_ = withExtras;
    catalogueRead_ = true;
    const size_t n = games_.size();
    std::vector<int> order = orderFromEngine(engineOrder);
    // An unusable engine order comes back empty, so every position is sorted here.
    if (order.size() != n) {
        order.resize(n);
        for (size_t i = 0; i < n; ++i)
            order[i] = int(i);
        sortByTitle(order);
    }
    // Into that order in place, one cycle of the permutation at a time.
    std::vector<bool> placed(n);
    // order[to] is the old position of the game that goes to position to. Each cycle saves its
    // first game, pulls the others forward, and puts the saved one in the last slot. With order
    // [2,0,1], slot 0 takes g2, slot 2 takes g1, and slot 1 takes g0, which gives [g2,g0,g1] with
    // one spare record and no second vector.
    for (size_t start = 0; start < n; ++start) {
        if (placed[start]) continue;
        const Game first = games_[start];
        size_t to = start;
        for (size_t from = size_t(order[to]); from != start; from = size_t(order[to])) {
            games_[to] = games_[from];
            placed[to] = true;
            to = from;
        }
        games_[to] = first;
        placed[to] = true;
    }

    catalogueInTitleOrder_ = true;
    forgetRanks();
    // File states are per position, so they can only be sized after the games have found their
    // places.
    fileState_.assign(n, Unknown);
    // Positions 0 to n-1 are now title order, so showRows needs no sort in the default order.
    std::vector<int> all(n);
    for (size_t i = 0; i < n; ++i)
        all[i] = int(i);
    showRows(std::move(all));
}

void GameListModel::sortByTitle(std::vector<int>& positions) const {
    // The first eight characters as numbers settle most comparisons.
    struct Key {
        quint64 first, next;
        int game;
    };
    std::vector<Key> keys(positions.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        const QStringView f = folded(games_[size_t(positions[i])]);
        // Both halves come from the folded title, so the numbers order like the first eight folded
        // units, and titleBefore runs only when those agree.
        keys[i] = {prefixKey(f, 0), prefixKey(f, 4), positions[i]};
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
        if (a.first != b.first) return a.first < b.first;
        if (a.next != b.next) return a.next < b.next;
        return titleBefore(a.game, b.game);
    });
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = keys[i].game;
}

std::vector<int> GameListModel::orderFromEngine(const std::vector<qint64>& engineOrder) const {
    const size_t n = games_.size();
    // A count that differs from the games read, or no games, gives an empty result, and the caller
    // sorts everything itself.
    if (engineOrder.size() != n || n == 0) return {};
    // The games were read by ID, and IDs are given out in turn: a table from ID to position
    // is small unless many games were deleted.
    const qint64 first = games_.front().id, last = games_.back().id;
    // Bounds the lookup table: with 1000 games the IDs may span at most 5023 past the first before
    // the engine order is given up.
    if (last < first || quint64(last - first) >= 4 * quint64(n) + 1024) return {};
    std::vector<int> position(size_t(last - first + 1), -1);
    for (size_t i = 0; i < n; ++i) {
        const qint64 id = games_[i].id;
        // The games must be in strictly rising ID order, as read; anything else gives up.
        if (id < first || id > last || (i > 0 && id <= games_[i - 1].id)) return {};
        position[size_t(id - first)] = int(i);
    }
    // The engine's order is the name order for plain ASCII titles; the others are sorted here
    // and merged in.
    std::vector<int> ascii, other;
    ascii.reserve(n);
    for (qint64 id : engineOrder) {
        const int at = (id < first || id > last) ? -1 : position[size_t(id - first)];
        if (at < 0) return {}; // the table changed in between
        (games_[size_t(at)].ascii ? ascii : other).push_back(at);
    }
    if (other.empty()) return ascii;
    auto before = [this](int a, int b) { return titleBefore(a, b); };
    std::sort(other.begin(), other.end(), before);
    std::vector<int> order(games_.size());
    std::merge(ascii.begin(), ascii.end(), other.begin(), other.end(), order.begin(), before);
    return order;
}

bool GameListModel::catalogueHasGames() const {
    // Games taken out by removeItem do not count.
    return std::any_of(games_.begin(), games_.end(), [](const Game& g) { return !g.removed; });
}

ListedGame GameListModel::game(int item) const {
    // Out of range gives an empty ListedGame; id gives 0.
    if (item < 1 || item > count()) return {};
    return listed(games_[size_t(shown_[size_t(item - 1)])]);
}

qint64 GameListModel::id(int item) const {
    if (item < 1 || item > count()) return 0;
    return games_[size_t(shown_[size_t(item - 1)])].id;
}

QString GameListModel::text(int item, int column) const {
    if (item < 1 || item > count()) return {};
    const int position = shown_[size_t(item - 1)];
    const Game& g = games_[size_t(position)];
    switch (column) {
    case Title:
        return title(g).toString();
    case Publisher:
        return nameText(g.publisher);
    case Year:
        return yearText(g.year);
    case Machine:
        return nameText(g.machine);
    case Type:
        return nameText(g.type);
    case Files:
        return filesText(position);
    case Favourite:
        return g.favourite ? QStringLiteral("\u2605") : QString();
    case Rating:
        // The rating as that many stars: 3 gives three, 0 and -1 give nothing, and the clamp caps
        // it at 100.
        return g.rating > 0 ? QString(g.rating, QChar(0x2605)) : QString();
    case LastPlayed:
        // As stored, "yyyy-MM-dd hh:mm:ss"; to the minute.
        return g.played < 0 ? QString() : played_[size_t(g.played)].left(16);
    }
    return {};
}

int GameListModel::findId(qint64 id) const {
    // A linear walk of the list; the result counts from 1, and 0 means not listed.
    for (size_t i = 0; i < shown_.size(); ++i)
        if (games_[size_t(shown_[i])].id == id) return int(i) + 1;
    return 0;
}

void GameListModel::clear() {
    showRows({});
}

void GameListModel::appendGames(const QList<ListedGame>& games) {
    std::vector<int> rows;
    rows.reserve(size_t(games.size()));
    bool changed = false;
    for (const ListedGame& g : games)
        rows.push_back(place(g, changed));
    // A listed game may have taken new texts.
    if (changed && count() > 0) emit dataChanged(index(0, 0), index(count() - 1, ColumnCount - 1));
    appendRows(rows);
}

void GameListModel::appendNewGame(const ListedGame& game, const QString& author,
                                  const std::optional<ListedDetails>& details) {
    bool changed = false;
    const int row = place(game, changed);
    // Author and details are set before appendRows inserts the row, so the new row shows them.
    games_[size_t(row)].author = nameKey(author);
    if (details) takeDetails(games_[size_t(row)], *details);
    if (changed && count() > 0) emit dataChanged(index(0, 0), index(count() - 1, ColumnCount - 1));
    appendRows({row});
}

void GameListModel::updateGame(const ListedGame& game, const QString& author,
                               const std::optional<ListedDetails>& details) {
    const int item = findId(game.id);
    // Only a listed game is updated; one that is not listed keeps its old texts.
    if (item == 0) return;
    const int row = shown_[size_t(item - 1)];
    Game& g = games_[size_t(row)];
    if (title(g) != game.title) {
        // The new title is appended to the buffers; the old text stays there unused.
        setTitle(g, game.title);
        catalogueInTitleOrder_ = false;
        forgetRanks();
    }
    g.publisher = nameKey(game.publisher);
    g.author = nameKey(author);
    g.year = yearKey(game.year);
    if (details) takeDetails(g, *details);
    // The same game may fill several items; each one is refreshed.
    for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] == row) emit dataChanged(index(int(i), 0), index(int(i), ColumnCount - 1));
}

void GameListModel::takeDetails(Game& g, const ListedDetails& details) {
    g.type = nameKey(details.type);
    g.machine = nameKey(details.machine);
    g.favourite = details.favourite;
    g.rating = qint8(std::clamp(details.rating, -1, 100));
    // A new date is stored only when the text differs; the old entry stays in played_.
    const QString played = g.played < 0 ? QString() : played_[size_t(g.played)];
    if (played != details.lastPlayed) {
        if (details.lastPlayed.isEmpty()) {
            g.played = -1;
        } else {
            played_.push_back(details.lastPlayed);
            g.played = qint32(played_.size()) - 1;
        }
        playedRank_.clear();
    }
}

void GameListModel::setDetails(qint64 id, const Details& details) {
    // Goes by catalogue position, so games that are not listed take the details too.
    const int row = catalogueIndex(id);
    if (row < 0) return;
    takeDetails(games_[size_t(row)], details);
    for (size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] == row)
            emit dataChanged(index(int(i), Machine), index(int(i), ColumnCount - 1));
}

void GameListModel::removeItem(int item) {
    if (item < 1 || item > count()) return;
    beginRemoveRows({}, item - 1, item - 1);
    // The game stays in games_ and byId_ but drops out of full listings; place clears the mark if
    // it comes back. Other items of the same game stay listed.
    games_[size_t(shown_[size_t(item - 1)])].removed = true;
    shown_.erase(shown_.begin() + (item - 1));
    endRemoveRows();
}

namespace {
// The words of a folded filter that a game must hold, each tested once: a word that lies
// inside another is held by every game that holds the other, so only the longer one counts.
// Longer words first: they rule out most games soonest.
QStringList filterWords(const QString& filter) {
    // Static, so the pattern is compiled once.
    static const QRegularExpression space(QStringLiteral("\\s+"),
                                          QRegularExpression::UseUnicodePropertiesOption);
    QStringList words = filter.split(space, Qt::SkipEmptyParts);
    // Longest first, and stable, so words of equal length keep their typed order.
    std::stable_sort(words.begin(), words.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    QStringList kept;
    for (const QString& w : std::as_const(words)) {
        bool inside = false;
        // "mario kart ar" keeps "mario" and "kart" and drops "ar", which "kart" holds; a repeated
        // word is dropped the same way.
        for (const QString& k : std::as_const(kept))
            if (k.contains(w)) {
                inside = true;
                break;
            }
        if (!inside) kept << w;
    }
    return kept;
}
} // namespace

void GameListModel::showMatching(const QString& text) {
    // The same fold as the stored titles and names, so plain contains() tests ignore case and
    // accents.
    const QString filter = db::nameKey(text);
    const QStringList words = filterWords(filter);
    std::vector<int> rows;
    if (words.isEmpty()) {
        rows.reserve(games_.size());
        for (size_t i = 0; i < games_.size(); ++i)
            if (!games_[i].removed) rows.push_back(int(i));
        // showRows leaves listedFilter_ null and this return skips setting it, so the next filter
        // tests every game.
        showRows(std::move(rows));
        return;
    }

    // The characters each word needs, so that most titles and names are passed over without a
    // search; and, found when first asked, which names hold it: each name is searched at most
    // once per word, however many games carry it.
    struct Word {
        QStringView text;
        quint64 letters;
        bool exact;                        // one character of its own bit: the bits alone answer
        std::vector<signed char> nameHits; // -1 not known yet
    };
    std::vector<Word> tests(size_t(words.size()));
    for (qsizetype w = 0; w < words.size(); ++w) {
        Word& t = tests[size_t(w)];
        t.text = words[w];
        t.letters = letterBits(t.text);
        // Only a one-character word whose bit is its own (a to z, 0 to 9) qualifies: "x" is held
        // by exactly the texts that have bit 23.
        t.exact = t.text.size() == 1 && letterBit(t.text[0].unicode()) < kOwnBits;
        // Sized to every name key once, before any test; 0 and 1 answer later asks.
        t.nameHits.assign(names_.size(), -1);
    }
    auto holds = [](quint64 letters, QStringView text, const Word& t) {
        // The bit test turns most texts away before contains() runs.
        return (letters & t.letters) == t.letters && (t.exact || text.contains(t.text));
    };
    auto nameHolds = [&](int key, Word& t) {
        // A game without that name (-1) cannot match through it.
        if (key < 0) return false;
        signed char& hit = t.nameHits[size_t(key)];
        if (hit < 0) hit = holds(names_[size_t(key)].letters, names_[size_t(key)].folded, t);
        return hit != 0;
    };
    auto matches = [&](const Game& g) {
        // Each word may be found in a different field: "tetris nintendo" matches a title holding
        // one and a publisher holding the other.
        for (Word& t : tests)
            if (!holds(g.letters, folded(g), t) && !nameHolds(g.publisher, t) &&
                !nameHolds(g.author, t))
                return false;
        return true;
    };
    // Every word of the old filter is inside the new one, so any match of the new one was already
    // listed: "mar" then "mari" tests only the listed rows and keeps their order.
    if (!listedFilter_.isNull() && filter.startsWith(listedFilter_)) {
        // Typing on: the new matches are among the listed games (a game saved meanwhile is
        // listed too, and is tested like the others).
        for (int row : shown_)
            if (matches(games_[size_t(row)])) rows.push_back(row);
        showRows(std::move(rows), RowOrder::List);
    } else {
        for (size_t i = 0; i < games_.size(); ++i)
            if (!games_[i].removed && matches(games_[i])) rows.push_back(int(i));
        showRows(std::move(rows));
    }
    // Set after showRows, which nulls it.
    listedFilter_ = filter;
}

const QString& GameListModel::nameText(int key) const {
    return key < 0 ? kNoText : names_[size_t(key)].text;
}

const QString& GameListModel::yearText(int key) const {
    return key < 0 ? kNoText : years_[size_t(key)];
}

ListedGame GameListModel::listed(const Game& g) const {
    return {g.id, title(g).toString(), nameText(g.publisher), yearText(g.year)};
}

void GameListModel::setTitle(Game& g, QStringView text) {
    // The title is appended to the end of titles_; a game records only its offset and length, as
    // qint32.
    g.titleAt = qint32(titles_.size());
    titles_.append(text);
    g.titleSize = qint32(titles_.size() - g.titleAt);
    fold(g);
}

void GameListModel::setTitleUtf8(Game& g, QByteArrayView text) {
    g.titleAt = qint32(titles_.size());
    // ASCII bytes read as Latin-1 give the same characters and skip UTF-8 decoding.
    if (db::isAscii(text))
        titles_.append(QLatin1StringView(text.data(), text.size()));
    else
        titles_.append(QString::fromUtf8(text));
    g.titleSize = qint32(titles_.size() - g.titleAt);
    fold(g);
}

void GameListModel::fold(Game& g) {
    const qsizetype at = folded_.size();
    const QStringView text = title(g);
    g.ascii = db::isAscii(text);
    if (g.ascii) {
        // Lowering A to Z is the whole fold of plain ASCII.
        folded_.resize(at + text.size());
        char16_t* out = reinterpret_cast<char16_t*>(folded_.data()) + at;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            out[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
        }
    } else {
        folded_.append(db::nameKey(text.toString()));
    }
    g.foldedAt = qint32(at);
    // The offsets are taken around the append, so both branches record the same way.
    g.foldedSize = qint32(folded_.size() - at);
    g.letters = letterBits(folded(g));
}

int GameListModel::yearKey(QStringView year) {
    // No year is -1. Years of up to four characters below U+4000 are shared through yearKeys_; any
    // other year gets a new entry each time.
    if (year.isEmpty()) return -1;
    const std::optional<quint64> key = shortKey(year);
    if (key) {
        const auto known = yearKeys_.constFind(*key);
        if (known != yearKeys_.cend()) return *known;
    }
    // Year ranks lack the new key, so they are dropped.
    yearRank_.clear();
    years_.push_back(year.toString());
    if (key) yearKeys_.insert(*key, int(years_.size()) - 1);
    return int(years_.size()) - 1;
}

int GameListModel::nameKey(const QString& name) {
    if (name.isEmpty()) return -1;
    // Built from names_ on the first lookup after a catalogue read.
    if (nameKeys_.isEmpty())
        for (size_t k = 0; k < names_.size(); ++k)
            nameKeys_.insert(names_[k].text, int(k)); // the first of equal names wins
    const auto known = nameKeys_.constFind(name);
    if (known != nameKeys_.cend()) return *known;
    return appendName(name);
}

int GameListModel::compareTitles(const Game& a, const Game& b) const {
    // When the folds differ, that alone decides, and no copies are made.
    if (const int c = folded(a).compare(folded(b))) return c;
    // The same once case and accents are gone: case alone, then the engine's rule.
    if (a.ascii && b.ascii) return 0;
    if (const int c = db::foldCase(title(a).toString()).compare(db::foldCase(title(b).toString())))
        return c;
    return compareNoCase(title(a), title(b));
}

bool GameListModel::titleBefore(int a, int b) const {
    const Game &x = games_[size_t(a)], &y = games_[size_t(b)];
    const int c = compareTitles(x, y);
    // Equal titles go by ID, so the order is total: two "Tetris" with IDs 5 and 9 put 5 first.
    return c != 0 ? c < 0 : x.id < y.id;
}

int GameListModel::catalogueIndex(qint64 id) {
    // Built on first use; place adds each new game to it.
    if (byId_.isEmpty()) {
        byId_.reserve(qsizetype(games_.size()));
        for (size_t i = 0; i < games_.size(); ++i)
            byId_.insert(games_[i].id, int(i));
    }
    return byId_.value(id, -1);
}

int GameListModel::place(const ListedGame& game, bool& changed) {
    int row = catalogueIndex(game.id);
    // A new game goes at the end of games_ with an unknown file state, no author and no extras.
    // changed stays false, since no other item shows it yet.
    if (row < 0) {
        Game g;
        g.id = game.id;
        g.publisher = nameKey(game.publisher);
        g.year = yearKey(game.year);
        setTitle(g, game.title);
        row = int(games_.size());
        games_.push_back(g);
        fileState_.push_back(Unknown);
        byId_.insert(game.id, row);
        // Not in title order any more; the ranks lack the new game.
        catalogueInTitleOrder_ = false;
        forgetRanks();
        return row;
    }
    Game& g = games_[size_t(row)];
    // A game brought back by a search is counted again in full listings.
    g.removed = false;
    if (title(g) != game.title) {
        setTitle(g, game.title);
        catalogueInTitleOrder_ = false;
        forgetRanks();
        changed = true;
    }
    if (nameText(g.publisher) != game.publisher) {
        g.publisher = nameKey(game.publisher);
        changed = true;
    }
    if (yearText(g.year) != game.year) {
        g.year = yearKey(game.year);
        changed = true;
    }
    return row;
}

void GameListModel::showRows(std::vector<int> rows, RowOrder given) {
    // Rows in the catalogue's title order, or a search's, are in the list's order already
    // when that is by title.
    const bool ordered = given == RowOrder::List ||
                         (defaultOrder() && (given == RowOrder::Title || catalogueInTitleOrder_));
    if (!ordered) orderRows(rows);
    beginResetModel();
    shown_.swap(rows);
    // Cleared inside the reset; showMatching sets it again after this returns.
    listedFilter_ = QString();
    endResetModel();
}

void GameListModel::appendRows(const std::vector<int>& rows) {
    if (rows.empty()) return;
    // An empty list is filled as if anew: the rows are sorted unless the list is by title
    // ascending.
    if (shown_.empty()) return showRows(rows, RowOrder::Title);
    beginInsertRows({}, count(), count() + int(rows.size()) - 1);
    // Otherwise the rows go at the end unsorted, until the list is made again.
    shown_.insert(shown_.end(), rows.begin(), rows.end());
    endInsertRows();
}

} // namespace gamelist
