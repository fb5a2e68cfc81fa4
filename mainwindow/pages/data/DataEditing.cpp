// Editing the Data grid's cells: clicks and double clicks, the cell editor's three
// callbacks, the write-back (CellWriteBack: one UPDATE with the value and the row's key
// bound) and the refresh after it, and the BLOB viewer.

#include "mainwindow/pages/data/DataPage.h"

#include "app/dialogs/Dialogs.h"
#include "app/util/SqlTextHelpers.h"
#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/popover/PopOverControl.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/CellPopOver.h"
#include "platform/Text.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "schema/DatabaseExtensions.h"

void DataPage::attachEditing() {
    InfiniteListBox* grid = mWindow.DataListBox();
    grid->GetData = [this](qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                           qint64& dy, QImage& picture) {
        return DataListBox_GetData(row, column, type, text, colour, dx, dy, picture);
    };
    grid->GetRowID = [this](qint64 row) { return DataListBox_GetRowID(row); };
    grid->GetTableName = [this] { return DataListBox_GetTableName(); };
    grid->SortBy = [this](const QString& column, bool ascending) { DataListBox_SortBy(column, ascending); };
    grid->Scrolled = [this](qint64 dx, qint64 rows) { DataListBox_Scrolled(dx, rows); };
    grid->CellClick = [this](qint64 row, qint64 column, qint64 type, const QString& rowID, const QString& table,
                             bool byMouse, bool contextual) {
        DataListBox_CellClick(row, column, type, rowID, table, byMouse, contextual);
    };
    grid->CellDoubleClick = [this](qint64 row, qint64 column, qint64 type, const QString& rowID,
                                   const QString& table) { DataListBox_CellDoubleClick(row, column, type, rowID, table); };
}

std::unique_ptr<RecordSet> DataPage::fetchRow(const QString& table, const CellWriteBack::RowKey& key) {
    Database* db = mWindow.db.get();
    if (!db || !mDataQuery || !key.isValid()) return nullptr;
    const QString head = mDataQuery->hasRowIDColumn ? QStringLiteral("SELECT %1, * FROM ").arg(mDataQuery->rowIDName)
                                                    : QStringLiteral("SELECT * FROM ");
    const bool traced = mWindow.mDisableTrace;
    mWindow.mDisableTrace = true;
    auto rs = db->SQLSelect(head + DatabaseExtensions::SQLiteEscape(table) + QueryRows::keyCondition(key) + u';',
                            key.values);
    mWindow.mDisableTrace = traced;
    if (!rs || rs->AfterLastRow()) return nullptr;
    return rs;
}

void DataPage::DataListBox_CellClick(qint64 row, qint64 column, qint64 colTag, const QString& rowID,
                                     const QString& tableName, bool byMouse, bool forceEdit) {
    if (!mDataQuery || mDataQuery->Tag == QueryRows::kView || mBusy) return;
    if (!CellPopOver::Editable(mWindow, rowID, tableName)) return;
    ActionBar* bar = mWindow.DataActionBar();
    bar->RemoveButtonEnabled = true;
    if (!bar->customButtons.empty()) bar->customButtons[0]->enabled = true;
    bar->update();

    InfiniteListBox* grid = mWindow.DataListBox();
    const bool edit = grid->PopOverEnabled || forceEdit;
    // Without inline editing a click only selects the row, unless its cell holds a BLOB.
    if (!edit && (row >= grid->RowCount() || !holdsBlob(row, column, colTag))) return;
    // Only going on past the last row asks for a new record.
    if (row >= grid->RowCount()) {
        if (runRecordEditor(mDataQuery->Name, QStringLiteral("0"))) ShowAgain();
        return;
    }
    const CellWriteBack::RowKey key = rowKeyAt(row);
    if (!key.isValid()) return;
    const std::unique_ptr<RecordSet> rs = fetchRow(tableName, key);
    if (!rs || column < 0 || column >= rs->ColumnCount()) return;
    const int field = int(column);
    // The row id column writes the row id under the alias that reads it.
    const bool rowIDColumn = mDataQuery->hasRowIDColumn && column == 0;
    const QString origin = rowIDColumn ? mDataQuery->rowIDName
                                       : (rs->ColumnOriginName(field).isEmpty() ? rs->ColumnName(field)
                                                                                 : rs->ColumnOriginName(field));
    const DatabaseField value = rs->IdxField(field + 1);

    if (!edit) {  // a BLOB cell with inline editing off: the viewer
        DoBLOBPreview(tableName, origin, rowID, value.NativeValue(), key);
        return;
    }

    auto d = std::make_shared<CellData>();
    d->row = row;
    d->column = column;
    d->tableName = tableName;
    d->tag = colTag;
    d->key = key;
    if (mDataQuery->hasRowIDColumn) d->rowID = rowID;
    else d->userData = QStringLiteral("key: ") + rowID;
    d->columnName = origin;
    d->listBoxTag = CellData::kDataGrid;
    CellPopOver::Show(mWindow, *grid, d, value, byMouse,
                      {[this](const CellDataPtr& data) { ListBoxCellUpdateCallback(data); },
                       [this](qint64 tag) { ListBoxCellCancelCallback(tag); },
                       [this](const CellDataPtr& data) { ListBoxExternalEditorCallback(data); }});
}

