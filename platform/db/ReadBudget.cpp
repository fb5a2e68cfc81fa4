// ReadBudget (ReadBudget.h): the engine's length limit on one connection, and a limit on what
// the engine holds for that connection's own work (its account, EngineMemory.h), both
// lowered while the program reads to show or print.
//
// The heap bound is the only bound on what one statement can hold at once: a row's values
// stay in the engine until the next step, however many columns it has, and a sort the
// connection keeps in memory holds every row it sorts. It is set kHeapBytes above what the
// connection's account held when its outermost heap budget began. A connection that keeps
// its sorts in memory (one whose temporary files cannot be sealed: SortStorage in
// SQLiteHandle.h) gets more on top: kSortShare times what its databases hold, since its sort
// of an ordinary table of its own holds about that much (one and a half to two times a
// table's size in the file). What the user's cache size gives is theirs: the pages of a
// file's cache are not counted, and the runs a sort that spills holds before it writes them
// (their size follows the cache size) are given on top. The account counts only what this
// connection's statements take: another connection's work, another window's, run meanwhile
// or from inside this connection's progress handler, is never counted to it nor refused
// for it.
//
// A read past the bound is stopped as a read, never by a failed allocation, which the engine
// answers by rolling the connection's whole transaction back (the user's BEGIN and its rows
// with it). The block that takes the account past its bound lowers the connection's length
// limit to one byte, so that a value the read makes anew fails as too big, and the progress
// check, which runs while a heap budget lives (every kBudgetInstructions steps when no check
// of the caller's runs), interrupts the read at its next call: the engine reuses a value's
// room row after row without a look at the limit (a column read, a row sorted). Either fails
// that statement alone, and a statement that writes nothing has nothing to undo; the failure
// reads as too big (failureCode), never as the user's stop. A statement that writes is never
// stopped so (an interrupt or a failure of a write can end the user's transaction too):
// while one is being stepped the bound stops nothing. Once a block finds the account within
// its bound again (the stopped statement let its memory go), the length limit is the
// budget's again. The end gives the length limit back and lifts the heap bound.

#include "platform/db/ReadBudget.h"

#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLiteHandle.h"
#include "platform/db/TempFileSeal.h"

#include "engine_reach.h"

#include <mutex>
#include <optional>
#include <unordered_map>

namespace {

// A sort kept in memory may take this many times what the connection's databases hold.
constexpr long long kSortShare = 3;
// The runs a sort that spills holds before it writes them (two sorts of one statement: a
// GROUP BY and an ORDER BY), whose size follows the user's cache size.
constexpr long long kSortRuns = 2;

// The connections whose read budget lives, for their messages: the heap bound (0: values
// only), and whether it stopped a read whose failure has not been told yet. Connections of
// other threads (a test's server) look here too. Never destroyed: a connection held by a
// static object closes during the exit's destructors.
struct Live {
    long long heapBytes = 0;
    bool stopped = false;
};
std::mutex& liveMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::unordered_map<sqlite3*, Live>& liveBudgets() {
    static auto* live = new std::unordered_map<sqlite3*, Live>;
    return *live;
}

void noteLive(sqlite3* db, long long heapBytes) {
    const std::lock_guard<std::mutex> lock(liveMutex());
    liveBudgets()[db] = Live{heapBytes, false};
}

// From inside the allocator: finds, never inserts (no block of the engine is taken here).
void noteStopped(sqlite3* db) {
    const std::lock_guard<std::mutex> lock(liveMutex());
    const auto it = liveBudgets().find(db);
    if (it != liveBudgets().end()) it->second.stopped = true;
}

void forgetLive(sqlite3* db) {
    const std::lock_guard<std::mutex> lock(liveMutex());
    liveBudgets().erase(db);
}

// The file behind a schema of db (the main database, an attached one, temp), or null.
sqlite3_file* fileOf(sqlite3* db, const char* schema, int which) {
    sqlite3_file* file = nullptr;
    if (sqlite3_file_control(db, schema, which, &file) != SQLITE_OK || !file || !file->pMethods) return nullptr;
    return file;
}

// What the connection's databases hold: their files and write-ahead logs as they stand, and
// the pages it holds in memory (all of a database in memory).
long long databaseBytes(sqlite3* db) {
    long long total = 0;
    for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
        for (const int which : {SQLITE_FCNTL_FILE_POINTER, SQLITE_FCNTL_JOURNAL_POINTER})
            if (sqlite3_file* file = fileOf(db, schema, which)) {
                sqlite3_int64 size = 0;
                if (file->pMethods->xFileSize(file, &size) == SQLITE_OK && size > 0) total += size;
            }
    int cached = 0, highwater = 0;
    if (sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_USED, &cached, &highwater, 0) == SQLITE_OK) total += cached;
    return total;
}

// The program's bound (what its messages give); what the user's cache size gives comes on
// top of it (cacheGivenBytes), as the cache's own pages do.
long long heapBudgetBytes(const SQLiteHandle& handle) {
    return ReadBudget::kHeapBytes + (handle.spillsToFiles ? 0 : kSortShare * databaseBytes(handle.db()));
}
long long cacheGivenBytes(const SQLiteHandle& handle) {
    return kSortRuns * tabloria_engine_sort_run_bytes(handle.db());
}

