// The SQL grid: its look, its cells read from the current result, the key and table of a
// clicked row, and editing a result cell with the window's cell editor.

#include "mainwindow/pages/sql/SQLPage.h"

#include <QImage>
#include <QScrollBar>

#include "app/dialogs/Dialogs.h"
#include "app/util/SqlTextHelpers.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/popover/PopOverControl.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/DisplayReads.h"
#include "mainwindow/pages/GridCells.h"
#include "mainwindow/pages/CellPopOver.h"
#include "mainwindow/pages/data/DataIcons.h"
#include "platform/Color.h"
#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/SqlStatements.h"

// Feeds the SQL grid from the page's current result and carries a cell edit from click to write to
// redraw. A paint takes values read back after edits (mEdited) first, then rows the record set
// holds in memory; a row not held is asked for and painted later. A click places the record set on
// the row, finds the table and key behind the clicked column and opens the cell editor with a
// CellData, which comes back in the callbacks. After a write the query runs again, or the one cell
// is read back into mEdited.
void SQLPage::attachGrid() {
    InfiniteListBox* grid = mWindow.SQLListBox();
    grid->GetData = [this](qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                           qint64& dy, QImage& picture) {
        return SQLListBox_GetData(row, column, type, text, colour, dx, dy, picture);
    };
    grid->NumberAt = [this](qint64 row, qint64 column) {
        // Looks in the same order as SQLListBox_GetData, so the number kind belongs to the value
        // the cell shows.
        if (!mSQLQuery || !mSQLQuery->rs) return GridText::NumberKind::None;
        if (auto it = mEdited.constFind({row, column}); it != mEdited.constEnd()) return GridCells::NumberKind(*it);
        return GridCells::NumberKind(mSQLQuery->rs->HeldField(row + 1, int(column + 1)));
    };
    grid->GetRowID = [this](qint64 row) { return SQLListBox_GetRowID(row); };
    grid->GetTableName = [this] { return SQLListBox_GetTableName(); };
    grid->CellClick = [this](qint64 row, qint64 column, qint64 type, const QString& rowID, const QString& table,
                             bool byMouse, bool contextual) {
        SQLListBox_CellClick(row, column, type, rowID, table, byMouse, contextual);
    };
    grid->PressWhileEditing = [this](qint64 row, qint64 column) {
        return CellPopOver::PressWhileShown(mWindow, *mWindow.SQLListBox(), CellData::kSQLGrid, row, column);
    };
    mThumbReleased = QObject::connect(grid->VScrollBar, &QScrollBar::sliderReleased, &mWindow, [this] { thumbReleased(); });
    // The open editor travels with its cell: at a row height of 20, a scroll of 3 rows moves it by
    // 60 pixels.
    grid->Scrolled = [this](qint64 dx, qint64 rows) {
        InfiniteListBox* g = mWindow.SQLListBox();
        if (g->PopOverControlVisible)
            mWindow.EditCellPopControl()->ScrollPopOver(int(dx), int(rows * g->RowHeight()));
    };
}

void SQLPage::SQLListBox_Open() {
    InfiniteListBox* grid = mWindow.SQLListBox();
    grid->Sortable = false;
    grid->ColumnsResizable = true;
    grid->VerticalSeparators = false;
    grid->setRowHeight(20);
}

// Grid rows count from 0 and record set rows from 1, so grid row 0 is GoToRow(1). The caller makes
// sure mSQLQuery is set. currentSeek remembers where the record set stands; code that moves it by
// another way must set currentSeek to -1, as the fill and the export do, or the early return would
// let cells be read from the wrong row.
bool SQLPage::seekTo(qint64 row) {
    SQLQuery& q = *mSQLQuery;
    if (row == q.currentSeek) return true;
    // A row behind the kept ones runs the query again: the page's own read.
    TracePause pause(mWindow);
    if (!mWindow.db || !q.rs || !mWindow.db->GoToRow(q.rs.get(), row + 1)) {
        mWindow.SetStatusMessage(QStringLiteral("GetData seek error for row ") + QString::number(row + 1),
                                 WDatabase::kStatusError);
        return false;
    }
    q.currentSeek = row;
    return true;
}

// Moves only to a row in memory, so a click or a key lookup does not start the query again.
bool SQLPage::seekHeld(qint64 row) {
    return mSQLQuery && mSQLQuery->rs && mSQLQuery->rs->IsHeld(row + 1) && seekTo(row);
}

// A paint reads only rows in memory, without moving the result: a row that is not is
// asked for and read from a timer (SQLFill.cpp), and painted once it is held.
bool SQLPage::SQLListBox_GetData(qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64&,
                                 qint64& dy, QImage& picture) {
    if (!mSQLQuery || !mSQLQuery->rs || !mWindow.db) return false;
    std::optional<DatabaseField> field;
    // The record set still holds what the query returned before the write, so the edited value
    // goes first.
    if (auto it = mEdited.constFind({row, column}); it != mEdited.constEnd()) {
        field = *it;
    } else if (!(field = mSQLQuery->rs->HeldField(row + 1, int(column + 1)))) {
        // While a statement holds the connection the row waits for the next paint.
        if (!mSQLQuery->rs->IsHeld(row + 1) && !mRunning && !mWindow.db->StatementRunning()) askForRow(row);
        return false;
    }
    return GridCells::Show(field, type, mWindow.mCurrentEncoding, -1, text, colour, dy, picture);
}

