/*
 * Finds and adds names in four lookup tables: publishers, authors, types and languages. All four
 * go through one array of SQL texts and column names, chosen by the Lookup kind. lookupCode passes
 * the table's select, name column and trimmed name to db::openByName, and reads the code column of
 * the first row it returns. addLookup inserts the trimmed name. getOrCreate chains the two: it
 * looks the name up, inserts it when no code is found, then looks it up again. The named
 * Get_*_Code and Add_* functions only fix the kind.
 */
#include "records/Lookups.h"

#include "db/Database.h"
#include "db/Fold.h"

namespace records {

namespace {
// The texts for one kind: the select whose condition is left as {name}, the name column, the
// insert statement, and the column that holds the code.
struct Table {
    const char* select;
    const char* column;
    const char* insert;
    const char* code;
};

// The array is indexed by the enum's value, so its rows must stay in Lookup's order: Publisher,
// Author, Type, Language. kind must be one of those four.
const Table& table(Lookup kind) {
    static const Table tables[] = {
        {"SELECT * FROM Publishers WHERE {name};", "PublisherName",
         "INSERT INTO Publishers (PublisherName) VALUES (?);", "PublisherCode"},
        {"SELECT * FROM Authors WHERE {name};", "AuthorName",
         "INSERT INTO Authors (AuthorName) VALUES (?);", "AuthorCode"},
        {"SELECT * FROM Types WHERE {name};", "Type", "INSERT INTO Types (Type) VALUES(?);",
         "TypeCode"},
        {"SELECT * FROM Languages WHERE {name};", "Language",
         "INSERT INTO Languages (Language) VALUES(?);", "LanguageCode"},
    };
    return tables[int(kind)];
}
} // namespace

qint64 lookupCode(db::Database& db, Lookup kind, const QString& name) {
    const Table& t = table(kind);
    db::Recordset rs =
        db::openByName(db, QLatin1String(t.select), QLatin1String(t.column), name.trimmed());
    // No row gives 0. getOrCreate treats any code below 1 as absent, so real codes are expected to
    // be positive.
    return rs.eof() ? 0 : rs.field(QLatin1String(t.code)).toInt64();
}

// Names are stored trimmed, so the lookup that follows an insert finds the new row.
void addLookup(db::Database& db, Lookup kind, const QString& name) {
    db.execute(QLatin1String(table(kind).insert), {name.trimmed()});
}

qint64 getOrCreate(db::Database& db, Lookup kind, const QString& name, bool* added) {
    qint64 code = lookupCode(db, kind, name);
    // The flag is cleared first, so the caller's bool is set on both paths.
    if (added) *added = false;
    if (code < 1) {
        addLookup(db, kind, name);
        if (added) *added = true;
        // The second lookup reads the code the database gave the new row. It trims as the insert
        // does, so " Ocean " is stored as "Ocean" and then found.
        code = lookupCode(db, kind, name);
    }
    return code;
}

// Thin wrappers, one per kind. They exist so callers need not name a Lookup.
qint64 Get_Publisher_Code(db::Database& db, const QString& n) {
    return lookupCode(db, Lookup::Publisher, n);
}
qint64 Get_Author_Code(db::Database& db, const QString& n) {
    return lookupCode(db, Lookup::Author, n);
}
qint64 Get_Type_Code(db::Database& db, const QString& n) {
    return lookupCode(db, Lookup::Type, n);
}
qint64 Get_Language_Code(db::Database& db, const QString& n) {
    return lookupCode(db, Lookup::Language, n);
}
void Add_Publisher(db::Database& db, const QString& n) {
    addLookup(db, Lookup::Publisher, n);
}
void Add_Author(db::Database& db, const QString& n) {
    addLookup(db, Lookup::Author, n);
}
void Add_Type(db::Database& db, const QString& n) {
    addLookup(db, Lookup::Type, n);
}
void Add_Language(db::Database& db, const QString& n) {
    addLookup(db, Lookup::Language, n);
}

} // namespace records
