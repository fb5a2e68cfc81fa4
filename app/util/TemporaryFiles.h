#pragma once
// Files the program builds beside a target before renaming them over it (a database copy,
// a re-encrypted database, a new database), and what a crash leaves of them.
//
// Names: "." + the target's name + ".tabloria-tmp-" + the process id + "-" + 16 hex
// digits, in the target's folder: hidden, plainly not the user's file, and telling which
// process made it. The engine may add "-journal", "-wal" or "-shm" to it.
//
// A temporary whose process no longer runs is stale (the process crashed or was killed
// before it could remove it): RemoveStaleTemporaries takes those of a target away, with
// their side files, when they belong to the user running the program, and
// RemoveStaleTemporariesIn those of every target in a folder. Those of a process still
// running are left alone, this process's own included (it may be building them).
//
// A temporary may be built where the program has no other reason to look again (a copy
// into a folder of the user's choice, a re-keyed copy beside a database that may never be
// opened again): NoteTemporary lists it in the per-user folder
// ("Temporaries", one path a line, mode 0600) while it is built, ForgetTemporary takes it
// off, and RemoveNotedStaleTemporaries, run at start, cleans the folders of the listed ones
// and keeps on the list only those still there (a running process's).

#include <QString>

namespace Utils {

// A name beside file that no file has yet.
QString TemporaryBeside(const QString& file);
// Creates an empty file of that name, readable and writable by its owner only; its path,
// or empty with why.
QString CreateTemporaryBeside(const QString& file, QString& why);
// Puts temporary (made beside target) in target's place in one step (a rename), with the
// mode target had, or a new file's (0666 less the umask) when there was none, as a file
// written in place would have. False with why; temporary is then left where it is.
bool ReplaceWith(const QString& temporary, const QString& target, QString& why);
// Whether name (a file name, no folder) is one of our temporaries of the file named target
// (side files included); pid receives the process that made it.
bool IsTemporaryOf(const QString& name, const QString& target, qint64* pid = nullptr);
// Removes the stale temporaries beside file; answers how many files went.
int RemoveStaleTemporaries(const QString& file);
// Removes the stale temporaries of every target in folder; answers how many files went.
int RemoveStaleTemporariesIn(const QString& folder);

// The list of temporaries in flight (see above); nothing without a per-user folder.
void NoteTemporary(const QString& path);
void ForgetTemporary(const QString& path);
int RemoveNotedStaleTemporaries();

}  // namespace Utils
