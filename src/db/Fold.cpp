#include "db/Fold.h"

#include "db/Database.h"

#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {

inline char asciiLower(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + ('a' - 'A')) : c;
}

int sign(int v) {
    return (v > 0) - (v < 0);
}

void nameKeyFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) return;
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    QByteArray key;
    if (isAscii(QByteArrayView(bytes, n))) {
        // Most names: lowering A to Z is the whole key.
        key = QByteArray(bytes, n);
        for (char& c : key)
            c = asciiLower(c);
    } else {
        key = nameKey(QString::fromUtf8(bytes, n)).toUtf8();
    }
    sqlite3_result_text(ctx, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

int namesCollation(void*, int lengthA, const void* a, int lengthB, const void* b) {
    return compareNamesUtf8(static_cast<const char*>(a), lengthA, static_cast<const char*>(b),
                            lengthB);
}

} // namespace

bool isAscii(QStringView text) {
    for (QChar c : text)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool isAscii(QByteArrayView utf8) {
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

QString nameKey(QStringView text) {
    if (isAscii(text)) return text.toString().toLower();
    // Compatibility decomposition splits letters from their accents (and ligatures into
    // letters) whichever way the text was composed; the accents are dropped, then the case of
    // what is left is folded (folding first would leave a capital behind a dropped accent).
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing) out.append(c);
    return out.toCaseFolded();
}

bool sameName(QStringView a, QStringView b) {
    return nameKey(a) == nameKey(b);
}

QString foldCase(const QString& text) {
    return text.toCaseFolded();
}

int compareNames(const QString& a, const QString& b) {
    if (int primary = nameKey(a).compare(nameKey(b))) return sign(primary);
    return sign(foldCase(a).compare(foldCase(b)));
}

int compareNamesUtf8(const char* a, int lengthA, const char* b, int lengthB) {
    // While both sides are plain ASCII, a difference decides the order outright: the key of a
    // plain character is that character lowered, whatever follows it.
    const int common = std::min(lengthA, lengthB);
    int i = 0;
    for (; i < common; ++i) {
        const char ca = a[i], cb = b[i];
        if ((ca | cb) & 0x80) break;
        const char la = asciiLower(ca), lb = asciiLower(cb);
        if (la != lb) return la < lb ? -1 : 1;
    }
    const bool restA = i < lengthA && (a[i] & 0x80), restB = i < lengthB && (b[i] & 0x80);
    if (!restA && !restB) return sign(lengthA - lengthB);
    // The texts agree up to here, and every byte so far was a whole character: the rest
    // decides.
    return compareNames(QString::fromUtf8(a + i, lengthA - i),
                        QString::fromUtf8(b + i, lengthB - i));
}

std::vector<qsizetype> nameOrderOf(const QStringList& texts) {
    bool plain = true;
    for (const QString& t : texts)
        if (!isAscii(t)) {
            plain = false;
            break;
        }
    if (plain) return {};
    struct Key {
        QString primary, secondary;
    };
    std::vector<Key> keys;
    keys.reserve(size_t(texts.size()));
    for (const QString& t : texts)
        keys.push_back({nameKey(t), foldCase(t)});
    std::vector<qsizetype> order(size_t(texts.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        const Key &x = keys[size_t(a)], &y = keys[size_t(b)];
        if (int c = x.primary.compare(y.primary)) return c < 0;
        return x.secondary.compare(y.secondary) < 0;
    });
    return order;
}

Recordset openByName(Database& db, const QString& sql, const QString& column, const QString& name,
                     const QVariantList& more) {
    const QLatin1String slot("{name}");
    const QString equal = QString(sql).replace(slot, column + QStringLiteral("=?"));
    auto withMore = [&more](QVariantList params) {
        params += more;
        return params;
    };
    Recordset rs = db.openRecordset(equal, withMore({name}));
    if (!rs.eof()) return rs;

    const QString key = nameKey(name);
    // A plain name that is the key itself, in either case ("Café" is the stored "CAFE").
    if (isAscii(key) && key != name.toLower()) {
        rs = db.openRecordset(equal, withMore({key}));
        if (!rs.eof()) return rs;
    }
    // Any other name of that key has a plain beginning that is the beginning of the key in
    // either case, then a character beyond ASCII: one short range of the index for each
    // length of that beginning. Only the names in those ranges are keyed.
    const QString probe =
        QString(sql).replace(slot, QStringLiteral("%1>=? AND %1<? AND namekey(%1)=?").arg(column));
    const QString first(QChar(0x80));
    const QString last = QString::fromUcs4(U"\U0010FFFF\U0010FFFF");
    for (qsizetype plain = 0; plain <= key.size(); ++plain) {
        if (plain > 0 && key[plain - 1].unicode() >= 0x80) break;
        const QString start = key.left(plain);
        rs = db.openRecordset(probe, withMore({start + first, start + last, key}));
        if (!rs.eof()) return rs;
    }
    return rs;
}

void registerNameRules(sqlite3* handle) {
    sqlite3_create_collation_v2(handle, "NAMES", SQLITE_UTF8, nullptr, namesCollation, nullptr);
    sqlite3_create_function_v2(handle, "namekey", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                               nameKeyFunction, nullptr, nullptr, nullptr);
}

} // namespace db
