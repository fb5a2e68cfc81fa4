// Reading the rest of a read-only query's result after its first screenfuls are shown:
// slices of about kResultSliceMilliseconds run from a zero timer, so the window paints, scrolls
// and answers between them. A slice runs under StatementProgress as the run did, so one
// that takes long gets the progress window, and Escape there interrupts it; Escape between
// slices stops the reading too. The rows read stay, and the status line says how many.
// The record set keeps a window of rows (RecordSet's Window): rows before it are read
// again by running the query again, so a result of any size holds a bounded memory.

#include "mainwindow/pages/sql/SQLPage.h"

#include <QElapsedTimer>
#include <QTimer>

#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/Durations.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/controls/StatementProgress.h"
#include "platform/KeyState.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {
constexpr qint64 kResultSliceMilliseconds = 25;
constexpr qint64 kResultSliceRows = 4096;  // rows between looks at the time
constexpr int kResultInterrupted = 9;      // the engine's code of an interrupted statement
// A far row is placed at once when at most this many rows lie on the way to it.
constexpr qint64 kWalkNearRows = 16384;

bool resultRead(const SQLQuery& q) { return !q.rs || q.rs->isComplete() || q.rs->Error(); }
}  // namespace

bool SQLPage::filling() const { return mFillTimer && mFillTimer->isActive(); }

void SQLPage::startFill(qint64 runMicros) {
    mFillMicros = runMicros;
    mFillEscape = std::make_unique<KeyPressWatch>(Qt::Key_Escape);
    if (!mFillTimer) {
        mFillTimer = new QTimer(&mWindow);
        mFillTimer->setInterval(0);
        QObject::connect(mFillTimer, &QTimer::timeout, [this] { fillSlice(); });
    }
    mFillTimer->start();
    mWindow.SetStatusMessage(QStringLiteral("Reading the rows of the result... %1 so far").arg(mSQLQuery->numRecords),
                             WDatabase::kStatusMessage);
}

void SQLPage::stopFill() {
    if (mFillTimer) mFillTimer->stop();
    mFillEscape.reset();
}

void SQLPage::fillSlice() {
    if (!filling() || mRunning) return;  // a slice's own progress lets this timer through
    if (!mSQLQuery || resultRead(*mSQLQuery)) {
        stopFill();
        return;
    }
    if (mFillEscape && mFillEscape->pressed()) {
        mSQLQuery->rs->Close();
        stopFill();
        mWindow.SetStatusMessage(
            QStringLiteral("Reading the rows of the result was stopped: %1 rows read.").arg(mSQLQuery->numRecords),
            WDatabase::kStatusWarning);
        return;
    }
    readSlice(false);
}

void SQLPage::finishFill() {
    if (filling() && mSQLQuery && !resultRead(*mSQLQuery) && !mRunning) readSlice(true);
}

void SQLPage::readSlice(bool unlimited) {
    SQLQuery& q = *mSQLQuery;
    RecordSet& rs = *q.rs;
    QElapsedTimer slice;
    slice.start();
    bool cancelled = false;
    mRunning = true;
    {
        StatementProgress progress(&mWindow, mWindow.db.get(), QStringLiteral("Running SQL..."),
                                   kProgressDelayMilliseconds);
        do {
            rs.GoToRow(q.numRecords + kResultSliceRows);
            q.numRecords = rs.isComplete() ? rs.RecordCount() : rs.rowsKnown();
        } while (!resultRead(q) && (unlimited || slice.elapsed() < kResultSliceMilliseconds) && !progress.cancelled());
        cancelled = progress.cancelled();
    }
    mRunning = false;
    q.currentSeek = -1;  // the record set moved: the next cell read places it again
    mFillMicros += slice.nsecsElapsed() / 1000;
    InfiniteListBox* grid = mWindow.SQLListBox();
    grid->setRowCount(q.numRecords);
    grid->update();
    if (!resultRead(q) && !cancelled) {
        mWindow.SetStatusMessage(QStringLiteral("Reading the rows of the result... %1 so far").arg(q.numRecords),
                                 WDatabase::kStatusMessage);
        return;
    }
    stopFill();
    if (cancelled || rs.ErrorCode() == kResultInterrupted) {
        rs.Close();  // nothing more is read; a finished or failed one stays as it is
        mWindow.SetStatusMessage(
            QStringLiteral("Reading the rows of the result was stopped: %1 rows read.").arg(q.numRecords),
            WDatabase::kStatusWarning);
    } else if (rs.Error()) {
        mWindow.SetStatusMessage(QStringLiteral("Reading the rows of the result failed after %1 rows: %2")
                                     .arg(QString::number(q.numRecords), rs.ErrorMessage()),
                                 WDatabase::kStatusError);
    } else {
        mWindow.SetStatusMessage(ResultStatus(q.numRecords, q.numColumns, Durations::SecondsText(mFillMicros)),
                                 WDatabase::kStatusMessage);
    }
}

// ---- far rows behind the window ----------------------------------------------------------

bool SQLPage::walking() const { return mWalkTimer && mWalkTimer->isActive(); }

bool SQLPage::nearRow(qint64 row) {
    if (!mSQLQuery || !mSQLQuery->rs || mSQLQuery->rs->RowsToWalk(row + 1) <= kWalkNearRows) return true;
    mWalkRow = row;  // the latest far row asked for is the one walked to
    if (!mWalkTimer) {
        mWalkTimer = new QTimer(&mWindow);
        mWalkTimer->setInterval(0);
        QObject::connect(mWalkTimer, &QTimer::timeout, [this] { walkSlice(); });
    }
    if (!mWalkTimer->isActive()) mWalkTimer->start();
    return false;
}

void SQLPage::stopWalk() {
    if (mWalkTimer) mWalkTimer->stop();
    mWalkRow = -1;
}

void SQLPage::walkSlice() {
    if (!walking() || mRunning) return;
    if (!mSQLQuery || !mSQLQuery->rs || mWalkRow < 0) {
        stopWalk();
        return;
    }
    RecordSet& rs = *mSQLQuery->rs;
    QElapsedTimer slice;
    slice.start();
    while (rs.WalkToward(mWalkRow + 1, kWalkNearRows) > kWalkNearRows && slice.elapsed() < kResultSliceMilliseconds) {}
    if (rs.RowsToWalk(mWalkRow + 1) > kWalkNearRows) return;
    // Near enough: place the result there (which lets the file go again) and paint.
    const qint64 row = mWalkRow;
    stopWalk();
    seekTo(row);
    mWindow.SQLListBox()->update();
}
