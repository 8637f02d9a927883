/*
 * Drives the SGD import window of the main program through its buttons and checks what it shows,
 * logs, asks and writes. Each test builds a data file with sgdFile, opens a window on it with
 * open, runs it with start or a Start click, and queues answers through prompts, which also
 * records every box and file dialog shown. Results are read back from the window's labels and log
 * tree, from the main window's game list, and from the database through general::connection(). The
 * last fixture links the built viewer library into the program folder so View File runs with a
 * hook that closes the viewer once it is shown.
 */
#include "SgdFiles.h"

#include "db/Database.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "support/Finders.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLibrary>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QTextStream>
#include <QTreeView>

using namespace testing_support;
using namespace sgd_test;
using sgdimport::frmConvertDB;

namespace {

// Delivers pending deleteLater requests at once, so a window that scheduled its own deletion is
// destroyed here and any QPointer guarding it reads null afterwards.
void processDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fields left out take the Rec defaults, which the stored rows in a later test show as publisher
// Ultimate, author Chris Stamper, year 1985, type Arc and language Eng; these three records
// therefore need two publishers, three authors, one type and one language.
const std::vector<Rec> kThree = {
    {.name = "Jetpac"},
    {.name = "Atic Atac", .author = "Tim Stamper"},
    {.name = "Manic Miner", .year = "1983", .publisher = "Bug-Byte", .author = "Matthew Smith"},
};

// Answering No to the warning stops before any file dialog, so prompts.shown holds a single entry
// and no import window exists.
TEST_F(ImportTest, ConvertButtonWarnsAndCancelOpensNothing) {
    startMain();
    prompts.no();
    main().utilities().ConvertSGD->click();
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().text, "If you have already imported the file you select. Games WILL "
                                   "NOT BE OVERWRITTEN. THEY WILL BEAPPENDED.\nContinue?");
    EXPECT_EQ(prompts.last().title, "WARNING!!!");
    EXPECT_EQ(prompts.last().buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_EQ(sgdimport::importWindow(main()), nullptr);

    // A cancelled file dialog answers with an empty path: no window.
    prompts.yes();
    // Yes answers the warning and the empty path answers the file dialog; this click adds those
    // two entries, making three in all.
    prompts.file(QString());
    main().utilities().ConvertSGD->click();
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_EQ(prompts.last().kind, "file");
    EXPECT_EQ(prompts.last().text, "SGD Data Files (*.DAT)|*.dat");
    EXPECT_EQ(sgdimport::importWindow(main()), nullptr);
}

// Checks the window right after open: a visible, non-modal tool window without close, minimise or
// maximise buttons, titled with the file's base name, and with zeroed statistics.
TEST_F(ImportTest, WindowOpensBesideTheMainWindowWithItsControls) {
    const QString path = sgdFile("ALL.DAT", kThree);
    frmConvertDB* w = open(path);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    EXPECT_EQ(w->windowType(), Qt::Tool);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(w->windowTitle(), "Convert Database: ALL.DAT");
    EXPECT_EQ(w->filename, path);

    auto* log = find<QTreeView>(w, "lvwConvert");
    EXPECT_EQ(log->model()->headerData(0, Qt::Horizontal).toString(), "Data");
    EXPECT_EQ(log->model()->rowCount(), 0);
    auto* ignore = find<QCheckBox>(w, "chkIgnore");
    EXPECT_EQ(ignore->text(), "Ignore games that already exist in Tapevault Database.");
    EXPECT_EQ(ignore->toolTip(), "All games that have a matching Game, Publisher, Author and Year "
                                 "in the Tapevault database are ignored.");
    EXPECT_FALSE(ignore->isChecked());
    EXPECT_EQ(find<QCheckBox>(w, "chkLog")->text(), "Create Log");
    EXPECT_EQ(find<QGroupBox>(w, "fraStatistics")->title(), "Stats");
    // Before any run the first label reads "Games in File" with a capital F; after a run it reads
    // "Games in file" and Written gains a "/total", as the later tests show.
    EXPECT_EQ(statistics(w), QStringList({"Games in File: 0", "Failed: 0", "Ignored: 0",
                                          "Written: 0", "Publishers Added: 0", "Authors Added: 0",
                                          "Types Added: 0", "Languages Added: 0"}));
    EXPECT_EQ(button(w, "cmdAction(0)")->text(), "Start");
    EXPECT_EQ(button(w, "cmdAction(1)")->text(), "Exit");
    EXPECT_EQ(button(w, "cmdAction(2)")->text(), "View File");

    // Windows-style paths show the name after the last backslash.
    w->setFilename("C:\\Games\\ALL.DAT");
    EXPECT_EQ(w->windowTitle(), "Convert Database: ALL.DAT");
    w->setFilename("ALL.DAT");
    EXPECT_EQ(w->windowTitle(), "Convert Database: ALL.DAT");

    // A second Convert hands the open window the new file instead of opening another.
    const QString other = sgdFile("OTHER.DAT", kThree);
    prompts.yes();
    prompts.file(other);
    main().utilities().ConvertSGD->click();
    EXPECT_EQ(main().findChildren<frmConvertDB*>().size(), 1);
    EXPECT_EQ(sgdimport::importWindow(main()), w);
    EXPECT_EQ(w->filename, other);
    EXPECT_EQ(w->windowTitle(), "Convert Database: OTHER.DAT");

    // The guard turns null only once Exit's deferred deletion is delivered, which shows that Exit
    // destroys the window rather than hiding it.
    QPointer<frmConvertDB> guard(w);
    click(w, "cmdAction(1)");
    processDeletes();
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(prompts.messages().size(), 2u); // only the two warnings
}

TEST_F(ImportTest, ThreeRecordsGiveTheFullLogAndCounters) {
    const QString path = sgdFile("three.dat", kThree);
    frmConvertDB* w = open(path);
    // Drops the warning recorded while opening, so the two messages counted below belong to this
    // run alone.
    prompts.clear();
    start(w);

    ASSERT_EQ(prompts.messages().size(), 2u);
    EXPECT_EQ(prompts.messages()[0].text, "Convert this file?");
    EXPECT_EQ(prompts.messages()[0].title, "Convert");
    EXPECT_EQ(prompts.messages()[0].buttons, ui::Buttons::YesNo);
    EXPECT_EQ(prompts.messages()[0].icon, ui::Icon::Information);
    EXPECT_EQ(prompts.messages()[1].text, "Database converted successfully.");
    EXPECT_EQ(prompts.messages()[1].title, "(Conversion Successful)");
    EXPECT_EQ(prompts.messages()[1].icon, ui::Icon::Information);

    // Each retrieved name is padded to 36 characters, so "Jetpac" is followed by 30 blanks.
    auto retrieved = [](const QString& name) {
        return "Retrieved Game: " + name.leftJustified(36);
    };
    // Lookup rows are added as each game first needs them: Jetpac brings the Ultimate, Arc, Eng
    // and Chris Stamper rows, Atic Atac only its new author, and Manic Miner its publisher and
    // author; the empty line separates reading from writing.
    EXPECT_EQ(logLines(w), QStringList({
                               "Opening file: " + path,
                               "Opened File: " + path,
                               "Retrieving Data from file...",
                               retrieved("Jetpac"),
                               retrieved("Atic Atac"),
                               retrieved("Manic Miner"),
                               "",
                               "Data retrieved from file.",
                               "   Added New Publisher: Ultimate",
                               "   Added New Game Type: Arc",
                               "   Added New Language: Eng",
                               "   Added New Author: Chris Stamper",
                               "Added Game: Jetpac, Ultimate",
                               "   Added New Author: Tim Stamper",
                               "Added Game: Atic Atac, Ultimate",
                               "   Added New Publisher: Bug-Byte",
                               "   Added New Author: Matthew Smith",
                               "Added Game: Manic Miner, Bug-Byte",
                           }));
    EXPECT_EQ(statistics(w), QStringList({"Games in file: 3", "Failed: 0", "Ignored: 0",
                                          "Written: 3/3", "Publishers Added: 2", "Authors Added: 3",
                                          "Types Added: 1", "Languages Added: 1"}));
    // One character for each of cmdAction(0) to cmdAction(2), with 1 for an enabled button; all
    // three are enabled again once the run ends.
    EXPECT_EQ(enabledPattern(w, "cmdAction", 3), "111");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 3);
    // The main window lists the games written and shows the first of them.
    EXPECT_EQ(main().lvwGame()->count(), 3);
    EXPECT_EQ(lineEdit(&main(), "txtTotalRec")->text(), "3");
    // Atic Atac is selected although Jetpac was written first; among the three titles it comes
    // first in alphabetical order.
    EXPECT_EQ(main().lblTitle->text(), "Selected Game: Atic Atac by Ultimate");
    EXPECT_EQ(lineEdit(&main(), "txtGame")->text(), "Atic Atac");
}

