#pragma once
// The SQLite connections: SQLite3Database (plain files, ":memory:", and the legacy cipher
// choices of CipherKeys.h) and SQLite3CipherDatabase (SQLCipher files with a compatibility
// level). Both run on the one engine built into the program, SQLCipher 4.5.5 (SQLite
// 3.42), and share SQLiteConnection; they do not derive from one another, so a caller that
// asks "is this an SQLite3Database" never gets an SQLCipher connection.
//
// Setup: SetDatabaseFile (empty: a private database in memory), optionally
// SetEncryptionKey; then Connect (the file must exist) or CreateDatabaseFile (creates it
// when missing). A key set before connecting is applied right after the file opens.
//
// Keys: SetKey keys an open connection before its first read; ChangeKey re-encrypts an
// open, keyed database under a new key (SQLCipher cannot add or remove encryption this
// way: that is ATTACH ... KEY with sqlcipher_export). AttachDatabase with a key binds
// file, schema name and key as parameters of "ATTACH DATABASE ? AS ? KEY ?"; an empty key
// attaches a plain file even to a keyed database. The key bytes come from CipherKeys.h.
//
// Extensions load through the C API only, with SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION on
// for the one call: SQL's load_extension() stays refused.
//
// Every connection has one authorizer (SQLiteAuthorizer.h): views and triggers call no
// function with side effects, a key typed as SQL (or in a URI file name) turns core dumps
// off before it is used (and the connection wipes its copy of that text), and a
// TransactionGuard keeps a party's statements from ending a transaction it did not open
// (a statement that can roll it back, on a conflict or by a trigger's RAISE, included, when
// the guard asks).
// sqlcipher_export(), rtreecheck() and the table-valued pragmas that act run only for the
// statement whose own text calls them, never for a view, trigger, DEFAULT value or CHECK
// constraint of a file someone sent (SideEffectCalls.h). A file name of the form
// "file:...?key=..." keys the file it opens as SQLCipher reads it (CipherKeys.h).
//
// Locks: a statement that finds the file locked by another connection (another program
// writing, or holding a transaction open) waits for it (LockWaits.h) before it fails with
// code 5, "database is locked".
//
// Record sets: the connection keeps track of its record sets that are not read to their
// end. Before a statement that changes the structure (CREATE, DROP, ALTER, VACUUM, DETACH,
// also one stepped through SQLite3VM) and when it closes, it resets them: they keep the
// rows already read and read as Detached from then on (RecordSet.h), so a forgotten record
// set never blocks a schema change or a vacuum.
//
// Memory: the connection itself holds SQLite's page cache (SQLite's defaults); record sets
// hold their own rows (RecordSet.h). What the engine holds for the connection's statements
// is counted to it (EngineMemory.h), and bounded while a ReadBudget lives.
//
// Threads: a connection, its record sets and its statements belong to the thread that made
// them (connections are opened without SQLite's per-connection mutex, which the record
// set's stepping would otherwise pay for on every value); only Interrupt may be called from
// another thread.

#include "platform/CoreDumps.h"
#include "platform/db/CipherKeys.h"
#include "platform/db/Database.h"
#include "platform/db/LockWaits.h"
#include "platform/db/SQLite3VM.h"
#include "platform/db/TransactionGuard.h"

#include <QByteArrayView>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class SQLiteHandle;
struct sqlite3_blob;

class SQLiteConnection : public Database {
public:
    ~SQLiteConnection() override;

    // ---- setup ----------------------------------------------------------------------------
    QString DatabaseFile() const override { return mFile; }
    void SetDatabaseFile(const QString& path) { mFile = path; }
    const DatabaseKey& EncryptionKey() const { return mKey; }
    void SetEncryptionKey(const DatabaseKey& key) {
        CipherKeys::wipe(mKey);
        mKey = key;
        if (!key.isEmpty()) holdKey();
    }

    bool Connect() override;
    // Creates the file when it does not exist (an existing file is opened), then connects.
    bool CreateDatabaseFile();
    void Close() override;
    bool IsConnected() const override;

    // Readies the engine for the process, once: its memory counted (EngineMemory.h), its
    // temporary files sealed (TempFileSeal.h) and the calls it makes back into the program
    // set. Empty when done; else why no connection can open (the engine was started before
    // the program could count and seal it: no bound or seal would hold). Every connection
    // asks this as it opens and refuses to open with that message; the program's start asks
    // it first and stops with it.
    static QString EngineRefusal();

