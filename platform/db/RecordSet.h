#pragma once
// RecordSet: random access over a forward-only cursor.
//
// A RowSource hands rows over one at a time (SQLite's sqlite3_step, or rows made in
// memory); the record set keeps every row it has stepped in a RowStore (see RowStore.h for
// the byte layout) so that it can go back to any of them. It steps the source only when a
// caller asks for a row it has not seen yet, or for RecordCount, which steps to the end.
// A ForwardOnly record set keeps no more than the current row and the one before it, and
// counts by asking the source (a read-only query runs once more, stepped without reading).
// A Window record set keeps about kWindowBytes of rows, those up to the last one stepped,
// and reads rows before them through a second source over the same rows (a read-only
// query prepared once more): it keeps a smaller window of its own around the row asked
// for (at most kBehindBytes, a few screenfuls either side), runs again only for a row
// before what it reads next, and lets the file go once the first source has read to its
// end. Where the second source can start at a row (by a key the result's rows rise by, or
// an OFFSET: RowSource::rewindAt) the rows before the window are passed over inside the
// engine, which builds none of them; otherwise they are stepped over. The source that reads ahead is never run again, so
// going back while the rest is read costs that reading nothing. A caller that shows some
// rows while the rest is read names them (KeepAround): when the window lets its rows go,
// those around that row stay, as rows behind it, so showing them runs nothing again.
// ReleaseRows lets a stopped Window's rows go: all of them are then read through the
// second source.
//
// States:
//   Open      the source may have more rows (stepped < total, unknown total)
//   Complete  the source has reported its end; RecordCount is known and the source is
//             released (its statement finalized)
//   Failed    a step failed; the rows before it stay readable, Error() tells what happened
//   Detached  the connection closed under the record set, or a statement that changes the
//             database's structure ran on it (SQLiteHandle.h); as Failed, with its own
//             message (code 21 closed, code 4 structure changed)
//   Closed    Close() was called: no more stepping, the rows stepped stay readable
// Position: BeforeFirst, on row 0..n-1, or AfterLast. A new record set stands
// on its first row, or AfterLast at once when it is empty.
//
// Invariants: the current row, when there is one, is below rowsStepped(); the decoded
// values of the current row point into the store, whose chunks never move.
// Memory: the rows' own encoded bytes (integers take 1 to 9 bytes, texts and BLOBs their
// length plus 1 to 4), 8 bytes per 16 rows of index and the current row's decoded values.
// Column names and types are kept once per record set, never per row.
//
// Not thread-safe: a record set and its connection belong to one thread.

#include "platform/db/DatabaseField.h"
#include "platform/db/RowStore.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

// Where a record set's rows come from.
class RowSource {
public:
    virtual ~RowSource() = default;
    enum class Step { Row, Done, Failed };
    virtual int columnCount() const = 0;
    virtual QString columnName(int column) const = 0;
    // The declared type and the table the column comes from; empty when the column is an
    // expression or the source does not know.
    virtual QString columnDeclaredType(int) const { return QString(); }
    virtual QString columnTableName(int) const { return QString(); }
    // The column of that table the value comes from, and the database (schema) that holds
    // the table ("main", "temp", an attached name); empty when unknown.
    virtual QString columnOriginName(int) const { return QString(); }
    virtual QString columnDatabaseName(int) const { return QString(); }
    // Writes the next row's values into out (columnCount() puts, no endRow()).
    virtual Step step(RowStore& out) = 0;
    // The total number of rows, counted without handing them over (a second run of a
    // read-only query), or -1 when the source cannot.
    virtual long long countAll() { return -1; }
    // Starts again from the first row (a read-only query runs again, its parameters as
    // before); false when the source cannot.
    virtual bool rewind() { return false; }
    // Passes over up to n rows without handing them over; answers how many there were
    // (fewer at the end, or after a failure: see errorCode).
    virtual long long skip(long long n);
    // Starts again so that the next step hands over row first (0-based), the rows before it
    // passed over inside the engine without being built (a read-only query runs again from
    // there: sought by a key its rows rise by, or with an OFFSET); false when the source
    // cannot, and the caller rewinds and skips instead.
    // The pass happens in the first step, which then takes the time of it.
    virtual bool rewindAt(long long) { return false; }
    // Lets go of what the source holds between rows (a statement's read of the file) until
    // the next rewind.
    virtual void pause() {}
    // After Step::Failed: what went wrong (a source whose connection closed fails its
    // next step with code 21).
    virtual int errorCode() const { return 0; }
    virtual QString errorMessage() const { return QString(); }
    // The source will not be stepped again; give back what it holds.
    virtual void release() {}
    // A second source over the same rows with a statement of its own, standing before its
    // first row (rewind it first); null when the source cannot run twice.
    virtual std::unique_ptr<RowSource> twin() const { return nullptr; }
};

