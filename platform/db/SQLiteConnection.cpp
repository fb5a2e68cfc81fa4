// SQLiteConnection: opening, running SQL, transactions, trace and the engine's services.
// Keys and attached databases are in SQLiteKeys.cpp.

#include "platform/db/SQLite3Database.h"

#include "platform/Clock.h"
#include "platform/db/ExtensionFile.h"
#include "platform/db/FileIdentity.h"
#include "platform/db/LockWaits.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLiteHandle.h"
#include "platform/db/SQLiteRowSource.h"
#include "platform/db/SortStorage.h"
#include "platform/db/SideEffectCalls.h"
#include "platform/db/TempFileSeal.h"

#include "engine_reach.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <limits>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

// True when text holds nothing but blanks, semicolons and comments.
bool onlyBlanks(const char* p, const char* end) { return SqlScan::skipBlanks(p, end, true) == end; }

// The connections whose progress check is set, each with the thread that set it: a hook of
// the engine's work asks the one of its own thread whose work it is (the sort's and VACUUM's
// copy's connection, the account a sealed file's read or write is charged to, the connection
// whose file waits for the disk), or none.
struct Watched {
    SQLiteConnection* connection;
    std::thread::id thread;
};
std::mutex& watchedMutex() {
    static std::mutex m;
    return m;
}
std::vector<Watched>& watched() {
    static std::vector<Watched> all;
    return all;
}
void unwatch(SQLiteConnection* c) {
    const std::lock_guard<std::mutex> lock(watchedMutex());
    std::erase_if(watched(), [c](const Watched& w) { return w.connection == c; });
}
thread_local qint64 tLastIoProgress = std::numeric_limits<qint64>::min();
}  // namespace

SQLiteConnection::~SQLiteConnection() {
    unwatch(this);
    Close();
    CipherKeys::wipe(mKey);
}

bool SQLiteConnection::IsConnected() const { return mHandle && mHandle->db(); }

bool SQLiteConnection::fail(int rc) {
    // A refusal of the authorizer says why, where the engine says only "not authorized" (and
    // reports code 1 for a call it refused inside a trigger).
    if (IsConnected() && !mHandle->authorizer.refusal().isEmpty()) {
        setError(SQLITE_AUTH, mHandle->authorizer.refusal());
    } else if (IsConnected()) {
        const int code = failureCode(mHandle->db(), rc);  // before the message, which tells the budget's stop once
        setError(code, sqliteMessage(mHandle->db()));
    } else {
        setError(rc & 0xff, QString::fromUtf8(sqlite3_errstr(rc)));
    }
    return false;
}

bool SQLiteConnection::failMisuse(const QString& message) {
    setError(kMisuse, message);
    return false;
}

bool SQLiteConnection::requireOpen() {
    clearError();
    if (!IsConnected()) return failMisuse(QStringLiteral("The database is not connected."));
    // What an earlier call's compiles noted (a refusal among them) does not speak for this one.
    mHandle->authorizer.beginStatement();
    return true;
}

