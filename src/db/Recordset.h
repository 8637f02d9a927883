#pragma once

#include "db/Value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

struct sqlite3_stmt;

namespace db {

class StatementCache;

// A forward-only result: eof(), moveNext(), moveLast(), field(name).
// Column names are matched without regard to case.
class Recordset {
public:
    Recordset() = default;
    // `cache`, when given, takes the statement back when the record set closes.
    Recordset(sqlite3_stmt* stmt, QString sql, std::shared_ptr<StatementCache> cache = {});
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool eof() const;
    void moveNext();
    void moveLast();
    Value field(const QString& name) const;
    Value field(int column) const;
    // The same value read straight as text (null reads as empty), for loops over many rows.
    QString text(int column) const;
    // The same text as the engine holds it (UTF-8), valid until the record set moves on: for
    // loops that keep the text somewhere of their own.
    QByteArrayView utf8(int column) const;
    // The same value read straight as a whole number (null and text that is no number read
    // as 0), for loops over many rows.
    qint64 integer(int column) const;
    bool hasField(const QString& name) const;
    // The position of a column, for reading many rows without looking the name up each time.
    int indexOf(const QString& name) const;
    QStringList fieldNames() const;
    void close();
    bool isOpen() const { return state_ != nullptr; }

private:
    struct State;
    void step();
    void requireOpen() const;

    std::unique_ptr<State> state_;
};

} // namespace db
