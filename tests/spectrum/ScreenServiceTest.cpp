// The screen service: one helper that reads every file in a child of its own, the queue of
// reads, and what becomes of a helper or a read that goes wrong.
#include "spectrum/ScreenService.h"

#include "spectrum/GameFiles.h"
#include "spectrum/HelperStandIns.h"
#include "spectrum/HostileFiles.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <unistd.h>

using namespace spectrum_test;
using spectrum::ScreenAsk;
using spectrum::ScreenRead;
using spectrum::ScreenService;

namespace {

ScreenAsk askFor(const QString& path, int milliseconds = 0) {
    ScreenAsk ask;
    ask.source.path = path;
    ask.milliseconds = milliseconds;
    ask.remembered = false;
    return ask;
}

// The processes the helper has started and not yet seen end: its reads.
int readsRunning(qint64 helper) {
    QDir tasks(QStringLiteral("/proc/%1/task").arg(helper));
    int n = 0;
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task + QStringLiteral("/children")));
        const QByteArray pids = f.open(QIODevice::ReadOnly) ? f.readAll().simplified() : "";
        if (!pids.isEmpty()) n += int(pids.count(' ')) + 1;
    }
    return n;
}

bool eventually(const std::function<bool()>& done, int ms = 10000) {
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QThread::msleep(2);
    return done();
}

class Service : public ::testing::Test {
protected:
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes)) << name.toStdString();
        return path;
    }
    QTemporaryDir dir;
    const QByteArray screen = patternScreen(21);
    const QByteArray other = patternScreen(22);
};

TEST_F(Service, OneHelperReadsEveryFileAndOutlivesReadsThatCrashOrOverrunTheirTime) {
    ScreenService service(1);
    const QString tap = write("game.tap", tapWithScreen(screen));
    const QString bomb = write("bomb.tzx", bzip2Bomb(64));
    const spectrum::ScreenResult first = service.run(askFor(tap));
    EXPECT_EQ(first.outcome, ScreenRead::Found);
    EXPECT_EQ(first.screen, screen);
    const qint64 helper = service.helperProcessId();
    ASSERT_GT(helper, 0);

    // A read past its time is ended, and the helper goes on.
    EXPECT_EQ(service.run(askFor(bomb, 1)).outcome, ScreenRead::TimedOut);
#if !defined(TAPEVAULT_SANITIZED) // there the address space is not limited
    {
        // A read that runs out of memory unpacking ends by a signal, as a fault in the library
        // would.
        LimitsInUse tight({.memoryBytes = 4ll << 20});
        EXPECT_EQ(service.run(askFor(bomb)).outcome, ScreenRead::Crashed);
    }
#endif
    const spectrum::ScreenResult after = service.run(askFor(write("other.sna", sna48(other))));
    EXPECT_EQ(after.outcome, ScreenRead::Found);
    EXPECT_EQ(after.screen, other);
    EXPECT_EQ(service.helperProcessId(), helper);
    EXPECT_TRUE(eventually([&] { return readsRunning(helper) == 0; }));
}

TEST_F(Service, FilesOnDiskMembersOfArchivesAndBytesAlreadyRead) {
    ScreenService service;
    const QByteArray tap = tapWithScreen(screen);
    const QString sides = write("Sides.zip", zippedMembers({{"README.TXT", "Side A first"},
                                                            {"SIDEA.TAP", tapWithScreen(other)},
                                                            {"SIDEB.TAP", tap}}));
    const QString notZip = write("Fake.zip", tap);
    const struct Case {
        const char* name;
        spectrum::ScreenSource source;
        ScreenRead outcome;
        QByteArray screen;
        const char* member;
    } cases[] = {
        {"a named member", {sides, "SIDEB.TAP", true}, ScreenRead::Found, screen, "SIDEB.TAP"},
        {"the first member", {sides, "", true}, ScreenRead::Found, other, "SIDEA.TAP"},
        {"a member it lacks", {sides, "SIDEC.TAP", true}, ScreenRead::None, {}, ""},
        {"an archive that is none", {notZip, "", true}, ScreenRead::None, {}, ""},
        {"a plain file", {write("plain.tap", tap)}, ScreenRead::Found, screen, ""},
        {"bytes of a file never written",
         {dir.filePath("nowhere/game.tap"), "", false, tap},
         ScreenRead::Found,
         screen,
         ""},
        {"bytes of an archive",
         {dir.filePath("nowhere/x.zip"), "SIDEB.TAP", true, zippedMembers({{"SIDEB.TAP", tap}})},
         ScreenRead::Found,
         screen,
         "SIDEB.TAP"},
        {"too many bytes",
         {dir.filePath("big.tap"), "", false, QByteArray(17 << 20, '\0')},
         ScreenRead::Refused,
         {},
         ""},
        {"a missing file", {dir.filePath("gone.tap")}, ScreenRead::None, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenAsk ask;
        ask.source = c.source;
        const spectrum::ScreenResult result = service.run(ask);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.screen, c.screen);
        EXPECT_EQ(result.member, c.member);
    }
    // A snapshot's machine, and none for a tape.
    ScreenAsk machine;
    machine.kind = spectrum::ScreenAskKind::Machine;
    machine.source.path = write("game128.z80", snapshot128("z80", screen, other, 0x10));
    EXPECT_EQ(service.run(machine).machine, "128K");
    machine.source.path = sides;
    machine.source.archive = true;
    EXPECT_EQ(service.run(machine).outcome, ScreenRead::None);
}

