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
#include "mainwindow/pages/GridCells.h"
#include "mainwindow/pages/DisplayReads.h"
#include "platform/Text.h"
#include "platform/db/Database.h"
#include "platform/db/ReadBudget.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SQLite3VM.h"
#include "schema/DatabaseExtensions.h"

void DataPage::attachEditing() {
    InfiniteListBox* grid = mWindow.DataListBox();
    grid->GetData = [this](qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                           qint64& dy, QImage& picture) {
        return DataListBox_GetData(row, column, type, text, colour, dx, dy, picture);
    };
    grid->NumberAt = [this](qint64 row, qint64 column) {
        if (!mDataQuery || !mWindow.db) return GridText::NumberKind::None;
        // The cell was just read for its text: held, so nothing is stepped here.
        TracePause pause(mWindow);
        return GridCells::NumberKind(QueryRows::dataCell(*mWindow.db, *mDataQuery, row, column, true));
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
    grid->PressWhileEditing = [this](qint64 row, qint64 column) {
        return CellPopOver::PressWhileShown(mWindow, *mWindow.DataListBox(), CellData::kDataGrid, row, column);
    };
}

std::unique_ptr<RecordSet> DataPage::fetchRow(const QString& table, const CellWriteBack::RowKey& key) {
    Database* db = mWindow.db.get();
    if (!db || !mDataQuery || !key.isValid()) return nullptr;
    const QString head = mDataQuery->hasRowIDColumn ? QStringLiteral("SELECT %1, * FROM ").arg(mDataQuery->rowIDName)
                                                    : QStringLiteral("SELECT * FROM ");
    std::unique_ptr<RecordSet> rs;
    {
        TracePause pause(mWindow);
        rs = db->SQLSelect(head + DatabaseExtensions::SQLiteEscape(table) + QueryRows::keyCondition(key) + u';',
                           key.values);
    }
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
    if (edit && editInPart(row, column, colTag, rowID, tableName, key, byMouse)) return;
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

namespace {
// A value of more bytes than this comes over in part: its first kPartBytes.
constexpr qint64 kWholeUpTo = qint64(1) << 20;
constexpr qint64 kPartBytes = qint64(64) << 10;

// The first part of a text, cut where no character of it is cut (as far as the encoding
// tells from the bytes).
QByteArray textPart(QByteArray bytes, const TextEncoding& encoding) {
    if (encoding.isNull() || encoding.code() == TextEncoding::Utf8) {
        bytes.truncate(TextEncoding::wholeUtf8Length(bytes));
        return bytes;
    }
    bytes.truncate(bytes.size() - bytes.size() % 4);  // whole units of UTF-16 and UTF-32
    return bytes;
}
}  // namespace

// A large value opens with its first part, read through the engine's incremental reading
// by the row's rowid; the editor reads the rest when it needs it (scrolling past the part,
// saving it), once, as it is then. A value up to kWholeUpTo, or of another class, takes the
// usual way: the whole row read afresh.
bool DataPage::editInPart(qint64 row, qint64 column, qint64 colTag, const QString& rowID, const QString& tableName,
                          const CellWriteBack::RowKey& key, bool byMouse) {
    SQLiteConnection* sqlite = mWindow.db ? mWindow.db->Local() : nullptr;
    const SQLite3VM* rowStatement = mDataQuery->rowStatement.get();
    if (!sqlite || !mDataQuery->hasRowIDColumn || !rowStatement || column < 1 || column > rowStatement->ColumnCount())
        return false;
    bool isNumber = false;
    const qint64 rowid = rowID.toLongLong(&isNumber);
    if (!isNumber) return false;
    const QString name = rowStatement->ColumnName(int(column - 1));
    const QString rowIDName = mDataQuery->rowIDName;
    SQLiteConnection::ValuePart part;
    {
        TracePause pause(mWindow);
        if (!sqlite->ReadValuePart(QString(), tableName, name, rowIDName, rowid, 0, kPartBytes, part)) return false;
    }
    const bool blob = part.kind == SqlKind::Blob;
    if ((!blob && part.kind != SqlKind::Text) || part.size <= kWholeUpTo) return false;

    const TextEncoding encoding = mWindow.mCurrentEncoding;
    auto d = std::make_shared<CellData>();
    d->row = row;
    d->column = column;
    d->tableName = tableName;
    d->tag = colTag;
    d->key = key;
    d->rowID = rowID;
    d->columnName = name;
    d->listBoxTag = CellData::kDataGrid;
    d->valueSize = part.size;
    QPointer<WDatabase> window(&mWindow);
    d->readWhole = [window, sqlite, tableName, name, rowIDName, rowid, blob, encoding](QByteArray& bytes, QString& text) {
        if (!window || window->db.get() != static_cast<Database*>(sqlite)) return false;
        SQLiteConnection::ValuePart whole;
        TracePause pause(*window);
        if (!sqlite->ReadValuePart(QString(), tableName, name, rowIDName, rowid, 0, sqlite->LengthLimit(), whole) ||
            whole.kind != (blob ? SqlKind::Blob : SqlKind::Text))
            return false;
        if (blob) bytes = whole.bytes;
        else text = Utils::SafeGetData(whole.bytes, encoding, -1);
        return true;
    };
    const DatabaseField value(name, blob ? SqlValue::blob(part.bytes) : SqlValue::text(textPart(part.bytes, encoding)));
    CellPopOver::Show(mWindow, *mWindow.DataListBox(), d, value, byMouse,
                      {[this](const CellDataPtr& data) { ListBoxCellUpdateCallback(data); },
                       [this](qint64 tag) { ListBoxCellCancelCallback(tag); },
                       [this](const CellDataPtr& data) { ListBoxExternalEditorCallback(data); }});
    return true;
}

// A BLOB by the value's storage class (as the grid shows it), in a column of any type.
bool DataPage::holdsBlob(qint64 row, qint64 column, qint64 colTag) {
    if (!mWindow.db || !mDataQuery) return false;
    TracePause pause(mWindow);
    const ReadBudget budget(mWindow.db.get());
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
        // Nothing was written: the editor stays open with the typed value, to try again.
        d->refused = true;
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
