/*
 * Tests for building an index from a folder of DAT files, looking files up in it by size, CRC32
 * and SHA-1, and keeping it in an index file through openDatIndex. Before each test the fixture
 * writes a DAT folder with two readable DAT files (one in a subfolder with an upper-case .XML
 * name), one in a hidden folder, a text file and a plain-text GAMES.DAT. Each test then changes
 * that folder or the saved index file and checks what build, load, isCurrent and openDatIndex
 * give. It also checks the counts in BuildSummary and the lines the report hook collects. Faults
 * in the file system are made with POSIX calls, so these tests need a POSIX system.
 */
#include "CollectionFiles.h"
#include "ScanFiles.h"

#include "scan/DatIndex.h"
#include "scan/Identify.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <climits>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

using namespace scan;
using namespace scan_test;

namespace {

// Small stand-ins for Spectrum files: what matters is that their contents differ.
const QByteArray kFirelord = QByteArray("FIRELORD snapshot ") + QByteArray(300, '\x11');
// These contents are listed twice: as the Firelord manual in the Z80 DAT and as the Ace tape in
// the TAP DAT.
const QByteArray kAce = QByteArray("ACE tape ") + QByteArray(200, '\x22');
const QByteArray kElite = QByteArray("ELITE disk ") + QByteArray(500, '\x33');

// The constructor rewrites the whole DAT folder for each test; a test changes it by writing over
// the same relative names or adding new ones.
class DatIndexTest : public ::testing::Test {
protected:
    DatIndexTest() {
        // The [manual] entry names a .pdf with the contents of kAce, so the first test can check
        // that only a Spectrum file's entry identifies those contents.
        write("Sinclair ZX Spectrum - Games - [Z80].dat",
              datFile("Sinclair ZX Spectrum - Games - [Z80]",
                      {{"Firelord (1986)(Hewson Consultants)[a]",
                        "Firelord (1986)(Hewson Consultants)[a].z80",
                        kFirelord,
                        {}},
                       {"Firelord (1986)(Hewson Consultants)[manual]",
                        "Firelord (1986)(Hewson Consultants)[manual].pdf",
                        kAce,
                        {}}}));
        // An upper-case .XML name in a subfolder, which the first test expects to be read like any
        // .dat file.
        write("Applications/Sinclair ZX Spectrum - Games - [TAP].XML",
              datFile("Sinclair ZX Spectrum - Games - [TAP]",
                      {{"Ace (1986)(Cascade Games)", "Ace (1986)(Cascade Games).tap", kAce, {}}}));
        // Passed over: hidden, not a DAT file by name, and an SGD data file (refused).
        write(".old/Old.dat", datFile("Old", {{"Old", "old.dsk", kElite, {}}}));
        write("readme.txt", "Not a DAT file");
        // A DAT name over text that is not XML: the first test expects it counted as a DAT file,
        // refused, and named in the only report line.
        write("GAMES.DAT", "Elite                         Firebird 1985\r\n");
    }

