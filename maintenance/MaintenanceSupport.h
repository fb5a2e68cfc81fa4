#pragma once
// What the maintenance commands share: files written beside their target and renamed over
// it, the test "is this file open in the program", the watch that tells a long command
// whether its window and connection are still there, and throttled Escape polling.

#include <QPointer>
#include <QString>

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
// Renames from over to in one step (an existing file is replaced); false with why.
bool renameOver(const QString& from, const QString& to, QString& why);
// The same file, by the resolved forms of the paths (links and ".."); false when either
// does not exist.
bool sameFile(const QString& a, const QString& b);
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
