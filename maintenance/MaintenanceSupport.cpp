/*
 * Does the file, lock and window work behind long commands that replace or copy a database file.
 * Slow file system calls run on a second thread while awaitTurning keeps the event loop going.
 * Because events run meanwhile, a window can close or a command can be asked for again;
 * WindowWatch and Busy detect that. The set of busy windows is shared and has no lock, so Busy
 * objects belong to one thread.
 */
#include "maintenance/MaintenanceSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "app/core/DatabaseWindow.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WProgress.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "app/util/TemporaryFiles.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"

namespace MaintenanceSupport {

namespace {
constexpr const char* kSideSuffixes[] = {"-journal", "-wal", "-shm"};

QSet<const DatabaseWindow*>& busyWindows() {
    static QSet<const DatabaseWindow*> windows;
    return windows;
}
}  // namespace

void removeSideFiles(const QString& path) {
    for (const char* suffix : kSideSuffixes) QFile::remove(path + QLatin1String(suffix));
}

void removeDatabaseFiles(const QString& path) {
    QFile::remove(path);
    removeSideFiles(path);
}

// -shm is left out: it is only the index of the WAL and holds no content to recover.
bool hasJournal(const QString& path) {
    return QFileInfo::exists(path + QStringLiteral("-journal")) || QFileInfo::exists(path + QStringLiteral("-wal"));
}

namespace {
// Whether some process holds a lock on one of paths, by /proc/locks (Linux; elsewhere none
// is found). Its lines name a file as "major:minor:inode", the device's numbers in hex; a
// lock that waits for another one is listed too.
bool lockedByAnyProcess(const QStringList& paths) {
    QSet<QByteArray> ids;
    for (const QString& path : paths) {
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0) continue;
        const auto hex = [](unsigned n) { return QByteArray::number(n, 16).rightJustified(2, '0'); };
        // Device 8:1 and inode 1234 give "08:01:1234"; without the padding to two digits the text
        // would not equal the table's field.
        ids.insert(hex(major(st.st_dev)) + ':' + hex(minor(st.st_dev)) + ':' +
                   QByteArray::number(static_cast<qulonglong>(st.st_ino)));
    }
    QFile table(QStringLiteral("/proc/locks"));
    if (ids.isEmpty() || !table.open(QIODevice::ReadOnly | QIODevice::Text)) return false;
    // Files under /proc report size 0, so the end shows as an empty read; a blank line would still
    // hold its newline.
    for (QByteArray line = table.readLine(); !line.isEmpty(); line = table.readLine())
        for (const QByteArray& field : line.simplified().split(' '))
            if (ids.contains(field)) return true;
    return false;
}
}  // namespace

// The first reason found is the answer, so a WAL file hides a journal beside it. A lone -shm file
// is no reason by itself, but a lock on it is.
QString heldByAnotherProgram(const QString& path) {
    if (QFileInfo::exists(path + QStringLiteral("-wal"))) return QStringLiteral("a WAL file (-wal) is beside it");
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        return QStringLiteral("a rollback journal (-journal) is beside it");
    QStringList files{path};
    for (const char* suffix : kSideSuffixes) files << path + QLatin1String(suffix);
    if (lockedByAnyProcess(files)) return QStringLiteral("a program holds a lock on it");
    return QString();
}

bool renameOver(const QString& from, const QString& to, QString& why) {
    // rename() replaces the target in one step; QFile::rename would refuse an existing one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    why = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool renameOverKeeping(const QString& from, const QString& to, ReplacedFile& replaced, QString& why) {
    const QString link = Utils::TemporaryBeside(to);
    // Noted before the link is made, so that the link never exists without its note; when no link
    // comes about, the note is withdrawn.
    Utils::NoteTemporary(link);
    if (::link(QFile::encodeName(to).constData(), QFile::encodeName(link).constData()) == 0) replaced.mLink = link;
    else Utils::ForgetTemporary(link);
    if (renameOver(from, to, why)) return true;
    if (!replaced.mLink.isEmpty()) {
        QFile::remove(replaced.mLink);  // a second name of the file that stays: frees nothing
        Utils::ForgetTemporary(replaced.mLink);
        replaced.mLink.clear();
    }
    return false;
}

