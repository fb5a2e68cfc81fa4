#include "platform/db/EngineMemory.h"

#include "engine_reach.h"

#include <atomic>
#include <cstdlib>
#include <malloc.h>
#include <sqlite3.h>
#include <thread>

namespace EngineMemory {

// One word for what the account holds and whether its owner lives (kOwned while it does),
// so that a block costs one atomic add: a block may be freed on another thread than the one
// that took it (a connection handed over, a stopped sort's rows), and the last of the
// owner's release and its last block's free sees the word reach 0 and deletes the account.
// A line of its own: two connections at work on two threads share nothing here.
class alignas(64) Account {
public:
    static constexpr long long kOwned = 1LL << 62;
    std::atomic<long long> state{kOwned};
    std::atomic<long long> limit{0};
    std::atomic<bool> over{false};  // the hook was last told over
    LimitHook hook;
    std::atomic<std::thread::id> limitThread{};  // where the limit was set: its work's thread

    long long held() const { return state.load(std::memory_order_relaxed) & (kOwned - 1); }
};

namespace {

// The engine's own allocator and page cache. Its allocator (by default the C library's,
// with each block's size kept ahead of it) only starts and ends here: the blocks come from
// the C library, with the account ahead of each in place of that size, which the library
// gives. So a block costs what it cost the engine: the sort of a million small rows, made
// of as many blocks, reads no more memory than it did.
sqlite3_mem_methods gEngine{};
sqlite3_pcache_methods2 gCache{};

// Ahead of every block: the account it is counted to (8 bytes keep the engine's alignment).
constexpr int kHead = 8;

// ---- the process's figures --------------------------------------------------------------

struct alignas(64) Totals {
    std::atomic<long long> bytes{0}, bytesHighest{0}, blocks{0}, blocksHighest{0};
    // Read by every block: a line of its own, which hand-overs leave alone.
    alignas(64) std::atomic<long long> largestBlock{0};
};
Totals gTotals;

// What this thread took and freed since it last handed its sums over: at most this much, so
// the figures are within that of the truth for each thread at work.
constexpr long long kHandOverBytes = 256 * 1024;
constexpr long long kHandOverBlocks = 1024;
enum class Handing : unsigned char { Unknown, Batched, Exited };
struct Pending {
    long long bytes;
    long long blocks;
    Handing handing;
};
// Trivial, so the allocator reads it without a guard; ThreadEnd hands the rest over.
thread_local Pending tPending{0, 0, Handing::Unknown};

void raiseTo(std::atomic<long long>& highest, long long value) {
    long long seen = highest.load(std::memory_order_relaxed);
    while (value > seen && !highest.compare_exchange_weak(seen, value, std::memory_order_relaxed)) {
    }
}

void handOver(Pending& p) {
    const auto add = [](std::atomic<long long>& total, std::atomic<long long>& highest, long long n) {
        if (n != 0) raiseTo(highest, total.fetch_add(n, std::memory_order_relaxed) + n);
    };
    add(gTotals.bytes, gTotals.bytesHighest, p.bytes);
    add(gTotals.blocks, gTotals.blocksHighest, p.blocks);
    p.bytes = p.blocks = 0;
}

struct ThreadEnd {
    ~ThreadEnd() {
        tPending.handing = Handing::Exited;  // what the thread's last destructors free goes at once
        handOver(tPending);
    }
};

void noteTotals(long long bytes, long long blocks) {
    Pending& p = tPending;
    p.bytes += bytes;
    p.blocks += blocks;
    if (p.handing == Handing::Batched && p.bytes < kHandOverBytes && p.bytes > -kHandOverBytes &&
        p.blocks < kHandOverBlocks && p.blocks > -kHandOverBlocks)
        return;
    if (p.handing == Handing::Unknown) {
        thread_local ThreadEnd end;  // made on the thread's first block: its end hands the rest over
        (void)end;
        p.handing = Handing::Batched;
    }
    handOver(p);
}

// What the process's engine holds now, as exactly as this thread can tell.
long long processBytes() { return gTotals.bytes.load(std::memory_order_relaxed) + tPending.bytes; }

// ---- accounts -----------------------------------------------------------------------------

void unref(Account* a, long long n) {
    if (a && a->state.fetch_sub(n, std::memory_order_acq_rel) == n) delete a;
}

// Past or within its limit, the hook hears of it once each time that changes.
void checkLimit(Account* a, long long held, long long limit) {
    const bool over = held > limit;
    if (over == a->over.load(std::memory_order_relaxed)) return;
    a->over.store(over, std::memory_order_relaxed);
    if (a->hook.crossed) a->hook.crossed(a->hook.context, over);
}

// n < 0: a block the account keeps made smaller, or one its own work freed.
void charge(Account* a, long long n) {
    if (!a) return;
    const long long held = (a->state.fetch_add(n, std::memory_order_relaxed) + n) & (Account::kOwned - 1);
    const long long limit = a->limit.load(std::memory_order_relaxed);
    if (limit > 0) checkLimit(a, held, limit);
}

char* rawOf(void* p) { return static_cast<char*>(p) - kHead; }
Account*& accountOf(char* raw) { return *reinterpret_cast<Account**>(raw); }
// What a block counts, its head included: never 0, so an account holding a block never
// reads as empty. The engine is told the rest (sizeOf) as the block's size.
long long countOf(char* raw) { return (long long)malloc_usable_size(raw); }
long long sizeOf(char* raw) { return countOf(raw) - kHead; }

// The heap limits the user set for the whole process (engine_reach.h), before a block of n
// (growth: of n more), noted as the engine notes the largest block asked for.
bool processAdmits(int asked, long long growth) {
    if (asked > gTotals.largestBlock.load(std::memory_order_relaxed)) raiseTo(gTotals.largestBlock, asked);
    return growth <= 0 || !tabloria_engine_heap_limited() || tabloria_engine_heap_admits(processBytes(), int(growth));
}

void* countedMalloc(int n) {
    if (n < 0 || !processAdmits(n, n)) return nullptr;
    char* raw = static_cast<char*>(std::malloc(std::size_t(n) + kHead));
    if (!raw) return nullptr;
    Account* a = detail::current;
    accountOf(raw) = a;
    const long long counted = countOf(raw);
    noteTotals(counted, 1);
    charge(a, counted);
    return raw + kHead;
}

void countedFree(void* p) {
    if (!p) return;
    char* raw = rawOf(p);
    Account* a = accountOf(raw);
    const long long counted = countOf(raw);
    std::free(raw);
    noteTotals(-counted, -1);
    // Freed on the thread of the account's work while it has a limit (a stopped statement
    // letting its memory go, as it fails or is finalized): the account may be within its
    // limit again. Its owner lives while the limit does (setLimit), so the account does not
    // go with this block. Not elsewhere: a hook runs on the work's thread.
    if (a && a->limit.load(std::memory_order_relaxed) > 0 &&
        a->limitThread.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        charge(a, -counted);
        return;
    }
    unref(a, counted);
}

// The block grown or shrunk belongs to the account current now.
void* countedRealloc(void* p, int n) {
    if (!p) return countedMalloc(n);
    char* raw = rawOf(p);
    const long long before = countOf(raw);
    if (n < 0 || !processAdmits(n, n - sizeOf(raw))) return nullptr;
    Account* previous = accountOf(raw);
    char* grown = static_cast<char*>(std::realloc(raw, std::size_t(n) + kHead));
    if (!grown) return nullptr;
    Account* now = detail::current;
    accountOf(grown) = now;
    const long long after = countOf(grown);
    noteTotals(after - before, 0);
    if (now == previous) {
        charge(now, after - before);  // never both sizes at once: no crossing that is not one
    } else {
        charge(now, after);
        unref(previous, before);
    }
    return grown + kHead;
}

int countedSize(void* p) { return p ? int(sizeOf(rawOf(p))) : 0; }
int countedRoundup(int n) { return gEngine.xRoundup(n); }
int countedInit(void*) { return gEngine.xInit(gEngine.pAppData); }
void countedShutdown(void*) { gEngine.xShutdown(gEngine.pAppData); }

// ---- the page cache -------------------------------------------------------------------------

// A cache of a database file's pages (the engine calls it purgeable) is counted to no
// account: its size is the user's setting. Every other cache (an in-memory database, a
// temporary table or index kept in memory) holds what the work brought, and is counted.
struct Cache {
    sqlite3_pcache* engine;
    bool filePages;
};
Cache* cacheOf(sqlite3_pcache* c) { return reinterpret_cast<Cache*>(c); }

// Charges none while a file cache's methods may take blocks.
class FilePages {
public:
    explicit FilePages(const Cache* c) : mPrevious(detail::current) {
        if (c->filePages) detail::current = nullptr;
    }
    ~FilePages() { detail::current = mPrevious; }
    FilePages(const FilePages&) = delete;
    FilePages& operator=(const FilePages&) = delete;

private:
    Account* mPrevious;
};

int cacheInit(void*) { return gCache.xInit(gCache.pArg); }
void cacheShutdown(void*) { gCache.xShutdown(gCache.pArg); }
sqlite3_pcache* cacheCreate(int szPage, int szExtra, int bPurgeable) {
    auto* c = static_cast<Cache*>(std::malloc(sizeof(Cache)));
    if (!c) return nullptr;
    c->filePages = bPurgeable != 0;
    const FilePages none(c);
    c->engine = gCache.xCreate(szPage, szExtra, bPurgeable);
    if (!c->engine) {
        std::free(c);
        return nullptr;
    }
    return reinterpret_cast<sqlite3_pcache*>(c);
}
void cacheCachesize(sqlite3_pcache* p, int n) {
    const FilePages none(cacheOf(p));
    gCache.xCachesize(cacheOf(p)->engine, n);
}
int cachePagecount(sqlite3_pcache* p) { return gCache.xPagecount(cacheOf(p)->engine); }
sqlite3_pcache_page* cacheFetch(sqlite3_pcache* p, unsigned key, int createFlag) {
    const FilePages none(cacheOf(p));
    return gCache.xFetch(cacheOf(p)->engine, key, createFlag);
}
void cacheUnpin(sqlite3_pcache* p, sqlite3_pcache_page* page, int discard) {
    gCache.xUnpin(cacheOf(p)->engine, page, discard);
}
void cacheRekey(sqlite3_pcache* p, sqlite3_pcache_page* page, unsigned oldKey, unsigned newKey) {
    gCache.xRekey(cacheOf(p)->engine, page, oldKey, newKey);
}
void cacheTruncate(sqlite3_pcache* p, unsigned limit) { gCache.xTruncate(cacheOf(p)->engine, limit); }
void cacheDestroy(sqlite3_pcache* p) {
    gCache.xDestroy(cacheOf(p)->engine);
    std::free(cacheOf(p));
}
void cacheShrink(sqlite3_pcache* p) { gCache.xShrink(cacheOf(p)->engine); }

// Before anything in the process can start the engine.
[[maybe_unused]] const bool gInstalledAtStart = install();

}  // namespace

void AccountRelease::operator()(Account* account) const { unref(account, Account::kOwned); }

bool install() {
    static const bool installed = [] {
        if (sqlite3_config(SQLITE_CONFIG_GETMALLOC, &gEngine) != SQLITE_OK || !gEngine.xMalloc ||
            sqlite3_config(SQLITE_CONFIG_GETPCACHE2, &gCache) != SQLITE_OK || !gCache.xFetch)
            return false;
        static const sqlite3_mem_methods counted{countedMalloc, countedFree,   countedRealloc,   countedSize,
                                                 countedRoundup, countedInit, countedShutdown, nullptr};
        static const sqlite3_pcache_methods2 cache{
            1,          nullptr,    cacheInit,  cacheShutdown, cacheCreate,   cacheCachesize, cachePagecount,
            cacheFetch, cacheUnpin, cacheRekey, cacheTruncate, cacheDestroy, cacheShrink};
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &counted) == SQLITE_OK &&
               sqlite3_config(SQLITE_CONFIG_PCACHE2, &cache) == SQLITE_OK;
    }();
    return installed;
}

