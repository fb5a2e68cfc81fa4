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
// their side files, when they belong to the user running the program. Those of a process
// still running are left alone, this process's own included (it may be building them).

#include <QString>

namespace Utils {

// A name beside file that no file has yet.
QString TemporaryBeside(const QString& file);
// Creates an empty file of that name, readable and writable by its owner only; its path,
// or empty with why.
QString CreateTemporaryBeside(const QString& file, QString& why);
// Whether name (a file name, no folder) is one of our temporaries of the file named target
// (side files included); pid receives the process that made it.
bool IsTemporaryOf(const QString& name, const QString& target, qint64* pid = nullptr);
// Removes the stale temporaries beside file; answers how many files went.
int RemoveStaleTemporaries(const QString& file);

}  // namespace Utils
