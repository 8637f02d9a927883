// The data folder's lock when it cannot be written (a folder of someone else's, a full disk),
// and when several starts race for a leftover one.
#include "DataFolderFixture.h"

#include "app/DataFolder.h"
#include "app/StaleLock.h"
#include "app/frmMain.h"
#include "gamelist/GameListView.h"
#include "support/Finders.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLockFile>
#include <QSysInfo>
#include <QTabWidget>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>

namespace data_folder_tests {
namespace {

const QString kViewOnly =
    "Tapevault cannot write to its data folder, %1: %2.\nThe catalogue is open for viewing only; "
    "nothing can be changed until the folder can be written to again.";
const QString kRefused = "Tapevault cannot use its data folder, %1. Its lock file cannot be "
                         "written: %2.";

// A small file system of its own at `folder`, filled to the last byte once the test has put
// its files there: a full disk. Only where the tests may mount one (as root, with the right to
// mount); `mounted` says whether it is there.
struct FullDisk {
    explicit FullDisk(const QString& folder) : folder(QFile::encodeName(folder)) {
        QDir().mkpath(folder);
        mounted = ::mount("tapevault-test", this->folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                          "size=4m,mode=0755") == 0;
    }
    ~FullDisk() {
        if (mounted) {
            EXPECT_EQ(::umount2(folder.constData(), MNT_DETACH), 0);
        }
    }
    void fill() {
        const int fd =
            ::open((folder + "/filler").constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(fd, 0);
        const QByteArray block(4096, '\0');
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        EXPECT_EQ(errno, ENOSPC);
        ::close(fd);
    }
    QByteArray folder;
    bool mounted = false;
};

class LockedOut : public DataFolder {
protected:
    ~LockedOut() override { general::setReadOnly(false); }

    // Claims the folder as the program does (`viewing`: offering to view the catalogue) and
    // checks the one box: the system's `reason`, and whether the catalogue is open to view.
    void claimExpecting(const QString& reason, bool viewing, bool viewed) {
        SCOPED_TRACE(std::string(viewing ? "viewing offered" : "viewing not offered"));
        const auto before = snapshot(data);
        prompts.clear();
        prompts.ok();
        bool running = true, viewOnly = !viewed;
        const std::unique_ptr<QLockFile> lock =
            app::claimDataFolder(prompts, &running, viewing ? &viewOnly : nullptr);
        EXPECT_FALSE(lock);
        EXPECT_FALSE(running);
        ASSERT_EQ(prompts.messages().size(), 1u);
        const QString folder = QDir::toNativeSeparators(data);
        if (viewed) {
            EXPECT_TRUE(viewOnly);
            EXPECT_EQ(prompts.last().text, kViewOnly.arg(folder, reason));
            EXPECT_EQ(prompts.last().icon, ui::Icon::Exclamation);
        } else {
            if (viewing) {
                EXPECT_FALSE(viewOnly);
            }
            EXPECT_EQ(prompts.last().text, kRefused.arg(folder, reason));
            EXPECT_EQ(prompts.last().icon, ui::Icon::Critical);
        }
        EXPECT_EQ(prompts.last().title, "Tapevault");
        // Nothing was left behind: no lock, no file made to learn the reason.
        EXPECT_EQ(names(snapshot(data)), names(before));
    }

    // The catalogue opened as a program viewing it opens it: read, never written.
    void expectViewable(qint64 expectedGames) {
        general::setReadOnly(true);
        ASSERT_TRUE(general::Open_Database(prompts));
        db::Database& db = general::connection();
        EXPECT_EQ(scalar(db, "SELECT count(*) FROM Game").toInt64(), expectedGames);
        try {
            db.execute("UPDATE Game SET Year='1999'");
            ADD_FAILURE() << "a catalogue open for viewing took a write";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.number, 8) << e.description.toStdString(); // read-only
        }
        db.close();
    }
};

TEST_F(LockedOut, AFolderThatCannotBeWrittenGivesTheSystemsReason) {
    QDir().mkpath(data);
    for (const QString& f : {root.path(), root.filePath("data")})
        ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
    {
        OrdinaryUser user;
        claimExpecting("Permission denied", true, false); // no catalogue to view
    }
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
    makeCatalogue(QDir(data).filePath(kCatalogue), {"Jetpac", "Pssst", "Cookie"});
    ASSERT_EQ(::chmod(QFile::encodeName(QDir(data).filePath(kCatalogue)).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0555), 0);
    {
        OrdinaryUser user;
        claimExpecting("Permission denied", false, false);
        claimExpecting("Permission denied", true, true);
        expectViewable(3);
    }
    ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0755), 0);
}

