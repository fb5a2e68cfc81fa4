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
// a link of the same file is found too; a name of a -journal, -wal or -shm counts whether or
// not that file exists (FileIdentity.h). Thread-safe: of a connection another thread opened,
// only its main database counts.

#include <QString>
#include <QtGlobal>

class QSaveFile;

namespace OpenDatabases {

bool Holds(const QString& path);
// Holds for a name given as the bytes the system reads, which need not be text (a script's
// names): judged as text, a byte that is no UTF-8 would be judged as another name.
bool HoldsName(const QByteArray& name);
// Whether the file open on descriptor fd is one that Holds names.
bool HoldsDescriptor(int fd);

// A count that grows whenever a file may have become one that Holds names (a connection
// opened, a database attached): a file found not held stays so while the count stays, so a
// caller that asks often (each write of a stream) asks Holds again only when it grew.
quint64 Changes();
void NoteChange();

// Closes fd, a descriptor the program opened itself (a script's stream), unless its file is
// now one that Holds names (attached or opened after fd was): closing it would drop the
// process's locks on that file. Such a descriptor is kept open, and closed by a later call
// once its file is held no more.
void CloseDescriptor(int fd);

// Every command that writes a file the user named (Save As PDF, Export, the report tool,
// Dump) asks this before it writes: written over, a database that Holds names would be
// destroyed under its connection (and a reader of it would go on reading the new file).
// Empty when path may be written; else the message that refuses it, naming the file.
QString WriteRefusal(const QString& path);

// Replaces out's target with what was written (QSaveFile::commit) unless the target is now a
// file WriteRefusal refuses, asked again at this moment: a long write may have begun before a
// database was opened or attached there. Then nothing is replaced, what was written goes and
// refusal (when given) says why. False also when the commit fails (out tells why).
bool CommitUnlessHeld(QSaveFile& out, QString* refusal = nullptr);

// Whether a and b name the same file (by device and inode): false when either is missing.
bool SameFile(const QString& a, const QString& b);

}  // namespace OpenDatabases
