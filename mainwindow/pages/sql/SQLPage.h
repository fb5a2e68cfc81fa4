#pragma once
// The SQL page: the SQL editor (SQLField) over the result grid (SQLListBox), a splitter
// between them, and the buttons Execute, History..., Export and Plan at the editor's right.
//
// Running a text (SQLRun.cpp): the whole text runs in one call on the window's connection,
// a query (first word after blanks and comments SELECT, WITH, SHOW, EXPLAIN, or PRAGMA
// without "=", or any text with " RETURNING ") through SQLSelect, anything else through
// SQLExecute. A query's record set is read to its end at once, so it counts its rows and
// no statement of it stays open; the grid then reads the rows it paints from the record
// set held in mSQLQuery. Other texts are reported statement by statement (statements cut
// where the engine sees them end, not at every ";").
//
// A long statement runs on the event-loop thread under StatementProgress: after half a
// second a progress window, Escape interrupts the statement, and the run fails with the
// engine's message as any failed run does. While a run is under way the grid paints
// nothing and clicks open no editor, so nothing else steps a statement on the connection.
// A failed or interrupted run rolls back a transaction it left open.
//
// Editing a result cell (SQLCells.cpp): a cell can be edited when its column reads a table
// column and the result also holds that table's rowid or every column of its primary key
// (CellWriteBack::FindResultKey, by each column's origin, never its heading). The value is
// written with bound parameters. Afterwards the text runs again only when every statement
// of it is read-only; otherwise (an INSERT ... RETURNING, say) only the edited cell is read
// back from its table, so a re-run never repeats a change.
//
// The editor is the window's SQL field (SQLiteEditField); its text goes in and out through
// editorText and setEditorText only (the field's text and setText: LF line ends out, the
// text kept as given in).

#include <QHash>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "controls/popover/CellData.h"
#include "mainwindow/pages/DBPage.h"
#include "platform/db/DatabaseField.h"
#include "schema/CellWriteBack.h"

struct SQLQuery;
class Color;
class QImage;
class QObject;

class SQLPage : public DBPage {
public:
    explicit SQLPage(WDatabase& window);
    ~SQLPage() override;

    void AttachHandlers() override;
    void Open() override;
    FormattedText* Editor() const override;

    // The current result; null when there is none.
    std::unique_ptr<SQLQuery> mSQLQuery;
    // A run is under way (its statement holds the connection).
    bool running() const { return mRunning; }

    // ---- running a text (SQLRun.cpp) -------------------------------------------------------
    // kind: QueryRows::kRunAsTyped (100) or kRunAsPlan (102, text starts "EXPLAIN QUERY PLAN ").
    void PerformSQLQuery(const QString& sql, qint64 kind);
    // Whether the text is run as a query; returning is set for a text that is a query only
    // because it holds " RETURNING ".
    static bool IsQuery(const QString& text, bool* returning = nullptr);
    // "N rows and M columns in " + time (singulars for 1).
    static QString ResultStatus(qint64 rows, qint64 columns, const QString& time);
    // How long a statement may run before the progress window appears.
    static constexpr int kProgressDelayMilliseconds = 500;

    // ---- the panel (SQLPage.cpp) -----------------------------------------------------------
    QString editorText() const;
    void setEditorText(const QString& text);
    void SQLExecuteButton_Action();
    void SQLQueryPlanButton_Action();
    void SQLExportButton_Action();
    void SQLHistoryButton_Action();
    void SQLField_TextChanged();
    bool SQLField_DoCommand(const QString& selector);
    void SQLSplitter_Open();
    void SQLSplitter_Moved(int position);

    // ---- the grid and its cells (SQLCells.cpp) ---------------------------------------------
    void SQLListBox_Open();
    bool SQLListBox_GetData(qint64 row, qint64 column, qint64 type, QString& text, Color& colour, qint64& dx,
                            qint64& dy, QImage& picture);
    QString SQLListBox_GetTableName();
    QString SQLListBox_GetRowID(qint64 row);
    void SQLListBox_CellClick(qint64 row, qint64 column, qint64 colTag, const QString& rowID,
                              const QString& tableName, bool byMouse, bool forceEdit);
    void ListBoxCellUpdateCallback(const CellDataPtr& data);
    void ListBoxCellCancelCallback(qint64 listBoxTag);
    void ListBoxExternalEditorCallback(const CellDataPtr& data);

private:
    void attachPanel();
    void attachGrid();
    // Empties the grid and drops the result.
    void clearResult();
    void reportStatements(const QString& sql, const QString& time);
    // The result's key for naming rows (found once per result); null when rows cannot be named.
    const CellWriteBack::ResultKey* resultKey();
    bool seekTo(qint64 row);
    // After a write: the text again when it is read-only, else the one cell read back.
    void refreshAfterWrite(const CellData& d);
    void clearEditorFlag();

    bool mRunning = false;
    // Cells read back after a write to a result that is not run again, by (row, column).
    QHash<QPair<qint64, qint64>, DatabaseField> mEdited;
    std::optional<CellWriteBack::ResultKey> mKey;
    QPointer<QObject> mKeyFilter;
};
