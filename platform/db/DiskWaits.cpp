// Database files whose syncs and deletes are waited for aside (DiskWaits.h). The engine's
// file object holds a WaitingFile, then the system VFS's own file object, to which every
// method goes on.

#include "platform/db/DiskWaits.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <ctime>
#include <new>
#include <thread>

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

struct WaitingFile {
    sqlite3_file base;  // first: SQLite sees this
    sqlite3_file* real = nullptr;
    DiskWaits::Hooks hooks;
    const char* name = nullptr;  // the engine's name of a database's own file, else null
};

static_assert(sizeof(WaitingFile) <= DiskWaits::kOwnBytes);

WaitingFile& waiting(sqlite3_file* f) { return *reinterpret_cast<WaitingFile*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return waiting(f).real; }
const sqlite3_io_methods& methodsOf(sqlite3_file* f) { return *realOf(f)->pMethods; }

// The files whose name the engine keeps with the database for as long as they are open (the
// pointer a connection's schema names): the database, its journal and its WAL.
constexpr int kNamedKinds = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL;

// A wait for the disk: a call of the system VFS, run where the worker says.
struct Job {
    int (*run)(void* arg) = nullptr;
    void* arg = nullptr;
};

// Whether the hook answers for file on this thread. No exception may cross the engine's C
// frames: a failing hook is passed over.
bool watched(const DiskWaits::Hooks& hooks, const char* file) {
    try {
        return hooks.watched && hooks.watched(file);
    } catch (...) {
        return false;
    }
}

// The worker of one thread that waits for the disk: started at the thread's first such
// wait, ended with the thread. One job at a time, handed over through two words, each
// waited on by one side alone with the system's futex (blocking, never spinning): the worker
// sleeps on mToWorker between jobs, the asking thread on mToAsker, waking every slice to
// call the hook. A side calls the system only to sleep, or to wake the other where that one
// said it sleeps: a hand-over is one wake and one sleep on each side, and only the worker's
// wake of the asking thread and that thread's sleep where the worker had not yet gone to
// sleep since its last job (the asking thread it woke ran first on their one processor, and
// the worker, still awake, finds the next job when that thread sleeps again). On a virtual
// machine where a system call cost 1.2 us and a commit in place 250 to 450 us of processor
// time, a mutex and two conditions made four to five calls a hand-over, this two to three.
// The worker runs on the processor the asking thread last ran on, which that thread leaves
// free as it sleeps: each wake-up of the hand-over is then a switch on one processor, not a
// call to another one, which costs as much as the sync's own wait on a virtual machine
// (measured there: a round trip cost 7 us on one processor, 18 us across two).
class Aside {
public:
    Aside() = default;
    Aside(const Aside&) = delete;
    Aside& operator=(const Aside&) = delete;
    ~Aside() {
        if (!mThread.joinable()) return;
        if (mToWorker.exchange(kQuit, std::memory_order_acq_rel) == kSleeping) wake(mToWorker);
        mThread.join();
    }

    int run(Job job, const DiskWaits::Hooks& hooks, const char* file) {
        if (mBusy || !started()) return job.run(job.arg);
        followProcessor();
        mBusy = true;
        mJob = job;
        mToAsker.store(kRunning, std::memory_order_relaxed);
        if (mToWorker.exchange(kAsked, std::memory_order_acq_rel) == kSleeping) wake(mToWorker);
        const timespec slice{0, long(DiskWaits::kSliceMilliseconds) * 1000000L};
        for (int state = kRunning; (state = mToAsker.load(std::memory_order_acquire)) != kDone;) {
            if (state == kRunning && !mToAsker.compare_exchange_strong(state, kWaiting, std::memory_order_acq_rel))
                continue;  // done meanwhile
            if (sleepOn(mToAsker, kWaiting, &slice) == ETIMEDOUT) callHook(hooks.hook, file);
        }
        mBusy = false;
        return mRc;
    }

private:
    // mToWorker: kIdle (the worker is awake), kSleeping (it sleeps, or is about to), kAsked
    // (mJob waits for it), kQuit. mToAsker: kRunning, kWaiting (the asking thread sleeps, or
    // is about to), kDone (mRc is the job's result).
    enum : int { kIdle, kSleeping, kAsked, kQuit };
    enum : int { kRunning, kWaiting, kDone };

