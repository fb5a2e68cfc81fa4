#pragma once
// The database files this process holds open through its SQLite connections: each
// connection's main and attached databases, with their -journal, -wal and -shm.
//
// Nothing else in the process may open one of them: closing any descriptor of a file
// drops every POSIX lock the process holds on that file, so SQLite's locks (and with them
// the WAL's safety against other programs) would be gone. A caller about to read or
// replace a file the user chose asks Holds first and refuses such a file; checks of an
// open database go through its own connection.
//
// Files are compared by device and inode (stat, which opens nothing), so another name or
// a link of the same file is found too. Thread-safe: of a connection another thread opened,
// only its main database counts.

#include <QString>

namespace OpenDatabases {

bool Holds(const QString& path);

// Every command that writes a file the user named (Save As PDF, Export, the report tool,
// Dump) asks this before it writes: written over, a database that Holds names would be
// destroyed under its connection (and a reader of it would go on reading the new file).
// Empty when path may be written; else the message that refuses it, naming the file.
QString WriteRefusal(const QString& path);

// Whether a and b name the same file (by device and inode): false when either is missing.
bool SameFile(const QString& a, const QString& b);

}  // namespace OpenDatabases