// A filter set before the import would hide what it wrote: the refresh empties it, and the
// filter then finds the new games.
TEST_F(ImportTest, TheImportEmptiesTheFilterAndTheFilterFindsTheNewGames) {
    startMain();
    QLineEdit* filter = lineEdit(&main(), "txtFilter");
    QTest::keyClicks(filter, "atic");
    // With an empty database the filter matches nothing, and the title label says so.
    EXPECT_EQ(main().lblTitle->text(), "No games match the filter.");
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    EXPECT_EQ(filter->text(), "");
    EXPECT_EQ(main().lvwGame()->count(), 3);

    QTest::keyClicks(filter, "atic");
    ASSERT_EQ(main().lvwGame()->count(), 1);
    EXPECT_EQ(main().lvwGame()->text(1, 0), "Atic Atac");
    EXPECT_EQ(lineEdit(&main(), "txtTotalRec")->text(), "1");
    EXPECT_EQ(main().lblTitle->text(), "Selected Game: Atic Atac by Ultimate");
}

// Answering No to "Convert this file?" must leave the log, the counters and the Game table as open
// left them.
TEST_F(ImportTest, AnsweringNoToStartChangesNothing) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    prompts.no();
    click(w, "cmdAction(0)");
    EXPECT_EQ(w->lvwConvert->model()->rowCount(), 0);
    EXPECT_EQ(w->lblTotalGames->text(), "Games in File: 0");
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 0);
}

