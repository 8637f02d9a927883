#include "spectrum/Pok.h"

#include "spectrum/UserFile.h"

#include <QFile>
#include <QStringDecoder>

namespace spectrum {

namespace {

// A cheat file is a few kilobytes; anything far larger is not one.
constexpr qint64 kMaxPokFile = 1 << 20;
// What the Notes/Pokes tab's description box takes.
constexpr int kMaxDescription = 255;

QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // Older files carry names in a single-byte code page.
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

bool readNumber(const QString& field, int max, int* out) {
    bool ok = false;
    const int v = field.toInt(&ok, 10);
    if (!ok || v < 0 || v > max) return false;
    *out = v;
    return true;
}

PokeRow rowFor(const QString& name, int bank, int address, int value) {
    QString suffix;
    if (bank < 8) suffix += QStringLiteral(" (bank %1)").arg(bank);
    if (value == 256) suffix += QStringLiteral(" (your value)");
    return {QStringLiteral("%1,%2").arg(address).arg(value),
            name.left(kMaxDescription - suffix.size()) + suffix};
}

} // namespace

std::optional<std::vector<PokeRow>> parsePok(const QByteArray& contents) {
    const QStringList lines = decode(contents).split(QLatin1Char('\n'));
    std::vector<PokeRow> rows;
    QString name;
    bool inEntry = false; // an "N" line seen, its closing "Z" not yet
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty()) continue;
        const QChar kind = line.at(0);
        const QString rest = line.mid(1).trimmed();
        if (kind == QLatin1Char('N')) {
            if (inEntry || rest.isEmpty()) return std::nullopt;
            name = rest;
            inEntry = true;
        } else if (kind == QLatin1Char('M') || kind == QLatin1Char('Z')) {
            if (!inEntry) return std::nullopt;
            const QStringList fields = rest.simplified().split(QLatin1Char(' '));
            int bank, address, value, original;
            if (fields.size() != 4 || !readNumber(fields[0], 255, &bank) ||
                !readNumber(fields[1], 65535, &address) || !readNumber(fields[2], 256, &value) ||
                !readNumber(fields[3], 256, &original))
                return std::nullopt;
            rows.push_back(rowFor(name, bank, address, value));
            if (kind == QLatin1Char('Z')) inEntry = false;
        } else if (kind == QLatin1Char('Y')) {
            if (inEntry) return std::nullopt;
            return rows; // the end mark: anything after it is ignored
        } else {
            return std::nullopt;
        }
    }
    return std::nullopt; // no end mark: cut short, or not a POK file at all
}

std::optional<std::vector<PokeRow>> readPokFile(const QString& path) {
    return readPokFile(QFile::encodeName(path));
}

std::optional<std::vector<PokeRow>> readPokFile(const QByteArray& nativePath) {
    const UserFile file = readUserFile(nativePath, kMaxPokFile);
    if (!file) return std::nullopt;
    return parsePok(file.data);
}

} // namespace spectrum
