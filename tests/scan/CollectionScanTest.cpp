// The scan of a collection: every file kept with its game, files known by their contents through
// the user's DAT files, zip archives looked into, and files named by imported records joining
// the games those records made.
#include "CollectionFiles.h"
#include "ScanFixture.h"

#include "db/Database.h"
#include "scan/Checksums.h"
#include "scan/DatFolder.h"
#include "scan/frmDats.h"
#include "sgdimport/SgdFiles.h"
#include "support/Finders.h"

#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

using namespace testing_support;
using namespace scan_test;
using scan::frmScan;

namespace {

QByteArray block(const QByteArray& data) {
    QByteArray out;
    out.append(char(data.size() & 0xff)).append(char(data.size() >> 8));
    return out + data;
}

// A whole tape of one header and one code block, told apart from others by `name` and `code`.
QByteArray tapeOf(const QByteArray& name, const QByteArray& code) {
    QByteArray header(18, '\0');
    header[1] = 0x03;
    header.replace(2, 10, name.leftJustified(10, ' ', true));
    header[12] = char(code.size());
    header[15] = char(0x80);
    return block(header) + block(QByteArray(1, char(0xff)) + code);
}

// A whole version 1 snapshot, packed, told apart by its A register.
QByteArray z80Of(char a) {
    QByteArray z80 = gameFileContents(QStringLiteral("x.z80"));
    z80[0] = a;
    return z80;
}

class CollectionScanTest : public ScanTest {
protected:
    // DAT files in a folder of the test's own, chosen as the user's folder of DATs.
    void useDats(const std::vector<DatEntry>& entries) {
        const QString folder = program.file(QStringLiteral("dats"));
        QDir().mkpath(folder);
        makeFile(folder + QStringLiteral("/Sinclair ZX Spectrum - Games (TOSEC).dat"),
                 datFile(QStringLiteral("Sinclair ZX Spectrum - Games"), entries));
        // The data folder is the program's once it has started.
        if (!main_) startMain();
        ASSERT_TRUE(scan::setDatFolder(folder));
        const auto index = scan::currentDatIndex();
        ASSERT_TRUE(index.has_value());
        ASSERT_EQ(index->size(), qint64(entries.size()));
    }
    void put(const QString& relative, const QByteArray& data) { makeFile(at(relative), data); }
};

const QByteArray kFirelord = z80Of(1);
const QByteArray kMask = tapeOf("mask", "\xc9");
const QByteArray kMask2 = tapeOf("mask2", "\x00\xc9");
const QByteArray kMask2SideB = tapeOf("mask2b", "\x01\xc9");
const QString kWrongSha1 = QStringLiteral("0123456789abcdef0123456789abcdef01234567");

// A file is known by its contents: size and CRC32 found, SHA-1 confirming. One whose CRC32
// matches but whose SHA-1 does not is named by its file name, in an archive or not.
TEST_F(CollectionScanTest, FilesIdentifiedByTheirContentsTakeTheDatNames) {
    useDats(
        {{"Firelord (1986)(Hewson Consultants)[a]", "Firelord (1986)(Hewson Consultants)[a].z80",
          kFirelord, std::nullopt},
         {"Mask (1987)(Gremlin Graphics)", "Mask (1987)(Gremlin Graphics).tap", kMask, kWrongSha1},
         {"Mask II (1987)(Gremlin Graphics)(128K)", "Mask II (1987)(Gremlin Graphics)(128K).tap",
          kMask2, std::nullopt}});
    put("FIRELORD.Z80", kFirelord);
    put("MASK.TAP", kMask);
    put("zips/MASK.ZIP", zipArchive({{"MASK.TAP", kMask}}));
    put("zips/M2.ZIP", zipArchive({{"readme.txt", "Side B follows"},
                                   {"MASK2B.TAP", kMask2SideB},
                                   {"MASK2.TAP", kMask2}}));
    put("zips/notes.zip", zipArchive({{"notes.txt", "nothing to play"}}));

    frmScan* w = open(collection.path());
    start(w);

    EXPECT_EQ(games(), QStringList({
                           "Firelord|1986|Hewson Consultants||FIRELORD.Z80||",
                           "MASK||Not Known|||MASK.TAP|",
                           "Mask II|1987|Gremlin Graphics|||zips/M2.ZIP|",
                       }));
    const QStringList log = w->logLines();
    EXPECT_TRUE(log.contains("Identified: FIRELORD.Z80 = Firelord (1986)(Hewson Consultants)[a]"))
        << log.join('\n').toStdString();
    EXPECT_TRUE(
        log.contains("Identified: M2.ZIP/MASK2.TAP = Mask II (1987)(Gremlin Graphics)(128K)"));
    EXPECT_TRUE(log.filter("Identified: MASK").isEmpty());
    EXPECT_TRUE(log.contains("   Skipped: " + at("zips/notes.zip") +
                             " (it holds no tape or snapshot that can be read)"));
    const QString size = QString::number(kMask.size());
    EXPECT_EQ(gameFiles(),
              QStringList({
                  "Firelord|FIRELORD.Z80||Z80|" + QString::number(kFirelord.size()) +
                      "||scan|Firelord (1986)(Hewson Consultants)[a]|1",
                  // The SHA-1 computed to confirm is kept, though it confirmed nothing.
                  "MASK|MASK.TAP||TAP|" + size + "||scan||1",
                  "MASK|zips/MASK.ZIP|MASK.TAP|TAP|" + size + "||scan||1",
                  "Mask II|zips/M2.ZIP|MASK2.TAP|TAP|" + QString::number(kMask2.size()) +
                      "|128K|scan|Mask II (1987)(Gremlin Graphics)(128K)|1",
                  "Mask II|zips/M2.ZIP|MASK2B.TAP|TAP|" + QString::number(kMask2SideB.size()) +
                      "||scan||0",
              }));
    EXPECT_EQ(scalar(program.db(), "SELECT Machine FROM Game WHERE Game='Mask II'").toString(),
              "128K");
    EXPECT_EQ(scalar(program.db(), "SELECT CRC32 FROM GameFiles WHERE Path=?", {at("MASK.TAP")})
                  .toString(),
              scan::hexOf(scan::crc32Of(kMask)));
    EXPECT_EQ(scalar(program.db(), "SELECT SHA1 FROM GameFiles WHERE Member='MASK.TAP'").toString(),
              scan::hexOf(scan::sha1Of(kMask)));
}

// Alternates, other sides and versions are the game's files too; what the game's columns hold
// stays, and a second scan of the same folder writes nothing.
TEST_F(CollectionScanTest, AlternatesAreAttachedAndNothingSetIsReplaced) {
    const qint64 id = insertGame(program.db(), {.title = "ACE2", .year = ""});
    program.db().execute("UPDATE Game SET TAPPath='/elsewhere/ACE2.TAP' WHERE ID=?", {id});
    put("ACE2.TAP", tapeOf("ace2", "\xc9"));
    put("ACE2.Z80", z80Of(2));
    put("Ace2.z80", z80Of(3));
    put("B/ACE2.TAP", tapeOf("ace2b", "\xc9"));

    frmScan* w = open(collection.path());
    start(w);

    EXPECT_EQ(games(), QStringList({"ACE2||Ocean||ACE2.Z80|/elsewhere/ACE2.TAP|"}));
    QStringList files;
    for (const QString& row : gameFiles())
        files << row.section('|', 0, 3);
    EXPECT_EQ(files, QStringList({"ACE2|ACE2.TAP||TAP", "ACE2|ACE2.Z80||Z80", "ACE2|Ace2.z80||Z80",
                                  "ACE2|B/ACE2.TAP||TAP"}));
    const QStringList log = w->logLines();
    EXPECT_TRUE(log.contains("   File attached: " + at("ACE2.Z80")));
    EXPECT_TRUE(log.contains("   File added: " + at("Ace2.z80")));
    EXPECT_TRUE(log.contains("   File added: " + at("ACE2.TAP")));
    EXPECT_TRUE(log.contains("   File added: " + at("B/ACE2.TAP")));
    EXPECT_EQ(counters(w), QStringList({"Files found: 4", "Games added: 0", "Games updated: 1",
                                        "Files attached: 4", "Pictures added: 0", "Pokes added: 0",
                                        "Skipped: 0"}));

    const QStringList before = snapshot();
    w = open(collection.path());
    start(w);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(counters(w)[2], "Games updated: 0");
    EXPECT_EQ(counters(w)[3], "Files attached: 0");
}

// Files named by imported records join the records' games before any other rule, by name in
// any letter case and by the size the record gives; the collectors' words are left out of the
// names of files no record names.
TEST_F(CollectionScanTest, AnImportThenAScanGivesOneGamePerTitle) {
    const QByteArray arkanoid = z80Of(4);
    put("ARKNOID2.Z80", arkanoid);
    put("arknoid2.tap", tapeOf("ark2", "\xc9"));
    put("FIST2.TAP", tapeOf("fist2", "\xc9"));
    put("FIST2-1P v3compr NoPOKE.z80", z80Of(5));
    put("Mask/mask.tap", kMask);
    const QString sgd = program.file("games.dat");
    sgd_test::writeSgd(sgd, {{.name = "Arkanoid II",
                              .year = "1988",
                              .publisher = "Imagine",
                              .fileName = "ARKNOID2.Z80",
                              .fileSize = QString::number(arkanoid.size())},
                             // The size the record gives is not the file's.
                             {.name = "Fist II", .fileName = "FIST2.TAP", .fileSize = "999"},
                             {.name = "Mask", .publisher = "Gremlin", .fileName = "MASK.TAP"}});
    startMain();
    prompts.yes();
    prompts.file(sgd);
    main().utilities().ConvertSGD->click();
    sgdimport::frmConvertDB* import = sgdimport::importWindow(main());
    ASSERT_NE(import, nullptr);
    prompts.yes();
    prompts.ok();
    import->cmdAction[0]->click();
    import->close();

    frmScan* w = open(collection.path());
    start(w);

    EXPECT_EQ(games(), QStringList({
                           "Arkanoid II|1988|Imagine||ARKNOID2.Z80|arknoid2.tap|",
                           "Fist II|1985|Ultimate||||",
                           "Mask|1985|Gremlin|||Mask/mask.tap|",
                           "FIST2||Not Known||FIST2-1P v3compr NoPOKE.z80|FIST2.TAP|",
                       }));
    EXPECT_EQ(counters(w)[1], "Games added: 1");
    EXPECT_EQ(counters(w)[2], "Games updated: 2");
}

// The Utilities row chooses the folder of DAT files; its window indexes them, and the folder is
// kept: later scans identify files by it, and index it again when its files change.
TEST_F(CollectionScanTest, TheUtilitiesRowChoosesTheDatFilesTheScanUses) {
    startMain();
    maintenance::UtilitiesPage& page = main().utilities();
    QLabel* label = find<QLabel>(page.draDB, "lblUtility(10)");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Identify Files With DAT Files:");
    EXPECT_EQ(button(&main(), "cmdDats")->text(), "Choose");

    // A cancelled chooser opens nothing.
    prompts.folder(QString());
    page.cmdDats->click();
    EXPECT_EQ(scan::datsWindow(main()), nullptr);
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.last().kind, "folder");
    EXPECT_EQ(prompts.last().text, "Identify Files With DAT Files");

