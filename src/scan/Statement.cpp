/*
 * Wraps one SQLite prepared statement: it is prepared once with the persistent flag on the
 * database's connection, bound with 1-based values, stepped row by row and read by column, and
 * every failing result code becomes a thrown db::DbError.
 */
#include "scan/Statement.h"

#include "db/Database.h"

#include <sqlite3.h>

namespace scan {

Statement::Statement(db::Database& db, const char* sql) : handle_(db.handle()) {
    if (!handle_)
        throw db::DbError(db::kObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    const int rc = sqlite3_prepare_v3(handle_, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc != SQLITE_OK) {
        // The error is read from the connection before the statement is released, and the release
        // happens here because a constructor that throws gets no destructor call.
        db::DbError e = db::errorFrom(handle_, rc);
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        throw e;
    }
}

Statement::~Statement() {
    sqlite3_finalize(stmt_);
}

void Statement::fail(int rc) const {
    // The error is read first, then the statement is reset so it can be stepped again once the
    // caller catches; its bindings stay.
    db::DbError e = db::errorFrom(handle_, rc);
    sqlite3_reset(stmt_);
    throw e;
}

Statement& Statement::bind(int index, qint64 value) {
    const int rc = sqlite3_bind_int64(stmt_, index, value);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

Statement& Statement::bind(int index, const QString& text) {
    return bindBytes(index, text.toUtf8());
}

Statement& Statement::bindBytes(int index, const QByteArray& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed when `text` is a temporary, as
    // the one toUtf8 makes in bind(QString).
    const int rc =
        sqlite3_bind_text(stmt_, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (rc != SQLITE_OK) fail(rc);
    return *this;
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(rc);
    return false;
}

void Statement::reset() {
    sqlite3_reset(stmt_);
    // Clearing the bindings means a parameter not bound again before the next run is NULL, not the
    // previous game's value.
    sqlite3_clear_bindings(stmt_);
}

void Statement::run() {
    while (step()) {
    }
    reset();
}

qint64 Statement::int64(int column) const {
    return sqlite3_column_int64(stmt_, column);
}

QByteArray Statement::bytes(int column) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt_, column));
    return QByteArray(data, sqlite3_column_bytes(stmt_, column));
}

QString Statement::text(int column) const {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(stmt_, column));
}

} // namespace scan
