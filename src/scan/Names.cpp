#include "scan/Names.h"

#include "db/Fold.h"
#include "spectrum/ImageTypes.h"

#include <algorithm>
#include <iterator>

namespace scan {

namespace {

QString extensionOf(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : fileName.mid(dot + 1).toLower();
}

bool isDatePart(QChar c) {
    return c.isDigit() || c == QLatin1Char('x') || c == QLatin1Char('X') || c == QLatin1Char('?');
}

// A date as collections write it: "1984", "198x", "19xx", "1984-03" or "1984-03-17".
bool isDate(const QString& text) {
    static const int lengths[] = {4, 7, 10};
    if (std::find(std::begin(lengths), std::end(lengths), text.size()) == std::end(lengths))
        return false;
    if (!text[0].isDigit()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != QLatin1Char('-') : !isDatePart(text[i])) return false;
    }
    return true;
}

bool allDigits(const QString& text) {
    for (QChar c : text)
        if (!c.isDigit()) return false;
    return !text.isEmpty();
}

bool hasSquareFlag(const QString& name) {
    const qsizetype open = name.indexOf(QLatin1Char('['));
    return open >= 0 && name.indexOf(QLatin1Char(']'), open + 1) > open;
}

// "Hobbit, The" -> "The Hobbit": collections sort titles by the word after the article.
QString articleFirst(const QString& title) {
    for (const char* article : {"The", "An", "A"}) {
        const QString tail = QStringLiteral(", ") + QLatin1String(article);
        if (title.size() > tail.size() && title.endsWith(tail, Qt::CaseInsensitive))
            return title.right(tail.size() - 2) + QLatin1Char(' ') +
                   title.left(title.size() - tail.size()).trimmed();
    }
    return title;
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
    return dot < 0 ? fileName : fileName.left(dot);
}

QString fold(const QString& text) {
    return db::foldCase(text.trimmed());
}

GameName parseGameName(const QString& base) {
    GameName name;
    name.flagged = hasSquareFlag(base);

    const qsizetype open = base.indexOf(QStringLiteral(" ("));
    const qsizetype close = open > 0 ? base.indexOf(QLatin1Char(')'), open + 2) : -1;
    const QString title = open > 0 ? base.left(open).trimmed() : QString();
    const QString date = close > 0 ? base.mid(open + 2, close - open - 2) : QString();
    if (!title.isEmpty() && isDate(date)) {
        name.title = articleFirst(title);
        // "198x" and other partial dates name no year.
        if (allDigits(date.left(4))) name.year = date.left(4);
        qsizetype at = close + 1;
        while (at < base.size() && base[at] == QLatin1Char(' '))
            ++at;
        if (at < base.size() && base[at] == QLatin1Char('(')) {
            const qsizetype end = base.indexOf(QLatin1Char(')'), at + 1);
            if (end > at) {
                const QString publisher = base.mid(at + 1, end - at - 1).trimmed();
                if (publisher != QLatin1String("-")) name.publisher = publisher;
            }
        }
        return name;
    }
    name.title = QString(base).replace(QLatin1Char('_'), QLatin1Char(' ')).trimmed();
    return name;
}

} // namespace scan
