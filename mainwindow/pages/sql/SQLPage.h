#pragma once
// The SQL page: the SQL editor (SQLField) over the result grid (SQLListBox), a splitter
// between them, and the buttons Execute, History..., Export and Plan at the editor's right.
//
// Running a text (SQLRun.cpp): the text's statements run one after the other on the
// window's connection, cut where the engine sees them end (not at every ";"). A text is a
// query when its first word after blanks and comments is SELECT, WITH, SHOW, EXPLAIN, or
// PRAGMA without "=", or when it holds " RETURNING "; its last statement then runs through
// SQLSelect, every other one through SQLExecute. A query's record set is read to its end
// at once, so it counts its rows and no statement of it stays open; the grid then reads
// the rows it paints from the record set held in mSQLQuery. A query whose statements only
// read shows its first screenfuls at once instead and reads the rest in slices between
// events (SQLFill.cpp), the grid's row count and the status line growing with them;
// Escape stops the reading and keeps the rows read. Other texts are reported statement by
// statement.
//
// A long statement runs on the event-loop thread under StatementProgress: after half a
// second a progress window, Escape interrupts the statement (and no later one starts).
// A text of many short statements, which never reach the engine's call back, lets events
// through between them (about every 30 ms, the window's input held back as during one
// statement); its progress window says "Running statement N of M...", and Escape stops
// the run before the next statement. A stopped run says in the status line and its box
// where it stopped, which statements ran and the rows kept. The status line of a run
// counts the rows changed by all of its statements (the engine's total before and after). Reading the rest of
// a result and walking to a far row run in place instead (no window, the grid usable, the
// status line says Escape stops). The grid paints only rows held in memory and a click
// on a row that is not opens no editor: a paint never steps a statement. A row painted
// that is not held is read from a timer under StatementProgress in place (SQLFill.cpp),
// its cells empty meanwhile.
//
// A failure stops the run at the failing statement. The run rolls back only a transaction
// it began itself (a BEGIN of the same text); a transaction the user began in an earlier
// run stays open and the error box says so. The box tells which statements ran and were
// kept, which were rolled back and which did not run (FailureReport).
//
// Plan (SQLRun.cpp) never changes the database: each statement of the text is compiled
// alone behind "EXPLAIN QUERY PLAN " and only its plan is read; a PRAGMA, which can take
// effect while it is compiled, is not compiled at all. The plans make one result whose
// rows are led by their statement.
//
// Export (SQLExport.cpp) writes the result the page holds (heldRows), edited cells as read
// back; the text is never run again for it.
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
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "controls/popover/CellData.h"
#include "mainwindow/pages/DBPage.h"
#include "platform/db/DatabaseField.h"
#include "platform/db/SqlValue.h"
#include "schema/CellWriteBack.h"

