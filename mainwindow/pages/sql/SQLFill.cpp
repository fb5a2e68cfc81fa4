// Reading the rest of a read-only query's result after its first screenfuls are shown:
// slices of about kResultSliceMilliseconds run from a zero timer, so the window paints, scrolls
// and answers between them. A slice runs under StatementProgress in place: one that takes
// long lets events through its progress call back, so the grid keeps scrolling over the
// rows held while the rest of the window waits, and Escape interrupts it; Escape between
// slices stops the reading too. The rows read stay, and the status line says how many and
// that Escape stops the reading. The record set keeps a window of rows (RecordSet's
// Window): rows before it are read again by running the query again, so a result of any
// size holds a bounded memory; the rows around the grid's view stay held when the window
// lets its rows go (RecordSet::KeepAround). A row painted that is not held is walked to
// from a timer, never from a paint: the query runs again (with an OFFSET where that
// leaves its plan as it is, so the engine passes the rows before it without building
// them), in place as a slice is, and once per drag of the scroll bar (below).

#include "mainwindow/pages/sql/SQLPage.h"

#include <QTimer>

#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include <QScrollBar>
#include "controls/grid/QueryRecords.h"
#include "mainwindow/Durations.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

namespace {
constexpr qint64 kResultSliceMilliseconds = 25;
constexpr qint64 kResultSliceRows = 4096;  // rows between looks at the time
constexpr int kResultInterrupted = 9;      // the engine's code of an interrupted statement
// A walk places the result on its row once at most this many rows lie on the way to it.
constexpr qint64 kWalkNearRows = 16384;
// A thumb held still this long shows the rows under it without being let go.
constexpr int kThumbRestMilliseconds = 150;

bool resultRead(const SQLQuery& q) { return !q.rs || q.rs->isComplete() || q.rs->Error(); }

QString fillMessage(qint64 rows) { return QStringLiteral("Reading the rows of the result... %1 so far.").arg(rows); }
}  // namespace

QString SQLPage::fillStatus(qint64 rows) { return StatementProgress::inPlaceText(fillMessage(rows)); }

bool SQLPage::filling() const { return mFillTimer && mFillTimer->isActive(); }

void SQLPage::startFill(qint64 runMicros) {
    mFillMicros = runMicros;
    mFillEscape = std::make_unique<KeyPressWatch>(Qt::Key_Escape, &mWindow);  // this window's Escape only
    if (!mFillTimer) {
        mFillTimer = new QTimer(&mWindow);
        mFillTimer->setInterval(0);
        QObject::connect(mFillTimer, &QTimer::timeout, [this] { fillSlice(); });
    }
    mFillTimer->start();
    mWindow.SetStatusMessage(fillStatus(mSQLQuery->numRecords), WDatabase::kStatusMessage);
}

void SQLPage::stopFill() {
    if (mFillTimer) mFillTimer->stop();
    mFillEscape.reset();
}

void SQLPage::fillSlice() {
    // A slice's own progress lets this timer through, and other work on the connection may.
    if (!filling() || mRunning || (mWindow.db && mWindow.db->StatementRunning())) return;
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
    if (filling() && mSQLQuery && !resultRead(*mSQLQuery) && !mRunning &&
        !(mWindow.db && mWindow.db->StatementRunning()))
        readSlice(true);
}