QString megabytes(long long bytes) { return QString::number(bytes / (1024 * 1024)); }

// The bound is reached: the read being stepped stops at its next value (see the top).
void stopReads(SQLiteHandle& handle) {
    sqlite3* db = handle.db();
    if (!db || handle.readsStopped || sqlitestmt::writeUnderWay(db)) return;
    handle.readsStopped = true;
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 1);
    noteStopped(db);
}

void resumeReads(SQLiteHandle& handle) {
    if (!handle.readsStopped) return;
    handle.readsStopped = false;
    if (handle.db()) sqlite3_limit(handle.db(), SQLITE_LIMIT_LENGTH, int(ReadBudget::kValueBytes));
}

// The account's limit hook: on the connection's own thread, inside the engine's allocator.
void heapCrossed(void* context, bool over) {
    auto& handle = *static_cast<SQLiteHandle*>(context);
    if (over) stopReads(handle);
    else resumeReads(handle);
}

}  // namespace

void readBudgetsClosed(sqlite3* db) { forgetLive(db); }

bool readBudgetStops(SQLiteHandle& handle) {
    if (handle.heapBudgets == 0 || !handle.db() || EngineMemory::bytes(handle.memory()) <= handle.heapLimit)
        return false;
    // Past the bound with no stop yet: a write was being stepped when the bound was crossed.
    stopReads(handle);
    return handle.readsStopped;
}

int failureCode(sqlite3* db, int rc) {
    if (db && (rc & 0xff) == SQLITE_INTERRUPT) {
        const std::lock_guard<std::mutex> lock(liveMutex());
        const auto it = liveBudgets().find(db);
        if (it != liveBudgets().end() && it->second.stopped) return SQLITE_TOOBIG;
    }
    return rc & 0xff;
}

QString sqliteMessage(sqlite3* db) {
    if (!db) return QString();
    const int code = sqlite3_errcode(db) & 0xff;
    // A file the program's VFS refused (a name computed by the statement) says why.
    const QString message =
        TempFileSeal::OpenRefusal(code, CipherKeys::maskUriKeys(QString::fromUtf8(sqlite3_errmsg(db))));
    std::optional<Live> live;
    {
        const std::lock_guard<std::mutex> lock(liveMutex());
        const auto it = liveBudgets().find(db);
        if (it != liveBudgets().end()) {
            live = it->second;
            // Told once: a later failure of the same budget is its own.
            if (code == SQLITE_TOOBIG || code == SQLITE_INTERRUPT) it->second.stopped = false;
        }
    }
    return live ? ReadBudget::BudgetMessage(code, message, live->heapBytes, live->stopped) : message;
}

// Short: an error page prints the message on one line.
QString ReadBudget::BudgetMessage(int code, const QString& engineMessage, long long heapBytes, bool heapReached) {
    if (heapReached && heapBytes > 0 && ((code & 0xff) == SQLITE_TOOBIG || (code & 0xff) == SQLITE_INTERRUPT))
        return QStringLiteral("The read was stopped: it needs over the %1 MB given to show or print at once.")
            .arg(megabytes(heapBytes));
    if ((code & 0xff) == SQLITE_TOOBIG)
        return QStringLiteral("%1: a value is over the %2 MB shown or printed of one value.")
            .arg(engineMessage, megabytes(kValueBytes));
    return engineMessage;
}

std::shared_ptr<void> SQLiteConnection::HoldReadBudget(bool boundHeap) {
    if (!IsConnected()) return nullptr;
    std::shared_ptr<SQLiteHandle> handle = mHandle;
    sqlite3* db = handle->db();
    if (handle->readBudgets++ == 0) {
        handle->lengthBeforeBudget = sqlite3_limit(db, SQLITE_LIMIT_LENGTH, int(ReadBudget::kValueBytes));
        noteLive(db, 0);
    }
    if (boundHeap && handle->heapBudgets++ == 0) {
        const long long heapBytes = heapBudgetBytes(*handle);
        handle->heapLimit = EngineMemory::bytes(handle->memory()) + heapBytes + cacheGivenBytes(*handle);
        handle->readsStopped = false;
        EngineMemory::setLimit(handle->memory(), handle->heapLimit, {&heapCrossed, handle.get()});
        noteLive(db, heapBytes);
        installProgressHandler();
    }
    // The handle outlives a connection closed meanwhile; a closed one has no limit to give back.
    // An open handle is this connection's: closing it, as the connection's end does, closes it.
    return std::shared_ptr<void>(nullptr, [this, handle, boundHeap](void*) {
        sqlite3* open = handle->db();
        if (boundHeap && --handle->heapBudgets == 0) {
            EngineMemory::setLimit(handle->memory(), 0);
            resumeReads(*handle);
            if (open) installProgressHandler();
            if (open && handle->readBudgets > 1) noteLive(open, 0);
        }
        if (--handle->readBudgets == 0 && open) {
            forgetLive(open);
            sqlite3_limit(open, SQLITE_LIMIT_LENGTH, handle->lengthBeforeBudget);
        }
    });
}
