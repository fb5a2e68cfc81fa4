#pragma once
// EngineMemory: what the SQL engine holds, counted for each connection.
//
// The engine's allocator is wrapped before the engine starts (at the program's start, and
// again before a connection opens, which changes nothing once done): every block the
// engine takes carries, just ahead of it, the account that was current on the thread when
// it was taken, and is given back to that account when it is freed, by whatever work and
// on whatever thread. A block taken while no account is current belongs to none.
//
// A connection's calls into the engine (compiling, stepping) make its own account current
// (Charge); the engine's calls back into the program that let events run (the progress
// handler, the busy handler) make none current while they run, so what those events start
// (another window's statement) is never counted to the statement that let them through.
//
// An account may have a limit: while one is set, a block that would take the account past
// it is refused, and the engine fails the statement that asked "out of memory" (ReadBudget
// sets one). Only the work of that account is refused: other connections, and the
// process's memory as a whole, are never limited here.
//
// An account lives as long as its owner or its last block, whichever goes later.

#include <memory>

namespace EngineMemory {

class Account;

struct AccountRelease {
    void operator()(Account* account) const;
};
using OwnedAccount = std::unique_ptr<Account, AccountRelease>;

// Wraps the engine's allocator, once per process; false when the engine had started
// before (nothing is counted then, and no limit holds).
bool install();

// A new account with nothing counted and no limit.
OwnedAccount newAccount();

// Bytes of the engine's blocks the account holds now.
long long bytes(const Account* account);
// At most bytes held from now on; 0 lifts the limit.
void setLimit(Account* account, long long bytes);

namespace detail {
// The account current on this thread; read by the allocator on every block.
inline thread_local Account* current = nullptr;
}  // namespace detail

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
