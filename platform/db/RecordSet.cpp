/*
 * Feeds rows from a RowSource into a RowStore one step at a time and moves a cursor over them,
 * letting older rows go as the retention allows. mStore holds the rows from mBase up to stored(),
 * filled by stepOne(); decodeAt() makes one of them current by decoding it into mValues. Under
 * Window, rows before mBase are read again through a twin of the source into mBehindStore, with
 * mBehindNext as the twin's place. Code that empties or shifts a store must decode the current row
 * anew or give it up, as mValues refers into that store. Row numbers taken from callers start at
 * 1, inner ones at 0.
 */
#include "platform/db/RecordSet.h"

#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace {
// Sizes both stores before the constructor's body runs, so a null source or a negative count has
// to come out as 0 here.
int columnCountOf(const std::unique_ptr<RowSource>& s) { return s ? std::max(0, s->columnCount()) : 0; }

// A decoded row put into another store; a large value is shared, not copied.
void putRow(RowStore& to, const std::vector<ValueRef>& values) {
    for (const ValueRef& v : values) {
        switch (v.tag) {
        case ValueTag::Null: to.putNull(); break;
        case ValueTag::IntPos:
        case ValueTag::IntNeg:
        case ValueTag::Int64: to.putInteger(v.integer); break;
        case ValueTag::Real: to.putReal(v.real); break;
        case ValueTag::Text:
        case ValueTag::Blob:
        case ValueTag::Large: {
            const bool text = v.tag == ValueTag::Text;
            if (v.shared) to.put(text ? SqlValue::text(*v.shared) : SqlValue::blob(*v.shared));
            else if (text) to.putText(v.data, v.size);
            else to.putBlob(v.data, v.size);
            break;
        }
        }
    }
    to.endRow();
}
}  // namespace

// ---- MemoryRowSource ----------------------------------------------------------------------

MemoryRowSource::MemoryRowSource(QStringList columnNames, std::vector<SqlParams> rows)
    : mNames(std::move(columnNames)), mRows(std::move(rows)) {}

// Leaves the row open in out: the caller ends it with endRow(), as skip() and RecordSet::stepOne()
// do.
RowSource::Step MemoryRowSource::step(RowStore& out) {
    if (mNext >= mRows.size()) return Step::Done;
    const SqlParams& row = mRows[mNext++];
    // The column count decides, not the row's length: with 3 columns and a row of 2 values, column
    // 2 gets an empty SqlValue; values past the last column are left out.
    for (int c = 0; c < columnCount(); ++c)
        out.put(std::size_t(c) < row.size() ? row[std::size_t(c)] : SqlValue());
    return Step::Row;
}

// Passes rows by stepping through them into a scratch store. The result is below n when the source
// ended or failed first, so callers compare the two.
long long RowSource::skip(long long n) {
    RowStore scratch(columnCount());
    long long i = 0;
    for (; i < n; ++i) {
        if (step(scratch) != Step::Row) {
            scratch.abandonRow();
            break;
        }
        scratch.endRow();
        // Bounds the scratch store: at the 257th row all but the last go, however large n is.
        if (scratch.rowCount() > 256) scratch.keepLastRow();
    }
    return i;
}

// ---- RecordSet ----------------------------------------------------------------------------

RecordSet::RecordSet(std::unique_ptr<RowSource> source, Retention retention)
    : mSource(std::move(source)), mRetention(retention), mColumnCount(columnCountOf(mSource)),
      mStore(mColumnCount), mBehindStore(mColumnCount) {
    // Copied once, so the column queries are answered from these lists and need no source after it
    // is released.
    for (int c = 0; c < mColumnCount; ++c) {
        mNames << mSource->columnName(c);
        mDeclaredTypes << mSource->columnDeclaredType(c);
        mTableNames << mSource->columnTableName(c);
        mOriginNames << mSource->columnOriginName(c);
        mDatabaseNames << mSource->columnDatabaseName(c);
    }
    if (!mSource) {
        mState = State::Complete;
        mAfterLast = true;
        return;
    }
    // The first row is read at once: a new set already stands on row 1, or after the last when
    // there is no row or the first step fails.
    if (stepOne()) decodeAt(0, positionOf(0));
    else mAfterLast = true;
}

RecordSet::~RecordSet() = default;