void SQLPage::readSlice(bool unlimited) {
    SQLQuery& q = *mSQLQuery;
    RecordSet& rs = *q.rs;
    Stopwatch slice;
    slice.start();
    bool cancelled = false;
    mRunning = true;
    rs.KeepAround(mWindow.SQLListBox()->VScrollBarValue() + 1);
    {
        GridRead read(mWindow, mWindow.SQLListBox(), fillMessage(q.numRecords));
        StatementProgress& progress = read.progress();
        do {
            rs.GoToRow(q.numRecords + kResultSliceRows);
            q.numRecords = rs.isComplete() ? rs.RecordCount() : rs.rowsKnown();
        } while (!resultRead(q) && (unlimited || slice.elapsed() < kResultSliceMilliseconds) && !progress.cancelled());
        cancelled = progress.cancelled();
    }
    mRunning = false;
    q.currentSeek = -1;  // the record set moved: the next cell read places it again
    mFillMicros += slice.elapsedMicroseconds();
    InfiniteListBox* grid = mWindow.SQLListBox();
    grid->setRowCount(q.numRecords);
    grid->update();
    if (!resultRead(q) && !cancelled) {
        mWindow.SetStatusMessage(fillStatus(q.numRecords), WDatabase::kStatusMessage);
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

// ---- rows behind the window ----------------------------------------------------------------
//
// A row behind the window costs the engine a run of the query again (the whole sort of a
// sorted one) and a pass over the rows before it, so one is walked to only where the view
// rests: while the scroll bar's thumb is dragged, the rows it passes wait
// (their cells empty), and the row under it is walked to once it is let go, or once it has
// rested for kThumbRestMilliseconds. A walk under way gives way at once when the view moves
// far away from it (the thumb taken up again): its pass is interrupted and the row in view
// is walked to instead, so the pass that ends is always the one to the row in view. The
// rows a drag passed were asked for by paints of views that are gone: when the thumb rests
// or is let go, a row asked for that the view no longer shows is dropped, so a drag that
// ends over rows held (the end of a finished result) runs nothing again; a row of the view
// that is not held is asked for again by the view's own paint.

bool SQLPage::walking() const { return mWalkTimer && mWalkTimer->isActive(); }

void SQLPage::askForRow(qint64 row) {
    mWalkRow = row;  // the latest row asked for is the one walked to
    scheduleWalk();
}

bool SQLPage::thumbHeld() const {
    const InfiniteListBox* grid = mWindow.SQLListBox();
    return grid && grid->VScrollBar && grid->VScrollBar->isSliderDown();
}

void SQLPage::scheduleWalk() {
    if (mWalkRow < 0 || walking()) return;
    if (thumbHeld()) {
        if (!mThumbRestTimer) {
            mThumbRestTimer = new QTimer(&mWindow);
            mThumbRestTimer->setSingleShot(true);
            mThumbRestTimer->setInterval(kThumbRestMilliseconds);
            QObject::connect(mThumbRestTimer, &QTimer::timeout, [this] { startWalkWhereThumbIs(); });
        }
        // Again whenever the thumb has moved far; paints of the rows where it rests do not
        // put the walk off.
        const bool moved = mWalkRow < mThumbRestRow - kWalkNearRows || mWalkRow > mThumbRestRow + kWalkNearRows;
        if (moved || !mThumbRestTimer->isActive()) {
            mThumbRestRow = mWalkRow;
            mThumbRestTimer->start();
        }
        return;
    }
    startWalk();
}

bool SQLPage::shownNow(qint64 row) const {
    const InfiniteListBox* grid = mWindow.SQLListBox();
    const qint64 top = grid->VScrollBarValue();
    const qint64 rows = grid->RowHeight() > 0 ? grid->CanvasListBox->height() / grid->RowHeight() + 1 : 1;
    return row >= top && row <= top + rows;
}

void SQLPage::startWalkWhereThumbIs() {
    if (mWalkRow >= 0 && !shownNow(mWalkRow)) stopWalk();
    else startWalk();
}

void SQLPage::startWalk() {
    if (mWalkRow < 0) return;
    if (mThumbRestTimer) mThumbRestTimer->stop();
    if (!mWalkTimer) {
        mWalkTimer = new QTimer(&mWindow);
        mWalkTimer->setInterval(0);
        QObject::connect(mWalkTimer, &QTimer::timeout, [this] { walkSlice(); });
    }
    if (!mWalkTimer->isActive()) mWalkTimer->start();
}

void SQLPage::thumbReleased() {
    if (mWalkRow >= 0 && !walking()) startWalkWhereThumbIs();
}

void SQLPage::stopWalk() {
    if (mWalkTimer) mWalkTimer->stop();
    if (mThumbRestTimer) mThumbRestTimer->stop();
    mWalkRow = -1;
}

bool SQLPage::viewLeftWalk() const {
    if (mWalkInFlight < 0) return false;
    const qint64 top = mWindow.SQLListBox()->VScrollBarValue();
    const auto far = [](qint64 a, qint64 b) { return a < b - kWalkNearRows || a > b + kWalkNearRows; };
    return far(top, mWalkViewTop) && far(top, mWalkInFlight);
}

void SQLPage::walkSlice() {
    if (!walking() || mRunning || (mWindow.db && mWindow.db->StatementRunning())) return;
    if (!mSQLQuery || !mSQLQuery->rs || mWalkRow < 0) {
        stopWalk();
        return;
    }
    RecordSet& rs = *mSQLQuery->rs;
    Stopwatch slice;
    slice.start();
    bool cancelled = false, placed = false, superseded = false;
    qint64 row = -1;
    mRunning = true;
    mWalkInFlight = mWalkRow;
    mWalkViewTop = mWindow.SQLListBox()->VScrollBarValue();
    {
        // One run of the engine may take the whole way (an OFFSET): events go through it.
        GridRead read(mWindow, mWindow.SQLListBox(), QStringLiteral("Reading the rows of the result..."));
        StatementProgress& progress = read.progress();
        progress.SetLimitCheck([this] { return viewLeftWalk(); });
        const auto goOn = [&] { return !progress.cancelled() && !progress.limitReached(); };
        while (rs.WalkToward(mWalkRow + 1, kWalkNearRows) > kWalkNearRows && slice.elapsed() < kResultSliceMilliseconds &&
               goOn()) {}
        if (goOn() && rs.RowsToWalk(mWalkRow + 1) <= kWalkNearRows) {
            // Near enough: place the result there (which lets the file go again); the rows
            // around it are read now, the engine's pass to them among them.
            row = mWalkRow;
            stopWalk();
            placed = seekTo(row);
        }
        cancelled = progress.cancelled();
        superseded = progress.limitReached() && !cancelled;
    }
    mRunning = false;
    mWalkInFlight = -1;
    if (cancelled || superseded) {
        // Escape: the walk goes, the cells stay empty until they are painted again. The view
        // moved on: the walk goes there instead.
        rs.StopWalk();
        stopWalk();
        mSQLQuery->currentSeek = -1;
        placed = false;
        if (superseded) {
            mWalkRow = mWindow.SQLListBox()->VScrollBarValue();
            scheduleWalk();
        }
    }
    if (cancelled || superseded || row >= 0) showReadingStatus();
    if (placed || cancelled || superseded) mWindow.SQLListBox()->update();
}

void SQLPage::showReadingStatus() {
    if (!mSQLQuery) return;
    if (filling()) mWindow.SetStatusMessage(fillStatus(mSQLQuery->numRecords), WDatabase::kStatusMessage);
    else if (resultRead(*mSQLQuery) && !mSQLQuery->rs->Error())
        mWindow.SetStatusMessage(ResultStatus(mSQLQuery->numRecords, mSQLQuery->numColumns, Durations::SecondsText(mFillMicros)),
                                 WDatabase::kStatusMessage);
}
