#pragma once
// LockWait: while it lives, a statement on the connection that finds the database locked
// by another program (one writing to it, or holding a transaction open) waits for it, up
// to timeout milliseconds, instead of the connection's own wait (LockWaits.h). After
// kShowAfterMilliseconds of waiting a progress window says so over the owner; Escape, or
// closing that window, stops waiting. Then the statement fails with code 5 (kLockedCode),
// and the caller says LockedMessage().
//
// The wait runs inside the engine's busy handler on the event-loop thread: once the window
// shows it lets pending events through (so the window repaints and Escape arrives), and it
// sleeps a few milliseconds between tries. The owner is window-modal meanwhile, so nothing
// reaches the connection from the event loop. Only SQLite connections lock; on a server
// connection LockWait does nothing. Time comes from Clock.
//
// Every other wait for a lock (every connection waits a few seconds, LockWaits.h) shows the
// same window through WaitOfEveryConnection, set as the connections' hook at start: once a
// wait has lasted kShowAfterMilliseconds the window shows over the whole application
// (application-modal, so nothing reaches a connection from the event loop meanwhile), lets
// events through, and Escape or closing it stops the wait. It closes once no statement has
// waited for kCloseAfterMilliseconds.

#include <QPointer>
#include <QString>
#include <memory>

class Database;
class KeyPressWatch;
class QWidget;
class SQLiteConnection;
class WProgress;

class LockWait {
public:
    static constexpr int kTimeoutMilliseconds = 5000;
    static constexpr int kShowAfterMilliseconds = 250;
    static constexpr int kPauseMilliseconds = 20;
    static constexpr int kLockedCode = 5;  // SQLITE_BUSY
    static constexpr int kCloseAfterMilliseconds = 150;

    LockWait(QWidget* owner, Database* db, int timeoutMilliseconds = kTimeoutMilliseconds);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Whether a statement had to wait.
    bool waited() const { return mWaited; }
    // What a save that gave up says.
    static QString LockedMessage();
    // The connections' hook (LockWaits::SetHook): whether to go on waiting, waited
    // milliseconds into the wait for one lock.
    static bool WaitOfEveryConnection(qint64 waited);

    // The window that says a statement waits, and the Escape that stops it.
    struct View {
        QPointer<WProgress> window;
        std::unique_ptr<KeyPressWatch> escape;
        // Shows the window over owner (the whole application without one) once the wait
        // has lasted kShowAfterMilliseconds, and lets events through from then on; false
        // once Escape was pressed or the window closed.
        bool goOn(QWidget* owner, qint64 waited);
    };

private:
    bool wait(int count);

    QPointer<QWidget> mOwner;
    SQLiteConnection* mConnection = nullptr;
    int mTimeout;
    qint64 mStart = 0;
    bool mWaited = false;
    bool mStopped = false;
    View mView;
};