// Adds the next row of the source at stored(), without moving the cursor to it. False once the
// source has ended, failed or been closed. Room is made before the step, so the new row lands
// right behind the one that was kept.
bool RecordSet::stepOne() {
    if (mState != State::Open) return false;
    // The size is looked at only every 64 rows, so a window can pass mWindowBytes by what those
    // rows take.
    if (mRetention == Retention::Window && mStore.rowCount() >= 64 && mStore.rowCount() % 64 == 0 &&
        mStore.bytesHeld() > mWindowBytes)
        dropWindow();
    if (mRetention == Retention::ForwardOnly && mStore.rowCount() > 1 && !mBeforeFirst && !mAfterLast &&
        mRow == stored() - 1) {
        // Only the current row stays; its values moved, so it is decoded again.
        mBase += mStore.rowCount() - 1;
        // mBase has already grown by the rows that go, so mRow keeps its number: with mBase 0 and
        // rows 0 and 1 held, mBase becomes 1 and row 1 is the store's first.
        mStore.keepLastRow();
        decodeAt(mRow, positionOf(mRow));
    }
    switch (mSource->step(mStore)) {
    case RowSource::Step::Row:
        mStore.endRow();
        mKnown = std::max(mKnown, stored());
        return true;
    case RowSource::Step::Done:
        // Set only when the source ran to its end; after a failure or Close() it stays unset, and
        // RecordCount() gives the rows read so far.
        mTotal = stored();
        finishSource(State::Complete);
        return false;
    case RowSource::Step::Failed: mStore.abandonRow(); finishSource(State::Failed); return false;
    }
    return false;
}

// Lets every row but the last go; the current row stays when it is that one.
void RecordSet::dropWindow() {
    const long long last = stored() - 1;
    const bool keepCurrent = !mAfterLast && !mBeforeFirst && !mOnBehind && mRow == last;
    mWindowRows = std::max(mWindowRows, mStore.rowCount());
    // Has to come before keepLastRow(), as it copies its rows out of mStore.
    keepBehind();
    mBase = last;
    // Adds what is held before and takes off what is held after, so the sum grows by the bytes let
    // go: 100 held and 10 left adds 90.
    mDroppedBytes += mStore.bytesHeld();
    mStore.keepLastRow();
    mDroppedBytes -= mStore.bytesHeld();
    if (keepCurrent) {
        decodeAt(last, positionOf(last));
    } else if (!mAfterLast && !mBeforeFirst && !mOnBehind) {
        // Its values went with the window: no current row until the next move.
        mRow = -1;
        mBeforeFirst = true;
        mValues.clear();
    }
}

// The rows a read behind the window would take around mKeepRow, from those held; the
// rows behind stay as they are when they hold that row already.
void RecordSet::keepBehind() {
    const long long row = mKeepRow;
    // Nothing to do when the row is not in mStore, and so cannot be copied from it, or is already
    // held behind.
    if (row < mBase || row >= stored() || inBehind(row)) return;
    const std::size_t budget = std::min(mWindowBytes / 2, kBehindBytes);
    const long long start = std::max(mBase, behindStart(row));
    const long long end = std::min(stored(), row + behindRows() + 1);
    leaveBehindRow();
    mBehindStore.clear();
    mBehindBase = start;
    std::vector<ValueRef> values;
    RowStore::Position pos = positionOf(start);
    // Rows up to and including the wanted one are copied whatever their size; the budget only cuts
    // the rows after it. Were it to count earlier, large rows before the wanted one could keep it
    // out.
    for (long long r = start; r < end && (r <= row || mBehindStore.bytesHeld() < budget); ++r) {
        pos = mStore.decodeRow(pos, values);
        putRow(mBehindStore, values);
    }
}

// Called before mBehindStore is cleared: a current row there would leave mValues referring to rows
// that are gone.
void RecordSet::leaveBehindRow() {
    if (!mOnBehind) return;
    mOnBehind = false;
    mRow = -1;
    mBeforeFirst = true;
    mValues.clear();
}

// Makes a row before mBase current. Only Window reads such a row again; under the other retentions
// a row not in mBehindStore is out of reach.
bool RecordSet::placeBehind(long long row) {
    if (!inBehind(row) && (mRetention != Retention::Window || !readBehind(row))) return false;
    decodeAt(row, mBehindStore.positionOf(row - mBehindBase), true);
    return true;
}

