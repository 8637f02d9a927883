#include "scan/Scanner.h"

#include "db/Database.h"
#include "media/Pokes.h"
#include "records/Lookups.h"
#include "scan/Statement.h"
#include "spectrum/Pok.h"

#include <QElapsedTimer>
#include <QFile>
#include <sqlite3.h>
#include <sys/stat.h>

namespace scan {

namespace {

const char* const kTypeNames[] = {"SNA", "Z80", "TAP", "TZX"};
const QString kNotKnown = QStringLiteral("Not Known");
const QString kIndent = QStringLiteral("   ");

bool isFolder(const QByteArray& path) {
    struct stat st {};
    return stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "Manic Miner (1983, Bug-Byte)", "ACE2": the game as the log names it.
QString described(const GameName& name) {
    QStringList details;
    if (!name.year.isEmpty()) details << name.year;
    if (!name.publisher.isEmpty()) details << name.publisher;
    return details.isEmpty() ? name.title
                             : QStringLiteral("%1 (%2)").arg(name.title, details.join(", "));
}

QString skipped(const QByteArray& path, const QString& reason) {
    return kIndent + QStringLiteral("Skipped: %1 (%2)").arg(shownPath(path), reason);
}

} // namespace

// While the scan writes, the engine keeps more of the catalogue's pages in memory, so that a
// batch does not spill half-written pages into the journal, and copies the journal back into
// the catalogue less often. Only speed depends on this; the usual settings return afterwards
// and the journal is emptied. Failures of these settings are ignored: the writes themselves
// report a connection that does not work.
class WriteSettings {
public:
    explicit WriteSettings(db::Database& db) : db_(db) {
        try {
            cacheSize_ = pragma("cache_size");
            checkpoint_ = pragma("wal_autocheckpoint");
            tempStore_ = pragma("temp_store");
            db_.execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
            db_.execute(QStringLiteral("PRAGMA cache_size=-8192"));
            db_.execute(QStringLiteral("PRAGMA wal_autocheckpoint=8000"));
            changed_ = true;
        } catch (const db::DbError&) {
        }
    }
    ~WriteSettings() {
        if (!changed_ || !db_.isOpen()) return;
        try {
            // Numbers the engine gave us; a setting cannot be a bound parameter.
            db_.execute(QStringLiteral("PRAGMA cache_size=%1").arg(cacheSize_));
            db_.execute(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(checkpoint_));
            db_.execute(QStringLiteral("PRAGMA temp_store=%1").arg(tempStore_));
            db_.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        } catch (const db::DbError&) {
        }
    }

private:
    qint64 pragma(const char* name) {
        db::Recordset rs = db_.openRecordset(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
        return rs.eof() ? 0 : rs.field(0).toInt64();
    }

    db::Database& db_;
    qint64 cacheSize_ = -2000;
    qint64 checkpoint_ = 1000;
    qint64 tempStore_ = 0;
    bool changed_ = false;
};

// The prepared statements and what the scan knows of the catalogue, for one run of writes.
struct Scanner::Writer {
    explicit Writer(db::Database& db)
        : settings(db), handle(db.handle()),
          insertGame(db, "INSERT INTO Game (Game,Publisher,Author,Year,Price,CrashIssueCode,"
                         "SinclairUserIssueCode,YourSinclairIssueCode,YourSpectrumIssueCode,Keys,"
                         "JoystickCode,TypeCode,Notes,MultifacePokes,LanguageCode,PicID,"
                         "CrashReview,YourSinclairReview,YourSpectrumReview,SinclairUserReview,"
                         "SNAPath,Z80Path,TAPPath,TZXPath) VALUES "
                         "(?,?,?,?,'',100,135,94,26,'','',?,'','',?,0,'','','','',?,?,?,?)"),
          setPath{Statement(db, "UPDATE Game SET SNAPath=? WHERE ID=?"),
                  Statement(db, "UPDATE Game SET Z80Path=? WHERE ID=?"),
                  Statement(db, "UPDATE Game SET TAPPath=? WHERE ID=?"),
                  Statement(db, "UPDATE Game SET TZXPath=? WHERE ID=?")},
          pictures(db, "SELECT Path, Title FROM Pictures WHERE PicID=?"),
          insertPicture(db, "INSERT INTO Pictures (PicID,Path,Title) VALUES (?,?,?)"),
          setPicId(db, "UPDATE Game SET PicID=? WHERE ID=?"),
          savepoint(db, "SAVEPOINT scanned_game"), release(db, "RELEASE scanned_game"),
          rollback(db, "ROLLBACK TO scanned_game") {
        Statement games(db, "SELECT ID, Game, Year, SNAPath, Z80Path, TAPPath, TZXPath FROM Game "
                            "ORDER BY ID");
        while (games.step())
            index.add(games.int64(0), games.text(1), games.text(2),
                      {games.bytes(3), games.bytes(4), games.bytes(5), games.bytes(6)});
    }

