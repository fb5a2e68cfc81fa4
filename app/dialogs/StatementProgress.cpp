#include "app/dialogs/StatementProgress.h"

#include "app/dialogs/WProgress.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/db/SQLite3Database.h"

StatementProgress::StatementProgress(QWidget* owner, Database* db, const QString& message, int delayMilliseconds)
    : mOwner(owner), mConnection(db), mMessage(message),
      mDelay(delayMilliseconds), mStart(Clock::instance().milliseconds()),
      mEscape(std::make_unique<KeyPressWatch>(Qt::Key_Escape)) {
    if (mConnection) mConnection->SetProgressHandler(kInstructions, [this] { return check(); });
}

StatementProgress::~StatementProgress() {
    if (mConnection) mConnection->SetProgressHandler(0, nullptr);
    delete mWindow.data();
}

bool StatementProgress::check() {
    if (mBudgetSpent || mLimitReached) return true;
    if (mOver && mOver()) {
        mLimitReached = true;
        return true;
    }
    if (mBudgetCalls > 0 && ++mCalls > mBudgetCalls) {
        mBudgetSpent = true;
        return true;
    }
    if (mCancelled) return false;  // interrupted once; the clean-up must run
    const qint64 now = Clock::instance().milliseconds();
    if (!mShown) {
        if (now - mStart < mDelay) return false;
        mShown = true;
        mWindow = new WProgress(mMessage, false);
        if (mApplicationModal) {
            if (mOwner) mWindow->setParent(mOwner, mWindow->windowFlags());
            mWindow->setWindowModality(Qt::ApplicationModal);
            mWindow->show();
        } else {
            mWindow->ShowWithin(mOwner);
        }
    }
    if (now - mLastPoll < kPollMilliseconds) return false;
    mLastPoll = now;
    const bool escape = mEscape->poll();  // lets pending events through
    if (escape || !mWindow || !mWindow->isVisible() || (mStop && mStop())) mCancelled = true;
    return mCancelled;
}

WProgress* StatementProgress::window() const { return mWindow; }