// Reads a window around row through the second source: a quarter of the largest window
// held, at most kBehindRows, before the row and as much after it, within kBehindBytes and
// half the budget, never past mBase. Small, so that a far row shows soon; scrolling on
// reads the next one.
bool RecordSet::readBehind(long long row) {
    if (row < 0 || row >= mBase) return false;
    const long long around = behindRows();
    const std::size_t budget = std::min(mWindowBytes / 2, kBehindBytes);
    // With mBase 1000, row 500 and 64 rows around, start is 436 and end 565: the twin passes the
    // rows before 436 and keeps 436 to 564.
    const long long start = behindStart(row);
    const long long end = std::min(mBase, row + around + 1);
    if (!readyBehindFor(start)) return false;
    leaveBehindRow();
    mBehindStore.clear();
    mBehindBase = start;
    passBehind(start - mBehindNext);
    // The twin ended or failed before start. Reading on would store rows under wrong numbers, as
    // mBehindStore's first row counts as mBehindBase.
    if (mBehindNext != start) {
        pauseBehind();
        return false;
    }
    while (mBehindNext < end && (mBehindNext <= row || mBehindStore.bytesHeld() < budget)) {
        if (mBehind->step(mBehindStore) != RowSource::Step::Row) {
            mBehindStore.abandonRow();
            pauseBehind();
            break;
        }
        mBehindStore.endRow();
        ++mBehindNext;
        ++mSteppedBehind;
    }
    // While the first source reads on, the file is held anyway; after that, let it go.
    if (mState != State::Open) pauseBehind();
    return inBehind(row);
}

long long RecordSet::behindStart(long long row) const { return std::max<long long>(0, row - behindRows()); }

// Brings the twin to start or to a row before it; the caller passes the rest with passBehind(). A
// mBehindNext of -1 means it is not running and has to be run again.
bool RecordSet::readyBehindFor(long long start) {
    if (!mBehind) {
        mBehind = mSource ? mSource->twin() : nullptr;
        if (!mBehind) return false;
        mBehindNext = -1;
    }
    // A statement only goes forward: it runs again for a row before what it reads next.
    const bool again = mBehindNext < 0 || mBehindNext > start;
    // Run again anyway, or far before the row: started at the row inside the engine where
    // the source can; a source that cannot keeps its place and steps on.
    if (start > 0 && (again || start - mBehindNext > kBehindRows) && mBehind->rewindAt(start)) {
        mBehindNext = start;
        ++mRunsBehind;
        return true;
    }
    if (again) {
        // Reset before the attempt, so a failed rewind() leaves the twin marked as not running.
        mBehindNext = -1;
        if (!mBehind->rewind()) return false;
        mBehindNext = 0;
        ++mRunsBehind;
    }
    return true;
}

long long RecordSet::passBehind(long long n) {
    const long long skipped = n > 0 ? mBehind->skip(n) : 0;
    mBehindNext += skipped;
    mSteppedBehind += skipped;
    mLongestPass = std::max(mLongestPass, skipped);
    return skipped;
}

// How many rows the twin would pass before it could read around row1, 0 when the row is held or
// not behind the window. For a start of 436 that is 336 with the twin at 100, but 436 with it at
// 600, as it has to run again from row 0.
long long RecordSet::RowsToWalk(long long row1) const {
    const long long row = row1 - 1;
    if (mRetention != Retention::Window || row < 0 || row >= mBase || inBehind(row)) return 0;
    const long long start = behindStart(row);
    return start - (mBehindNext >= 0 && mBehindNext <= start ? mBehindNext : 0);
}

// Does that pass in pieces of at most rows, so a caller can do other work between calls. For a
// source that cannot start at a row, a start of 436 in pieces of 100 returns 336, 236, 136, 36 and
// 0; then GoToRow() reads the row.
long long RecordSet::WalkToward(long long row1, long long rows) {
    if (RowsToWalk(row1) == 0) return 0;
    const long long start = behindStart(row1 - 1);
    if (!readyBehindFor(start)) return 0;
    const long long n = std::min(rows, start - mBehindNext);
    if (passBehind(n) < n) {
        pauseBehind();  // ended or failed early: GoToRow runs it again and tells
        return 0;
    }
    return RowsToWalk(row1);
}

// The twin itself is kept for later reads; only its place is forgotten, so the next read runs it
// again.
void RecordSet::pauseBehind() {
    if (mBehind && mBehindNext >= 0) mBehind->pause();
    mBehindNext = -1;
}

// Reached only from State::Open, so mSource is never null here. The error is read before
// release(), and a failure without a code gets 1, so that 0 cannot stand for a failure.
void RecordSet::finishSource(State to) {
    if (to == State::Failed) {
        mErrorCode = mSource->errorCode() ? mSource->errorCode() : 1;
        mErrorMessage = mSource->errorMessage();
    }
    mSource->release();
    pauseBehind();
    mStore.finish();
    mState = to;
}

