#include "scan/Scanner.h"

#include "db/Database.h"
#include "db/Fold.h"
#include "db/Layout.h"
#include "media/Pokes.h"
#include "records/Lookups.h"
#include "scan/FileCheck.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <optional>

namespace scan {

namespace {

const char* const kTypeNames[] = {"SNA", "Z80", "TAP", "TZX"};
const char* const kPathColumns[] = {"SNAPath", "Z80Path", "TAPPath", "TZXPath"};
const QString kNotKnown = QStringLiteral("Not Known");
const QString kIndent = QStringLiteral("   ");

// "Manic Miner (1983, Bug-Byte)", "ACE2": the game as the log names it.
QString described(const QString& title, const QString& year, const QString& publisher) {
    QStringList details;
    if (!year.isEmpty()) details << year;
    if (!publisher.isEmpty()) details << publisher;
    return details.isEmpty() ? title : QStringLiteral("%1 (%2)").arg(title, details.join(", "));
}

QString described(const GameName& name) {
    return described(catalogueText(name.title, db::kTitleLength), name.year,
                     catalogueText(name.publisher, db::kPublisherLength));
}

QString skipped(const QString& path, const QString& reason) {
    return kIndent + QStringLiteral("Skipped: %1 (%2)").arg(path, reason);
}

bool isFolder(const QString& path) {
    return QFileInfo(path).isDir();
}

} // namespace

// What the scan knows of the catalogue for one run of writes, and the settings the engine
// writes fastest with.
struct Scanner::Writer {
    explicit Writer(db::Database& db) : bulk(db), handle(db.handle()) {
        db::Recordset rs = db.openRecordset(QStringLiteral(
            "SELECT Game.ID, Game.Game, Game.Year, Publishers.PublisherName, Game.SNAPath, "
            "Game.Z80Path, Game.TAPPath, Game.TZXPath FROM Game LEFT JOIN Publishers ON "
            "Publishers.PublisherCode = Game.Publisher ORDER BY Game.ID"));
        const QString notKnown = db::nameKey(kNotKnown);
        for (; !rs.eof(); rs.moveNext()) {
            CatalogueIndex::Game game;
            game.id = rs.integer(0);
            game.title = rs.text(1);
            game.year = rs.text(2);
            game.publisher = rs.text(3).trimmed();
            if (db::nameKey(game.publisher) == notKnown) game.publisher.clear();
            for (int t = 0; t < 4; ++t)
                game.paths[size_t(t)] = rs.text(4 + t);
            index.add(std::move(game));
        }
        rs = db.openRecordset(QStringLiteral("SELECT Path FROM Pictures"));
        for (; !rs.eof(); rs.moveNext())
            pictures.insert(rs.text(0));
    }