    // A folder without DAT files is not kept.
    const QString empty = program.file("nothing");
    QDir().mkpath(empty);
    prompts.folder(empty);
    page.cmdDats->click();
    scan::frmDats* w = scan::datsWindow(main());
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->windowTitle(), "Identify Files With DAT Files: " + empty);
    EXPECT_EQ(w->cmdAction[0]->text(), "Start");
    EXPECT_EQ(w->cmdAction[1]->text(), "Exit");
    w->cmdAction[0]->click();
    EXPECT_EQ(w->logLines().last(), "No DAT files (.dat or .xml) were found in this folder.");
    EXPECT_EQ(scan::datFolder(), "");

    const QString dats = program.file("dats");
    QDir().mkpath(dats);
    makeFile(dats + "/Games.dat", datFile("Games", {{"Firelord (1986)(Hewson Consultants)[a]",
                                                     "Firelord.z80", kFirelord, std::nullopt}}));
    prompts.folder(dats);
    page.cmdDats->click();
    EXPECT_EQ(scan::datsWindow(main()), w);
    EXPECT_EQ(prompts.last().title, ""); // no folder was kept before
    w->cmdAction[0]->click();
    EXPECT_EQ(w->logLines().last(), "Finished. 1 files listed; scans identify files by them.");
    EXPECT_EQ(w->lblFiles->text(), "DAT files: 1");
    EXPECT_EQ(w->lblEntries->text(), "Files listed: 1");
    EXPECT_EQ(scan::datFolder(), dats);
    w->cmdAction[0]->click();
    EXPECT_EQ(w->logLines().last(),
              "The DAT files have not changed: 1 files listed; scans identify files by them.");

    // A DAT file added since: the scan indexes the folder again by itself.
    makeFile(dats + "/More.xml",
             datFile("More", {{"Mask (1987)(Gremlin Graphics)", "Mask.tap", kMask, std::nullopt}}));
    put("FIRELORD.Z80", kFirelord);
    put("MASK.TAP", kMask);
    frmScan* scanWindow = open(collection.path());
    start(scanWindow);
    const QStringList log = scanWindow->logLines();
    EXPECT_TRUE(log.contains("Identifying files by 2 entries of the DAT files in: " + dats));
    EXPECT_TRUE(log.contains("Identified: MASK.TAP = Mask (1987)(Gremlin Graphics)"));
    EXPECT_EQ(games(), QStringList({"Firelord|1986|Hewson Consultants||FIRELORD.Z80||",
                                    "Mask|1987|Gremlin Graphics|||MASK.TAP|"}));

    // The chooser starts in the folder kept.
    prompts.folder(QString());
    page.cmdDats->click();
    EXPECT_EQ(prompts.last().title, dats);
}

} // namespace