    // Paths are relative to the DAT folder and may hold subfolders, which these tests rely on
    // makeFile to make.
    void write(const QString& relative, const QByteArray& content) {
        makeFile(datFolder() + '/' + relative, content);
    }
    QString datFolder() const { return dir.filePath(QStringLiteral("dats")); }
    // The fixture does not make the data folder; the test with links and FIFOs makes it before
    // putting anything there.
    QString indexFile() const { return dir.filePath(QStringLiteral("data/dats.index")); }
    QByteArray indexBytes() const {
        QFile file(indexFile());
        // "(none)" stands for a missing or unopenable index, so it never equals the bytes of an
        // index that was saved.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }

    QStringList reports;
    // Only the third hook, the one handed report lines, is set; every line is collected so that a
    // test can compare the whole list.
    BuildHooks hooks{{}, {}, [this](const QString& line) { reports << line; }};
    // A fresh folder for each test, removed with the fixture, so no index or DAT file outlives the
    // test.
    QTemporaryDir dir;
};

// Folds a lookup into one string, so that one EXPECT_EQ checks both whether and what was found.
QString gameOf(const std::optional<Identified>& found) {
    return found ? found->game : QStringLiteral("(unidentified)");
}

TEST_F(DatIndexTest, IdentifiesFilesBySizeCrcAndSha1) {
    BuildSummary summary;
    const std::optional<DatIndex> index = DatIndex::build(datFolder(), hooks, &summary);
    ASSERT_TRUE(index);

    const std::optional<Identified> firelord = identifyData(*index, kFirelord);
    ASSERT_TRUE(firelord);
    EXPECT_EQ(firelord->game, "Firelord (1986)(Hewson Consultants)[a]");
    EXPECT_EQ(firelord->rom, "Firelord (1986)(Hewson Consultants)[a].z80");
    EXPECT_EQ(firelord->datFile, datFolder() + "/Sinclair ZX Spectrum - Games - [Z80].dat");
    EXPECT_EQ(firelord->datName, "Sinclair ZX Spectrum - Games - [Z80]");
    EXPECT_TRUE(firelord->bySha1);
    // Found in a folder below, through the entry for a Spectrum file only (the same contents
    // are listed first as a manual).
    EXPECT_EQ(gameOf(identifyData(*index, kAce)), "Ace (1986)(Cascade Games)");
    // Listed only in a hidden folder.
    EXPECT_EQ(gameOf(identifyData(*index, kElite)), "(unidentified)");
    // One byte more changes both size and CRC32, so no entry can match.
    EXPECT_EQ(gameOf(identifyData(*index, kFirelord + 'x')), "(unidentified)");

    // The three DAT files are the Z80 DAT, the TAP XML and GAMES.DAT; the hidden folder and
    // readme.txt are not counted. Of the three listed files, Firelord and Ace are the two entries
    // and the .pdf manual is the one passed over.
    EXPECT_EQ(summary.datFiles, 3);
    EXPECT_EQ(summary.refused, 1);
    EXPECT_EQ(summary.entries, 2);
    EXPECT_EQ(summary.passedOver, 1);
    EXPECT_EQ(reports, QStringList{datFolder() + "/GAMES.DAT is not a DAT file (line 1: Start "
                                                 "tag expected.)"});
}

// The Z80 DAT written here replaces the fixture's, so kFirelord is listed once, under a SHA-1 that
// is not its own.
TEST_F(DatIndexTest, SameCrcWithAnotherSha1StaysUnidentified) {
    // A well-formed SHA-1, but of other contents.
    const QString other = hexOf(sha1Of("something else"));
    // As the tests use datFile, {} gives an entry its contents' own SHA-1 and an empty QString()
    // gives it none.
    write("Sinclair ZX Spectrum - Games - [Z80].dat",
          datFile("Z80", {{"Firelord (1986)(Hewson Consultants)", "Firelord.z80", kFirelord, other},
                          {"Elite (1985)(Firebird)", "Elite.z80", kElite, QString()}}));
    const std::optional<DatIndex> index = DatIndex::build(datFolder());
    ASSERT_TRUE(index);
    // Size and CRC32 match, but the SHA-1 the entry lists differs, so the entry must not be taken.
    EXPECT_EQ(gameOf(identifyData(*index, kFirelord)), "(unidentified)");

    // An entry without a SHA-1 identifies by size and CRC32, and says so.
    const std::optional<Identified> elite = identifyData(*index, kElite);
    ASSERT_TRUE(elite);
    EXPECT_EQ(elite->game, "Elite (1985)(Firebird)");
    EXPECT_FALSE(elite->bySha1);
}

// Both entries match by size and CRC32; the one whose SHA-1 is confirmed must be chosen even
// though it is listed second.
TEST_F(DatIndexTest, AnEntryWhoseSha1MatchesWinsOverOneWithout) {
    write("Sinclair ZX Spectrum - Games - [Z80].dat",
          datFile("Z80", {{"Without (1986)(X)", "without.z80", kFirelord, QString()},
                          {"With (1986)(X)", "with.z80", kFirelord, {}}}));
    const std::optional<DatIndex> index = DatIndex::build(datFolder());
    ASSERT_TRUE(index);
    const std::optional<Identified> found = identifyData(*index, kFirelord);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->game, "With (1986)(X)");
    EXPECT_TRUE(found->bySha1);
}

TEST_F(DatIndexTest, TheSha1IsAskedForOnlyWhenSizeAndCrcMatch) {
    const std::optional<DatIndex> index = DatIndex::build(datFolder());
    ASSERT_TRUE(index);
    int asked = 0;
    // Makes a SHA-1 source for identify that counts each call, so the test sees whether and how
    // often identify computes it.
    auto sha1 = [&](const QByteArray& data) {
        return [&asked, data]() -> std::optional<Sha1> {
            ++asked;
            return sha1Of(data);
        };
    };
    // Right size but another file's CRC32: no entry can match, so the SHA-1 must not be asked for.
    EXPECT_FALSE(index->identify(quint64(kFirelord.size()), crc32Of(kAce), sha1(kFirelord)));
    // mayHold answers from size and CRC32 alone and never takes a SHA-1.
    EXPECT_FALSE(index->mayHold(quint64(kFirelord.size()), crc32Of(kAce)));
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(index->mayHold(quint64(kFirelord.size()), crc32Of(kFirelord)));
    // Size and CRC32 match an entry with a SHA-1, so the SHA-1 is asked for exactly once.
    EXPECT_TRUE(index->identify(quint64(kFirelord.size()), crc32Of(kFirelord), sha1(kFirelord)));
    EXPECT_EQ(asked, 1);
    // The SHA-1 computed on the way is handed back, so that it is not computed twice.
    std::optional<Sha1> computed;
    // kAce matches an entry by size and CRC32, so its SHA-1 is computed and handed back through
    // the pointer.
    EXPECT_TRUE(identifyData(*index, kAce, &computed));
    EXPECT_EQ(computed, sha1Of(kAce));
    // kElite matches no entry by size and CRC32, so nothing is computed and the SHA-1 left from
    // the last call is cleared.
    EXPECT_FALSE(identifyData(*index, kElite, &computed));
    EXPECT_FALSE(computed);
    // A file whose contents cannot be had is not identified.
    EXPECT_FALSE(index->identify(quint64(kFirelord.size()), crc32Of(kFirelord),
                                 [] { return std::optional<Sha1>(); }));
}

// A DAT file that stops part way must give no entries at all, even those read before the point
// where it breaks.
TEST_F(DatIndexTest, ADamagedDatFileGivesNothing) {
    QByteArray cut =
        datFile("Z80", {{"Firelord (1986)(Hewson Consultants)", "Firelord.z80", kFirelord, {}},
                        {"Elite (1985)(Firebird)", "Elite.z80", kElite, {}}});
    // Cutting 30 bytes off the end removes the closing tags, so the XML ends before the document
    // does.
    cut.chop(30);
    write("Sinclair ZX Spectrum - Games - [Z80].dat", cut);
    BuildSummary summary;
    const std::optional<DatIndex> index = DatIndex::build(datFolder(), hooks, &summary);
    ASSERT_TRUE(index);
    // Firelord was listed before the cut, yet none of the damaged file's entries is kept.
    EXPECT_EQ(gameOf(identifyData(*index, kFirelord)), "(unidentified)");
    EXPECT_EQ(gameOf(identifyData(*index, kAce)), "Ace (1986)(Cascade Games)");
    // GAMES.DAT and the cut Z80 DAT are both refused; GAMES.DAT's line comes first and the damaged
    // file's second.
    EXPECT_EQ(summary.refused, 2);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_TRUE(reports[1].startsWith(
        datFolder() + "/Sinclair ZX Spectrum - Games - [Z80].dat is damaged (line "))
        << reports[1].toStdString();
}

TEST_F(DatIndexTest, KeptInAFileAndBuiltAgainWhenTheDatFilesChange) {
    BuildSummary summary;
    // There is no index file yet, so the index is built and saved.
    std::optional<DatIndex> index = openDatIndex(datFolder(), indexFile(), hooks, &summary);
    ASSERT_TRUE(index);
    EXPECT_TRUE(summary.rebuilt);
    ASSERT_TRUE(QFile::exists(indexFile()));

    // Unchanged: read from the file, with the same answers.
    index = openDatIndex(datFolder(), indexFile(), hooks, &summary);
    ASSERT_TRUE(index);
    EXPECT_FALSE(summary.rebuilt);
    // Read from the file, the summary still counts the entries the built index held.
    EXPECT_EQ(summary.entries, 2);
    const std::optional<Identified> firelord = identifyData(*index, kFirelord);
    ASSERT_TRUE(firelord);
    EXPECT_EQ(firelord->game, "Firelord (1986)(Hewson Consultants)[a]");
    EXPECT_EQ(firelord->datName, "Sinclair ZX Spectrum - Games - [Z80]");

    // Each change: a DAT file added, changed in place (same size, new time), removed.
    const QString added = "Sinclair ZX Spectrum - Games - [DSK].dat";
    const QByteArray dsk = datFile("DSK", {{"Elite (1985)(Firebird)", "Elite.dsk", kElite, {}}});
    // One letter in the game name differs, so both files have the same size and a change in place
    // shows only in the file's time.
    const QByteArray renamed =
        datFile("DSK", {{"Elite (1985)(Firebirb)", "Elite.dsk", kElite, {}}});
    ASSERT_EQ(dsk.size(), renamed.size());
    struct Step {
        std::function<void()> change;
        QString elite;
    };
    const Step steps[] = {
        {[&] { write(added, dsk); }, "Elite (1985)(Firebird)"},
        {[&] {
             write(added, renamed);
             const QByteArray path = QFile::encodeName(datFolder() + '/' + added);
             // Sets both times of the file to a fixed value, so that the rewrite of the same size
             // is told by its time and not only by how the clock happens to tick.
             utimbuf later{2000000000, 2000000000};
             ASSERT_EQ(::utime(path.constData(), &later), 0);
         },
         "Elite (1985)(Firebirb)"},
        {[&] { QFile::remove(datFolder() + '/' + added); }, "(unidentified)"},
    };
    // The steps build on one another: each starts from the folder the step before left, and each
    // must make openDatIndex build the index again.
    for (const Step& step : steps) {
        step.change();
        index = openDatIndex(datFolder(), indexFile(), hooks, &summary);
        ASSERT_TRUE(index);
        EXPECT_TRUE(summary.rebuilt) << step.elite.toStdString();
        EXPECT_EQ(gameOf(identifyData(*index, kElite)), step.elite);
        // After each rebuild the saved index must be current for the folder as it now is.
        EXPECT_TRUE(DatIndex::load(indexFile())->isCurrent(datFolder()));
    }

    // Another folder is another index.
    const QString other = dir.filePath("other");
    makeFile(other + "/Elite.dat", dsk);
    index = openDatIndex(other, indexFile(), hooks, &summary);
    EXPECT_TRUE(summary.rebuilt);
    EXPECT_EQ(gameOf(identifyData(*index, kFirelord)), "(unidentified)");
    EXPECT_EQ(gameOf(identifyData(*index, kElite)), "Elite (1985)(Firebird)");
}

// A copy of the saved index with `change` made to it, the CRC32 in its header made right again
// where `fixCrc` says so (a change the CRC alone would not catch).
QByteArray changed(QByteArray saved, const std::function<void(QByteArray&)>& change, bool fixCrc) {
    change(saved);
    // As these tests take the header, the CRC32 of every byte from offset 24 on stands
    // little-endian at offset 20.
    if (fixCrc) qToLittleEndian(crc32Of(QByteArrayView(saved).sliced(24)), saved.data() + 20);
    return saved;
}

TEST_F(DatIndexTest, ADamagedOrForeignIndexFileIsBuiltAgain) {
    ASSERT_TRUE(openDatIndex(datFolder(), indexFile()));
    QFile file(indexFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    ASSERT_TRUE(DatIndex::load(indexFile()));

    // The entries end where the length of the names stands: the bytes after it are the names.
    qsizetype entriesEnd = 24;
    // Scans forward from the 24-byte header for the first offset whose 32-bit value equals the
    // count of bytes after it; that offset is where the names' length stands.
    while (entriesEnd + 4 <= saved.size() &&
           qFromLittleEndian<quint32>(saved.constData() + entriesEnd) !=
               quint32(saved.size() - entriesEnd - 4))
        ++entriesEnd;
    // As these tests take it, each entry is 40 bytes; in the last one, offset 12 holds where its
    // name starts and offset 16 which DAT file it came from.
    const qsizetype lastEntry = entriesEnd - 40;
    // Every case must be refused by load; those marked true have the header's CRC32 made right
    // again, so only a check other than the CRC can refuse them.
    const std::pair<const char*, QByteArray> damage[] = {
        {"empty", QByteArray()},
        {"cut short", saved.left(saved.size() - 7)},
        {"a byte changed",
         changed(
             saved, [](QByteArray& b) { b[b.size() / 2] = char(b[b.size() / 2] ^ 0x40); }, false)},
        {"longer", saved + "x"},
        {"another format", changed(
                               saved, [](QByteArray& b) { b[16] = 2; }, true)},
        {"a foreign file", "<datafile/>"},
        {"a name outside the names", changed(
                                         saved,
                                         [&](QByteArray& b) {
                                             // Points the last entry's name far past the end of
                                             // the names.
                                             qToLittleEndian(quint32(0x7fffffff),
                                                             b.data() + lastEntry + 12);
                                         },
                                         true)},
        {"a DAT file that is not there",
         changed(
             saved, [&](QByteArray& b) { b[lastEntry + 16] = char(9); }, true)},
    };
    // Each damaged file must be refused by load, replaced by openDatIndex with a rebuilt index,
    // and that index must load again.
    for (const auto& [what, bytes] : damage) {
        makeFile(indexFile(), bytes);
        EXPECT_FALSE(DatIndex::load(indexFile())) << what;
        BuildSummary summary;
        const std::optional<DatIndex> index = openDatIndex(datFolder(), indexFile(), {}, &summary);
        ASSERT_TRUE(index) << what;
        EXPECT_TRUE(summary.rebuilt) << what;
        EXPECT_EQ(gameOf(identifyData(*index, kFirelord)), "Firelord (1986)(Hewson Consultants)[a]")
            << what;
        EXPECT_TRUE(DatIndex::load(indexFile())) << what;
    }
}

TEST_F(DatIndexTest, ProgressAndCancel) {
    ASSERT_TRUE(openDatIndex(datFolder(), indexFile()));
    // Adding a DAT file after the index is saved makes it out of date, so the next open must build
    // again.
    write("Sinclair ZX Spectrum - Games - [DSK].dat",
          datFile("DSK", {{"Elite (1985)(Firebird)", "Elite.dsk", kElite, {}}}));
    QFile file(indexFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    QStringList seen;
    BuildHooks cancelling;
    // Progress gives files done, files in all and the file about to be read; an empty path marks
    // the end.
    cancelling.progress = [&](int done, int total, const QString& path) {
        seen << QStringLiteral("%1/%2 %3")
                    .arg(done)
                    .arg(total)
                    .arg(path.isEmpty() ? QStringLiteral("(end)")
                                        : QDir(datFolder()).relativeFilePath(path));
    };
    // Lets the first two progress calls through, then asks to stop.
    cancelling.keepGoing = [&] { return seen.size() < 2; };
    EXPECT_FALSE(openDatIndex(datFolder(), indexFile(), cancelling));
    // Four DAT files in all: the TAP XML, GAMES.DAT and the two Sinclair .dat files. They come in
    // order of path, and each is announced before it is read.
    EXPECT_EQ(seen, QStringList({"0/4 Applications/Sinclair ZX Spectrum - Games - [TAP].XML",
                                 "1/4 GAMES.DAT"}));
    // The index saved before is left as it was.
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A cancelled build must not write over the index saved before.
    EXPECT_EQ(file.readAll(), before);
    file.close();

    seen.clear();
    cancelling.keepGoing = {};
    EXPECT_TRUE(openDatIndex(datFolder(), indexFile(), cancelling));
    // One call for each of the four files and a fifth, with an empty path, at the end.
    EXPECT_EQ(seen.size(), 5);
    EXPECT_EQ(seen.last(), "4/4 (end)");
}

TEST_F(DatIndexTest, HostileDatFilesAreNamedInTheLogAndTheRestIsIndexed) {
    // One thousand <b> elements opened and never closed, deeper than the 64 levels the reader
    // takes.
    QByteArray nested = "<datafile><header><name>";
    for (int i = 0; i < 1000; ++i)
        nested += "<b>";
    write("Nested.dat", nested);
    // A DTD of the file's own declaring an entity; the reader refuses the file before expanding
    // anything.
    write("Entities.xml", "<!DOCTYPE datafile [<!ENTITY e \"" + QByteArray(4000, 'e') +
                              "\">]><datafile><game name=\"&e;&e;&e;\"/></datafile>");
    BuildSummary summary;
    const std::optional<DatIndex> index = openDatIndex(datFolder(), indexFile(), hooks, &summary);
    ASSERT_TRUE(index);
    EXPECT_EQ(gameOf(identifyData(*index, kFirelord)), "Firelord (1986)(Hewson Consultants)[a]");
    // Entities.xml, GAMES.DAT and Nested.dat are refused, and their lines come in order of name.
    EXPECT_EQ(summary.refused, 3);
    EXPECT_EQ(reports, QStringList({
                           datFolder() + "/Entities.xml is not read (it declares a DTD of its "
                                         "own, which DAT files do not use)",
                           datFolder() + "/GAMES.DAT is not a DAT file (line 1: Start tag "
                                         "expected.)",
                           datFolder() + "/Nested.dat is not read (its elements nest more than "
                                         "64 deep, line 1)",
                       }));
    // What such a file holds does not change by itself: the index is kept, and current.
    EXPECT_TRUE(DatIndex::load(indexFile())->isCurrent(datFolder()));
}

// Makes `levels` folders, each inside the last, under `parent`, with long names, and a DAT file
// in the deepest: together their path is longer than any the system takes.
void makeTooDeep(const QString& parent, int levels, const QByteArray& dat) {
    // Each folder is made and opened relative to the one before, so the system is only ever given
    // a single 250-byte name and never the whole path.
    int fd = ::open(QFile::encodeName(parent).constData(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(fd, 0);
    const QByteArray name(250, 'd');
    for (int i = 0; i < levels; ++i) {
        ASSERT_EQ(::mkdirat(fd, name.constData(), 0755), 0);
        const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
        ::close(fd);
        // The descriptor of the folder above is closed before moving down, so only one stays open
        // at a time.
        ASSERT_GE(fd = next, 0);
    }
    const int file = ::openat(fd, "Deep.dat", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(file, 0);
    ASSERT_EQ(::write(file, dat.constData(), size_t(dat.size())), dat.size());
    ::close(file);
    ::close(fd);
}

// Removes what makeTooDeep made, a folder at a time.
void removeTooDeep(int parent, const char* name) {
    // O_NOFOLLOW keeps the removal from following a link out of the tree; when no such folder
    // exists, the recursion ends.
    const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (fd < 0) return;
    ::unlinkat(fd, "Deep.dat", 0);
    // Goes down first because a folder must be empty before unlinkat can remove it.
    removeTooDeep(fd, QByteArray(250, 'd').constData());
    ::close(fd);
    ::unlinkat(parent, name, AT_REMOVEDIR);
}

// A walk or a read cut short by the file system is said, and the index it gave is used but not
// kept: the next time builds it again, and once the fault has gone the index is whole.
TEST_F(DatIndexTest, WhatCouldNotBeReadIsReportedAndTheIndexIsBuiltAgain) {
    const QByteArray dsk = datFile("DSK", {{"Elite (1985)(Firebird)", "Elite.dsk", kElite, {}}});
    const QString deep = datFolder() + "/deep";
    // The first folder whose path is longer than the system takes.
    QString tooLong = deep;
    // Adds 250-character parts until the encoded path reaches PATH_MAX. For example, with a
    // PATH_MAX of 4096 and deep 60 bytes long, 16 parts give 4076 bytes, still short, so a 17th is
    // added and levels is 17.
    while (QFile::encodeName(tooLong).size() < PATH_MAX)
        tooLong += '/' + QString(250, 'd');
    const int levels = int(tooLong.count('/') - deep.count('/'));
    struct Case {
        const char* what;
        std::function<void()> make, mend;
        QString report;
    };
    // Each case makes one fault, mends it, and names the line the report hook must get while the
    // fault stands.
    const Case cases[] = {
        {"a folder too deep to name",
         [&] {
             QDir().mkpath(deep);
             makeTooDeep(deep, levels, dsk);
         },
         [&] {
             const int fd = ::open(QFile::encodeName(datFolder()).constData(), O_RDONLY);
             removeTooDeep(fd, "deep");
             ::close(fd);
             // The deep tree is replaced by a folder short enough to be read, holding the same
             // DAT, so Elite can be identified after mending.
             write("deep/Deep.dat", dsk);
         },
         "Could not read folder: " + tooLong + " (File name too long)"},
        {"a folder that may not be read",
         [&] {
             write("locked/Elite.dat", dsk);
             ::chmod(QFile::encodeName(datFolder() + "/locked").constData(), 0);
         },
         [&] { ::chmod(QFile::encodeName(datFolder() + "/locked").constData(), 0755); },
         "Could not read folder: " + datFolder() + "/locked (Permission denied)"},
        {"a DAT file that may not be read",
         [&] {
             write("Elite.dat", dsk);
             ::chmod(QFile::encodeName(datFolder() + "/Elite.dat").constData(), 0);
         },
         [&] { ::chmod(QFile::encodeName(datFolder() + "/Elite.dat").constData(), 0644); },
         datFolder() + "/Elite.dat cannot be read"},
    };
    // Each case starts from an index saved while the folder could be read whole, so that the test
    // can check it is not written over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openDatIndex(datFolder(), indexFile()));
        const QByteArray saved = indexBytes();
        c.make();
        // Run twice because an incomplete index is not saved: the second open must build again and
        // give the same reports.
        for (int time = 0; time < 2; ++time) {
            reports.clear();
            BuildSummary summary;
            std::optional<DatIndex> index;
            {
                NoReadOverride asAUser;
                index = openDatIndex(datFolder(), indexFile(), hooks, &summary);
            }
            ASSERT_TRUE(index);
            EXPECT_TRUE(summary.rebuilt);
            EXPECT_FALSE(index->isComplete());
            EXPECT_EQ(gameOf(identifyData(*index, kFirelord)),
                      "Firelord (1986)(Hewson Consultants)[a]");
            // Elite's DAT file could not be read, so Elite is not found, while Firelord still is.
            EXPECT_EQ(gameOf(identifyData(*index, kElite)), "(unidentified)");
            EXPECT_TRUE(reports.contains(c.report)) << reports.join('\n').toStdString();
            EXPECT_EQ(reports.last(),
                      "Not every DAT file could be read; the index is built again next time.");
            // The index saved before the fault is still what the file holds.
            EXPECT_EQ(indexBytes(), saved);
        }
        c.mend();
        BuildSummary summary;
        std::optional<DatIndex> index = openDatIndex(datFolder(), indexFile(), hooks, &summary);
        ASSERT_TRUE(index);
        EXPECT_TRUE(summary.rebuilt);
        EXPECT_TRUE(index->isComplete());
        EXPECT_EQ(gameOf(identifyData(*index, kElite)), "Elite (1985)(Firebird)");
        // Once the index is whole it is saved and current, so the next open reads it instead of
        // building.
        index = openDatIndex(datFolder(), indexFile(), hooks, &summary);
        EXPECT_FALSE(summary.rebuilt);
        // Removes what every case may have made, so the next case starts from the fixture's
        // folder; a path that is not there is left alone.
        removeTree(deep);
        removeTree(datFolder() + "/locked");
        QFile::remove(datFolder() + "/Elite.dat");
    }
}

TEST_F(DatIndexTest, ALargeDatFileIsAskedAboutCancelAsItIsRead) {
    QByteArray withoutCrc = "<datafile>";
    // Entries without a CRC32 are passed over, so the file is long to read but gives nothing to
    // index.
    while (withoutCrc.size() < 4 * 1024 * 1024)
        withoutCrc += "<game name=\"Game\"><rom name=\"game.tap\" size=\"1\"/></game>\n";
    write("Large.dat", withoutCrc + "</datafile>");
    int asked = 0;
    BuildHooks cancelling;
    // Says stop on the twentieth question, so the reader must ask at least that often while still
    // inside the one large file.
    cancelling.keepGoing = [&] { return ++asked < 20; };
    EXPECT_FALSE(openDatIndex(datFolder(), indexFile(), cancelling));
    EXPECT_EQ(asked, 20);
    // No index existed before and the build was cancelled, so none may be saved.
    EXPECT_FALSE(QFile::exists(indexFile()));
}

// The index file is the program's own: whatever else holds its name is replaced, never written
// through, and never read as an index.
TEST_F(DatIndexTest, ALinkOrFifoInPlaceOfTheIndexIsReplaced) {
    QTemporaryDir elsewhere;
    const QString victim = elsewhere.filePath("victim");
    makeFile(victim, "someone else's");
    // A sound index of this very folder, kept elsewhere.
    const QString foreign = elsewhere.filePath("dats.index");
    // An index that is sound and current for this very folder, so that a link to it is refused
    // only because it is a link.
    ASSERT_TRUE(openDatIndex(datFolder(), foreign));
    const QByteArray native = QFile::encodeName(indexFile());
    QDir().mkpath(dir.filePath("data"));
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a link to a file", [&] { ASSERT_TRUE(QFile::link(victim, indexFile())); }},
        {"a link to an index", [&] { ASSERT_TRUE(QFile::link(foreign, indexFile())); }},
        {"a link to nothing",
         [&] { ASSERT_EQ(::symlink("/nonexistent/dats.index", native.constData()), 0); }},
        {"a FIFO", [&] { ASSERT_EQ(::mkfifo(native.constData(), 0644), 0); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        make();
        // Nothing that is not a regular file at the index's path is read as an index, whatever it
        // leads to.
        EXPECT_FALSE(DatIndex::load(indexFile()));
        BuildSummary summary;
        ASSERT_TRUE(openDatIndex(datFolder(), indexFile(), hooks, &summary));
        EXPECT_TRUE(summary.rebuilt);
        // The link or FIFO is replaced by a regular file holding the new index.
        EXPECT_TRUE(QFileInfo(indexFile()).isFile());
        EXPECT_FALSE(QFileInfo(indexFile()).isSymLink());
        EXPECT_TRUE(DatIndex::load(indexFile()));
        // Removed so that the next case can put its link or FIFO in the same place.
        ASSERT_TRUE(QFile::remove(indexFile()));
    }
    // Replacing what stood at the index's path must never make saving fail.
    EXPECT_TRUE(reports.filter("could not be saved").isEmpty()) << reports.join('\n').toStdString();
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file the link pointed at is untouched: the index was not written through the link.
    EXPECT_EQ(file.readAll(), "someone else's");
    // Nothing new appears beside the file the links pointed at.
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList({"dats.index", "victim"}));
}

} // namespace