    // Sleeps while word holds value, at most for timeout where given: 0, or why it ended.
    static int sleepOn(std::atomic<int>& word, int value, const timespec* timeout) {
        const long rc = syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAIT_PRIVATE, value, timeout,
                                nullptr, 0);
        return rc == 0 ? 0 : errno;
    }
    static void wake(std::atomic<int>& word) {
        syscall(SYS_futex, reinterpret_cast<int*>(&word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
    }
    static void callHook(void (*hook)(const char*), const char* file) {
        try {
            if (hook) hook(file);
        } catch (...) {
        }
    }
    // Keeps the worker on this thread's processor (nothing happens where that cannot be).
    void followProcessor() {
        const int here = sched_getcpu();
        if (here < 0 || here == mProcessor || here >= CPU_SETSIZE) return;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(here, &one);
        if (pthread_setaffinity_np(mThread.native_handle(), sizeof one, &one) == 0) mProcessor = here;
    }
    bool started() {
        if (mThread.joinable()) return true;
        try {
            mThread = std::thread([this] { work(); });
        } catch (...) {
            return false;
        }
        return true;
    }
    void work() {
        for (;;) {
            int state = mToWorker.load(std::memory_order_acquire);
            if (state == kQuit) return;
            if (state == kIdle && mToWorker.compare_exchange_strong(state, kSleeping, std::memory_order_acq_rel))
                state = kSleeping;
            if (state == kSleeping) {
                sleepOn(mToWorker, kSleeping, nullptr);
                continue;
            }
            if (state != kAsked) continue;  // asked or ended meanwhile
            mToWorker.store(kIdle, std::memory_order_relaxed);
            mRc = mJob.run(mJob.arg);
            if (mToAsker.exchange(kDone, std::memory_order_acq_rel) == kWaiting) wake(mToAsker);
        }
    }

    std::thread mThread;
    std::atomic<int> mToWorker{kIdle};
    std::atomic<int> mToAsker{kRunning};
    Job mJob;                // written by the asking thread before kAsked
    int mRc = SQLITE_OK;     // written by the worker before kDone
    int mProcessor = -1;     // the worker's one processor, once set
    bool mBusy = false;      // the owning thread waits for a job (read by that thread only)
};

// Runs job aside when the hook answers for file on this thread, else in place. The thread's
// worker is reached only then: a connection a static object closes during exit, after the
// thread's own objects ended, is not watched.
int runAside(Job job, const DiskWaits::Hooks& hooks, const char* file) {
    if (!watched(hooks, file)) return job.run(job.arg);
    thread_local Aside worker;
    return worker.run(job, hooks, file);
}

// ---- the methods: the system's, the sync aside -----------------------------------------------

int waitingClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    f->pMethods = nullptr;
    return rc;
}
int waitingRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    return methodsOf(f).xRead(realOf(f), buffer, amount, offset);
}
int waitingWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    return methodsOf(f).xWrite(realOf(f), buffer, amount, offset);
}
int waitingTruncate(sqlite3_file* f, sqlite3_int64 size) { return methodsOf(f).xTruncate(realOf(f), size); }
struct SyncCall {
    sqlite3_file* file;
    int flags;
};
int runSync(void* arg) {
    auto* call = static_cast<SyncCall*>(arg);
    return call->file->pMethods->xSync(call->file, call->flags);
}
int waitingSync(sqlite3_file* f, int flags) {
    SyncCall call{realOf(f), flags};
    return runAside({&runSync, &call}, waiting(f).hooks, waiting(f).name);
}
int waitingFileSize(sqlite3_file* f, sqlite3_int64* size) { return methodsOf(f).xFileSize(realOf(f), size); }
int waitingLock(sqlite3_file* f, int level) { return methodsOf(f).xLock(realOf(f), level); }
int waitingUnlock(sqlite3_file* f, int level) { return methodsOf(f).xUnlock(realOf(f), level); }
int waitingCheckReservedLock(sqlite3_file* f, int* out) { return methodsOf(f).xCheckReservedLock(realOf(f), out); }
int waitingFileControl(sqlite3_file* f, int op, void* arg) { return methodsOf(f).xFileControl(realOf(f), op, arg); }
int waitingSectorSize(sqlite3_file* f) { return methodsOf(f).xSectorSize(realOf(f)); }
int waitingDeviceCharacteristics(sqlite3_file* f) { return methodsOf(f).xDeviceCharacteristics(realOf(f)); }
int waitingShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    return methodsOf(f).xShmMap(realOf(f), page, pageSize, extend, out);
}
int waitingShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return methodsOf(f).xShmLock(realOf(f), offset, n, flags);
}
void waitingShmBarrier(sqlite3_file* f) { methodsOf(f).xShmBarrier(realOf(f)); }
int waitingShmUnmap(sqlite3_file* f, int deleteFlag) { return methodsOf(f).xShmUnmap(realOf(f), deleteFlag); }
int waitingFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return methodsOf(f).xFetch(realOf(f), offset, amount, out);
}
int waitingUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* page) {
    return methodsOf(f).xUnfetch(realOf(f), offset, page);
}

