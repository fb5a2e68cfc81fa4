// OpenDatabases' count of changes, the commit of a file written beside its target, and
// CloseDescriptor: descriptors whose closing would drop a database's locks, kept until their
// file is held no more.

#include "platform/db/OpenDatabases.h"

#include <QSaveFile>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>
#include <unistd.h>

namespace OpenDatabases {

namespace {
std::atomic<quint64> gChanges{1};
}  // namespace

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
