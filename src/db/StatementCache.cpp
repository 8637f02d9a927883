/*
 * Keeps at most one idle prepared statement per SQL text for its connection, up to kMaxIdle texts.
 * take() removes the idle statement from the map as it hands it out, so two users of the same text
 * at the same time get separate statements. giveBack resets and stores a returned statement, or
 * finalizes it when the cache is closed, full or already holds one for that text.
 */
#include "db/StatementCache.h"

#include "db/Database.h"

#include <sqlite3.h>

namespace db {

namespace {
// Enough for every statement a run of writes repeats; texts built with numbers in them
// (settings) never fill it.
constexpr qsizetype kMaxIdle = 128;
} // namespace

StatementCache::~StatementCache() {
    close();
}

sqlite3_stmt* StatementCache::take(const QString& sql) {
    if (auto it = idle_.find(sql); it != idle_.end()) {
        sqlite3_stmt* stmt = it.value();
        idle_.erase(it);
        return stmt;
    }
    if (!handle_) throw DbError(kObjectInvalid, QStringLiteral("Object invalid or no longer set."));
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v3(handle_, text.constData(), int(text.size()),
                                      SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK) {
        DbError e = errorFrom(handle_, rc);
        sqlite3_finalize(stmt);
        throw e;
    }
    // Preparing text that holds only blanks or comments succeeds with no statement; that case is
    // refused here.
    if (!stmt) throw DbError(SQLITE_MISUSE, QStringLiteral("Empty statement."));
    return stmt;
}

void StatementCache::giveBack(const QString& sql, sqlite3_stmt* stmt) {
    if (!stmt) return;
    if (!handle_ || idle_.contains(sql) || idle_.size() >= kMaxIdle) {
        sqlite3_finalize(stmt);
        return;
    }
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    idle_.insert(sql, stmt);
}

void StatementCache::close() {
    for (sqlite3_stmt* stmt : std::as_const(idle_))
        sqlite3_finalize(stmt);
    idle_.clear();
    handle_ = nullptr;
}

} // namespace db