// mNextPos is where the decoded row ends, which is where the next one starts in the same store. It
// is of no use for the other store.
void RecordSet::decodeAt(long long row, RowStore::Position pos, bool behind) {
    mOnBehind = behind;
    mRow = row;
    mRowPos = pos;
    mNextPos = (behind ? mBehindStore : mStore).decodeRow(pos, mValues);
    mBeforeFirst = false;
    mAfterLast = false;
}

bool RecordSet::MoveNext() {
    if (mAfterLast) return false;
    const long long next = mBeforeFirst ? 0 : mRow + 1;
    if (mOnBehind && !mBeforeFirst && inBehind(next)) {
        decodeAt(next, mNextPos, true);
        return true;
    }
    // A row stepped just now starts where the current one ends, like a kept one.
    if ((next >= mBase && next < stored()) || (next == stored() && stepOne())) {
        // mNextPos serves only if the current row lies just before next in mStore. Before the
        // first row, on a row behind or at the window's first row, the place is looked up instead.
        decodeAt(next, mBeforeFirst || mOnBehind || next == mBase ? positionOf(next) : mNextPos);
        return true;
    }
    if (next < mBase) return placeBehind(next);  // ForwardOnly: that row is gone
    // A source that failed ends up here too, so the cursor alone does not tell an end from a
    // failure.
    mAfterLast = true;
    mBeforeFirst = false;
    mRow = stored();
    return false;
}

// From after the last row this goes to the last row read, even if the source was closed or failed
// before its end.
bool RecordSet::MovePrevious() {
    if (mBeforeFirst) return false;
    const long long prev = (mAfterLast ? stored() : mRow) - 1;
    if (prev < 0) {
        mBeforeFirst = true;
        mAfterLast = false;
        mOnBehind = false;
        mRow = -1;
        return false;
    }
    if (prev < mBase) return placeBehind(prev);  // ForwardOnly: not kept
    decodeAt(prev, positionOf(prev));
    return true;
}

bool RecordSet::MoveFirst() { return GoToRow(1); }

bool RecordSet::MoveLast() {
    if (mRetention == Retention::ForwardOnly) {
        // Walks off the end and one row back, which works because stepOne() keeps the current row
        // when it finds no further one.
        while (MoveNext()) {}
        return MovePrevious();
    }
    const long long n = RecordCount();
    return n > 0 && GoToRow(n);
}

// When the row does not exist, ForwardOnly is left after the last row, having walked there;
// otherwise the cursor stays, unless a window dropped on the way took its row and left it before
// the first.
bool RecordSet::GoToRow(long long row1) {
    if (row1 < 1) return false;
    const long long row = row1 - 1;
    const bool onRow = !mAfterLast && !mBeforeFirst;
    if (onRow && row == mRow) return true;
    if (row < mBase) return placeBehind(row);  // ForwardOnly: not kept
    if (onRow && !mOnBehind && row == mRow + 1 && row < stored()) {
        decodeAt(row, mNextPos);
        return true;
    }
    if (mRetention == Retention::ForwardOnly && row >= stored()) {
        // Moves row by row instead of only stepping, since stepOne() lets earlier rows go only
        // while the cursor is on the last one.
        while (!mAfterLast && (mBeforeFirst || mRow < row))
            if (!MoveNext()) return false;
        return !mAfterLast;
    }
    while (stored() <= row)
        if (!stepOne()) return false;
    if (row < mBase) return false;
    decodeAt(row, positionOf(row));
    return true;
}

long long RecordSet::CurrentRow() const {
    if (mBeforeFirst) return 0;
    if (mAfterLast) return stored() + 1;
    return mRow + 1;
}

// May read the source to its end. Under Window that can drop the current row, so a caller that
// still needs it has to go back to it.
long long RecordSet::RecordCount() {
    if (mTotal >= 0) return mTotal;
    if (mState != State::Open) return stored();
    if (mRetention == Retention::ForwardOnly) {
        if (mCounted < 0) mCounted = mSource->countAll();
        if (mCounted >= 0) return mCounted;
        // From here on rows are kept, but those before mBase are already gone and stay out of
        // reach.
        mRetention = Retention::AllRows;  // the source cannot count: keep what comes
    }
    while (stepOne()) {}
    return stored();
}

