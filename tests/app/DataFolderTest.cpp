// The user's data folder: the first start, moving an old catalogue in, one program per
// folder, and the default folders of the file dialogs.
#include "DataFolderFixture.h"

#include "app/DataFolder.h"
#include "db/Version.h"

#include <QCoreApplication>
#include <functional>
#include <optional>
#include <sys/stat.h>

namespace data_folder_tests {
namespace {

// Nothing exists beforehand, so claiming the folder and preparing the catalogue must both stay
// silent. The catalogue is prepared while the lock from claimDataFolder is still held, which is
// why tapevault.lock shows up among the data folder's files.
TEST_F(DataFolder, FirstStartCreatesTheFolderWithTheDeliveredCatalogue) {
    std::unique_ptr<QLockFile> lock = app::claimDataFolder(prompts);
    ASSERT_TRUE(lock);
    app::prepareCatalogue(prompts);
    EXPECT_TRUE(prompts.shown.empty());

    // snapshot returns a std::map, so the names come out sorted; "Spectrum…" sorts before
    // "tapevault.lock" because uppercase 'S' is below lowercase 't'.
    EXPECT_EQ(names(snapshot(data)), (QStringList{kCatalogue, "tapevault.lock"}));
    EXPECT_EQ(names(snapshot(bin)), QStringList());
    db::Database db;
    db.open(QDir(data).filePath(kCatalogue));
    // These checks tell the delivered catalogue apart from a bare schema: it already has 100
    // CrashIssues rows and a Configuration row, while Game is empty.
    EXPECT_EQ(db::Check_Version(db), 0);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM Game").toInt64(), 0);
    EXPECT_EQ(scalar(db, "SELECT count(*) FROM CrashIssues").toInt64(), 100);
    EXPECT_EQ(scalar(db, "SELECT priority FROM Configuration").toString(), "1234");
}

// Each case arranges the folders and then starts twice. Only the first start of a case that copies
// may show a box, and the old files in the program folder must come through unchanged.
TEST_F(DataFolder, AnOldCatalogueIsCopiedInOnceAndLeftAsItWas) {
    // %1 is filled with the data folder and %2 with the program folder, both in native separators.
    // The two texts differ only in whether a backup was copied too.
    const QString movedOne =
        QStringLiteral("Tapevault now keeps its catalogue in your data folder, %1.\nThe "
                       "catalogue found in %2 has been copied there; the old file is left as it "
                       "was.");
    const QString movedBoth =
        QStringLiteral("Tapevault now keeps its catalogue in your data folder, %1.\nThe "
                       "catalogue and its backup found in %2 have been copied there; the old "
                       "files are left as they were.");
    struct Case {
        const char* what;
        std::function<void()> arrange; // the folders as they are before the start
        QString box;                   // empty: no box, nothing copied
        // A negative value means the catalogue must be a zero-byte file rather than a readable
        // database.
        qint64 games;                  // in the data folder's catalogue afterwards
        qint64 backupGames;            // -1: no backup there
    };
    // bin is the program folder the fixture set, so these are the old places beside the program.
    const QString oldCatalogue = QDir(bin).filePath(kCatalogue);
    const QString oldBackup = QDir(bin).filePath(kBackup);
    const std::vector<Case> cases = {
        {"catalogue",
         [&] {
             makeCatalogue(oldCatalogue, {"Jetpac", "Pssst"});
         },
         movedOne, 2, -1},
        {"catalogue and backup",
         [&] {
             makeCatalogue(oldCatalogue, {"Jetpac", "Pssst"});
             makeCatalogue(oldBackup, {"Jetpac"});
         },
         movedBoth, 2, 1},
        {"catalogue with the journal of a run that never closed it",
         [&] {
             // The catalogue is built outside bin so that `running` can keep it open. Copying the
             // main file together with its -wal file gives bin a catalogue whose "Cookie" exists
             // only in the write-ahead log; expecting 2 games shows that the journal's contents
             // arrive in the copy.
             makeCatalogue(QDir(root.path()).filePath(kCatalogue), {"Jetpac"});
             db::Database running;
             running.open(QDir(root.path()).filePath(kCatalogue));
             insertGame(running, {.title = "Cookie"}); // still in the journal only
             // "" copies the main file and "-wal" its write-ahead log. QFile::copy fails if the
             // target exists, which is why bin is recreated before each case.
             for (const QString suffix : {"", "-wal"})
                 ASSERT_TRUE(QFile::copy(QDir(root.path()).filePath(kCatalogue) + suffix,
                                         oldCatalogue + suffix));
         },
         movedOne, 2, -1},
        {"the data folder has a catalogue already",
         [&] {
             // With three games already in the data folder, the result of 3 games and no box shows
             // that the existing catalogue is kept and the old one is not copied over it.
             makeCatalogue(oldCatalogue, {"Jetpac", "Pssst"});
             QDir().mkpath(data);
             makeCatalogue(QDir(data).filePath(kCatalogue),
                           {"Atic Atac", "Lunar Jetman", "Ah Diddums"});
         },
         "", 3, -1},
        {"an empty file is in the catalogue's place",
         [&] {
             makeCatalogue(oldCatalogue, {"Jetpac"});
             QDir().mkpath(data);
             // Opening WriteOnly creates a zero-byte file, which is closed when f goes out of
             // scope. Such a file still counts as a catalogue in place: nothing is copied and no
             // box appears.
             QFile f(QDir(data).filePath(kCatalogue));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         "", -1, -1},
    };
    // All cases share the fixture's folders, so each starts from a removed data folder and an
    // empty bin.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data).removeRecursively();
        QDir(bin).removeRecursively();
        QDir().mkpath(bin);
        c.arrange();
        // These checksums cover hidden files too, so a change to the old files, or any file
        // appearing beside them such as a journal, makes the later comparison fail.
        const auto before = snapshot(bin);

        // The first start may copy and show the box; the second must find the catalogue in place
        // and say nothing, which proves the copy happens only once.
        for (int start = 0; start < 2; ++start) {
            prompts.clear();
            // `lock` is released at the end of each pass, when the unique_ptr is destroyed, so the
            // second start can claim the folder again.
            std::unique_ptr<QLockFile> lock = app::claimDataFolder(prompts);
            ASSERT_TRUE(lock);
            // The answer for the one expected box is scripted before the box can appear. The
            // fixture's destructor calls expectAllUsed, so an answer left unused would fail the
            // test.
            if (start == 0 && !c.box.isEmpty()) prompts.ok();
            app::prepareCatalogue(prompts);
            if (start == 0 && !c.box.isEmpty()) {
                ASSERT_EQ(prompts.messages().size(), 1u);
                EXPECT_EQ(prompts.last().text,
                          c.box.arg(QDir::toNativeSeparators(data), QDir::toNativeSeparators(bin)));
                EXPECT_EQ(prompts.last().title, "Tapevault");
                EXPECT_EQ(prompts.last().icon, ui::Icon::Information);
            } else {
                EXPECT_TRUE(prompts.shown.empty()) << "start " << start;
            }
        }
        EXPECT_EQ(snapshot(bin), before); // nothing changed, nothing added or removed
        const QString catalogue = QDir(data).filePath(kCatalogue);
        if (c.games >= 0)
            EXPECT_EQ(games(catalogue), c.games);
        else
            EXPECT_EQ(QFileInfo(catalogue).size(), 0);
        const QString backup = QDir(data).filePath(kBackup);
        if (c.backupGames >= 0)
            EXPECT_EQ(games(backup), c.backupGames);
        else
            EXPECT_FALSE(QFileInfo::exists(backup));
        // By now the second start's lock has been released, so tapevault.lock must be gone as
        // well.
        for (const QString& name : names(snapshot(data)))
            EXPECT_TRUE(name == kCatalogue || name == kBackup) << name.toStdString();
    }
}

// Both an absent value and an empty string fall back to the home folder, which the fixture pointed
// HOME at.
TEST_F(DataFolder, FileDialogsStartInTheHomeFolderUnlessAFolderIsStored) {
    std::unique_ptr<QLockFile> lock = app::claimDataFolder(prompts);
    app::prepareCatalogue(prompts);
    ASSERT_TRUE(general::Open_Database(prompts));
    db::Database& db = general::connection();
    struct Case {
        QVariant stored;
        QString expected;
    };
    const Case cases[] = {
        {QVariant(), home},
        {QString(""), home},
        {QString("/media/tapes/Dizzy's Games"), "/media/tapes/Dizzy's Games"},
    };
    for (const Case& c : cases) {
        db.execute("UPDATE Configuration SET rom_path=?, image_path=?", {c.stored, c.stored});
        EXPECT_EQ(general::Get_Default_ROM_Path(prompts), c.expected);
        EXPECT_EQ(general::Get_Default_Image_Path(prompts), c.expected);
    }
    // Two answers are scripted because each of the two reads fails on the closed connection and
    // shows a box.
    db.close(); // a failed read says so and falls back on the home folder as well
    prompts.ok(2);
    EXPECT_EQ(general::Get_Default_ROM_Path(prompts), home);
    EXPECT_EQ(general::Get_Default_Image_Path(prompts), home);
    EXPECT_EQ(prompts.messages().size(), 2u);
}

TEST_F(DataFolder, ALeftoverLockIsTakenOverAndOnlyARunningTapevaultsLockIsKept) {
    const QString path = QDir(data).filePath("tapevault.lock");
    // WriteOnly truncates, so each case replaces whatever the previous one wrote.
    auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    const QString otherComputer =
        "The data folder %1 was locked by Tapevault on another computer, elsewhere.example.org. "
        "Tapevault has taken the lock over: do not use the folder from both computers at once.";
    const QString cannotRemove =
        "Tapevault cannot use its data folder, %1. Its lock file %2 is left over from an earlier "
        "run and cannot be removed (Directory not empty). Remove it, then start Tapevault again.";
    enum Outcome { Taken, Running, Refused };
    struct Case {
        const char* what;
        std::function<void()> arrange;
        Outcome outcome;
        QString box; // %1 the data folder, %2 the lock file; empty: none
        ui::Icon icon = ui::Icon::Information;
        bool ordinaryUser = false; // claimed as an ordinary user
    };
    std::unique_ptr<QLockFile> held; // a running Tapevault's
    const std::vector<Case> cases = {
        {"an empty file", [&] { write(""); }, Taken, ""},
        {"random bytes", [&] { write(QByteArray("\x93\xfe\x01junk\n\xff\x00zz", 12)); }, Taken, ""},
        {"a lock this user cannot read",
         [&] {
             write("4242\ntapevault\nhere\n");
             // Mode 0 makes the lock unreadable to anyone but root. The folders above are opened
             // up so that the ordinary user can reach the data folder and replace the lock, even
             // though it owns neither.
             ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0), 0);
             // Room for the ordinary user in the data folder.
             for (const QString& f : {root.path(), root.filePath("data")})
                 ASSERT_EQ(::chmod(QFile::encodeName(f).constData(), 0755), 0);
             ASSERT_EQ(::chmod(QFile::encodeName(data).constData(), 0777), 0);
         },
         Taken, "", ui::Icon::Information, true},
        {"an empty folder", [&] { ASSERT_TRUE(QDir().mkpath(path)); }, Taken, ""},
        {"a lock written on another computer",
         [&] {
             // The host name in this lock is the one that appears in the otherComputer text.
             write("4242\ntapevault\nelsewhere.example.org\n0123456789abcdef0123456789abcdef\n"
                   "00000000-1111-2222-3333-444444444444\n");
         },
         Taken, otherComputer},
        {"a folder with a file in it",
         [&] {
             // A folder with a file in it cannot be removed, so the claim is refused with a
             // critical box.
             ASSERT_TRUE(QDir().mkpath(path));
             QFile f(QDir(path).filePath("notes.txt"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         Refused, cannotRemove, ui::Icon::Critical},
        {"the lock of a running Tapevault",
         [&] {
             // `held` is declared outside the loop, so it stays locked while claimDataFolder runs.
             // tryLock(0) returns at once instead of waiting.
             held = std::make_unique<QLockFile>(path);
             ASSERT_TRUE(held->tryLock(0));
         },
         Running, "Tapevault is already running."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(data).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(data));
        c.arrange();
        prompts.clear();
        // An answer is scripted only when a box is expected, so the fixture's check of used
        // answers also catches a box that was never shown.
        if (!c.box.isEmpty()) prompts.ok();
        bool running = false;
        std::unique_ptr<QLockFile> lock;
        {
            // The optional limits the switch of user to this block, so root is back before the
            // checks and before the next case removes the folder.
            std::optional<OrdinaryUser> user;
            if (c.ordinaryUser) user.emplace();
            lock = app::claimDataFolder(prompts, &running);
        }
        // A refused claim gives neither a lock nor the running flag.
        EXPECT_EQ(bool(lock), c.outcome == Taken);
        EXPECT_EQ(running, c.outcome == Running);
        if (c.box.isEmpty()) {
            EXPECT_TRUE(prompts.shown.empty());
        } else {
            ASSERT_EQ(prompts.messages().size(), 1u);
            EXPECT_EQ(prompts.last().text,
                      c.box.arg(QDir::toNativeSeparators(data), QDir::toNativeSeparators(path)));
            EXPECT_EQ(prompts.last().title, "Tapevault");
            EXPECT_EQ(prompts.last().icon, c.icon);
        }
        if (c.outcome != Taken) continue;
        // The lock is now this program's own, and the next start finds nothing to say.
        qint64 pid = 0;
        // getLockInfo reads the process id from the lock file; matching this process shows the
        // leftover was replaced.
        EXPECT_TRUE(QLockFile(path).getLockInfo(&pid, nullptr, nullptr));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());
        lock.reset();
        prompts.clear();
        // The lock returned here is a temporary and is released at the end of the statement.
        EXPECT_TRUE(app::claimDataFolder(prompts));
        EXPECT_TRUE(prompts.shown.empty());
    }
}

// --- The program as a process of its own ---

TEST_F(ProgramProcess, TheCatalogueIsCreatedInTheDataFolderAndNowhereElse) {
    auto p = start();
    EXPECT_EQ(untilStarted(*p), QStringList{"started\topen"});
    quit(*p);

    // Every folder under the temporary root is searched, including home, config, cache and bin, so
    // a stray catalogue or .mdb anywhere fails the test.
    QStringList catalogues;
    QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains("Spectrum Software Database") || path.endsWith(".mdb"))
            catalogues << QDir(root.path()).relativeFilePath(path);
    }
    EXPECT_EQ(catalogues, QStringList{"data/Tapevault/" + kCatalogue});
    EXPECT_EQ(names(snapshot(data)), QStringList{kCatalogue}); // the lock went with the program
}

