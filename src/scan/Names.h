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

// The key under which names are compared: letter case ignored for every letter, surrounding
// blanks dropped.
QString fold(const QString& text);

struct GameName {
    QString title;
    QString year;         // four digits, or empty when the name gives none
    QString publisher;    // empty when the name gives none
    bool flagged = false; // carries a square-bracket flag such as [a] or [cr]
};

// "Title (Year)(Publisher)(...)[flags]" gives all three; "Hobbit, The (1982)(...)" is titled
// "The Hobbit". Any other name is the title itself with underscores read as blanks.
GameName parseGameName(const QString& baseName);

} // namespace scan
