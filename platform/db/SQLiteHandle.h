#pragma once
// Inside the platform layer only: one open sqlite3 connection shared by the connection
// object and the statements made on it (record sets, SQLite3VM).
//
// The handle outlives whoever holds it last. Closing it first detaches every live
// statement (each finalizes its sqlite3_stmt and answers "connection closed" from then on),
// so that sqlite3_close_v2 really closes the file and no statement ever steps on a closed
// connection.
//
// Record sets not read to their end keep their statement running, and SQLite refuses to
// change the structure of a database under a running statement ("database table is
// locked", "statements in progress"). So before a statement that changes the structure
// (CREATE, DROP, ALTER, VACUUM, DETACH; see changesStructure) the connection resets the
// unfinished record sets: they keep the rows already read and fail their next step with
// code 4 and their own message. Compiled statements (SQLite3VM) are stepped by their owner
// and left alone.
//
// The handle also knows which of its statements call a function with side effects in their
// own text (SideEffectCalls.h). That mark goes with the statement's address, so every
// statement the connection prepared is finalized through finalize(), which takes the mark
// off before the engine can hand the address to another statement.

#include "platform/db/CipherKeys.h"
#include "platform/db/Database.h"
#include "platform/db/EngineMemory.h"
#include "platform/db/RowStore.h"
#include "platform/db/SQLiteAuthorizer.h"
#include "platform/db/SqlScan.h"
#include "platform/db/SqlValue.h"

#include <QString>
#include <sqlite3.h>

#include <algorithm>
#include <thread>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

class LiveStatement {
public:
    virtual ~LiveStatement() = default;
    // Finalizes the statement; from then on it fails with code and message.
    virtual void detach(int code, const QString& message) = 0;
    // Reset before a change of the structure (record sets), or only when the connection
    // closes (compiled statements).
    virtual bool resetsBeforeStructureChange() const { return false; }
};

inline const char* closedConnectionMessage() { return "The database connection was closed."; }
inline const char* structureChangedMessage() {
    return "The record set was closed because the database structure changed; run the query again.";
}

// A connection closes while read budgets live on it (ReadBudget.cpp): its messages no longer
// speak of them.
void readBudgetsClosed(sqlite3* db);
class SQLiteHandle;
// From the progress check: whether the statement being stepped is a read past its heap bound,
// to be interrupted (ReadBudget.cpp).
bool readBudgetStops(SQLiteHandle& handle);

class SQLiteHandle {
public:
    explicit SQLiteHandle(sqlite3* db) : mDb(db) {}
    ~SQLiteHandle() { close(); }
    SQLiteHandle(const SQLiteHandle&) = delete;
    SQLiteHandle& operator=(const SQLiteHandle&) = delete;

    sqlite3* db() const { return mDb; }
    // The connection's one authorizer, installed as it opens.
    SQLiteAuthorizer authorizer;
    // Large sorts spill to temporary files (SortStorage below); the build's default is no.
    bool spillsToFiles = false;
    // The thread that opened the connection, and its main database's file then (empty: in
    // memory): all another thread may read of it, the connection having no mutex of its own
    // (OpenDatabases::Holds).
    const std::thread::id owner = std::this_thread::get_id();
    QByteArray mainFile;
    // ReadBudgets alive on this connection, and the length limit the outermost one lowered;
    // those of them that bound the heap (ReadBudget.cpp).
    int readBudgets = 0;
    int lengthBeforeBudget = 0;
    int heapBudgets = 0;
    // The heap bound of the outermost of those (bytes of the account), and whether it stopped
    // the reads.
    long long heapLimit = 0;
    bool readsStopped = false;
    // What the engine holds for this connection's work (EngineMemory.h): its calls into the
    // engine charge it (EngineMemory::Charge charge(handle.memory())).
    EngineMemory::Account* memory() const { return mMemory.get(); }
    void add(LiveStatement* s) { mLive.push_back(s); }
    void remove(LiveStatement* s) { mLive.erase(std::remove(mLive.begin(), mLive.end(), s), mLive.end()); }
    void close() {
        while (!mLive.empty()) {
            LiveStatement* s = mLive.back();
            mLive.pop_back();
            s->detach(SQLITE_MISUSE, QString::fromLatin1(closedConnectionMessage()));
        }
        if (mDb && readBudgets > 0) readBudgetsClosed(mDb);
        if (mDb) sqlite3_close_v2(mDb);
        mDb = nullptr;
        mCallsItself.clear();
        mBringsKey.clear();
    }
    // Right after the connection prepared st: st is marked when the engine, compiling it,
    // saw the text itself call a function with side effects and st writes nothing.
    // st is also marked when the engine found it bringing a key (SQLiteAuthorizer::sawKey),
    // for the trace, and counted.
    void notePrepared(sqlite3_stmt* st) {
        if (!st) return;
        mCallsItself.erase(st);
        mBringsKey.erase(st);
        if (authorizer.sawOwnSideEffectCall() && sqlite3_stmt_readonly(st)) mCallsItself.insert(st);
        if (authorizer.sawKey()) {
            mBringsKey.insert(st);
            ++mKeyedStatements;
        }
    }
    bool callsItself(sqlite3_stmt* st) const { return st && mCallsItself.count(st) != 0; }
    bool bringsKey(sqlite3_stmt* st) const { return st && mBringsKey.count(st) != 0; }
    long long keyedStatements() const { return mKeyedStatements; }
    void finalize(sqlite3_stmt* st) {
        if (!st) return;
        mCallsItself.erase(st);
        mBringsKey.erase(st);
        sqlite3_finalize(st);
    }
    // Detaches the unfinished record sets, before a statement that changes the structure.
    void resetRecordSets() {
        std::vector<LiveStatement*> reset;
        for (LiveStatement* s : mLive)
            if (s->resetsBeforeStructureChange()) reset.push_back(s);
        for (LiveStatement* s : reset) {
            remove(s);
            s->detach(SQLITE_ABORT, QString::fromLatin1(structureChangedMessage()));
        }
    }

private:
    sqlite3* mDb;
    EngineMemory::OwnedAccount mMemory = EngineMemory::newAccount();
    std::vector<LiveStatement*> mLive;
    std::unordered_set<sqlite3_stmt*> mCallsItself;
    std::unordered_set<sqlite3_stmt*> mBringsKey;
    long long mKeyedStatements = 0;
};