    db::BulkWrites bulk;
    const void* handle; // the connection it read; another one means the catalogue reopened
    CatalogueIndex index;
    // Every picture's path, so that files known as pictures are not read again in advance.
    QSet<QString> pictures;
    // Codes of the names met so far, by lookup kind and name key.
    QHash<QString, qint64> codes[4];
};

// What one game changed, kept apart until the game is safely written.
struct Scanner::GameOutcome {
    QStringList log;
    Counters counts;
    struct Code {
        int kind;
        QString key;
        qint64 code;
    };
    std::vector<Code> newCodes;
    // The catalogue entry to learn: a new game, or new paths of a known one.
    std::optional<CatalogueIndex::Game> added;
    CatalogueIndex::Game* known = nullptr;
    std::array<QString, 4> paths;
};

Scanner::Scanner(db::Database& db, const QString& folder) : db_(db), root_(folder) {
    while (root_.size() > 1 && root_.endsWith(QLatin1Char('/')))
        root_.chop(1);
}

Scanner::~Scanner() {
    writer_.reset(); // its settings go back first, still without waiting for locks
    if (db_.isOpen()) db_.setBusyTimeout(db::kBusyTimeoutMs);
}

QStringList Scanner::takeLog() {
    QStringList out;
    out.swap(log_);
    return out;
}

bool Scanner::find(const KeepGoing& keepGoing) {
    log_ << QStringLiteral("Looking for game files in: ") + root_;
    const bool complete = walk(
        root_, tree_, [this](const QString& line) { log_ << line; }, keepGoing);
    if (!complete) return false;
    plan_ = planGames(tree_);
    qint64 unusableGames = 0;
    for (const UnusableFile& f : tree_.unusable)
        if (romIndex(f.kind) >= 0) ++unusableGames;
    counters.found = tree_.gameFiles + unusableGames;
    if (counters.found > 0)
        log_ << QStringLiteral("Found %1 game files of %2 games.")
                    .arg(counters.found)
                    .arg(plan_.games.size());
    for (const UnusableFile& f : tree_.unusable) {
        log_ << skipped(f.shown, QStringLiteral("its name is not valid UTF-8, so it could not "
                                                "be handed to an emulator or viewer"));
        ++counters.skipped;
        if (romIndex(f.kind) >= 0) ++examined_;
    }
    for (int file : plan_.untitled) {
        log_ << skipped(tree_.pathOf(tree_.files[size_t(file)]),
                        QStringLiteral("its name gives no title"));
        ++counters.skipped;
        ++examined_;
    }
    return true;
}

std::future<Scanner::Checks> Scanner::checkAhead(size_t from, size_t count) {
    // The files the games may take: those no game holds yet, and pictures the catalogue does
    // not know. The list is made here; only the reading happens on another thread, so the
    // checks of the next games run while these are written.
    struct File {
        int index;
        QString path;
        FileKind kind;
    };
    std::vector<File> files;
    const size_t to = std::min(plan_.games.size(), from + count);
    for (size_t g = from; g < to; ++g) {
        const PlannedGame& game = plan_.games[g];
        for (const auto& candidates : game.candidates)
            for (int f : candidates) {
                const QString path = tree_.pathOf(tree_.files[size_t(f)]);
                if (!writer_->index.attachedTo(path))
                    files.push_back({f, path, tree_.files[size_t(f)].kind});
            }
        for (const PlannedPicture& p : game.pictures) {
            const QString path = tree_.pathOf(tree_.files[size_t(p.file)]);
            if (!writer_->pictures.contains(path)) files.push_back({p.file, path, FileKind::Image});
        }
    }
    auto promise = std::make_shared<std::promise<Checks>>();
    std::future<Checks> result = promise->get_future();
    if (files.empty()) {
        promise->set_value({});
        return result;
    }
    QThreadPool::globalInstance()->start([promise, files = std::move(files)] {
        Checks checks;
        for (const File& f : files)
            checks.insert(f.index, f.kind == FileKind::Image ? pictureProblem(f.path)
                                                             : gameFileProblem(f.path, f.kind));
        promise->set_value(std::move(checks));
    });
    return result;
}

void Scanner::startWriting() {
    if (!writer_) writer_ = std::make_unique<Writer>(db_);
}

Scanner::Batch Scanner::writeBatch(int maxGames, qint64 budgetMs) {
    storageFailure_.clear();
    if (finished()) return Batch::Written;
    const QString firstTitle = catalogueText(plan_.games[next_].name.title, db::kTitleLength);
    auto stopped = [&](const db::DbError& e) {
        if (db::isStorageFailure(e)) {
            storageFailure_ = e.description;
            log_ << QStringLiteral("Scan stopped: ") + e.description;
        } else {
            log_ << QStringLiteral("The scan stopped before %1: %2").arg(firstTitle, e.description);
        }
        return Batch::Stopped;
    };
    // Statements of one connection must not run on another.
    if (!db_.isOpen() || (writer_ && writer_->handle != db_.handle()))
        return stopped(
            db::DbError(db::kObjectInvalid, QStringLiteral("The catalogue was closed.")));
    if (!isFolder(root_)) {
        log_ << QStringLiteral("The folder %1 is no longer there; the scan stopped before %2.")
                    .arg(root_, firstTitle);
        return Batch::Stopped;
    }
    // The window waits for another program's lock itself, and stays responsive meanwhile.
    db_.setBusyTimeout(0);
    try {
        startWriting();
    } catch (const db::DbError& e) {
        writer_.reset();
        return db::isLocked(e) ? Batch::Locked : stopped(e);
    }

    const size_t start = next_;
    QStringList batchLog;
    Counters batch = counters;
    qint64 batchExamined = examined_;
    QString batchLast = lastTitle_;
    std::optional<db::DbError> refused; // the storage refused a game's write
    QElapsedTimer clock;
    clock.start();
    // The files are read a few games ahead, while the games before them are written; none is
    // read before this batch began.
    constexpr size_t kAhead = 32;
    std::future<Checks> ahead = checkAhead(next_, kAhead);
    size_t checkedTo = next_;
    try {
        db_.transaction([&] {
            for (int n = 0; next_ < plan_.games.size() && n < maxGames &&
                            (n == 0 || clock.elapsed() < budgetMs);
                 ++n) {
                if (next_ >= checkedTo) {
                    checks_ = ahead.get();
                    checkedTo = next_ + kAhead;
                    ahead = checkAhead(checkedTo, kAhead);
                }
                const PlannedGame& game = plan_.games[next_];
                GameOutcome out;
                try {
                    // A savepoint: the game goes in whole or not at all.
                    db_.transaction([&] { writeGame(next_, out); });
                } catch (const db::DbError& e) {
                    if (db::isStorageFailure(e) || db::isLocked(e)) {
                        // Every later write would fail the same way. The games before this
                        // one stay, unless the engine undid the whole batch itself (as it may
                        // on a full disk).
                        if (!db_.inTransaction()) throw;
                        refused = e;
                        break;
                    }
                    out = GameOutcome();
                    out.log << QStringLiteral("Could not write game: %1 (%2)")
                                   .arg(described(game.name), e.description);
                    out.counts.skipped =
                        game.fileCount() + qint64(game.pictures.size()) + qint64(game.pokes.size());
                }
                // The game is in: what it taught the scan counts from now on.
                Writer& w = *writer_;
                for (const GameOutcome::Code& c : out.newCodes)
                    w.codes[c.kind].insert(c.key, c.code);
                if (out.added) {
                    w.index.add(std::move(*out.added));
                } else if (out.known) {
                    out.known->claimedBy = int(next_);
                    for (int t = 0; t < 4; ++t)
                        w.index.setPath(*out.known, t, out.paths[size_t(t)]);
                }
                batchLog << out.log;
                batch += out.counts;
                batchExamined += game.fileCount();
                batchLast = catalogueText(game.name.title, db::kTitleLength);
                ++next_;
            }
        });
    } catch (const db::DbError& e) {
        // The whole batch was undone (its start or its end failed); nothing of it is reported
        // as written, and what the scan learnt in it went with it.
        if (db_.isOpen() && db_.inTransaction()) {
            try {
                db_.execute(QStringLiteral("ROLLBACK"));
            } catch (const db::DbError&) {
            }
        }
        next_ = start;
        writer_.reset();
        return db::isLocked(e) ? Batch::Locked : stopped(e);
    }
    log_ << batchLog;
    counters = batch;
    examined_ = batchExamined;
    lastTitle_ = batchLast;
    if (!refused) return Batch::Written;
    if (db::isLocked(*refused)) return Batch::Locked;
    storageFailure_ = refused->description;
    log_ << QStringLiteral("Scan stopped: ") + refused->description;
    return Batch::Stopped;
}

bool Scanner::refresh(CatalogueIndex::Game& game) {
    db::Recordset rs = db_.openRecordset(
        QStringLiteral("SELECT SNAPath, Z80Path, TAPPath, TZXPath, Game.Game, Game.Year, "
                       "Publishers.PublisherName FROM Game LEFT JOIN Publishers ON "
                       "Publishers.PublisherCode = Game.Publisher WHERE Game.ID=?"),
        {game.id});
    if (rs.eof()) return false;
    for (int t = 0; t < 4; ++t)
        writer_->index.setPath(game, t, rs.text(t));
    // For the log: the game as the catalogue names it now.
    game.title = rs.text(4);
    game.year = rs.text(5).trimmed();
    game.publisher = rs.text(6).trimmed();
    if (db::sameName(game.publisher, kNotKnown)) game.publisher.clear();
    return true;
}

qint64 Scanner::lookupCode(int kind, const QString& name, GameOutcome& out, QStringList& lines) {
    static const char* const words[] = {"publisher", "author", "type", "language"};
    Writer& w = *writer_;
    const QString key = db::nameKey(name.trimmed());
    if (auto found = w.codes[kind].constFind(key); found != w.codes[kind].cend())
        return found.value();
    for (const GameOutcome::Code& c : out.newCodes)
        if (c.kind == kind && c.key == key) return c.code;
    bool added = false;
    const qint64 code = records::getOrCreate(db_, records::Lookup(kind), name, &added);
    out.newCodes.push_back({kind, key, code});
    if (added)
        lines << kIndent + QStringLiteral("Added new %1: %2")
                               .arg(QLatin1String(words[kind]), name.trimmed());
    return code;
}

void Scanner::writeGame(size_t planned, GameOutcome& out) {
    Writer& w = *writer_;
    const PlannedGame& game = plan_.games[planned];
    // What the catalogue's columns can hold.
    const QString title = catalogueText(game.name.title, db::kTitleLength);
    const QString publisher = catalogueText(game.name.publisher, db::kPublisherLength);

    CatalogueIndex::Wanted wanted{int(planned), title, game.name.year, publisher, {}};
    for (const auto& files : game.candidates)
        for (int file : files)
            wanted.paths << tree_.pathOf(tree_.files[size_t(file)]);
    // File checks read the files: each file once.
    QHash<int, QString> checked;
    auto problemOf = [&](int file) {
        auto found = checked.constFind(file);
        if (found != checked.cend()) return found.value();
        if (found = checks_.constFind(file); found != checks_.cend()) return found.value();
        const FoundFile& f = tree_.files[size_t(file)];
        const QString path = tree_.pathOf(f);
        const QString problem =
            f.kind == FileKind::Image ? pictureProblem(path) : gameFileProblem(path, f.kind);
        checked.insert(file, problem);
        return problem;
    };

    // The file of each type to attach: the first that reads as a file of its kind, unless the
    // game has one of that type. Pictures the game has already are known by their paths, and
    // their titles kept apart so that each picture can be chosen by its title.
    CatalogueIndex::Game* known = matchGame(w.index, wanted);
    bool fresh = false;
    std::array<int, 4> use;
    QStringList fileLines, picturePaths, pictureTitles;
    qint64 fileSkips = 0;
    for (;;) {
        use = {-1, -1, -1, -1};
        fileLines.clear();
        fileSkips = 0;
        for (size_t t = 0; t < 4; ++t) {
            const QString has = known ? known->paths[t] : QString();
            for (int file : game.candidates[t]) {
                const FoundFile& f = tree_.files[size_t(file)];
                const QString path = tree_.pathOf(f);
                ++fileSkips; // until it is attached
                if (CatalogueIndex::Game* holder = w.index.attachedTo(path);
                    holder && holder != known) {
                    fileLines << skipped(
                        path, QStringLiteral("already attached to %1").arg(holder->title));
                } else if (!has.isEmpty()) {
                    fileLines << skipped(path, has == path
                                                   ? QStringLiteral("already attached")
                                                   : QStringLiteral("the game already has a "
                                                                    "%1 file: %2")
                                                         .arg(QLatin1String(kTypeNames[t]), has));
                } else if (use[t] >= 0) {
                    fileLines << skipped(
                        path,
                        QStringLiteral("another %1 file of this game is used: %2")
                            .arg(QLatin1String(kTypeNames[t]), tree_.files[size_t(use[t])].name));
                } else if (const QString problem = problemOf(file); !problem.isEmpty()) {
                    fileLines << skipped(path, problem);
                } else {
                    use[t] = file;
                    --fileSkips;
                }
            }
        }
        picturePaths.clear();
        pictureTitles.clear();
        if (known && !game.pictures.empty()) {
            for (db::Recordset rs = db_.openRecordset(
                     QStringLiteral("SELECT Path, Title FROM Pictures WHERE PicID=?"), {known->id});
                 !rs.eof(); rs.moveNext()) {
                picturePaths << rs.text(0);
                pictureTitles << db::nameKey(rs.text(1));
            }
        }
        const bool newPicture =
            std::any_of(game.pictures.begin(), game.pictures.end(), [&](const PlannedPicture& p) {
                return !picturePaths.contains(tree_.pathOf(tree_.files[size_t(p.file)]));
            });
        const bool writes = newPicture || !game.pokes.empty() ||
                            std::any_of(use.begin(), use.end(), [](int f) { return f >= 0; });
        if (!known || fresh || !writes) break;
        // Something goes to this game: it must still be there, and is taken as it is now. One
        // deleted since the scan read the catalogue is forgotten, and the next rule or a new
        // game takes its place.
        if (refresh(*known)) {
            fresh = true;
            continue;
        }
        w.index.forget(*known);
        known = matchGame(w.index, wanted);
    }
    out.counts.skipped += fileSkips;

    qint64 id = 0;
    bool changed = false;
    if (!known) {
        if (std::all_of(use.begin(), use.end(), [](int f) { return f < 0; })) {
            // No file of the game can be attached: no game either.
            out.log << fileLines;
            return;
        }
        QStringList lookupLines;
        using records::Lookup;
        const qint64 publisherCode = lookupCode(
            int(Lookup::Publisher), publisher.isEmpty() ? kNotKnown : publisher, out, lookupLines);
        const qint64 authorCode = lookupCode(int(Lookup::Author), kNotKnown, out, lookupLines);
        const qint64 typeCode = lookupCode(int(Lookup::Type), kNotKnown, out, lookupLines);
        const qint64 languageCode = lookupCode(int(Lookup::Language), kNotKnown, out, lookupLines);
        for (size_t t = 0; t < 4; ++t)
            if (use[t] >= 0) out.paths[t] = tree_.pathOf(tree_.files[size_t(use[t])]);
        db_.execute(QStringLiteral("INSERT INTO Game (Game,Publisher,Author,Year,Price,"
                                   "CrashIssueCode,SinclairUserIssueCode,YourSinclairIssueCode,"
                                   "YourSpectrumIssueCode,Keys,JoystickCode,TypeCode,Notes,"
                                   "MultifacePokes,LanguageCode,PicID,CrashReview,"
                                   "YourSinclairReview,YourSpectrumReview,SinclairUserReview,"
                                   "SNAPath,Z80Path,TAPPath,TZXPath) VALUES "
                                   "(?,?,?,?,'',100,135,94,26,'','',?,'','',?,0,'','','','',?,?,"
                                   "?,?)"),
                    {title, publisherCode, authorCode, game.name.year, typeCode, languageCode,
                     out.paths[0], out.paths[1], out.paths[2], out.paths[3]});
        id = db_.lastInsertId();
        CatalogueIndex::Game added;
        added.id = id;
        added.title = title;
        added.year = game.name.year;
        added.publisher = publisher;
        added.paths = out.paths;
        added.claimedBy = int(planned);
        out.added = std::move(added);
        out.log << QStringLiteral("Added game: ") + described(title, game.name.year, publisher)
                << lookupLines;
        ++out.counts.added;
        for (size_t t = 0; t < 4; ++t) {
            if (use[t] < 0) continue;
            out.log << kIndent + QStringLiteral("File attached: ") + out.paths[t];
            ++out.counts.attached;
        }
        out.log << fileLines;
    } else {
        id = known->id;
        out.known = known;
        out.paths = known->paths;
        // As the catalogue names it: the user may have renamed it since.
        out.log << QStringLiteral("Existing game: ") +
                       described(known->title.trimmed(), known->year, known->publisher);
        for (size_t t = 0; t < 4; ++t) {
            if (use[t] < 0) continue;
            const QString path = tree_.pathOf(tree_.files[size_t(use[t])]);
            // Only into an empty column, whatever was read before.
            db_.execute(QStringLiteral("UPDATE Game SET %1=? WHERE ID=? AND coalesce(%1,'')=''")
                            .arg(QLatin1String(kPathColumns[t])),
                        {path, id});
            if (db_.changes() == 0) {
                out.log << skipped(path, QStringLiteral("the game already has a %1 file")
                                             .arg(QLatin1String(kTypeNames[t])));
                ++out.counts.skipped;
                continue;
            }
            out.paths[t] = path;
            out.log << kIndent + QStringLiteral("File attached: ") + path;
            ++out.counts.attached;
            changed = true;
        }
        out.log << fileLines;
    }

    // Pictures, unless the game has one with that path already.
    int picturesAdded = 0;
    for (const PlannedPicture& p : game.pictures) {
        const QString path = tree_.pathOf(tree_.files[size_t(p.file)]);
        if (picturePaths.contains(path)) {
            out.log << skipped(path, QStringLiteral("already a picture of this game"));
            ++out.counts.skipped;
            continue;
        }
        if (const QString problem = problemOf(p.file); !problem.isEmpty()) {
            out.log << skipped(path, problem);
            ++out.counts.skipped;
            continue;
        }
        QString pictureTitle = p.title;
        for (int n = 2; pictureTitles.contains(db::nameKey(pictureTitle)); ++n)
            pictureTitle = QStringLiteral("%1 (%2)").arg(p.title).arg(n);
        db_.execute(QStringLiteral("INSERT INTO Pictures (PicID,Path,Title) VALUES (?,?,?)"),
                    {id, path, pictureTitle});
        picturePaths << path;
        pictureTitles << db::nameKey(pictureTitle);
        w.pictures.insert(path);
        out.log << kIndent + QStringLiteral("Picture added: %1 as \"%2\"").arg(path, pictureTitle);
        ++out.counts.pictures;
        ++picturesAdded;
    }
    // A game shows its pictures once its PicID holds its own ID.
    if (picturesAdded) {
        db_.execute(QStringLiteral("UPDATE Game SET PicID=? WHERE ID=?"), {id, id});
        changed = true;
    }

    // Pokes, read as a dropped .POK file is read; those the game has already are left out.
    for (int file : game.pokes) {
        const QString path = tree_.pathOf(tree_.files[size_t(file)]);
        QString problem;
        const auto rows = readPokes(path, &problem);
        if (!rows) {
            out.log << skipped(path, problem);
            ++out.counts.skipped;
            continue;
        }
        const media::PokesAdded stored = media::addPokes(db_, id, *rows);
        if (stored.added == 0) {
            out.log << skipped(path, QStringLiteral("the game has its pokes already"));
            ++out.counts.skipped;
            continue;
        }
        out.log << kIndent + QStringLiteral("Pokes added: %1 from %2").arg(stored.added).arg(path);
        out.counts.pokes += stored.added;
        changed = true;
    }

    if (known && changed) ++out.counts.updated;
}

} // namespace scan