struct SQLQuery;
class Color;
class Database;
class KeyPressWatch;
class QTimer;
class RecordSet;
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
    // rows: read at least that many rows before the result shows (the rest follows in slices).
    void PerformSQLQuery(const QString& sql, qint64 kind, qint64 rows = 0);
    // Whether the text is run as a query; returning is set for a text that is a query only
    // because it holds " RETURNING ".
    static bool IsQuery(const QString& text, bool* returning = nullptr);
    // "N rows and M columns in " + time (singulars for 1).
    static QString ResultStatus(qint64 rows, qint64 columns, const QString& time);
    // How long a statement may run before the progress window appears.
    static constexpr int kProgressDelayMilliseconds = 500;

    // Where a run stopped and what became of the transaction open there.
    struct RunFailure {
        static constexpr qsizetype kNoTransaction = -2;
        static constexpr qsizetype kBegunEarlier = -1;
        qsizetype failedAt = -1;  // the statement (from 0) that failed or was not started
        // The statement of this run that began the transaction open when the run stopped,
        // or kBegunEarlier (open before the run), or kNoTransaction.
        qsizetype transactionFrom = kNoTransaction;
        enum class After { NoTransaction, StillOpen, RolledBackByRun, RolledBackByEngine };
        After after = After::NoTransaction;
        // Failed: the statement failed. Escape: StoppedDuring, the statement was interrupted
        // (and undone); StoppedBefore, the run stopped before the statement began.
        enum class Cause { Failed, StoppedDuring, StoppedBefore };
        Cause cause = Cause::Failed;
        QString stoppedBy = QStringLiteral("Escape");  // a stop's cause (StatementProgress::stoppedBy)
    };
    // "Stopped by Escape (by the close of the window) before (in) statement N of M".
    static QString StoppedStatus(const RunFailure& failure, qsizetype count);
    // "N affected row(s) kept", or what became of them with the transaction.
    static QString KeptText(RunFailure::After after, qint64 rows);
    // The lines the error box adds to the engine's message: which statements of texts ran
    // and were kept, rolled back or left in the open transaction, and which did not run.
    static QString FailureReport(const RunFailure& failure, const QStringList& texts);
    // The rows of EXPLAIN QUERY PLAN for one statement, read without running it (a
    // statement after it is refused); nullopt with the engine's message on failure.
    static std::optional<std::vector<SqlParams>> PlanOf(Database& db, const QString& statement, QString* error);

    // The current result as a record set of its own for the export window: its rows in
    // order, edited cells as read back; nothing runs. Null when there is no result.
    std::unique_ptr<RecordSet> heldRows();

    // ---- reading the rest of a result (SQLFill.cpp) ----------------------------------------
    // Rows of the current result are still being read.
    bool filling() const;
    // One slice of the reading (the timer runs it between events; tests call it).
    void fillSlice();
    // Reads the rest at once (before the result is exported).
    void finishFill();
    // A row painted that is not held is walked to in slices between events, its cells empty
    // meanwhile; a later row replaces it. While the scroll bar's thumb is dragged the walk
    // waits for it to be let go or to rest, so a drag runs the query again once.
    bool walking() const;
    // One slice of the walk (the timer runs it between events; tests call it).
    void walkSlice();
    // "Reading the rows of the result... N so far. Escape stops."
    static QString fillStatus(qint64 rows);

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
    void performPlan(const QString& sql);
    void showResult(std::unique_ptr<RecordSet> rs, const QString& sql, qint64 kind, const QString& time);
    void schemaChangedBy(const QStringList& statements);
    void reportStatements(const QStringList& parts, qint64 changes, const QString& time);
    // The result's key for naming rows (found once per result); null when rows cannot be named.
    const CellWriteBack::ResultKey* resultKey();
    bool seekTo(qint64 row);
    // seekTo for a row held in memory; false, running nothing, for any other.
    bool seekHeld(qint64 row);
    // After a write: the text again when it is read-only, else the one cell read back.
    void refreshAfterWrite(const CellData& d);
    void clearEditorFlag();

    void startFill(qint64 runMicros);
    void stopFill();
    // Reads on until the result ends or the slice's time is up (unlimited: to the end).
    void readSlice(bool unlimited);
    // A walk toward row, which a paint found not held, is started.
    void askForRow(qint64 row);
    // Starts the walk to mWalkRow now, or once the thumb is let go or rests.
    void scheduleWalk();
    void startWalk();
    // The thumb rests or was let go: the walk starts when the view still shows the row asked
    // for, and is dropped otherwise.
    void startWalkWhereThumbIs();
    // Whether the grid's view shows row now.
    bool shownNow(qint64 row) const;
    void stopWalk();
    bool thumbHeld() const;
    // The scroll bar's thumb was let go: a far row that waited for it is walked to.
    void thumbReleased();
    // The grid's view moved far from where it was when the walk under way began, and away
    // from the row it goes to: the walk's pass ends (see SQLFill.cpp).
    bool viewLeftWalk() const;
    // The status of the result again after a walk: reading on, or its figures.
    void showReadingStatus();

    bool mRunning = false;
    QPointer<QTimer> mFillTimer;
    std::unique_ptr<KeyPressWatch> mFillEscape;
    qint64 mFillMicros = 0;  // the run's time and the reading's so far
    QPointer<QTimer> mWalkTimer;
    QPointer<QTimer> mThumbRestTimer;
    qint64 mThumbRestRow = -1;  // the far row the thumb rests at
    QMetaObject::Connection mThumbReleased;
    qint64 mWalkRow = -1;
    qint64 mWalkInFlight = -1;  // the row the walk under way goes to
    qint64 mWalkViewTop = -1;   // the grid's first row when it began
    // Counts the results: a reader of one (an export) sees when it was replaced.
    quint64 mResultGeneration = 0;
    friend class HeldResultSource;
    // Cells read back after a write to a result that is not run again, by (row, column).
    QHash<QPair<qint64, qint64>, DatabaseField> mEdited;
    std::optional<CellWriteBack::ResultKey> mKey;
    QPointer<QObject> mKeyFilter;
};
