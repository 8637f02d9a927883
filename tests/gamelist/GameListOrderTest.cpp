// The game list's store ordered by a column, and the column that tells whether a game's files
// are on disk.
#include "gamelist/GameListModel.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <vector>

namespace gamelist_tests {
namespace {

using gamelist::GameListModel;

struct Entry {
    const char* title;
    const char* publisher; // "" for none
    const char* year;
    int rating = -1;
    bool favourite = false;
    const char* played = "";
};

// Loads `entries` as games 1, 2, 3... in that order.
void load(GameListModel& model, const std::vector<Entry>& entries) {
    model.beginCatalogue(qsizetype(entries.size()));
    std::vector<int> publishers;
    for (const Entry& e : entries)
        publishers.push_back(model.addName(QString::fromUtf8(e.publisher)));
    for (size_t i = 0; i < entries.size(); ++i) {
        gamelist::ListedExtra extra;
        extra.rating = entries[i].rating;
        extra.favourite = entries[i].favourite;
        extra.lastPlayed = QByteArrayView(entries[i].played);
        model.addGame(qint64(i) + 1, QByteArrayView(entries[i].title),
                      QByteArrayView(entries[i].year), publishers[i], -1, extra);
    }
    model.endCatalogue();
}

QStringList titles(const GameListModel& model) {
    QStringList out;
    for (int i = 1; i <= model.count(); ++i)
        out << model.text(i, GameListModel::Title);
    return out;
}

const std::vector<Entry> kGames = {
    {"Zub", "Mastertronic", "1986", 2},                           // 1
    {"Exolon", "Hewson", "1987", 5, true, "2024-03-01 20:15:00"}, // 2
    {"Éxodo", "ère Informatique", "1986"},                        // 3
    {"Batman", "Ocean", "1986", 4, false, "2024-05-02 18:30:12"}, // 4
    {"Cobra", "Ocean", "1986", 3, true},                          // 5
    {"Alien 8", "", "1985"},                                      // 6: no publisher
    {"Ant Attack", "Quicksilva", ""},                             // 7: no year
    {"Crafton & Xunk", "Ere Informatique", "1986", 0},            // 8
    {"batman", "Ocean", "1986"},                                  // 9: the same title
};

TEST(GameListOrder, EveryColumnEitherWayByTheNameRuleThenTitle) {
    struct Case {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    } cases[] = {
        {GameListModel::Title,
         Qt::AscendingOrder,
         {"Alien 8", "Ant Attack", "Batman", "batman", "Cobra", "Crafton & Xunk", "Éxodo", "Exolon",
          "Zub"}},
        // The other way; equal titles stay in the order of their IDs.
        {GameListModel::Title,
         Qt::DescendingOrder,
         {"Zub", "Exolon", "Éxodo", "Crafton & Xunk", "Cobra", "Batman", "batman", "Ant Attack",
          "Alien 8"}},
        // Accents and case ignored first: "ère" sorts beside "Ere" and "Hewson", not after
        // "Z", and after "Ere"; no publisher comes first; ties go by title.
        {GameListModel::Publisher,
         Qt::AscendingOrder,
         {"Alien 8", "Crafton & Xunk", "Éxodo", "Exolon", "Zub", "Batman", "batman", "Cobra",
          "Ant Attack"}},
        {GameListModel::Publisher,
         Qt::DescendingOrder,
         {"Ant Attack", "Batman", "batman", "Cobra", "Zub", "Exolon", "Éxodo", "Crafton & Xunk",
          "Alien 8"}},
        {GameListModel::Year,
         Qt::AscendingOrder,
         {"Ant Attack", "Alien 8", "Batman", "batman", "Cobra", "Crafton & Xunk", "Éxodo", "Zub",
          "Exolon"}},
        // Marks: the best first on the way down, and no rating below a rating of 0.
        {GameListModel::Rating,
         Qt::DescendingOrder,
         {"Exolon", "Batman", "Cobra", "Zub", "Crafton & Xunk", "Alien 8", "Ant Attack", "batman",
          "Éxodo"}},
        {GameListModel::Favourite,
         Qt::DescendingOrder,
         {"Cobra", "Exolon", "Alien 8", "Ant Attack", "Batman", "batman", "Crafton & Xunk", "Éxodo",
          "Zub"}},
        {GameListModel::LastPlayed,
         Qt::DescendingOrder,
         {"Batman", "Exolon", "Alien 8", "Ant Attack", "batman", "Cobra", "Crafton & Xunk", "Éxodo",
          "Zub"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameListModel::caption(c.column).toStdString() +
                     (c.order == Qt::AscendingOrder ? " ascending" : " descending"));
        GameListModel model;
        load(model, kGames);
        model.sort(c.column, c.order);
        EXPECT_EQ(titles(model), c.expected);
        // Sorted before the catalogue is read, the list comes out the same.
        GameListModel early;
        early.sort(c.column, c.order);
        load(early, kGames);
        EXPECT_EQ(titles(early), c.expected);
    }
}

TEST(GameListOrder, ColumnTexts) {
    GameListModel model;
    load(model, kGames);
    model.sort(GameListModel::Title, Qt::AscendingOrder);
    const int batman = model.findId(4), crafton = model.findId(8);
    EXPECT_EQ(model.text(batman, GameListModel::Rating), "★★★★");
    EXPECT_EQ(model.text(crafton, GameListModel::Rating), ""); // none of five
    EXPECT_EQ(model.text(batman, GameListModel::Favourite), "");
    EXPECT_EQ(model.text(model.findId(5), GameListModel::Favourite), "★");
    EXPECT_EQ(model.text(batman, GameListModel::LastPlayed), "2024-05-02 18:30");
    EXPECT_EQ(model.text(batman, GameListModel::Files), ""); // nothing to ask
    EXPECT_EQ(model.headerData(GameListModel::LastPlayed, Qt::Horizontal).toString(),
              "Last played");
}

// Whatever lists the games afresh keeps the chosen order; typing on only narrows the list,
// and finds what a fresh filter finds.
TEST(GameListOrder, TheOrderSurvivesTheFilterASearchAndAReload) {
    GameListModel model;
    load(model, kGames);
    model.sort(GameListModel::Publisher, Qt::DescendingOrder);
    model.showMatching("o");
    const QStringList byPublisherDown = {"Batman", "batman", "Cobra",         "Zub",
                                         "Exolon", "Éxodo",  "Crafton & Xunk"};
    EXPECT_EQ(titles(model), byPublisherDown);
    model.showMatching("ob"); // typing on
    EXPECT_EQ(titles(model), QStringList({"Cobra"}));
    model.showMatching("b");
    EXPECT_EQ(titles(model), QStringList({"Batman", "batman", "Cobra", "Zub"}));
    model.showMatching("");
    EXPECT_EQ(model.count(), 9);
    EXPECT_EQ(titles(model).front(), "Ant Attack");

    // A search's rows come in title order.
    model.clear();
    model.appendGames({{5, "Cobra", "Ocean", "1986"},
                       {2, "Exolon", "Hewson", "1987"},
                       {1, "Zub", "Mastertronic", "1986"}});
    EXPECT_EQ(titles(model), QStringList({"Cobra", "Zub", "Exolon"}));

    load(model, kGames);
    EXPECT_EQ(titles(model).front(), "Ant Attack");
    EXPECT_EQ(model.sortColumn(), GameListModel::Publisher);

    // A game saved as new is appended; listed afresh, it takes its place, renamed games too.
    model.appendNewGame({10, "Abu Simbel", "Zeppelin", "1985"}, "Not Known");
    EXPECT_EQ(titles(model).back(), "Abu Simbel");
    model.updateGame({4, "Batman: The Caped Crusader", "Ocean", "1988"}, "Not Known");
    model.sort(GameListModel::Title, Qt::AscendingOrder);
    EXPECT_EQ(titles(model).mid(0, 5), QStringList({"Abu Simbel", "Alien 8", "Ant Attack", "batman",
                                                    "Batman: The Caped Crusader"}));
    model.showMatching("a");
    EXPECT_EQ(titles(model).front(), "Abu Simbel");
}

// A view's marked row follows its game when the list is ordered.
TEST(GameListOrder, MarkedRowsFollowTheirGames) {
    GameListModel model;
    load(model, kGames);
    const QPersistentModelIndex zub = model.index(model.findId(1) - 1, 0);
    model.sort(GameListModel::Title, Qt::DescendingOrder);
    EXPECT_EQ(zub.row(), 0);
    model.sort(GameListModel::Year, Qt::DescendingOrder);
    EXPECT_EQ(model.id(zub.row() + 1), 1);
}

TEST(GameListOrder, FilesAreLookedAtOnAnotherThreadAndOrderTheList) {
    QTemporaryDir dir;
    auto file = [&](const char* name) { return QDir(dir.path()).filePath(QLatin1String(name)); };
    QFile(file("zub.tap")).open(QIODevice::WriteOnly);
    QFile(file("batman.z80")).open(QIODevice::WriteOnly);
    QDir(dir.path()).mkdir("folder.tzx");
    // Game 1 has its file; 4 has one of two; 2's is gone; 5's path is a folder; the rest have
    // none.
    const QHash<qint64, QStringList> paths = {
        {1, {"", "", file("zub.tap"), ""}},
        {4, {file("gone.sna"), file("batman.z80"), "", ""}},
        {2, {"", "", "", file("gone.tzx")}},
        {5, {"", "", "", file("folder.tzx")}},
        {3, {"", "", "", ""}},
    };
    int asked = 0;
    std::vector<qint64> askedFor;
    GameListModel model;
    model.setPathSource([&](const std::vector<qint64>& ids) {
        ++asked;
        askedFor = ids;
        std::vector<gamelist::GamePaths> out;
        for (auto p = paths.cbegin(); p != paths.cend(); ++p)
            if (ids.empty() || std::find(ids.begin(), ids.end(), p.key()) != ids.end())
                out.push_back({p.key(), p.value()});
        return out;
    });
    load(model, kGames);
    auto files = [&](qint64 id) { return model.text(model.findId(id), GameListModel::Files); };

    // Painting a row asks; the rows painted together are looked up together.
    EXPECT_EQ(files(1), "…");
    EXPECT_EQ(files(2), "…");
    EXPECT_EQ(files(7), "…");
    EXPECT_EQ(asked, 0);
    QTRY_COMPARE(files(1), QStringLiteral("Yes"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(askedFor.size(), 3u);
    QTRY_COMPARE(files(2), QStringLiteral("Missing"));
    EXPECT_EQ(files(7), "");

    // Ordered by files: every game is looked at, those on disk first.
    model.sort(GameListModel::Files, Qt::DescendingOrder);
    EXPECT_TRUE(askedFor.empty());
    QTRY_COMPARE(titles(model).mid(0, 2), QStringList({"Batman", "Zub"}));
    EXPECT_EQ(titles(model).mid(2, 2), QStringList({"Cobra", "Exolon"})); // gone, or a folder
    EXPECT_EQ(files(5), "Missing");
    EXPECT_EQ(files(3), "");

    // A file that appears is found when the rows are looked at again.
    QFile(file("gone.tzx")).open(QIODevice::WriteOnly);
    model.recheckFiles(1, model.count());
    QTRY_COMPARE(files(2), QStringLiteral("Yes"));
}

} // namespace
} // namespace gamelist_tests
