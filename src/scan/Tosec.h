#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

// Names written as collections name their files (the TOSEC naming convention):
//
//   Title version (demo) (date)(publisher)(system)(video)(country)(language)(copyright)
//   (development status)(media type)(media label)[cr][f][h][m][p][t][tr][o][u][v][b][a][!][more]
//
// Only the title, the date and the publisher are required; every other part may be left out.
// Used for the names of files and of the entries of the lists collections come with.
namespace scan {

// One square-bracketed flag about the copy: "[a2]" is code "a", number "2"; "[cr Zeus]" is
// code "cr", detail "Zeus".
struct DumpFlag {
    QString code;
    QString number;
    QString detail;
};

struct TosecName {
    QString title;     // as a catalogue lists it: "Hobbit, The" gives "The Hobbit"
    QString version;   // "v1.1", "Rev 2"; empty when the name gives none
    QString demo;      // "demo", "demo-playable", ...; empty for a full release
    QString date;      // as written: "1984", "198x", "1984-03", "1984-03-17"
    QString year;      // the date's four digits; empty when they are not all known
    QString publisher; // as written ("Alpha - Beta" for two); empty for "(-)" or none
    // Machines the copy is for, from any parenthesised flag: "48K", "128K", "48K-128K", "+3".
    QStringList machines;
    // The other parenthesised flags as written, without their parentheses: "PAL", "de",
    // "Side A", "Tape 1 of 2".
    QStringList otherFlags;
    // The square-bracketed flags about the copy, in the order written.
    std::vector<DumpFlag> dumpFlags;
    // Square-bracketed notes that are no flag ("docs"), without their brackets.
    QStringList moreInfo;

    bool has(const char* code) const;
    bool alternate() const { return has("a"); }
    bool cracked() const { return has("cr"); }
    bool hacked() const { return has("h"); }
    bool bad() const { return has("b"); }
    bool verified() const { return has("!"); }
    // A copy changed or damaged in any way: any flag but "[!]" (a verified good copy).
    bool modified() const;
};

// The parts of `baseName` (a file name without its extension), or nothing when it is not
// written that way: no title, or no date in parentheses after it.
std::optional<TosecName> parseTosecName(const QString& baseName);

} // namespace scan