// Rows made in memory (schema lists built in code, rows a server sent).
class MemoryRowSource : public RowSource {
public:
    MemoryRowSource(QStringList columnNames, std::vector<SqlParams> rows);
    int columnCount() const override { return int(mNames.size()); }
    QString columnName(int column) const override { return mNames.value(column); }
    Step step(RowStore& out) override;

private:
    QStringList mNames;
    std::vector<SqlParams> mRows;
    std::size_t mNext = 0;
};

class RecordSet {
public:
    // AllRows keeps every row stepped, for random access. ForwardOnly keeps only the
    // current row and the one before it (exports, dumps, scripts that walk a large result
    // once): moves further back fail, a move past the end leaves the record set after its
    // last row, and RecordCount
    // asks the source to count (see RowSource::countAll) instead of keeping the rows.
    // Window keeps about kWindowBytes of rows and steps the source again for rows before
    // them (see the file comment); for the results of read-only queries.
    enum class Retention { AllRows, ForwardOnly, Window };
    static constexpr std::size_t kWindowBytes = std::size_t(32) << 20;
    // A Window's rows before its window: at most this many bytes, and this many rows on
    // either side of the row asked for (fewer for a small window).
    static constexpr std::size_t kBehindBytes = std::size_t(4) << 20;
    static constexpr long long kBehindRows = 8192;
    // The budget of a Window record set's rows (kWindowBytes unless set).
    void SetWindowBytes(std::size_t bytes) { mWindowBytes = bytes; }

    // Steps the source once so that the record set stands on its first row. Check
    // Error() afterwards: a failing first step leaves it Failed and AfterLast.
    explicit RecordSet(std::unique_ptr<RowSource> source, Retention retention = Retention::AllRows);
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // ---- columns ------------------------------------------------------------------------
    int FieldCount() const { return mColumnCount; }
    int ColumnCount() const { return mColumnCount; }
    QString ColumnName(int column0) const;                // 0-based; throws when out of range
    QString ColumnDeclaredType(int column0) const;
    QString ColumnTableName(int column0) const;
    // The table column a result column reads and the schema of its table ("main", "temp",
    // an attached name); empty for an expression or when the source does not know.
    QString ColumnOriginName(int column0) const;
    QString ColumnDatabaseName(int column0) const;
    // The one table every column that names a table comes from; empty when none does or
    // they come from several.
    QString TableName() const;
    // 0-based column index of a name (case-insensitive, first match), or -1.
    int FieldIndex(const QString& name) const;
    // The type code of column0's value in the current row (ColumnTypeCode), 0 (Null) when
    // there is no current row.
    int ColumnType(int column0) const;

    // ---- position -----------------------------------------------------------------------
    // (EOF and BOF in the framework's words; EOF is a C macro, so the names differ.)
    bool AfterLastRow() const { return mAfterLast; }
    bool BeforeFirstRow() const { return mBeforeFirst; }
    // Each answers true when it left the record set on a row.
    bool MoveNext();
    bool MovePrevious();
    bool MoveFirst();
    bool MoveLast();
    // Moves to a row counted from 1; false (position unchanged) when there is no such row.
    bool GoToRow(long long row1);
    // The current row counted from 1; 0 before the first, RecordCount() + 1 after the last.
    long long CurrentRow() const;

    // Number of rows. Steps the source to its end the first time (keeping the rows, which
    // random access needs), then answers at once. ForwardOnly: counted by the source
    // without keeping rows where it can; otherwise the rows from the current one on are
    // kept from then on.
    long long RecordCount();
    // Rows stepped so far, without stepping.
    long long rowsStepped() const { return mBase + mStore.rowCount(); }
    // Rows known to be there: the most ever stepped, without stepping.
    long long rowsKnown() const { return std::max(mKnown, rowsStepped()); }
    // Every row has been counted: the source reported its end.
    bool isComplete() const { return mState == State::Complete || mTotal >= 0; }

    // ---- fields of the current row --------------------------------------------------------
    // 1-based column; throws OutOfBoundsException for a column outside 1..FieldCount().
    // Without a current row the field is NULL.
    DatabaseField IdxField(int column1) const;
    // By name, without regard to case; throws KeyNotFoundException for an unknown name.
    DatabaseField Field(const QString& name) const;

    // ---- state --------------------------------------------------------------------------
    bool Error() const { return mErrorCode != 0; }
    int ErrorCode() const { return mErrorCode; }
    QString ErrorMessage() const { return mErrorMessage; }
    // Bytes held by the stored rows and the index (a Window's rows behind it too).
    std::size_t BytesHeld() const { return mStore.bytesHeld() + mBehindStore.bytesHeld(); }
    // Bytes the rows stepped so far took when they were stored, those a Window let go
    // included: what holding every one of them would cost.
    std::size_t BytesStepped() const { return mDroppedBytes + mStore.bytesHeld(); }
    // Finalizes the source; the rows already stepped stay readable.
    void Close();
    // Closes a Window and lets go of the rows it holds: the rows stepped stay readable,
    // through the second source. Nothing for other retentions or a source that cannot run
    // twice (their rows are the only copy).
    void ReleaseRows();

