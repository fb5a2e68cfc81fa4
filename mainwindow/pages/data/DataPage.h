#pragma once
// The Data page: the database's tables, system tables and views as a tree
// (DataSourceListbox) over the filters of the shown object (DataHeader, DataFiltersListbox,
// DataFiltersActionBar) on the left; on the right the data grid (DataListBox), a splitter,
// the query's text (DataSQL) and the action bar (DataActionBar).
//
// Shown object: mDataQuery (QueryRecords.h), null while none is shown. It is replaced as a
// whole by each display (a selection, a sort, a reload after filters, rows or cells
// changed); a display that fails leaves none, one that is cancelled leaves the old one.
// The grid holds no rows: it asks for each painted cell (DataCells.cpp), read by row id on
// SQLite connections, whole on a server or for views and tables without a row id.
//
// Rows are named for edits and removals by their row id under an alias no column takes,
// else by the whole primary key (a table WITHOUT ROWID); a table with neither cannot be
// edited. Any code that moves the query's record set for its own purposes (the click's row
// key, removing, the record editor) sets currentSeek to -1, so the next cell read places
// the record set again.
//
// The cell editor (the window's EditCellPopControl) is open over the grid while the grid's
// PopOverControlVisible is set; every way out of the editor's callbacks clears it, except
// going on to the next cell, whose click sets it again, and a write that failed, which
// keeps the editor open with the typed value (CellData::refused).
//
// A display reads a few screenfuls of row ids and shows them at once; the rest is read in
// slices between events (DataFill.cpp), the grid's row count and the status line ("Reading
// the rows of t... N so far. Escape stops.") growing with them, until the final figure. A
// sorted table shows its top rows first and sorts in full with the first slice, keeping
// the count it had meanwhile; the status line says the rows are being sorted, and a jump
// to the end of the grid meanwhile lands at the real end once the order is known (that
// slice reads on to the end). Escape stops the reading and keeps the rows read; a new
// display replaces it at once. A view's count stops at its budget ("More than N rows");
// its further rows are read as the grid comes near them.
//
// Long work runs on the event-loop thread under StatementProgress. Reading rows (a
// display's first rows, a slice that takes long: the full sort, a filter that finds few
// rows) runs in place: no window and no modality, the grid keeps scrolling over the rows
// held, the status line says Escape stops it. Removing many rows gets the progress window
// after about 100 ms. Escape (or the progress window's closing) cancels. Meanwhile the
// page is busy: it refuses other commands, and the grid paints only rows already held (no
// statement may run on the connection inside its progress call back). A cancelled display
// leaves the panel as it was; a cancelled removal rolls back.
//
// The windows of other folders (the record editor, the BLOB viewer, the export window) are
// reached through MainWindowHooks.

#include <QPointer>
#include <QString>
#include <QTimer>
#include <memory>
#include <vector>

#include "controls/popover/CellData.h"
#include "controls/sourcelist/SourceListItem.h"
#include "mainwindow/pages/DBPage.h"
#include "schema/CellWriteBack.h"

struct DataQuery;
class Color;
class KeyPressWatch;
class QImage;
class QTableWidget;
class RecordSet;

class DataPage : public DBPage {
public:
    explicit DataPage(WDatabase& window);
    ~DataPage() override;

    void AttachHandlers() override;
    void Open() override;
    FormattedText* Editor() const override;
    void StructureChanged(int kind) override;

    // The shown object's query; null while none is shown.
    std::unique_ptr<DataQuery> mDataQuery;
    bool busy() const { return mBusy; }

    // ---- the tree and showing an object (DataPage.cpp) -----------------------------------
    void DataSourceListbox_Open();
    void SetUpDataSourceListBox();
    void DataSourceListbox_SelectedItem(const SourceListItemPtr& item);
    void DataSourceListbox_NoSelection();
    // Shows a table (1), view (2) or system table (9), sorted by orderBy (empty or
    // " ORDER BY ..."); reset empties the panel for it first. Answers whether it is shown.
    // Reads rows rows (at least the first screenfuls) before it shows them; the rest
    // follows in slices.
    bool SelectDataSourceListBox(const QString& name, qint64 kind, const QString& orderBy, bool reset,
                                 qint64 rows = 0);
    // Shows the shown object again with its sort (after filters, rows or cells changed).
    void ShowAgain();
    void DataListBox_SortBy(const QString& column, bool ascending);
    // Database > Edit Table > table: the record editor on the table's first record.
    bool EditTableItem(const QString& table);

    // ---- the query (DataQueryRun.cpp) ---------------------------------------------------
    // Builds and runs the query of an object, with its filters (tables and views) and the
    // sort; appends the filters' rows to the filter list. Null on failure or cancel (then
    // cancelled is set, when given).
    std::unique_ptr<DataQuery> PerformDataQuery(const QString& name, qint64 kind, const QString& orderBy,
                                                bool* cancelled = nullptr, QString* error = nullptr, qint64 rows = -1);
    // Moves a record set to a row counted from 1; a failure says so in the status line.
    bool GoToRow(RecordSet* rs, qint64 row1);
    QString DataListBox_GetRowID(qint64 row);
    QString DataListBox_GetTableName();
    void DataListBox_Scrolled(qint64 dx, qint64 rows);
    // The key of a grid row (a foreign move: currentSeek becomes -1); invalid when none.
    CellWriteBack::RowKey rowKeyAt(qint64 row);