ReplacedFile::~ReplacedFile() {
    if (mLink.isEmpty()) return;
    // The lambda holds its own encoded copy of the name for the other thread; the name is
    // forgotten only after unlink has returned.
    aside([link = QFile::encodeName(mLink)] { return ::unlink(link.constData()); });
    Utils::ForgetTemporary(mLink);
}

DiskSync::DiskSync(const QString& file) {
    mDescriptor = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (mDescriptor < 0) {
        mError = errno;
        return;
    }
    // errno belongs to the thread that failed, so the worker returns its value; 0 stands for
    // success.
    mDone = std::async(std::launch::async, [fd = mDescriptor]() -> int { return ::fsync(fd) == 0 ? 0 : errno; });
}

DiskSync::~DiskSync() {
    if (mDone.valid()) mDone.wait();
    if (mDescriptor >= 0) ::close(mDescriptor);
}

// After awaitTurning the future is no longer valid, and the descriptor is set to -1, so the
// destructor neither waits nor closes again. A failed open() in the constructor is reported here
// too.
bool DiskSync::finish(QString& why) {
    if (mDone.valid()) mError = awaitTurning(mDone);
    if (mDescriptor >= 0) ::close(mDescriptor);
    mDescriptor = -1;
    if (mError == 0) return true;
    why = QStringLiteral("The copy could not be written to the disk: %1").arg(QString::fromLocal8Bit(std::strerror(mError)));
    return false;
}

bool syncToDisk(const QString& file, QString& why) { return DiskSync(file).finish(why); }

bool openInProgram(const QString& file, const DatabaseWindow* except) {
    if (Pref::IsOpen() && OpenDatabases::SameFile(file, Pref::GetPreferenceFile())) return true;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        const auto* window = dynamic_cast<DatabaseWindow*>(w);
        if (!window || window == except) continue;
        const Database* db = window->db.get();
        if (db && db->IsLocal() && db->IsConnected() && OpenDatabases::SameFile(file, db->DatabaseFile())) return true;
    }
    return false;
}

bool refusedInTransaction(Database* db, QWidget* parent, const QString& action) {
    if (!db || !ChangeScope::UserTransactionOpen(*db)) return false;
    Dialogs::ShowError(ChangeScope::OpenTransactionMessage(action), QString(), parent);
    return true;
}

// ---- WindowWatch ------------------------------------------------------------------------------

WindowWatch::WindowWatch(DatabaseWindow& window) : mWindow(&window), mDatabase(window.db.get()) {}

// The last test matters for a window that had no connection at the start: null would equal null,
// yet there is nothing to use.
bool WindowWatch::alive() const { return mWindow && mWindow->db.get() == mDatabase && mDatabase; }

DatabaseWindow* WindowWatch::window() const { return mWindow.data(); }

// ---- EscapePoll -------------------------------------------------------------------------------

bool EscapePoll::pressed() {
    if (mPressed) return true;
    // With 40 ms between looks, a call 10 ms after the last one answers false without running
    // events; a press in between is found at the next look.
    if (mLast.isValid() && mLast.elapsed() < kIntervalMs) return false;
    return pressedNow();
}

bool EscapePoll::pressedNow() {
    mLast.start();
    const bool down = mProgress && mProgress->CheckAbort();  // runs the pending events first
    mPressed = mPressed || down || mEscape.pressed();
    return mPressed;
}

// ---- Busy -------------------------------------------------------------------------------------

Busy::Busy(const DatabaseWindow& window) : mWindow(&window), mAcquired(!busyWindows().contains(&window)) {
    if (mAcquired) busyWindows().insert(mWindow);
}

// A second Busy for the same window did not insert it and so must not remove it, or the running
// command's guard would end early.
Busy::~Busy() {
    if (mAcquired) busyWindows().remove(mWindow);
}

}  // namespace MaintenanceSupport