TEST_F(ImportTest, StartAndExitAreDisabledWhileRunning) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    QStringList seen;
    bool survivedClose = false;
    // Look at the window each time the log grows during the run; try to close it once.
    QObject::connect(w->lvwConvert->model(), &QAbstractItemModel::rowsInserted, w, [&] {
        seen << enabledPattern(w, "cmdAction", 3);
        // close() returning false while the window stays visible means the window refused its
        // close event during the run; only the first insertion tries it.
        if (seen.size() == 1) survivedClose = !w->close() && w->isVisible();
    });
    start(w);
    ASSERT_FALSE(seen.isEmpty());
    for (const QString& pattern : seen)
        EXPECT_EQ(pattern, "001");
    EXPECT_TRUE(survivedClose);
    EXPECT_EQ(enabledPattern(w, "cmdAction", 3), "111");
}

TEST_F(ImportTest, EndMarkerInsideARecordEndsTheImportSuccessfully) {
    // The record holding *EOF* ends the read there, so only Jetpac is written, while the file
    // still counts three games and Written shows 1/3.
    frmConvertDB* w = open(sgdFile(
        "eof.dat", {{.name = "Jetpac"}, {.name = "Lunar *EOF* Jetman"}, {.name = "Atic Atac"}}));
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    EXPECT_EQ(logLines(w).last(), "Added Game: Jetpac, Ultimate");
    EXPECT_EQ(w->lblTotalGames->text(), "Games in file: 3");
    EXPECT_EQ(w->lblWritten->text(), "Written: 1/3");
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 1);
}

// Each stored game as "title|publisher|author|year|type|language|joystick flags", in the
// order written.
QStringList storedGames() {
    QStringList out;
    // The LEFT JOINs keep games whose codes match no lookup row, and ORDER BY g.ID gives the order
    // in which games were written.
    db::Recordset rs = general::connection().openRecordset(
        "SELECT g.Game, p.PublisherName, a.AuthorName, g.Year, t.Type, l.Language, g.JoystickCode "
        "FROM Game g LEFT JOIN Publishers p ON p.PublisherCode=g.Publisher "
        "LEFT JOIN Authors a ON a.AuthorCode=g.Author LEFT JOIN Types t ON t.TypeCode=g.TypeCode "
        "LEFT JOIN Languages l ON l.LanguageCode=g.LanguageCode ORDER BY g.ID");
    for (; !rs.eof(); rs.moveNext()) {
        QStringList fields;
        // Seven columns, matching the select list.
        for (int i = 0; i < 7; ++i)
            fields << rs.field(i).toString();
        out << fields.join('|');
    }
    return out;
}

