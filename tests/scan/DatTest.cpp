/*
 * Tests for the checksum helpers, for telling Spectrum file kinds from names, and for the DAT
 * reader, both parseDat over bytes held in memory and readDat over a file path. The helper parse
 * turns each entry parseDat hands its sink into one line of text, so that a test compares the
 * entries given and the DatRead result together. The reasons checked are the text that follows a
 * file's path in the index's report lines. The bounds tested are a nesting depth of 64, names of
 * 4096 characters, and a check on cancelling that keeps coming while a long document is read.
 */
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
    // The well-known check values: CRC-32 of "123456789" and SHA-1 of "abc"; the CRC32 of nothing
    // is zero.
    EXPECT_EQ(hexOf(crc32Of("123456789")), "cbf43926");
    EXPECT_EQ(hexOf(crc32Of("")), "00000000");
    EXPECT_EQ(hexOf(sha1Of("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");

    // Upper-case digits are read as well as lower-case ones.
    EXPECT_EQ(crc32FromHex(u"CBF43926"), 0xcbf43926u);
    EXPECT_EQ(crc32FromHex(u" 1a "), 0x1au); // leading zeros dropped
    // Refused: no digits, nine digits (more than 32 bits), a letter that is not hex, a sign and a
    // 0x prefix.
    for (const char16_t* bad : {u"", u"123456789", u"12g4", u"-1", u"0x12"})
        EXPECT_FALSE(crc32FromHex(bad)) << QString::fromUtf16(bad).toStdString();

    // A SHA-1 must be exactly 40 hex digits, in either case.
    EXPECT_EQ(sha1FromHex(u"A9993E364706816ABA3E25717850C26C9CD0D89D"), sha1Of("abc"));
    EXPECT_FALSE(sha1FromHex(u"a9993e364706816aba3e25717850c26c9cd0d89"));   // 39 digits
    EXPECT_FALSE(sha1FromHex(u"a9993e364706816aba3e25717850c26c9cd0d89dd")); // 41
    EXPECT_FALSE(sha1FromHex(u"z9993e364706816aba3e25717850c26c9cd0d89d"));
}

// The kind comes from the extension of the last part of the path after a slash or backslash, in
// any case, and only for program formats.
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
    // A name that is only an extension, ".tap", still counts as a TAP file, while "tap" without a
    // dot does not.
    for (const auto& [name, kind] : cases)
        EXPECT_EQ(spectrumKind(QString::fromUtf8(name)), QString::fromLatin1(kind)) << name;
    // The ZIP test also looks at the extension of the last part only and takes any case.
    EXPECT_TRUE(isZipArchive(u"Firelord (1986)(Hewson Consultants).ZIP"));
    EXPECT_FALSE(isZipArchive(u"zip"));
    EXPECT_FALSE(isZipArchive(u"a.zip/b.tap"));
}

// Every entry the reader gives, one text per entry: game|rom|size|crc|sha1 or "-".
struct Parsed {
    // The reader's own result: status, reason, header name and counts.
    DatRead result;
    // One line per entry given, in the order the reader gave them.
    QStringList roms;
};