// The methods of the system's file's version (1 to 3): shared memory and memory maps only
// where the system offers them, so the engine chooses as it would without this layer.
constexpr sqlite3_io_methods methodsOfVersion(int version) {
    return {version,
            waitingClose,
            waitingRead,
            waitingWrite,
            waitingTruncate,
            waitingSync,
            waitingFileSize,
            waitingLock,
            waitingUnlock,
            waitingCheckReservedLock,
            waitingFileControl,
            waitingSectorSize,
            waitingDeviceCharacteristics,
            version >= 2 ? waitingShmMap : nullptr,
            version >= 2 ? waitingShmLock : nullptr,
            version >= 2 ? waitingShmBarrier : nullptr,
            version >= 2 ? waitingShmUnmap : nullptr,
            version >= 3 ? waitingFetch : nullptr,
            version >= 3 ? waitingUnfetch : nullptr};
}

const sqlite3_io_methods kMethods[3] = {methodsOfVersion(1), methodsOfVersion(2), methodsOfVersion(3)};

struct DeleteCall {
    sqlite3_vfs* vfs;
    const char* name;
    int syncDir;
};
int runDelete(void* arg) {
    auto* call = static_cast<DeleteCall*>(arg);
    return call->vfs->xDelete(call->vfs, call->name, call->syncDir);
}

}  // namespace

namespace DiskWaits {

int wait(int (*run)(void* arg), void* arg, Hooks hooks, const char* file) { return runAside({run, arg}, hooks, file); }

int remove(sqlite3_vfs* real, const char* name, int syncDir, Hooks hooks) {
    DeleteCall call{real, name, syncDir};
    return runAside({&runDelete, &call}, hooks, name);
}

int open(sqlite3_vfs* real, const char* name, sqlite3_file* file, int flags, int* outFlags, std::size_t headerBytes,
         Hooks hooks) {
    auto* w = new (file) WaitingFile;  // lives in the engine's allocation; nothing to end
    w->base.pMethods = nullptr;
    w->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + headerBytes);
    w->real->pMethods = nullptr;
    w->hooks = hooks;
    w->name = (flags & kNamedKinds) ? name : nullptr;
    const int rc = real->xOpen(real, name, w->real, flags, outFlags);
    if (rc != SQLITE_OK || !w->real->pMethods) {
        if (w->real->pMethods) w->real->pMethods->xClose(w->real);
        file->pMethods = nullptr;
        return rc == SQLITE_OK ? SQLITE_CANTOPEN : rc;
    }
    file->pMethods = &kMethods[std::clamp(w->real->pMethods->iVersion, 1, 3) - 1];
    return SQLITE_OK;
}

}  // namespace DiskWaits
