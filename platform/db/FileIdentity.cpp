#include "platform/db/FileIdentity.h"

#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

// path with the links of its last name followed (at most as many as the system follows), up
// to a name that is no link: the file a write there would make or replace, present or not.
QByteArray lastNameResolved(QByteArray path) {
    for (int hop = 0; hop < 40; ++hop) {
        struct stat link {};
        if (::lstat(path.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        if (n <= 0 || size_t(n) >= sizeof target) return path;
        QByteArray next(target, qsizetype(n));
        // A relative link is read from the folder that holds it (which the system resolves).
        if (!next.startsWith('/')) next.prepend(path.left(path.lastIndexOf('/') + 1));
        path = next;
    }
    return path;
}

}  // namespace

FileIdentity::Id FileIdentity::idOf(const QByteArray& path) {
    struct stat s {};
    if (path.isEmpty() || ::stat(path.constData(), &s) != 0) return {};
    return {true, quint64(s.st_dev), quint64(s.st_ino)};
}

bool FileIdentity::Id::is(const QByteArray& path) const {
    const Id other = idOf(path);
    return known && other.known && other.device == device && other.inode == inode;
}

FileIdentity FileIdentity::ofPath(const QByteArray& given) {
    // The system reads a name up to its first NUL byte ("x-journal\0zz" opens x-journal):
    // judged whole, the name would be compared with a file no call reaches.
    const qsizetype nul = given.indexOf('\0');
    const QByteArray path = nul < 0 ? given : given.first(nul);
    FileIdentity identity;
    identity.mFile = idOf(path);
    const QByteArray name = lastNameResolved(path);
    for (const char* suffix : kSideSuffixes) {
        if (!name.endsWith(suffix)) continue;
        const QByteArray database = name.chopped(qsizetype(qstrlen(suffix)));
        if (!database.isEmpty() && !database.endsWith('/')) identity.mDatabase = idOf(database);
        break;
    }
    return identity;
}

FileIdentity FileIdentity::ofDescriptor(int fd) {
    FileIdentity identity;
    struct stat s {};
    if (fd >= 0 && ::fstat(fd, &s) == 0) identity.mFile = {true, quint64(s.st_dev), quint64(s.st_ino)};
    return identity;
}

bool FileIdentity::reaches(const QByteArray& database) const {
    if (database.isEmpty()) return false;  // in memory, or a temporary database
    if (mDatabase.is(database)) return true;
    if (!mFile.known) return false;
    if (mFile.is(database)) return true;
    for (const char* suffix : kSideSuffixes)
        if (mFile.is(database + suffix)) return true;
    return false;
}

bool FileIdentity::same(const QByteArray& a, const QByteArray& b) { return idOf(a).is(b); }