    // ---- Database -------------------------------------------------------------------------
    std::unique_ptr<RecordSet> SQLSelect(const QString& sql, const SqlParams& params = {},
        RecordSet::Retention retention = RecordSet::Retention::AllRows) override;
    void SQLExecute(const QString& sql, const SqlParams& params = {}) override;
    bool BeginTransaction() override;
    bool Commit() override;
    bool Rollback() override;
    void SetTraceEnabled(bool on) override;
    SQLiteConnection* Local() override { return this; }
    const SQLiteConnection* Local() const override { return this; }

    // SQLite's names for the error state.
    int ErrCode() const { return ErrorCode(); }
    QString ErrMsg() const { return ErrorMessage(); }

    // ---- statements -----------------------------------------------------------------------
    // One statement compiled for binding and stepping; nullptr (and the error state) on
    // failure.
    std::unique_ptr<SQLite3VM> Compile(const QString& sql);
    // The statement of utf8 that starts at offset, which then moves past it (to the end
    // when nothing but blanks and comments follow): nullptr with no error when only blanks
    // and comments are left, nullptr and the error state on failure.
    std::unique_ptr<SQLite3VM> CompileNext(const QByteArray& utf8, qsizetype& offset);

    // ---- keys and attached databases ------------------------------------------------------
    bool SetKey(const DatabaseKey& key);
    bool ChangeKey(const DatabaseKey& key);
    // Without a key the attached file takes the main database's key, as SQLite does.
    bool AttachDatabase(const QString& file, const QString& schemaName);
    // How an attached file's key becomes bytes: as this connection's class makes them, or as
    // the named class does (CipherKeys.h), so that a file keyed through either class attaches
    // to a connection of the other.
    enum class KeyBytes { Own, Legacy, SQLCipher };
    bool AttachDatabase(const QString& file, const QString& schemaName, const DatabaseKey& key,
                        KeyBytes bytesAs = KeyBytes::Own);
    bool DetachDatabase(const QString& schemaName);

    // ---- schema and engine ----------------------------------------------------------------
    // Declared type, collation ("BINARY" by default) and the flags of one column of a table
    // (not a view); false and the error state when there is no such column.
    bool TableColumnMetadata(const QString& table, const QString& column, QString& declaredType,
                             QString& collation, bool& notNull, bool& primaryKey, bool& autoIncrement,
                             const QString& schemaName = QString());
    // Loads a library of SQL functions or tables through the C API. What it registers, the
    // file's views, triggers, CHECK and DEFAULT call only when it is marked innocuous; the
    // engine's own stay as they were, and a failed load changes nothing.
    bool LoadExtension(const QString& libraryFile, const QString& entryPoint = QString());
    long long LastRowID() const;
    long long Changes() const;       // rows changed by the last statement
    long long TotalChanges() const;
    // The largest text or BLOB the connection takes, in bytes (SQLITE_LIMIT_LENGTH); 0
    // when closed.
    long long LengthLimit() const override;
    std::shared_ptr<void> HoldReadBudget(bool boundHeap) override;
    bool InTransaction() const override;
    // How many statements the engine, compiling them on this connection, found bringing a
    // key (a key pragma with a value, an ATTACH with a key or a URI key, whatever their
    // spelling); counts up while the connection is open. The log masks a statement's
    // literals whole when its text shows no key where the engine found one.
    long long KeyedStatements() const;
    // How long a statement waits for another connection's lock before it fails with code 5
    // (0: at once); LockWaits::kMilliseconds until set. Kept across Close and Connect;
    // always true.
    bool SetBusyTimeout(int milliseconds);
    // While wait is set, a statement that finds the file locked by another connection asks
    // it (with the number of times it asked before for this lock) instead of waiting as
    // SetBusyTimeout says: true waits a moment and tries again, false gives up with code 5
    // ("database is locked"). SQLite does not ask where waiting could deadlock. The handler
    // must not use this connection. An empty wait puts the time-out's wait back; the wait
    // stays set across Close and Connect.
    void SetBusyHandler(std::function<bool(int count)> wait);
    // While guard is set (not owned; nullptr removes it), the statements compiled on this
    // connection may not end or begin a transaction, nor release or roll back to a
    // savepoint they did not make (TransactionGuard.h).
    void SetTransactionGuard(TransactionGuard* guard);
    // Stops the running statement at its next step; safe from another thread.
    void Interrupt() override;
    // While check is set, SQLite calls it after about every `instructions` steps of the
    // virtual machine while a statement runs; an answer of true stops the statement as
    // Interrupt does (code 9). An empty check removes it. The check must not use this
    // connection. It stays set across Close and Connect. Always true. Work inside one step
    // (a large sort's runs sorted, written and merged) asks it too, about every
    // kIoProgressMilliseconds while it reads or writes its temporary files or sorts the
    // records it holds in memory on this thread; true then interrupts the statement, which
    // ends at its next step, or where it is in a sort of records held in memory. A wait of
    // one of its database files for the disk (a commit's syncs, its journal's delete) asks
    // this connection's check alone, from the main thread; without a check it waits in place.
    static constexpr int kIoProgressMilliseconds = 5;
    bool SetProgressHandler(int instructions, std::function<bool()> check) override;
    // While stop is set, it is asked before each statement of a text (SQLExecute, SQLSelect):
    // true ends the text there with code 9 ("interrupted"), that statement and the later ones
    // not begun. A caller that lets a running write end instead of interrupting it (which
    // would make the engine roll back the whole transaction) stops so after it. Empty removes it.
    void SetStopBeforeStatements(std::function<bool()> stop) { mStopBefore = std::move(stop); }
    // A statement that writes has begun and not ended (stepped, neither done nor reset):
    // interrupting it would make the engine roll back the whole open transaction.
    bool WriteUnderWay() const;
    // Counted by the engine's rollback hook, installed as the connection opens.
    long long RollbackCount() const override { return mRollbacks; }
    bool StatementRunning() const override { return mInProgressCheck > 0; }
    // One per-connection status counter (sqlite3_db_status op); false for an unknown op.
    bool DatabaseStatus(int op, long long& current, long long& highwater, bool reset = false);

