#include "CollectionFiles.h"
#include "ScanFiles.h"

#include "scan/Checksums.h"
#include "scan/Dat.h"
#include "scan/SpectrumFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace scan;
using namespace scan_test;

namespace {

TEST(Checksums, KnownValuesAndHexInEitherCase) {
    EXPECT_EQ(hexOf(crc32Of("123456789")), "cbf43926");
    EXPECT_EQ(hexOf(crc32Of("")), "00000000");
    EXPECT_EQ(hexOf(sha1Of("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");

    EXPECT_EQ(crc32FromHex(u"CBF43926"), 0xcbf43926u);
    EXPECT_EQ(crc32FromHex(u" 1a "), 0x1au); // leading zeros dropped
    for (const char16_t* bad : {u"", u"123456789", u"12g4", u"-1", u"0x12"})
        EXPECT_FALSE(crc32FromHex(bad)) << QString::fromUtf16(bad).toStdString();

    EXPECT_EQ(sha1FromHex(u"A9993E364706816ABA3E25717850C26C9CD0D89D"), sha1Of("abc"));
    EXPECT_FALSE(sha1FromHex(u"a9993e364706816aba3e25717850c26c9cd0d89"));   // 39 digits
    EXPECT_FALSE(sha1FromHex(u"a9993e364706816aba3e25717850c26c9cd0d89dd")); // 41
    EXPECT_FALSE(sha1FromHex(u"z9993e364706816aba3e25717850c26c9cd0d89d"));
}

TEST(SpectrumFiles, KindByExtensionOfTheLastPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"Firelord (1986)(Hewson Consultants)[a].tzx", "TZX"},
        {"ARKNOID2.Z80", "Z80"},
        {"ace.Tap", "TAP"},
        {"Games/Elite.sna", "SNA"},
        {"GAMES\\ELITE.SZX", "SZX"},
        {"disk.dsk", "DSK"},
        {"x.trd", "TRD"},
        {"x.scl", "SCL"},
        {"x.pzx", "PZX"},
        {"x.sp", "SP"},
        {"x.zxs", "ZXS"},
        {"x.csw", "CSW"},
        {"x.mdr", "MDR"},
        {"cart.rom", "ROM"},
        {"demo.rzx", "RZX"},
        // Not programs, or not Spectrum files at all.
        {"screen.scr", ""},
        {"pokes.pok", ""},
        {"tape.wav", ""},
        {"game.zip", ""},
        {"readme.txt", ""},
        {"tap", ""},
        {"folder.tap/readme", ""},
        {".tap", "TAP"},
        {"x.tapx", ""},
        {"", ""},
    };
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(spectrumKind(QString::fromUtf8(name)), QString::fromLatin1(kind)) << name;
    EXPECT_TRUE(isZipArchive(u"Firelord (1986)(Hewson Consultants).ZIP"));
    EXPECT_FALSE(isZipArchive(u"zip"));
    EXPECT_FALSE(isZipArchive(u"a.zip/b.tap"));
}

// Every entry the reader gives, one text per entry: game|rom|size|crc|sha1 or "-".
struct Parsed {
    DatRead result;
    QStringList roms;
};

Parsed parse(const QByteArray& xml) {
    Parsed out;
    out.result = parseDat(xml, [&](const DatRom& r) {
        out.roms << QStringList{r.game, r.rom, QString::number(r.size), hexOf(r.crc),
                                r.sha1 ? hexOf(*r.sha1) : QStringLiteral("-")}
                        .join('|');
        return true;
    });
    return out;
}

TEST(DatFiles, ReadsWhatRealFilesHold) {
    const Parsed p = parse(R"x(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">
<!-- made by hand -->
<datafile>
	<header>
		<name>Sinclair ZX Spectrum - Games - [TZX]</name>
		<description>Sinclair ZX Spectrum - Games - [TZX] (TOSEC-v2023-01-01)</description>
		<clrmamepro forcenodump="required"/>
	</header>
	<game name="Firelord (1986)(Hewson Consultants)[a]">
		<description>Firelord (1986)(Hewson Consultants)[a]</description>
		<year>1986</year>
		<rom name="Firelord (1986)(Hewson Consultants)[a].tzx" size="48123" crc="1A2B3C4D" md5="0123456789abcdef0123456789abcdef" sha1="A9993E364706816ABA3E25717850C26C9CD0D89D"/>
		<rom name="Firelord (1986)(Hewson Consultants)[a] Side B.tzx" size="1000" crc="0000beef"/>
	</game>
	<machine name="Fish &amp; Chips (1984)(Dr. Kr&#xfc;ger)">
		<rom name="Fish &amp; Chips.z80" size="0" crc="0"/>
	</machine>
	<unknown><game name="inside something else"><rom name="x.tap" size="1" crc="1"/></game></unknown>
	<game name="No files (19xx)(-)"/>
</datafile>
)x");
    EXPECT_EQ(p.result.status, DatRead::Status::Ok) << p.result.reason.toStdString();
    EXPECT_EQ(p.result.name, "Sinclair ZX Spectrum - Games - [TZX]");
    EXPECT_EQ(p.roms, QStringList({"Firelord (1986)(Hewson Consultants)[a]|Firelord (1986)(Hewson "
                                   "Consultants)[a].tzx|48123|1a2b3c4d|"
                                   "a9993e364706816aba3e25717850c26c9cd0d89d",
                                   "Firelord (1986)(Hewson Consultants)[a]|Firelord (1986)(Hewson "
                                   "Consultants)[a] Side B.tzx|1000|0000beef|-",
                                   QString::fromUtf8("Fish & Chips (1984)(Dr. Krüger)|Fish & "
                                                     "Chips.z80|0|00000000|-")}));
    EXPECT_EQ(p.result.roms, 3);
    EXPECT_EQ(p.result.skipped, 0);
}

TEST(DatFiles, PassesOverEntriesThatCannotIdentifyAFile) {
    const Parsed p = parse(R"x(<datafile>
<game name="Good"><rom name="good.tap" size="10" crc="0a0b0c0d"/></game>
<game name="Nodump"><rom name="a.tap" size="10" crc="0a0b0c0d" status="nodump"/></game>
<game name="No CRC"><rom name="b.tap" size="10"/></game>
<game name="Bad CRC"><rom name="c.tap" size="10" crc="xyz"/></game>
<game name="No size"><rom name="d.tap" crc="0a0b0c0d"/></game>
<game name="Bad size"><rom name="e.tap" size="-1" crc="0a0b0c0d"/></game>
<game name="Bad SHA-1"><rom name="f.tap" size="10" crc="0a0b0c0d" sha1="123"/></game>
<game name="No name"><rom size="10" crc="0a0b0c0d"/></game>
<game><rom name="nameless game.tap" size="10" crc="0a0b0c0d"/></game>
</datafile>)x");
    EXPECT_EQ(p.result.status, DatRead::Status::Ok) << p.result.reason.toStdString();
    EXPECT_EQ(p.roms, QStringList{"Good|good.tap|10|0a0b0c0d|-"});
    EXPECT_EQ(p.result.skipped, 8);
}

TEST(DatFiles, RefusesWhatIsBrokenWithAReason) {
    const std::pair<QByteArray, QString> cases[] = {
        {"", "is not a DAT file (line 1: Premature end of document.)"},
        // An SGD data file: plain text.
        {"Firelord                      Hewson  1986\r\n",
         "is not a DAT file (line 1: Start tag expected.)"},
        {"<html><body/></html>", "is not a DAT file (its root element is <html>)"},
        {"<datafile>\n<game name=\"A\"><rom name=\"a.tap\" size=\"1\" crc=\"1\"/></game>\n<game "
         "name=\"B\">",
         "is damaged (line 3: Premature end of document.)"},
        {"<datafile></datafile><datafile></datafile>",
         "is damaged (line 1: Extra content at end of document.)"},
        {"<datafile><game name=\"&nbsp;\"/></datafile>",
         "is damaged (line 1: Entity 'nbsp' not declared.)"},
    };
    for (const auto& [xml, reason] : cases) {
        const Parsed p = parse(xml);
        EXPECT_EQ(p.result.status, DatRead::Status::Refused) << xml.constData();
        EXPECT_EQ(p.result.reason, reason) << xml.constData();
    }
}

TEST(DatFiles, EntityExpansionIsBounded) {
    // Each level multiplies the text by ten: fully expanded it would take gigabytes.
    QByteArray xml = "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n<!ENTITY e0 \"lol\">\n";
    for (int i = 1; i < 10; ++i) {
        xml += "<!ENTITY e" + QByteArray::number(i) + " \"";
        for (int k = 0; k < 10; ++k)
            xml += "&e" + QByteArray::number(i - 1) + ";";
        xml += "\">\n";
    }
    xml += "]>\n<datafile><game name=\"&e9;\"><rom name=\"a.tap\" size=\"1\" crc=\"1\"/></game>"
           "</datafile>";
    const Parsed p = parse(xml);
    EXPECT_EQ(p.result.status, DatRead::Status::Refused);
    EXPECT_TRUE(p.roms.isEmpty());
}

TEST(DatFiles, StopsWhenTheSinkSaysSo) {
    int seen = 0;
    const DatRead r = parseDat(datFile("Two", {{"A", "a.tap", "a", {}}, {"B", "b.tap", "b", {}}}),
                               [&](const DatRom&) { return ++seen < 1; });
    EXPECT_EQ(r.status, DatRead::Status::Stopped);
    EXPECT_EQ(seen, 1);
}

TEST(DatFiles, ReadsOnlyRegularFilesOfBoundedSize) {
    QTemporaryDir dir;
    const QString good = dir.filePath("good.dat"), fifo = dir.filePath("fifo.dat"),
                  large = dir.filePath("large.dat");
    makeFile(good, datFile("Good", {{"A", "a.tap", "a", {}}}));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    makeFile(large);
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), kMaxDatBytes + 1), 0);

    EXPECT_EQ(readDat(QFile::encodeName(good), {}).status, DatRead::Status::Ok);
    // A FIFO is refused at once rather than waited on.
    EXPECT_EQ(readDat(QFile::encodeName(fifo), {}).reason, "is not a regular file");
    EXPECT_EQ(readDat(QFile::encodeName(large), {}).reason, "is too large");
    EXPECT_EQ(readDat(QFile::encodeName(dir.filePath("gone.dat")), {}).reason, "is missing");
}

} // namespace
