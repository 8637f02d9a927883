#include "db/Database.h"

#include "db/Fold.h"
#include "db/JetLike.h"
#include "db/StatementCache.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace db {

DbError errorFrom(sqlite3* handle, int rc) {
    QString text =
        handle ? QString::fromUtf8(sqlite3_errmsg(handle)) : QString::fromUtf8(sqlite3_errstr(rc));
    return DbError(rc, text);
}

bool isStorageFailure(const DbError& error) {
    // The connections report SQLite's primary result codes (extended codes are not enabled).
    switch (error.number) {
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
        return true;
    default:
        return false;
    }
}

bool isLocked(const DbError& error) {
    return error.number == SQLITE_BUSY || error.number == SQLITE_LOCKED;
}

void configureConnection(sqlite3* handle, bool writable) {
    registerJetLike(handle);
    registerNameRules(handle);
    sqlite3_busy_timeout(handle, kBusyTimeoutMs);
    if (!writable) return;
    const char* pragmas = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
    char* err = nullptr;
    int rc = sqlite3_exec(handle, pragmas, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        QString text = QString::fromUtf8(err ? err : sqlite3_errstr(rc));
        sqlite3_free(err);
        throw DbError(rc, text);
    }
}

Database::~Database() {
    try {
        close();
    } catch (...) {
    }
}

namespace {

// Every SQLite 3 database begins with these 16 bytes (the text and its terminating zero).
// Anything else in the catalogue's place is someone else's file: the engine would happily
// treat an empty or foreign file as a new database and write tables into it.
void requireDatabaseHeader(const QString& path) {
    static const QByteArray header("SQLite format 3", 16);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw DbError(SQLITE_CANTOPEN, file.errorString());
    if (file.read(header.size()) != header)
        throw DbError(SQLITE_NOTADB, QStringLiteral("The file is not a Tapevault catalogue."));
}

} // namespace

namespace {

// Opens `name` (a path, or a URI with SQLITE_OPEN_URI) and proves it is a database by reading
// its schema; the connection is configured and returned.
sqlite3* openHandle(const QByteArray& name, int flags, bool writable) {
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(name.constData(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        DbError e = errorFrom(handle, rc);
        sqlite3_close_v2(handle);
        throw e;
    }
    try {
        // Reading the schema proves the file is a database before anyone relies on it.
        rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_schema;", nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) throw errorFrom(handle, rc);
        configureConnection(handle, writable);
    } catch (...) {
        sqlite3_close_v2(handle);
        throw;
    }
    return handle;
}

// The file as an SQLite URI that reads it as it stands, without locks or a journal.
QByteArray immutableUri(const QString& path) {
    return "file:" + QFileInfo(path).absoluteFilePath().toUtf8().toPercentEncoding("/") +
           "?immutable=1";
}

// Whether a journal beside the file holds changes not yet in it.
bool journalPending(const QString& path) {
    const QFileInfo journal(path + QStringLiteral("-wal"));
    return journal.exists() && journal.size() > 0;
}

} // namespace

void Database::open(const QString& path, Access access) {
    QFileInfo info(path);
    if (!info.isFile()) throw DbError(3024, QStringLiteral("Could not find file '%1'.").arg(path));
    requireDatabaseHeader(path);
    sqlite3* handle = nullptr;
    if (access == Access::ReadWrite)
        handle = openHandle(path.toUtf8(), SQLITE_OPEN_READWRITE, true);
    else if (journalPending(path))
        handle = openHandle(path.toUtf8(), SQLITE_OPEN_READONLY, false);
    else
        // Without changes pending in the journal the file alone is the whole catalogue: read
        // as it stands, the engine makes nothing beside it (its shared index and journal
        // files), which a full disk or a folder of someone else's would refuse.
        handle = openHandle(immutableUri(path), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false);
    close();
    handle_ = handle;
    path_ = path;
    statements_ = std::make_shared<StatementCache>(handle);
}

void Database::close() {
    if (!handle_) return;
    sqlite3* handle = handle_;
    handle_ = nullptr;
    // Record sets still open finalize their statements themselves when they close.
    if (statements_) statements_->close();
    statements_.reset();
    // The last connection to close checkpoints the journal into the file.
    sqlite3_close_v2(handle);
}

void Database::requireOpen() const {
    if (!handle_) throw DbError(kObjectInvalid, QStringLiteral("Object invalid or no longer set."));
}

namespace {

void bindAll(sqlite3* handle, sqlite3_stmt* stmt, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        int rc;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, i + 1);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Short:
            case QMetaType::UShort:
                rc = sqlite3_bind_int64(stmt, i + 1, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt, i + 1, v.toDouble());
                break;
            default: {
                QByteArray text = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, i + 1, text.constData(), int(text.size()),
                                       SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) throw errorFrom(handle, rc);
    }
}

