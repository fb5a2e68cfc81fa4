#pragma once
// LockWait: while it lives, a statement on the connection that finds the database locked
// by another program (one writing to it, or holding a transaction open) waits for it, up
// to timeout milliseconds, instead of failing at once with "database is locked". After
// kShowAfterMilliseconds of waiting a progress window says so over the owner; Escape, or
// closing that window, stops waiting. Then the statement fails with code 5 (kLockedCode),
// and the caller says LockedMessage().
//
// The wait runs inside the engine's busy handler on the event-loop thread: it lets pending
// events through (so the window repaints and Escape arrives) and sleeps a few milliseconds
// between tries. The owner is window-modal meanwhile, so nothing reaches the connection
// from the event loop. Only SQLite connections lock; on a server connection LockWait does
// nothing. Time comes from Clock.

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

    LockWait(QWidget* owner, Database* db, int timeoutMilliseconds = kTimeoutMilliseconds);
    ~LockWait();
    LockWait(const LockWait&) = delete;
    LockWait& operator=(const LockWait&) = delete;

    // Whether a statement had to wait.
    bool waited() const { return mWaited; }
    // What a save that gave up says.
    static QString LockedMessage();

private:
    bool wait(int count);

    QPointer<QWidget> mOwner;
    SQLiteConnection* mConnection = nullptr;
    int mTimeout;
    qint64 mStart = 0;
    bool mWaited = false;
    bool mStopped = false;
    QPointer<WProgress> mWindow;
    std::unique_ptr<KeyPressWatch> mEscape;
};
