#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <vector>

struct sqlite3;

// How names are compared and ordered: without regard to letter case for every letter, not
// only A to Z, so "ère informatique" is the stored "Ère Informatique" and sorts beside
// "Ere", not after "z".
namespace db {

// True when every character is 7-bit ASCII (the engine's own NOCASE then folds it fully).
bool isAscii(QStringView text);
// The same for UTF-8 bytes: no byte above 0x7F.
bool isAscii(QByteArrayView utf8);

// Letter case removed from every letter: two names are the same name when these agree.
QString foldCase(const QString& text);

// Letter case and accents removed ("Ère" -> "ere"): the first key of the name order, and
// what a typed filter is matched against.
QString foldAccents(const QString& text);

// The name order: accents and case ignored first, then case alone ("Ere" < "Ère" < "Ewe").
// 0 means the same name (they differ at most in letter case).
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

// Registers, on one connection, the collation NAMES (the order above, for ORDER BY) and
// the function casefold(text). Neither is stored in the schema, so the catalogue stays a
// file any SQLite tool can read and change.
void registerNameRules(sqlite3* handle);

} // namespace db
