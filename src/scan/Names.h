#pragma once

#include <QString>

// What a file's name says: its kind by extension, and for game files the game's title, year
// and publisher. No widgets and no database, so it is tested on names alone.
namespace scan {

enum class FileKind { Other, Sna, Z80, Tap, Tzx, Image, Pok };

// By the extension after the last dot, in any letter case. Images are the kinds the picture
// tab shows: BMP, JPG, JPEG, GIF, PNG and Spectrum SCR screens.
FileKind kindOf(const QString& fileName);
// 0 SNA, 1 Z80, 2 TAP, 3 TZX; -1 for any other kind.
int romIndex(FileKind kind);

// The name without its last extension: "Ace (1984)(X).tap" -> "Ace (1984)(X)".
QString baseName(const QString& fileName);

struct GameName {
    QString title;        // a demo keeps its flag: "Ace (demo)"
    QString year;         // four digits, or empty when the name gives none
    QString publisher;    // empty when the name gives none
    bool flagged = false; // a changed or damaged copy: [a], [cr], [h], [b]... but not [!]
};

// A name written as collections write them ("Title v1.0 (demo) (Year)(Publisher)(...)[flags]")
// gives title, year and publisher; "Hobbit, The (1982)(...)" is titled "The Hobbit". Any other
// name is the title itself with underscores read as blanks.
GameName parseGameName(const QString& baseName);

// `text` within a column of `length` characters: cut at the last blank that keeps most of it,
// else at the length, never inside a character.
QString fitted(const QString& text, int length);

// A name as the catalogue stores it: its accents composed with their letters (a file system may
// keep them apart), within a column of `length` characters.
QString catalogueText(const QString& text, int length);

} // namespace scan
