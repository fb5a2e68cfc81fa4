#include "platform/db/EngineMemory.h"

#include <atomic>
#include <sqlite3.h>

namespace EngineMemory {

// Counted by relaxed atomics: a block may be freed on another thread than the one that
// took it (a connection handed over), and a limit is a bound, not a fence.
class Account {
public:
    std::atomic<long long> bytes{0};
    std::atomic<long long> limit{0};
    // The owner's one, and one for every block the account holds.
    std::atomic<long long> refs{1};
};

namespace {

// The engine's own allocator, wrapped.
sqlite3_mem_methods gEngine{};

// Ahead of every block: the account it is counted to (8 bytes keep the engine's alignment).
constexpr int kHead = 8;

void unref(Account* a) {
    if (a && a->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete a;
}

void charge(Account* a, long long n) {
    if (!a) return;
    a->bytes.fetch_add(n, std::memory_order_relaxed);
    a->refs.fetch_add(1, std::memory_order_relaxed);
}

void credit(Account* a, long long n) {
    if (!a) return;
    a->bytes.fetch_sub(n, std::memory_order_relaxed);
    unref(a);
}

// Whether n more bytes would take a past its limit.
bool refused(const Account* a, long long n) {
    if (!a) return false;
    const long long limit = a->limit.load(std::memory_order_relaxed);
    return limit > 0 && a->bytes.load(std::memory_order_relaxed) + n > limit;
}

char* rawOf(void* p) { return static_cast<char*>(p) - kHead; }
Account*& accountOf(char* raw) { return *reinterpret_cast<Account**>(raw); }
long long sizeOf(char* raw) { return gEngine.xSize(raw) - kHead; }

void* wrappedMalloc(int n) {
    Account* a = detail::current;
    if (n < 0 || refused(a, n)) return nullptr;
    char* raw = static_cast<char*>(gEngine.xMalloc(n + kHead));
    if (!raw) return nullptr;
    accountOf(raw) = a;
    charge(a, sizeOf(raw));
    return raw + kHead;
}

void wrappedFree(void* p) {
    if (!p) return;
    char* raw = rawOf(p);
    Account* a = accountOf(raw);
    const long long n = sizeOf(raw);
    gEngine.xFree(raw);
    credit(a, n);
}

// The block grown or shrunk belongs to the account current now.
void* wrappedRealloc(void* p, int n) {
    if (!p) return wrappedMalloc(n);
    char* raw = rawOf(p);
    Account* before = accountOf(raw);
    const long long oldSize = sizeOf(raw);
    Account* now = detail::current;
    if (n < 0 || refused(now, n - (now == before ? oldSize : 0))) return nullptr;
    char* grown = static_cast<char*>(gEngine.xRealloc(raw, n + kHead));
    if (!grown) return nullptr;
    accountOf(grown) = now;
    charge(now, sizeOf(grown));
    credit(before, oldSize);
    return grown + kHead;
}

int wrappedSize(void* p) { return p ? int(sizeOf(rawOf(p))) : 0; }
int wrappedRoundup(int n) { return gEngine.xRoundup(n); }
int wrappedInit(void*) { return gEngine.xInit(gEngine.pAppData); }
void wrappedShutdown(void*) { gEngine.xShutdown(gEngine.pAppData); }

// Before anything in the process can start the engine.
[[maybe_unused]] const bool gInstalledAtStart = install();

}  // namespace

void AccountRelease::operator()(Account* account) const { unref(account); }

bool install() {
    static const bool installed = [] {
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &gEngine) != SQLITE_OK || !gEngine.xMalloc) return false;
        static const sqlite3_mem_methods wrapped{wrappedMalloc, wrappedFree,   wrappedRealloc,   wrappedSize,
                                                 wrappedRoundup, wrappedInit, wrappedShutdown, nullptr};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &wrapped) == SQLITE_OK;
    }();
    return installed;
}

OwnedAccount newAccount() { return OwnedAccount(new Account); }

long long bytes(const Account* account) { return account ? account->bytes.load(std::memory_order_relaxed) : 0; }

void setLimit(Account* account, long long bytes) {
    if (account) account->limit.store(bytes > 0 ? bytes : 0, std::memory_order_relaxed);
}

}  // namespace EngineMemory
