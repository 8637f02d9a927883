// The scan against a catalogue that changes: games deleted, renamed or given files by hand
// before or while it runs, names that only the full name rule matches, another publisher's
// game, storage that refuses writes and a catalogue another program holds; and the files it
// must not take.
#include "ScanFixture.h"

#include "db/Database.h"
#include "maintenance/UtilitiesPage.h"
#include "sgdimport/frmConvertDB.h"
#include "shell/General.h"
#include "support/Finders.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <sys/stat.h>
#include <unistd.h>

using namespace testing_support;
using namespace scan_test;
using scan::frmScan;

namespace {

const QString kTitle = QStringLiteral("Add Games From Folder");

TEST_F(ScanTest, FilesJoinTheGameOfTheSameNameYearAndPublisherOnly) {
    insertGame(program.db(),
               {.title = QString::fromUtf8("Café Olé"), .publisher = "X", .year = "1985"});
    insertGame(program.db(), {.title = "Chess", .publisher = "Psion", .year = "1983"});
    // Accents written as separate marks, as some systems name files.
    const QString cafe = QString::fromUtf8("Cafe\xCC\x81 Ole\xCC\x81 (1985)(X).tap");
    const QString longName =
        QStringLiteral("Zzap Special - The Ultimate Head to Head Conflict for Two (1986)(Pub).tap");
    const QString neant = QString::fromUtf8("Ne\xCC\x81"
                                            "ant (1986)(Y).tap");
    for (const QString& f :
         {cafe, neant, QStringLiteral("Chess (1983)(Artic).tap"),
          QStringLiteral("Ace (1984)(Alpha).tap"), QStringLiteral("Ace (1984)(Beta).tzx"),
          QStringLiteral("Ace (demo) (1984)(Alpha).z80"), longName})
        make(f);

    frmScan* w = open(collection.path());
    start(w);

    EXPECT_EQ(games(),
              QStringList({
                  QString::fromUtf8("Café Olé|1985|X|||") + cafe + "|",
                  "Chess|1983|Psion||||",
                  "Ace|1984|Alpha|||Ace (1984)(Alpha).tap|",
                  "Ace|1984|Beta||||Ace (1984)(Beta).tzx",
                  "Ace (demo)|1984|Alpha||Ace (demo) (1984)(Alpha).z80||",
                  "Chess|1983|Artic|||Chess (1983)(Artic).tap|",
                  // Stored composed, as a user types it.
                  QString::fromUtf8("N\xC3\xA9"
                                    "ant|1986|Y|||") +
                      neant + "|",
                  "Zzap Special - The Ultimate Head to Head Conflict|1986|Pub|||" + longName + "|",
              }));
    EXPECT_TRUE(w->logLines().contains(QString::fromUtf8("Existing game: Café Olé (1985, X)")));
    EXPECT_EQ(counters(w)[1], "Games added: 6");
}

TEST_F(ScanTest, AGameRenamedOrShortenedSinceKeepsItsFilesAndIsNotWrittenAgain) {
    make("DOS/ACE2.TAP");
    make("DOS/SCRSHOT/ace2.scr");
    make("Knight Lore (1984)(Ultimate Play the Game).tzx");
    frmScan* w = open(collection.path());
    start(w);
    ASSERT_EQ(counters(w)[1], "Games added: 2");

    // As the user's Saves would leave them.
    program.db().execute("UPDATE Game SET Game=? WHERE Game='ACE2'",
                         {QString::fromUtf8("Ace 2: The Ultimate…")});
    program.db().execute("UPDATE Game SET Game='Knight Lo' WHERE Game='Knight Lore'");
    const QStringList before = snapshot();
    const int lines = int(w->logLines().size());
    start(w);
    EXPECT_EQ(snapshot(), before);
    const QStringList second = w->logLines().mid(lines);
    EXPECT_TRUE(second.contains(QString::fromUtf8("Existing game: Ace 2: The Ultimate…")));
    EXPECT_TRUE(second.contains("Existing game: Knight Lo (1984, Ultimate Play the Game)"));
    EXPECT_EQ(counters(w)[1], "Games added: 0");
}

// Many games, so that the writes take several batches and the catalogue can change between
// them.
class BusyCatalogue : public ScanTest {
protected:
    static constexpr int kGames = 600;
    void SetUp() override {
        for (int i = 0; i < kGames; ++i) {
            make(name(i) + ".tap");
            make(name(i) + ".z80");
            make("SCRSHOT/" + name(i) + ".scr");
        }
    }
    static QString name(int i) {
        return QStringLiteral("Game %1 (1985)(Pub)").arg(i, 3, 10, QLatin1Char('0'));
    }
    qint64 count(const QString& sql, const QVariantList& params = {}) {
        return scalar(program.db(), sql, params).toInt64();
    }
    // Every game has both its files and its one picture.
    void expectWholeGames() {
        EXPECT_EQ(count("SELECT count(*) FROM Game WHERE TAPPath='' OR Z80Path='' OR PicID<>ID OR "
                        "(SELECT count(*) FROM Pictures WHERE Pictures.PicID=Game.ID)<>1"),
                  0);
    }
};

// While the scan runs, the main window takes no input; between its batches the catalogue and
// the files change under it (as another program or a slip would change them), and every write
// looks at them as they are then.
TEST_F(BusyCatalogue, EveryWriteLooksAtTheCatalogueAndTheFilesAsTheyAreThen) {
    // The last games of the scan are in the catalogue already, as an import writes them.
    std::map<int, qint64> ids;
    for (int i : {596, 597, 598, 599})
        ids[i] = insertGame(
            program.db(),
            {.title = QStringLiteral("Game %1").arg(i), .publisher = "Pub", .year = "1985"});
    program.db().execute("UPDATE Game SET SNAPath='', Z80Path='', TAPPath='', TZXPath='', PicID=0");
    app::frmMain& m = startMain();
    m.show();
    const int selected = m.iSelected_Item();
    // A click on Add as the window system delivers it.
    QPushButton* add = m.cmdAction[2];
    auto clickAdd = [&] {
        QTest::mouseClick(m.windowHandle(), Qt::LeftButton, {},
                          add->mapTo(&m, add->rect().center()));
    };

    frmScan* w = open(collection.path());
    bool changed = false;
    onLogLine(w, [&](const QString& line) {
        if (changed || !line.startsWith("Added game:")) return;
        changed = true;
        ASSERT_FALSE(w->logLines().join('\n').contains("Game 596"));
        EXPECT_EQ(QApplication::activeModalWidget(), w);
        clickAdd();
        EXPECT_EQ(m.iSelected_Item(), selected);

        db::Database& db = program.db();
        db.execute("DELETE FROM Game WHERE ID=?", {ids[596]});
        db.execute("UPDATE Game SET TAPPath='/by/hand.tap' WHERE ID=?", {ids[597]});
        db.execute("UPDATE Game SET Game='Renamed' WHERE ID=?", {ids[598]});
        ASSERT_TRUE(QFile::remove(at(name(599) + ".tap")));
    });
    start(w);
    ASSERT_TRUE(changed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    const struct {
        const char* what;
        QString game; // title|year|publisher|SNA|Z80|TAP|TZX
        const char* logged;
    } cases[] = {
        {"deleted: written anew", "Game 596|1985|Pub||" + name(596) + ".z80|" + name(596) + ".tap|",
         "Added game: Game 596 (1985, Pub)"},
        {"a file set by hand stays", "Game 597|1985|Pub||" + name(597) + ".z80|/by/hand.tap|",
         "File added: {R}/Game 597 (1985)(Pub).tap"},
        {"renamed: still the same game",
         "Renamed|1985|Pub||" + name(598) + ".z80|" + name(598) + ".tap|",
         "Existing game: Renamed (1985, Pub)"},
        {"a file gone meanwhile is not attached", "Game 599|1985|Pub||" + name(599) + ".z80||",
         "Skipped: {R}/Game 599 (1985)(Pub).tap (it is no longer there)"},
    };
    const QStringList all = games();
    const QString log = w->logLines().join('\n');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(all.count(c.game), 1) << c.game.toStdString();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged).replace("{R}", collection.path())));
    }
    EXPECT_EQ(count("SELECT count(*) FROM Game"), kGames);
    // Nothing sits under the deleted game.
    EXPECT_EQ(count("SELECT count(*) FROM Pictures WHERE PicID=?", {ids[596]}), 0);
    // The counts say what was written: 597 new games, three found ones updated, one file gone;
    // the file whose column was taken is one of its game's files.
    EXPECT_EQ(counters(w), QStringList({"Files found: 1200", "Games added: 597", "Games updated: 3",
                                        "Files attached: 1199", "Pictures added: 600",
                                        "Pokes added: 0", "Skipped: 1"}));

    // The window takes input again.
    clickAdd();
    EXPECT_EQ(m.iSelected_Item(), 0);
}