bool SQLiteConnection::open(int flags) {
    clearError();
    if (IsConnected()) return true;
    QByteArray path = mFile.isEmpty() ? QByteArray(":memory:") : mFile.toUtf8();
    // A URI file name may bring a key (CipherKeys.h), which the engine takes as it opens;
    // one given as textkey= it cannot use, and would leave an empty file behind; one it does
    // not read it would write into a plain file's name.
    if (CipherKeys::uriKeyUnread(mFile) || CipherKeys::uriKeyIsText(mFile)) {
        setError(SQLITE_ERROR, CipherKeys::uriKeyUnread(mFile) ? CipherKeys::unreadKeyRefusal() : CipherKeys::textKeyRefusal());
        return false;
    }
    const bool keyedByName = CipherKeys::uriHoldsKey(mFile);
    if (keyedByName) holdKey();
    if (const QString refusal = EngineRefusal(); !refusal.isEmpty()) {
        if (keyedByName) CipherKeys::wipe(path);
        setError(SQLITE_MISUSE, refusal);
        return false;
    }
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(path.constData(), &db, flags, nullptr);
    if (keyedByName) CipherKeys::wipe(path);
    if (rc != SQLITE_OK) {
        setError(rc & 0xff, db ? sqliteMessage(db) : QString::fromUtf8(sqlite3_errstr(rc)));
        sqlite3_close_v2(db);
        return false;
    }
    // The main file was opened only if it existed (File > Open makes no file); a typed ATTACH
    // of a new file makes it, as the engine's shell does.
    tabloria_engine_attach_creates(db);
    mHandle = std::make_shared<SQLiteHandle>(db);
    const auto closeFailed = [this] {
        const int code = ErrorCode();
        const QString message = ErrorMessage();
        Close();
        setError(code, message);
        return false;
    };
    if (const char* file = sqlite3_db_filename(db, "main")) mHandle->mainFile = file;
    OpenDatabases::Register(mHandle);
    // SQL's load_extension() stays off; LoadExtension opens the C API for one call.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // A view or trigger of a file someone sent must call no function with side effects.
    // While the connection holds only the engine's own functions and tables, the schema is
    // trusted: the engine keeps some risky ones (load_extension, dbstat) out of views and
    // triggers itself, the others (sqlcipher_export, rtreecheck, the table-valued pragmas
    // that act) run only for the statement that calls them itself (SideEffectCalls.h), and
    // the schema may use the rest: the full-text and R*Tree tables, which the engine does
    // not mark innocuous, are what real files' views and sync triggers use. The program
    // defines no SQL functions of its own. What a loaded extension registers, whose
    // functions may write files, is kept from the schema (LoadExtension), the engine's own
    // stay usable.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr);
    mHandle->authorizer.install(db);
    if (const int installed = SideEffectCalls::install(*mHandle); installed != SQLITE_OK) {
        fail(installed);
        return closeFailed();
    }
    // Before the trace, which would show it.
    const bool sealed = TempFileSeal::sealsTemporaryFiles(db);
    mHandle->authorizer.setTemporaryFilesSealed(sealed);
    SortStorage::spillWhereSealed(*mHandle, sealed);
    installTrace();
    installProgressHandler();
    installBusyHandler();
    sqlite3_rollback_hook(db, &rollbackCallback, this);
    if (!mKey.isEmpty() && !SetKey(mKey)) return closeFailed();
    return true;
}

QString SQLiteConnection::EngineRefusal() {
    static const QString refusal = [] {
        // The engine's memory is counted per connection from its start, and temporary files
        // are sealed before any connection can write one.
        const bool counted = EngineMemory::install();
        const bool sealed = TempFileSeal::install();
        TempFileSeal::SetIoHook(&SQLiteConnection::ioProgress, &SQLiteConnection::ioWatched);
        TempFileSeal::SetDiskWaitHooks(&SQLiteConnection::diskWaitProgress, &SQLiteConnection::diskWaitWatched);
        // The engine's sort of the records it holds in memory reads no file: it asks on its own.
        tabloria_engine_set_sort_hook([](sqlite3* db) { engineProgress(db); });
        if (!counted)
            return QStringLiteral("The SQL engine was started before this program could count its memory, so no "
                                  "bound on what a read holds would apply. No database can be opened.");
        if (!sealed)
            return QStringLiteral("The SQL engine's temporary files could not be sealed, so sorted rows of an "
                                  "encrypted database could reach the disk in clear. No database can be opened.");
        return QString();
    }();
    return refusal;
}

bool SQLiteConnection::Connect() { return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX); }

bool SQLiteConnection::CreateDatabaseFile() { return open(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX); }

void SQLiteConnection::Close() {
    if (!mHandle) return;
    if (mHandle->db()) {
        sqlite3_trace_v2(mHandle->db(), 0, nullptr, nullptr);
        sqlite3_rollback_hook(mHandle->db(), nullptr, nullptr);
    }
    OpenDatabases::Unregister(mHandle);
    mHandle->close();
    mHandle.reset();
    afterClose();
}

// ---- running SQL ----------------------------------------------------------------------------

