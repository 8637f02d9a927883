#include "scan/FileCheck.h"

#include "spectrum/Scr.h"
#include "spectrum/UserFile.h"

namespace scan {

namespace {

int word(const QByteArray& data, qsizetype at) {
    return static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8);
}

// Blocks of a two-byte length and that many bytes, filling the file exactly.
bool wholeTape(const QByteArray& data) {
    qsizetype at = 0;
    bool content = false;
    while (at < data.size()) {
        if (at + 2 > data.size()) return false;
        const int length = word(data, at);
        at += 2 + length;
        content = content || length > 0;
    }
    return content && at == data.size();
}

bool wholeTzx(const QByteArray& data) {
    // The signature, the version, and at least one block.
    return data.startsWith(QByteArrayView("ZXTape!\x1a", 8)) && data.size() > 10;
}

// 48K, 128K, and 128K with a repeated bank.
bool wholeSna(const QByteArray& data) {
    return data.size() == 49179 || data.size() == 131103 || data.size() == 147487;
}

bool wholeZ80(const QByteArray& data) {
    if (data.size() < 30) return false;
    if (word(data, 6) != 0) {
        // The first version: 48K of memory after the header, packed when bit 5 of byte 12
        // says so (255 there means 1).
        const int byte12 = static_cast<unsigned char>(data[12]);
        const int flags = byte12 == 255 ? 1 : byte12;
        return (flags & 0x20) ? data.size() > 30 : data.size() == 30 + 49152;
    }
    // Later versions: a longer header, then pages of a length, a number and their bytes.
    if (data.size() < 32) return false;
    const int extra = word(data, 30);
    if (extra != 23 && extra != 54 && extra != 55) return false;
    qsizetype at = 32 + extra;
    int pages = 0;
    while (at < data.size()) {
        if (at + 3 > data.size()) return false;
        const int length = word(data, at);
        at += 3 + (length == 0xffff ? 16384 : length);
        ++pages;
    }
    return pages > 0 && at == data.size();
}

QString becauseOf(spectrum::UserFile::Status status) {
    // Found by the walk a moment ago: a missing file went meanwhile.
    if (status == spectrum::UserFile::Status::Missing)
        return QStringLiteral("it is no longer there");
    return QStringLiteral("it ") + spectrum::describe(status);
}

} // namespace

QString contentProblem(FileKind kind, const QByteArray& data) {
    if (data.isEmpty()) return QStringLiteral("it is empty");
    switch (kind) {
    case FileKind::Tap:
        return wholeTape(data) ? QString() : QStringLiteral("it is not a whole TAP file");
    case FileKind::Tzx:
        return wholeTzx(data) ? QString() : QStringLiteral("it is not a TZX file");
    case FileKind::Sna:
        return wholeSna(data) ? QString() : QStringLiteral("it is not a whole SNA snapshot");
    case FileKind::Z80:
        return wholeZ80(data) ? QString() : QStringLiteral("it is not a whole Z80 snapshot");
    default:
        return QStringLiteral("it is not a game file");
    }
}

QString gameFileProblem(const QString& path, FileKind kind) {
    const spectrum::UserFile file = spectrum::readUserFile(path);
    if (!file) return becauseOf(file.status);
    return contentProblem(kind, file.data);
}

QString pictureProblem(const QString& path) {
    // A screen dump reads as a screen whatever its bytes, when it has a screen's length:
    // decoding thousands of them would tell nothing more. Any other length may still be a
    // picture of another format under that name.
    if (path.endsWith(QLatin1String(".scr"), Qt::CaseInsensitive)) {
        const spectrum::UserFile file = spectrum::readUserFile(path, spectrum::kScreenSize);
        if (file && (file.data.size() == spectrum::kScreenSize ||
                     file.data.size() == spectrum::kBitmapSize))
            return QString();
    }
    spectrum::UserFile::Status status = spectrum::UserFile::Status::Ok;
    if (!spectrum::readUserImage(path, &status).isNull()) return QString();
    return becauseOf(status);
}

std::optional<std::vector<spectrum::PokeRow>> readPokes(const QString& path, QString* problem) {
    // No poke file comes near this; anything larger is something else.
    constexpr qint64 kMaxPokes = 1 << 20;
    const spectrum::UserFile file = spectrum::readUserFile(path, kMaxPokes);
    if (!file) {
        *problem = becauseOf(file.status);
        return std::nullopt;
    }
    auto rows = spectrum::parsePok(file.data);
    if (!rows) *problem = QStringLiteral("not a poke file that can be read");
    return rows;
}

} // namespace scan
