/*
 * Parses a file name written in the TOSEC convention into a TosecName. parseTosecName tries each "
 * (" in turn as the start of the flags. At each, groupsFrom cuts out the bracketed groups that
 * follow, and isDemo, isDate, isMachine and dumpFlag sort each group into its field. The title
 * before that point then loses a trailing version and has a trailing article moved to its front.
 */
#include "scan/Tosec.h"

#include <QRegularExpression>
#include <algorithm>

namespace scan {

namespace {

struct Group {
    bool square = false;
    QString text;
};

bool isDatePart(QChar c) {
    return c.isDigit() || c == QLatin1Char('x') || c == QLatin1Char('X') || c == QLatin1Char('?');
}

// "1984", "198x", "19xx", "1984-03" or "1984-03-17", unknown digits written as x.
bool isDate(const QString& text) {
    // Only lengths 4, 7 and 10 fit, with dashes at places 4 and 7; the first character must be a
    // digit, so "x984" is refused while "19x4" passes.
    if (text.size() != 4 && text.size() != 7 && text.size() != 10) return false;
    if (!text[0].isDigit()) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool dash = i == 4 || i == 7;
        if (dash ? text[i] != QLatin1Char('-') : !isDatePart(text[i])) return false;
    }
    return true;
}

bool isDemo(const QString& text) {
    return text.compare(QLatin1String("demo"), Qt::CaseInsensitive) == 0 ||
           text.startsWith(QLatin1String("demo-"), Qt::CaseInsensitive);
}

bool isMachine(const QString& text) {
    static const QRegularExpression machine(
        QStringLiteral("^(?:%1)(?:-(?:%1))*$")
            .arg(QStringLiteral("\\d+K|\\+2[AB]?|\\+3[BE]?|Pentagon(?: \\d+K)?|"
                                "Scorpion(?: \\d+K)?|TC20[46]8|TS20[46]8|TK90X|TK95|Timex|Next")),
        QRegularExpression::CaseInsensitiveOption);
    return machine.match(text).hasMatch();
}

std::optional<DumpFlag> dumpFlag(const QString& text) {
    static const QRegularExpression flag(
        QStringLiteral("^(cr|tr|f|h|m|p|t|o|u|v|b|a|!)(\\d*)(?:\\s+(.*))?$"));
    const QRegularExpressionMatch m = flag.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return DumpFlag{m.captured(1), m.captured(2), m.captured(3).trimmed()};
}

// The parenthesised and square-bracketed groups from `at` on, blanks between them allowed.
// Reading ends at the first text that is no group.
std::vector<Group> groupsFrom(const QString& name, qsizetype at) {
    std::vector<Group> groups;
    while (at < name.size()) {
        while (at < name.size() && name[at] == QLatin1Char(' '))
            ++at;
        if (at >= name.size()) break;
        const QChar open = name[at];
        if (open != QLatin1Char('(') && open != QLatin1Char('[')) break;
        const QChar close = open == QLatin1Char('(') ? QLatin1Char(')') : QLatin1Char(']');
        // A group ends at the first closing mark of its own kind; an unclosed group, or one whose
        // text holds a second opening mark of that kind such as "(a (b)", ends the reading.
        const qsizetype end = name.indexOf(close, at + 1);
        if (end < 0) break;
        const QString text = name.mid(at + 1, end - at - 1);
        if (text.contains(open)) break;
        groups.push_back({open == QLatin1Char('['), text});
        at = end + 1;
    }
    return groups;
}

// "Hobbit, The" -> "The Hobbit": collections file a title by the word after its article.
QString articleFirst(const QString& title) {
    for (const char* article : {"The", "An", "A"}) {
        const QString tail = QStringLiteral(", ") + QLatin1String(article);
        // The size test keeps a title that is only ", The" unchanged. For "Hobbit, The" the tail
        // ", The" has size 5, right(3) gives "The", and left(6) gives "Hobbit", so the result is
        // "The Hobbit".
        if (title.size() > tail.size() && title.endsWith(tail, Qt::CaseInsensitive))
            return title.right(tail.size() - 2) + QLatin1Char(' ') +
                   title.left(title.size() - tail.size()).trimmed();
    }
    return title;
}

// Splits a trailing version ("v1.1", "v1.03b", "Rev 2") off the title.
void splitVersion(QString& title, QString& version) {
    static const QRegularExpression trailing(
        QStringLiteral("^(.+?)\\s+(v\\d[\\w.\\-]*|Rev [\\w.\\-]+)$"));
    const QRegularExpressionMatch m = trailing.match(title);
    if (!m.hasMatch()) return;
    title = m.captured(1).trimmed();
    version = m.captured(2);
}

} // namespace

bool TosecName::has(const char* code) const {
    for (const DumpFlag& f : dumpFlags)
        if (f.code == QLatin1String(code)) return true;
    return false;
}

bool TosecName::modified() const {
    // A name with no flags, or with only "[!]", is unmodified; "[!][a]" is modified.
    for (const DumpFlag& f : dumpFlags)
        if (f.code != QLatin1String("!")) return true;
    return false;
}

std::optional<TosecName> parseTosecName(const QString& baseName) {
    // The flags begin at a blank and "(": the first such place from which an optional demo
    // flag and a date follow. A title may hold parentheses of its own ("Game (Part 1)").
    for (qsizetype at = baseName.indexOf(QStringLiteral(" (")); at > 0;
         at = baseName.indexOf(QStringLiteral(" ("), at + 1)) {
        // groupsFrom starts at the "(" itself, one past the blank.
        const std::vector<Group> groups = groupsFrom(baseName, at + 1);
        size_t g = 0;
        TosecName name;
        if (g < groups.size() && !groups[g].square && isDemo(groups[g].text))
            name.demo = groups[g++].text;
        // Without a date here, the next " (" is tried: in "Game (Part 1) (1985)(Pub)" the first
        // try fails on "Part 1", and the second, at "(1985)", succeeds with the title "Game (Part
        // 1)".
        if (g >= groups.size() || groups[g].square || !isDate(groups[g].text)) continue;
        QString title = baseName.left(at).trimmed();
        // A title of only blanks ends the search with no result, without trying a later " (".
        if (title.isEmpty()) return std::nullopt;

        name.date = groups[g++].text;
        // "198x" and other partial dates name no year.
        const QString year = name.date.left(4);
        // "1984-03" gives year "1984"; "198x" leaves year empty because its first four characters
        // are not all digits.
        if (std::all_of(year.begin(), year.end(), [](QChar c) { return c.isDigit(); }))
            name.year = year;
        // The first parenthesised group after the date is taken as the publisher whatever it
        // holds, and "(-)" leaves it empty.
        if (g < groups.size() && !groups[g].square) {
            const QString publisher = groups[g++].text.trimmed();
            if (publisher != QLatin1String("-")) name.publisher = publisher;
        }
        for (; g < groups.size(); ++g) {
            const Group& group = groups[g];
            if (!group.square) {
                (isMachine(group.text) ? name.machines : name.otherFlags) << group.text;
            } else if (std::optional<DumpFlag> flag = dumpFlag(group.text)) {
                name.dumpFlags.push_back(*flag);
            } else {
                name.moreInfo << group.text;
            }
        }
        // The version is split off before the article moves: "Hobbit, The v1.1" becomes "Hobbit,
        // The" with version "v1.1", then "The Hobbit".
        splitVersion(title, name.version);
        name.title = articleFirst(title);
        return name;
    }
    return std::nullopt;
}

} // namespace scan