TEST_F(BusyCatalogue, StorageRefusingWritesStopsTheScanAndSaysWhy) {
    frmScan* w = open(collection.path());
    db::Database& db = general::connection();
    const qint64 pages = scalar(db, "PRAGMA page_count").toInt64();
    const struct {
        const char* what;
        QString setting; // makes the catalogue's storage refuse writes
        QString undo;
        QString engineText;
        bool someWritten;
    } cases[] = {
        // The engine's own page limit fills the "disk" after a few pages.
        {"disk full", QStringLiteral("PRAGMA max_page_count=%1").arg(pages + 60),
         "PRAGMA max_page_count=1073741823", "database or disk is full", true},
        {"read-only", "PRAGMA query_only=1", "PRAGMA query_only=0",
         "attempt to write a readonly database", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const qint64 before = count("SELECT count(*) FROM Game");
        const int lines = int(w->logLines().size());
        db.execute(c.setting);
        prompts.clear();
        prompts.yes();
        prompts.ok();
        w->cmdAction[0]->click();
        db.execute(c.undo);

        const auto box = prompts.messages().back();
        EXPECT_EQ(box.text, "Scan stopped: " + c.engineText);
        EXPECT_EQ(box.title, "Scan stopped");
        EXPECT_EQ(box.buttons, ui::Buttons::Ok);
        EXPECT_EQ(box.icon, ui::Icon::Critical);
        // Stopped at once: no game reported as failed, nothing reported as finished.
        const QStringList log = w->logLines().mid(lines);
        EXPECT_EQ(log.last(), "Scan stopped: " + c.engineText);
        EXPECT_EQ(log.filter("Could not write game").size(), 0);
        // What was written before stays, whole, and the counters say so.
        const qint64 added = count("SELECT count(*) FROM Game") - before;
        EXPECT_EQ(counters(w)[1], QStringLiteral("Games added: %1").arg(added));
        EXPECT_EQ(added > 0, c.someWritten) << added;
        EXPECT_LT(added, kGames);
        expectWholeGames();
        EXPECT_FALSE(w->running());
        EXPECT_EQ(enabledPattern(w, "cmdAction", 3), "110");
    }
}

// Another program holds the catalogue: the scan waits for it with the window responsive, and
// goes on when it is free, or stops when cancelled.
TEST_F(BusyCatalogue, ACatalogueHeldByAnotherProgramIsWaitedForResponsively) {
    frmScan* w = open(collection.path());
    db::Database& other = program.db();
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "cancelled" : "released");
        other.execute("BEGIN IMMEDIATE");
        bool waited = false;
        onLogLine(w, [&](const QString& line) {
            if (waited || !line.startsWith("The catalogue is in use by another program")) return;
            waited = true;
            // Runs only if the window keeps taking events while it waits.
            QTimer::singleShot(0, w, [&, cancel] {
                if (cancel)
                    click(w, "cmdAction(2)");
                else
                    other.execute("COMMIT");
            });
        });
        start(w);
        ASSERT_TRUE(waited);
        if (cancel) other.execute("COMMIT");
        EXPECT_FALSE(other.inTransaction());
        const QString last = w->logLines().last();
        if (cancel) {
            EXPECT_EQ(last, "Cancelled while waiting for the catalogue: 0 of 1200 game files "
                            "examined.");
            EXPECT_EQ(count("SELECT count(*) FROM Game"), 0);
        } else {
            EXPECT_TRUE(last.startsWith("Finished. Games added: 600,")) << last.toStdString();
            expectWholeGames();
        }
        QObject::disconnect(w->lvwScan->model(), nullptr, w, nullptr);
    }
}

