/*
 * Checks that walk() gathers a folder's files into a Tree and that planGames() groups them into
 * games, each with its files per type, its pictures and its poke files. The WalkTest fixture
 * builds files under a temporary folder, walks it while collecting every reported line, and
 * renders a Plan as one text line per game, so a whole result compares as a string list. Further
 * cases cover unreadable folders, symbolic links, names that are not valid UTF-8, and a stop
 * callback that ends the walk.
 */
#include "ScanFiles.h"

#include "scan/Plan.h"
#include "scan/Walk.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scan;
using namespace scan_test;

namespace {

class WalkTest : public ::testing::Test {
protected:
    // This body runs before the QTemporaryDir member is destroyed, since members go after it, so
    // removeTree clears the folder first.
    ~WalkTest() override { removeTree(dir.path()); }
    QString at(const QString& relative) const { return dir.path() + QLatin1Char('/') + relative; }
    void make(const QString& relative) { makeFile(at(relative)); }

    // The walk of the whole folder; every reported line lands in `reports`.
    Tree walked() {
        Tree tree;
        // An empty stop callback is passed, and the walk is expected to report success.
        EXPECT_TRUE(walk(dir.path(), tree, [this](const QString& line) { reports << line; }, {}));
        return tree;
    }
    // A file by its path below the folder.
    QString relative(const Tree& tree, int file) const {
        // The folder path and its slash are stripped: with the folder at /tmp/x, the path
        // /tmp/x/sub/Zoom.sna becomes sub/Zoom.sna. The index is a position in tree.files.
        return tree.pathOf(tree.files[size_t(file)]).mid(dir.path().size() + 1);
    }
    // One line per game: title|year|publisher, then each file type's files in the order they
    // are tried, the pictures with their titles, and the poke files.
    QStringList described(const Tree& tree, const Plan& plan) const {
        // Index t of a game's candidates matches these names, so types appear in the order SNA,
        // Z80, TAP, TZX.
        static const char* types[] = {"SNA", "Z80", "TAP", "TZX"};
        QStringList out;
        for (const PlannedGame& g : plan.games) {
            QStringList parts{g.name.title, g.name.year, g.name.publisher};
            for (int t = 0; t < 4; ++t) {
                QStringList files;
                for (int f : g.candidates[size_t(t)])
                    files << relative(tree, f);
                // A type with no files is left out, so a game with only a tape file shows just
                // TZX=.
                if (!files.isEmpty()) parts << QLatin1String(types[t]) + '=' + files.join(',');
            }
            for (const PlannedPicture& p : g.pictures)
                parts << "picture=" + relative(tree, p.file) + " as " + p.title;
            for (int p : g.pokes)
                parts << "pokes=" + relative(tree, p);
            // A game without year or publisher keeps its empty fields, which gives lines starting
            // ACE2|||.
            out << parts.join('|');
        }
        return out;
    }

