#pragma once
// Database: the one connection type every part of the program talks to. Three classes
// stand behind it: SQLite3Database (plain SQLite files and ":memory:"), SQLite3CipherDatabase
// (SQLCipher files; SQLite3Database.h) and NimbraServer (NimbraServer.h). Callers ask the
// connection what it can do (the section "what the connection can do" below), never which
// class it is: the engine it runs on, its file, the local engine's own calls, the server's
// settings.
//
// States: Closed (new, or after Close) -> Open (Connect / CreateDatabaseFile succeeded)
//         -> Closed. Calls on a closed connection fail with code 21 (misuse).
//
// Error state, after every call that talks to the database: Error() is true after a
// failure, ErrorCode() is SQLite's primary result code (0 success, 26 "file is not a
// database", which is also what a wrong key gives) and ErrorMessage() the engine's text.
// A successful call clears them. SQL failures never throw; a failed SQLSelect gives no
// record set. Programming errors (a column index out of range) throw the program's
// exceptions (platform/Exceptions.h).
//
// Keys never appear in SQL text: they are set with the C calls of the SQLite classes, so
// no trace, log or error message can show one.
//
// Trace: with TraceEnabled on, Trace receives the SQL text of each statement as it starts
// to run, with its parameters as "?" (bound values, a key among them, are never shown).
// LogPaused() tells the receiver that the statement is the program's own (a
// ConnectionLogPause lives), which a window's log leaves out.

#include "platform/db/RecordSet.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// The values of one new row, set by column name, in the order they were set.
class DatabaseRecord {
public:
    void Column(const QString& name, const QString& value) { set(name, SqlValue(value)); }
    void IntegerColumn(const QString& name, long long value) { set(name, SqlValue(value)); }
    void DoubleColumn(const QString& name, double value) { set(name, SqlValue(value)); }
    void BooleanColumn(const QString& name, bool value) { set(name, SqlValue(value)); }
    void BlobColumn(const QString& name, const QByteArray& value) { set(name, SqlValue::blob(value)); }
    void NullColumn(const QString& name) { set(name, SqlValue()); }
    // Setting a name again replaces its value (names compared without regard to case).
    void set(const QString& name, const SqlValue& value);

    int FieldCount() const { return int(mColumns.size()); }
    // "INSERT INTO "table" ("a","b") VALUES (?,?);" with the values for its parameters.
    QString insertStatement(const QString& table, SqlParams& values) const;
    const std::vector<std::pair<QString, SqlValue>>& columns() const { return mColumns; }

private:
    std::vector<std::pair<QString, SqlValue>> mColumns;
};

class NimbraServer;
class SQLiteConnection;

class Database {
public:
    virtual ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // ---- connection -----------------------------------------------------------------------
    virtual bool Connect() = 0;
    virtual void Close() = 0;
    virtual bool IsConnected() const = 0;

