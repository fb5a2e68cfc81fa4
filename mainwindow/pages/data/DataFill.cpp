// Reading the rest of a large table after its first screenfuls are shown: slices of about
// kDataSliceMilliseconds run from a zero timer, so the window paints, scrolls and answers
// between them. A slice runs under StatementProgress: one that takes long (the full sort of
// a sorted table, a filter that finds few rows) gets the progress window after its delay,
// and Escape there interrupts it. Escape between slices stops the reading too. Either way
// the rows read stay and the grid keeps them.

#include "mainwindow/pages/data/DataPage.h"

#include <QElapsedTimer>

#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/controls/StatementProgress.h"
#include "mainwindow/pages/data/DataBusy.h"
#include "platform/KeyState.h"
#include "platform/db/Database.h"

namespace {
constexpr qint64 kDataSliceMilliseconds = 25;
constexpr qint64 kDataSliceRows = 8192;  // rows between looks at the time
constexpr int kDataInterrupted = 9;      // the engine's code of an interrupted statement
}  // namespace

bool DataPage::filling() const { return mFillTimer && mFillTimer->isActive(); }

void DataPage::startFill() {
    if (!mDataQuery || QueryRows::readDone(*mDataQuery)) {
        stopFill();
        return;
    }
    mFillEscape = std::make_unique<KeyPressWatch>(Qt::Key_Escape);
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

void DataPage::fillSlice() {
    // Other long work holds the connection (a slice's own progress lets events through,
    // this timer's among them): the next turn reads on.
    if (mBusy) return;
    DataQuery* q = mDataQuery.get();
    Database* db = mWindow.db.get();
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
    {
        DataBusy busy(mBusy);
        StatementProgress progress(&mWindow, db, QStringLiteral("Reading the rows of %1...").arg(q->Name));
        QElapsedTimer slice;
        slice.start();
        do {
            done = QueryRows::readMore(*db, *q, q->numRecords + kDataSliceRows, &failure);
        } while (!done && slice.elapsed() < kDataSliceMilliseconds && !progress.cancelled());
    }
    showFillProgress(done, failure.code, failure.message);
}

void DataPage::fillTo(qint64 row) {
    DataQuery* q = mDataQuery.get();
    Database* db = mWindow.db.get();
    if (!q || !db || mBusy || row < q->numRecords || QueryRows::readDone(*q)) return;
    QueryRows::BrowseError failure;
    bool done = false;
    {
        DataBusy busy(mBusy);
        StatementProgress progress(&mWindow, db, QStringLiteral("Reading the rows of %1...").arg(q->Name));
        done = QueryRows::readMore(*db, *q, row + 1, &failure);
    }
    showFillProgress(done, failure.code, failure.message);
}

void DataPage::showFillProgress(bool done, int failureCode, const QString& failure) {
    const DataQuery& q = *mDataQuery;
    mWindow.DataListBox()->setRowCount(q.numRecords);
    mWindow.DataListBox()->update();
    if (!done) {
        mWindow.SetStatusMessage(QStringLiteral("Reading the rows of %1... %2 so far").arg(q.Name, QString::number(q.numRecords)),
                                 WDatabase::kStatusMessage);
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
