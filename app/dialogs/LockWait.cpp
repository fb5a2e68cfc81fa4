#include "app/dialogs/LockWait.h"

#include <QThread>
#include <QTimer>

#include "app/dialogs/WProgress.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/db/SQLite3Database.h"

LockWait::LockWait(QWidget* owner, Database* db, int timeoutMilliseconds)
    : mOwner(owner), mConnection(db ? db->Local() : nullptr), mTimeout(timeoutMilliseconds) {
    if (mConnection) mConnection->SetBusyHandler([this](int count) { return wait(count); });
}

LockWait::~LockWait() {
    if (mConnection) mConnection->SetBusyHandler(nullptr);
    delete mView.window.data();
}

QString LockWait::LockedMessage() {
    return QStringLiteral("Another program holds this database (it is writing to it or keeps a transaction open), so "
                          "nothing was changed. Save again once it has finished.");
}

bool LockWait::wait(int count) {
    if (mStopped) return false;
    const qint64 now = Clock::instance().milliseconds();
    // Each lock the engine waits for starts its count again; the time runs from the first.
    if (!mWaited) {
        mWaited = true;
        mStart = now;
        mView.escape = std::make_unique<KeyPressWatch>(Qt::Key_Escape);
    }
    // The count bounds the wait too, should the clock stand still.
    if (now - mStart >= mTimeout || qint64(count) * kPauseMilliseconds >= 4LL * mTimeout || !mView.goOn(mOwner, now - mStart)) {
        mStopped = true;
        return false;
    }
    QThread::msleep(kPauseMilliseconds);
    return true;
}

bool LockWait::View::goOn(QWidget* owner, qint64 waited) {
    if (!window && waited >= kShowAfterMilliseconds) {
        window = new WProgress(QStringLiteral("Waiting for another program to release the database..."), false);
        window->ShowWithin(owner);
    }
    if (!window) return true;
    if (!escape) escape = std::make_unique<KeyPressWatch>(Qt::Key_Escape);
    const bool pressed = escape->poll();  // lets pending events through
    return !pressed && window->isVisible();
}

namespace {
// The wait of every connection: one at a time, on the event-loop thread.
struct EveryConnection {
    LockWait::View view;
    qint64 lastAsked = 0;
};
EveryConnection& everyConnection() {
    static auto* wait = new EveryConnection;
    return *wait;
}

// Closes the window once no statement has asked for a while; looks again until then.
void closeWhenDone() {
    EveryConnection& w = everyConnection();
    if (!w.view.window) return;
    QTimer::singleShot(LockWait::kCloseAfterMilliseconds, w.view.window, [] {
        EveryConnection& now = everyConnection();
        if (Clock::instance().milliseconds() - now.lastAsked < LockWait::kCloseAfterMilliseconds) closeWhenDone();
        else delete now.view.window.data();
    });
}
}  // namespace

bool LockWait::WaitOfEveryConnection(qint64 waited) {
    EveryConnection& w = everyConnection();
    w.lastAsked = Clock::instance().milliseconds();
    if (waited == 0) w.view.escape = std::make_unique<KeyPressWatch>(Qt::Key_Escape);
    const bool shown = w.view.window;
    const bool goOn = w.view.goOn(nullptr, waited);
    if (!shown && w.view.window) closeWhenDone();
    return goOn;
}
