#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// .POK files: the common Spectrum cheat format. Each entry is a line "N" + its name, then
// lines "M" (more follow) or "Z" (the entry's last) with bank, address, value and original
// value; the file ends with a line "Y".
namespace spectrum {

// poke "address,value" (at most 9 characters); description: the entry's name, with
// " (bank n)" for a bank below 8 and " (your value)" where the value is 256 (the file's
// "ask the user" value).
struct PokeRow {
    QString poke;
    QString description;
};

// The pokes of a .POK file in file order; std::nullopt when the file is not a valid POK file
// (or not a regular file, or far larger than a poke file).
std::optional<std::vector<PokeRow>> readPokFile(const QString& path);

// The same for a path given as the file system's own bytes (a name that is not UTF-8).
std::optional<std::vector<PokeRow>> readPokFile(const QByteArray& nativePath);

// The same for the file's contents.
std::optional<std::vector<PokeRow>> parsePok(const QByteArray& contents);

} // namespace spectrum
