#pragma once
// EngineMemory: what the SQL engine holds, counted for each connection.
//
// The engine's allocator is replaced before the engine starts (at the program's start, and
// again before a connection opens, which changes nothing once done): every block the
// engine takes carries, just ahead of it, the account that was current on the thread when
// it was taken, and is given back to that account when it is freed, by whatever work and
// on whatever thread. A block taken while no account is current belongs to none, and so do
// the pages of a database file's cache: their number is the cache's size, which the user
// sets (PRAGMA cache_size), whoever's read brought them. The pages of what the engine keeps
// in memory alone (an in-memory database, a temporary table or index with temporary storage
// in memory) are counted: they are what the work holds.
//
// A connection's calls into the engine (compiling, stepping) make its own account current
// (Charge); the engine's calls back into the program that let events run (the progress
// handler, the busy handler) make none current while they run, so what those events start
// (another window's statement) is never counted to the statement that let them through.
//
// An account may have a limit. No block is ever refused for it: the engine answers a failed
// allocation by rolling the connection's whole transaction back, the user's own included.
// Instead the block that takes the account past its limit calls the limit's hook, on the
// thread of the work that took it, and the owner stops that work as it can (ReadBudget
// stops a read); the first block after that, taken by the account's work or freed on its
// thread, that leaves the account within its limit again calls the hook once more.
// Other connections, and the process's memory as a whole, are never limited here.
//
// The engine keeps no figures of its own for the whole process (it is built with
// SQLITE_DEFAULT_MEMSTATUS=0: those took one mutex of the process around every block, so
// two connections at work waited on each other): the allocator counts them instead
// (total()), each thread handing its sums over now and then, so threads at work share
// nothing, and keeps the heap limits the user may set for the whole process (PRAGMA
// soft_heap_limit, hard_heap_limit) as the engine would.
//
// An account lives as long as its owner or its last block, whichever goes later.

#include <memory>

namespace EngineMemory {

class Account;

struct AccountRelease {
    void operator()(Account* account) const;
};
using OwnedAccount = std::unique_ptr<Account, AccountRelease>;

// Wraps the engine's allocator, and its page cache, once per process; false when the engine
// had started before (nothing is counted then, and no limit holds).
bool install();

// A new account with nothing counted and no limit.
OwnedAccount newAccount();

// Bytes of the engine's blocks the account holds now.
long long bytes(const Account* account);

// What a limit calls (see the top): over is true when a block took the account past its
// limit, false when a later block taken by its work, or freed on the thread the limit was
// set on, left it within again. Only on that thread: never from a free elsewhere (a stopped
// sort's rows freed on a thread of their own).
struct LimitHook {
    void (*crossed)(void* context, bool over) = nullptr;
    void* context = nullptr;
};
// A limit of bytes held, with the hook it calls, set on the thread of the account's work;
// 0 lifts the limit (and calls nothing). The account's owner, and the hook's context, must
// live until the limit is lifted.
void setLimit(Account* account, long long bytes, LimitHook hook = {});

// The engine's figures for the whole process, as its status counters give them
// (sqlite3_status64): bytes held, blocks held, the largest block asked for; each with its
// highest since the start or the last reset. Within a few hundred KB per thread at work.
struct Figure {
    long long current = 0;
    long long highest = 0;
};
enum class Total { Bytes, Blocks, LargestBlock };
// False when the allocator is not the program's (the engine's own figures stand).
bool total(Total which, Figure& figure, bool resetHighest);

namespace detail {
// The account current on this thread; read by the allocator on every block.
inline thread_local Account* current = nullptr;
}  // namespace detail

// The account current on this thread: that of the connection whose work the engine does here
// (a connection's calls into the engine make its own current), or null.
inline const Account* current() { return detail::current; }

// Makes account (null: none) the current one on this thread while it lives. Inline: a
// record set makes one for every row it steps.
class Charge {
public:
    explicit Charge(Account* account) : mPrevious(detail::current) { detail::current = account; }
    ~Charge() { detail::current = mPrevious; }
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;

private:
    Account* mPrevious;
};

}  // namespace EngineMemory
