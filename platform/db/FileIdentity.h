#pragma once
// A file as OpenDatabases compares it with the files of open databases: by device and inode,
// learnt with stat, lstat, readlink and fstat only (nothing is opened, so no lock of the
// process is dropped on the way).
//
// A path counts twice: as the file it leads to, when that exists, and as the name of a side
// file: a last name (its links followed) ending in -journal, -wal or -shm whose part before
// the suffix is an existing file. The engine finds a database's journal, WAL and shared
// memory by exactly such a name, whether or not it exists yet, so a file written there is
// taken for the database's own on its next open (a leftover journal is rolled back and
// deleted). The part before the suffix is compared by device and inode, so the side files of
// every name of the database count: another link to it, "./x" or "x/../x" as much as the
// name the engine opened. A path holding a NUL byte counts as its part before it, the file
// every system call given it reaches.

#include <QByteArray>
#include <QtGlobal>

class FileIdentity {
public:
    static FileIdentity ofPath(const QByteArray& path);
    // The file open on descriptor fd (never a side file's name).
    static FileIdentity ofDescriptor(int fd);

    // Whether anything is known to compare: the file exists, or its name is a side file's.
    bool known() const { return mFile.known || mDatabase.known; }
    // Whether this is database (a path as the engine opened it), one of its side files that
    // exists under any name, or a name of its -journal, -wal or -shm, present or not.
    bool reaches(const QByteArray& database) const;
    // Whether a and b name the same existing file.
    static bool same(const QByteArray& a, const QByteArray& b);

private:
    struct Id {
        bool known = false;
        quint64 device = 0, inode = 0;
        bool is(const QByteArray& path) const;
    };
    static Id idOf(const QByteArray& path);
    Id mFile;      // what the path leads to
    Id mDatabase;  // the file whose side file the path names
};
