#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>

// The layout of an SGD data file: one record a line, 17 fields in fixed columns.
namespace sgd {

enum Field {
    Name,
    Year,
    Publisher,
    Memory,
    NumPlayers,
    Together,
    Joysticks,
    Filename,
    GameType,
    Filesize,
    OriginalScreen,
    Origin,
    AYSound,
    MultiloadMode,
    Language,
    Score,
    Author,
    FieldCount
};

struct FieldLayout {
    const char* property; // "sName", "sYear", ...
    int firstColumn;      // 1-based
    int width;
};

// The 17 fields in line order.
const std::array<FieldLayout, FieldCount>& fieldLayouts();

// The length of one record as the import counts it.
constexpr int kRecordLength = 250;

// Removes leading and trailing blanks (only the space character: a tab or any other character
// in a field is data).
QString trimSpaces(const QString& text);

// One field of a line, trimmed; empty when the line ends before the field's first column.
QString cutField(const QString& line, Field field);
// All 17 fields of a line.
std::array<QString, FieldCount> cutRecord(const QString& line);

// SGD files are DOS code page 437 text: one byte, one character.
QString decodeCp437(const QByteArray& bytes);

// Reads a whole file. Returns false with a readable reason when it cannot be opened or read.
bool readFile(const QString& path, QByteArray& bytes, QString* error = nullptr);

// Splits a file's bytes into lines (line ends removed, CP437 decoded). A line ends with CR LF,
// LF or a lone CR; no bytes give no line. Returns whether the bytes hold any line end.
bool splitLines(const QByteArray& bytes, QStringList& lines);

// Reads every line of a file, as splitLines splits them.
// Returns false with a readable reason when the file cannot be opened or read.
bool readLines(const QString& path, QStringList& lines, QString* error = nullptr);

} // namespace sgd

// Codes to descriptions; a code in no row gives the empty text.
namespace Format {
QString FormatMemory(const QString& code);
QString FormatTogether(const QString& code);
QString FormatJoysticks(const QString& code);
QString FormatGameType(const QString& code);
QString FormatOriginalScreen(const QString& code);
QString FormatOrigin(const QString& code);
QString FormatAYSound(const QString& code);
QString FormatMultiload(const QString& code);
QString FormatLanguage(const QString& code);
} // namespace Format