    QTemporaryDir dir;
    QStringList reports;
};

TEST_F(WalkTest, FilesAreGroupedIntoGamesWithTheirPicturesAndPokes) {
    for (const char* f : {
             "Manic Miner (1983)(Bug-Byte).tap",
             "Manic Miner (1983)(Bug-Byte)[a].tap",
             "manic miner (1983)(bug-byte)[a2].TAP",
             "MANIC MINER (1983)(BUG-BYTE).tzx",
             "Manic Miner (1983)(Bug-Byte).scr",
             "Manic Miner (1997)(Remake Team).tap", // another year: another game
             "ACE2.TAP",
             "AcE2.Z80",
             "SCRSHOT/ace2.scr",
             "inlays/ACE2.jpg",
             "POKES/Ace2.pok",
             "Ace2.pok",
             "misc/ACE2.png", // not a picture folder
             "Hobbit, The (1982)(Melbourne House).tzx",
             "sub/Zoom (1983)(Quicksilva).sna",
             "sub/Screenshots/zoom (1983)(quicksilva).PNG",
             "sub/Zoom (1983)(Quicksilva).gif",
             "readme.txt",
             ".hidden.tap",
             "._Zoom (1983)(Quicksilva).sna",
             ".Trash/Deleted (1985)(Gone).tap",
             "Alone.scr", // a picture with no game file
         })
        make(QString::fromUtf8(f));

    const Tree tree = walked();
    EXPECT_TRUE(reports.isEmpty()) << reports.join('\n').toStdString();
    // Nine game files: five for Manic Miner, ACE2.TAP and AcE2.Z80, the Hobbit tape and the Zoom
    // snapshot. Names starting with a dot, and everything under .Trash, are not counted, and
    // neither are picture, poke or text files.
    EXPECT_EQ(tree.gameFiles, 9);
    const Plan plan = planGames(tree);
    // The picture with no game file does not appear in plan.untitled or as a game.
    EXPECT_TRUE(plan.untitled.empty());
    // Names match regardless of letter case, so ACE2.TAP, AcE2.Z80 and the ACE2 pictures and pokes
    // form one game, while the 1997 Manic Miner stands apart by its year. Within TAP the unflagged
    // name comes first, then [a2] before [a], since 2 sorts before ]. A picture found in a folder
    // such as inlays or Screenshots gets that folder's name appended to its title; misc/ACE2.png
    // is not attached. The name Hobbit, The is shown as The Hobbit.
    EXPECT_EQ(described(tree, plan),
              QStringList({
                  "ACE2|||Z80=AcE2.Z80|TAP=ACE2.TAP|picture=inlays/ACE2.jpg as ACE2 (inlays)|"
                  "picture=SCRSHOT/ace2.scr as ACE2 (SCRSHOT)|pokes=Ace2.pok|pokes=POKES/Ace2.pok",
                  "The Hobbit|1982|Melbourne House|TZX=Hobbit, The (1982)(Melbourne House).tzx",
                  "Manic Miner|1983|Bug-Byte|"
                  "TAP=Manic Miner (1983)(Bug-Byte).tap,manic miner (1983)(bug-byte)[a2].TAP,"
                  "Manic Miner (1983)(Bug-Byte)[a].tap|TZX=MANIC MINER (1983)(BUG-BYTE).tzx|"
                  "picture=Manic Miner (1983)(Bug-Byte).scr as Manic Miner (1983)(Bug-Byte)",
                  "Manic Miner|1997|Remake Team|TAP=Manic Miner (1997)(Remake Team).tap",
                  "Zoom|1983|Quicksilva|SNA=sub/Zoom (1983)(Quicksilva).sna|"
                  "picture=sub/Zoom (1983)(Quicksilva).gif as Zoom (1983)(Quicksilva)|"
                  "picture=sub/Screenshots/zoom (1983)(quicksilva).PNG as Zoom (1983)(Quicksilva) "
                  "(Screenshots)",
              }));
}

TEST_F(WalkTest, AnUnflaggedFileComesFirstWhateverTheNameOrder) {
    make("Alien 8 (1985)(Ultimate)[a].z80");
    make("Alien 8 (1985)(Ultimate)(Side B).z80");
    make("Alien 8 (1985)(Ultimate)[!].z80");
    const Tree tree = walked();
    const Plan plan = planGames(tree);
    ASSERT_EQ(plan.games.size(), 1u);
    // The (Side B) file has no bracketed flag and leads; of the two flagged files, [!] comes
    // before [a].
    EXPECT_EQ(described(tree, plan).front(),
              "Alien 8|1985|Ultimate|Z80=Alien 8 (1985)(Ultimate)(Side B).z80,"
              "Alien 8 (1985)(Ultimate)[!].z80,Alien 8 (1985)(Ultimate)[a].z80");
}

TEST_F(WalkTest, UnreadableFoldersAndLinkLoopsAreReportedAndPassedOver) {
    make("Game (1984)(Pub).tap");
    make("deep/More (1985)(Pub).tzx");
    // This folder cannot be entered, and it is reported below with the system's error text.
    makeUnreadableFolder(at("locked"));
    // Links: back to the top (a loop), to a file elsewhere, to nothing.
    QTemporaryDir elsewhere;
    makeFile(elsewhere.path() + "/Linked (1986)(Pub).sna");
    // deep/up points back at the walked folder, so following it would loop.
    ASSERT_EQ(symlink(QFile::encodeName(dir.path()).constData(),
                      QFile::encodeName(at("deep/up")).constData()),
              0);
    ASSERT_EQ(symlink(QFile::encodeName(elsewhere.path() + "/Linked (1986)(Pub).sna").constData(),
                      QFile::encodeName(at("Linked (1986)(Pub).sna")).constData()),
              0);
    // A link to a path that does not exist is neither listed nor reported.
    ASSERT_EQ(symlink("/nonexistent/x.tap", QFile::encodeName(at("broken.tap")).constData()), 0);

    Tree tree;
    {
        // The walk happens only while this guard is alive.
        NoReadOverride asAUser;
        tree = walked();
    }
    ::chmod(QFile::encodeName(at("locked")).constData(), 0755);

    QStringList found;
    for (size_t i = 0; i < tree.files.size(); ++i)
        found << relative(tree, int(i));
    // The linked file is listed under its link's name inside the folder, and top-level files come
    // before deep/. broken.tap, deep/up and locked add no files.
    EXPECT_EQ(found, QStringList({"Game (1984)(Pub).tap", "Linked (1986)(Pub).sna",
                                  "deep/More (1985)(Pub).tzx"}));
    // Each problem gives one line, in walk order: the loop found under deep comes before the
    // locked folder.
    EXPECT_EQ(reports,
              QStringList({
                  "Not followed: " + at("deep/up") + " (a link to a folder already scanned)",
                  "Could not read folder: " + at("locked") + " (Permission denied)",
              }));
}

// Such a name could not be handed to an emulator or a viewer: the file is listed apart, and a
// folder so named is reported and not entered.
TEST_F(WalkTest, NamesThatAreNotUtf8AreSetApart) {
    const QByteArray root = QFile::encodeName(dir.path());
    makeFile(root + "/Caf\xe9 \xff (1984)(Pub).tap");
    makeFile(root + "/Caf\xe9.pok");
    makeFile(root + "/readme\xe9.txt");
    // The name is split into two literals so the hex escape does not swallow the e that follows
    // it.
    makeFile(root + "/Ent\xe9"
                    "e/Inside (1985)(Pub).tap");
    make("Fine (1984)(Pub).tap");
    const Tree tree = walked();
    // Only Fine is listed. The .tap and .pok with bad names go to tree.unusable with their kinds
    // kept, the .txt is dropped, and nothing inside the badly named folder is seen.
    ASSERT_EQ(tree.files.size(), 1u);
    EXPECT_EQ(relative(tree, 0), "Fine (1984)(Pub).tap");
    EXPECT_EQ(tree.gameFiles, 1);
    ASSERT_EQ(tree.unusable.size(), 2u);
    EXPECT_EQ(tree.unusable[0].shown,
              dir.path() + QString::fromUtf8("/Caf\xef\xbf\xbd \xef\xbf\xbd (1984)(Pub).tap"));
    EXPECT_EQ(tree.unusable[0].kind, FileKind::Tap);
    EXPECT_EQ(tree.unusable[1].kind, FileKind::Pok);
    EXPECT_EQ(reports, QStringList({"Not scanned: " + dir.path() +
                                    QString::fromUtf8("/Ent\xef\xbf\xbd"
                                                      "e") +
                                    " (its name is not valid UTF-8, so its files could not be "
                                    "handed to an emulator or viewer)"}));
}

TEST_F(WalkTest, AStopBetweenFoldersEndsTheWalk) {
    make("a/One.tap");
    make("b/Two.tap");
    Tree tree;
    int asked = 0;
    EXPECT_FALSE(walk(
        dir.path(), tree, [](const QString&) {}, [&asked] { return ++asked < 2; }));
    // asked staying at 2 shows the walk stopped asking once told to end, and walk returned false.
    EXPECT_EQ(asked, 2);
}

} // namespace
