#include "app/dialogs/LockWait.h"

#include <QThread>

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
    delete mWindow.data();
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
        mEscape = std::make_unique<KeyPressWatch>(Qt::Key_Escape);
    }
    // The count bounds the wait too, should the clock stand still.
    if (now - mStart >= mTimeout || qint64(count) * kPauseMilliseconds >= 4LL * mTimeout) {
        mStopped = true;
        return false;
    }
    if (!mWindow && now - mStart >= kShowAfterMilliseconds) {
        mWindow = new WProgress(QStringLiteral("Waiting for another program to release the database..."), false);
        mWindow->ShowWithin(mOwner);
    }
    const bool escape = mEscape->poll();  // lets pending events through
    if (escape || (mWindow && !mWindow->isVisible())) {
        mStopped = true;
        return false;
    }
    QThread::msleep(kPauseMilliseconds);
    return true;
}