bool SQLiteConnection::runAll(const QString& sql, const SqlParams& params, std::unique_ptr<RecordSet>* last,
                              RecordSet::Retention retention) {
    if (!requireOpen()) return false;
    const EngineMemory::Charge charge(mHandle->memory());
    sqlite3* db = mHandle->db();
    QByteArray utf8 = sql.toUtf8();
    // The copy of a text that held a key goes wiped, however the run ends.
    struct WipeTyped {
        QByteArray& text;
        SQLiteAuthorizer& authorizer;
        ~WipeTyped() {
            if (authorizer.takeKeySeen()) CipherKeys::wipe(text);
        }
    } wipeTyped{utf8, mHandle->authorizer};
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    bool first = true;
    while (p < end && !onlyBlanks(p, end)) {
        if (mStopBefore && mStopBefore()) {
            setError(SQLITE_INTERRUPT, QString::fromUtf8(sqlite3_errstr(SQLITE_INTERRUPT)));
            return false;
        }
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        mHandle->authorizer.beginStatement();
        int rc = sqlite3_prepare_v2(db, p, int(end - p), &st, &tail);
        if (rc != SQLITE_OK) return fail(rc);
        p = tail;
        if (!st) continue;
        noteTypedKey(st);
        // What a guarded savepoint statement does counts once it has run; an EXPLAIN runs nothing.
        std::vector<SQLiteAuthorizer::SavepointStep> savepointSteps = mHandle->authorizer.takeSavepointSteps();
        if (sqlite3_stmt_isexplain(st)) savepointSteps.clear();
        mHandle->notePrepared(st);
        if (refusedAsRollingBack(st)) {
            mHandle->finalize(st);
            return false;
        }
        const bool isLast = onlyBlanks(p, end);
        if (!params.empty()) {
            if (!first || !isLast) {
                mHandle->finalize(st);
                return failMisuse(QStringLiteral("Only a single statement can take parameters."));
            }
            if (const int takes = sqlite3_bind_parameter_count(st); int(params.size()) > takes) {
                mHandle->finalize(st);
                return failMisuse(
                    QStringLiteral("The statement takes %1 parameters, %2 were given.").arg(takes).arg(params.size()));
            }
            rc = sqlitestmt::bindAll(st, params);
            if (rc != SQLITE_OK) {
                fail(rc);
                mHandle->finalize(st);
                return false;
            }
        }
        first = false;
        // SQLite would refuse the change while a record set is still reading.
        if (sqlitestmt::changesStructure(st)) mHandle->resetRecordSets();
        if (last && isLast) {
            auto rs = std::make_unique<RecordSet>(std::make_unique<SQLiteRowSource>(mHandle, st, params), retention);
            if (rs->Error()) {
                setError(rs->ErrorCode(), rs->ErrorMessage());
                return false;
            }
            // A savepoint statement has run at the record set's first step.
            mHandle->authorizer.savepointStepsRan(savepointSteps);
            *last = std::move(rs);
            return true;
        }
        do { rc = sqlite3_step(st); } while (rc == SQLITE_ROW);
        if (rc != SQLITE_DONE) {
            fail(rc);
            mHandle->finalize(st);
            return false;
        }
        mHandle->finalize(st);
        mHandle->authorizer.savepointStepsRan(savepointSteps);
    }
    if (last) *last = std::make_unique<RecordSet>(nullptr);  // blanks only: no rows, no columns
    return true;
}

std::unique_ptr<RecordSet> SQLiteConnection::SQLSelect(const QString& sql, const SqlParams& params,
                                                       RecordSet::Retention retention) {
    std::unique_ptr<RecordSet> rs;
    if (!runAll(sql, params, &rs, retention)) return nullptr;
    return rs;
}

void SQLiteConnection::SQLExecute(const QString& sql, const SqlParams& params) { runAll(sql, params, nullptr); }

bool SQLiteConnection::runSimple(const char* sql) { return runAll(QString::fromLatin1(sql), {}, nullptr); }

bool SQLiteConnection::BeginTransaction() { return runSimple("BEGIN TRANSACTION;"); }

bool SQLiteConnection::Commit() {
    if (!requireOpen()) return false;
    return InTransaction() ? runSimple("COMMIT;") : true;
}

bool SQLiteConnection::Rollback() {
    if (!requireOpen()) return false;
    return InTransaction() ? runSimple("ROLLBACK;") : true;
}

std::unique_ptr<SQLite3VM> SQLiteConnection::Compile(const QString& sql) {
    qsizetype offset = 0;
    std::unique_ptr<SQLite3VM> vm = CompileNext(sql.toUtf8(), offset);
    if (!vm && !Error()) failMisuse(QStringLiteral("The text holds no statement."));
    return vm;
}

