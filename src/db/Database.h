#pragma once

#include "db/DbError.h"
#include "db/Recordset.h"

#include <QString>
#include <QVariantList>
#include <memory>

struct sqlite3;

namespace db {

class StatementCache;

// How long a statement waits for another connection's lock before it fails as "database is
// locked".
constexpr int kBusyTimeoutMs = 5000;

// The one connection to a catalogue file. Every statement runs on its own (autocommit);
// values always travel as bound parameters, never inside the statement text.
class Database {
public:
    Database() = default;
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // How a catalogue is opened. ReadOnly writes nothing, in the file or beside it (for a
    // catalogue that no one else writes to meanwhile: it is read as it stands on disk, with
    // the changes a journal beside it may hold).
    enum class Access { ReadWrite, ReadOnly };
    // Opens an existing file; a missing file is an error, never created.
    void open(const QString& path, Access access = Access::ReadWrite);
    // Checkpoints the journal so the file on disk is complete, then closes.
    void close();
    bool isOpen() const { return handle_ != nullptr; }
    QString path() const { return path_; }

    void execute(const QString& sql, const QVariantList& params = {});
    Recordset openRecordset(const QString& sql, const QVariantList& params = {});

    // The rowid of the last row this connection inserted. Other connections' writes never
    // change it, unlike reading the largest ID of a table.
    qint64 lastInsertId() const;
    // The rows the last INSERT, UPDATE or DELETE of this connection changed.
    qint64 changes() const;

    // How long statements wait for another connection's lock (kBusyTimeoutMs on opening);
    // 0 fails at once, for a caller that waits in its own way.
    void setBusyTimeout(int ms);

    // Runs several statements in one transaction: all or nothing. Inside a transaction that
    // is already open it is a savepoint of that one: undone alone when it fails, kept or
    // undone with the outer transaction otherwise. A COMMIT the engine refuses undoes the
    // transaction too and throws its error: the connection is never left inside it.
    template <typename F> void transaction(F&& body) {
        const bool nested = inTransaction();
        execute(nested ? "SAVEPOINT nested_transaction" : "BEGIN IMMEDIATE");
        try {
            body();
            execute(nested ? "RELEASE nested_transaction" : "COMMIT");
        } catch (...) {
            undoTransaction(nested);
            throw;
        }
    }
    // True while a transaction is open on this connection.
    bool inTransaction() const;

    // Writes a compacted copy of the open database to a new file; fails when it exists.
    void compactInto(const QString& target);

    sqlite3* handle() const { return handle_; }

private:
    void requireOpen() const;
    // Rolls back what transaction() began; never throws (the first error is what counts).
    void undoTransaction(bool nested) noexcept;

    sqlite3* handle_ = nullptr;
    QString path_;
    // Shared with the record sets, which hand their statements back when they close.
    std::shared_ptr<StatementCache> statements_;
};

// Prepares a fresh connection the way every connection of the program is prepared:
// Jet's LIKE rules, the name order and casefold(), WAL journal with normal synchronisation.
// A read-only connection keeps the file's journal mode.
void configureConnection(sqlite3* handle, bool writable = true);

DbError errorFrom(sqlite3* handle, int rc);

// The storage under the catalogue refused the work: disk full, I/O error, read-only file or
// folder, a file that cannot be opened. Retrying the next statement cannot help.
bool isStorageFailure(const DbError& error);

// Another connection holds the lock the statement needed ("database is locked").
bool isLocked(const DbError& error);

// While a long run of writes goes on (an import, a folder scan), the engine keeps more of the
// catalogue's pages in memory, so that a batch does not spill half-written pages, keeps its
// temporary work in memory, and copies the journal back into the catalogue less often. The
// usual settings return when it ends, and the journal is emptied. Only speed depends on this,
// so failures of these settings are ignored: the writes themselves report a connection that
// does not work.
class BulkWrites {
public:
    explicit BulkWrites(Database& db);
    ~BulkWrites();
    BulkWrites(const BulkWrites&) = delete;
    BulkWrites& operator=(const BulkWrites&) = delete;

private:
    qint64 pragma(const char* name);

    Database& db_;
    sqlite3* handle_ = nullptr; // the connection whose settings were changed
    qint64 cacheSize_ = -2000;
    qint64 checkpoint_ = 1000;
    qint64 tempStore_ = 0;
};

} // namespace db