// Finds the first result column that leads to a table with a usable key and keeps the answer in
// mKey. A failed search is kept too, with ok false, so a result without a key is searched once and
// not at every click. The pointer is into mKey and is good only until mKey is reset or replaced.
const CellWriteBack::ResultKey* SQLPage::resultKey() {
    if (!mSQLQuery || !mSQLQuery->rs || !mWindow.db || mSQLQuery->type == QueryRows::kRunAsPlan) return nullptr;
    if (!mKey) {
        TracePause pause(mWindow);
        mKey = CellWriteBack::ResultKey{};
        for (int j = 0; j < mSQLQuery->rs->FieldCount(); ++j) {
            CellWriteBack::ResultKey k = CellWriteBack::FindResultKey(*mWindow.db, *mSQLQuery->rs, j);
            if (k.ok) {
                mKey = k;
                break;
            }
        }
    }
    return mKey->ok ? &*mKey : nullptr;
}

QString SQLPage::SQLListBox_GetTableName() {
    if (!mSQLQuery || mRunning || mSQLQuery->type == QueryRows::kRunAsPlan) return QString();
    if (const CellWriteBack::ResultKey* key = resultKey()) return key->table;
    return mSQLQuery->tableName;
}

// The key values are read from the record set's current row, so a row that cannot be placed from
// memory has an empty answer even when the result has a key.
QString SQLPage::SQLListBox_GetRowID(qint64 row) {
    if (!mSQLQuery || mRunning || mSQLQuery->type == QueryRows::kRunAsPlan) return QString();
    const CellWriteBack::ResultKey* key = resultKey();
    if (!key || !seekHeld(row)) return QString();
    return QueryRows::keyText(CellWriteBack::ReadRowKey(*mSQLQuery->rs, *key));
}

void SQLPage::SQLListBox_CellClick(qint64 row, qint64 column, qint64 colTag, const QString& rowID,
                                   const QString& tableName, bool byMouse, bool) {
    if (!mSQLQuery || mRunning || mSQLQuery->type == QueryRows::kRunAsPlan || !mWindow.db) return;
    if (!CellPopOver::Editable(mWindow, rowID, tableName)) return;
    // The seek comes before the key and the value are read, since both are taken from the current
    // row.
    if (!seekHeld(row)) {
        mWindow.SetStatusMessage(QStringLiteral("Unable to seek to current row."), WDatabase::kStatusWarning);
        return;
    }
    RecordSet& rs = *mSQLQuery->rs;
    // Columns count from 0 here and from 1 in IdxField: of 3 columns, 0 to 2 pass and column 2
    // reads field 3.
    if (column < 0 || column >= rs.FieldCount()) return;
    // The key is looked up for the clicked column, not taken from resultKey(). In a join of orders
    // and customers, resultKey() may name orders because its columns come first, while a click on
    // a customer's name must write to customers.
    CellWriteBack::ResultKey origin;
    {
        TracePause pause(mWindow);
        origin = CellWriteBack::FindResultKey(*mWindow.db, rs, int(column));
    }
    if (!origin.ok) {
        mWindow.SetStatusMessage(origin.message, WDatabase::kStatusWarning);
        return;
    }
    const CellWriteBack::RowKey key = CellWriteBack::ReadRowKey(rs, origin);
    if (!key.isValid()) {
        mWindow.SetStatusMessage(QStringLiteral("Unable to seek to current row."), WDatabase::kStatusWarning);
        return;
    }
    DatabaseField value = rs.IdxField(int(column + 1));
    if (auto it = mEdited.constFind({row, column}); it != mEdited.constEnd()) value = *it;

    InfiniteListBox* grid = mWindow.SQLListBox();
    // Table, column and key are fixed at the click, so the later write does not depend on where
    // the record set stands by then.
    auto d = std::make_shared<CellData>();
    d->row = row;
    d->column = column;
    d->listBoxTag = CellData::kSQLGrid;
    d->tableName = origin.table;
    d->schemaName = origin.schema;
    d->columnName = origin.column;  // the origin column, never the heading
    d->key = key;
    // A result column's kind is that of its first row's value: a text in a column that began
    // with a number is still text, and stays text when written back.
    d->tag = value.Kind() == SqlKind::Text && colTag == CellData::kTagNumeric ? CellData::kTagOther : colTag;
    d->rowID = rowID;
    CellPopOver::Show(mWindow, *grid, d, value, byMouse,
                      {[this](const CellDataPtr& data) { ListBoxCellUpdateCallback(data); },
                       [this](qint64 tag) { ListBoxCellCancelCallback(tag); },
                       [this](const CellDataPtr& data) { ListBoxExternalEditorCallback(data); }});
}