TEST_F(ProgramProcess, AnOldCatalogueBesideTheProgramIsCopiedInOnce) {
    makeCatalogue(QDir(bin).filePath(kCatalogue), {"Jetpac", "Pssst"});
    const auto before = snapshot(bin);
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        auto p = start();
        const QStringList lines = untilStarted(*p);
        // The box's line break is written as a backslash followed by n, so the whole message stays
        // on one output line.
        const QStringList expected =
            run == 0 ? QStringList{"box\tTapevault\tinformation\tTapevault now keeps its "
                                   "catalogue in your data folder, " +
                                       data + ".\\nThe catalogue found in " + bin +
                                       " has been copied there; the old file is left as it was.",
                                   "started\topen"}
                     : QStringList{"started\topen"};
        EXPECT_EQ(lines, expected);
        quit(*p);
    }
    EXPECT_EQ(games(QDir(data).filePath(kCatalogue)), 2);
    EXPECT_EQ(snapshot(bin), before);
}

TEST_F(ProgramProcess, ASecondStartBringsTheRunningOneToTheFrontAndEndsNotAfterItEnds) {
    auto first = start();
    ASSERT_EQ(untilStarted(*first), QStringList{"started\topen"});
    // The state reply confirms that the first window is minimized and inactive before the second
    // start.
    first->write("minimize\nstate\n");
    ASSERT_EQ(nextLine(*first), "window\tminimized\tinactive");

    auto second = start();
    // The second process must end on its own, with its whole output being that single box line.
    ASSERT_TRUE(second->waitForFinished(60000));
    EXPECT_EQ(second->exitCode(), 0);
    // One box, and the program ended without showing its window or opening the catalogue.
    EXPECT_EQ(QString::fromUtf8(second->readAllStandardOutput()),
              "box\tTapevault\tinformation\tTapevault is already running.\n");
    // The running one answered before the second ended: its window is back and active.
    first->write("state\n");
    EXPECT_EQ(nextLine(*first), "window\tnormal\tactive");
    quit(*first);

    auto third = start();
    ASSERT_EQ(untilStarted(*third), QStringList{"started\topen"});
    // The fourth start must take over this leftover lock and reach "started" with no box.
    third->kill(); // SIGKILL: the lock file stays behind
    ASSERT_TRUE(third->waitForFinished(60000));
    ASSERT_TRUE(QFileInfo::exists(QDir(data).filePath("tapevault.lock")));

    auto fourth = start();
    EXPECT_EQ(untilStarted(*fourth), QStringList{"started\topen"});
    quit(*fourth);
}

TEST_F(ProgramProcess, ARelativeXdgDataHomeIsIgnored) {
    // Started from a folder of its own with a relative XDG_DATA_HOME: the catalogue goes into
    // the default data folder below the home folder, and the working folder stays empty.
    const QString cwd = root.filePath("cwd");
    QDir().mkpath(cwd);
    // This relative value replaces the absolute XDG_DATA_HOME the fixture set.
    env.insert("XDG_DATA_HOME", "relative/data");
    auto p = start(cwd);
    EXPECT_EQ(untilStarted(*p), QStringList{"started\topen"});
    quit(*p);
    // games also runs the integrity check, so this confirms a sound, empty catalogue under the
    // default folder.
    EXPECT_EQ(games(root.filePath("home/.local/share/Tapevault/") + kCatalogue), 0);
    EXPECT_EQ(names(snapshot(cwd)), QStringList());
    EXPECT_FALSE(QFileInfo::exists(QDir(cwd).filePath("relative")));
}

} // namespace
} // namespace data_folder_tests