    // ---- cells (DataCells.cpp) -------------------------------------------------------------
    void DataListBox_Open();
    bool DataListBox_GetData(qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                             qint64& dy, QImage& picture);

    // ---- filters (DataFilters.cpp) ---------------------------------------------------------
    void DataFiltersActionBar_Open();
    void DataFiltersActionBar_Resized(int delta);
    void DataFiltersActionBar_AddButtonPressed();
    void DataFiltersActionBar_RemoveButtonPressed();
    void DataFiltersListbox_DoubleClick();
    void DataFiltersListbox_Change();
    // The filter id of a row of the filter list; 0 for none.
    qint64 filterIdOfRow(int row) const;

    // ---- the action bar (DataActions.cpp) --------------------------------------------------
    void DataActionBar_Open();
    void DataActionBar_AddButtonPressed();
    void DataActionBar_RemoveButtonPressed();
    void DataActionBar_CustomButtonPressed(const QString& identifier);
    // The question before removing rows: one row by the key it is found by (keyName: the
    // row id's alias, "rowid", "_rowid_" or "oid", or "key" for a primary key's values), or
    // a number of rows.
    static QString RemoveQuestion(const QString& keyName, const QString& keyText, const QString& table, qsizetype count);

    // ---- editing cells (DataEditing.cpp) ---------------------------------------------------
    void DataListBox_CellClick(qint64 row, qint64 column, qint64 colTag, const QString& rowID,
                               const QString& tableName, bool byMouse, bool forceEdit);
    bool holdsBlob(qint64 row, qint64 column, qint64 colTag);
    void DataListBox_CellDoubleClick(qint64 row, qint64 column, qint64 colTag, const QString& rowID,
                                     const QString& tableName);
    void ListBoxCellUpdateCallback(const CellDataPtr& data);
    void ListBoxCellCancelCallback(qint64 listBoxTag);
    void ListBoxExternalEditorCallback(const CellDataPtr& data);
    void DoBLOBPreview(const QString& table, const QString& column, const QString& rowid, QByteArray value,
                       const CellWriteBack::RowKey& key);

    // ---- reading the rest of a large table (DataFill.cpp) ---------------------------------
    // Rows of the shown query are still being read.
    bool filling() const;
    // One slice of the reading (the timer runs it between events; tests call it).
    void fillSlice();
    // Reads on until row (0-based) is held or the query ends, at once.
    void fillTo(qint64 row);
    // A capped view: reads on until rows rows are held (or it ends), at once.
    void readOnDemand(qint64 rows);
    // The grid's row count: the rows read, or the count known before while a sort reads.
    qint64 shownRowCount() const;
    // "Reading the rows of t... N so far. Escape stops.", or "Sorting the rows of t...
    // Escape stops." while the full order waits for the engine's sort.
    static QString fillStatus(const DataQuery& q);

    // ---- the header's grip and the splitter (DataLayout.cpp) -------------------------------
    void DataHeader_MouseMove(int x, int y);
    void DataHeader_MouseExit();
    bool DataHeader_MouseDown(int x, int y);
    void DataHeader_MouseDrag(int x, int y);
    void DataSplitter_Open();
    void DataSplitter_Moved(int position);

private:
    void attachTree();
    void attachFilters();
    void attachActions();
    void attachEditing();
    void attachLayout();
    QTableWidget* filterList() const;
    // Empties the panel as when nothing is shown (no selection).
    void clearPanel();
    // Puts the shown query's filters into the list again.
    void refillFilterList(const QString& name, qint64 kind);
    // The record editor; answers its reloadData.
    bool runRecordEditor(const QString& table, const QString& rowid);
    // Reads a whole row afresh by its key (with tracing paused); null when it is gone.
    std::unique_ptr<RecordSet> fetchRow(const QString& table, const CellWriteBack::RowKey& key);
    // The cell editor over a large text or BLOB of a row read by its rowid, given the
    // value's first part (DataEditing.cpp); false, nothing shown, for any other value.
    bool editInPart(qint64 row, qint64 column, qint64 colTag, const QString& rowID, const QString& tableName,
                    const CellWriteBack::RowKey& key, bool byMouse);
    void clearEditorFlag(qint64 listBoxTag);
    // Goes on to the cell after (row, column), or past the last row to a new record.
    void goToNextCell(qint64 row, qint64 column);
    void showDisplayStatus();
    // Moves a control of the page and makes its new place its edge locks' base.
    void place(QWidget* control, const QRect& r);

    void startFill();
    void stopFill();
    // Puts the values of the rows around the view in the cache before a slice.
    void holdAroundView();
    // A capped view painted near its last row read: reads more once the paint is over.
    void askForRowsNear(qint64 row);
    // Shows the grid's new row count and the reading's status after a slice.
    void showFillProgress(bool done, int failureCode, const QString& failure);
    // The grid's view shows its last row.
    bool viewAtEnd() const;

    bool mBusy = false;
    bool mOnDemandAsked = false;
    qint64 mExpectedRows = 0;  // the count known before a sort, while it reads
    QPointer<QTimer> mFillTimer;
    std::unique_ptr<KeyPressWatch> mFillEscape;
};
