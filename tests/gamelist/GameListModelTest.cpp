// The game list's store on its own: the order it puts a catalogue in, the filter's narrowing
// while the user types on, taking over a catalogue read elsewhere, and the checker of files
// ending without waiting on a look that hangs.
#include "gamelist/GameListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <condition_variable>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace gamelist_tests {
namespace {

struct Entry {
    const char* title;
    const char* publisher;
    const char* author;
};

// Loads `entries` as games 1, 2, 3... in that order; `engineOrder` as the title index gives it.
void load(gamelist::GameListModel& model, const std::vector<Entry>& entries,
          const std::vector<qint64>& engineOrder = {}) {
    model.beginCatalogue(qsizetype(entries.size()));
    std::vector<std::pair<int, int>> names;
    for (const Entry& e : entries)
        names.push_back({model.addName(QString::fromUtf8(e.publisher)),
                         model.addName(QString::fromUtf8(e.author))});
    for (size_t i = 0; i < entries.size(); ++i)
        model.addGame(qint64(i) + 1, QByteArrayView(entries[i].title), "1985", names[i].first,
                      names[i].second);
    model.endCatalogue(engineOrder);
}

QStringList titles(const gamelist::GameListModel& model) {
    QStringList out;
    for (int i = 1; i <= model.count(); ++i)
        out << model.text(i, 0);
    return out;
}

const std::vector<Entry> kMixed = {
    {"Zub", "Mastertronic", "Steve Wetherill"},   // 1
    {"éxodo", "Dinamic", "Víctor Ruiz"},          // 2
    {"Exolon", "Hewson", "Raffaele Cecco"},       // 3
    {"Éxodo", "Dinamic", "Víctor Ruiz"},          // 4
    {"exit", "Ocean", "Jon Ritman"},              // 5
    {"Exolon", "Hewson", "Raffaele Cecco"},       // 6: the same title again
    {"ère", "Ère Informatique", "Rémi Herbulot"}, // 7
    {"Ere", "Not Known", "Not Known"},            // 8
    {"ERE", "Not Known", "Not Known"},            // 9
};
// Accents and case ignored first, then case alone, then the engine's own rule and the ID.
const QStringList kMixedOrder = {"Ere",   "ERE",    "ère",    "exit", "Éxodo",
                                 "éxodo", "Exolon", "Exolon", "Zub"};

TEST(GameListModel, OrdersTitlesByNameWithOrWithoutTheEnginesOrder) {
    struct Case {
        const char* how;
        std::vector<qint64> engineOrder;
    } cases[] = {
        {"sorted here", {}},
        // The engine's letter-case rule knows A to Z only: what starts beyond it sorts last.
        {"from the engine", {8, 9, 5, 3, 6, 1, 4, 7, 2}},
        // A game added or removed between the two reads: the order is made here.
        {"engine order of another table", {8, 9, 5, 3, 6, 1, 4, 7, 10}},
        {"engine order too short", {8, 9, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        gamelist::GameListModel model;
        load(model, kMixed, c.engineOrder);
        EXPECT_EQ(titles(model), kMixedOrder);
        // Equal titles by ID.
        EXPECT_EQ(model.id(7), 3);
        EXPECT_EQ(model.id(8), 6);
    }
}

// Each longer text only narrows the list, so the store tests only the listed games; what it
// lists must be exactly what the text finds afresh, also after saves and edits in between.
TEST(GameListModel, TypingOnFindsWhatAFreshFilterFinds) {
    const std::vector<Entry> games = {
        {"Batman", "Ocean", "Jon Ritman"},
        {"Head over Heels", "Ocean", "Jon Ritman"},
        {"Knight Lore", "Ultimate", "Chris Stamper"},
        {"Sabre Wulf", "Ultimate", "Tim Stamper"},
        {"Manic Miner", "Bug-Byte", "Matthew Smith"},
        {"Jet Set Willy", "Software Projects", "Matthew Smith"},
    };
    auto fresh = [&](const QString& text,
                     const std::function<void(gamelist::GameListModel&)>& change) {
        gamelist::GameListModel model;
        load(model, games);
        change(model);
        model.showMatching(text);
        return titles(model);
    };
    const auto nothing = [](gamelist::GameListModel&) {};
    const auto edits = [](gamelist::GameListModel& m) {
        m.updateGame({1, "Batman Returns", "Ocean", "1985"}, "Matthew Smith");
        m.updateGame({6, "Jet Set Willy II", "Software Projects", "1985"}, "Derrick Rowson");
        m.appendNewGame({7, "Smash TV", "Ocean", "1991"}, "Probe");
    };
    // Also in another order than by title.
    const auto byPublisher = [&](gamelist::GameListModel& m) {
        edits(m);
        m.sort(gamelist::GameListModel::Publisher, Qt::DescendingOrder);
    };
    for (const auto& change : {std::function<void(gamelist::GameListModel&)>(nothing),
                               std::function<void(gamelist::GameListModel&)>(edits),
                               std::function<void(gamelist::GameListModel&)>(byPublisher)}) {
        gamelist::GameListModel typing;
        load(typing, games);
        change(typing);
        for (const char* text : {"s", "sm", "smi", "smit", "smith", "smith ", "smith m", "smith ma",
                                 "smith man", "smith mani"}) {
            SCOPED_TRACE(text);
            typing.showMatching(text);
            EXPECT_EQ(titles(typing), fresh(text, change));
        }
    }

    // An edit while a filter is set: the game stays listed until the text changes, and
    // typing on then judges it by its new texts.
    gamelist::GameListModel model;
    load(model, games);
    model.showMatching("ocean");
    ASSERT_EQ(titles(model), QStringList({"Batman", "Head over Heels"}));
    model.updateGame({1, "Batman", "Special FX", "1985"}, "Jon Ritman");
    EXPECT_EQ(titles(model), QStringList({"Batman", "Head over Heels"}));
    EXPECT_EQ(model.text(1, 1), "Special FX");
    model.showMatching("ocean h");
    EXPECT_EQ(titles(model), QStringList({"Head over Heels"}));
    model.showMatching("");
    EXPECT_EQ(model.count(), 6);
    model.showMatching("special");
    EXPECT_EQ(titles(model), QStringList({"Batman"}));
}

// A catalogue read into a model of its own replaces the one shown whole, in the order the
// list is in, with nothing of the old one left behind (its names, its filter, its files).
TEST(GameListModel, TakesOverACatalogueReadElsewhere) {
    using gamelist::GameListModel;
    GameListModel shown;
    shown.setPathSource(
        [](const std::vector<qint64>&) { return std::vector<gamelist::GamePaths>(); });
    EXPECT_FALSE(shown.catalogueRead());
    load(shown, kMixed);
    shown.sort(GameListModel::Publisher, Qt::DescendingOrder);
    shown.showMatching("ex");
    shown.appendNewGame({20, "Alien", "Argus", "1985"}, "Not Known");
    ASSERT_GT(shown.count(), 1);

    const std::vector<Entry> next = {
        {"Batman", "Ocean", "Jon Ritman"},
        {"Zub", "Mastertronic", "Steve Wetherill"},
        {"Knight Lore", "Ultimate", "Chris Stamper"},
        {"Cobra", "Ocean", "Jonathan Smith"},
    };
    GameListModel loaded;
    load(loaded, next);
    shown.takeCatalogue(loaded);
    EXPECT_TRUE(shown.catalogueRead());
    EXPECT_TRUE(shown.catalogueHasGames());
    // By publisher the other way round, ties by title.
    EXPECT_EQ(titles(shown), QStringList({"Knight Lore", "Batman", "Cobra", "Zub"}));
    QStringList publishers;
    for (int item = 1; item <= shown.count(); ++item)
        publishers << shown.text(item, GameListModel::Publisher);
    EXPECT_EQ(publishers, QStringList({"Ultimate", "Ocean", "Ocean", "Mastertronic"}));
    for (int item = 1; item <= shown.count(); ++item) // not known yet: they are asked for
        EXPECT_EQ(shown.text(item, GameListModel::Files), "\u2026");
    // The filter and the names are the new catalogue's.
    shown.showMatching("smith");
    EXPECT_EQ(titles(shown), QStringList({"Cobra"}));
    shown.showMatching("dinamic");
    EXPECT_EQ(titles(shown), QStringList());
    shown.showMatching("");
    EXPECT_EQ(shown.count(), 4);
    // Back in title order, the new catalogue's own order is taken as it is.
    shown.sort(GameListModel::Title, Qt::AscendingOrder);
    EXPECT_EQ(titles(shown), QStringList({"Batman", "Cobra", "Knight Lore", "Zub"}));
    // The other model holds the old catalogue now, to be dropped with it.
    EXPECT_EQ(loaded.findId(20), 0);
    loaded.showMatching("");
    EXPECT_EQ(loaded.count(), int(kMixed.size()) + 1);
}

// A look at a file on a network mount that has gone away may never end: the checker does not
// wait for it when it ends (the program's exit), and answers no one afterwards.
TEST(FileChecker, EndsWithoutWaitingForALookThatHangs) {
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false, released = false;
    };
    auto gate = std::make_shared<Gate>();
    int answers = 0;
    QElapsedTimer ending;
    {
        gamelist::FileChecker checker(
            [&](quint64, const std::vector<gamelist::FileCheck>&, bool) { ++answers; },
            [gate](const QString&) {
                std::unique_lock lock(gate->mutex);
                gate->entered = true;
                gate->changed.notify_all();
                gate->changed.wait(lock, [&] { return gate->released; });
                return true;
            });
        checker.check({{1, {"/net/gone/a.tap"}}, {2, {"/net/gone/b.tap"}}}, false, 1);
        std::unique_lock lock(gate->mutex);
        ASSERT_TRUE(
            gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->entered; }));
        lock.unlock();
        ending.start();
    }
    EXPECT_LT(ending.elapsed(), 2000);
    EXPECT_GE(ending.elapsed(), gamelist::FileChecker::kEndWait.count() - 50);
    // The look ends at last; the thread drops what it held (the probe with it) and is gone.
    {
        std::lock_guard lock(gate->mutex);
        gate->released = true;
        gate->changed.notify_all();
    }
    QElapsedTimer waited;
    waited.start();
    while (gate.use_count() > 1 && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(gate.use_count(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers, 0);
}

} // namespace
} // namespace gamelist_tests
