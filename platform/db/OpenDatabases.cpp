// OpenDatabases: the registry of the connections that are open, the checks of a file against
// their files, the count of changes, the commit of a file written beside its target, and
// CloseDescriptor: descriptors whose closing would drop a database's locks, kept until their
// file is held no more.

#include "platform/db/OpenDatabases.h"

#include "platform/db/FileIdentity.h"
#include "platform/db/SQLiteHandle.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>
#include <unistd.h>

namespace {

// The connections that are open. Never destroyed: a connection held by a static object
// closes during the exit's destructors, after a static registry would be gone.
std::mutex& openMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::set<std::shared_ptr<SQLiteHandle>>& openHandles() {
    static auto* handles = new std::set<std::shared_ptr<SQLiteHandle>>;
    return *handles;
}

// Whether a file of an open database satisfies reaches: each connection's main and attached
// files, by the names the engine opened them with; of another thread's connection, which may
// attach, detach or close meanwhile, its main file alone.
template <typename Reaches>
bool anyHeld(const Reaches& reaches) {
    const std::thread::id here = std::this_thread::get_id();
    std::lock_guard<std::mutex> lock(openMutex());
    for (const std::shared_ptr<SQLiteHandle>& handle : openHandles()) {
        if (handle->owner != here) {
            if (reaches(handle->mainFile)) return true;
            continue;
        }
        sqlite3* db = handle->db();
        if (!db) continue;
        for (int i = 0; const char* schema = sqlite3_db_name(db, i); ++i)
            if (reaches(QByteArray(sqlite3_db_filename(db, schema)))) return true;
    }
    return false;
}

bool heldAs(const FileIdentity& wanted) {
    return wanted.known() && anyHeld([&wanted](const QByteArray& file) { return wanted.reaches(file); });
}

std::atomic<quint64> gChanges{1};

}  // namespace

namespace OpenDatabases {

void Register(const std::shared_ptr<SQLiteHandle>& handle) {
    {
        std::lock_guard<std::mutex> lock(openMutex());
        openHandles().insert(handle);
    }
    NoteChange();
}

void Unregister(const std::shared_ptr<SQLiteHandle>& handle) {
    std::lock_guard<std::mutex> lock(openMutex());
    openHandles().erase(handle);
}

bool Holds(const QString& path) { return HoldsName(QFile::encodeName(path)); }

bool HoldsName(const QByteArray& name) { return !name.isEmpty() && heldAs(FileIdentity::ofPath(name)); }

bool HoldsDescriptor(int fd) { return heldAs(FileIdentity::ofDescriptor(fd)); }

QString WriteRefusal(const QString& path) {
    if (!Holds(path)) return QString();
    return QStringLiteral("The file %1 is (or leads to) a database this program has open, or bears the name of "
                          "its journal, WAL or shared-memory file: writing there would destroy the database. "
                          "Nothing was written; choose another file.")
        .arg(QDir::toNativeSeparators(path));
}

bool SameFile(const QString& a, const QString& b) { return FileIdentity::same(QFile::encodeName(a), QFile::encodeName(b)); }

quint64 Changes() { return gChanges.load(); }

void NoteChange() { ++gChanges; }

bool CommitUnlessHeld(QSaveFile& out, QString* refusal) {
    if (const QString why = WriteRefusal(out.fileName()); !why.isEmpty()) {
        out.cancelWriting();
        out.commit();  // removes what was written
        if (refusal) *refusal = why;
        return false;
    }
    return out.commit();
}

void CloseDescriptor(int fd) {
    // Never destroyed: a stream may close during the exit's destructors.
    static auto* m = new std::mutex;
    static auto* kept = new std::vector<int>;
    const std::lock_guard<std::mutex> lock(*m);
    std::erase_if(*kept, [](int k) {
        if (HoldsDescriptor(k)) return false;
        ::close(k);
        return true;
    });
    if (fd < 0) return;
    if (HoldsDescriptor(fd)) kept->push_back(fd);
    else ::close(fd);
}

}  // namespace OpenDatabases