TEST_F(LockedOut, AFullDiskGivesItsReasonAndTheCatalogueCanBeViewed) {
    FullDisk disk(data);
    if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
    makeCatalogue(QDir(data).filePath(kCatalogue), {"Jetpac", "Pssst"});
    disk.fill();
    claimExpecting("No space left on device", false, false);
    claimExpecting("No space left on device", true, true);
    expectViewable(2);
}

TEST_F(ProgramProcess, OnAFullDiskTheCatalogueOpensForViewingOnly) {
    FullDisk disk(data);
    if (!disk.mounted) GTEST_SKIP() << "no small file system can be mounted here";
    makeCatalogue(QDir(data).filePath(kCatalogue), {"Jetpac", "Pssst"});
    disk.fill();
    const auto before = snapshot(data);

    auto p = start();
    EXPECT_EQ(untilStarted(*p),
              QStringList(
                  {"box\tTapevault\texclamation\t" +
                       QString(kViewOnly).replace('\n', "\\n").arg(data, "No space left on device"),
                   "started\topen\tview-only"}));
    // The first game is shown; Save, Delete and Add are off, Cancel and Search on; the
    // Administer and Utilities tabs are off.
    p->write("actions\n");
    EXPECT_EQ(nextLine(*p), "actions\t00011\ttabs 11111010\tgames 2");
    quit(*p);
    // Nothing was written: no lock, no socket, no backup, the catalogue as it was.
    EXPECT_EQ(snapshot(data), before);
}

// The main window on a catalogue open for viewing only: nothing that writes is offered, as
// the user clicks through it, and closing it writes nothing (not even the backup it is set
// to make).
class ViewingOnly : public MainWindowTest {};

TEST_F(ViewingOnly, NothingThatWritesIsOffered) {
    for (const char* title : {"Jetpac", "Pssst", "Cookie"})
        insertGame(program.db(), {.title = title});
    program.db().execute("UPDATE Configuration SET create_backup=1");
    program.closeDb();
    // The data folder's files (the window's settings live apart, in the user's configuration).
    auto dataFiles = [&] {
        auto files = snapshot(program.folder());
        std::erase_if(files, [](const auto& f) { return f.first.startsWith("config/"); });
        return files;
    };
    const auto before = dataFiles();
    general::setReadOnly(true);
    app::frmMain& w = startMain();
    w.show();
    EXPECT_TRUE(prompts.shown.empty());
    EXPECT_EQ(w.lvwGame()->count(), 3);
    gamelist::GameListView* list = w.lvwGame();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->itemRect(2).center());
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "Jetpac");
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00011");
    EXPECT_EQ(enabledPattern(&w, "cmdPics", 3), "000");
    for (int tab : {5, 7})
        EXPECT_FALSE(w.tabGames->isTabEnabled(tab)) << tab;
    EXPECT_FALSE(find<QWidget>(&w, "chkFavourite")->isEnabled());
    EXPECT_EQ(enabledPattern(&w, "cmdEmuAction", 2), "00");
    EXPECT_EQ(enabledPattern(&w, "cmdROMSelect", 4), "0000");
    EXPECT_EQ(enabledPattern(&w, "cmdROMRemove", 4), "0000");
    EXPECT_EQ(enabledPattern(&w, "cmdPoke", 2), "00");
    EXPECT_FALSE(w.acceptDrops());
    // Reading goes on as ever: the next game, the filter, a reload.
    click(&w, "cmdRecord(0)");
    EXPECT_EQ(lineEdit(&w, "txtGame")->text(), "Pssst");
    EXPECT_EQ(enabledPattern(&w, "cmdAction", 5), "00011");
    lineEdit(&w, "txtFilter")->setText("co");
    EXPECT_EQ(w.lvwGame()->count(), 1);
    click(&w, "cmdReload");
    EXPECT_EQ(w.lvwGame()->count(), 3);
    EXPECT_TRUE(prompts.shown.empty());
    w.close();
    EXPECT_EQ(names(dataFiles()), names(before));
    EXPECT_EQ(dataFiles(), before);
}