TEST_F(Service, TheMostWantedGoFirstThenTheLatestAndWhatIsDroppedIsNeverRead) {
    const QString slow = write("slow.tzx", bzip2Bomb(64));
    const QString tap = write("game.tap", tapWithScreen(screen));
    std::mutex lock;
    QStringList order;
    // One read at a time; the slow one, most wanted of all, first, so that the others wait in
    // the queue while it is read.
    ScreenService service(1);
    const auto ask = [&](const QString& name, const QString& path, int priority) {
        ScreenAsk a = askFor(path);
        a.priority = priority;
        return service.submit(a, [&, name](const spectrum::ScreenResult&) {
            std::lock_guard guard(lock);
            order << name;
        });
    };
    ask("slow", slow, 10);
    ask("a", tap, 0);
    const ScreenService::Ticket dropped = ask("b", tap, 0);
    ask("c", tap, 5);
    ask("d", tap, 0);
    service.cancel(dropped);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard guard(lock);
        return order.size() == 4;
    }));
    // Had the dropped one stayed in the queue, it would come before a read less wanted still.
    ask("e", tap, -1);
    ASSERT_TRUE(eventually([&] {
        std::lock_guard guard(lock);
        return order.size() == 5;
    }));
    EXPECT_EQ(order, (QStringList{"slow", "c", "d", "a", "e"}));
}

TEST_F(Service, AHelperThatHangsEndsOrSaysTooMuchIsEndedAndStartedAgain) {
    ScreenService service;
    const QString tap = write("game.tap", tapWithScreen(screen));
    const struct {
        StandIn kind;
        ScreenRead outcome;
    } cases[] = {
        {StandIn::Hangs, ScreenRead::TimedOut},
        {StandIn::Crashes, ScreenRead::Crashed},
        {StandIn::Babbles, ScreenRead::Crashed},
        {StandIn::Floods, ScreenRead::Crashed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        const QString standIn =
            writeHelperStandIn(dir.filePath(QStringLiteral("helper%1").arg(int(c.kind))), c.kind);
        qint64 pid = 0;
        {
            HelperInUse wrong(standIn);
            EXPECT_EQ(service.run(askFor(tap, 300)).outcome, c.outcome);
            pid = standInPid(standIn);
        }
        ASSERT_GT(pid, 0);
        EXPECT_TRUE(processGone(pid));
        // A helper that said too much was cut short long before it could write it all.
        EXPECT_FALSE(QFile::exists(standIn + ".done"));
        // The program's own helper is started again and reads the file.
        const spectrum::ScreenResult again = service.run(askFor(tap));
        EXPECT_EQ(again.outcome, ScreenRead::Found);
        EXPECT_EQ(again.screen, screen);
    }
}

TEST_F(Service, TheHelperHasNoDescriptorOfTheProgramsButItsOwn) {
    // A descriptor of the program's that children would keep, as an archive library leaves one.
    const QString kept = write("kept.dat", "catalogue");
    const int open = ::open(QFile::encodeName(kept).constData(), O_RDONLY);
    ASSERT_GE(open, 0);
    const QString standIn =
        writeHelperStandIn(dir.filePath("lister"), StandIn::Hangs, "ls /proc/$$/fd > \"$0.fds\"");
    ScreenService service;
    HelperInUse lister(standIn);
    service.start();
    ASSERT_GT(standInPid(standIn), 0);
    QFile fds(standIn + ".fds");
    ASSERT_TRUE(fds.open(QIODevice::ReadOnly));
    const QList<QByteArray> listed = fds.readAll().simplified().split(' ');
    EXPECT_FALSE(listed.contains(QByteArray::number(open))) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains("0") && listed.contains("1") && listed.contains("2"));
    ::close(open);
}

TEST_F(Service, RequestsOfTheWindowsThreadAnswerFromItsEventLoopOnlyWhileWanted) {
    const QString tap = write("game.tap", tapWithScreen(screen));
    const QString sna = write("game.sna", sna48(other));
    spectrum::ScreenRequests requests;
    QSignalSpy spy(&requests, &spectrum::ScreenRequests::answered);
    const quint64 dropped = requests.ask(askFor(tap));
    const quint64 wanted = requests.ask(askFor(sna));
    requests.drop(dropped);
    ASSERT_TRUE(spy.wait(10000));
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy[0][0].toULongLong(), wanted);
    EXPECT_EQ(spy[0][1].value<spectrum::ScreenResult>().screen, other);
    EXPECT_EQ(requests.waiting(), 0);

    // Destroyed while its reads run: nothing reaches it afterwards.
    {
        spectrum::ScreenRequests gone;
        gone.ask(askFor(tap));
        gone.ask(askFor(dir.filePath("missing.tap")));
    }
    const quint64 last = requests.ask(askFor(tap));
    ASSERT_TRUE(spy.wait(10000));
    EXPECT_EQ(spy.last()[0].toULongLong(), last);
}

} // namespace