std::unique_ptr<SQLite3VM> SQLiteConnection::CompileNext(const QByteArray& utf8, qsizetype& offset) {
    if (!requireOpen()) return nullptr;
    const EngineMemory::Charge charge(mHandle->memory());
    const char* p = utf8.constData() + std::clamp<qsizetype>(offset, 0, utf8.size());
    const char* const end = utf8.constData() + utf8.size();
    while (p < end && !onlyBlanks(p, end)) {
        sqlite3_stmt* st = nullptr;
        const char* tail = nullptr;
        mHandle->authorizer.beginStatement();
        const int rc = sqlite3_prepare_v2(mHandle->db(), p, int(end - p), &st, &tail);
        if (rc != SQLITE_OK) {
            fail(rc);
            return nullptr;
        }
        p = tail;
        if (st) {
            noteTypedKey(st);
            mHandle->notePrepared(st);
            mHandle->authorizer.takeKeySeen();  // the caller's text: not ours to wipe
            if (refusedAsRollingBack(st)) {
                mHandle->finalize(st);
                return nullptr;
            }
            offset = onlyBlanks(p, end) ? utf8.size() : p - utf8.constData();
            return std::unique_ptr<SQLite3VM>(new SQLite3VM(mHandle, st));
        }
    }
    offset = utf8.size();
    return nullptr;
}

// The engine compiles a conflict that is to roll back the whole transaction into a halt of
// the program with an error code and OE_Rollback; a trigger's RAISE(ROLLBACK) halts so too,
// and a virtual table's conflict rolls back when its update carries OE_Rollback. The
// programs of the triggers the statement fires (and of those they fire, and of its foreign
// keys' actions) are compiled with it and kept beside its own, so the engine's reach reads
// them all from the statement as prepared (engine.c): nothing is compiled again, nothing of
// the statement runs.
bool SQLiteConnection::refusedAsRollingBack(sqlite3_stmt* st) {
    const TransactionGuard* guard = mHandle->authorizer.guard();
    if (!guard || guard->rollbackRefusal.isEmpty() || !st) return false;
    // Reads, transaction control and EXPLAIN itself write nothing that could conflict, nor
    // does an ATTACH.
    if (sqlite3_stmt_readonly(st) || sqlite3_stmt_isexplain(st) || mHandle->authorizer.sawAttach()) return false;
    if (!tabloria_engine_can_roll_back(st)) return false;
    setError(SQLITE_AUTH, guard->rollbackRefusal);
    return true;
}

// ---- trace ----------------------------------------------------------------------------------

int SQLiteConnection::traceCallback(unsigned type, void* context, void* p, void* x) {
    if (type == SQLITE_TRACE_STMT && context && x) {
        // x is the statement's text as written, parameters as "?": bound values stay out.
        auto* self = static_cast<SQLiteConnection*>(context);
        const bool bringsKey = self->mHandle && self->mHandle->bringsKey(static_cast<sqlite3_stmt*>(p));
        self->emitTrace(QString::fromUtf8(static_cast<const char*>(x)), bringsKey);
    }
    return 0;
}

void SQLiteConnection::installTrace() {
    if (!IsConnected()) return;
    if (TraceEnabled()) sqlite3_trace_v2(mHandle->db(), SQLITE_TRACE_STMT, &traceCallback, this);
    else sqlite3_trace_v2(mHandle->db(), 0, nullptr, nullptr);
}

void SQLiteConnection::SetTraceEnabled(bool on) {
    Database::SetTraceEnabled(on);
    installTrace();
}

// ---- schema and engine ----------------------------------------------------------------------

bool SQLiteConnection::TableColumnMetadata(const QString& table, const QString& column, QString& declaredType,
                                           QString& collation, bool& notNull, bool& primaryKey,
                                           bool& autoIncrement, const QString& schemaName) {
    if (!requireOpen()) return false;
    const char *type = nullptr, *coll = nullptr;
    int nn = 0, pk = 0, ai = 0;
    const QByteArray s = schemaName.toUtf8(), t = table.toUtf8(), c = column.toUtf8();
    const int rc = sqlite3_table_column_metadata(mHandle->db(), schemaName.isEmpty() ? nullptr : s.constData(),
                                                 t.constData(), c.constData(), &type, &coll, &nn, &pk, &ai);
    if (rc != SQLITE_OK) return fail(rc);
    declaredType = sqlitestmt::text(type);
    collation = sqlitestmt::text(coll);
    notNull = nn != 0;
    primaryKey = pk != 0;
    autoIncrement = ai != 0;
    return true;
}