// Files that are not what their names say are left out, each with its reason; a poke file
// that becomes a FIFO while the scan runs does not hold it up.
TEST_F(ScanTest, OnlyFilesThatReadAsWhatTheirNamesSayAreTaken) {
    make("Whole (1984)(X).tap");
    makeFile(at("Empty (1984)(X).tap"));
    makeFile(at("Cut (1984)(X).tap"), gameFileContents("a.tap").chopped(3));
    makeFile(at("Bomb (1984)(X).tzx"), QByteArray("BZh91AY&SY") + QByteArray(100, 'x'));
    makeFile(at("Whole (1984)(X).png"), "not a picture at all");
    make("Whole (1984)(X).scr");
    makeFile(at("Whole (1984)(X).pok"), "NLives\nZ 8 35136 0 58\nY\n");
    const QString fifo = at("POKES/Whole (1984)(X).pok");
    makeFile(fifo, "NLives\nZ 8 35136 0 58\nY\n");

    frmScan* w = open(collection.path());
    onLogLine(w, [&](const QString& line) {
        if (!line.startsWith("Found ")) return;
        // Swapped for a FIFO after the walk saw a regular file; no writer ever comes.
        ASSERT_TRUE(QFile::remove(fifo));
        ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    });
    start(w);

    EXPECT_EQ(games(), QStringList({"Whole|1984|X|||Whole (1984)(X).tap|"}));
    EXPECT_EQ(pictures(), QStringList({"Whole|Whole (1984)(X).scr|Whole (1984)(X)"}));
    EXPECT_EQ(pokes(), QStringList({"Whole|35136,0|Lives"}));
    const QStringList log = w->logLines();
    const QString R = collection.path();
    for (const QString& line : {
             "   Skipped: " + R + "/Bomb (1984)(X).tzx (it is not a TZX file)",
             "   Skipped: " + R + "/Cut (1984)(X).tap (it is not a whole TAP file)",
             "   Skipped: " + R + "/Empty (1984)(X).tap (it is empty)",
             "   Skipped: " + R + "/Whole (1984)(X).png (it is not a picture)",
             "   Skipped: " + fifo + " (it is not a regular file)",
         })
        EXPECT_TRUE(log.contains(line)) << line.toStdString();
    EXPECT_EQ(log.filter("Added game:").size(), 1);
    EXPECT_EQ(counters(w), QStringList({"Files found: 4", "Games added: 1", "Games updated: 0",
                                        "Files attached: 1", "Pictures added: 1", "Pokes added: 1",
                                        "Skipped: 5"}));
}