// A BLOB by the value's storage class (as the grid shows it), in a column of any type.
bool DataPage::holdsBlob(qint64 row, qint64 column, qint64 colTag) {
    if (!mWindow.db || !mDataQuery) return false;
    const std::optional<DatabaseField> value = QueryRows::dataCell(*mWindow.db, *mDataQuery, row, column);
    return value ? value->Kind() == SqlKind::Blob : colTag == CellData::kTagBlob;
}

void DataPage::DataListBox_CellDoubleClick(qint64, qint64, qint64, const QString& rowID, const QString& tableName) {
    if (mWindow.DataListBox()->PopOverEnabled || !mDataQuery || mBusy) return;
    if (!mDataQuery->hasRowIDColumn) {
        mWindow.SetStatusMessage(QStringLiteral("Edit Record: %1 has no rowid; edit its rows in the grid.").arg(tableName),
                                 WDatabase::kStatusWarning);
        return;
    }
    if (runRecordEditor(tableName, rowID)) ShowAgain();
}

void DataPage::clearEditorFlag(qint64 listBoxTag) {
    if (listBoxTag == CellData::kDataGrid) mWindow.DataListBox()->PopOverControlVisible = false;
    else if (listBoxTag == CellData::kSQLGrid) mWindow.SQLListBox()->PopOverControlVisible = false;
}

void DataPage::goToNextCell(qint64 row, qint64 column) {
    InfiniteListBox* grid = mWindow.DataListBox();
    grid->PopOverControlVisible = false;  // the next cell's click sets it again as it opens
    const bool wrap = column + 1 >= grid->ColumnCount();
    // The last row read is not the last row while the rest is being read.
    if (wrap) fillTo(row + 1);
    if (wrap && row + 1 >= grid->RowCount()) {
        // Past the last row: a new record.
        if (mDataQuery && runRecordEditor(mDataQuery->Name, QStringLiteral("0"))) ShowAgain();
        return;
    }
    grid->ClickNext(row, column);
}

void DataPage::ListBoxCellUpdateCallback(const CellDataPtr& d) {
    if (!d) return;
    if (d->tag == CellData::kTagReadOnly) {
        mWindow.AnalyzeListBox()->PopOverControlVisible = false;
        mWindow.SQLListBox()->PopOverControlVisible = false;
        return;
    }
    const qint64 grid = d->listBoxTag;
    if (d->openRecordEditor) {
        clearEditorFlag(grid);
        if (runRecordEditor(d->tableName, d->rowID) && grid == CellData::kDataGrid && mDataQuery) ShowAgain();
        return;
    }
    if (!d->changed) {
        if (d->gotoNextCell && grid == CellData::kDataGrid) goToNextCell(d->row, d->column);
        else clearEditorFlag(grid);
        return;
    }
    Database* db = mWindow.db.get();
    if (!db) {
        clearEditorFlag(grid);
        return;
    }
    const CellWriteBack::WriteOutcome outcome = CellPopOver::Write(*db, d->toEdit());
    if (!outcome.ok) {
        clearEditorFlag(grid);
        Dialogs::ShowError(outcome.message, outcome.statement, &mWindow);
        return;
    }
    if (grid == CellData::kDataGrid && mDataQuery) {
        DataQuery& q = *mDataQuery;
        bool keyChanged = false;
        for (const QString& k : q.keyColumns) keyChanged = keyChanged || Text::equalsIgnoreCase(k, d->columnName);
        if (q.isComplete || keyChanged) {
            // Whole rows held in rs, or a row's key changed: the query runs again, sorted.
            const QString name = q.Name, sort = q.SortBy;
            const qint64 kind = q.Tag;
            SelectDataSourceListBox(name, kind, sort, false);
        } else {
            q.cache.clear();
            q.currentSeek = -1;
            mWindow.DataListBox()->ReloadData();
        }
        if (d->gotoNextCell) {
            goToNextCell(d->row, d->column);
            return;
        }
    }
    clearEditorFlag(grid);
}

void DataPage::ListBoxCellCancelCallback(qint64 listBoxTag) { clearEditorFlag(listBoxTag); }

void DataPage::ListBoxExternalEditorCallback(const CellDataPtr& d) {
    if (!d) return;
    clearEditorFlag(d->listBoxTag);
    DoBLOBPreview(d->tableName, d->columnName, d->rowID, d->currentBlob, d->key);
}

void DataPage::DoBLOBPreview(const QString& table, const QString& column, const QString& rowid, QByteArray value,
                             const CellWriteBack::RowKey& key) {
    if (value.isEmpty()) {
        const std::unique_ptr<RecordSet> rs = fetchRow(table, key);
        if (!rs) return;
        for (int j = 0; j < rs->ColumnCount(); ++j)
            if (Text::equalsIgnoreCase(rs->ColumnOriginName(j), column) || Text::equalsIgnoreCase(rs->ColumnName(j), column)) {
                value = rs->IdxField(j + 1).NativeValue();
                break;
            }
    }
    MainWindowHooks::need(MainWindowHooks::instance().ShowBLOBPreview, "ShowBLOBPreview")(mWindow, table, column, rowid, value);
}