OwnedAccount newAccount() { return OwnedAccount(new Account); }

long long bytes(const Account* account) { return account ? account->held() : 0; }

void setLimit(Account* account, long long bytes, LimitHook hook) {
    if (!account) return;
    if (bytes <= 0) {
        account->limit.store(0, std::memory_order_relaxed);
        account->over.store(false, std::memory_order_relaxed);
        account->hook = {};
        return;
    }
    account->hook = hook;
    account->limitThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    account->limit.store(bytes, std::memory_order_relaxed);
}

bool total(Total which, Figure& figure, bool resetHighest) {
    if (!install()) return false;
    handOver(tPending);
    const auto read = [&](std::atomic<long long>* current, std::atomic<long long>& highest) {
        figure.current = current ? current->load(std::memory_order_relaxed) : 0;
        figure.highest = highest.load(std::memory_order_relaxed);
        if (resetHighest) highest.store(figure.current, std::memory_order_relaxed);
    };
    switch (which) {
    case Total::Bytes: read(&gTotals.bytes, gTotals.bytesHighest); break;
    case Total::Blocks: read(&gTotals.blocks, gTotals.blocksHighest); break;
    // As the engine keeps it: only the highest, which a reset sets to 0.
    case Total::LargestBlock: read(nullptr, gTotals.largestBlock); break;
    }
    return true;
}

}  // namespace EngineMemory
