#pragma once

#include <QString>

namespace db {
class Database;
}

// Publishers, authors, types and languages: a name's code, and adding a new name.
// Names are matched by the catalogue's name rule (letter case and accents ignored) and without
// regard to surrounding blanks.
namespace records {

// The code of the first row with that name (trimmed), 0 when there is none.
qint64 Get_Publisher_Code(db::Database& db, const QString& name);
qint64 Get_Author_Code(db::Database& db, const QString& name);
qint64 Get_Type_Code(db::Database& db, const QString& name);
qint64 Get_Language_Code(db::Database& db, const QString& name);

// Inserts a row with that name, trimmed as the lookups trim it.
void Add_Publisher(db::Database& db, const QString& name);
void Add_Author(db::Database& db, const QString& name);
void Add_Type(db::Database& db, const QString& name);
void Add_Language(db::Database& db, const QString& name);

enum class Lookup { Publisher, Author, Type, Language };

qint64 lookupCode(db::Database& db, Lookup kind, const QString& name);
void addLookup(db::Database& db, Lookup kind, const QString& name);
// Looks the name up and, when it is not there, adds it and looks it up again.
// `added` tells whether a row was inserted.
qint64 getOrCreate(db::Database& db, Lookup kind, const QString& name, bool* added = nullptr);

} // namespace records
