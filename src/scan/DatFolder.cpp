#include "scan/DatFolder.h"

#include "files/OwnFile.h"
#include "shell/General.h"

#include <QDir>
#include <QFileInfo>
#include <QList>

namespace scan {

namespace {

// The setting is kept in an INI file as the toolkit's settings writes them (so one made by an
// earlier version reads the same), but read and written here: the file is the program's own,
// and a link or a FIFO in its place is replaced, never followed or waited on.
const QByteArray kGroup = "[Collection]";
const QByteArray kKey = "DatFolder";
constexpr qint64 kMaxSettingsBytes = 64 * 1024;

QString settingsFile() {
    return QDir(general::dataFolder()).filePath(QStringLiteral("collection.ini"));
}

// The value of a hexadecimal digit, or -1.
int hexValue(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
}

// A value in quotes, with backslash escapes for quotes, backslashes and control characters; a
// leading @ doubled (a single one marks a value of another type).
QByteArray escaped(const QString& value) {
    QString out = value.startsWith(u'@') ? QStringLiteral("\"@") : QStringLiteral("\"");
    bool hexBefore = false; // a hex digit right after \x.. would read as part of it
    for (QChar qc : value) {
        const char16_t c = qc.unicode();
        const bool digit = hexValue(c) >= 0;
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += qc;
        } else if (c < 0x20 || (hexBefore && digit)) {
            out += QStringLiteral("\\x%1").arg(uint(c), 0, 16);
            hexBefore = true;
            continue;
        } else {
            out += qc;
        }
        hexBefore = false;
    }
    out += u'"';
    return out.toUtf8();
}

// The value as the toolkit's settings read it: quoted or not, with its escapes; a string that
// began with @ was written with a second one.
QString unescaped(const QString& raw) {
    const QString text = raw.trimmed();
    QString out;
    bool quoted = false, wasQuoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted;
            wasQuoted = true;
        } else if (c == u';' && !quoted) {
            break; // a comment
        } else if (c == u'\\' && i + 1 < text.size()) {
            const QChar e = text[++i];
            static const QString from = QStringLiteral("abfnrtv");
            static const char16_t to[] = {u'\a', u'\b', u'\f', u'\n', u'\r', u'\t', u'\v'};
            if (const qsizetype k = from.indexOf(e); k >= 0) {
                out += QChar(to[k]);
            } else if (e == u'x') {
                uint code = 0;
                while (i + 1 < text.size() && hexValue(text[i + 1].unicode()) >= 0)
                    code = (code << 4 | uint(hexValue(text[++i].unicode()))) & 0xffff;
                out += QChar(char16_t(code));
            } else if (e >= u'0' && e <= u'7') {
                uint code = uint(e.unicode() - u'0');
                while (i + 1 < text.size() && text[i + 1] >= u'0' && text[i + 1] <= u'7')
                    code = (code << 3 | uint(text[++i].unicode() - u'0')) & 0xffff;
                out += QChar(char16_t(code));
            } else {
                out += e;
            }
        } else {
            out += c;
        }
    }
    if (!wasQuoted) out = out.trimmed();
    return out.startsWith(QStringLiteral("@@")) ? out.mid(1) : out;
}

QList<QByteArray> settingsLines() {
    QByteArray text;
    files::readOwnFile(settingsFile(), kMaxSettingsBytes, text);
    return text.split('\n');
}

// The line of the key in the group, or -1; `end` is where the group's lines end.
qsizetype findKey(const QList<QByteArray>& lines, qsizetype* end = nullptr) {
    bool inGroup = false;
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.startsWith('[')) {
            if (inGroup && end) *end = i;
            inGroup = line == kGroup;
            if (inGroup && end) *end = -1;
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (inGroup && equals > 0 && line.left(equals).trimmed() == kKey) found = i;
    }
    if (inGroup && end && *end < 0) *end = lines.size();
    return found;
}

} // namespace

QString datFolder() {
    const QList<QByteArray> lines = settingsLines();
    const qsizetype at = findKey(lines);
    if (at < 0) return QString();
    const QByteArray& line = lines[at];
    return unescaped(QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
}

bool setDatFolder(const QString& folder) {
    QList<QByteArray> lines = settingsLines();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    const QByteArray line = kKey + '=' + escaped(folder);
    qsizetype groupEnd = -1;
    if (const qsizetype at = findKey(lines, &groupEnd); at >= 0) {
        lines[at] = line;
    } else if (groupEnd >= 0) {
        lines.insert(groupEnd, line);
    } else {
        if (!lines.isEmpty()) lines << QByteArray();
        lines << kGroup << line;
    }
    lines << QByteArray();
    QDir().mkpath(QFileInfo(settingsFile()).absolutePath());
    return !files::writeOwnFile(settingsFile(), lines.join('\n'));
}

QString datIndexFile() {
    return QDir(general::dataFolder()).filePath(QStringLiteral("dats.index"));
}

std::optional<DatIndex> currentDatIndex(const BuildHooks& hooks) {
    const QString folder = datFolder();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return openDatIndex(folder, datIndexFile(), hooks);
    if (!QFileInfo::exists(datIndexFile())) return std::nullopt;
    return DatIndex::load(datIndexFile());
}

} // namespace scan