TEST_F(ImportTest, RecordsAreReadALineEachWhateverTheLineLength) {
    const Rec jetpac{.name = "Jetpac"};
    const Rec miner{.name = "Manic Miner",
                    .year = "1983",
                    .publisher = "Bug-Byte",
                    .joysticks = "12CR",
                    .type = "Arc/Adv",
                    .language = "Spa",
                    .author = "Matthew Smith"};
    // Lords sets joysticks to an empty string and leaves language out, which its stored line shows
    // as Eng.
    const Rec lords{.name = "Lords of Midnight",
                    .year = "1984",
                    .publisher = "Beyond",
                    .joysticks = "",
                    .type = "Str",
                    .author = "Mike Singleton"};
    const QString gameJetpac = "Jetpac|Ultimate|Chris Stamper|1985|Arc|Eng|000010";
    const QString gameMiner = "Manic Miner|Bug-Byte|Matthew Smith|1983|Arc/Adv|Spa|011100";
    const QString gameLords = "Lords of Midnight|Beyond|Mike Singleton|1984|Str|Eng|000000";
    const QStringList allThree{gameJetpac, gameMiner, gameLords};

    // trimmed drops the whitespace around the record text, giving the short lines an editor leaves
    // behind.
    auto stripped = [](const Rec& r) { return record(r).trimmed(); };
    // A line of 250 blanks holds only padding and must be skipped rather than counted as a game.
    const QByteArray blanks(250, ' ');
    struct Case {
        const char* what;
        QByteArray bytes;
        QStringList games;
        qint64 gamesInFile;
        QString logLine; // a line the log must hold, when not empty
    };
    // In every case the success box must appear; games lists the stored rows, gamesInFile the
    // count the window reports. Cutting each line to 248 characters still yields all three games,
    // so a record is taken from its own line. In the short end-mark case three games are counted
    // but only Jetpac is stored.
    const Case cases[] = {
        {"lines of 248 characters",
         record(jetpac).left(248) + "\r\n" + record(miner).left(248) + "\r\n" +
             record(lords).left(248) + "\r\n",
         allThree, 3, "Retrieved Game: " + QString("Jetpac").leftJustified(36)},
        {"trailing blanks stripped by an editor",
         stripped(jetpac) + "\r\n" + stripped(miner) + "\r\n" + stripped(lords) + "\r\n", allThree,
         3, ""},
        {"LF line ends, the last line without one",
         stripped(jetpac) + "\n" + stripped(miner) + "\n" + stripped(lords), allThree, 3, ""},
        {"lone CR line ends", stripped(jetpac) + "\r" + stripped(miner) + "\r" + stripped(lords),
         allThree, 3, ""},
        {"a line longer than 250 characters",
         record(jetpac) + "  EXTRA TEXT  \r\n" + record(miner) + "\r\n" + record(lords) + "\r\n",
         allThree, 3, "   Ignored after column 250: EXTRA TEXT"},
        {"blank lines and a DOS end-of-file mark",
         record(jetpac) + "\r\n\r\n" + blanks + "\r\n" + record(miner) + "\r\n   \r\n" +
             record(lords) + "\r\n\x1a",
         allThree, 3, ""},
        {"an end mark in a short line",
         stripped(jetpac) + "\r\n***EOF***\r\n" + record(miner),
         {gameJetpac},
         3,
         ""},
        {"no line ends, 250 characters a record", record(jetpac) + record(miner) + record(lords),
         allThree, 3, ""},
        {"no line ends, the last record's trailing blanks stripped",
         record(jetpac) + record(miner) + stripped(lords), allThree, 3, ""},
        {"no line ends, a length that splits the end mark", // 742 = 2 * 250 + 242
         record(jetpac) + record(miner) + stripped(lords).leftJustified(242, ' '), allThree, 3, ""},
        {"an empty file", "", {}, 0, ""},
    };

    // start.dat only gives the window a first path; each case then points the same window at its
    // own file through setFilename.
    frmConvertDB* w = open(program.file("start.dat"));
    // Should the cutting ever run away again, closing the connection makes the next record
    // fail, which ends the import instead of hanging the test.
    QObject::connect(w->lvwConvert->model(), &QAbstractItemModel::rowsInserted, w, [w] {
        // 5000 rows lies far above the log the eleven small cases write together, so only a run
        // that does not end can pass it.
        if (w->lvwConvert->model()->rowCount() > 5000 && general::connection().isOpen())
            general::connection().close();
    });
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptying Game before each case means storedGames compares only this case's rows.
        general::connection().execute("DELETE FROM Game");
        // Each case gets its own name, case1.dat to case11.dat, so the slice taken below starts at
        // this run's own Opening line.
        const QString path = program.file(QStringLiteral("case%1.dat").arg(++n));
        writeBytes(path, c.bytes);
        w->setFilename(path);
        prompts.clear();
        start(w);
        ASSERT_TRUE(general::connection().isOpen()) << "the import did not end";
        EXPECT_EQ(prompts.last().text, "Database converted successfully.");
        EXPECT_EQ(storedGames(), c.games);
        EXPECT_EQ(w->gamesInFile, c.gamesInFile);
        QStringList log = logLines(w);
        log = log.mid(log.lastIndexOf("Opening file: " + path)); // this run's lines
        // Retrieved lines follow gamesInFile rather than the stored rows: the short end-mark case
        // logs three of them but stores only Jetpac.
        EXPECT_EQ(log.filter(QRegularExpression("^Retrieved Game: ")).size(), c.gamesInFile);
        if (!c.logLine.isEmpty()) {
            EXPECT_TRUE(log.contains(c.logLine)) << log.join('\n').toStdString();
        }
    }
}

