/*
 * Builds a benchmark catalogue of a given size with fake games in a new database file and returns
 * counts of what it wrote. The random generator is seeded from the game count, so the same count
 * always gives the same catalogue. Unique publisher and author names are drawn first. The lookup
 * rows and all the games are then inserted in one transaction, and each game refers to its lookup
 * rows by their position in insertion order, starting from 1. The word lists supply the name
 * parts, key texts and review verdicts.
 */
#include "Catalogue.h"

#include "db/Database.h"
#include "db/Layout.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>
#include <random>

namespace bench {

namespace {

const char* const kAdjectives[] = {
    "Atomic",   "Crystal", "Dark",     "Deadly", "Electric", "Fatal",   "Final",   "Frantic",
    "Galactic", "Golden",  "Hyper",    "Iron",   "Jet",      "Laser",   "Lost",    "Lunar",
    "Magic",    "Mega",    "Midnight", "Mystic", "Neon",     "Nuclear", "Phantom", "Quantum",
    "Rapid",    "Red",     "Robo",     "Savage", "Secret",   "Shadow",  "Silent",  "Sky",
    "Solar",    "Sonic",   "Space",    "Star",   "Steel",    "Super",   "Thunder", "Turbo",
    "Twin",     "Ultra",   "Vector",   "Wild",   "Zany",     "Cosmic",  "Brave",   "Crazy",
    "Mighty",   "Haunted"};
const char* const kNouns[] = {
    "Raider",   "Runner",    "Knight",     "Castle",  "Warrior", "Blaster", "Quest",   "Dungeon",
    "Fighter",  "Commander", "Ranger",     "Miner",   "Wizard",  "Racer",   "Pilot",   "Hunter",
    "Rescue",   "Invaders",  "Attack",     "Escape",  "Legend",  "Patrol",  "Force",   "Storm",
    "Zone",     "Fortress",  "Labyrinth",  "Odyssey", "Saga",    "Crusade", "Drifter", "Dragon",
    "Gauntlet", "Hopper",    "Juggernaut", "Mission", "Nebula",  "Orbit",   "Pursuit", "Serpent",
    "Trooper",  "Vortex",    "Warlock",    "Chase",   "Tower",   "Island",  "Caverns", "Sorcery",
    "Duel",     "Express"};
const char* const kPlaces[] = {"Zarkon",    "Atlantis", "Mars",     "Doom",      "Kaldor",
                               "the Abyss", "Xenon",    "Skarn",    "Avalon",    "the Deep",
                               "Tharg",     "Orion",    "Kromwell", "the Moors", "Planet X",
                               "Valhalla",  "Eldor",    "Gorgath",  "Tir Nan",   "the Void"};
const char* const kFirstNames[] = {
    "Adam",    "Alan",   "Andrew",   "Bernie", "Bill",  "Brian", "Chris",   "Clive", "Colin",
    "Dave",    "Derek",  "Dominic",  "Ed",     "Gary",  "Geoff", "Graham",  "Greg",  "Ian",
    "Jim",     "John",   "Jon",      "Julian", "Keith", "Kevin", "Malcolm", "Mark",  "Martin",
    "Matthew", "Mike",   "Neil",     "Nick",   "Paul",  "Pete",  "Phil",    "Ray",   "Richard",
    "Rob",     "Roger",  "Ross",     "Sandy",  "Simon", "Steve", "Stuart",  "Ted",   "Tim",
    "Tony",    "Trevor", "Sue",      "Anne",   "Carol", "Jane",  "Linda",   "Mel",   "Pat",
    "Rachel",  "Sarah",  "Fernando", "Hans",   "Jorge", "Pierre"};
const char* const kSurnames[] = {
    "Abbott",   "Ashby",      "Barker",   "Beckett",   "Blythe",   "Bramley", "Carver",
    "Chandler", "Cotton",     "Dalton",   "Denholm",   "Eastwood", "Fairley", "Fenwick",
    "Garside",  "Gilmour",    "Hadley",   "Hartnell",  "Hollins",  "Irwin",   "Jarvis",
    "Keeling",  "Kirkby",     "Lambert",  "Lockwood",  "Maddox",   "Marlow",  "Mercer",
    "Nolan",    "Oakes",      "O'Rourke", "Pemberton", "Pickford", "Quigley", "Radcliffe",
    "Rowntree", "Sadler",     "Sheldon",  "Thackeray", "Thornton", "Tolley",  "Underwood",
    "Varley",   "Wainwright", "Whitlock", "Yardley",   "Ellison",  "Garnett", "Holroyd",
    "Moxley",   "Penrose",    "Stanway",  "Tredwell",  "Wetherby", "Alcazar", "Brandt",
    "Duval",    "Ferraro",    "Kessler",  "Moreno"};
const char* const kPublisherWords[] = {
    "Argus",   "Atlas",   "Beyond",  "Blue Ribbon", "Bubble",  "Cascade",    "Comet",
    "Crystal", "Delta",   "Digital", "Dynamo",      "Falcon",  "Firefly",    "Genesis",
    "Gremlin", "Hi-Tech", "Horizon", "Kestrel",     "Lothian", "Magnetic",   "Meridian",
    "Micro",   "Mirage",  "Nova",    "Odin",        "Orbit",   "Pegasus",    "Phoenix",
    "Pixel",   "Pyramid", "Quasar",  "Red Shift",   "Saturn",  "Silverline", "Summit",
    "Tangent", "Titan",   "Vertex",  "Vulcan",      "Zenith"};
const char* const kPublisherKinds[] = {
    "Software",    "Games",       "Soft",          "Computing", "Developments",
    "Productions", "Interactive", "Entertainment", "Ltd",       "Micro Systems"};
const char* const kTypes[] = {"Arcade",     "Adventure",   "Platform",    "Shoot-em-up", "Strategy",
                              "Simulation", "Sport",       "Puzzle",      "Racing",      "Maze",
                              "Utility",    "Educational", "Compilation", "Not Known"};
const char* const kLanguages[] = {"English", "Spanish", "German",     "French",
                                  "Italian", "Dutch",   "Portuguese", "Not Known"};
const char* const kKeys[] = {
    "Q up, A down, O left, P right, M fire",
    "Z left, X right, SPACE fire, H hold",
    "Cursor keys and 0 to fire",
    "5 left, 8 right, 7 up, 6 down, 0 fire. Redefinable.",
    "Fully redefinable keys",
    "Type commands such as GO NORTH, TAKE LAMP, EXAMINE BOX",
    "Q/A up and down, O/P left and right, bottom row fires. CAPS SHIFT+BREAK quits."};
const char* const kVerdicts[] = {
    "Fast, colourful and hugely playable: one of the best games of its kind this year.",
    "Smooth scrolling and clever level design make up for a rather thin plot.",
    "Attribute clash spoils the look but the gameplay is spot on.",
    "Difficult to get into at first, but rewarding once the controls click.",
    "A lazy conversion that does not do the machine justice.",
    "Superb graphics, great sound on the 128K and plenty of depth. Buy it.",
    "Hard as nails; a password system would have helped a lot.",
    "An original idea, well executed, with a neat two-player mode."};

// Draws a list index uniformly from 0 to size-1.
QString pick(std::mt19937& rng, const char* const* list, size_t size) {
    return QString::fromUtf8(list[std::uniform_int_distribution<size_t>(0, size - 1)(rng)]);
}
// Relies on std::size, so it only takes real arrays, not pointers.
#define PICK(rng, list) pick(rng, list, std::size(list))

QString title(std::mt19937& rng) {
    // Cases 0 to 4 each come up one time in ten; the default, adjective plus noun, comes up half
    // the time.
    switch (std::uniform_int_distribution<int>(0, 9)(rng)) {
    case 0:
        return QStringLiteral("The %1 of %2").arg(PICK(rng, kNouns), PICK(rng, kPlaces));
    case 1:
        return QStringLiteral("Return to %1").arg(PICK(rng, kPlaces));
    case 2:
        return QStringLiteral("%1's %2").arg(PICK(rng, kFirstNames), PICK(rng, kNouns));
    case 3:
        return QStringLiteral("%1 %2 II").arg(PICK(rng, kAdjectives), PICK(rng, kNouns));
    case 4:
        return QStringLiteral("%1 %2").arg(PICK(rng, kNouns), PICK(rng, kNouns));
    default:
        return QStringLiteral("%1 %2").arg(PICK(rng, kAdjectives), PICK(rng, kNouns));
    }
}

// Unique names drawn by `make` until `count` are found or the draws run dry.
QStringList uniqueNames(std::mt19937& rng, int count, const std::function<QString()>& make) {
    // Names are compared case-folded, so "Red Dragon" and "red dragon" count as the same name.
    QSet<QString> seen;
    QStringList names;
    // Stops after count*20 draws: with 20 wanted, at most 400 draws are made, so a list too small
    // to give count names returns fewer.
    for (int tries = 0; names.size() < count && tries < count * 20; ++tries) {
        QString name = make();
        if (seen.contains(name.toCaseFolded())) continue;
        seen.insert(name.toCaseFolded());
        names << name;
    }
    return names;
}

} // namespace

CatalogueSummary makeCatalogue(const QString& path, int games) {
    db::createDatabaseFile(path);
    db::Database db;
    db.open(path);
    // The seed differs per game count: 1000 games always yields the same rows, while 1001 yields a
    // different set.
    std::mt19937 rng(1982u + unsigned(games));
    auto chance = [&](double p) { return std::bernoulli_distribution(p)(rng); };
    auto between = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    CatalogueSummary summary;
    // games/8 is kept between 20 and 3500: 1000 games give 125 publishers, 100 games give 12,
    // raised to 20, and 40000 give 5000, lowered to 3500.
    const int publisherCount = std::clamp(games / 8, 20, 3500);
    const int authorCount = std::clamp(games / 5, 30, 6000);
    QStringList publishers = uniqueNames(rng, publisherCount, [&] {
        if (chance(0.2))
            return QStringLiteral("%1 %2").arg(PICK(rng, kSurnames), PICK(rng, kPublisherKinds));
        return chance(0.3) ? PICK(rng, kPublisherWords)
                           : QStringLiteral("%1 %2").arg(PICK(rng, kPublisherWords),
                                                         chance(0.5) ? PICK(rng, kNouns)
                                                                     : PICK(rng, kPublisherKinds));
    });
    // Prepended so that "Not Known" is inserted first and becomes row 1, which the game picks
    // below refer to.
    publishers.prepend(QStringLiteral("Not Known"));
    QStringList authors = uniqueNames(rng, authorCount, [&] {
        QString first = PICK(rng, kFirstNames);
        // Adds a middle initial four times in ten: "Ian" may become "Ian K.".
        if (chance(0.4)) first += QStringLiteral(" %1.").arg(QChar(u'A' + between(0, 25)));
        return first + QLatin1Char(' ') + PICK(rng, kSurnames);
    });
    authors.prepend(QStringLiteral("Not Known"));

    // One transaction around every insert; each insert's result is also the game's ID or a lookup
    // row number used below.
    db.transaction([&] {
        for (const QString& p : publishers)
            db.execute(QStringLiteral("INSERT INTO Publishers (PublisherName) VALUES (?)"), {p});
        for (const QString& a : authors)
            db.execute(QStringLiteral("INSERT INTO Authors (AuthorName) VALUES (?)"), {a});
        for (const char* t : kTypes)
            db.execute(QStringLiteral("INSERT INTO Types (Type) VALUES (?)"),
                       {QString::fromUtf8(t)});
        for (const char* l : kLanguages)
            db.execute(QStringLiteral("INSERT INTO Languages (Language) VALUES (?)"),
                       {QString::fromUtf8(l)});

        QSet<QString> titles;
        for (int g = 0; g < games; ++g) {
            // A few publishers and authors account for many games, as in any collection.
            const int publisher = chance(0.5) ? between(2, std::min(40, int(publishers.size())))
                                              : between(1, publishers.size());
            // One game in ten gets row 1, "Not Known"; the rest get any other author.
            const int author = chance(0.1) ? 1 : between(2, authors.size());
            // Draws from 1 to the list size minus one.
            const int type = between(1, std::size(kTypes) - 1);
            // Row 1 is the first language inserted, English, 85% of the time; otherwise another
            // row from 2 to the last.
            const int language = chance(0.85) ? 1 : between(2, std::size(kLanguages));
            const QString year = chance(0.97) ? QString::number(between(1982, 1993)) : QString();
            // Gives prices such as "£3.95" or "£7.99" for 60% of games, and none for the rest.
            const QString price =
                chance(0.6) ? QStringLiteral("£%1.%2")
                                  .arg(between(1, 9))
                                  .arg(chance(0.7) ? QStringLiteral("95") : QStringLiteral("99"))
                            : QString();
            // Always seven characters: either "0000001", or six random digits, each '1' with
            // chance 0.35, followed by '0'.
            QString joysticks;
            if (chance(0.15)) {
                joysticks = QStringLiteral("0000001");
            } else {
                for (int i = 0; i < 6; ++i)
                    joysticks += chance(0.35) ? u'1' : u'0';
                joysticks += u'0';
            }
            // Crash, Sinclair User, Your Sinclair, Your Spectrum; the defaults mean
            // "Not Reviewed".
            qint64 issues[4] = {100, 135, 94, 26};
            QString reviews[4];
            // One game in four is reviewed. A review draws 1 to 3 magazines, and the draws may
            // repeat, so a later draw overwrites an earlier one and fewer magazines may end up
            // set.
            if (chance(0.25)) {
                const int magazines = between(1, 3);
                for (int m = 0; m < magazines; ++m) {
                    const int which = between(0, 3);
                    // Each drawn issue lies from 1 to these bounds, which are all below the
                    // default values above, so a reviewed issue never takes a default value.
                    const int last[4] = {98, 134, 93, 21};
                    issues[which] = between(1, last[which]);
                    const int graphics = between(40, 97), sound = between(30, 95),
                              playability = between(40, 98);
                    // The overall mark weights playability twice, using integer division: graphics
                    // 80, sound 60 and playability 90 give (80+60+180)/4 = 80.
                    reviews[which] = QStringLiteral("%1\n\nGraphics %2%  Sound %3%  Playability "
                                                    "%4%\nOverall %5%")
                                         .arg(PICK(rng, kVerdicts))
                                         .arg(graphics)
                                         .arg(sound)
                                         .arg(playability)
                                         .arg((graphics + sound + 2 * playability) / 4);
                }
                // Counts reviewed games, not reviews.
                ++summary.reviewed;
            }
            const QString notes = chance(0.1) ? QStringLiteral("Also released on cassette as "
                                                               "part of a compilation.")
                                              : QString();
            // Now and then a title comes twice, as re-releases do; mostly they differ.
            QString name = title(rng);
            // Up to eight redraws; if all of them are taken, the duplicate title is kept.
            for (int tries = 0; titles.contains(name) && tries < 8; ++tries)
                name = title(rng);
            titles.insert(name);
            // The column list names YourSpectrumReview before YourSinclairReview, so reviews[3] is
            // bound before reviews[2] to keep each review with its own magazine.
            db.execute(QStringLiteral(
                           "INSERT INTO Game (Game,Publisher,Author,Year,Price,CrashIssueCode,"
                           "SinclairUserIssueCode,YourSinclairIssueCode,YourSpectrumIssueCode,Keys,"
                           "JoystickCode,TypeCode,Notes,MultifacePokes,LanguageCode,CrashReview,"
                           "SinclairUserReview,YourSpectrumReview,YourSinclairReview) VALUES "
                           "(?,?,?,?,?,?,?,?,?,?,?,?,?,'',?,?,?,?,?)"),
                       {name, publisher, author, year, price, issues[0], issues[1], issues[2],
                        issues[3], PICK(rng, kKeys), joysticks, type, notes, language, reviews[0],
                        reviews[1], reviews[3], reviews[2]});
            if (chance(0.05)) {
                // Takes g+1 as the ID of the game just inserted, which matches when game IDs
                // follow insertion order from 1.
                const qint64 id = g + 1;
                // Each game with pokes gets 1 to 3 of them, each written as "address,value".
                for (int p = between(1, 3); p > 0; --p)
                    db.execute(
                        QStringLiteral("INSERT INTO Pokes (PokeID,Poke,Description) "
                                       "VALUES (?,?,?)"),
                        {id,
                         QStringLiteral("%1,%2").arg(between(23296, 65535)).arg(between(0, 255)),
                         chance(0.5) ? QStringLiteral("Infinite lives")
                                     : QStringLiteral("Infinite energy")});
                // Counts games with pokes, not the pokes themselves.
                ++summary.withPokes;
            }
        }
    });
    db.close();
    summary.games = games;
    // Includes the prepended "Not Known", so 125 drawn publishers give 126.
    summary.publishers = publishers.size();
    summary.authors = authors.size();
    return summary;
}

} // namespace bench
