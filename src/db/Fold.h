#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <vector>

struct sqlite3;

// The one rule for names (titles, publishers, authors, types, languages): two names are the
// same name when their keys agree. The key ignores letter case and accents for every letter,
// not only A to Z, and how the text is composed: "Café Olé", "CAFE OLE" and a "Café Olé" whose
// accents are written as separate combining marks (as some file systems store names) are one
// name. Names are ordered by the key, and the program's indexes of names are keyed by it.
namespace db {

class Database;
class Recordset;

// True when every character is 7-bit ASCII (the engine's own NOCASE then folds it fully).
bool isAscii(QStringView text);
// The same for UTF-8 bytes: no byte above 0x7F.
bool isAscii(QByteArrayView utf8);

// The key of a name: compatibility decomposition, accents dropped, letter case folded
// ("Ère" -> "ere", "Ŕüßé" -> "ruße"). Surrounding blanks are kept; callers trim names as they
// store them.
QString nameKey(QStringView text);
// The rule itself: the two keys agree.
bool sameName(QStringView a, QStringView b);

// Letter case alone removed: within one name, the order of its spellings ("Ere" < "Ère").
QString foldCase(const QString& text);

// The name order: by key first, then by letter case alone so that the spellings of one name
// keep one order ("Ere" < "Ère" < "Ewe"). 0 only for texts that differ at most in letter case.
int compareNames(const QString& a, const QString& b);
// The same order over UTF-8 bytes, with a fast path for plain ASCII.
int compareNamesUtf8(const char* a, int lengthA, const char* b, int lengthB);

// Texts read in the engine's NOCASE order (which an index on a name column gives for free)
// differ from the name order only where a letter beyond ASCII occurs. Returns the positions
// of `texts` in name order, equal names keeping their order; empty when the texts are plain
// ASCII and already in name order.
std::vector<qsizetype> nameOrderOf(const QStringList& texts);

// Reorders `items` (one per text, same positions) into the name order of `texts`.
template <typename List> void putInNameOrder(List& items, const QStringList& texts) {
    const std::vector<qsizetype> order = nameOrderOf(texts);
    if (order.empty()) return;
    List sorted;
    sorted.reserve(items.size());
    for (qsizetype i : order)
        sorted.append(items[i]);
    items.swap(sorted);
}

// The rows of `sql` whose `column` holds the same name as `name`, found through the column's
// index: `sql` holds "{name}" where the test goes, and its other parameters (`more`) follow
// it. Rows whose name differs at most in the case of A to Z come first, as the index finds
// them; only when there are none are the few names that can share the key (those with a letter
// beyond ASCII where the key has its first such letter or earlier) compared by key. `column`
// is one of the program's own column names.
Recordset openByName(Database& db, const QString& sql, const QString& column, const QString& name,
                     const QVariantList& more = {});

// Registers, on one connection, the collation NAMES (the order above, for ORDER BY) and
// the function namekey(text). Neither is stored in the schema, so the catalogue stays a
// file any SQLite tool can read and change.
void registerNameRules(sqlite3* handle);

} // namespace db
