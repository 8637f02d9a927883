/*
 * Reads file names: a kind from the extension, a slot index for the four game-file kinds, the name
 * without its extension, and a title, year and publisher. Names go to the TOSEC parser first; any
 * other name falls back to plain text. `fitted` cuts text to a column, and `catalogueText`
 * composes accents before fitting.
 */
#include "scan/Names.h"

#include "db/Fold.h"
#include "spectrum/ImageTypes.h"

#include <algorithm>
#include <iterator>
#include "scan/Tosec.h"

namespace scan {

namespace {

QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // With no dot the extension is empty, so the kind is Other. "a.TAP" gives "tap".
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool hasSquareFlag(const QString& name) {
    const qsizetype open = name.indexOf(QLatin1Char('['));
    // The fallback flags a name when a ']' follows its first '['.
    return open >= 0 && name.indexOf(QLatin1Char(']'), open + 1) > open;
}

} // namespace

FileKind kindOf(const QString& fileName) {
    const QString ext = extensionOf(fileName);
    if (ext == QLatin1String("sna")) return FileKind::Sna;
    if (ext == QLatin1String("z80")) return FileKind::Z80;
    if (ext == QLatin1String("tap")) return FileKind::Tap;
    if (ext == QLatin1String("tzx")) return FileKind::Tzx;
    if (ext == QLatin1String("pok")) return FileKind::Pok;
    for (const char* image : spectrum::kImageExtensions)
        if (ext == QLatin1String(image)) return FileKind::Image;
    return FileKind::Other;
}

// These slots are the indices of the four-path arrays and of the planned candidates.
int romIndex(FileKind kind) {
    switch (kind) {
    case FileKind::Sna:
        return 0;
    case FileKind::Z80:
        return 1;
    case FileKind::Tap:
        return 2;
    case FileKind::Tzx:
        return 3;
    default:
        return -1;
    }
}

QString baseName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes: "a.b.tap" -> "a.b".
    return dot < 0 ? fileName : fileName.left(dot);
}

GameName parseGameName(const QString& base) {
    GameName name;
    if (const std::optional<TosecName> tosec = parseTosecName(base)) {
        // A demo is a release of its own, never the full game's file.
        name.title = tosec->demo.isEmpty()
                         ? tosec->title
                         : QStringLiteral("%1 (%2)").arg(tosec->title, tosec->demo);
        name.year = tosec->year;
        name.publisher = tosec->publisher;
        name.flagged = tosec->modified();
        return name;
    }
    name.flagged = hasSquareFlag(base);
    name.title = QString(base).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    return name;
}

QString fitted(const QString& text, int length) {
    if (text.size() <= length) return text;
    qsizetype cut = length;
    // Cutting after a high surrogate would split its pair, so the cut steps back one.
    if (text[cut - 1].isHighSurrogate()) --cut;
    // A blank in the last third keeps whole words; the text before it loses its trailing
    // separators ("Ace 2: The -" -> "Ace 2: The").
    const qsizetype blank = text.lastIndexOf(QLatin1Char(' '), length);
    // The search starts at `length` itself, so a blank right at the limit counts. For "Ace 2: The
    // - Return" at 14, the blank at 12 is at least 9, so the cut keeps "Ace 2: The -", and the
    // trimming below leaves "Ace 2: The".
    if (blank >= length * 2 / 3) cut = blank;
    QString out = text.left(cut);
    while (!out.isEmpty() && (out.back().isSpace() || out.back() == QLatin1Char('-') ||
                              out.back() == QLatin1Char(',') || out.back() == QLatin1Char(':') ||
                              out.back() == QLatin1Char(';')))
        out.chop(1);
    // If trimming leaves nothing, the raw cut is kept rather than an empty name.
    return out.isEmpty() ? text.left(cut) : out;
}

QString catalogueText(const QString& text, int length) {
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() >= 0x80) {
            plain = false;
            break;
        }
    return fitted(plain ? text : text.normalized(QString::NormalizationForm_C), length);
}

} // namespace scan
