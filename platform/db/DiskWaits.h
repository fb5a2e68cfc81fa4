#pragma once
// A database file's waits for the disk, waited for aside. A commit at the engine's default
// synchronous (FULL) syncs its journal and its database and then deletes the journal, and
// each waits for the disk inside one step of the engine, where no progress call comes: on a
// busy disk one commit held the thread for most of a second. So every database file,
// journal and WAL opens through open() below, and files are deleted through remove() (the
// sealing VFS calls both, TempFileSeal.h): the methods are the system VFS's, forwarded
// unchanged, but a sync or a delete runs on a worker thread of the asking thread while that
// thread calls the hook about every kSliceMilliseconds (the progress check of the
// connection whose file waits, which lets the window's events through and may ask the
// statement to stop). The result is the system's.
//
// Both sides block while they wait (each on a word of its own, through the system's futex):
// neither spins, so a wait costs two switches of a processor and two to four system calls
// over the call itself, whatever the disk takes.
//
// The hook and its question are given the file's name as the engine named it to the VFS (a
// database's own file, journal or WAL: the pointer the connection's schema holds), so they
// answer for that file's connection alone; a file that is none of those (a super-journal)
// has no name here. The call runs in place where nobody would answer meanwhile (Hooks::watched
// says no: that connection has no progress check on this thread, so the hand-over would only
// cost), when the thread already waits for one (from inside the hook: another connection's
// commit), and when its worker cannot start. The hook must not use the connection whose file
// waits (the progress check's own rule).

#include <cstddef>

struct sqlite3_vfs;
struct sqlite3_file;

namespace DiskWaits {

constexpr int kSliceMilliseconds = 5;
// The bytes of the engine's file object this layer keeps before the system's.
constexpr std::size_t kOwnBytes = 5 * sizeof(void*);

struct Hooks {
    // Called while a wait for file goes on aside; file may be null (none of a database's).
    void (*hook)(const char* file) = nullptr;
    // Whether hook would answer for file on this thread.
    bool (*watched)(const char* file) = nullptr;
};

// Runs run(arg) aside as a sync is, for file (null: none of a database's own): another wait
// for the file system, such as a temporary file's creation or release, which wait for its
// journal as a sync waits for the disk. The result is run's.
int wait(int (*run)(void* arg), void* arg, Hooks hooks, const char* file);

// Deletes name through the system VFS real (a journal at the end of a commit), waited for
// aside as a sync is.
int remove(sqlite3_vfs* real, const char* name, int syncDir, Hooks hooks);

// Opens name through the system VFS real into the engine's file object file, whose first
// headerBytes (at least kOwnBytes) are this layer's and the rest real's; real's other answers
// as its xOpen gives them.
int open(sqlite3_vfs* real, const char* name, sqlite3_file* file, int flags, int* outFlags, std::size_t headerBytes,
         Hooks hooks);

}  // namespace DiskWaits
