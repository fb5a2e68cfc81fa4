#include "transfer/TransferProgress.h"

#include <QLabel>

#include "app/dialogs/WProgress.h"

bool TransferProgress::tick(qint64 count) {
    if (mStopped) return true;
    if (++mSinceClock < kRowsBetweenClockReads && mClock.isValid()) return false;
    mSinceClock = 0;
    if (!mClock.isValid()) {
        mClock.start();
    } else if (mClock.elapsed() < kPollMilliseconds) {
        return false;
    }
    mClock.restart();
    mStopped = poll(count);
    return mStopped;
}

void WProgressTransfer::setMessage(const QString& text) { mWindow.SetMessage(text); }

bool WProgressTransfer::poll(qint64 count) {
    // Straight into the count line: SetSecondaryMessage shows only every 500th call, and
    // polls are far rarer than rows.
    if (mWindow.MsgField2) mWindow.MsgField2->setText(QString::number(count));
    return mWindow.CheckAbort();
}