void RecordSet::checkColumn(int column0) const {
    if (column0 < 0 || column0 >= mColumnCount) throwOutOfBounds(column0, mColumnCount);
}

QString RecordSet::ColumnName(int column0) const {
    checkColumn(column0);
    return mNames[column0];
}

QString RecordSet::ColumnDeclaredType(int column0) const {
    checkColumn(column0);
    return mDeclaredTypes[column0];
}

QString RecordSet::ColumnTableName(int column0) const {
    checkColumn(column0);
    return mTableNames[column0];
}

QString RecordSet::ColumnOriginName(int column0) const {
    checkColumn(column0);
    return mOriginNames[column0];
}

QString RecordSet::ColumnDatabaseName(int column0) const {
    checkColumn(column0);
    return mDatabaseNames[column0];
}

// Columns without a table are passed over: t, none, t gives t, while t, none, u gives an empty
// name.
QString RecordSet::TableName() const {
    QString table;
    for (int c = 0; c < mColumnCount; ++c) {
        const QString t = ColumnTableName(c);
        if (t.isEmpty()) continue;
        if (table.isEmpty()) table = t;
        else if (t != table) return QString();
    }
    return table;
}

// Of columns whose names differ only in case, or not at all, the first is found.
int RecordSet::FieldIndex(const QString& name) const {
    for (int c = 0; c < mColumnCount; ++c)
        if (Text::equalsIgnoreCase(mNames[c], name)) return c;
    return -1;
}

int RecordSet::ColumnType(int column0) const {
    checkColumn(column0);
    if (mAfterLast || mBeforeFirst) return ColumnTypeCode::Null;
    return IdxField(column0 + 1).ColumnType();
}

// Counts columns from 1, while the ColumnName() family counts from 0. Without a current row
// mValues may be empty, so that is checked before it is indexed.
DatabaseField RecordSet::IdxField(int column1) const {
    checkColumn(column1 - 1);
    if (mAfterLast || mBeforeFirst) return DatabaseField(mNames[column1 - 1], SqlValue());
    return DatabaseField(mNames[column1 - 1], mValues[std::size_t(column1 - 1)]);
}

DatabaseField RecordSet::Field(const QString& name) const {
    const int c = FieldIndex(name);
    if (c < 0) throw KeyNotFoundException(QStringLiteral("No column named %1").arg(name));
    return IdxField(c + 1);
}

// Rows already held stay readable; a set that is complete or failed keeps that state.
void RecordSet::Close() {
    if (mState == State::Open) finishSource(State::Closed);
}

void RecordSet::ReleaseRows() {
    if (mRetention != Retention::Window) return;
    if (!mBehind) {
        mBehind = mSource ? mSource->twin() : nullptr;
        mBehindNext = -1;
    }
    if (!mBehind) return;  // the rows held are the only copy
    Close();
    mWindowRows = std::max(mWindowRows, mStore.rowCount());
    // Taken before the store is cleared, since stored() depends on what it holds. With mBase at
    // this total the row count stays the same, and each row now counts as one behind the window.
    const long long total = stored();
    mDroppedBytes += mStore.bytesHeld();
    mStore.clear();
    mDroppedBytes -= mStore.bytesHeld();
    mBase = total;
    if (!mOnBehind && !mBeforeFirst && !mAfterLast) {
        mRow = -1;
        mBeforeFirst = true;
        mValues.clear();
    }
}

bool RecordSet::IsHeld(long long row1) const {
    const long long row = row1 - 1;
    return row >= 0 && ((row >= mBase && row < stored()) || inBehind(row));
}

// Looks without moving the cursor or reading from a source: a row that is not held gives nullopt,
// and other rows than the current one are decoded into a local list, leaving mValues alone.
std::optional<DatabaseField> RecordSet::HeldField(long long row1, int column1) const {
    if (column1 < 1 || column1 > mColumnCount || !IsHeld(row1)) return std::nullopt;
    const long long row = row1 - 1;
    const std::size_t c = std::size_t(column1 - 1);
    if (!mAfterLast && !mBeforeFirst && row == mRow && c < mValues.size()) return DatabaseField(mNames[c], mValues[c]);
    std::vector<ValueRef> values;
    if (row >= mBase && row < stored()) mStore.decodeRow(positionOf(row), values);
    else mBehindStore.decodeRow(mBehindStore.positionOf(row - mBehindBase), values);
    if (c >= values.size()) return std::nullopt;
    return DatabaseField(mNames[c], values[c]);
}
