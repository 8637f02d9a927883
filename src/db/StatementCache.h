#pragma once

#include <QHash>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

// Statements prepared once per connection and text, and run again and again: a long run of
// writes (an import, a folder scan) runs the same few statements for every game, and preparing
// them anew each time cost more than running them. Private to the database layer.
class StatementCache {
public:
    explicit StatementCache(sqlite3* handle) : handle_(handle) {}
    ~StatementCache();

    // A prepared statement of `sql`, idle from an earlier run or new. Throws DbError.
    sqlite3_stmt* take(const QString& sql);
    // The statement is done: kept, reset and without values, for the next run of the same
    // text, or finalized when the connection has closed or one is kept already.
    void giveBack(const QString& sql, sqlite3_stmt* stmt);
    // The connection closes: every idle statement is finalized, later ones as they come back.
    void close();

private:
    sqlite3* handle_;
    QHash<QString, sqlite3_stmt*> idle_;
};

} // namespace db