    WriteSettings settings;
    sqlite3* handle;
    CatalogueIndex index;
    Statement insertGame;
    Statement setPath[4];
    Statement pictures, insertPicture, setPicId;
    Statement savepoint, release, rollback;
    // Codes of the names met so far, by lookup kind and folded name.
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
    qint64 newId = 0;
    std::array<QByteArray, 4> paths;
    CatalogueIndex::Game* known = nullptr;
};

Scanner::Scanner(db::Database& db, const QString& folder)
    : db_(db), root_(QFile::encodeName(folder)) {
    while (root_.size() > 1 && root_.endsWith('/'))
        root_.chop(1);
}

Scanner::~Scanner() = default;

QStringList Scanner::takeLog() {
    QStringList out;
    out.swap(log_);
    return out;
}

bool Scanner::find(const KeepGoing& keepGoing) {
    log_ << QStringLiteral("Looking for game files in: ") + shownPath(root_);
    const bool complete = walk(
        root_, tree_, [this](const QString& line) { log_ << line; }, keepGoing);
    if (!complete) return false;
    plan_ = planGames(tree_);
    counters.found = tree_.gameFiles;
    if (tree_.gameFiles > 0)
        log_ << QStringLiteral("Found %1 game files of %2 games.")
                    .arg(tree_.gameFiles)
                    .arg(plan_.games.size());
    for (int file : plan_.untitled) {
        log_ << skipped(tree_.pathOf(tree_.files[size_t(file)]),
                        QStringLiteral("its name gives no title"));
        ++counters.skipped;
        ++examined_;
    }
    return true;
}

bool Scanner::folderThere(int folder) {
    // Looked at once a batch: a folder that goes takes its files with it, and asking the
    // file system about every file would cost more than the writes.
    char& known = folderState_[size_t(folder)];
    if (known == 0) known = isFolder(tree_.folders[size_t(folder)].path) ? 1 : 2;
    return known == 1;
}

bool Scanner::folderGone(int file, Counters& counts, QStringList& log) {
    const FoundFile& f = tree_.files[size_t(file)];
    if (folderThere(f.folder)) return false;
    log << skipped(tree_.pathOf(f), QStringLiteral("its folder is no longer there"));
    ++counts.skipped;
    return true;
}

void Scanner::startWriting() {
    if (!writer_) writer_ = std::make_unique<Writer>(db_);
}

bool Scanner::writeBatch(int maxGames, qint64 budgetMs) {
    if (finished()) return true;
    const PlannedGame& first = plan_.games[next_];
    try {
        // Statements prepared on one connection must not run on another.
        if (!db_.isOpen() || (writer_ && writer_->handle != db_.handle()))
            throw db::DbError(db::kObjectInvalid, QStringLiteral("The catalogue was closed."));
        startWriting();
    } catch (const db::DbError& e) {
        log_ << QStringLiteral("The scan stopped before %1: %2")
                    .arg(first.name.title, e.description);
        return false;
    }
    folderState_.assign(tree_.folders.size(), 0);
    if (!folderThere(0)) {
        log_ << QStringLiteral("The folder %1 is no longer there; the scan stopped before %2.")
                    .arg(shownPath(root_), first.name.title);
        return false;
    }

    const size_t start = next_;
    QStringList batchLog;
    Counters batch = counters;
    qint64 batchExamined = examined_;
    QString batchLast = lastTitle_;
    QElapsedTimer clock;
    clock.start();
    try {
        db_.transaction([&] {
            for (int n = 0; next_ < plan_.games.size() && n < maxGames &&
                            (n == 0 || clock.elapsed() < budgetMs);
                 ++n) {
                const PlannedGame& game = plan_.games[next_];
                GameOutcome out;
                writer_->savepoint.run();
                try {
                    writeGame(game, out);
                    writer_->release.run();
                } catch (const db::DbError& e) {
                    writer_->rollback.run();
                    writer_->release.run();
                    out = GameOutcome();
                    out.log << QStringLiteral("Could not write game: %1 (%2)")
                                   .arg(described(game.name), e.description);
                    out.counts.skipped =
                        game.fileCount() + qint64(game.pictures.size()) + qint64(game.pokes.size());
                }
                // The game is in: what it taught the scan counts from now on.
                for (const GameOutcome::Code& c : out.newCodes)
                    writer_->codes[c.kind].insert(c.key, c.code);
                if (out.newId)
                    writer_->index.add(out.newId, game.name.title, game.name.year, out.paths);
                else if (out.known)
                    out.known->paths = out.paths;
                batchLog << out.log;
                batch += out.counts;
                batchExamined += game.fileCount();
                batchLast = game.name.title;
                ++next_;
            }
        });
    } catch (const db::DbError& e) {
        // The whole batch was undone; nothing of it is reported as written.
        log_ << QStringLiteral("The scan stopped before %1: %2")
                    .arg(first.name.title, e.description);
        next_ = start;
        writer_.reset(); // what it learnt in this batch was undone with it
        return false;
    }
    log_ << batchLog;
    counters = batch;
    examined_ = batchExamined;
    lastTitle_ = batchLast;
    return true;
}

void Scanner::writeGame(const PlannedGame& game, GameOutcome& out) {
    Writer& w = *writer_;
    // The file of each type to store: the first candidate still on disk.
    std::array<int, 4> use{-1, -1, -1, -1};
    QStringList fileLines;
    for (size_t t = 0; t < 4; ++t) {
        for (int file : game.candidates[t]) {
            if (folderGone(file, out.counts, fileLines)) continue;
            if (use[t] < 0) {
                use[t] = file;
                continue;
            }
            fileLines << skipped(
                tree_.pathOf(tree_.files[size_t(file)]),
                QStringLiteral("another %1 file of this game is used: %2")
                    .arg(QLatin1String(kTypeNames[t]), tree_.files[size_t(use[t])].shown));
            ++out.counts.skipped;
        }
    }

    CatalogueIndex::Game* known = w.index.match(game.name.title, game.name.year);
    qint64 id = 0;
    bool changed = false;
    if (!known) {
        if (std::all_of(use.begin(), use.end(), [](int f) { return f < 0; })) {
            // Every file of the game went while the scan ran.
            out.log << fileLines;
            return;
        }
        QStringList lookupLines;
        auto code = [&](records::Lookup kind, const QString& name) {
            static const char* const words[] = {"publisher", "author", "type", "language"};
            const QString key = fold(name);
            const int k = int(kind);
            auto found = w.codes[k].constFind(key);
            if (found != w.codes[k].cend()) return found.value();
            bool added = false;
            const qint64 c = records::getOrCreate(db_, kind, name, &added);
            out.newCodes.push_back({k, key, c});
            if (added)
                lookupLines << kIndent + QStringLiteral("Added new %1: %2")
                                             .arg(QLatin1String(words[k]), name.trimmed());
            return c;
        };
        const QString publisher = game.name.publisher.isEmpty() ? kNotKnown : game.name.publisher;
        const qint64 publisherCode = code(records::Lookup::Publisher, publisher);
        const qint64 authorCode = code(records::Lookup::Author, kNotKnown);
        const qint64 typeCode = code(records::Lookup::Type, kNotKnown);
        const qint64 languageCode = code(records::Lookup::Language, kNotKnown);
        for (size_t t = 0; t < 4; ++t)
            if (use[t] >= 0) out.paths[t] = tree_.pathOf(tree_.files[size_t(use[t])]);
        Statement& s = w.insertGame;
        s.bind(1, game.name.title).bind(2, publisherCode).bind(3, authorCode);
        s.bind(4, game.name.year).bind(5, typeCode).bind(6, languageCode);
        for (int t = 0; t < 4; ++t)
            s.bindBytes(7 + t, out.paths[size_t(t)]);
        s.run();
        id = db_.lastInsertId();
        out.newId = id;
        out.log << QStringLiteral("Added game: ") + described(game.name) << lookupLines;
        ++out.counts.added;
        for (size_t t = 0; t < 4; ++t) {
            if (use[t] < 0) continue;
            out.log << kIndent + QStringLiteral("File attached: ") + shownPath(out.paths[t]);
            ++out.counts.attached;
        }
        out.log << fileLines;
    } else {
        id = known->id;
        out.known = known;
        out.paths = known->paths;
        out.log << QStringLiteral("Existing game: ") + described(game.name);
        for (size_t t = 0; t < 4; ++t) {
            if (use[t] < 0) continue;
            const QByteArray path = tree_.pathOf(tree_.files[size_t(use[t])]);
            if (out.paths[t].isEmpty()) {
                w.setPath[t].bindBytes(1, path).bind(2, id).run();
                out.paths[t] = path;
                out.log << kIndent + QStringLiteral("File attached: ") + shownPath(path);
                ++out.counts.attached;
                changed = true;
            } else if (out.paths[t] == path) {
                out.log << skipped(path, QStringLiteral("already attached"));
                ++out.counts.skipped;
            } else {
                out.log << skipped(path,
                                   QStringLiteral("the game already has a %1 file: %2")
                                       .arg(QLatin1String(kTypeNames[t]), shownPath(out.paths[t])));
                ++out.counts.skipped;
            }
        }
        out.log << fileLines;
    }

    // Pictures, unless the game has one with that path already; titles stay apart so that
    // each picture can be chosen by its title.
    if (!game.pictures.empty()) {
        std::vector<QByteArray> paths;
        QStringList titles;
        if (known) {
            w.pictures.bind(1, id);
            while (w.pictures.step()) {
                paths.push_back(w.pictures.bytes(0));
                titles << fold(w.pictures.text(1));
            }
            w.pictures.reset();
        }
        int added = 0;
        for (const PlannedPicture& p : game.pictures) {
            const QByteArray path = tree_.pathOf(tree_.files[size_t(p.file)]);
            if (std::find(paths.begin(), paths.end(), path) != paths.end()) {
                out.log << skipped(path, QStringLiteral("already a picture of this game"));
                ++out.counts.skipped;
                continue;
            }
            if (folderGone(p.file, out.counts, out.log)) continue;
            QString title = p.title;
            for (int n = 2; titles.contains(fold(title)); ++n)
                title = QStringLiteral("%1 (%2)").arg(p.title).arg(n);
            w.insertPicture.bind(1, id).bindBytes(2, path).bind(3, title).run();
            paths.push_back(path);
            titles << fold(title);
            out.log << kIndent + QStringLiteral("Picture added: %1 as \"%2\"")
                                     .arg(shownPath(path), title);
            ++out.counts.pictures;
            ++added;
        }
        // A game shows its pictures once its PicID holds its own ID.
        if (added) {
            w.setPicId.bind(1, id).bind(2, id).run();
            changed = true;
        }
    }

    // Pokes, read as a dropped .POK file is read; those the game has already are left out.
    for (int file : game.pokes) {
        const QByteArray path = tree_.pathOf(tree_.files[size_t(file)]);
        if (folderGone(file, out.counts, out.log)) continue;
        const auto rows = spectrum::readPokFile(shownPath(path));
        if (!rows) {
            out.log << skipped(path, QStringLiteral("not a poke file that can be read"));
            ++out.counts.skipped;
            continue;
        }
        const media::PokesAdded stored = media::addPokes(db_, id, *rows);
        if (stored.added == 0) {
            out.log << skipped(path, QStringLiteral("the game has its pokes already"));
            ++out.counts.skipped;
            continue;
        }
        out.log
            << kIndent +
                   QStringLiteral("Pokes added: %1 from %2").arg(stored.added).arg(shownPath(path));
        out.counts.pokes += stored.added;
        changed = true;
    }

    if (known && changed) ++out.counts.updated;
}

} // namespace scan
