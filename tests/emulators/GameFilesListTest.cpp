// The Files tab's list of a game's files: what it shows, Start, Make Default and Remove, files
// chosen or dropped by hand, and the loading screen of a file kept in a zip archive.
#include "emulators/GameFilesList.h"
#include "TestEmulator.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "db/GameFiles.h"
#include "emulators/FilesPage.h"
#include "emulators/LoadingScreenFrame.h"
#include "emulators/RunningGames.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/Scr.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QThread>
#include <QTreeWidget>
#include <QUrl>
#include <functional>
#include <utility>
#include <vector>
#include <zip.h>

using namespace testing_support;
using namespace spectrum_test;

namespace {

// A zip archive of these members, written by libzip.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& members) {
    // ZIP_TRUNCATE replaces any archive already at the path, so the same path can be written again
    // with other members.
    int error = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    // A failed ASSERT in a void helper only leaves the helper; the test goes on with whatever file
    // is left.
    ASSERT_NE(z, nullptr);
    for (const auto& [name, data] : members) {
        // With freep 0, libzip does not free the buffer. The buffer must stay valid until
        // zip_close, which is when libzip reads it; the caller's vector keeps it alive that long.
        zip_source_t* source = zip_source_buffer(z, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_NE(source, nullptr);
        ASSERT_GE(zip_file_add(z, name, source, ZIP_FL_ENC_UTF_8), 0);
    }
    // zip_close writes the archive to disk and releases the handle and its sources.
    ASSERT_EQ(zip_close(z), 0);
}

// Waits, within a bound, for something the event loop brings about.
bool eventually(const std::function<bool()>& done, int ms = 10000) {
    // Polls, with each round processing events for up to 20 ms and then pausing briefly. The
    // return value is checked once more after the deadline, so the result reflects the final
    // state.
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

class GameFilesList : public MainWindowTest {
protected:
    // A non-empty tapPath also becomes the game's default tape column.
    qint64 addGame(const QString& title, const QString& tapPath = {}) {
        const qint64 id = insertGame(program.db(), {.title = title});
        if (!tapPath.isEmpty())
            program.db().execute("UPDATE Game SET TAPPath=? WHERE ID=?", {tapPath, id});
        return id;
    }
    // A size of -1 stands for an unknown size. Rows made here are marked as coming from a scan,
    // unlike the "hand" rows of a later test.
    qint64 addFile(qint64 game, const QString& path, const QString& member, const QString& kind,
                   qint64 size = -1, const QString& machine = {}, const QString& identified = {}) {
        db::GameFile f;
        f.gameId = game;
        f.path = path;
        f.member = member;
        f.kind = kind;
        f.size = size;
        f.machine = machine;
        f.identified = identified;
        f.source = db::kFromScan;
        return db::addGameFile(program.db(), f);
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = program.file(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // Tab 6 is the Files tab. The window is shown because clicks and item rectangles need a
    // visible view.
    app::frmMain& startOnFilesTab() {
        app::frmMain& w = startMain();
        w.show();
        w.setCurrentTab(6);
        settle();
        return w;
    }
    // Lets posted work (the list's reading, the loading screen's look) run.
    void settle() {
        // Several rounds let work that is posted from inside posted work also run.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    QTreeWidget* files() { return list(&main(), "lvwFiles"); }
    // Each row's columns, joined by "|", a row a line.
    std::string shown() { return rows().join('\n').toStdString(); }
    // False when the name is missing or occurs more than once. Column 1 holds the Name.
    bool bold(const QString& name) {
        const QList<QTreeWidgetItem*> found = files()->findItems(name, Qt::MatchExactly, 1);
        return found.size() == 1 && found.first()->font(1).bold();
    }
    QStringList rows() {
        QStringList out;
        for (int n = 0; n < files()->topLevelItemCount(); ++n) {
            QStringList cells;
            for (int c = 0; c < files()->columnCount(); ++c)
                cells << files()->topLevelItem(n)->text(c);
            out << cells.join('|');
        }
        return out;
    }
    // Clicks the row whose Name is `name`, as the user does.
    void choose(const QString& name) {
        const QList<QTreeWidgetItem*> found = files()->findItems(name, Qt::MatchExactly, 1);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        const QRect r = files()->visualItemRect(found.first());
        QTest::mouseClick(files()->viewport(), Qt::LeftButton, {}, r.center());
        ASSERT_EQ(files()->currentItem(), found.first());
    }
    // One character each for Start, Make Default and Remove: '1' when enabled, '0' when not.
    QString buttons() {
        QString out;
        for (const char* name : {"cmdFileStart", "cmdFileDefault", "cmdFileRemove"})
            out += button(&main(), name)->isEnabled() ? '1' : '0';
        return out;
    }
    // The column name is spliced into the SQL and the game id is bound.
    QString column(qint64 game, const char* name) {
        return scalar(general::connection(), QString("SELECT %1 FROM Game WHERE ID=?").arg(name),
                      {game})
            .toString();
    }
    qint64 fileRows(qint64 game) {
        return scalar(general::connection(), "SELECT count(*) FROM GameFiles WHERE GameID=?",
                      {game})
            .toInt64();
    }
    // The ASSERT guards the indexing below when fewer boxes appeared than expected.
    void expectBox(size_t index, const QString& text, const QString& title, ui::Buttons buttons,
                   ui::Icon icon) {
        const auto shown = prompts.messages();
        ASSERT_GT(shown.size(), index);
        EXPECT_EQ(shown[index].text, text);
        EXPECT_EQ(shown[index].title, title);
        EXPECT_EQ(shown[index].buttons, buttons);
        EXPECT_EQ(shown[index].icon, icon);
    }
};

// Headers, order, sizes and names of a game's files, and that the list follows record moves and is
// emptied by Add.
TEST_F(GameFilesList, ListsTheSelectedGamesFilesAndFollowsTheSelection) {
    const qint64 firelord = addGame("Firelord");
    // A member row's Name is "archive: member", with the archive path in its tooltip.
    addFile(firelord, "/games/Firelord (1986)(Hewson).zip", "FIRELORD.Z80", "Z80", 41236, "48K",
            "Firelord (1986)(Hewson Consultants)");
    addFile(firelord, "/games/FIRELORD.TAP", "", "TAP", 48941);
    addFile(firelord, "/games/FireLorD.Z80", "", "Z80", -1, "128K",
            "Firelord (1986)(Hewson Consultants)[a]");
    const qint64 mask = addGame("Mask");
    addFile(mask, "/games/MASK.TZX", "", "TZX", 60000);
    addGame("Nothing");
    app::frmMain& w = startOnFilesTab();

    QStringList headers;
    for (int c = 0; c < files()->columnCount(); ++c)
        headers << files()->headerItem()->text(c);
    EXPECT_EQ(headers, QStringList({"Kind", "Name", "Size", "Machine", "Identified as"}));
    EXPECT_EQ(find<QWidget>(&w, "fraFiles")->property("title").toString(), "Game Files");
    EXPECT_EQ(button(&w, "cmdFileStart")->text(), "Start");
    EXPECT_EQ(button(&w, "cmdFileDefault")->text(), "Make Default");
    EXPECT_EQ(button(&w, "cmdFileRemove")->text(), "Remove");

    // By kind, then by path.
    EXPECT_EQ(shown(), "TAP|FIRELORD.TAP|48941||\n"
                       "Z80|Firelord (1986)(Hewson).zip: FIRELORD.Z80|41236|48K|"
                       "Firelord (1986)(Hewson Consultants)\n"
                       "Z80|FireLorD.Z80||128K|Firelord (1986)(Hewson Consultants)[a]");
    EXPECT_EQ(files()->topLevelItem(1)->toolTip(1),
              "/games/Firelord (1986)(Hewson).zip: FIRELORD.Z80");
    EXPECT_EQ(buttons(), "000"); // nothing chosen yet
    choose("FIRELORD.TAP");
    EXPECT_EQ(buttons(), "111");

    // Each move to another record empties the choice, so all three buttons go back to disabled.
    click(&w, "cmdRecord(0)"); // next game
    settle();
    EXPECT_EQ(shown(), "TZX|MASK.TZX|60000||");
    EXPECT_EQ(buttons(), "000");
    click(&w, "cmdRecord(0)");
    settle();
    EXPECT_TRUE(rows().isEmpty());

    // Back to a game with files, though no path box changes; then Add (on Game Details)
    // clears the fields, and the list is empty when its tab shows again.
    click(&w, "cmdRecord(2)"); // first game
    settle();
    EXPECT_EQ(rows().size(), 3);
    w.setCurrentTab(0);
    // Add leaves no game selected (id 0), and the list shown afterwards is empty.
    click(&w, "cmdAction(2)"); // Add
    w.setCurrentTab(6);
    settle();
    EXPECT_EQ(w.selectedGameId(), 0);
    EXPECT_TRUE(rows().isEmpty());
}

// Make Default writes the archive path, not the member, into the type's column and its path box.
// The bold row moves to match, and other types' columns stay as they were.
TEST_F(GameFilesList, MakeDefaultSetsTheTypesColumnAndAMemberSetsItsArchive) {
    const qint64 game = addGame("Firelord", "/games/FIRELORD.TAP");
    addFile(game, "/games/FIRELORD.TAP", "", "TAP");
    addFile(game, "/games/Firelord.zip", "FIRELRDB.TAP", "TAP");
    addFile(game, "/games/FireLorD.Z80", "", "Z80");
    addFile(game, "/games/Firelord.szx", "", "SZX");
    app::frmMain& w = startOnFilesTab();

    // The file a double-click starts is in bold.
    EXPECT_TRUE(bold("FIRELORD.TAP"));
    EXPECT_FALSE(bold("Firelord.zip: FIRELRDB.TAP"));

    choose("Firelord.zip: FIRELRDB.TAP");
    click(&w, "cmdFileDefault");
    EXPECT_EQ(column(game, "TAPPath"), "/games/Firelord.zip");
    EXPECT_EQ(lineEdit(&w, "txtTAP")->text(), "/games/Firelord.zip");
    settle();
    EXPECT_FALSE(bold("FIRELORD.TAP"));
    EXPECT_TRUE(bold("Firelord.zip: FIRELRDB.TAP"));
    // After the list is redrawn, the same row is still the current one.
    EXPECT_EQ(files()->currentItem()->text(1), "Firelord.zip: FIRELRDB.TAP"); // still chosen

    choose("FireLorD.Z80");
    click(&w, "cmdFileDefault");
    EXPECT_EQ(column(game, "Z80Path"), "/games/FireLorD.Z80");
    EXPECT_EQ(column(game, "TAPPath"), "/games/Firelord.zip");

    // A kind without a column of its own can be removed, not started or made default.
    choose("Firelord.szx");
    // SZX has no default column, so only Remove is enabled.
    EXPECT_EQ(buttons(), "001");
    EXPECT_TRUE(prompts.messages().empty());
}

// Remove asks Yes/No and deletes only the catalogue row. If that row was the default, it also
// empties the type's column, unless another kept member of the same archive and type still backs
// it.
TEST_F(GameFilesList, RemoveAsksAndForgetsTheFileNeverTheDisksCopy) {
    const QString tap = write("FIRELORD.TAP", tapWithScreen(patternScreen(1)));
    const QString alt = write("ALT.TAP", tapWithScreen(patternScreen(2)));
    const QString zip = program.file("Firelord.zip");
    const qint64 game = addGame("Firelord", tap);
    addFile(game, tap, "", "TAP");
    addFile(game, alt, "", "TAP");
    addFile(game, zip, "SIDEA.TAP", "TAP");
    addFile(game, zip, "SIDEB.TAP", "TAP");
    app::frmMain& w = startOnFilesTab();
    const QString question = "This will remove %1 from the files of this game. The file itself "
                             "stays on the disk. Continue?";

    // No: nothing changes.
    choose("ALT.TAP");
    prompts.no();
    click(&w, "cmdFileRemove");
    expectBox(0, question.arg("ALT.TAP"), "Remove Game File", ui::Buttons::YesNo,
              ui::Icon::Question);
    EXPECT_EQ(fileRows(game), 4);

    // Yes on a file that is not the default: only its row goes.
    prompts.clear();
    prompts.yes();
    click(&w, "cmdFileRemove");
    EXPECT_EQ(prompts.messages().size(), 1u);
    EXPECT_EQ(fileRows(game), 3);
    EXPECT_TRUE(QFile::exists(alt));
    EXPECT_EQ(column(game, "TAPPath"), tap);
    EXPECT_EQ(rows().size(), 3);
    // The removed row took the choice with it, so every button is disabled.
    EXPECT_EQ(buttons(), "000");

    // The default: its column is emptied too, and the file stays on the disk.
    choose("FIRELORD.TAP");
    prompts.yes();
    click(&w, "cmdFileRemove");
    EXPECT_EQ(column(game, "TAPPath"), "");
    EXPECT_EQ(lineEdit(&w, "txtTAP")->text(), "");
    EXPECT_TRUE(QFile::exists(tap));
    EXPECT_EQ(fileRows(game), 2);

    // An archive stays the default while another of its members of that type is kept.
    choose("Firelord.zip: SIDEA.TAP");
    // SIDEA's archive becomes the TAP default before the removals begin.
    click(&w, "cmdFileDefault");
    prompts.yes();
    click(&w, "cmdFileRemove");
    // SIDEB lives in the same zip and is still listed, so the column keeps the archive.
    EXPECT_EQ(column(game, "TAPPath"), zip);
    choose("Firelord.zip: SIDEB.TAP");
    prompts.yes();
    click(&w, "cmdFileRemove");
    EXPECT_EQ(column(game, "TAPPath"), "");
    EXPECT_TRUE(rows().isEmpty());
}

// Start runs the chosen file with its type's default emulator. A missing file, or a type with no
// emulator, gives a box instead of a start.
TEST_F(GameFilesList, StartRunsTheFileWithItsTypesDefaultEmulator) {
    const QString emulator = writeTestEmulator(program.file("emulators/warajevo"));
    const QString tap = write("FIRELORD.TAP", tapWithScreen(patternScreen(1)));
    const QString zip = program.file("Firelord.zip");
    writeZip(zip, {{"FIRELRDB.TAP", tapWithScreen(patternScreen(2))}});
    const qint64 game = addGame("Firelord");
    addFile(game, tap, "", "TAP");
    addFile(game, zip, "FIRELRDB.TAP", "TAP");
    addFile(game, program.file("gone.tap"), "", "TAP");
    addFile(game, program.file("game.z80"), "", "Z80");
    // The snapshot is written after its row is added, so the file exists by the time Start is
    // pressed.
    write("game.z80", sna48(patternScreen(3)));
    // Warajevo (3) starts tapes; nothing is set up for snapshots.
    program.db().execute("UPDATE Configuration SET warajevo_emu_path=?, tap_emu=3, z80_emu=0",
                         {emulator});
    app::frmMain& w = startOnFilesTab();

    choose("FIRELORD.TAP");
    click(&w, "cmdFileStart");
    EXPECT_EQ(waitForArguments(emulator), QStringList{tap});
    // Removing the argument file makes the next wait see only the next start's arguments.
    QFile::remove(emulator + ".args");
    // A game is started again only once its emulator has ended.
    EXPECT_TRUE(eventually([&] { return w.files().runningGames().runningCount() == 0; }));

    // A member starts as its archive: the emulator opens it.
    choose("Firelord.zip: FIRELRDB.TAP");
    click(&w, "cmdFileStart");
    // The emulator is handed the archive path, not the member name.
    EXPECT_EQ(waitForArguments(emulator), QStringList{zip});
    QFile::remove(emulator + ".args");
    EXPECT_TRUE(prompts.messages().empty());

    struct Case {
        const char* row;
        const char* text;
        const char* title;
        ui::Icon icon;
    } cases[] = {
        {"gone.tap", "The defined path for the selected ROM could not be found.",
         "Could not find ROM", ui::Icon::Critical},
        {"game.z80",
         "No default emulator is set up for .Z80 files. Choose one with the Default button of "
         "the .Z80 row and set its path under Emulator.",
         "Cannot Start File", ui::Icon::Information},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        prompts.clear();
        prompts.ok();
        choose(c.row);
        click(&w, "cmdFileStart");
        expectBox(0, c.text, c.title, ui::Buttons::Ok, c.icon);
        EXPECT_EQ(prompts.messages().size(), 1u);
    }
    // Neither failing case launched the emulator.
    EXPECT_FALSE(anyStartedWithin({emulator}));
}

// Start must not act on a list left over from the previous game.
TEST_F(GameFilesList, StartActsOnlyOnTheSelectedGamesFile) {
    const QString emulator = writeTestEmulator(program.file("emulators/warajevo"));
    const QString a = write("a.tap", tapWithScreen(patternScreen(1)));
    const QString b = write("b.tap", tapWithScreen(patternScreen(2)));
    const qint64 first = addGame("A first", a);
    const qint64 second = addGame("B second", b);
    addFile(first, a, "", "TAP");
    addFile(second, b, "", "TAP");
    program.db().execute("UPDATE Configuration SET warajevo_emu_path=?, tap_emu=3", {emulator});
    app::frmMain& w = startOnFilesTab();
    choose("a.tap");

    // The next game is shown; before its files are listed, Start is pressed on the list of
    // the game before.
    click(&w, "cmdRecord(0)");
    ASSERT_EQ(w.selectedGameId(), second);
    ASSERT_EQ(files()->currentItem()->text(1), "a.tap");
    click(&w, "cmdFileStart");
    // Neither game is being started and no emulator runs.
    EXPECT_FALSE(w.files().isStarting(first));
    EXPECT_FALSE(w.files().isStarting(second));
    EXPECT_EQ(w.files().runningGames().runningCount(), 0);

    // Once posted work has run, the list holds the second game's files.
    settle();
    choose("b.tap");
    click(&w, "cmdFileStart");
    EXPECT_EQ(waitForArguments(emulator), QStringList{b});
    EXPECT_TRUE(prompts.messages().empty());
}

// Files picked with a Select button or dropped on the game list become "hand" rows of the selected
// game and also fill the type's column.
TEST_F(GameFilesList, FilesChosenOrDroppedByHandJoinTheGamesFiles) {
    const QString chosen = write("Chosen.tap", tapWithScreen(patternScreen(1)));
    const QString dropped = write("Dropped.Z80", sna48(patternScreen(2)));
    const qint64 game = addGame("Firelord");
    app::frmMain& w = startOnFilesTab();

    prompts.file(""); // cancelled: nothing
    // cmdROMSelect(2) is the button whose answer lands in TAPPath.
    click(&w, "cmdROMSelect(2)");
    EXPECT_EQ(fileRows(game), 0);
    prompts.file(chosen);
    click(&w, "cmdROMSelect(2)");
    // Choosing the same file again must not add a second row.
    prompts.file(chosen); // again: still one row
    click(&w, "cmdROMSelect(2)");
    EXPECT_EQ(column(game, "TAPPath"), chosen);
    settle();
    const qint64 chosenSize = QFileInfo(chosen).size();
    EXPECT_EQ(shown(), "TAP|Chosen.tap|" + std::to_string(chosenSize) + "||");

    // Dropped on the game list from the file manager.
    w.setCurrentTab(0);
    // The drop point is the game list's centre, mapped into the window's coordinates because the
    // events go to the window.
    QWidget* viewport = w.lvwGame()->viewport();
    const QPoint at = viewport->mapTo(&w, viewport->rect().center());
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(dropped)});
    const Qt::DropActions fileManager = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    // Enter, move and drop are sent in the order a real drag delivers them, with the actions a
    // file manager offers.
    QDragEnterEvent enter(at, fileManager, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &enter);
    QDragMoveEvent move(at, fileManager, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &move);
    QDropEvent drop(at, fileManager, &mime, Qt::LeftButton, Qt::NoModifier);
    // Queues the OK for the box confirming the addition.
    prompts.ok();
    QCoreApplication::sendEvent(&w, &drop);
    EXPECT_EQ(prompts.last().text, "Game: " + dropped + " added to Firelord");
    EXPECT_EQ(column(game, "Z80Path"), dropped);

    std::vector<db::GameFile> stored = db::gameFiles(general::connection(), game);
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].path, chosen);
    EXPECT_EQ(stored[0].kind, "TAP");
    EXPECT_EQ(stored[0].size, chosenSize);
    EXPECT_EQ(stored[0].source, "hand");
    EXPECT_EQ(stored[1].path, dropped);
    EXPECT_EQ(stored[1].kind, "Z80");
    // A 48K .sna is a 27-byte header plus 49152 bytes of memory: 27 + 49152 = 49179.
    EXPECT_EQ(stored[1].size, 49179);
    EXPECT_EQ(stored[1].source, "hand");
    w.setCurrentTab(6);
    settle();
    EXPECT_EQ(rows().size(), 2);
}

// Adds helpers for the loading screen beside the list: the caption label and the picture of the
// screen.
class ZipLoadingScreen : public GameFilesList {
protected:
    QLabel* caption() { return find<QLabel>(&main(), "lblLoadingScreen"); }
    // Waits until the caption is no longer empty, so a cleared caption marks that a new screen is
    // still to come.
    QString settledCaption() {
        eventually([&] { return !caption()->text().isEmpty(); });
        return caption()->text();
    }
    QImage shownScreen() {
        return find<emulators::ScreenPicture>(&main(), "picLoadingScreen")->screen();
    }
    // Clearing the caption first keeps the next settledCaption from returning the previous game's
    // text.
    void next() {
        caption()->clear();
        click(&main(), "cmdRecord(0)");
    }
    // Three different screens, so each check can tell which file was read.
    const QByteArray a = patternScreen(11), b = patternScreen(12), c = patternScreen(13);
};

// The checks below expect next() to visit the games in the order of their title letters, A to E.
TEST_F(ZipLoadingScreen, ShowsTheMemberTheGameHoldsOrTheArchivesFirstSpectrumFile) {
    const QString sides = program.file("Firelord.zip");
    writeZip(sides, {{"README.TXT", "Side A first"},
                     {"SIDEA.TAP", tapWithScreen(a)},
                     {"SIDEB.TAP", tapWithScreen(b)}});
    // Named like a tape, but the catalogue knows it as an archive.
    const QString misnamed = program.file("Mask.tap");
    writeZip(misnamed, {{"MASK.Z80", snapshot128("z80", c, a, 0x00)}});
    const QString empty = program.file("Notes.zip");
    writeZip(empty, {{"NOTES.TXT", "nothing to load"}});
    const QString fake = write("Fake.zip", tapWithScreen(a)); // not a zip at all

    // Game A's file row names SIDEB, so SIDEB is shown although SIDEA comes first in the archive.
    addFile(addGame("A side B", sides), sides, "SIDEB.TAP", "TAP");
    // Game B has only the zip as its tape path. It shows the first Spectrum member (SIDEA),
    // skipping README.TXT.
    addGame("B any side", sides);
    // Mask.tap is really a zip, and the file row's member MASK.Z80 is what gets read.
    addFile(addGame("C misnamed", misnamed), misnamed, "MASK.Z80", "Z80");
    addGame("D no Spectrum file", empty);
    addGame("E fake archive", fake);
    startOnFilesTab();

    EXPECT_EQ(settledCaption(), "Firelord.zip: SIDEB.TAP");
    EXPECT_EQ(shownScreen(), spectrum::decodeScr(b));
    EXPECT_EQ(caption()->toolTip(), sides + ": SIDEB.TAP");
    next();
    EXPECT_EQ(settledCaption(), "Firelord.zip: SIDEA.TAP");
    EXPECT_EQ(shownScreen(), spectrum::decodeScr(a));
    next();
    EXPECT_EQ(settledCaption(), "Mask.tap: MASK.Z80");
    EXPECT_EQ(shownScreen(), spectrum::decodeScr(c));
    for (const char* game : {"D no Spectrum file", "E fake archive"}) {
        SCOPED_TRACE(game);
        next();
        // An archive without a Spectrum file, and a .zip that is not an archive, both give this
        // caption and no picture.
        EXPECT_EQ(settledCaption(), "No loading screen found.");
        EXPECT_TRUE(shownScreen().isNull());
    }
    EXPECT_TRUE(prompts.messages().empty());
}

// With no row chosen, the game's own screen is shown. Choosing a row shows that file's screen, and
// taking the choice back returns to the game's screen.
TEST_F(ZipLoadingScreen, AFileChosenInTheListShowsItsOwnScreen) {
    const QString zip = program.file("Firelord.zip");
    writeZip(zip, {{"SIDEA.TAP", tapWithScreen(a)}, {"SIDEB.TAP", tapWithScreen(b)}});
    const QString sna = write("Firelord.sna", sna48(c));
    const qint64 game = addGame("Firelord", zip);
    // The game has both a tape and a snapshot path, and the snapshot's screen wins.
    program.db().execute("UPDATE Game SET SNAPath=? WHERE ID=?", {sna, game});
    addFile(game, zip, "SIDEA.TAP", "TAP");
    addFile(game, zip, "SIDEB.TAP", "TAP");
    addFile(game, sna, "", "SNA");
    startOnFilesTab();
    // None chosen: the game's screen, the snapshot coming first.
    EXPECT_EQ(settledCaption(), "Firelord.sna");

    const struct {
        const char* row;
        QByteArray screen;
    } rows[] = {
        {"Firelord.zip: SIDEB.TAP", b}, {"Firelord.zip: SIDEA.TAP", a}, {"Firelord.sna", c}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.row);
        caption()->clear();
        choose(row.row);
        // The caption changes to the chosen row's name once that file's screen has been read.
        EXPECT_TRUE(eventually([&] { return caption()->text() == row.row; }));
        EXPECT_EQ(shownScreen(), spectrum::decodeScr(row.screen));
    }
    // The choice taken back (Ctrl and a click): the game's screen again.
    choose("Firelord.zip: SIDEB.TAP");
    EXPECT_TRUE(eventually([&] { return caption()->text() == "Firelord.zip: SIDEB.TAP"; }));
    const QRect chosen = files()->visualItemRect(files()->currentItem());
    QTest::mouseClick(files()->viewport(), Qt::LeftButton, Qt::ControlModifier, chosen.center());
    ASSERT_TRUE(files()->selectedItems().isEmpty());
    EXPECT_TRUE(eventually([&] { return caption()->text() == "Firelord.sna"; }));
    EXPECT_EQ(shownScreen(), spectrum::decodeScr(c));
    EXPECT_TRUE(prompts.messages().empty());
}

// The archive is rewritten while the Files tab is hidden. Showing the tab again must give screen b
// from the new archive, not a from the one read before.
TEST_F(ZipLoadingScreen, AnArchiveChangedOnDiskIsReadAgain) {
    const QString zip = program.file("Firelord.zip");
    writeZip(zip, {{"FIRELORD.TAP", tapWithScreen(a)}});
    addFile(addGame("Firelord", zip), zip, "FIRELORD.TAP", "TAP");
    app::frmMain& w = startOnFilesTab();
    EXPECT_EQ(settledCaption(), "Firelord.zip: FIRELORD.TAP");
    EXPECT_EQ(shownScreen(), spectrum::decodeScr(a));

    w.setCurrentTab(0);
    QThread::msleep(20); // a later modification time
    writeZip(zip, {{"FIRELORD.TAP", tapWithScreen(b)}, {"EXTRA.TAP", tapWithScreen(c)}});
    caption()->clear();
    w.setCurrentTab(6);
    EXPECT_TRUE(eventually([&] { return shownScreen() == spectrum::decodeScr(b); }));
    EXPECT_EQ(settledCaption(), "Firelord.zip: FIRELORD.TAP");
}

} // namespace