// A statement of `sql` with `params` bound, from the connection's cache of statements.
sqlite3_stmt* prepare(sqlite3* handle, StatementCache& cache, const QString& sql,
                      const QVariantList& params) {
    sqlite3_stmt* stmt = cache.take(sql);
    try {
        if (sqlite3_bind_parameter_count(stmt) != params.size())
            throw DbError(SQLITE_RANGE, QStringLiteral("Statement expects %1 values, %2 given.")
                                            .arg(sqlite3_bind_parameter_count(stmt))
                                            .arg(params.size()));
        bindAll(handle, stmt, params);
    } catch (...) {
        cache.giveBack(sql, stmt);
        throw;
    }
    return stmt;
}

} // namespace

void Database::execute(const QString& sql, const QVariantList& params) {
    requireOpen();
    sqlite3_stmt* stmt = prepare(handle_, *statements_, sql, params);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        DbError e = errorFrom(handle_, rc);
        statements_->giveBack(sql, stmt);
        throw e;
    }
    statements_->giveBack(sql, stmt);
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& params) {
    requireOpen();
    return Recordset(prepare(handle_, *statements_, sql, params), sql, statements_);
}

bool Database::inTransaction() const {
    return handle_ && !sqlite3_get_autocommit(handle_);
}

void Database::undoTransaction(bool nested) noexcept {
    try {
        if (nested) {
            execute(QStringLiteral("ROLLBACK TO nested_transaction"));
            execute(QStringLiteral("RELEASE nested_transaction"));
        } else if (inTransaction()) {
            // Some failures end the transaction by themselves; a refused COMMIT does not.
            execute(QStringLiteral("ROLLBACK"));
        }
    } catch (...) {
    }
}

qint64 Database::lastInsertId() const {
    requireOpen();
    return sqlite3_last_insert_rowid(handle_);
}

qint64 Database::changes() const {
    requireOpen();
    return sqlite3_changes64(handle_);
}

void Database::setBusyTimeout(int ms) {
    requireOpen();
    sqlite3_busy_timeout(handle_, ms);
}

void Database::compactInto(const QString& target) {
    execute(QStringLiteral("VACUUM INTO ?"), {target});
}

// ---- Long runs of writes ---------------------------------------------------------------

BulkWrites::BulkWrites(Database& db) : db_(db) {
    try {
        cacheSize_ = pragma("cache_size");
        checkpoint_ = pragma("wal_autocheckpoint");
        tempStore_ = pragma("temp_store");
        db_.execute(QStringLiteral("PRAGMA temp_store=MEMORY"));
        db_.execute(QStringLiteral("PRAGMA cache_size=-8192"));
        db_.execute(QStringLiteral("PRAGMA wal_autocheckpoint=8000"));
        handle_ = db_.handle();
    } catch (const DbError&) {
    }
}

BulkWrites::~BulkWrites() {
    // Settings belong to a connection: one closed meanwhile took them with it.
    if (!handle_ || db_.handle() != handle_) return;
    try {
        // Numbers the engine gave us; a setting cannot be a bound parameter.
        db_.execute(QStringLiteral("PRAGMA cache_size=%1").arg(cacheSize_));
        db_.execute(QStringLiteral("PRAGMA wal_autocheckpoint=%1").arg(checkpoint_));
        db_.execute(QStringLiteral("PRAGMA temp_store=%1").arg(tempStore_));
        db_.execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    } catch (const DbError&) {
    }
}

qint64 BulkWrites::pragma(const char* name) {
    Recordset rs = db_.openRecordset(QStringLiteral("PRAGMA %1").arg(QLatin1String(name)));
    return rs.eof() ? 0 : rs.field(0).toInt64();
}

} // namespace db
