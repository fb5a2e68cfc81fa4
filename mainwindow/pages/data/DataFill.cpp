// Reading the rest of a large table after its first screenfuls are shown: slices of about
// kDataSliceMilliseconds run from a zero timer, so the window paints, scrolls and answers
// between them. A slice runs under StatementProgress in place: one that takes long (the
// full sort of a sorted table is one step of the engine, a filter that finds few rows)
// lets events through its progress call back, so the grid keeps scrolling over the rows
// held (their values are put in the cache before the slice) while the rest of the page
// waits, and the status line says how far the reading is and that Escape stops it. Escape
// there interrupts the slice; Escape between slices stops the reading too. Either way the
// rows read stay and the grid keeps them.
//
// A sort of a table whose rows were all counted keeps that count as the grid's row count
// meanwhile (mExpectedRows), so a jump far down waits there, blank, until the full order
// has read that far. Without a count the grid shows the top rows only while the engine
// sorts, and the status line says it sorts; a view left at the grid's end when the sort
// is done asks for the real end, so that slice reads on to it and the view lands there.
// A view's count stops at its budget (QueryRecords.h): its further rows are read a slice
// at a time as the grid comes near the last one read.

#include "mainwindow/pages/data/DataPage.h"

#include <QScrollBar>

#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/Durations.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/pages/data/DataBusy.h"
#include "platform/Clock.h"
#include "platform/KeyState.h"
#include "platform/db/Database.h"
#include "platform/db/ReadBudget.h"

namespace {
constexpr qint64 kDataSliceMilliseconds = 25;
constexpr qint64 kDataSliceRows = 8192;  // rows between looks at the time
constexpr int kDataInterrupted = 9;      // the engine's code of an interrupted statement
// Rows around the view whose values are held before a slice, so scrolling shows them.
constexpr qint64 kHeldAround = QueryRows::kFirstRows;
}  // namespace

bool DataPage::filling() const { return mFillTimer && mFillTimer->isActive(); }

namespace {
// The full order has not started: its first step is the engine's whole sort.
bool sortWaits(const DataQuery& q) { return !q.rs && !q.fullSql.isEmpty(); }

// Row ids alone are read of a table (its values are fetched as rows are painted): their
// order's sort is bounded by its values, not by the heap, which a sort of millions of rows
// kept in memory (temp_store set so) rightly needs.
ReadBudget::Bound readBound(const DataQuery& q) {
    return q.hasRowIDColumn && !q.isComplete ? ReadBudget::Bound::ValuesOnly : ReadBudget::Bound::ValuesAndHeap;
}

QString fillMessage(const DataQuery& q) {
    if (sortWaits(q)) return QStringLiteral("Sorting the rows of %1...").arg(q.Name);
    return QStringLiteral("Reading the rows of %1... %2 so far.").arg(q.Name).arg(q.numRecords);
}
}  // namespace

QString DataPage::fillStatus(const DataQuery& q) { return StatementProgress::inPlaceText(fillMessage(q)); }

bool DataPage::viewAtEnd() const {
    const QScrollBar* bar = mWindow.DataListBox()->VScrollBar;
    return bar && bar->maximum() > 0 && bar->value() >= bar->maximum();
}

void DataPage::startFill() {
    if (!mDataQuery || QueryRows::readDone(*mDataQuery)) {
        stopFill();
        return;
    }
    mFillEscape = std::make_unique<KeyPressWatch>(Qt::Key_Escape, &mWindow);  // this window's Escape only
    if (!mFillTimer) {
        mFillTimer = new QTimer(&mWindow);
        mFillTimer->setInterval(0);
        QObject::connect(mFillTimer, &QTimer::timeout, [this] { fillSlice(); });
    }
    mFillTimer->start();
    showFillProgress(false, 0, QString());
}

void DataPage::stopFill() {
    if (mFillTimer) mFillTimer->stop();
    mFillEscape.reset();
}

void DataPage::holdAroundView() {
    if (!mDataQuery || !mWindow.db) return;
    TracePause pause(mWindow);
    const ReadBudget budget(mWindow.db.get());
    const qint64 top = mWindow.DataListBox()->VScrollBarValue();
    QueryRows::holdRows(*mWindow.db, *mDataQuery, top - kHeldAround / 2, kHeldAround);
}