TEST_F(ImportTest, BinaryOrOversizedFileIsRefusedBeforeAnythingIsRead) {
    QByteArray damaged = record({.name = "Atic Atac"});
    // A NUL inside the second record makes the file count as binary although its first record is
    // plain text.
    damaged[4] = '\0';
    struct Case {
        const char* what;
        QByteArray start; // the file's first bytes
        qint64 size;      // the file's size: the rest is a hole of zero bytes
        const char* why;  // the reason the box gives
    };
    const Case cases[] = {
        {"a NUL byte in the second record", record({.name = "Jetpac"}) + "\r\n" + damaged + "\r\n",
         0, " The file is not a text file."},
        // Larger than any Spectrum file could be: refused by its size, unread.
        {"17 MiB", record({.name = "Jetpac"}) + "\r\n", 17 << 20, " The file is too large."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = program.file("refused.dat");
        writeBytes(path, c.start);
        // QFile::resize pads the file with zero bytes up to the case's size; 17 << 20 is
        // 17,825,792 bytes, so only a short head has to be written.
        if (c.size) ASSERT_TRUE(QFile::resize(path, c.size));
        frmConvertDB* w = open(path);
        QPointer<frmConvertDB> guard(w);
        // Counted now so the refused run can be shown to add no publisher.
        const qint64 publishers =
            scalar(general::connection(), "SELECT count(*) FROM Publishers").toInt64();
        prompts.clear();
        // Yes answers "Convert this file?" and two OKs answer the error box and the failure box,
        // three messages in all.
        prompts.yes();
        prompts.ok(2);
        click(w, "cmdAction(0)");

        const auto boxes = prompts.messages();
        ASSERT_EQ(boxes.size(), 3u);
        EXPECT_EQ(boxes[1].text,
                  "There was an error retrieving the text from file: " + path + "." + c.why);
        EXPECT_EQ(boxes[1].title, "File not read");
        EXPECT_EQ(boxes[1].icon, ui::Icon::Critical);
        EXPECT_EQ(boxes[2].text, "Database not converted.");
        EXPECT_EQ(boxes[2].title, "(Conversion Unsuccessful)");
        // The window still exists right after the click because its deletion is only queued;
        // processDeletes below completes it.
        ASSERT_FALSE(guard.isNull());
        EXPECT_EQ(logLines(w), QStringList({"Opening file: " + path,
                                            "Error retrieving data from file: " + path}));
        EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 0);
        EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Publishers").toInt64(),
                  publishers);
        processDeletes();
        EXPECT_TRUE(guard.isNull());
    }
}