// The registry behind OpenDatabases.h (OpenDatabases.cpp): a connection is registered once its
// file is open and unregistered before it closes.
namespace OpenDatabases {
void Register(const std::shared_ptr<SQLiteHandle>& handle);
void Unregister(const std::shared_ptr<SQLiteHandle>& handle);
}  // namespace OpenDatabases

// The engine's last message; a key in a URI file name it repeats is masked. Under a read
// budget of db's connection, a failure the budget caused says so (ReadBudget.cpp), once.
QString sqliteMessage(sqlite3* db);
// The code of a failure rc of db's statement, to be taken before its message: a read its
// budget stopped fails as too big, though the engine stopped it as interrupted, which
// callers take for the user's own stop (ReadBudget.cpp).
int failureCode(sqlite3* db, int rc);

// The code of a step that failed with rc (failureCode), taken before its message.
inline int stepCode(SQLiteHandle& handle, int rc) { return failureCode(handle.db(), rc); }
// The message of a step that failed with rc: the authorizer's reason where it refused
// something the step compiled (VACUUM INTO attaches its file so), else the engine's.
inline QString stepMessage(SQLiteHandle& handle, int rc) {
    if ((rc & 0xff) == SQLITE_AUTH && !handle.authorizer.refusal().isEmpty()) return handle.authorizer.refusal();
    return sqliteMessage(handle.db());
}

// Statement helpers shared by record sets and SQLite3VM.
namespace sqlitestmt {

inline int bind(sqlite3_stmt* st, int index1, const SqlValue& v) {
    switch (v.kind()) {
    case SqlKind::Null: return sqlite3_bind_null(st, index1);
    case SqlKind::Integer: return sqlite3_bind_int64(st, index1, v.integer());
    case SqlKind::Real: return sqlite3_bind_double(st, index1, v.real());
    case SqlKind::Text:
        return sqlite3_bind_text64(st, index1, v.bytes().constData(), sqlite3_uint64(v.bytes().size()),
                                   SQLITE_TRANSIENT, SQLITE_UTF8);
    case SqlKind::Blob:
        return sqlite3_bind_blob64(st, index1, v.bytes().constData(), sqlite3_uint64(v.bytes().size()),
                                   SQLITE_TRANSIENT);
    }
    return SQLITE_MISUSE;
}

// Binds params to parameters 1, 2, ...: SQLITE_OK, or the code of the first that fails.
inline int bindAll(sqlite3_stmt* st, const SqlParams& params) {
    for (std::size_t i = 0; i < params.size(); ++i)
        if (const int rc = bind(st, int(i) + 1, params[i]); rc != SQLITE_OK) return rc;
    return SQLITE_OK;
}

// One call into the statement per value: connections are opened without a mutex (one
// thread each), so the column's value object is read directly.
inline void put(RowStore& out, sqlite3_stmt* st, int c) {
    sqlite3_value* v = sqlite3_column_value(st, c);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: out.putInteger(sqlite3_value_int64(v)); break;
    case SQLITE_FLOAT: out.putReal(sqlite3_value_double(v)); break;
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        out.putText(t, std::size_t(sqlite3_value_bytes(v)));
        break;
    }
    case SQLITE_BLOB: {
        const void* b = sqlite3_value_blob(v);
        out.putBlob(b, std::size_t(sqlite3_value_bytes(v)));
        break;
    }
    default: out.putNull(); break;
    }
}

inline SqlValue value(sqlite3_stmt* st, int c) {
    switch (sqlite3_column_type(st, c)) {
    case SQLITE_INTEGER: return SqlValue(static_cast<long long>(sqlite3_column_int64(st, c)));
    case SQLITE_FLOAT: return SqlValue(sqlite3_column_double(st, c));
    case SQLITE_TEXT: {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
        return SqlValue::text(QByteArray(t, sqlite3_column_bytes(st, c)));
    }
    case SQLITE_BLOB: {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, c));
        return SqlValue::blob(QByteArray(b, sqlite3_column_bytes(st, c)));
    }
    default: return SqlValue();
    }
}

inline QString text(const char* utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// Whether a statement of db that writes is being stepped.
inline bool writeUnderWay(sqlite3* db) {
    for (sqlite3_stmt* st = sqlite3_next_stmt(db, nullptr); st; st = sqlite3_next_stmt(db, st))
        if (sqlite3_stmt_busy(st) && !sqlite3_stmt_readonly(st)) return true;
    return false;
}

// Whether running st changes the structure of a database of its connection (or which
// databases it has): its first word is CREATE, DROP, ALTER, VACUUM or DETACH. EXPLAIN of
// such a statement changes nothing.
inline bool changesStructure(sqlite3_stmt* st) {
    const char* sql = st ? sqlite3_sql(st) : nullptr;
    if (!sql || sqlite3_stmt_isexplain(st)) return false;
    const char* end = sql + std::strlen(sql);
    const QByteArray word = SqlScan::firstWord(sql, end).toUpper();
    for (const char* w : {"CREATE", "DROP", "ALTER", "VACUUM", "DETACH"})
        if (word == w) return true;
    return false;
}

}  // namespace sqlitestmt