// --- Starts racing for the lock ---

// What was examined as a leftover lock is removed only if it is still there: a lock another
// start has put in its place meanwhile stays.
TEST_F(DataFolder, OnlyTheEntryExaminedIsRemoved) {
    QDir().mkpath(data);
    const QString path = QDir(data).filePath("tapevault.lock");
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a damaged lock",
         [&] {
             QFile f(path);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("junk");
         }},
        {"an empty folder", [&] { ASSERT_TRUE(QDir().mkdir(path)); }},
        {"a link to nowhere", [&] { ASSERT_TRUE(QFile::link(data + "/nowhere", path)); }},
    };
    auto examine = [&] {
        struct stat st {};
        EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
        return st;
    };
    auto remove = [&] {
        const QFileInfo info(path);
        if (info.isDir() && !info.isSymLink())
            QDir().rmdir(path);
        else
            QFile::remove(path);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // Unchanged: removed.
        c.make();
        EXPECT_TRUE(app::removeIfStill(path, examine(), error));
        EXPECT_TRUE(error.isEmpty());
        EXPECT_FALSE(QFileInfo(path).exists() || QFileInfo(path).isSymLink());
        // Replaced by another start's lock after it was examined: that lock stays, held.
        c.make();
        const struct stat examined = examine();
        const int held = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        remove();
        QLockFile other(path);
        ASSERT_TRUE(other.tryLock(0));
        EXPECT_FALSE(app::removeIfStill(path, examined, error));
        EXPECT_TRUE(error.isEmpty());
        qint64 pid = 0;
        EXPECT_TRUE(QLockFile(path).getLockInfo(&pid, nullptr, nullptr));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());
        if (held >= 0) ::close(held);
        other.unlock();
    }
}

// Several starts at the same moment, with a leftover lock in the folder: whichever takes the
// lock holds it alone, and the others find it live.
TEST_F(DataFolder, StartsRacingForALeftoverLockNeverHoldItTogether) {
    const QString holders = root.filePath("holders");
    QDir().mkpath(holders);
    const QString path = QDir(data).filePath("tapevault.lock");
    const std::vector<std::function<void()>> leftovers = {
        [&] { // a run that crashed: its program has gone
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("999999999\ntapevault\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        },
        [&] {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray("\x93\xfe\x01junk\n", 9));
        },
        [&] { ASSERT_TRUE(QDir().mkpath(path)); },
    };
    constexpr int kRacers = 4;
    for (int round = 0; round < int(leftovers.size()); ++round) {
        SCOPED_TRACE(round);
        QDir(data).removeRecursively();
        QDir().mkpath(data);
        leftovers[size_t(round)]();
        const QString go = root.filePath(QStringLiteral("go%1").arg(round));
        std::vector<std::unique_ptr<QProcess>> racers;
        for (int i = 0; i < kRacers; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            p->start(LOCK_RACER, {data, go, holders, "300"});
            ASSERT_TRUE(p->waitForStarted(30000));
            racers.push_back(std::move(p));
        }
        for (auto& p : racers) {
            while (!p->canReadLine())
                ASSERT_TRUE(p->waitForReadyRead(30000));
            ASSERT_EQ(p->readLine(), "ready\n");
        }
        QFile(go).open(QIODevice::WriteOnly);
        int locked = 0;
        for (auto& p : racers) {
            ASSERT_TRUE(p->waitForFinished(60000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            EXPECT_TRUE(out == "locked\n" || out == "box\tTapevault is already running.\n" ||
                        out.contains("keeps changing"))
                << out.toStdString();
            if (out == "locked\n") ++locked;
        }
        EXPECT_GE(locked, 1);
    }
}

} // namespace
} // namespace data_folder_tests
