// ReadBudget (Database.h): the engine's length limit on one connection and its heap limit
// for the process, lowered while the program reads to show or print.
//
// The heap limit is the engine's only bound on what one statement can hold at once: a row's
// values stay in the engine until the next step, however many columns it has. It is set
// kHeapBytes above what the engine held when the outermost budget began, and only when no
// other limit was set (the program sets none of its own); the end gives back the limits
// found, the soft one included (setting the hard limit lowers the soft one too).

#include "platform/db/SQLite3Database.h"

#include "platform/db/SQLiteHandle.h"

namespace {

struct HeapBudget {
    int holds = 0;
    sqlite3_int64 hardBefore = 0;
    sqlite3_int64 softBefore = 0;
};

HeapBudget& heapBudget() {
    static HeapBudget budget;
    return budget;
}

void beginHeapBudget() {
    HeapBudget& b = heapBudget();
    if (b.holds++ > 0) return;
    b.hardBefore = sqlite3_hard_heap_limit64(-1);
    b.softBefore = sqlite3_soft_heap_limit64(-1);
    if (b.hardBefore != 0) return;
    sqlite3_hard_heap_limit64(sqlite3_memory_used() + ReadBudget::kHeapBytes);
    sqlite3_soft_heap_limit64(b.softBefore);
}

void endHeapBudget() {
    HeapBudget& b = heapBudget();
    if (b.holds == 0 || --b.holds > 0) return;
    sqlite3_hard_heap_limit64(b.hardBefore);
    sqlite3_soft_heap_limit64(b.softBefore);
}

QString megabytes(long long bytes) { return QString::number(bytes / (1024 * 1024)); }

// Budgets alive on every connection, heap bound or not.
int& budgetsAlive() {
    static int alive = 0;
    return alive;
}

}  // namespace

bool readBudgetActive() { return budgetsAlive() > 0; }

// Short: an error page prints the message on one line.
QString ReadBudget::BudgetMessage(int code, const QString& engineMessage) {
    if ((code & 0xff) == SQLITE_TOOBIG)
        return QStringLiteral("%1: a value is over the %2 MB shown or printed of one value.")
            .arg(engineMessage, megabytes(kValueBytes));
    if ((code & 0xff) == SQLITE_NOMEM)
        return QStringLiteral("%1: the read needs over the %2 MB given to show or print at once.")
            .arg(engineMessage, megabytes(kHeapBytes));
    return engineMessage;
}

std::shared_ptr<void> SQLiteConnection::HoldReadBudget(bool boundHeap) {
    if (!IsConnected()) return nullptr;
    std::shared_ptr<SQLiteHandle> handle = mHandle;
    if (handle->readBudgets++ == 0)
        handle->lengthBeforeBudget = sqlite3_limit(handle->db(), SQLITE_LIMIT_LENGTH, int(ReadBudget::kValueBytes));
    if (boundHeap) beginHeapBudget();
    ++budgetsAlive();
    // The handle outlives a connection closed meanwhile; a closed one has no limit to give back.
    return std::shared_ptr<void>(nullptr, [handle, boundHeap](void*) {
        --budgetsAlive();
        if (boundHeap) endHeapBudget();
        if (--handle->readBudgets == 0 && handle->db())
            sqlite3_limit(handle->db(), SQLITE_LIMIT_LENGTH, handle->lengthBeforeBudget);
    });
}
