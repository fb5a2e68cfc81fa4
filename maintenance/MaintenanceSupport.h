#pragma once
// What the maintenance commands share: files written beside their target and renamed over
// it, the test "is this file open in the program", the watch that tells a long command
// whether its window and connection are still there, and throttled Escape polling.

#include <QCoreApplication>
#include <QPointer>
#include <QString>
#include <chrono>
#include <future>

#include "app/core/DatabaseWindow.h"
#include "app/dialogs/WProgress.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"

class Database;

namespace MaintenanceSupport {

// Removes path and the side files SQLite keeps beside it (-journal, -wal, -shm).
void removeDatabaseFiles(const QString& path);
// Removes only the side files of path.
void removeSideFiles(const QString& path);
// Whether any of path's side files with a journal (-journal, -wal) exists.
bool hasJournal(const QString& path);
// Why another program may hold path as a database: a journal or WAL file beside it, or a
// lock of any process on it or on a side file (the kernel's table of locks, read without
// opening the file: closing a descriptor of a file the process holds drops its locks).
// Empty when nothing says so; a program that holds the file without a lock between its
// transactions leaves no trace to find.
QString heldByAnotherProgram(const QString& path);
// Renames from over to in one step (an existing file is replaced); false with why.
bool renameOver(const QString& from, const QString& to, QString& why);

// The file a rename replaced (renameOverKeeping), still linked under a temporary name
// beside it: its blocks are freed when this goes, by a removal on a thread of its own while
// the event loop turns (freeing a large file's blocks holds the file system's call for a
// while). The name is noted as a temporary meanwhile (a copy of the old content).
class ReplacedFile {
public:
    ReplacedFile() = default;
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

private:
    friend bool renameOverKeeping(const QString& from, const QString& to, ReplacedFile& replaced, QString& why);
    QString mLink;
};

// renameOver, the replaced file kept linked in replaced, so that the rename does not free its
// blocks; where the file system makes no link, or to did not exist, a plain renameOver.
bool renameOverKeeping(const QString& from, const QString& to, ReplacedFile& replaced, QString& why);

// The result of work running on another thread, waited for while this one keeps the event
// loop turning (with flags: ExcludeUserInputEvents holds the user's input back until then).
template <typename T>
T awaitTurning(std::future<T>& done, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) {
    while (done.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
        QCoreApplication::processEvents(flags, 15);
    return done.get();
}

// Runs work on a thread of its own while this one keeps the event loop turning (a progress
// window is up and modal), so that the window repaints through a slow call of the file
// system. work touches no widget and no connection.
template <typename Work>
auto aside(Work work) {
    auto done = std::async(std::launch::async, std::move(work));
    return awaitTurning(done);
}

// A copy the program made, written through to the disk on a thread of its own while the
// caller goes on (a check that reads it). The descriptor the writing needs is opened when
// the sync starts, before any connection of the process opens the file again, and closed
// by finish() only, after the caller's connections have closed it: closing a descriptor
// drops every lock the process holds on its file.
class DiskSync {
public:
    explicit DiskSync(const QString& file);
    // Waits without events if finish() was not called.
    ~DiskSync();
    DiskSync(const DiskSync&) = delete;
    DiskSync& operator=(const DiskSync&) = delete;
    // Waits for the writing, the event loop turning meanwhile, and closes the descriptor;
    // false with why. No connection of the process may hold the file any more.
    bool finish(QString& why);

private:
    int mDescriptor = -1;
    int mError = 0;
    std::future<int> mDone;
};

// A copy that no connection of the process holds, written through to the disk: DiskSync at
// once finished.
bool syncToDisk(const QString& file, QString& why);
// Whether a main window of this program other than except holds file open, or the
// preferences are kept in it.
bool openInProgram(const QString& file, const DatabaseWindow* except = nullptr);
// A step that cannot run inside a transaction, asked while the user holds one on db (a
// BEGIN on the SQL page): an error box within parent that names the open transaction and
// what to do again afterwards (action, "change the settings"), and true. False, with
// nothing shown, when no transaction is open.
bool refusedInTransaction(Database* db, QWidget* parent, const QString& action);

// A window's connection as a command found it: alive() is false once the window has gone
// or holds another connection (closed meanwhile), so the command stops using it.
class WindowWatch {
public:
    explicit WindowWatch(DatabaseWindow& window);
    bool alive() const;
    DatabaseWindow* window() const;

private:
    QPointer<DatabaseWindow> mWindow;
    Database* mDatabase;
};

// Escape during a long command, asked through the progress window (which runs the pending
// events): at the first call and then at most every kIntervalMs, so that a loop of many
// short statements does not spend its time running events. A press counts from the poll's
// making on, also one released again before the next look (a quick tap while the engine
// worked). pressed() stays true once Escape was seen.
class EscapePoll {
public:
    static constexpr int kIntervalMs = 40;
    explicit EscapePoll(WProgress& progress) : mProgress(&progress) {}
    bool pressed();
    // Looks now, whenever it last looked.
    bool pressedNow();

private:
    QPointer<WProgress> mProgress;
    KeyPressWatch mEscape;
    Stopwatch mLast;
    bool mPressed = false;
};

// The guard against a second maintenance command in a window whose command still runs
// (its progress window runs events). Held for the length of one command.
class Busy {
public:
    explicit Busy(const DatabaseWindow& window);
    ~Busy();
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    // False when the window was busy already: the command must not run.
    bool acquired() const { return mAcquired; }

private:
    const DatabaseWindow* mWindow;
    bool mAcquired;
};

}  // namespace MaintenanceSupport