void DataPage::fillSlice() {
    // Other long work holds the connection (a slice's own progress lets events through,
    // this timer's among them): the next turn reads on.
    DataQuery* q = mDataQuery.get();
    Database* db = mWindow.db.get();
    if (mBusy || (db && db->StatementRunning())) return;
    if (!q || !db || QueryRows::readDone(*q)) {
        stopFill();
        return;
    }
    if (mFillEscape && mFillEscape->pressed()) {
        QueryRows::stopReading(*q);
        showFillProgress(true, kDataInterrupted, QString());
        return;
    }
    QueryRows::BrowseError failure;
    bool done = false;
    const bool sorts = sortWaits(*q);
    bool toEnd = false;
    {
        DataBusy busy(mBusy);
        holdAroundView();
        GridRead read(mWindow, mWindow.DataListBox(), fillMessage(*q));
        const ReadBudget budget(db, readBound(*q));
        Stopwatch slice;
        slice.start();
        do {
            done = QueryRows::readMore(*db, *q, q->numRecords + kDataSliceRows, &failure);
            // The view taken to the end while the engine sorted: the real end is read now.
            toEnd = sorts && viewAtEnd();
        } while (!done && (toEnd || slice.elapsed() < kDataSliceMilliseconds) && !read.progress().cancelled());
    }
    showFillProgress(done, failure.code, failure.message);
    if (toEnd && done) mWindow.DataListBox()->SetScrollbarValues(-1, mWindow.DataListBox()->RowCount());
}

void DataPage::fillTo(qint64 row) {
    DataQuery* q = mDataQuery.get();
    Database* db = mWindow.db.get();
    if (!q || !db || mBusy || db->StatementRunning() || row < q->numRecords) return;
    QueryRows::BrowseError failure;
    bool done = false;
    if (q->capped) {
        readOnDemand(row + 1);
        return;
    }
    if (QueryRows::readDone(*q)) return;
    {
        DataBusy busy(mBusy);
        holdAroundView();
        GridRead read(mWindow, mWindow.DataListBox(), fillMessage(*q));
        const ReadBudget budget(db, readBound(*q));
        done = QueryRows::readMore(*db, *q, row + 1, &failure);
    }
    showFillProgress(done, failure.code, failure.message);
}

void DataPage::readOnDemand(qint64 rows) {
    DataQuery* q = mDataQuery.get();
    Database* db = mWindow.db.get();
    if (!q || !db || !q->capped || mBusy || db->StatementRunning()) return;
    QueryRows::BrowseError failure;
    bool stopped = false;
    {
        DataBusy busy(mBusy);
        GridRead read(mWindow, mWindow.DataListBox(), fillMessage(*q));
        const ReadBudget budget(db);
        QueryRows::readOnDemand(*db, *q, rows, &failure);
        stopped = read.progress().cancelled();
    }
    if (stopped || failure.code == kDataInterrupted) {
        QueryRows::stopReading(*q);
        failure.code = kDataInterrupted;
    }
    showFillProgress(true, failure.code, failure.message);
}

void DataPage::askForRowsNear(qint64 row) {
    const DataQuery* q = mDataQuery.get();
    if (!q || !q->capped || mOnDemandAsked || row + QueryRows::kFirstRows / 2 < q->numRecords) return;
    // Not from inside a paint: once the events of this one are through.
    mOnDemandAsked = true;
    QTimer::singleShot(0, &mWindow, [this] {
        mOnDemandAsked = false;
        if (mDataQuery) readOnDemand(mDataQuery->numRecords + QueryRows::kFirstRows);
    });
}

qint64 DataPage::shownRowCount() const {
    if (!mDataQuery) return 0;
    const qint64 read = mDataQuery->numRecords;
    return QueryRows::readDone(*mDataQuery) ? read : std::max(read, mExpectedRows);
}

void DataPage::showFillProgress(bool done, int failureCode, const QString& failure) {
    const DataQuery& q = *mDataQuery;
    if (done) mExpectedRows = 0;
    mWindow.DataListBox()->setRowCount(shownRowCount());
    mWindow.DataListBox()->update();
    if (!done) {
        mWindow.SetStatusMessage(fillStatus(q), WDatabase::kStatusMessage);
        return;
    }
    stopFill();
    if (failureCode == kDataInterrupted)
        mWindow.SetStatusMessage(
            QStringLiteral("Reading the rows of %1 was stopped: %2 rows read.")
                .arg(q.Name, QString::number(q.numRecords)),
            WDatabase::kStatusWarning);
    else if (failureCode != 0)
        mWindow.SetStatusMessage(QStringLiteral("Reading the rows of %1 failed after %2 rows: %3")
                                     .arg(q.Name, QString::number(q.numRecords), failure),
                                 WDatabase::kStatusError);
    else
        showDisplayStatus();
}
