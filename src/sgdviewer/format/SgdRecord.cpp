/*
 * Reads SGD data files and cuts each fixed-width record into its fields. readFile loads the raw
 * bytes, and splitLines breaks them at CR, LF or CR LF and decodes each line from code page 437.
 * cutRecord then slices a line into FieldCount trimmed values using the column table in
 * fieldLayouts. The Format functions turn a field's short code into the text the viewer shows, and
 * give a null string for any code their table lacks.
 */
#include "sgdviewer/format/SgdRecord.h"

#include <QFile>
#include <QHash>

namespace sgd {

const std::array<FieldLayout, FieldCount>& fieldLayouts() {
    // Each entry gives a name, a first column counted from 1 and a width. cutField indexes this
    // array by Field, so the order of the entries must follow the Field enumeration. Some columns
    // belong to no field, such as column 37 between sName (1 to 36) and sYear (38 to 41), and
    // columns 130 to 138; those columns are never read.
    static const std::array<FieldLayout, FieldCount> layouts{{
        {"sName", 1, 36},
        {"sYear", 38, 4},
        {"sPublisher", 43, 36},
        {"sMemory", 80, 3},
        {"sNumPlayers", 84, 1},
        {"sTogether", 86, 1},
        {"sJoysticks", 88, 5},
        {"sFilename", 94, 12},
        {"sGameType", 107, 7},
        {"sFilesize", 119, 7},
        {"sOriginalScreen", 127, 1},
        {"sOrigin", 129, 1},
        {"sAYSound", 139, 1},
        {"sMultiloadMode", 141, 1},
        {"sLanguage", 143, 3},
        {"sScore", 147, 3},
        {"sAuthor", 151, 100},
    }};
    return layouts;
}

QString trimSpaces(const QString& text) {
    qsizetype first = 0, last = text.size();
    // Only U+0020 is stripped; tabs and other blanks stay. "  Ab  " gives "Ab", and a text of
    // spaces only gives an empty string.
    while (first < last && text[first] == u' ')
        ++first;
    while (last > first && text[last - 1] == u' ')
        --last;
    return text.mid(first, last - first);
}

QString cutField(const QString& line, Field field) {
    const FieldLayout& layout = fieldLayouts()[field];
    const int start = layout.firstColumn - 1;
    // For sYear the start is 37: a line of 37 characters or fewer yields an empty field, a line of
    // 40 characters yields the three characters 38 to 40, and only a line of at least 41
    // characters yields all four.
    if (line.size() <= start) return QString();
    return trimSpaces(line.mid(start, layout.width));
}

std::array<QString, FieldCount> cutRecord(const QString& line) {
    std::array<QString, FieldCount> out;
    // Every field is cut, so a short line leaves its later fields empty instead of failing.
    for (int f = 0; f < FieldCount; ++f)
        out[f] = cutField(line, Field(f));
    return out;
}

QString decodeCp437(const QByteArray& bytes) {
    // The upper half of code page 437; the lower half is ASCII.
    static const char16_t high[128] = {
        0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
        0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
        0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
        0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
        0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
        0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
        0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
        0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
        0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
        0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
        0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
        0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
    QString out;
    // One QChar per byte, so the result is exactly as long as the input and is filled in place.
    out.resize(bytes.size());
    QChar* d = out.data();
    for (unsigned char c : bytes)
        *d++ = c < 0x80 ? QChar(c) : QChar(high[c - 0x80]);
    return out;
}

bool readFile(const QString& path, QByteArray& bytes, QString* error) {
    QFile file(path);
    // error may be null; when it is given, it receives the file's reason on a failure to open or
    // to read.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    // Errors are checked after readAll as well, so a read that breaks partway also returns false.
    bytes = file.readAll();
    if (file.error() != QFile::NoError) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool splitLines(const QByteArray& all, QStringList& lines) {
    lines.clear();
    // SGD writes CR LF; files that passed through other systems may carry LF or CR alone.
    const qsizetype size = all.size();
    bool lineEnd = false;
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        // A line runs up to the next CR or LF, or to the end of the data when the last line has no
        // line end.
        while (end < size && all[end] != '\r' && all[end] != '\n')
            ++end;
        lines << decodeCp437(all.mid(start, end - start));
        // The return value records whether any line end was seen: "abc" gives one line and false,
        // and empty input gives no lines and false.
        if (end < size) lineEnd = true;
        // A CR directly followed by LF is consumed as one end, so "AB\r\nC\rD\n" gives "AB", "C"
        // and "D". LF then CR counts as two ends, so "a\n\rb" gives "a", "" and "b". A final line
        // end adds no empty last line.
        if (end < size && all[end] == '\r' && end + 1 < size && all[end + 1] == '\n') ++end;
        start = end + 1;
    }
    return lineEnd;
}

bool readLines(const QString& path, QStringList& lines, QString* error) {
    QByteArray all;
    if (!readFile(path, all, error)) return false;
    // The line-end flag is dropped, so any file that reads at all succeeds, even an empty one.
    splitLines(all, lines);
    return true;
}

} // namespace sgd

namespace Format {

namespace {
using Table = QHash<QString, QString>;

QString look(const Table& table, const QString& code) {
    // A code the table lacks gives a default-constructed, null QString.
    return table.value(code);
}
} // namespace

QString FormatMemory(const QString& code) {
    // Codes match exactly and with case: "48" gives "48K Spectrum", while "48K" gives an empty
    // string.
    static const Table t{{"16", "16K Spectrum"}, {"48", "48K Spectrum"}, {"128", "128k Spectrum"},
                         {"4/1", "4/1"},         {"US0", "US0"},         {"+2", "+2 Spectrum"},
                         {"+3", "+3 Spectrum"},  {"Pen", "Pentagon"}};
    return look(t, code);
}

QString FormatTogether(const QString& code) {
    // The "" entry catches a blank field, which cutField returns as an empty string.
    static const Table t{{"Y", "Yes. More than 1 player"}, {"", "Unknown/1 Player per turn"}};
    return look(t, code);
}

QString FormatOriginalScreen(const QString& code) {
    static const Table t{{"Y", "Yes"}, {"", "Unknown"}};
    return look(t, code);
}

QString FormatAYSound(const QString& code) {
    // This table has no "" entry, so a blank field gives an empty string here, not "No/Unknown".
    static const Table t{{"Y", "Yes"}, {"N", "No/Unknown"}};
    return look(t, code);
}

QString FormatMultiload(const QString& code) {
    static const Table t{
        {"Y", "Multiload 48K and 128K"}, {"", "No Multiload"}, {"4", "48K mode Multiload only"}};
    return look(t, code);
}

QString FormatOrigin(const QString& code) {
    static const Table t{{"", "Unknown"},
                         {"O", "Original Release"},
                         {"R", "Re=-Release"},
                         {"C", "Compilation Release"},
                         {"M", "Magazine Tape Version"},
                         {"T", "Type-In"},
                         {"H", "Hacked/Cracked Version"},
                         {"I", "Incomplete Version"},
                         {"B", "Buggered/Corrupted Version"}};
    return look(t, code);
}

QString FormatJoysticks(const QString& code) {
    // Codes match as whole strings, so a combination that is not listed, such as "CK", gives an
    // empty string.
    static const Table t{{"AMX", "AMX Mouse"},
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
                         {"K2C", "Kempston, Interface 2, Cursor"}};
    return look(t, code);
}

QString FormatGameType(const QString& code) {
    static const Table t{{"", "Unknown"},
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
                         {"Word", "Wordprocessor"}};
    // Only this lookup trims its code first, so "Adv    " still finds "Text Adventure"; the other
    // functions expect codes already trimmed by cutField.
    return look(t, sgd::trimSpaces(code));
}

QString FormatLanguage(const QString& code) {
    // The keys are three-letter codes, matching the width of the sLanguage field. There is no ""
    // entry, so a blank field gives an empty string.
    static const Table t{
        {"Bos", "Bosnian"},   {"Cro", "Croatian"},   {"Cze", "Czechoslovakian"}, {"Dan", "Danish"},
        {"Dut", "Dutch"},     {"Eng", "English"},    {"Fin", "Finish"},          {"Fre", "French"},
        {"Ger", "German"},    {"Gre", "Greek"},      {"Hun", "Hungarian"},       {"Ita", "Italian"},
        {"Nor", "Norwegian"}, {"Pol", "Polish"},     {"Por", "Portuegeuse"},     {"Rus", "Russian"},
        {"Ser", "Serbian"},   {"Slk", "Slovakian"},  {"Sln", "Slovenian"},       {"Spa", "Spanish"},
        {"Swe", "Swedish"},   {"Yug", "Yugoslavian"}};
    return look(t, code);
}

} // namespace Format