    // ---- rows held, without moving --------------------------------------------------------
    // Whether row1 (counted from 1) is in memory now, so that reading it runs nothing.
    bool IsHeld(long long row1) const;
    // A field of a held row (1-based row and column), decoded on its own: the position and
    // the current row stay as they are, so it may be read while the record set is in the
    // middle of a step (a paint while a long statement lets events through). nullopt when
    // the row is not held or the column is out of range.
    std::optional<DatabaseField> HeldField(long long row1, int column1) const;

    // Window: when the window lets its rows go, those around row1 (as many as a read behind
    // the window takes) stay held, behind it; 0 keeps none. For a view over the rows while
    // the rest is read.
    void KeepAround(long long row1) { mKeepRow = row1 - 1; }

    // ---- far moves back (Window) ----------------------------------------------------------
    // A row far before the window costs the second source a pass over every row before it.
    // A caller that must stay responsive walks there between events, then moves:
    // RowsToWalk tells how many rows GoToRow(row1) would pass over first (0 when the row is
    // held or read without a pass); WalkToward passes over at most `rows` of them by
    // stepping, or all of them in one run of the engine where the second source can start
    // at a row (the caller lets events through its progress call back meanwhile), keeping
    // its place for the next call and for GoToRow, and answers RowsToWalk after it (0 too
    // when the source failed: GoToRow then tells). A walk toward another row replaces it.
    long long RowsToWalk(long long row1) const;
    long long WalkToward(long long row1, long long rows);
    // Gives up a walk: the second source lets the file go.
    void StopWalk() { pauseBehind(); }
    // The most rows the second source passed over by stepping in one call, and the rows it
    // handed over or stepped past in all (those an OFFSET passed inside the engine are in
    // neither), for checking the walk.
    long long longestPass() const { return mLongestPass; }
    long long rowsSteppedBehind() const { return mSteppedBehind; }
    // How many times the second source ran its query again (each far move back costs one).
    long long runsBehind() const { return mRunsBehind; }

private:
    enum class State { Open, Complete, Failed, Closed };
    bool stepOne();
    // Window: stands on a row before mBase, read through the second source.
    bool placeBehind(long long row);
    bool readBehind(long long row);
    void pauseBehind();
    // The first row of the window read around row.
    long long behindStart(long long row) const;
    // Rows read on either side of a row behind the window.
    long long behindRows() const { return std::clamp<long long>(mWindowRows / 4, 1, kBehindRows); }
    // Makes the second source stand before row start, rewinding it when it went past.
    bool readyBehindFor(long long start);
    long long passBehind(long long n);
    void dropWindow();
    // Puts the rows around mKeepRow that the window holds into the rows behind it.
    void keepBehind();
    // The current row is in the rows behind the window, which are replaced: no current row
    // until the next move.
    void leaveBehindRow();
    void finishSource(State to);
    // behind: the row is in mBehindStore.
    void decodeAt(long long row, RowStore::Position pos, bool behind = false);
    bool inBehind(long long row) const { return row >= mBehindBase && row < mBehindBase + mBehindStore.rowCount(); }
    void checkColumn(int column0) const;

    long long stored() const { return mBase + mStore.rowCount(); }
    RowStore::Position positionOf(long long row) const { return mStore.positionOf(row - mBase); }

    std::unique_ptr<RowSource> mSource;
    Retention mRetention;
    long long mBase = 0;                       // rows dropped before the store's first (ForwardOnly)
    long long mCounted = -1;                   // the source's own count, once asked
    long long mTotal = -1;                     // the row count once the source reported its end
    long long mKnown = 0;                      // the most rows ever stepped
    long long mWindowRows = 0;                 // Window: the most rows a window held
    std::size_t mWindowBytes = kWindowBytes;
    int mColumnCount = 0;
    QStringList mNames, mDeclaredTypes, mTableNames, mOriginNames, mDatabaseNames;
    RowStore mStore;
    // Window: the rows before mStore, read again through a source of their own.
    std::unique_ptr<RowSource> mBehind;
    RowStore mBehindStore;
    long long mBehindBase = 0;                 // the row mBehindStore starts at
    long long mBehindNext = -1;                // the row mBehind hands next; -1: run it again first
    bool mOnBehind = false;                    // the current row is in mBehindStore
    long long mKeepRow = -1;                   // the row whose neighbours a drop keeps (KeepAround)
    long long mLongestPass = 0;
    long long mSteppedBehind = 0;
    long long mRunsBehind = 0;
    std::size_t mDroppedBytes = 0;             // Window: bytes of the rows let go
    State mState = State::Open;
    long long mRow = -1;                       // current row when on one
    bool mBeforeFirst = false;
    bool mAfterLast = false;
    RowStore::Position mRowPos;                // where the current row starts
    RowStore::Position mNextPos;               // where the row after it starts
    std::vector<ValueRef> mValues;             // the current row, decoded
    int mErrorCode = 0;
    QString mErrorMessage;
};
