// The "Loading Screen" frame of the Files tab: the screen read from the game's own files.
#include "emulators/LoadingScreenFrame.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/HostileFiles.h"
#include "spectrum/LoadingScreen.h"
#include "spectrum/Scr.h"
#include "support/Finders.h"
#include "support/TempProgram.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QThread>
#include <QTreeWidget>
#include <csignal>
#include <sys/stat.h>

using namespace testing_support;
using namespace spectrum_test;

namespace {

const char* const kColumns[] = {"SNAPath", "Z80Path", "TAPPath", "TZXPath"};

class LoadingScreenFrame : public MainWindowTest {
protected:
    // A game with these files (SNA, Z80, TAP, TZX; empty for none).
    qint64 addGame(const QString& title, const QStringList& files) {
        const qint64 id = insertGame(program.db(), {.title = title});
        for (int i = 0; i < 4; ++i)
            program.db().execute(
                QStringLiteral("UPDATE Game SET %1=? WHERE ID=?").arg(QLatin1String(kColumns[i])),
                {files.value(i), id});
        return id;
    }
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = program.file(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    // The main window on the Files tab, shown as the user sees it.
    app::frmMain& startOnFilesTab() {
        app::frmMain& w = startMain();
        w.show();
        w.setCurrentTab(6);
        return w;
    }
    QLabel* caption() { return find<QLabel>(&main(), "lblLoadingScreen"); }
    emulators::ScreenPicture* picture() {
        return find<emulators::ScreenPicture>(&main(), "picLoadingScreen");
    }
    // What the frame settles on: its caption once the files have been read.
    QString settledCaption() {
        QDeadlineTimer deadline(10000);
        while (caption()->text().isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        return caption()->text();
    }
    void expectScreen(const QByteArray& screen, const QString& fileName) {
        EXPECT_EQ(settledCaption(), fileName);
        EXPECT_TRUE(picture()->isVisible());
        EXPECT_EQ(picture()->screen(), spectrum::decodeScr(screen));
    }
    void expectNone() {
        EXPECT_EQ(settledCaption(), "No loading screen found.");
        EXPECT_TRUE(picture()->screen().isNull());
        EXPECT_FALSE(picture()->isVisible());
        EXPECT_TRUE(prompts.messages().empty());
    }
    void next() {
        caption()->clear(); // so that the next settled caption is the new game's
        click(&main(), "cmdRecord(0)");
    }

    const QByteArray screen = patternScreen(5);
    const QByteArray other = patternScreen(6);
};

TEST_F(LoadingScreenFrame, ShowsTheScreenOfEachKindOfGameFile) {
    // Games are listed by title: A, B, C, D.
    addGame("A snapshot", {write("Manic.sna", sna48(screen))});
    addGame("B tape", {"", "", write("Jetpac.tap", tapWithScreen(other))});
    addGame("C 128K snapshot", {"", write("Lords.z80", snapshot128("z80", other, screen, 0x08))});
    addGame("D 128K tape and snapshot",
            {"", "", "", write("Knight.tzx", tzxWithScreen(other, false))});
    program.db().execute("UPDATE Game SET SNAPath=? WHERE Game='D 128K tape and snapshot'",
                         {write("Knight.szx", snapshot128("szx", other, screen, 0x18))});
    app::frmMain& w = startOnFilesTab();

    EXPECT_EQ(find<QWidget>(&w, "fraLoadingScreen")->property("title").toString(),
              "Loading Screen");
    expectScreen(screen, "Manic.sna");
    next();
    expectScreen(other, "Jetpac.tap");
    next();
    expectScreen(screen, "Lords.z80");
    next();
    expectScreen(screen, "Knight.szx"); // SNA comes before TZX
    EXPECT_EQ(caption()->toolTip(), program.file("Knight.szx"));
}

TEST_F(LoadingScreenFrame, BrokenFilesShowNoScreenAndNoBox) {
    const QByteArray tap = tapWithScreen(screen);
    addGame("A cut tape", {"", "", write("cut.tap", tap.left(tap.size() / 2))});
    addGame("B text as tape", {"", "", "", write("readme.tzx", "Loading instructions...\n")});
    addGame("C cut snapshot", {write("cut.sna", sna48(screen).left(30000))});
    addGame("D missing file and no screen",
            {program.file("gone.sna"), "", write("basic.tap", tapWithScreen(screen.left(100)))});
    addGame("E no files", {});
    app::frmMain& w = startOnFilesTab();
    for (int game = 0; game < 5; ++game) {
        SCOPED_TRACE(w.lvwGame()->text(game + 1, 0).toStdString());
        if (game > 0) next();
        expectNone();
    }
}

TEST_F(LoadingScreenFrame, FollowsThePriorityOrderAndTheFilesTheUserChanges) {
    const QString sna = write("game.sna", sna48(screen));
    const QString tap = write("game.tap", tapWithScreen(other));
    addGame("Dizzy", {sna, "", tap});
    app::frmMain& w = startOnFilesTab();
    expectScreen(screen, "game.sna");

    // TAP moved to the top of the priority list.
    QTreeWidget* priority = list(&w, "lvwPriority");
    for (int up = 0; up < 2; ++up) {
        priority->setCurrentItem(priority->findItems("TAP", Qt::MatchExactly).first());
        click(&w, "cmdPriority(0)");
    }
    ASSERT_EQ(priority->topLevelItem(0)->text(0), "TAP");
    caption()->clear();
    expectScreen(other, "game.tap");

    // The TAP file untied from the game: the SNA's screen again.
    caption()->clear();
    prompts.answer(ui::Answer::Yes);
    click(&w, "cmdROMRemove(2)");
    expectScreen(screen, "game.sna");
}

TEST_F(LoadingScreenFrame, AChangedFileIsReadAgainWhenTheTabIsShownAgain) {
    const QString sna = write("game.sna", sna48(screen));
    addGame("Dizzy", {sna});
    app::frmMain& w = startOnFilesTab();
    expectScreen(screen, "game.sna");

    w.setCurrentTab(0);
    write("game.sna", sna48(other).left(1000)); // now broken
    caption()->clear();
    w.setCurrentTab(6);
    expectNone();
}

// Files that once crashed, froze or exhausted the program from this frame. Each game now
// shows "No loading screen found." at once, and the next game its own screen.
TEST_F(LoadingScreenFrame, HostileFilesShowNoScreenAndTheNextGameItsOwn) {
    const QString fifo = program.file("fifo.tap");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = program.file("zero.sna");
    ASSERT_TRUE(QFile::link("/dev/zero", zero));
    const QString bomb = write("bomb.tzx", bzip2Bomb(32));
    addGame("A bzip2 bomb", {"", "", "", bomb});
    addGame("B sampled recording as TZX", {"", "", "", write("csw.tzx", cswRecording(64))});
    addGame("C tape of zeros", {"", "", write("zeros.tap", QByteArray(8 << 20, '\0'))});
    addGame("D snapshot with a short screen page",
            {"", write("short.z80", z80WithShortScreenPage(100))});
    addGame("E FIFO", {"", "", fifo});
    addGame("F link to a device", {zero});
    // A hostile file first, then a good one: the good one's screen.
    addGame("G bomb before a tape", {"", "", write("good.tap", tapWithScreen(screen)), bomb});
    addGame("H plain tape", {"", "", write("Jetpac.tap", tapWithScreen(other))});
    app::frmMain& w = startOnFilesTab();
    for (int game = 0; game < 6; ++game) {
        SCOPED_TRACE(w.lvwGame()->text(game + 1, 0).toStdString());
        if (game > 0) next();
        expectNone();
    }
    // SNA, Z80, TAP, TZX by default: the tape comes before the bomb in the TZX row anyway, so
    // the bomb goes first.
    QTreeWidget* priority = list(&w, "lvwPriority");
    for (int up = 0; up < 3; ++up) {
        priority->setCurrentItem(priority->findItems("TZX", Qt::MatchExactly).first());
        click(&w, "cmdPriority(0)");
    }
    ASSERT_EQ(priority->topLevelItem(0)->text(0), "TZX");
    next();
    expectScreen(screen, "good.tap");
    next();
    expectScreen(other, "Jetpac.tap");
}

// The helper program replaced by one that never answers, as if stuck in a file.
class StuckReads : public LoadingScreenFrame {
protected:
    void SetUp() override {
        helper_ = spectrum::screenHelperProgram();
        stuck_ = write("stuck-helper", "#!/bin/sh\necho $$ > \"$0.pid.$(basename \"$1\")\"\n"
                                       "exec sleep 600\n");
        ASSERT_TRUE(QFile::setPermissions(stuck_, QFile::ReadOwner | QFile::ExeOwner));
    }
    void TearDown() override { spectrum::setScreenHelperProgram(helper_); }
    void stick() { spectrum::setScreenHelperProgram(stuck_); }
    void unstick() { spectrum::setScreenHelperProgram(helper_); }
    // The process of the stuck helper that was given the file, once it runs.
    pid_t stuckOn(const QString& fileName) {
        const QString pidFile = stuck_ + ".pid." + fileName;
        QDeadlineTimer deadline(10000);
        QByteArray pid;
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QFile f(pidFile);
            if (f.open(QIODevice::ReadOnly) && (pid = f.readAll().trimmed()).size() > 0) break;
            QThread::msleep(2);
        }
        return pid_t(pid.toLongLong());
    }
    static bool running(pid_t pid) { return ::kill(pid, 0) == 0; }

    QString helper_;
    QString stuck_;
};

TEST_F(StuckReads, TheNextGameNeverWaitsAndClosingEndsTheRead) {
    addGame("A stuck", {"", "", write("a.tap", tapWithScreen(screen))});
    addGame("B plain", {"", "", write("b.tap", tapWithScreen(other))});
    addGame("C stuck again", {"", "", write("c.tap", tapWithScreen(screen))});
    stick();
    startOnFilesTab();
    const pid_t first = stuckOn("a.tap");
    ASSERT_GT(first, 0);
    EXPECT_TRUE(running(first));

    // The user moves on: the stuck read ends, and the next game shows its screen.
    unstick();
    next();
    expectScreen(other, "b.tap");
    EXPECT_FALSE(running(first));

    // Closing the window while a read is stuck ends it with the window.
    stick();
    next();
    const pid_t second = stuckOn("c.tap");
    ASSERT_GT(second, 0);
    EXPECT_TRUE(running(second));
    main().close();
    EXPECT_FALSE(running(second));
}

TEST_F(StuckReads, AReadThatOverrunsItsTimeShowsNoScreen) {
    addGame("A stuck", {"", "", write("a.tap", tapWithScreen(screen))});
    const spectrum::ScreenLimits limits = spectrum::screenLimits();
    spectrum::setScreenLimits({.milliseconds = 300});
    stick();
    startOnFilesTab();
    const pid_t stuck = stuckOn("a.tap");
    expectNone();
    spectrum::setScreenLimits(limits);
    EXPECT_FALSE(running(stuck));
}

} // namespace
