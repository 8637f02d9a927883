/*
 * Checks the viewer's format code: the nine code-to-description tables in Format, the cutting of
 * 250-character SGD records into fields by sgd::cutRecord and sgd::cutField, code page 437
 * decoding, and sgd::readLines. Record lines are built with sgdLine, which puts each value at its
 * field's first column, and the tests then cut them back apart and compare. No test here calls
 * lib(), so these tests need neither the library nor a window.
 */
#include "sgdviewer/VarnelLibrary.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using namespace sgdviewer_testing;

namespace {

// An empty description means the formatter must treat the code as unknown and return empty text.
struct Row {
    const char* code;
    const char* description;
};

// `name` names the formatter in failure messages.
struct Table {
    const char* name;
    QString (*format)(const QString&);
    std::vector<Row> rows;
};

// Every row of the nine code tables, then codes in no row. The descriptions are the texts
// users see, misspellings included.
const std::vector<Table>& tables() {
    // Built once on first use. The rows show that codes match exactly: a lower-case or
    // space-padded code (such as "pen" or " 48") gives empty text, except for game types, which
    // are trimmed first. Whether the empty code has a description differs by table: "Unknown" for
    // origin, game type and joysticks, empty for memory, language and AY sound.
    static const std::vector<Table> t = {
        {"FormatMemory",
         Format::FormatMemory,
         {{"16", "16K Spectrum"},
          {"48", "48K Spectrum"},
          {"128", "128k Spectrum"},
          {"4/1", "4/1"},
          {"US0", "US0"},
          {"+2", "+2 Spectrum"},
          {"+3", "+3 Spectrum"},
          {"Pen", "Pentagon"},
          {"", ""},
          {"pen", ""},
          {"64", ""},
          {" 48", ""}}},
        {"FormatTogether",
         Format::FormatTogether,
         {{"Y", "Yes. More than 1 player"},
          {"", "Unknown/1 Player per turn"},
          {"y", ""},
          {"N", ""}}},
        {"FormatOriginalScreen",
         Format::FormatOriginalScreen,
         {{"Y", "Yes"}, {"", "Unknown"}, {"N", ""}, {"y", ""}}},
        {"FormatAYSound",
         Format::FormatAYSound,
         {{"Y", "Yes"}, {"N", "No/Unknown"}, {"", ""}, {"n", ""}, {"X", ""}}},
        {"FormatMultiload",
         Format::FormatMultiload,
         {{"Y", "Multiload 48K and 128K"},
          {"", "No Multiload"},
          {"4", "48K mode Multiload only"},
          {"N", ""},
          {"1", ""}}},
        {"FormatOrigin",
         Format::FormatOrigin,
         {{"", "Unknown"},
          {"O", "Original Release"},
          {"R", "Re=-Release"},
          {"C", "Compilation Release"},
          {"M", "Magazine Tape Version"},
          {"T", "Type-In"},
          {"H", "Hacked/Cracked Version"},
          {"I", "Incomplete Version"},
          {"B", "Buggered/Corrupted Version"},
          {"o", ""},
          {"X", ""}}},
        {"FormatJoysticks",
         Format::FormatJoysticks,
         {{"AMX", "AMX Mouse"},
          {"C", "Cursor"},
          {"1", "Interface 1"},
          {"I1C", "Interface 1, Cursor"},
          {"12", "Interface 1, Interface 2"},
          {"12C", "Interface 1, Interface 2, Cursor"},
          {"12CR", "Interface 1, Interface 2, Cursor, Redefinable"},
          {"12R", "Interface 1, Interface 2, Redefinable"},
          {"I2", "Interface 2"},
          {"I2C", "Interface 2, Cursor"},
          {"K", "Kempston"},
          {"KC", "Kempston, Cursor"},
          {"KCI1", "Kempston, Interface 1"},
          {"KCI1I2", "Kempston, Cursor, Interface 1, Interface 2"},
          {"KCI2", "Kempston, Cursor, Interface 2"},
          {"KI2", "Kempston, Interface 2"},
          {"KI1", "Kempston, Interface 1"},
          {"KI1I2", "Kempston, Interface 1, Interface 2"},
          {"N", "None"},
          {"TODO", "Yet to do/Unknown"},
          {"", "Unknown"},
          {"K2C", "Kempston, Interface 2, Cursor"},
          {"R", ""},
          {"K2", ""},
          {"K2CR", ""},
          {"k", ""},
          {"amx", ""}}},
        {"FormatGameType",
         Format::FormatGameType,
         {{"", "Unknown"},
          {"Adv", "Text Adventure"},
          {"Adv/Bld", "Adventure Builder"},
          {"Arc", "Arcade"},
          {"Arc/Adv", "Arcade Adventure"},
          {"Asm", "Utility (Assembley Programming)"},
          {"Astro", "Astronomy/Astrology"},
          {"Basic", "Utility (Basic Programming)"},
          {"Brd", "Boardgame"},
          {"Cht", "Cheats (Pokes)"},
          {"Comp", "Compilation"},
          {"Copy", "Utility (Copying)"},
          {"Dbase", "Database"},
          {"Dem", "Demo"},
          {"Demo", "Demo"},
          {"Draw", "Utility (Drawing)"},
          {"Edu", "Educational"},
          {"Elec", "Utility (Electronics)"},
          {"Font", "Utility (Font)"},
          {"Gra/Adv", "Graphic Adventure"},
          {"Lrn", "Educational"},
          {"Math", "Educational (Mathematics)"},
          {"Music", "Utility (Music)"},
          {"Prog", "Utility (Programming)"},
          {"Puzz", "Puzzle"},
          {"Screen", "Utility (Screen)"},
          {"Sex", "Demo (Sex)"},
          {"Sim", "Simulation"},
          {"Snd/Dem", "Demo (Sound)"},
          {"Sound", "Utility (Sound)"},
          {"Spo", "Sports"},
          {"Spread", "Spreadsheet"},
          {"Str", "Strategy"},
          {"TapeMag", "Tape Magazine"},
          {"Text", "Wordprocessor"},
          {"Util", "Utility"},
          {"Word", "Wordprocessor"},
          // The type alone is trimmed again before the comparison.
          {"  Arc  ", "Arcade"},
          {"   ", "Unknown"},
          {"arc", ""},
          {"Arc/Bat", ""},
          {"Spo/Bsk", ""}}},
        {"FormatLanguage",
         Format::FormatLanguage,
         {{"Bos", "Bosnian"},
          {"Cro", "Croatian"},
          {"Cze", "Czechoslovakian"},
          {"Dan", "Danish"},
          {"Dut", "Dutch"},
          {"Eng", "English"},
          {"Fin", "Finish"},
          {"Fre", "French"},
          {"Ger", "German"},
          {"Gre", "Greek"},
          {"Hun", "Hungarian"},
          {"Ita", "Italian"},
          {"Nor", "Norwegian"},
          {"Pol", "Polish"},
          {"Por", "Portuegeuse"},
          {"Rus", "Russian"},
          {"Ser", "Serbian"},
          {"Slk", "Slovakian"},
          {"Sln", "Slovenian"},
          {"Spa", "Spanish"},
          {"Swe", "Swedish"},
          {"Yug", "Yugoslavian"},
          {"", ""},
          {"eng", ""},
          {"ENG", ""},
          {"Esp", ""}}},
    };
    return t;
}

// A failure names the table and the code, for example FormatMemory("64").
TEST(FormatTables, EveryCodeGivesItsDescriptionAndOthersGiveNothing) {
    for (const Table& table : tables())
        for (const Row& row : table.rows)
            EXPECT_EQ(table.format(QString::fromLatin1(row.code)).toStdString(), row.description)
                << table.name << "(\"" << row.code << "\")";
}

// Column of every field, tested on a line whose unread columns are all '#': a field cut one
// column too wide or too far picks one up.
TEST(RecordCutting, FullLineGivesEveryFieldFromItsColumns) {
    // With '#' as filler, each value fills its field's full width (36 for the name, 5 for
    // joysticks, 12 for the file name, 100 for the author), so a cut that is off by one column
    // takes in a '#'.
    const QByteArray line = sgdLine({{sgd::Name, "Name that fills all its thirty-six c"},
                                     {sgd::Year, "1987"},
                                     {sgd::Publisher, "Ocean Software Ltd"},
                                     {sgd::Memory, "128"},
                                     {sgd::NumPlayers, "2"},
                                     {sgd::Together, "Y"},
                                     {sgd::Joysticks, "KCI1I"},
                                     {sgd::Filename, "ZYNAPS  .Z80"},
                                     {sgd::GameType, "Arc/Adv"},
                                     {sgd::Filesize, "1234567"},
                                     {sgd::OriginalScreen, "Y"},
                                     {sgd::Origin, "O"},
                                     {sgd::AYSound, "N"},
                                     {sgd::MultiloadMode, "4"},
                                     {sgd::Language, "Eng"},
                                     {sgd::Score, "999"},
                                     {sgd::Author, QByteArray(100, 'a')}},
                                    '#');
    ASSERT_EQ(line.size(), 250);
    // The seventeen widths add up to 222, so 28 filler columns must remain. This confirms that the
    // layouts neither overlap nor leave a field out.
    ASSERT_EQ(line.count('#'),
              250 - (36 + 4 + 36 + 3 + 1 + 1 + 5 + 12 + 7 + 7 + 1 + 1 + 1 + 1 + 3 + 3 + 100));
    const auto f = sgd::cutRecord(QString::fromLatin1(line));
    // The author slot is null because the loop below stops before Author, which is compared on its
    // own as 100 'a' characters.
    const char* expected[sgd::FieldCount] = {"Name that fills all its thirty-six c",
                                             "1987",
                                             "Ocean Software Ltd",
                                             "128",
                                             "2",
                                             "Y",
                                             "KCI1I",
                                             "ZYNAPS  .Z80",
                                             "Arc/Adv",
                                             "1234567",
                                             "Y",
                                             "O",
                                             "N",
                                             "4",
                                             "Eng",
                                             "999",
                                             nullptr};
    // The failure message names the field by its layout's property name.
    for (int i = 0; i < sgd::Author; ++i)
        EXPECT_EQ(f[i].toStdString(), expected[i]) << sgd::fieldLayouts()[i].property;
    EXPECT_EQ(f[sgd::Author], QString(100, 'a'));
    // cutField on one field gives the same text as that field's entry from cutRecord.
    EXPECT_EQ(sgd::cutField(QString::fromLatin1(line), sgd::Publisher), "Ocean Software Ltd");
}

// Only spaces are trimmed: tabs stay in the value, and a field that was never set, being all
// spaces, comes out empty.
TEST(RecordCutting, FieldsAreTrimmedOfSpacesOnly) {
    const QString line = QString::fromLatin1(sgdLine(
        {{sgd::Name, "  Padded Name"}, {sgd::Publisher, "\tTabbed\t"}, {sgd::Score, " 7"}}));
    const auto f = sgd::cutRecord(line);
    EXPECT_EQ(f[sgd::Name], "Padded Name");
    EXPECT_EQ(f[sgd::Publisher], "\tTabbed\t");
    EXPECT_EQ(f[sgd::Score], "7");
    EXPECT_EQ(f[sgd::Author], "");
}

TEST(RecordCutting, ShortLineGivesTheFieldsItReachesAndEmptyRest) {
    // Ends inside the publisher: the part present is the value, everything after is empty.
    const QString toPublisher = QString::fromLatin1(
        sgdLine({{sgd::Name, "Zynaps"}, {sgd::Year, "1987"}, {sgd::Publisher, "Hewson"}}).left(45));
    // The name takes columns 1–36, the year 38–41, and the publisher starts at 43, so 45
    // characters reach only columns 43–45 and give "Hew".
    auto f = sgd::cutRecord(toPublisher);
    EXPECT_EQ(f[sgd::Name], "Zynaps");
    EXPECT_EQ(f[sgd::Year], "1987");
    EXPECT_EQ(f[sgd::Publisher], "Hew");
    for (int i = sgd::Memory; i < sgd::FieldCount; ++i)
        EXPECT_EQ(f[i], "") << sgd::fieldLayouts()[i].property;

    // A line that stops just before the memory column, and one that reaches its first column.
    const QByteArray full = sgdLine({{sgd::Memory, "128"}, {sgd::Author, "Someone"}});
    // Memory starts at column 80, so 79 characters reach none of it and 80 characters give only
    // its first character.
    EXPECT_EQ(sgd::cutField(QString::fromLatin1(full.left(79)), sgd::Memory), "");
    EXPECT_EQ(sgd::cutField(QString::fromLatin1(full.left(80)), sgd::Memory), "1");
    // The author starts at column 151, so 154 characters give columns 151–154, "Some".
    EXPECT_EQ(sgd::cutField(QString::fromLatin1(full.left(154)), sgd::Author), "Some");
    // A null line gives empty fields.
    EXPECT_EQ(sgd::cutRecord(QString())[sgd::Name], "");
}

// Text past column 250 is not part of the author, so a following record run onto the same line is
// cut off.
TEST(RecordCutting, AuthorEndsAtColumn250) {
    const QString line =
        QString::fromLatin1(sgdLine({{sgd::Author, "Jon Ritman & Bernie Drummond"}})) +
        QStringLiteral("NEXT RECORD");
    EXPECT_EQ(sgd::cutField(line, sgd::Author), "Jon Ritman & Bernie Drummond");
}

// cutRecord gives "*EOF*" text no special meaning in any field.
TEST(RecordCutting, EofMarkerIsOrdinaryText) {
    const auto f = sgd::cutRecord(
        QString::fromLatin1(sgdLine({{sgd::Name, "The *EOF* Game"}, {sgd::Author, "***EOF***"}})));
    EXPECT_EQ(f[sgd::Name], "The *EOF* Game");
    EXPECT_EQ(f[sgd::Author], "***EOF***");
}

// The expected text lists, in order, the character for each high byte, and the ASCII tail must
// come through unchanged.
TEST(CodePage437, UpperHalfBecomesItsCharacters) {
    const QByteArray bytes("\x80\x81\x9b\x9c\xa5\xb0\xc9\xe1\xe3\xe6\xf8\xfe\xff"
                           "AZaz09 ~");
    EXPECT_EQ(sgd::decodeCp437(bytes),
              QStringLiteral("\u00C7\u00FC\u00A2\u00A3\u00D1\u2591\u2554\u00DF\u03C0\u00B5"
                             "\u00B0\u25A0\u00A0AZaz09 ~"));
    // An empty input gives empty text.
    EXPECT_EQ(sgd::decodeCp437(QByteArray()), QString());
}

// Each read writes its bytes to the same games.dat, truncating it, and then reads it with
// sgd::readLines.
class ReadLines : public ::testing::Test {
protected:
    QString write(const QByteArray& bytes) {
        const QString path = dir.filePath(QStringLiteral("games.dat"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        // The QFile closes when write returns, so the bytes are on disk before readLines opens the
        // file.
        return path;
    }
    QStringList read(const QByteArray& bytes) {
        QStringList lines;
        QString error;
        // A failed read fails the test and shows the reason that readLines gave.
        EXPECT_TRUE(sgd::readLines(write(bytes), lines, &error)) << error.toStdString();
        return lines;
    }
    QTemporaryDir dir;
};

TEST_F(ReadLines, EveryLineEndingMakesOneLine) {
    struct Case {
        QByteArray bytes;
        QStringList lines;
    };
    // CR LF, lone LF and lone CR each end one line, and a last line with no ending still counts.
    // An ending at the very end adds no empty line, so an empty file gives no lines and a lone
    // "\r\n" gives one empty line.
    const Case cases[] = {
        {"", {}},
        {"one\r\ntwo\r\n", {"one", "two"}},
        {"one\r\ntwo", {"one", "two"}},
        {"one\ntwo\n", {"one", "two"}},
        {"one\rtwo\r", {"one", "two"}},
        {"\r\n", {""}},
        {"one\r\n\r\nthree\r\n", {"one", "", "three"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(read(c.bytes), c.lines) << c.bytes.toStdString();
}

TEST_F(ReadLines, DecodesCodePage437AndKeepsLongLinesWhole) {
    // The literal is split because 'a' is a hex digit and would otherwise join the \x9b escape.
    const QByteArray name("Bj\x94rn's \x9b"
                          "ame");
    const QByteArray longLine = sgdLine({{sgd::Name, name}}) + "tail";
    const QStringList lines = read(longLine + "\r\n");
    ASSERT_EQ(lines.size(), 1);
    // 250 record characters plus "tail" make 254: readLines does not cut lines at the record
    // length.
    EXPECT_EQ(lines[0].size(), 254);
    EXPECT_EQ(sgd::cutField(lines[0], sgd::Name), QStringLiteral("Bj\u00F6rn's \u00A2ame"));
}

TEST_F(ReadLines, MissingFileFailsWithAReason) {
    QStringList lines{"left alone"};
    QString error;
    // A missing file makes readLines return false and fill in the error text.
    EXPECT_FALSE(sgd::readLines(dir.filePath(QStringLiteral("absent.dat")), lines, &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
