// The sealing VFS (TempFileSeal.h). The file object SQLite allocates for this VFS holds a
// SealedFile followed by the real VFS's own file object: a sealed file forwards to the one
// behind it; any other file (a database, its journal or WAL) forwards unchanged but for its
// syncs, which like deletes are waited for aside (DiskWaits.h).

#include "platform/db/TempFileSeal.h"

#include "platform/db/CipherKeys.h"
#include "platform/db/OpenDatabases.h"

#include <QFile>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "platform/db/DiskWaits.h"

namespace {

constexpr int kSealedKinds =
    SQLITE_OPEN_TEMP_DB | SQLITE_OPEN_TEMP_JOURNAL | SQLITE_OPEN_TRANSIENT_DB | SQLITE_OPEN_SUBJOURNAL;
constexpr int kKeyBytes = 16;
constexpr int kNonceBytes = 8;

struct SealedFile {
    sqlite3_file base;  // first: SQLite sees this
    sqlite3_file* real = nullptr;
    EVP_CIPHER_CTX* cipher = nullptr;
    unsigned char nonce[kNonceBytes] = {};
    std::vector<unsigned char> scratch;  // a write's sealed bytes

    ~SealedFile() { EVP_CIPHER_CTX_free(cipher); }

    // XORs n bytes at data with the keystream at offset (sealing and opening are the same).
    bool crypt(unsigned char* data, int n, sqlite3_int64 offset) {
        if (n <= 0) return true;
        unsigned char iv[16];
        std::memcpy(iv, nonce, kNonceBytes);
        const auto block = static_cast<unsigned long long>(offset) / 16;
        for (int i = 0; i < 8; ++i) iv[kNonceBytes + i] = static_cast<unsigned char>(block >> (56 - 8 * i));
        if (EVP_EncryptInit_ex(cipher, nullptr, nullptr, nullptr, iv) != 1) return false;
        int out = 0;
        if (const int skip = int(offset % 16); skip > 0) {
            unsigned char pad[16] = {};
            if (EVP_EncryptUpdate(cipher, pad, &out, pad, skip) != 1) return false;
        }
        return EVP_EncryptUpdate(cipher, data, &out, data, n) == 1;
    }
};

std::atomic<void (*)()> gIoHook{nullptr};
std::atomic<bool (*)()> gIoWatched{nullptr};
std::atomic<void (*)(const char*)> gDiskWaitHook{nullptr};
std::atomic<bool (*)(const char*)> gDiskWaitWatched{nullptr};

void ioHook() {
    if (void (*hook)() = gIoHook.load(std::memory_order_relaxed)) hook();
}
void diskWaitHook(const char* file) {
    if (void (*hook)(const char*) = gDiskWaitHook.load(std::memory_order_relaxed)) hook(file);
}
bool diskWaitWatched(const char* file) {
    bool (*watched)(const char*) = gDiskWaitWatched.load(std::memory_order_relaxed);
    return watched && watched(file);
}
constexpr DiskWaits::Hooks kDiskWaitHooks{&diskWaitHook, &diskWaitWatched};
// A sealed file's creation and release are waited for as its reads and writes ask: the hook
// of the thread, for no database's file.
void sealedWaitHook(const char*) { ioHook(); }
bool sealedWaitWatched(const char*) {
    bool (*watched)() = gIoWatched.load(std::memory_order_relaxed);
    return watched && watched();
}
constexpr DiskWaits::Hooks kSealedWaitHooks{&sealedWaitHook, &sealedWaitWatched};

SealedFile& sealed(sqlite3_file* f) { return *reinterpret_cast<SealedFile*>(f); }
sqlite3_file* realOf(sqlite3_file* f) { return sealed(f).real; }

constexpr std::size_t kHeaderBytes = (sizeof(SealedFile) + 15) / 16 * 16;
static_assert(kHeaderBytes >= DiskWaits::kOwnBytes);

sqlite3_vfs* realVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(vfs->pAppData); }

// ---- a sealed file's methods ----------------------------------------------------------------

