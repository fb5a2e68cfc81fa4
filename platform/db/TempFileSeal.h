#pragma once
// Sealed temporary files: every temporary file the engine writes (the sorter's runs, a
// temporary database, a statement or temporary journal, the working copy of VACUUM) is
// encrypted with AES-128 in counter mode under a key of its own, drawn at random when the
// file opens and held only in memory, so no byte of it reaches the disk in clear. The
// engine's other files (the databases, their journals and WAL) keep their bytes as written.
//
// Why: a connection spills large sorts and temporary tables to files (SortStorage.h),
// and SQLCipher does not encrypt temporary files. A keyed file's rows can
// reach a connection in ways the program cannot follow (an ATTACH ... KEY typed on the SQL
// page or run by a script, a PRAGMA key): sealing every temporary file keeps them off the
// disk whichever way they came, and keeps the spill's speed.
//
// How: a VFS over the system's default one, made the engine's default before the first
// connection opens. A sealed file's bytes at offset o are XORed with the keystream at o
// (the counter is o / 16 after a random 8-byte nonce), so reads and writes at any offset
// and of any size work as they did. A sealed file offers no memory mapping (its methods
// are of version 1), so every read goes through the decryption. The other files (databases,
// their journals and WAL) pass through unchanged but for their syncs and deletes, a
// commit's waits for the disk, which run aside with the hook (below) called meanwhile
// (DiskWaits.h).
//
// Files the engine deletes on closing are unlinked at once; their key goes with the file. Such
// a file is made and let go aside (below), so a large sort's file does not hold the thread
// while the file system makes or frees it.
//
// Every database file opens through this VFS, so it also refuses one whose name gives its
// key only as textkey=, which the engine cannot use (it would make the file, then fail "out
// of memory"), or holds a key the engine does not read (CipherKeys::uriKeyUnread), or that
// it would make at the name of a held database's journal, WAL or shared memory
// (OpenDatabases.h; an ATTACH whose name is computed or bound, which the authorizer cannot
// read): the engine answers "unable to open database" and no file is made. The reason is
// kept for the thread that asked (OpenRefusal), so its message says what the authorizer says
// of a literal name.

#include <QString>

struct sqlite3;

namespace TempFileSeal {
// Registers the sealing VFS as the default, once per process; true when it is in place.
// Called before a connection opens.
bool install();

// Whether db's temporary files go through the sealing VFS: they go through the VFS its main
// database opened with, which a file name may choose (a URI's vfs=), and a library may make
// another the default.
bool sealsTemporaryFiles(sqlite3* db);

// Work the engine does inside one of its steps never reaches the progress handler, which it
// calls only between steps: a sorter's run written to its file as rows go in, the runs
// merged before the first row comes out, a commit's wait for the disk. That work reads and
// writes sealed files all along, and each read, write or truncation of one calls the hook
// set here, on the thread doing it, as a database file's sync does while it waits, so the
// owner of the connection whose work it is (the one whose call into the engine is under way
// on the thread) can answer there as between steps; no other connection's. Null: none. (A run's
// sort in memory, before it is written, reads no file: it asks a hook of its own, in
// engine.c.) A sealed file's creation and its release as it closes (which frees its blocks)
// wait for the file system, as a sync waits for the disk: they run aside while the thread
// calls the hook (DiskWaits.h) when watched, given, says the hook would answer on this thread.
void SetIoHook(void (*hook)(), bool (*watched)() = nullptr);

// The hooks of a database file's waits for the disk (its syncs, a journal's delete), asked
// for the file that waits, whose connection alone answers (DiskWaits.h). Null: every wait
// runs in place.
void SetDiskWaitHooks(void (*hook)(const char* file), bool (*watched)(const char* file));

// The engine's message for a file this VFS refused to open, with the refusal's reason in its
// place: engineMessage itself unless it is the engine's "unable to open database" and the
// last database file this thread asked to open was refused. The next open on the thread
// forgets the reason, so a later failure of another kind keeps the engine's words.
QString OpenRefusal(int code, const QString& engineMessage);
}  // namespace TempFileSeal
