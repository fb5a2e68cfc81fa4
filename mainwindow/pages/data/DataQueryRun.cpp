// The Data page's query: building and running it with the object's filters and sort, the
// record set's moves, and the grid's questions for a row's key and the table's name.

#include "mainwindow/pages/data/DataPage.h"

#include <QTableWidget>

#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/popover/PopOverControl.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/pages/data/FilterRows.h"
#include "platform/db/ReadBudget.h"
#include "platform/db/SQLite3Database.h"

// Joins the object's stored filters, runs the query with them, and hands back what
// QueryRows::browse answers. The filter list on screen is not touched here; refillFilterList fills
// it from the same rows.
std::unique_ptr<DataQuery> DataPage::PerformDataQuery(const QString& name, qint64 kind, const QString& orderBy,
                                                      bool* cancelled, QString* error, qint64 rows) {
    if (cancelled) *cancelled = false;
    Database* db = mWindow.db.get();
    if (!db) {
        if (error) *error = QStringLiteral("The database is closed.");
        return nullptr;
    }
    // Filters apply to tables and views only, never to system tables.
    FilterRows::Joined filters;
    // Without the helper database the object is read unfiltered; the joined texts and values then
    // stay empty.
    if ((kind == 1 || kind == QueryRows::kView) && mWindow.dbm)
        filters = FilterRows::Join(FilterRows::ForTable(*mWindow.dbm, name));

    QueryRows::BrowseError failure;
    std::unique_ptr<DataQuery> q;
    bool stopped = false;
    {
        GridRead read(mWindow, mWindow.DataListBox(), QStringLiteral("Reading the rows of %1...").arg(name));
        const ReadBudget budget(db);
        q = QueryRows::browse(*db, name, kind, filters.where, orderBy, filters.params, filters.display, &failure,
                              rows);
        // The cancel state has to be copied out here, because the progress belongs to read, which
        // ends with this block.
        stopped = read.progress().cancelled();
    }
    // A cancel counts only when no query came back; one that came too late to stop the query
    // leaves cancelled false.
    if (!q) {
        if (cancelled) *cancelled = stopped;
        if (error) *error = failure.message;
    }
    return q;
}

void DataPage::refillFilterList(const QString& name, qint64 kind) {
    QTableWidget* list = filterList();
    list->setRowCount(0);
    if ((kind != 1 && kind != QueryRows::kView) || !mWindow.dbm) return;
    // Same lookup as the query's, so the list shows the filters in the order in which they are
    // joined. Each item carries only the filter's id, as text, which filterIdOfRow turns back into
    // a number.
    for (const FilterRows::Filter& f : FilterRows::ForTable(*mWindow.dbm, name)) {
        const int row = list->rowCount();
        list->insertRow(row);
        auto* item = new QTableWidgetItem(QString());
        item->setData(Qt::UserRole, QString::number(f.id));
        list->setItem(row, 0, item);
    }
}

qint64 DataPage::filterIdOfRow(int row) const {
    const QTableWidgetItem* item = filterList()->item(row, 0);
    return item ? item->data(Qt::UserRole).toString().toLongLong() : 0;
}

// A missing database or record set ends in the same message as a failed move.
bool DataPage::GoToRow(RecordSet* rs, qint64 row1) {
    Database* db = mWindow.db.get();
    TracePause pause(mWindow);
    const ReadBudget budget(mWindow.db.get());
    if (db && rs && db->GoToRow(rs, row1)) return true;
    mWindow.SetStatusMessage(QStringLiteral("GetData seek error for row ") + QString::number(row1),
                             WDatabase::kStatusError);
    return false;
}

// While the page is busy the answer is empty, since no statement may run on the connection then.
QString DataPage::DataListBox_GetRowID(qint64 row) {
    if (!mDataQuery || !mWindow.db || mBusy) return QString();
    TracePause pause(mWindow);
    const ReadBudget budget(mWindow.db.get());
    return QueryRows::dataRowID(*mWindow.db, *mDataQuery, row);
}

// Empty for a view as well as for no query; a system table does give its name.
QString DataPage::DataListBox_GetTableName() {
    if (!mDataQuery || mDataQuery->Tag == QueryRows::kView) return QString();
    return mDataQuery->Name;
}

void DataPage::DataListBox_Scrolled(qint64 dx, qint64 rows) {
    InfiniteListBox* grid = mWindow.DataListBox();
    if (!grid->PopOverControlVisible) return;
    // The grid scrolls by rows, the editor by pixels: 3 rows of 20 pixels move it by 60.
    mWindow.EditCellPopControl()->ScrollPopOver(int(dx), int(rows * grid->RowHeight()));
}

CellWriteBack::RowKey DataPage::rowKeyAt(qint64 row) {
    CellWriteBack::RowKey key;
    if (!mDataQuery || !mWindow.db) return key;
    {
        TracePause pause(mWindow);
        const ReadBudget budget(mWindow.db.get());
        key = QueryRows::dataRowKey(*mWindow.db, *mDataQuery, row);
    }
    mDataQuery->currentSeek = -1;
    // Without key columns an invalid key is no error and stays silent. The message counts from 1,
    // so row 4 is reported as row 5.
    if (!key.isValid() && !mDataQuery->keyColumns.isEmpty())
        mWindow.SetStatusMessage(QStringLiteral("GetData seek error for row ") + QString::number(row + 1),
                                 WDatabase::kStatusError);
    return key;
}