// A large sort's file (hundreds of MB) frees its blocks as it closes, and a busy file system
// can hold that for most of a second (its journal committing): the release is waited for
// aside, as a sync is.
int runClose(void* arg) {
    auto* real = static_cast<sqlite3_file*>(arg);
    return real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
}
int sealedClose(sqlite3_file* f) {
    const int rc = DiskWaits::wait(&runClose, realOf(f), kSealedWaitHooks, nullptr);
    sealed(f).~SealedFile();
    f->pMethods = nullptr;
    return rc;
}

int sealedRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    ioHook();
    sqlite3_file* real = realOf(f);
    const int rc = real->pMethods->xRead(real, buffer, amount, offset);
    int got = amount;
    if (rc == SQLITE_IOERR_SHORT_READ) {
        // The real file filled what lies past its end with zeros, which stay zeros.
        sqlite3_int64 size = 0;
        if (real->pMethods->xFileSize(real, &size) != SQLITE_OK) return SQLITE_IOERR_READ;
        got = int(std::clamp<sqlite3_int64>(size - offset, 0, amount));
    } else if (rc != SQLITE_OK) {
        return rc;
    }
    if (!sealed(f).crypt(static_cast<unsigned char*>(buffer), got, offset)) return SQLITE_IOERR_READ;
    return rc;
}

int sealedWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    ioHook();
    SealedFile& s = sealed(f);
    try {
        s.scratch.resize(std::size_t(std::max(amount, 0)));
    } catch (...) {
        return SQLITE_IOERR_NOMEM;
    }
    if (amount > 0) std::memcpy(s.scratch.data(), buffer, std::size_t(amount));
    if (!s.crypt(s.scratch.data(), amount, offset)) return SQLITE_IOERR_WRITE;
    return s.real->pMethods->xWrite(s.real, s.scratch.data(), amount, offset);
}