    // ---- SQL ------------------------------------------------------------------------------
    // Runs sql (several statements allowed when params is empty) and gives the rows of the
    // last statement, standing on the first row; nullptr on failure. ForwardOnly keeps
    // no more than the current row and the one before it (RecordSet.h).
    virtual std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const SqlParams& params = {},
        RecordSet::Retention retention = RecordSet::Retention::AllRows) = 0;
    // Runs sql (several statements allowed when params is empty); see Error().
    virtual void SQLExecute(const QString& sql, const SqlParams& params = {}) = 0;
    // Inserts one row; names are quoted and values bound. False on failure.
    bool InsertRecord(const QString& table, const DatabaseRecord& record);
    virtual bool BeginTransaction() = 0;
    // Both succeed when no transaction is open.
    virtual bool Commit() = 0;
    virtual bool Rollback() = 0;
    // A transaction is open on the connection (a server's as its last answer said). Between
    // the program's own changes that is the user's: a BEGIN run on the SQL page. Changes of
    // the program's own go through ChangeScope (ChangeScope.h), which never ends it.
    virtual bool InTransaction() const = 0;

    // A result with one row per column of table, generated columns included: the name in
    // field 1, its type code (ColumnTypeCode, from the declared type's affinity) in field 2.
    // nullptr on failure.
    std::unique_ptr<RecordSet> FieldSchema(const QString& table);
    // Moves rs to a row counted from 1 (rs->GoToRow).
    bool GoToRow(RecordSet* rs, long long row1);
    // The table the result's columns come from (rs->TableName()); empty without rs.
    QString TableName(const RecordSet* rs) const;

    // ---- what the connection can do -------------------------------------------------------
    // The engine behind the connection. SQLite and SQLCipher run in this process; a server
    // runs the statements elsewhere, asks the progress check only while it waits for the
    // server and between the batches of a result, and keeps its own transaction state
    // (InTransaction is its last answer).
    enum class Engine { SQLite, SQLCipher, Server };
    virtual Engine engine() const = 0;
    bool IsServer() const { return engine() == Engine::Server; }
    bool IsSQLCipher() const { return engine() == Engine::SQLCipher; }
    bool IsLocal() const { return !IsServer(); }
    // The local engine's own calls (statements compiled and stepped, keys and their change,
    // attached schemas, extensions, column metadata, change counts); null on a server.
    virtual SQLiteConnection* Local() { return nullptr; }
    virtual const SQLiteConnection* Local() const { return nullptr; }
    // The server's settings (host, port, user, database name); null on a local engine.
    virtual NimbraServer* Server() { return nullptr; }
    virtual const NimbraServer* Server() const { return nullptr; }
    // The file a local connection works on; empty in memory and on a server.
    virtual QString DatabaseFile() const { return QString(); }
    // The largest text or BLOB the connection takes, in bytes; 0 when it does not say.
    virtual long long LengthLimit() const { return 0; }
    // Bounds what the local engine computes or reads while the hold lives (see ReadBudget),
    // its heap too when boundHeap; null where there is nothing to bound (a server, a closed
    // connection).
    virtual std::shared_ptr<void> HoldReadBudget(bool boundHeap) { return nullptr; }
    // While check is set it is asked every `instructions` steps of a running statement; true
    // stops the statement. False when the connection gives no such calls.
    virtual bool SetProgressHandler(int instructions, std::function<bool()> check) { return false; }
    // Stops the running statement at its next step; nothing where the engine cannot.
    virtual void Interrupt() {}
    // A statement is running and its progress check is letting events through: code those
    // events run must not use the connection (SQLite forbids it) until the check returns;
    // it reads only what is held in memory.
    virtual bool StatementRunning() const { return false; }

    // ---- transaction ends -----------------------------------------------------------------
    // How many transactions the engine rolled back on this connection (a ROLLBACK, and the
    // engine's own rollback of a whole transaction after a failure inside it), counted from
    // the connection's creation; a transaction that ended without a rollback was committed.
    // -1 where the connection cannot tell (a server).
    virtual long long RollbackCount() const { return -1; }

    // ---- error state ----------------------------------------------------------------------
    bool Error() const { return mErrorCode != 0; }
    int ErrorCode() const { return mErrorCode; }
    QString ErrorMessage() const { return mErrorMessage; }

    // ---- trace ----------------------------------------------------------------------------
    bool TraceEnabled() const { return mTraceEnabled; }
    // A ConnectionLogPause of the connection lives: what runs now is the program's own.
    bool LogPaused() const { return mLogPauses > 0; }
    virtual void SetTraceEnabled(bool on) { mTraceEnabled = on; }
    std::function<void(const QString& sql)> Trace;
    // While Trace runs: the engine found the statement bringing a key, whatever its text
    // shows (SQLiteConnection::KeyedStatements).
    bool TracedStatementBringsKey() const { return mTracedKey; }

    // ---- notices --------------------------------------------------------------------------
    // A sentence for the status line of the window that owns the connection, told when a
    // change of the program's joined the user's open transaction (ChangeScope).
    std::function<void(const QString& text)> Notice;

    // Result codes the layer itself reports.
    static constexpr int kOk = 0;
    static constexpr int kError = 1;
    static constexpr int kMisuse = 21;
    static constexpr int kNotADatabase = 26;

protected:
    Database() = default;
    void clearError() { mErrorCode = 0; mErrorMessage.clear(); }
    void setError(int code, const QString& message) {
        mErrorCode = code == 0 ? kError : code;
        mErrorMessage = message;
    }
    void emitTrace(const QString& sql, bool bringsKey = false) const {
        if (!mTraceEnabled || !Trace) return;
        mTracedKey = bringsKey;
        Trace(sql);
        mTracedKey = false;
    }

private:
    friend class ConnectionLogPause;

    int mErrorCode = 0;
    QString mErrorMessage;
    bool mTraceEnabled = false;
    mutable bool mTracedKey = false;
    int mLogPauses = 0;
};

// Marks the statements the connection runs while it lives as the program's own, so the log
// of the window that owns the connection leaves them out (the trace still reports them):
// what a window runs only to show something or to keep its own books (a table's columns,
// the row it shows, a report's savepoint), never what the user runs or confirms. Pauses
// nest. The engine reports a statement when it is first stepped, so the pause belongs
// where that happens.
class ConnectionLogPause {
public:
    explicit ConnectionLogPause(Database& db) : ConnectionLogPause(&db) {}
    // No connection, nothing to pause.
    explicit ConnectionLogPause(Database* db) : mDb(db) {
        if (mDb) ++mDb->mLogPauses;
    }
    ~ConnectionLogPause() {
        if (mDb) --mDb->mLogPauses;
    }
    ConnectionLogPause(const ConnectionLogPause&) = delete;
    ConnectionLogPause& operator=(const ConnectionLogPause&) = delete;

private:
    Database* mDb;
};

// Answers what read answers, read under a ConnectionLogPause of db.
template <typename Read>
auto Quietly(Database& db, Read&& read) {
    const ConnectionLogPause pause(db);
    return read();
}

// Quoting used where the layer itself builds SQL from names and texts.
namespace SqlQuote {
// "name" with each " doubled.
QString identifier(const QString& name);
// 'text' with each ' doubled.
QString literal(const QString& text);
}  // namespace SqlQuote
