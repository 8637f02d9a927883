#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;
struct sqlite3_stmt;

namespace db {
class Database;
}

namespace scan {

// One statement of the scan, prepared once and run for game after game. Paths travel as
// the file system's bytes, unchanged, so a name that is not valid UTF-8 is stored exactly
// as it is on disk. Errors are thrown as db::DbError, as the database layer does.
class Statement {
public:
    Statement(db::Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Values for the next run, 1-based as in the statement.
    Statement& bind(int index, qint64 value);
    Statement& bind(int index, const QString& text);
    Statement& bindBytes(int index, const QByteArray& text);

    // Runs the statement to its first row; true when there is a row to read.
    bool step();
    // Ready for the next run: values cleared.
    void reset();
    // Runs the whole statement once, then resets it.
    void run();

    qint64 int64(int column) const;
    QString text(int column) const;
    QByteArray bytes(int column) const;

private:
    [[noreturn]] void fail(int rc) const;

    sqlite3* handle_;
    sqlite3_stmt* stmt_ = nullptr;
};

} // namespace scan
