// The "Loading Screen" frame of the Files tab: the screen read from the game's own files.
#include "emulators/LoadingScreenFrame.h"
#include "app/frmMain.h"
#include "db/Database.h"
#include "emulators/FilesPage.h"
#include "gamelist/GameListView.h"
#include "shell/General.h"
#include "spectrum/GameFiles.h"
#include "spectrum/HelperStandIns.h"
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
    // The main window on the Files tab, shown as the user sees it; what the frame shows is
    // followed from the start.
    app::frmMain& startOnFilesTab() {
        app::frmMain& w = startMain();
        QObject::connect(w.files().fraLoadingScreen, &emulators::LoadingScreenFrame::shown, &w,
                         [this](const QString& caption) { shown_ << caption; });
        w.show();
        w.setCurrentTab(6);
        return w;
    }
    QLabel* caption() { return find<QLabel>(&main(), "lblLoadingScreen"); }
    emulators::ScreenPicture* picture() {
        return find<emulators::ScreenPicture>(&main(), "picLoadingScreen");
    }
    // What the frame settles on once the files have been read. Whatever it showed since the
    // last step is that same answer: never another game's screen, nor "none" while a read was
    // still running.
    QString settledCaption() {
        QDeadlineTimer deadline(10000);
        while (shown_.isEmpty() && !deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(2);
        }
        if (shown_.isEmpty()) return QString();
        for (const QString& c : shown_)
            EXPECT_EQ(c, shown_.first()) << "shown: " << shown_.join(" | ").toStdString();
        EXPECT_EQ(caption()->text(), shown_.last());
        return shown_.first();
    }
    // From here on only what the frame shows next counts.
    void forget() { shown_.clear(); }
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
        forget(); // the next settled caption is the new game's
        click(&main(), "cmdRecord(0)");
    }

    const QByteArray screen = patternScreen(5);
    const QByteArray other = patternScreen(6);
    QStringList shown_;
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
    forget();
    expectScreen(other, "game.tap");

    // The TAP file untied from the game: the SNA's screen again.
    forget();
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
    forget();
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

// A read that runs out of time or memory ends in its own process: the game shows no screen, and
// the same helper reads the next game's file.
TEST_F(LoadingScreenFrame, AReadThatRunsOutOfTimeOrMemoryShowsNoScreenAndTheHelperGoesOn) {
    const QByteArray bomb = bzip2Bomb(64);
    addGame("A plain", {"", "", write("a.tap", tapWithScreen(screen))});
    addGame("B out of time", {"", "", "", write("slow.tzx", bomb)});
    addGame("C out of memory", {"", "", "", write("large.tzx", bomb)});
    addGame("D plain", {"", "", write("d.tap", tapWithScreen(other))});
    startOnFilesTab();
    expectScreen(screen, "a.tap");
    const qint64 helper = spectrum::ScreenService::instance().helperProcessId();
    ASSERT_GT(helper, 0);
    const spectrum::ScreenLimits shortOfTime{.milliseconds = 1};
    // Where the address space is not limited (address-sanitised builds), the bomb is refused
    // by its size instead: no screen either way.
    const spectrum::ScreenLimits shortOfMemory{.memoryBytes = 4ll << 20};
    for (const spectrum::ScreenLimits& limits : {shortOfTime, shortOfMemory}) {
        const LimitsInUse tight(limits);
        next();
        expectNone();
    }
    next();
    expectScreen(other, "d.tap");
    EXPECT_EQ(spectrum::ScreenService::instance().helperProcessId(), helper);
}

// The helper program replaced by stand-ins that go wrong: one that never answers, as if stuck
// in a file, one that ends at once, one that floods its answer.
class StuckReads : public LoadingScreenFrame {
protected:
    void SetUp() override {
        helper_ = spectrum::screenHelperProgram();
        stuck_ = writeHelperStandIn(program.file("stuck-helper"), StandIn::Hangs);
        ASSERT_FALSE(stuck_.isEmpty());
    }
    void TearDown() override { spectrum::setScreenHelperProgram(helper_); }
    void use(const QString& helper) { spectrum::setScreenHelperProgram(helper); }
    void stick() { use(stuck_); }
    void unstick() { use(helper_); }
    static bool running(qint64 pid) { return !processGone(pid, 0); }

    QString helper_;
    QString stuck_;
};

TEST_F(StuckReads, TheNextGameNeverWaitsAndClosingEndsTheRead) {
    addGame("A stuck", {"", "", write("a.tap", tapWithScreen(screen))});
    addGame("B plain", {"", "", write("b.tap", tapWithScreen(other))});
    addGame("C stuck again", {"", "", write("c.tap", tapWithScreen(screen))});
    stick();
    startOnFilesTab();
    const qint64 first = standInPid(stuck_);
    ASSERT_GT(first, 0);
    EXPECT_TRUE(running(first));

    // The user moves on: the stuck helper is ended, and the next game shows its screen.
    unstick();
    next();
    expectScreen(other, "b.tap");
    EXPECT_FALSE(running(first));

    // Closing the window while a read is stuck ends it with the window.
    stick();
    next();
    const qint64 second = standInPid(stuck_);
    ASSERT_GT(second, 0);
    EXPECT_TRUE(running(second));
    main().close();
    EXPECT_TRUE(processGone(second, 2000));
}

TEST_F(StuckReads, AReadThatOverrunsItsTimeShowsNoScreen) {
    addGame("A stuck", {"", "", write("a.tap", tapWithScreen(screen))});
    const LimitsInUse shortTime({.milliseconds = 300});
    stick();
    startOnFilesTab();
    const qint64 stuck = standInPid(stuck_);
    expectNone();
    EXPECT_FALSE(running(stuck));
}

// Whatever the helper does, a game shows "No loading screen found." and the window goes on;
// once the program's own helper is back, the next game shows its screen.
TEST_F(StuckReads, AHelperThatHangsEndsOrFloodsShowsNoScreenAndTheNextGameItsOwn) {
    const QString crashes = writeHelperStandIn(program.file("crashes"), StandIn::Crashes);
    const QString floods = writeHelperStandIn(program.file("floods"), StandIn::Floods);
    addGame("A stuck", {"", "", write("a.tap", tapWithScreen(screen))});
    addGame("B crashed", {"", "", write("b.tap", tapWithScreen(screen))});
    addGame("C flooded", {"", "", write("c.tap", tapWithScreen(screen))});
    addGame("D plain", {"", "", write("d.tap", tapWithScreen(other))});
    const LimitsInUse shortTime({.milliseconds = 300});
    stick();
    app::frmMain& w = startOnFilesTab();
    for (const QString& helper : {stuck_, crashes, floods}) {
        SCOPED_TRACE(helper.toStdString());
        use(helper);
        if (helper != stuck_) next();
        expectNone();
        EXPECT_TRUE(processGone(standInPid(helper)));
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_FALSE(QFile::exists(floods + ".done"));
    unstick();
    next();
    expectScreen(other, "d.tap");
}

} // namespace