TEST_F(ImportTest, ConvertWhileAnImportRunsOnlyAsksToWait) {
    const QString path = sgdFile("three.dat", kThree);
    const QString other = sgdFile("OTHER.DAT", kThree);
    frmConvertDB* w = open(path);
    prompts.clear();
    prompts.yes(); // "Convert this file?"
    prompts.ok();  // the box of the Convert pressed during the run
    prompts.ok();  // success
    bool pressed = false;
    // The first inserted log row presses Convert while the import is still inside its run; pressed
    // keeps this nested click from repeating on later rows.
    QObject::connect(w->lvwConvert->model(), &QAbstractItemModel::rowsInserted, w, [&] {
        if (pressed) return;
        pressed = true;
        main().utilities().ConvertSGD->click();
    });
    click(w, "cmdAction(0)");
    ASSERT_TRUE(pressed);

    // The three entries are the start question, the wait box and the success box.
    ASSERT_EQ(prompts.shown.size(), 3u); // no warning, no file dialog
    const auto& wait = prompts.shown[1];
    EXPECT_EQ(wait.kind, "message");
    EXPECT_EQ(wait.text, "An SGD file is being converted. Please wait until it has finished.");
    EXPECT_EQ(wait.title, "Convert");
    EXPECT_EQ(wait.buttons, ui::Buttons::Ok);
    EXPECT_EQ(wait.icon, ui::Icon::Information);
    EXPECT_EQ(prompts.shown[2].text, "Database converted successfully.");
    EXPECT_EQ(main().findChildren<frmConvertDB*>().size(), 1);
    // The running window keeps its file and title, since the wait box takes the place of the
    // warning, the file dialog and the hand-over.
    EXPECT_EQ(w->filename, path);
    EXPECT_EQ(w->windowTitle(), "Convert Database: three.dat");
    EXPECT_EQ(w->lblWritten->text(), "Written: 3/3");

    // Once the import has ended, Convert hands the window a new file as before.
    prompts.yes();
    prompts.file(other);
    main().utilities().ConvertSGD->click();
    EXPECT_EQ(w->filename, other);
}

TEST_F(ImportTest, UnreadableFileIsReportedAndClosesTheWindow) {
    // missing.dat is never written, so opening it for reading fails.
    const QString path = program.file("missing.dat");
    frmConvertDB* w = open(path);
    QPointer<frmConvertDB> guard(w);
    prompts.clear();
    prompts.yes();
    prompts.ok(2);
    click(w, "cmdAction(0)");

    const auto boxes = prompts.messages();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_TRUE(
        boxes[1].text.startsWith("There was an error retrieving the text from file: " + path + "."))
        << boxes[1].text.toStdString();
    // The box adds a reason after the fixed text, so the test only checks that something follows
    // that text.
    EXPECT_GT(boxes[1].text.size(),
              ("There was an error retrieving the text from file: " + path + ".").size());
    EXPECT_EQ(boxes[1].title, "File not read");
    EXPECT_EQ(boxes[1].icon, ui::Icon::Critical);
    EXPECT_EQ(boxes[2].text, "Database not converted.");
    EXPECT_EQ(boxes[2].title, "(Conversion Unsuccessful)");
    EXPECT_EQ(boxes[2].icon, ui::Icon::Critical);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(logLines(w),
              QStringList({"Opening file: " + path, "Error retrieving data from file: " + path}));
    // The failed run hides the window before its deletion is delivered.
    EXPECT_FALSE(w->isVisible());
    processDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ImportTest, DatabaseErrorWhileConvertingStopsAndKeepsEarlierGames) {
    startMain();
    // The trigger aborts any insert of the type Adv with its own message, so the second record
    // fails while adding its lookup row.
    general::connection().execute(
        "CREATE TRIGGER refuse BEFORE INSERT ON Types WHEN NEW.Type='Adv' "
        "BEGIN SELECT RAISE(ABORT, 'types are read-only'); END;");
    frmConvertDB* w = open(sgdFile(
        "bad.dat", {{.name = "Jetpac"}, {.name = "Hobbit", .type = "Adv"}, {.name = "Atic Atac"}}));
    QPointer<frmConvertDB> guard(w);
    prompts.clear();
    prompts.yes();
    prompts.ok(2);
    click(w, "cmdAction(0)");
    ASSERT_EQ(prompts.messages().size(), 3u);
    // The box joins the fixed text with the database's error message.
    EXPECT_EQ(prompts.messages()[1].text,
              "There was an error stripping the data from the file. types are read-only");
    EXPECT_EQ(prompts.messages()[1].title, "frmConvertDB.StripFileText");
    EXPECT_EQ(prompts.messages()[1].icon, ui::Icon::Critical);
    EXPECT_EQ(prompts.messages()[2].text, "Database not converted.");
    processDeletes();
    EXPECT_TRUE(guard.isNull());
    // Jetpac, written before the failure, stays in the table, and Atic Atac after the failing
    // record is never written.
    EXPECT_EQ(scalar(general::connection(), "SELECT group_concat(Game) FROM Game").toString(),
              "Jetpac");
}

