/*
 * Builds the plan in three passes over the tree's files. The first groups game files into games by
 * folded title, exact year and folded publisher. The second files each picture and poke under the
 * folder and folded base name where it would meet a game file. The third sorts each game's
 * candidates and attaches the extras found at the places of its files. Indices everywhere refer to
 * `Tree::files`.
 */
#include "scan/Plan.h"

#include "db/Fold.h"

#include <QHash>
#include <algorithm>

namespace scan {

namespace {

// A folder and a folded base name: where a picture or poke file would meet a game file.
using Place = std::pair<int, QString>;

// One picture or poke, as found at a place; the folder name later suffixes a picture's title.
struct Extra {
    int file;
    QString folderName; // the picture folder's name; empty beside the game files
};

// Names are grouped by the catalogue's name rule.
QString keyOf(const QString& text) {
    return db::nameKey(text.trimmed());
}

} // namespace

// Counts game files only; pictures and pokes are counted apart.
int PlannedGame::fileCount() const {
    int n = 0;
    for (const auto& files : candidates)
        n += int(files.size());
    return n;
}

bool isPictureFolder(const QString& name) {
    const QString n = keyOf(name);
    return n == QLatin1String("scrshot") || n == QLatin1String("inlays") ||
           n == QLatin1String("screens") || n == QLatin1String("screenshots");
}

bool isPokeFolder(const QString& name) {
    return keyOf(name) == QLatin1String("pokes");
}

Plan planGames(const Tree& tree) {
    Plan plan;
    const auto& files = tree.files;
    // Base names are kept for every file, since the picture and poke passes need them too.
    std::vector<QString> bases(files.size());
    std::vector<char> flagged(files.size(), 0);

    // Game files into games.
    QHash<QString, int> gameOf;
    std::vector<std::vector<int>> gameFiles;
    for (size_t i = 0; i < files.size(); ++i) {
        const FoundFile& f = files[i];
        bases[i] = baseName(f.name);
        const int rom = romIndex(f.kind);
        if (rom < 0) continue;
        GameName name = parseGameName(bases[i]);
        if (name.title.isEmpty()) {
            plan.untitled.push_back(int(i));
            continue;
        }
        flagged[i] = name.flagged;
        // The 0x1f separator keeps the three parts from running into one another in the key.
        const QString key =
            keyOf(name.title) + QChar(0x1f) + name.year + QChar(0x1f) + keyOf(name.publisher);
        auto found = gameOf.constFind(key);
        int g;
        if (found == gameOf.cend()) {
            g = int(plan.games.size());
            gameOf.insert(key, g);
            // The first file met names the game. Its flag is cleared here and kept per file in
            // `flagged`.
            name.flagged = false; // a property of files, not of the game
            plan.games.push_back({std::move(name), {}, {}, {}});
            gameFiles.emplace_back();
        } else {
            g = found.value();
        }
        plan.games[size_t(g)].candidates[size_t(rom)].push_back(int(i));
        gameFiles[size_t(g)].push_back(int(i));
    }

    // Pictures and pokes by the place where they meet a game file.
    QHash<Place, std::vector<Extra>> pictures, pokes;
    for (size_t i = 0; i < files.size(); ++i) {
        const FoundFile& f = files[i];
        if (f.kind != FileKind::Image && f.kind != FileKind::Pok) continue;
        auto& places = f.kind == FileKind::Image ? pictures : pokes;
        const QString base = keyOf(bases[i]);
        // Each extra meets game files in its own folder. One inside a picture or poke folder also
        // meets them in the folder above: SCRSHOT/ACE2.scr is filed under the parent too, titled
        // with "SCRSHOT".
        places[{f.folder, base}].push_back({int(i), QString()});
        const Folder& folder = tree.folders[size_t(f.folder)];
        const bool inside =
            f.kind == FileKind::Image ? isPictureFolder(folder.name) : isPokeFolder(folder.name);
        // A folder with a negative parent has no folder above it to hold game files.
        if (inside && folder.parent >= 0)
            places[{folder.parent, base}].push_back({int(i), folder.name});
    }

    for (size_t g = 0; g < plan.games.size(); ++g) {
        PlannedGame& game = plan.games[g];
        for (auto& list : game.candidates)
            std::stable_sort(list.begin(), list.end(), [&](int a, int b) {
                // An unflagged file sorts before a flagged one. The stable sort keeps walk order
                // for files equal in flag, key and name.
                if (flagged[size_t(a)] != flagged[size_t(b)]) return flagged[size_t(b)] != 0;
                const FoundFile &fa = files[size_t(a)], &fb = files[size_t(b)];
                return fa.key != fb.key ? fa.key < fb.key : fa.name < fb.name;
            });
        std::vector<int> seenPictures, seenPokes;
        for (int f : gameFiles[g]) {
            // The files of one game often share a base name (ACE2.tap, ACE2.z80), so the same
            // extra is met more than once. The seen lists add each extra only once.
            const Place place{files[size_t(f)].folder, keyOf(bases[size_t(f)])};
            for (const Extra& p : pictures.value(place)) {
                if (std::find(seenPictures.begin(), seenPictures.end(), p.file) !=
                    seenPictures.end())
                    continue;
                seenPictures.push_back(p.file);
                // The title comes from the game file's base name as written, plus the picture
                // folder's name when the picture sits inside one.
                QString title = bases[size_t(f)];
                if (!p.folderName.isEmpty()) title += QStringLiteral(" (%1)").arg(p.folderName);
                game.pictures.push_back({p.file, title});
            }
            for (const Extra& p : pokes.value(place)) {
                if (std::find(seenPokes.begin(), seenPokes.end(), p.file) != seenPokes.end())
                    continue;
                seenPokes.push_back(p.file);
                game.pokes.push_back(p.file);
            }
        }
    }
    return plan;
}

} // namespace scan