bool SQLiteConnection::LoadExtension(const QString& libraryFile, const QString& entryPoint) {
    if (!requireOpen()) return false;
    // The loader would load a file the caller never named, or open a database of ours.
    if (const QString refusal = ExtensionFile::Refusal(libraryFile); !refusal.isEmpty()) {
        setError(SQLITE_ERROR, refusal);
        return false;
    }
    sqlite3* db = mHandle->db();
    const QByteArray file = libraryFile.toUtf8(), entry = entryPoint.toUtf8();
    // Whatever the library registers is kept from the schema's views, triggers, CHECK and
    // DEFAULT unless it marks itself innocuous; the engine's own functions and tables stay
    // as they were (SideEffectCalls.h).
    SideEffectCalls::Registrations* before = SideEffectCalls::recordRegistrations(*mHandle);
    if (!before) {
        setError(SQLITE_NOMEM, ExtensionFile::FailureMessage(libraryFile, QString::fromUtf8(sqlite3_errstr(SQLITE_NOMEM))));
        return false;
    }
    // Whatever the library's entry point sets up may outlive the load (ExtensionFile.h).
    ExtensionFile::Pin(file);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    char* message = nullptr;
    const int rc = sqlite3_load_extension(db, file.constData(), entryPoint.isEmpty() ? nullptr : entry.constData(),
                                          &message);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    // A library may register things and set hooks before it fails, and the engine then
    // unloads it: all of that goes, the hooks and the process's VFSes as they were. Should
    // either not be done, no part of the schema is trusted from then on.
    const int kept = rc == SQLITE_OK ? SideEffectCalls::keepNewFromSchema(*mHandle, before)
                                     : SideEffectCalls::removeNew(*mHandle, before);
    if (kept != SQLITE_OK) sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    if (rc != SQLITE_OK)
        setError(rc & 0xff, ExtensionFile::FailureMessage(libraryFile, message ? QString::fromUtf8(message) : sqliteMessage(db)));
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

long long SQLiteConnection::LastRowID() const { return IsConnected() ? sqlite3_last_insert_rowid(mHandle->db()) : 0; }
long long SQLiteConnection::Changes() const { return IsConnected() ? sqlite3_changes64(mHandle->db()) : 0; }
long long SQLiteConnection::LengthLimit() const {
    return IsConnected() ? sqlite3_limit(mHandle->db(), SQLITE_LIMIT_LENGTH, -1) : 0;
}
long long SQLiteConnection::KeyedStatements() const { return mHandle ? mHandle->keyedStatements() : 0; }
long long SQLiteConnection::TotalChanges() const { return IsConnected() ? sqlite3_total_changes64(mHandle->db()) : 0; }
bool SQLiteConnection::InTransaction() const { return IsConnected() && !sqlite3_get_autocommit(mHandle->db()); }

bool SQLiteConnection::SetBusyTimeout(int milliseconds) {
    clearError();
    mLockWaitMilliseconds = std::max(0, milliseconds);
    return true;
}

void SQLiteConnection::SetTransactionGuard(TransactionGuard* guard) {
    if (IsConnected()) mHandle->authorizer.setGuard(guard);
}

// An ATTACH typed with a KEY, or of a file name the authorizer could not read (a parameter,
// an expression, which may make a URI with a key): a key may be about to be used. The
// program's own ATTACH sees to its key itself. A URI with a key in a literal the authorizer
// noted itself.
void SQLiteConnection::noteTypedKey(sqlite3_stmt* st) {
    SQLiteAuthorizer& authorizer = mHandle->authorizer;
    if (!authorizer.sawAttach() || mOwnAttach) return;
    const char* sql = sqlite3_sql(st);
    if (authorizer.sawAttachFileUnseen() ||
        (sql && SqlScan::containsWord(sql, sql + std::strlen(sql), QByteArrayLiteral("KEY"))))
        authorizer.noteKey();
}

bool SQLiteConnection::WriteUnderWay() const { return IsConnected() && sqlitestmt::writeUnderWay(mHandle->db()); }

void SQLiteConnection::Interrupt() {
    if (IsConnected()) sqlite3_interrupt(mHandle->db());
}

namespace {
// Whether file is the engine's name (its own pointer, compared, never read) of one of db's
// database files, journals or WAL files.
bool namesFileOf(sqlite3* db, const char* file) {
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i) {
        const char* name = sqlite3_db_filename(db, schema);
        if (!name || !*name) continue;  // in memory, or a temporary database (its files sealed)
        if (file == name || file == sqlite3_filename_journal(name) || file == sqlite3_filename_wal(name)) return true;
    }
    return false;
}
}  // namespace