TEST_F(ImportTest, SecondStartResetsTheStatistics) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    // The same file twice: the first run logs 18 lines and the second 11, because the seven lookup
    // lines are not needed again.
    start(w);
    start(w);
    // Nothing new to add the second time, so the lookup labels keep their reset texts.
    EXPECT_EQ(statistics(w), QStringList({"Games in file: 3", "Failed: 0", "Ignored: 0",
                                          "Written: 3/3", "Publishers Added: 0", "Authors Added: 0",
                                          "Types Added: 0", "Languages Added: 0"}));
    // The log is not cleared: the second run follows the first.
    const QStringList log = logLines(w);
    EXPECT_EQ(log.count("Opening file: " + w->filename), 2);
    // Searching from index 1 skips the first Opening line and finds the second at 18, right after
    // the first run's 18 lines.
    EXPECT_EQ(log.indexOf("Opening file: " + w->filename, 1), 18);
    EXPECT_EQ(log.size(), 18 + 11); // no lookup rows to add the second time
    // chkIgnore stays unchecked, so the second run appends its games: 3 + 3 = 6.
    EXPECT_EQ(scalar(general::connection(), "SELECT count(*) FROM Game").toInt64(), 6);
    // The journal setting the import relaxes is back, and the journal is empty again.
    EXPECT_EQ(scalar(general::connection(), "PRAGMA wal_autocheckpoint").toInt64(), 1000);
    // The -wal file reads as zero bytes once the run ends.
    EXPECT_EQ(QFileInfo(program.databasePath() + "-wal").size(), 0);
}

TEST_F(ImportTest, CreateLogWritesTheRunBesideTheFile) {
    const QString path = sgdFile("three.dat", kThree);
    frmConvertDB* w = open(path);
    // The log file is named after the data file with ".log" appended.
    w->chkLog->setChecked(true);
    start(w);
    start(w); // a new run replaces the previous log file
    QFile file(path + ".log");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    ASSERT_EQ(lines.takeLast(), ""); // the file ends with a line end
    // The window's log keeps both runs; the file holds the last one.
    const QStringList shown = logLines(w);
    ASSERT_EQ(shown.size(), 18 + 11);
    // The file equals the window's lines from index 18 on, that is the second run alone.
    EXPECT_EQ(lines, shown.mid(18));

    w->chkLog->setChecked(false);
    // The old log is removed first, so its absence below shows that an unchecked box writes no
    // file.
    QFile::remove(path + ".log");
    start(w);
    EXPECT_FALSE(QFile::exists(path + ".log"));

    // A log file that cannot be written is noted in the log; the import goes on.
    ASSERT_TRUE(QDir().mkdir(path + ".log"));
    w->chkLog->setChecked(true);
    start(w);
    EXPECT_EQ(prompts.last().text, "Database converted successfully.");
    const QStringList log = logLines(w);
    qsizetype at = log.size() - 1;
    // Searching back from the end finds the note of this latest run, not an older one.
    while (at >= 0 && !log[at].startsWith("Could not create log file: "))
        --at;
    ASSERT_GE(at, 0);
    EXPECT_TRUE(log[at].startsWith("Could not create log file: " + path + ".log. "));
    // The note comes just before this run's Opening line, so the log file is tried before the data
    // file is read.
    EXPECT_EQ(log[at + 1], "Opening file: " + path);
}

TEST_F(ImportTest, ViewFileWithoutTheViewerLibrarySaysSo) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    // No viewer library lies in the program folder, so loading it must fail.
    ASSERT_FALSE(QFile::exists(program.file("libvarnel.so")));
    prompts.ok();
    click(w, "cmdAction(2)");
    EXPECT_TRUE(prompts.last().text.startsWith("There was an error loading the SGD viewer. "))
        << prompts.last().text.toStdString();
    // The fixed prefix is 43 characters long, so a length above 45 means at least three characters
    // of reason follow it.
    EXPECT_GT(prompts.last().text.size(), 45);
    EXPECT_EQ(prompts.last().title, "View File");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_TRUE(w->isVisible());

    // A blank file name does nothing at all.
    prompts.clear();
    // A name of blanks only counts as no file, so no box appears.
    w->filename = "  ";
    click(w, "cmdAction(2)");
    EXPECT_TRUE(prompts.shown.empty());
}