// One long job writes to the catalogue at a time: the scan does not start while an SGD import
// runs (the import window leaves the main window usable).
TEST_F(ScanTest, NoScanStartsWhileAnImportWrites) {
    QFile sgd(program.file("many.dat"));
    ASSERT_TRUE(sgd.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2000; ++i)
        sgd.write(QStringLiteral("Game %1").arg(i).leftJustified(250, ' ').toLatin1() + "\r\n");
    sgd.close();
    startMain();
    prompts.yes();
    prompts.file(sgd.fileName());
    main().utilities().ConvertSGD->click();
    sgdimport::frmConvertDB* import = sgdimport::importWindow(main());
    ASSERT_NE(import, nullptr);

    bool tried = false;
    QObject::connect(import->lvwConvert->model(), &QAbstractItemModel::rowsInserted, import, [&] {
        if (tried) return;
        tried = true;
        prompts.ok();
        main().utilities().cmdScan->click();
    });
    prompts.yes();
    prompts.ok();
    import->cmdAction[0]->click();
    ASSERT_TRUE(tried);

    const auto box = prompts.messages()[2];
    EXPECT_EQ(box.text, "Another window is writing to the catalogue (Convert Database: many.dat). "
                        "Please wait until it has finished.");
    EXPECT_EQ(box.title, kTitle);
    EXPECT_EQ(box.buttons, ui::Buttons::Ok);
    EXPECT_EQ(box.icon, ui::Icon::Information);
    EXPECT_EQ(scan::scanWindow(main()), nullptr);
}

} // namespace
