// The game list's store on its own: the order it puts a catalogue in, and the filter's
// narrowing while the user types on.
#include "gamelist/GameListModel.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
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

} // namespace
} // namespace gamelist_tests