// The sink returns true each time, so parsing never stops because of it.
Parsed parse(const QByteArray& xml) {
    Parsed out;
    out.result = parseDat(xml, [&](const DatRom& r) {
        // The CRC32 is written as eight lower-case hex digits, so "0" in a DAT shows as 00000000.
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
    // A machine element is read like a game, character references and &amp; are decoded, the md5
    // is ignored, and a game inside an element the reader does not know is not read.
    EXPECT_EQ(p.roms, QStringList({"Firelord (1986)(Hewson Consultants)[a]|Firelord (1986)(Hewson "
                                   "Consultants)[a].tzx|48123|1a2b3c4d|"
                                   "a9993e364706816aba3e25717850c26c9cd0d89d",
                                   "Firelord (1986)(Hewson Consultants)[a]|Firelord (1986)(Hewson "
                                   "Consultants)[a] Side B.tzx|1000|0000beef|-",
                                   QString::fromUtf8("Fish & Chips (1984)(Dr. Krüger)|Fish & "
                                                     "Chips.z80|0|00000000|-")}));
    // The game with no files and the game inside the unknown element are neither entries nor
    // skipped.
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
    // Eight skipped: nodump, no CRC, a bad CRC, no size, a bad size, a bad SHA-1, a file without a
    // name and a game without one.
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
    // Each is refused with the given reason and gives no entries.
    for (const auto& [xml, reason] : cases) {
        const Parsed p = parse(xml);
        EXPECT_EQ(p.result.status, DatRead::Status::Refused) << xml.constData();
        EXPECT_EQ(p.result.reason, reason) << xml.constData();
    }
}

// Nine levels of ten make e9 stand for 3 × 10⁹ characters, so the reader must refuse the file
// rather than expand it.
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

// A header whose name lies inside `levels` nested elements.
QByteArray nestedName(int levels) {
    QByteArray xml = "<datafile><header><name>";
    // Each level adds seven bytes, three for <b> and four for </b>.
    xml.reserve(levels * 7 + 100);
    for (int i = 0; i < levels; ++i)
        xml += "<b>";
    xml += "Deep";
    for (int i = 0; i < levels; ++i)
        xml += "</b>";
    return xml + "</name></header></datafile>";
}

TEST(DatFiles, HostileXmlIsRefusedWithAReasonBeforeItCostsAnything) {
    const QString tooDeep = "is not read (its elements nest more than 64 deep, line 1)";
    const QString ownDtd = "is not read (it declares a DTD of its own, which DAT files do not use)";
    const QString tooLong = "is not read (a name on line 1 is longer than 4096 characters)";
    // 4,000 characters, named 500 times: two million once expanded.
    QByteArray expanding = "<?xml version=\"1.0\"?>\n<!DOCTYPE datafile [\n<!ENTITY big \"" +
                           QByteArray(4000, 'x') + "\">\n]>\n<datafile><header><name>";
    for (int i = 0; i < 500; ++i)
        expanding += "&big;";
    expanding += "</name></header><game name=\"&big;\"><rom name=\"a.tap\" size=\"1\" "
                 "crc=\"1\"/></game></datafile>";
    // The depth limit holds inside elements the reader passes over, not only in those it reads.
    QByteArray passedOver = "<datafile><unknown>";
    for (int i = 0; i < 1000; ++i)
        passedOver += "<x>";
    const QByteArray name4097(4097, 'n');
    // Names are bounded at 4096 characters after their parts are joined: 2000 + 2000 + 97 makes
    // 4097, one too many.
    const std::pair<QByteArray, QString> cases[] = {
        {nestedName(1000), tooDeep},
        // Deep enough to overflow the stack of a reader that follows the nesting.
        {nestedName(100000), tooDeep},
        {passedOver, tooDeep},
        {expanding, ownDtd},
        {"<!DOCTYPE datafile [<!ATTLIST rom status CDATA \"nodump\">]><datafile/>", ownDtd},
        {"<!DOCTYPE datafile []><datafile/>", ownDtd},
        {"<datafile><header><name>" + name4097 + "</name></header></datafile>", tooLong},
        // The same length made of parts.
        {"<datafile><header><name>" + QByteArray(2000, 'n') + "<b>" + QByteArray(2000, 'n') +
             "</b><i>" + QByteArray(97, 'n') + "</i></name></header></datafile>",
         tooLong},
        {"<datafile><game name=\"" + name4097 + "\"/></datafile>", tooLong},
        {"<datafile><game name=\"A\"><rom name=\"" + name4097 +
             "\" size=\"1\" crc=\"1\"/></game></datafile>",
         tooLong},
    };
    for (const auto& [xml, reason] : cases) {
        const Parsed p = parse(xml);
        EXPECT_EQ(p.result.status, DatRead::Status::Refused) << xml.left(80).constData();
        EXPECT_EQ(p.result.reason, reason) << xml.left(80).constData();
        EXPECT_TRUE(p.roms.isEmpty()) << xml.left(80).constData();
        // None of these is marked unreadable, since the same file would be refused again
        // unchanged.
        EXPECT_FALSE(p.result.unreadable);
    }
}

TEST(DatFiles, WithinTheBoundsNamesAreReadWhole) {
    const QByteArray name4096(4096, 'n');
    const std::pair<QByteArray, QString> cases[] = {
        // A bracket inside the quoted address of the format's DTD declares nothing.
        {"<!DOCTYPE datafile PUBLIC \"-//Logiqx//DTD ROM Management Datafile//EN\" "
         "'http://www.logiqx.com/Dats/[v1]/datafile.dtd'><datafile><header><name>Games</name>"
         "</header></datafile>",
         "Games"},
        {"<datafile><header><name> Sinclair <b>ZX</b> <i>Spec<u>trum</u></i> </name>"
         "<description>ignored</description></header></datafile>",
         "Sinclair ZX Spectrum"},
        {"<datafile><header><name>" + name4096 + "</name></header></datafile>",
         QString::fromLatin1(name4096)},
    };
    for (const auto& [xml, name] : cases) {
        const Parsed p = parse(xml);
        EXPECT_EQ(p.result.status, DatRead::Status::Ok) << p.result.reason.toStdString();
        EXPECT_EQ(p.result.name, name);
    }
    const Parsed p =
        parse("<datafile><game name=\"" + name4096 + "\"><rom name=\"" + QByteArray(4092, 'n') +
              ".tap\" size=\"1\" crc=\"1\"/></game></datafile>");
    EXPECT_EQ(p.result.status, DatRead::Status::Ok) << p.result.reason.toStdString();
    ASSERT_EQ(p.roms.size(), 1);
    // Game name 4096, rom name 4092 + ".tap" = 4096, then "1" for the size, eight hex digits for
    // the CRC32, "-" for no SHA-1 and four bars.
    EXPECT_EQ(p.roms[0].size(), 4096 + 1 + 4096 + 1 + 1 + 1 + 8 + 2);
}

// The text is read a part at a time: what a part holds or where it ends changes nothing.
TEST(DatFiles, ReadInPartsAsIfWhole) {
    std::vector<DatEntry> entries;
    for (int i = 0; i < 3000; ++i)
        entries.push_back({QStringLiteral("Game %1 (1984)(Publisher)").arg(i),
                           QStringLiteral("Game %1.tap").arg(i),
                           QByteArray::number(i),
                           {}});
    const QByteArray many = datFile("Many", entries);
    // More than eight parts of 65536 bytes, so entries must cross the places where parts meet.
    ASSERT_GT(many.size(), 8 * 65536);
    const Parsed p = parse(many);
    EXPECT_EQ(p.result.status, DatRead::Status::Ok) << p.result.reason.toStdString();
    ASSERT_EQ(p.roms.size(), 3000);
    EXPECT_TRUE(p.roms.last().startsWith("Game 2999 (1984)(Publisher)|Game 2999.tap|4|"));

    // The root element ending at the end of a part, or about it; then more, or something that
    // may follow it.
    for (int end = 65536 - 2; end <= 65536 + 2; ++end) {
        const QByteArray open = "<datafile>", close = "</datafile>";
        // The root element is exactly `end` bytes long, so it closes two bytes before, at, or two
        // bytes after the end of the first part.
        const QByteArray root = open + QByteArray(end - open.size() - close.size(), ' ') + close;
        const Parsed extra = parse(root + "<datafile></datafile>");
        EXPECT_EQ(extra.result.reason, "is damaged (line 1: Extra content at end of document.)")
            << end;
        const Parsed comment = parse(root + "\n<!-- made by hand -->\n");
        EXPECT_EQ(comment.result.status, DatRead::Status::Ok) << end;
    }
}

TEST(DatFiles, AsksWhetherToGoOnThroughLongStretchesOfAnything) {
    QByteArray blanks = "<datafile>" + QByteArray(2 * 1024 * 1024, ' ') + "</datafile>";
    QByteArray withoutCrc = "<datafile>";
    while (withoutCrc.size() < 2 * 1024 * 1024)
        withoutCrc += "<game name=\"Game\"><rom name=\"game.tap\" size=\"1\"/></game>\n";
    withoutCrc += "</datafile>";
    for (const QByteArray& xml : {blanks, withoutCrc}) {
        int asked = 0;
        // No sink is given; the question comes at least once for each 65536 bytes, so 2 MiB asks
        // it at least 32 times.
        DatRead r = parseDat(xml, {}, [&] { return ++asked > 0; });
        EXPECT_EQ(r.status, DatRead::Status::Ok);
        EXPECT_GE(asked, 2 * 1024 * 1024 / 65536);

        asked = 0;
        // The third question is answered no, so the reading stops there with Stopped.
        r = parseDat(xml, {}, [&] { return ++asked < 3; });
        EXPECT_EQ(r.status, DatRead::Status::Stopped);
        EXPECT_EQ(asked, 3);
    }
}

TEST(DatFiles, StopsWhenTheSinkSaysSo) {
    int seen = 0;
    // The sink says stop after the first entry, so the second is never handed over.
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
    // A sparse file one byte over kMaxDatBytes, which is refused before reading by its size alone.
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), kMaxDatBytes + 1), 0);

    EXPECT_EQ(readDat(QFile::encodeName(good), {}).status, DatRead::Status::Ok);
    // A FIFO is refused at once rather than waited on.
    EXPECT_EQ(readDat(QFile::encodeName(fifo), {}).reason, "is not a regular file");
    EXPECT_EQ(readDat(QFile::encodeName(large), {}).reason, "is too large");
    EXPECT_EQ(readDat(QFile::encodeName(dir.filePath("gone.dat")), {}).reason, "is missing");
    // A file that could not be read may be read the next time; one too large stays so.
    EXPECT_TRUE(readDat(QFile::encodeName(fifo), {}).unreadable);
    EXPECT_TRUE(readDat(QFile::encodeName(dir.filePath("gone.dat")), {}).unreadable);
    EXPECT_FALSE(readDat(QFile::encodeName(large), {}).unreadable);
}

} // namespace