// The connection of this thread with a progress check that matches; null when none.
// (Another thread's connection may attach or close meanwhile: only this thread's are read.)
template <typename Matches>
SQLiteConnection* SQLiteConnection::watchedWhere(Matches matches) {
    const std::lock_guard<std::mutex> lock(watchedMutex());
    const std::thread::id here = std::this_thread::get_id();
    for (const Watched& w : watched())
        if (w.thread == here && w.connection->IsConnected() && matches(*w.connection)) return w.connection;
    return nullptr;
}

SQLiteConnection* SQLiteConnection::watchedOwnerOf(const char* file) {
    if (!file) return nullptr;
    return watchedWhere([file](const SQLiteConnection& c) { return namesFileOf(c.mHandle->db(), file); });
}

SQLiteConnection* SQLiteConnection::watchedAtWork() {
    // A connection's calls into the engine charge its account; the engine's calls back that
    // let events run charge none (EngineMemory.h).
    const EngineMemory::Account* const work = EngineMemory::current();
    if (!work) return nullptr;
    return watchedWhere([work](const SQLiteConnection& c) { return c.mHandle->memory() == work; });
}

bool SQLiteConnection::diskWaitWatched(const char* file) {
    // Only the main thread has events to let through while the disk is waited for; a
    // worker's check reads a flag, which a wait it cannot cut short has no use for.
    return LockWaits::OnMainThread() && watchedOwnerOf(file);
}

bool SQLiteConnection::ioWatched() {
    return LockWaits::OnMainThread() && watchedAtWork();  // as for a disk wait
}

void SQLiteConnection::diskWaitProgress(const char* file) {
    if (ioDue()) askFromInside(watchedOwnerOf(file));
}

void SQLiteConnection::ioProgress() {
    // Most reads and writes only look at the time.
    if (ioDue()) askFromInside(watchedAtWork());
}

void SQLiteConnection::engineProgress(const void* db) {
    if (!db || !ioDue()) return;
    askFromInside(watchedWhere([db](const SQLiteConnection& c) { return c.mHandle->db() == db; }));
}

bool SQLiteConnection::ioDue() {
    const qint64 now = Clock::instance().milliseconds();
    // (A clock put in place since the last look may stand earlier: that look is forgotten.)
    const bool lookedLately = tLastIoProgress != std::numeric_limits<qint64>::min() && now >= tLastIoProgress &&
                              now - tLastIoProgress < kIoProgressMilliseconds;
    if (lookedLately) return false;
    tLastIoProgress = now;
    return true;
}

void SQLiteConnection::askFromInside(SQLiteConnection* self) {
    // Not from inside its own check. The events a check lets run charge no connection, so the
    // files they read or write ask no one; a statement they start asks its own connection's
    // check, which answers for that work alone.
    if (!self || self->mInProgressCheck > 0 || !self->IsConnected()) return;
    if (progressCallback(self) != 0) sqlite3_interrupt(self->mHandle->db());
}

int SQLiteConnection::progressCallback(void* context) {
    auto* self = static_cast<SQLiteConnection*>(context);
    // What the check's events run is not this statement's work (EngineMemory.h).
    const EngineMemory::Charge none(nullptr);
    // No exception may cross SQLite's C frames: a failing check stops the statement.
    struct Depth {
        int& n;
        explicit Depth(int& d) : n(d) { ++n; }
        ~Depth() { --n; }
    } depth(self->mInProgressCheck);
    try {
        // A read past its memory budget stops too (ReadBudget.cpp).
        if (readBudgetStops(*self->mHandle)) return 1;
        // A copy: the check may replace the connection's while it runs.
        const std::function<bool()> check = self->mProgressCheck;
        return check && check() ? 1 : 0;
    } catch (...) {
        return 1;
    }
}