int sealedTruncate(sqlite3_file* f, sqlite3_int64 size) {
    ioHook();
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int sealedSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int sealedFileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int sealedLock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xLock(realOf(f), level); }
int sealedUnlock(sqlite3_file* f, int level) { return realOf(f)->pMethods->xUnlock(realOf(f), level); }
int sealedCheckReservedLock(sqlite3_file* f, int* out) {
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out);
}
int sealedFileControl(sqlite3_file* f, int op, void* arg) {
    // A memory map would hand out the sealed bytes: none is offered.
    if (op == SQLITE_FCNTL_MMAP_SIZE) return SQLITE_NOTFOUND;
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}
int sealedSectorSize(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int sealedDeviceCharacteristics(sqlite3_file* f) {
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

const sqlite3_io_methods kSealedMethods = {
    1,  // no shared memory, no memory map
    sealedClose, sealedRead, sealedWrite, sealedTruncate, sealedSync, sealedFileSize, sealedLock, sealedUnlock,
    sealedCheckReservedLock, sealedFileControl, sealedSectorSize, sealedDeviceCharacteristics,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

// ---- the VFS --------------------------------------------------------------------------------

// A database whose name gives its key only as textkey=, which the engine cannot use (it takes
// the key's length as -1 and fails "out of memory" once the file is made). The authorizer
// refuses such a name with a message where it sees it; one made by an expression it sees
// only here, as the file opens.
bool keyGivenAsTextOnly(const char* name) {
    const char* hexkey = sqlite3_uri_parameter(name, "hexkey");
    if ((hexkey && *hexkey) || sqlite3_uri_parameter(name, "key")) return false;
    return sqlite3_uri_parameter(name, "textkey") != nullptr;
}

// A database whose name holds a key the engine does not read: in its path ("FILE:a.db?KEY=x"
// is no URI to the engine, which names a plain file so), or as a URI parameter named in
// another case. As above, for names made by an expression.
bool keyUnread(const char* name) {
    if (CipherKeys::fileNameHoldsKey(QString::fromUtf8(name))) return true;
    for (int i = 0; const char* parameter = sqlite3_uri_key(name, i); ++i)
        if (CipherKeys::keyParameterUnread(QString::fromUtf8(parameter))) return true;
    return false;
}

struct OpenCall {
    sqlite3_vfs* vfs;
    const char* name;
    sqlite3_file* file;
    int flags;
    int* outFlags;
};
int runOpen(void* arg) {
    auto* call = static_cast<OpenCall*>(arg);
    return call->vfs->xOpen(call->vfs, call->name, call->file, call->flags, call->outFlags);
}

// A database file the engine is about to make (an ATTACH of a new name, which the authorizer
// cannot read when the statement computes it or binds it): made at the name of a held
// database's journal, WAL or shared memory, it would be taken for that database's own.
bool madeOverHeld(sqlite3_vfs* real, const char* name, int flags) {
    int exists = 0;
    if (!(flags & SQLITE_OPEN_CREATE) || real->xAccess(real, name, SQLITE_ACCESS_EXISTS, &exists) != SQLITE_OK ||
        exists)
        return false;
    return OpenDatabases::Holds(QFile::decodeName(name));
}

// Why the last database file this thread asked to open was refused (OpenRefusal); empty when
// it was not.
thread_local QString tRefusal;

// The reason a database file may not be opened, or empty.
QString openRefused(sqlite3_vfs* real, const char* name, int flags) {
    if (keyGivenAsTextOnly(name)) return CipherKeys::textKeyRefusal();
    if (keyUnread(name)) return CipherKeys::unreadKeyRefusal();
    if (madeOverHeld(real, name, flags)) return OpenDatabases::WriteRefusal(QFile::decodeName(name));
    return QString();
}

int sealOpen(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    sqlite3_vfs* real = realVfs(vfs);
    if ((flags & SQLITE_OPEN_MAIN_DB) && name) {
        tRefusal = openRefused(real, name, flags);
        if (!tRefusal.isEmpty()) {
            file->pMethods = nullptr;
            return SQLITE_CANTOPEN;
        }
    }
    if ((flags & kSealedKinds) == 0)
        return DiskWaits::open(real, name, file, flags, outFlags, kHeaderBytes, kDiskWaitHooks);
    unsigned char key[kKeyBytes];
    auto* s = new (file) SealedFile;  // lives in SQLite's allocation; sealedClose ends it
    s->base.pMethods = nullptr;
    s->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHeaderBytes);
    s->real->pMethods = nullptr;
    s->cipher = EVP_CIPHER_CTX_new();
    const bool keyed = s->cipher && RAND_bytes(key, kKeyBytes) == 1 && RAND_bytes(s->nonce, kNonceBytes) == 1 &&
                       EVP_EncryptInit_ex(s->cipher, EVP_aes_128_ctr(), nullptr, key, nullptr) == 1;
    OPENSSL_cleanse(key, sizeof key);
    // The file is made and unlinked at once, which waits for the file system's journal too.
    OpenCall call{real, name, s->real, flags, outFlags};
    int rc = keyed ? DiskWaits::wait(&runOpen, &call, kSealedWaitHooks, nullptr) : SQLITE_IOERR;
    if (rc != SQLITE_OK) {
        if (s->real->pMethods) s->real->pMethods->xClose(s->real);
        s->~SealedFile();
        file->pMethods = nullptr;
        return rc == SQLITE_OK ? SQLITE_IOERR : rc;
    }
    s->base.pMethods = &kSealedMethods;
    return SQLITE_OK;
}

int sealDelete(sqlite3_vfs* v, const char* name, int syncDir) {
    return DiskWaits::remove(realVfs(v), name, syncDir, kDiskWaitHooks);
}
int sealAccess(sqlite3_vfs* v, const char* name, int flags, int* out) {
    return realVfs(v)->xAccess(realVfs(v), name, flags, out);
}
int sealFullPathname(sqlite3_vfs* v, const char* name, int n, char* out) {
    return realVfs(v)->xFullPathname(realVfs(v), name, n, out);
}
void* sealDlOpen(sqlite3_vfs* v, const char* name) { return realVfs(v)->xDlOpen(realVfs(v), name); }
void sealDlError(sqlite3_vfs* v, int n, char* out) { realVfs(v)->xDlError(realVfs(v), n, out); }
void (*sealDlSym(sqlite3_vfs* v, void* handle, const char* symbol))(void) {
    return realVfs(v)->xDlSym(realVfs(v), handle, symbol);
}
void sealDlClose(sqlite3_vfs* v, void* handle) { realVfs(v)->xDlClose(realVfs(v), handle); }
int sealRandomness(sqlite3_vfs* v, int n, char* out) { return realVfs(v)->xRandomness(realVfs(v), n, out); }
int sealSleep(sqlite3_vfs* v, int micros) { return realVfs(v)->xSleep(realVfs(v), micros); }
int sealCurrentTime(sqlite3_vfs* v, double* out) { return realVfs(v)->xCurrentTime(realVfs(v), out); }
int sealGetLastError(sqlite3_vfs* v, int n, char* out) {
    return realVfs(v)->xGetLastError ? realVfs(v)->xGetLastError(realVfs(v), n, out) : 0;
}
int sealCurrentTimeInt64(sqlite3_vfs* v, sqlite3_int64* out) {
    return realVfs(v)->xCurrentTimeInt64(realVfs(v), out);
}
int sealSetSystemCall(sqlite3_vfs* v, const char* name, sqlite3_syscall_ptr call) {
    return realVfs(v)->xSetSystemCall(realVfs(v), name, call);
}
sqlite3_syscall_ptr sealGetSystemCall(sqlite3_vfs* v, const char* name) {
    return realVfs(v)->xGetSystemCall(realVfs(v), name);
}
const char* sealNextSystemCall(sqlite3_vfs* v, const char* name) {
    return realVfs(v)->xNextSystemCall(realVfs(v), name);
}

}  // namespace

namespace TempFileSeal {

void SetIoHook(void (*hook)(), bool (*watched)()) {
    gIoHook.store(hook, std::memory_order_relaxed);
    gIoWatched.store(watched, std::memory_order_relaxed);
}

void SetDiskWaitHooks(void (*hook)(const char* file), bool (*watched)(const char* file)) {
    gDiskWaitHook.store(hook, std::memory_order_relaxed);
    gDiskWaitWatched.store(watched, std::memory_order_relaxed);
}

namespace {
sqlite3_vfs vfs;
}  // namespace

bool install() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        if (sqlite3_initialize() != SQLITE_OK) return;
        sqlite3_vfs* real = sqlite3_vfs_find(nullptr);
        // Needs the version 3 methods it forwards to (the system's VFS has them).
        if (!real || real->iVersion < 3) return;
        vfs = *real;
        vfs.zName = "tabloria-sealed";
        vfs.szOsFile = int(kHeaderBytes) + real->szOsFile;
        vfs.pAppData = real;
        vfs.xOpen = sealOpen;
        vfs.xDelete = sealDelete;
        vfs.xAccess = sealAccess;
        vfs.xFullPathname = sealFullPathname;
        vfs.xDlOpen = sealDlOpen;
        vfs.xDlError = sealDlError;
        vfs.xDlSym = sealDlSym;
        vfs.xDlClose = sealDlClose;
        vfs.xRandomness = sealRandomness;
        vfs.xSleep = sealSleep;
        vfs.xCurrentTime = sealCurrentTime;
        vfs.xGetLastError = sealGetLastError;
        vfs.xCurrentTimeInt64 = sealCurrentTimeInt64;
        vfs.xSetSystemCall = sealSetSystemCall;
        vfs.xGetSystemCall = sealGetSystemCall;
        vfs.xNextSystemCall = sealNextSystemCall;
        vfs.pNext = nullptr;
        installed = sqlite3_vfs_register(&vfs, 1) == SQLITE_OK;
    });
    return installed;
}

bool sealsTemporaryFiles(sqlite3* db) {
    if (!db || !install()) return false;
    sqlite3_vfs* used = nullptr;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &used) == SQLITE_OK && used == &vfs;
}

QString OpenRefusal(int code, const QString& engineMessage) {
    if ((code & 0xff) != SQLITE_CANTOPEN || tRefusal.isEmpty() ||
        !engineMessage.startsWith(QLatin1String("unable to open database")))
        return engineMessage;
    return tRefusal;
}

}  // namespace TempFileSeal