TEST_F(ImportTest, ViewFileWithALibraryLackingTheEntryPointSaysSo) {
    // Any shared library without DllGetClassObject stands in for a broken viewer.
    const QString stand_in = QStringLiteral(SQLITE_LIBRARY_FILE);
    ASSERT_TRUE(QFile::link(stand_in, program.file("libvarnel.so")));
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    prompts.ok();
    click(w, "cmdAction(2)");
    EXPECT_TRUE(prompts.last().text.startsWith("There was an error loading the SGD viewer. "));
    EXPECT_TRUE(prompts.last().text.contains("DllGetClassObject"))
        << prompts.last().text.toStdString();
}

// View File with the real viewer library, linked into the temporary program folder.
class ViewFileTest : public ImportTest {
protected:
    using ShownHook = void (*)(QWidget*, void*);

    // Links the viewer built in TAPEVAULT_BIN_DIR into the program folder, loads it here too and
    // resolves two of its exports; a missing file or export stops the test already in SetUp.
    void SetUp() override {
        const QString built =
            QDir(qEnvironmentVariable("TAPEVAULT_BIN_DIR")).filePath("libvarnel.so");
        ASSERT_TRUE(QFile::exists(built)) << built.toStdString();
        ASSERT_TRUE(QFile::link(built, program.file("libvarnel.so")));
        library.setFileName(program.file("libvarnel.so"));
        ASSERT_TRUE(library.load()) << library.errorString().toStdString();
        // The hook takes a callback and a context pointer; the tests below expect the callback to
        // be called with the viewer window once it is shown.
        setShownHook =
            reinterpret_cast<void (*)(ShownHook, void*)>(library.resolve("VarnelSetShownHook"));
        // The tests expect 0 from DllCanUnloadNow once the viewer's object and its factory have
        // been released.
        canUnloadNow = reinterpret_cast<std::int32_t (*)()>(library.resolve("DllCanUnloadNow"));
        ASSERT_TRUE(setShownHook && canUnloadNow);
    }
    void TearDown() override {
        // Clears the hook, so a callback whose context points at a finished test's local data is
        // not kept.
        if (setShownHook) setShownHook(nullptr, nullptr);
    }

    QLibrary library;
    void (*setShownHook)(ShownHook, void*) = nullptr;
    std::int32_t (*canUnloadNow)() = nullptr;
};

TEST_F(ViewFileTest, MissingFileShowsTheViewersReason) {
    const QString path = program.file("gone.dat");
    // gone.dat is never written, so the viewer itself fails to open it.
    frmConvertDB* w = open(path);
    prompts.ok();
    click(w, "cmdAction(2)");
    // Two messages: the warning from open and the viewer's error.
    ASSERT_EQ(prompts.messages().size(), 2u);
    const QString text = prompts.last().text;
    EXPECT_TRUE(text.startsWith("There was an error viewing the file. ")) << text.toStdString();
    EXPECT_TRUE(text.contains(path)) << text.toStdString(); // the viewer's own reason
    EXPECT_EQ(prompts.last().title, "View File");
    EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
    EXPECT_EQ(canUnloadNow(), 0); // the object and its factory were released
}

TEST_F(ViewFileTest, ReadableFileOpensTheViewerUntilItCloses) {
    frmConvertDB* w = open(sgdFile("three.dat", kThree));
    struct Seen {
        bool shown = false;
        bool modal = false;
    } seen;
    // The hook notes that the viewer appeared and whether it was modal, then closes it at once, so
    // the click returns without waiting for a user.
    setShownHook(
        [](QWidget* window, void* context) {
            auto* s = static_cast<Seen*>(context);
            s->shown = true;
            s->modal = window->isModal();
            window->close();
        },
        &seen);
    click(w, "cmdAction(2)");
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.modal);
    // No box appears from View File itself when the viewer opens and closes normally.
    EXPECT_EQ(prompts.messages().size(), 1u); // only the warning of the Convert button
    EXPECT_EQ(canUnloadNow(), 0);
    EXPECT_TRUE(w->isVisible());
}

} // namespace