void SQLiteConnection::installProgressHandler() {
    if (!IsConnected()) return;
    sqlite3* db = mHandle->db();
    if (mProgressCheck) sqlite3_progress_handler(db, std::max(1, mProgressInstructions), &progressCallback, this);
    // A read budget's heap bound is checked there too, with no check of the caller's.
    else if (mHandle->heapBudgets > 0) sqlite3_progress_handler(db, kBudgetInstructions, &progressCallback, this);
    else sqlite3_progress_handler(db, 0, nullptr, nullptr);
}

bool SQLiteConnection::SetProgressHandler(int instructions, std::function<bool()> check) {
    mProgressCheck = std::move(check);
    mProgressInstructions = instructions;
    installProgressHandler();
    unwatch(this);
    if (mProgressCheck) {
        const std::lock_guard<std::mutex> lock(watchedMutex());
        watched().push_back({this, std::this_thread::get_id()});
    }
    return true;
}

int SQLiteConnection::busyCallback(void* context, int count) {
    auto* self = static_cast<SQLiteConnection*>(context);
    const EngineMemory::Charge none(nullptr);  // as in the progress callback
    // As in the progress callback, nothing may throw through SQLite: a failing handler gives up.
    try {
        if (self->mBusyWait) return self->mBusyWait(count) ? 1 : 0;
        return LockWaits::TryAgain(count, self->mLockWaitStart, self->mLockWaitMilliseconds) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void SQLiteConnection::rollbackCallback(void* context) { ++static_cast<SQLiteConnection*>(context)->mRollbacks; }

void SQLiteConnection::installBusyHandler() {
    if (!IsConnected()) return;
    sqlite3_busy_handler(mHandle->db(), &busyCallback, this);
}

void SQLiteConnection::SetBusyHandler(std::function<bool(int count)> wait) {
    mBusyWait = std::move(wait);
    installBusyHandler();
}

bool SQLiteConnection::DatabaseStatus(int op, long long& current, long long& highwater, bool reset) {
    if (!requireOpen()) return false;
    int cur = 0, hi = 0;
    const int rc = sqlite3_db_status(mHandle->db(), op, &cur, &hi, reset ? 1 : 0);
    if (rc != SQLITE_OK) return failMisuse(QStringLiteral("Unknown status counter %1.").arg(op));
    current = cur;
    highwater = hi;
    return true;
}

// ---- process-wide ---------------------------------------------------------------------------

namespace SQLITE3 {
QString LibraryVersion() { return QString::fromLatin1(sqlite3_libversion()); }
QString SourceId() { return QString::fromLatin1(sqlite3_sourceid()); }

QString PluginVersion() {
    // SQLCipher answers its version to a pragma on any connection.
    sqlite3* db = nullptr;
    QString version;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version;", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            version = sqlitestmt::text(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close_v2(db);
    return version;
}

int Status(int op, long long& current, long long& highwater, bool resetFlag) {
    // What the engine, built without figures of its own for the process, leaves to its
    // allocator (EngineMemory.h).
    const auto counted = [&](EngineMemory::Total which) {
        EngineMemory::Figure figure;
        if (!EngineMemory::total(which, figure, resetFlag)) return false;
        current = figure.current;
        highwater = figure.highest;
        return true;
    };
    if ((op == SQLITE_STATUS_MEMORY_USED && counted(EngineMemory::Total::Bytes)) ||
        (op == SQLITE_STATUS_MALLOC_COUNT && counted(EngineMemory::Total::Blocks)) ||
        (op == SQLITE_STATUS_MALLOC_SIZE && counted(EngineMemory::Total::LargestBlock)))
        return SQLITE_OK;
    sqlite3_int64 cur = 0, hi = 0;
    const int rc = sqlite3_status64(op, &cur, &hi, resetFlag ? 1 : 0);
    if (rc == SQLITE_OK) {
        current = cur;
        highwater = hi;
    }
    return rc;
}

QStringList CompileOptions() {
    QStringList options;
    for (int i = 0;; ++i) {
        const char* o = sqlite3_compileoption_get(i);
        if (!o) break;
        options << QString::fromLatin1(o);
    }
    return options;
}

bool IsComplete(const QByteArray& utf8) { return sqlite3_complete(utf8.constData()) != 0; }
}  // namespace SQLITE3