void SQLPage::clearEditorFlag() { mWindow.SQLListBox()->PopOverControlVisible = false; }

// The order of the cases matters: a read-only cell and a switch to the record editor end before
// changed is looked at, so neither writes here. The two refusals set d->refused and return with
// PopOverControlVisible still on.
void SQLPage::ListBoxCellUpdateCallback(const CellDataPtr& d) {
    if (!d) return;
    if (d->tag == CellData::kTagReadOnly) {
        // This case does not look at which list opened the editor, so the flags of both are
        // cleared.
        mWindow.AnalyzeListBox()->PopOverControlVisible = false;
        clearEditorFlag();
        return;
    }
    InfiniteListBox* grid = mWindow.SQLListBox();
    if (d->openRecordEditor) {
        clearEditorFlag();
        const auto& editor = MainWindowHooks::need(MainWindowHooks::instance().RecordEditor, "RecordEditor");
        if (editor(mWindow, d->tableName, d->rowID)) refreshAfterWrite(*d);
        return;
    }
    if (!d->changed) {
        clearEditorFlag();
        if (d->gotoNextCell) grid->ClickNext(d->row, d->column);
        return;
    }
    Database* db = mWindow.db.get();
    if (!db) {
        clearEditorFlag();
        return;
    }
    // Nothing written (a statement of the page still runs, or the engine refused the value):
    // the editor stays open with the typed value, to try again.
    if (mRunning) {
        d->refused = true;
        mWindow.SetStatusMessage(QStringLiteral("The value was not written while a statement runs: Update again when "
                                                "it has ended, or Cancel."),
                                 WDatabase::kStatusWarning);
        return;
    }
    const CellWriteBack::WriteOutcome outcome = CellPopOver::Write(*db, d->toEdit());
    if (!outcome.ok) {
        d->refused = true;
        Dialogs::ShowError(outcome.message, outcome.statement, &mWindow);
        return;
    }
    // The refresh comes before ClickNext, so that the next editor opens on the values as they
    // stand after the write.
    refreshAfterWrite(*d);
    clearEditorFlag();
    if (d->gotoNextCell) grid->ClickNext(d->row, d->column);
}

void SQLPage::refreshAfterWrite(const CellData& d) {
    Database* db = mWindow.db.get();
    InfiniteListBox* grid = mWindow.SQLListBox();
    const QString text = Utils::FixSQLiteEOL(editorText().trimmed());
    bool rerun = false;
    {
        TracePause pause(mWindow);
        bool returning = false;
        const bool query = IsQuery(text, &returning);
        // A local connection lets the engine judge every statement; otherwise the text alone
        // decides. A SELECT runs again, so its computed columns, order and filter follow the new
        // value. An INSERT ... RETURNING gives rows too but would insert a second time, so only
        // the cell is read back.
        if (SQLiteConnection* sqlite = db ? db->Local() : nullptr) rerun = query && SqlStatements::AllReadOnly(*sqlite, text);
        else rerun = query && !returning;
    }
    if (rerun) {
        // With the grid at row 1000, the run is asked for 1000 rows plus kFirstRows, so the old
        // position can be set again if the result still reaches it.
        const qint64 h = grid->HScrollBarValue(), v = grid->VScrollBarValue();
        // As far as the grid is scrolled, so that it can stay there; the user ran the text
        // once, and it was logged then.
        {
            TracePause pause(mWindow);
            PerformSQLQuery(text, QueryRows::kRunAsTyped, v + QueryRows::kFirstRows);
        }
        grid->SetScrollbarValues(h, v);
        return;
    }
    // The text would change the database again: read the written cell back instead.
    QString from = SqlQuote::identifier(d.tableName);
    // Schema and table are quoted apart: quoted together, main.notes would be a single table name.
    if (!d.schemaName.isEmpty()) from = SqlQuote::identifier(d.schemaName) + u'.' + from;
    std::unique_ptr<RecordSet> rs;
    {
        TracePause pause(mWindow);
        rs = db->SQLSelect(QStringLiteral("SELECT ") + SqlQuote::identifier(d.columnName) + QStringLiteral(" FROM ") +
                               from + QueryRows::keyCondition(d.key) + u';',
                           d.key.values);
    }
    // The value comes from the database and not from the editor, because the engine can store
    // something else than was typed: in SQLite the text 12 put into an INTEGER column becomes a
    // number. When the key finds no row, mEdited stays as it is.
    if (rs && !rs->AfterLastRow()) mEdited.insert({d.row, d.column}, rs->IdxField(1));
    grid->ReloadData();
}

void SQLPage::ListBoxCellCancelCallback(qint64) { clearEditorFlag(); }

// The flag is cleared before the hook runs, so the grid already counts the cell editor as closed
// while the preview works on the blob it held.
void SQLPage::ListBoxExternalEditorCallback(const CellDataPtr& d) {
    if (!d) return;
    clearEditorFlag();
    MainWindowHooks::need(MainWindowHooks::instance().ShowBLOBPreview, "ShowBLOBPreview")(mWindow, d->tableName, d->columnName, d->rowID,
                                                                            d->currentBlob);
}
