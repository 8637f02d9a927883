/*
 * Wraps one prepared statement as a forward-only cursor. The constructor records the column names,
 * maps each case-folded name to its first column, and steps to the first row at once, so eof() is
 * meaningful as soon as the object exists. Reads normally go straight to the statement's current
 * row. After moveLast they go to a copy of the last row kept in State, because stepping to the end
 * leaves the statement with no row to read. close() hands the statement back to the StatementCache
 * when one was given, otherwise finalizes it; every accessor then throws "Object invalid".
 */
#include "db/Recordset.h"

#include "db/Database.h"
#include "db/StatementCache.h"

#include <sqlite3.h>

namespace db {

// Held through a unique_ptr, so a move transfers only the pointer, and a null state_ is what marks
// a record set as closed or moved from.
struct Recordset::State {
    sqlite3_stmt* stmt = nullptr;
    QString sql;
    std::shared_ptr<StatementCache> cache;
    bool eof = true;
    bool cached = false; // after moveLast the row lives in `row`, the statement is done
    // Filled only by moveLast; cleared again when moveNext passes that last row.
    std::vector<Value> row;
    QHash<QString, int> columns; // case-folded name -> first column of that name
    QByteArray utf8;             // what utf8() returned last for a cached row
    // Every name in column order, duplicates included, unlike `columns`, which keeps only the
    // first of each name.
    QStringList names;
};

namespace {

// Converts by the storage class of this row's value rather than the declared column type, so one
// column can yield different QVariant types from row to row. Integers come back as qint64; text is
// decoded from UTF-8 using its byte length.
Value readColumn(sqlite3_stmt* stmt, int i) {
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return Value();
    case SQLITE_INTEGER:
        return Value(QVariant(qint64(sqlite3_column_int64(stmt, i))));
    case SQLITE_FLOAT:
        return Value(QVariant(sqlite3_column_double(stmt, i)));
    case SQLITE_BLOB:
        return Value(QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt, i)),
                                         sqlite3_column_bytes(stmt, i))));
    default:
        return Value(
            QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                                       sqlite3_column_bytes(stmt, i))));
    }
}

DbError invalid() {
    return DbError(kObjectInvalid, QStringLiteral("Object invalid or no longer set."));
}

} // namespace

Recordset::Recordset(sqlite3_stmt* stmt, QString sql, std::shared_ptr<StatementCache> cache)
    : state_(std::make_unique<State>()) {
    state_->stmt = stmt;
    state_->sql = std::move(sql);
    state_->cache = std::move(cache);
    // For duplicate names, e.g. "SELECT a.ID, b.ID", both go into names, but field("id") reaches
    // only column 0.
    int n = sqlite3_column_count(stmt);
    for (int i = 0; i < n; ++i) {
        QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        state_->names << name;
        QString key = name.toCaseFolded();
        if (!state_->columns.contains(key)) state_->columns.insert(key, i);
    }
    // A throwing constructor never runs the destructor, so a failed first step closes the
    // statement here before the error escapes.
    try {
        step();
    } catch (...) {
        close();
        throw;
    }
}

Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&& other) noexcept {
    // The statement of the record set replaced is finished, not dropped.
    if (this != &other) {
        close();
        state_ = std::move(other.state_);
    }
    return *this;
}

Recordset::~Recordset() {
    close();
}

void Recordset::close() {
    // With no state there is nothing to release, so close() can be called repeatedly, and the
    // destructor after an explicit close() does nothing.
    if (!state_) return;
    // With a cache, the statement goes back to it for reuse; without one, it belongs to this
    // record set alone and is finalized.
    if (state_->cache)
        state_->cache->giveBack(state_->sql, state_->stmt);
    else
        sqlite3_finalize(state_->stmt);
    state_.reset();
}

void Recordset::requireOpen() const {
    if (!state_) throw invalid();
}

