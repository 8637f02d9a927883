#pragma once

#include "scan/Names.h"
#include "spectrum/Pok.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

// Whether a file holds what its name says: a tape or snapshot that is not empty and whose
// structure is whole (a truncated tape or snapshot is refused), or a picture that reads as
// one. Only lengths and markers are looked at; the files are read by the bounded reader.
namespace scan {

// Why the file at `path` cannot be a game's file of `kind` ("it is empty", "it is not a whole
// TAP file", "it is not a regular file"...); empty when it can.
QString gameFileProblem(const QString& path, FileKind kind);

// The same for contents already read.
QString contentProblem(FileKind kind, const QByteArray& data);

// Why the picture at `path` cannot be a game's picture; empty when it can.
QString pictureProblem(const QString& path);

// The pokes of the .POK file at `path`; nothing, with the reason in `problem`, when it cannot
// be read or is no poke file.
std::optional<std::vector<spectrum::PokeRow>> readPokes(const QString& path, QString* problem);

} // namespace scan