    // ---- parts of a value (SQLiteValueParts.cpp) -------------------------------------------
    // One value of a table's row read in part through the engine's incremental reading, the
    // rest of it not read: its storage class, and for a text or BLOB its size in bytes and
    // up to count of its bytes from offset (a text's bytes as stored, UTF-8 in files of that
    // encoding). Class, size and bytes come from one read of the file. The row is named by
    // its rowid, under a name the table's rowid answers to (rowidName: "rowid", "_rowid_" or
    // "oid"); schema "main", "temp" or an attached name, empty for main. Keyed files read
    // the same. False and the error state when the row or the column is not there.
    struct ValuePart {
        SqlKind kind = SqlKind::Null;
        long long size = 0;  // bytes of a text or BLOB, 0 for other classes
        QByteArray bytes;
    };
    bool ReadValuePart(const QString& schema, const QString& table, const QString& column, const QString& rowidName,
                       long long rowid, long long offset, long long count, ValuePart& out);
    // The whole value the same way, handed to take in parts of at most partBytes as they are
    // read, in order (take's false stops the reading; out.bytes stays empty): a large value
    // costs its reader no copy of itself.
    bool ReadValueParts(const QString& schema, const QString& table, const QString& column, const QString& rowidName,
                        long long rowid, long long partBytes, const std::function<bool(QByteArrayView part)>& take,
                        ValuePart& out);

protected:
    SQLiteConnection() = default;
    // The bytes handed to SQLCipher for key on this class of connection.
    virtual std::optional<QByteArray> keyBytes(const DatabaseKey& key, QString* why) const = 0;
    // Run after a key was set on the main database, and after the connection closed.
    virtual void afterKey() {}
    virtual void afterClose() {}
    bool open(int flags);
    // The value's class and size, and for a text or BLOB read(blob) on the value opened.
    bool readValue(const QString& schema, const QString& table, const QString& column, const QString& rowidName,
                   long long rowid, ValuePart& out, const std::function<int(sqlite3_blob*)>& read);
    bool fail(int rc);
    bool failMisuse(const QString& message);
    bool requireOpen();
    bool runAll(const QString& sql, const SqlParams& params, std::unique_ptr<RecordSet>* last,
                RecordSet::Retention retention = RecordSet::Retention::AllRows);
    bool runSimple(const char* sql);
    void installTrace();
    void installProgressHandler();
    void installBusyHandler();
    // Once a key came in, core dumps stay off (CoreDumps.h).
    static void holdKey() { CoreDumps::keyEntered(); }

private:
    void noteTypedKey(sqlite3_stmt* st);
    // Under a guard with a rollbackRefusal: whether st can roll back the whole transaction, on
    // a conflict or by a trigger's RAISE (TransactionGuard.h). Read from the program the
    // engine compiled for it (st's own, its triggers' included).
    bool refusedAsRollingBack(sqlite3_stmt* st);
    static int traceCallback(unsigned type, void* context, void* p, void* x);
    static int progressCallback(void* context);
    // The sealed files' hook (TempFileSeal::SetIoHook): the progress check of this thread's
    // connection whose work the engine does (watchedAtWork), now and then, from inside the
    // engine's long steps.
    static void ioProgress();
    // The engine's hook of its in-memory sort and of VACUUM's copy back into the file: the
    // progress check of db's connection (its sqlite3*), of this thread, now and then.
    static void engineProgress(const void* db);
    // That connection has a progress check, which ioProgress would ask, and this is the main
    // thread: a sealed file's creation and release are waited for aside then.
    static bool ioWatched();
    // The disk waits' hooks (TempFileSeal::SetDiskWaitHooks): the progress check of the
    // connection of this thread whose database file, journal or WAL file names (the engine's
    // own pointer), now and then; and whether that connection has one, on the main thread.
    static void diskWaitProgress(const char* file);
    static bool diskWaitWatched(const char* file);
    static SQLiteConnection* watchedOwnerOf(const char* file);
    // The connection of this thread with a progress check whose account is current (its
    // calls into the engine charge it, EngineMemory.h): the one whose work the engine does.
    static SQLiteConnection* watchedAtWork();
    template <typename Matches>
    static SQLiteConnection* watchedWhere(Matches matches);
    // Whether kIoProgressMilliseconds have passed since this thread last asked a check from
    // inside the engine's work (then the time is noted).
    static bool ioDue();
    // Asks self's progress check from inside the engine's work; a stop interrupts self's
    // statement.
    static void askFromInside(SQLiteConnection* self);
    static int busyCallback(void* context, int count);
    static void rollbackCallback(void* context);