void Recordset::step() {
    int rc = sqlite3_step(state_->stmt);
    if (rc == SQLITE_ROW) {
        state_->eof = false;
    } else if (rc == SQLITE_DONE) {
        state_->eof = true;
    } else {
        // A failed step also sets eof, so any later read reports "No current record." instead of
        // reading from a failed statement.
        state_->eof = true;
        throw errorFrom(sqlite3_db_handle(state_->stmt), rc);
    }
}

bool Recordset::eof() const {
    requireOpen();
    return state_->eof;
}

void Recordset::moveNext() {
    requireOpen();
    if (state_->eof) throw DbError(kNoCurrentRecord, QStringLiteral("No current record."));
    // After moveLast the statement has already reported DONE, so passing the cached row ends the
    // set without stepping again.
    if (state_->cached) {
        state_->eof = true;
        state_->row.clear();
        return;
    }
    step();
}

void Recordset::moveLast() {
    requireOpen();
    if (state_->eof) throw DbError(kNoCurrentRecord, QStringLiteral("No current record."));
    if (state_->cached) return;
    // Reads every remaining row and keeps only the latest copy. With rows A, B and C and the
    // cursor on A, `last` holds C after three steps and the statement has reported DONE. eof is
    // then set back to false so the copied row reads as the current record.
    std::vector<Value> last;
    int n = sqlite3_column_count(state_->stmt);
    while (!state_->eof) {
        last.clear();
        last.reserve(n);
        for (int i = 0; i < n; ++i)
            last.push_back(readColumn(state_->stmt, i));
        step();
    }
    state_->row = std::move(last);
    state_->cached = true;
    state_->eof = false;
}

int Recordset::indexOf(const QString& name) const {
    requireOpen();
    auto it = state_->columns.constFind(name.toCaseFolded());
    if (it == state_->columns.constEnd())
        throw DbError(3265, QStringLiteral("Item not found in this collection: %1.").arg(name));
    return it.value();
}

bool Recordset::hasField(const QString& name) const {
    requireOpen();
    return state_->columns.contains(name.toCaseFolded());
}

QStringList Recordset::fieldNames() const {
    requireOpen();
    return state_->names;
}

Value Recordset::field(int column) const {
    requireOpen();
    if (state_->eof) throw DbError(kNoCurrentRecord, QStringLiteral("No current record."));
    // The cached row is read with at(), which checks the column index.
    if (state_->cached) return state_->row.at(size_t(column));
    return readColumn(state_->stmt, column);
}

QString Recordset::text(int column) const {
    requireOpen();
    if (state_->eof) throw DbError(kNoCurrentRecord, QStringLiteral("No current record."));
    if (state_->cached) return state_->row.at(size_t(column)).toString();
    sqlite3_stmt* stmt = state_->stmt;
    // Null is tested first so it reads as a null QString, the same as Value::toString gives for
    // null.
    if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return QString();
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

QByteArrayView Recordset::utf8(int column) const {
    requireOpen();
    if (state_->eof) throw DbError(kNoCurrentRecord, QStringLiteral("No current record."));
    // A cached row has no text held by the engine, so it is converted into State::utf8 and the
    // view points there. The next utf8() call on the cached row overwrites that buffer.
    if (state_->cached) {
        state_->utf8 = state_->row.at(size_t(column)).toString().toUtf8();
        return state_->utf8;
    }
    sqlite3_stmt* stmt = state_->stmt;
    // A NULL value gives a null pointer and therefore an empty view. Otherwise the bytes belong to
    // the statement and change on the next step.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return bytes ? QByteArrayView(bytes, sqlite3_column_bytes(stmt, column)) : QByteArrayView();
}

qint64 Recordset::integer(int column) const {
    requireOpen();
    if (state_->eof) throw DbError(kNoCurrentRecord, QStringLiteral("No current record."));
    // On the statement path the engine converts text to a number itself; on the cached path
    // Value::toInt64 does.
    if (state_->cached) return state_->row.at(size_t(column)).toInt64();
    return sqlite3_column_int64(state_->stmt, column);
}

Value Recordset::field(const QString& name) const {
    requireOpen();
    // indexOf throws 3265 for an unknown name before field() checks for a current record.
    return field(indexOf(name));
}

} // namespace db