    QString mFile;
    DatabaseKey mKey;
    std::shared_ptr<SQLiteHandle> mHandle;
    std::function<bool()> mProgressCheck;
    std::function<bool()> mStopBefore;
    int mProgressInstructions = 0;
    // How often the progress handler runs for a read budget alone (ReadBudget.cpp).
    static constexpr int kBudgetInstructions = 1000;
    int mInProgressCheck = 0;  // depth of progress checks under way
    std::function<bool(int)> mBusyWait;
    int mLockWaitMilliseconds = LockWaits::kMilliseconds;
    qint64 mLockWaitStart = 0;
    long long mRollbacks = 0;
    bool mOwnAttach = false;  // ATTACH of AttachDatabase, which sees to its key itself
};

class SQLite3Database final : public SQLiteConnection {
public:
    SQLite3Database() = default;
    explicit SQLite3Database(const QString& file) { SetDatabaseFile(file); }
    ~SQLite3Database() override;
    Engine engine() const override { return Engine::SQLite; }

protected:
    std::optional<QByteArray> keyBytes(const DatabaseKey& key, QString* why) const override;
};

class SQLite3CipherDatabase final : public SQLiteConnection {
public:
    SQLite3CipherDatabase() = default;
    explicit SQLite3CipherDatabase(const QString& file) { SetDatabaseFile(file); }
    ~SQLite3CipherDatabase() override;
    Engine engine() const override { return Engine::SQLCipher; }

    // SQLCipher's compatibility level 1 to 4 (0: the engine's default, 4). SQLCipher takes
    // the level only on a keyed connection, so it is sent as "PRAGMA cipher_compatibility"
    // right after the key, or at once when the connection is keyed already.
    int CipherCompatibility() const { return mCompatibility; }
    bool SetCipherCompatibility(int level);

protected:
    std::optional<QByteArray> keyBytes(const DatabaseKey& key, QString* why) const override;
    void afterKey() override;
    void afterClose() override { mKeyed = false; }

private:
    bool mKeyed = false;
    int mCompatibility = 0;
};

// The engine's process-wide services, under the plugin's module names.
namespace SQLITE3 {
QString LibraryVersion();   // "3.42.0"
QString PluginVersion();    // the SQLCipher version the engine carries
QString SourceId();
// sqlite3_status64 for op, the figures of the engine's memory (used, blocks, the largest
// asked for) as its allocator counts them (EngineMemory.h); answers SQLite's result code (0
// success).
int Status(int op, long long& current, long long& highwater, bool resetFlag);
QStringList CompileOptions();
// sqlite3_complete: the UTF-8 text ends with a complete statement (a ";" that is not inside
// a literal, a quoted name, a comment or a trigger body; blanks and comments may follow).
bool IsComplete(const QByteArray& utf8);
}  // namespace SQLITE3
// The encrypted plugin has the same module; it is the same engine.
namespace SQLITE3Cipher = SQLITE3;
