#include "platform/db/SQLiteRowSource.h"

#include <algorithm>
#include <cctype>

namespace {

// The identifier as SQL names it: between double quotes, a quote inside doubled.
QByteArray quotedIdentifier(const QString& name) {
    QByteArray utf8 = name.toUtf8();
    utf8.replace('"', "\"\"");
    return '"' + utf8 + '"';
}

}  // namespace

SQLiteRowSource::SQLiteRowSource(std::shared_ptr<SQLiteHandle> handle, sqlite3_stmt* stmt, SqlParams params)
    : mHandle(std::move(handle)), mStmt(stmt), mParams(std::move(params)), mSql(sqlite3_sql(stmt)),
      mReadOnly(sqlite3_stmt_readonly(stmt) != 0), mColumns(sqlite3_column_count(stmt)), mReading(true) {
    mHandle->add(this);
    if (mReadOnly) {
        mKeys = std::make_shared<RisingKeys>();
        for (int c = 0; c < mColumns; ++c) mKeys->names << columnName(c);
    }
}

SQLiteRowSource::SQLiteRowSource(std::shared_ptr<SQLiteHandle> handle, QByteArray sql, SqlParams params,
                                 int columns, std::shared_ptr<RisingKeys> keys)
    : mHandle(std::move(handle)), mStmt(nullptr), mParams(std::move(params)), mSql(std::move(sql)),
      mReadOnly(true), mColumns(columns), mKeys(std::move(keys)) {}

RowSource::Step SQLiteRowSource::step(RowStore& out) {
    if (!mStmt) return Step::Failed;
    const EngineMemory::Charge charge(mHandle->memory());
    const int rc = sqlite3_step(mStmt);
    if (mByKey) {
        // The plan said it seeks, but where the query bounds the key itself the engine may
        // start from the query's bound and pass the rows up to the mark one by one: it is
        // not asked to again.
        mByKey = false;
        if (sqlite3_stmt_status(mStmt, SQLITE_STMTSTATUS_VM_STEP, 0) > kKeyRunSteps) mKeys->planSearches = 0;
    }
    if (rc == SQLITE_ROW) {
        for (int c = 0, n = out.columnCount(); c < n; ++c) sqlitestmt::put(out, mStmt, c);
        if (mReading && mKeys && (mKeys->watching || !mKeys->columns.empty())) watchRow();
        return Step::Row;
    }
    if (rc == SQLITE_DONE) {
        if (mReading && mKeys && !mKeys->watching) mKeys->ended = !mKeys->columns.empty();
        return Step::Done;
    }
    mErrorCode = stepCode(*mHandle, rc);
    mErrorMessage = stepMessage(*mHandle, rc);
    return Step::Failed;
}

// The first row names the integer columns (a few at most); every later row keeps those
// whose value rose. A value at a mark row is kept for the twins.
void SQLiteRowSource::watchRow() {
    RisingKeys& k = *mKeys;
    if (k.watching) {
        k.watching = false;
        for (int c = 0; c < mColumns && int(k.columns.size()) < RisingKeys::kMostColumns; ++c)
            if (sqlite3_column_type(mStmt, c) == SQLITE_INTEGER)
                k.columns.push_back(RisingKeys::Column{c, sqlite3_column_int64(mStmt, c), {sqlite3_column_int64(mStmt, c)}});
        k.rows = 1;
        return;
    }
    const bool mark = k.rows % RisingKeys::kMarkRows == 0;
    for (std::size_t i = 0; i < k.columns.size();) {
        RisingKeys::Column& col = k.columns[i];
        sqlite3_value* v = sqlite3_column_value(mStmt, col.index);
        if (sqlite3_value_type(v) != SQLITE_INTEGER || sqlite3_value_int64(v) <= col.last) {
            k.columns.erase(k.columns.begin() + std::ptrdiff_t(i));
            continue;
        }
        col.last = sqlite3_value_int64(v);
        if (mark) col.marks.push_back(col.last);
        ++i;
    }
    ++k.rows;
}

// A read-only query runs a second time, stepped without reading a value.
long long SQLiteRowSource::countAll() {
    if (!mStmt || !sqlite3_stmt_readonly(mStmt)) return -1;
    const EngineMemory::Charge charge(mHandle->memory());
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(mHandle->db(), mSql.constData(), -1, &st, nullptr) != SQLITE_OK || !st) return -1;
    long long n = 0;
    const bool ok = sqlitestmt::bindAll(st, mParams) == SQLITE_OK;
    int rc = SQLITE_ROW;
    while (ok && (rc = sqlite3_step(st)) == SQLITE_ROW) ++n;
    sqlite3_finalize(st);
    return ok && rc == SQLITE_DONE ? n : -1;
}

// Only a read-only query runs again: a second run of anything else would change the
// database a second time.
bool SQLiteRowSource::rewind() {
    if (!mReadOnly || mDetached || !mHandle->db()) return false;
    const EngineMemory::Charge charge(mHandle->memory());
    if (mReading && mKeys) {
        // The reading starts over: what was watched no longer speaks for the whole result.
        mKeys->columns.clear();
        mKeys->ended = false;
        mKeys->watching = false;
    }
    if (mStmt && !mAtOffset) {
        sqlite3_reset(mStmt);  // bindings stay; an old failure shows again at the next step
        return true;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(mHandle->db(), mSql.constData(), -1, &st, nullptr) != SQLITE_OK || !st ||
        sqlitestmt::bindAll(st, mParams) != SQLITE_OK) {
        sqlite3_finalize(st);
        mErrorCode = sqlite3_errcode(mHandle->db()) & 0xff;
        mErrorMessage = sqliteMessage(mHandle->db());
        return false;
    }
    use(st, false);
    return true;
}

// The query inside "SELECT * FROM (...) LIMIT -1 OFFSET first": the engine applies an
// OFFSET before it computes a row's columns, so the rows before first cost a walk of the
// cursor, not a row each. The outer query keeps the inner one's order (SQLite carries a
// subquery's ORDER BY into a query of one source without an order of its own). A text
// the wrapping does not compile falls back to stepping.
bool SQLiteRowSource::rewindAt(long long first) {
    if (first <= 0) return rewind();
    if (!mReadOnly || mDetached || mNoOffset || !mHandle->db()) return false;
    const EngineMemory::Charge charge(mHandle->memory());
    // A sorting query runs as itself (see the file comment).
    const auto sorts = [](const QByteArray& step) { return step.contains("TEMP B-TREE"); };
    const QList<QByteArray> steps = planSteps(mSql);
    if (std::any_of(steps.begin(), steps.end(), sorts)) {
        mNoOffset = true;
        return false;
    }
    if (rewindByKey(first)) return true;
    const QByteArray body = wrapped();
    sqlite3_stmt* st = body.isEmpty() ? nullptr : prepareTwin(body + " LIMIT -1 OFFSET " + QByteArray::number(first));
    if (!st) {
        mNoOffset = true;
        return false;
    }
    use(st, true);
    return true;
}

// From the last mark at or before first: the key's value there and an OFFSET of the rest.
bool SQLiteRowSource::rewindByKey(long long first) {
    if (!mKeys || !mKeys->ended || mKeys->columns.empty() || mKeys->planSearches == 0) return false;
    const RisingKeys::Column& key = mKeys->columns.front();
    const long long mark = first / RisingKeys::kMarkRows;
    if (mark <= 0 || std::size_t(mark) >= key.marks.size()) return false;
    // The outer query names the column: it must be the only one of its name.
    const QString name = mKeys->names.value(key.index);
    int sameName = 0;
    for (const QString& other : mKeys->names) sameName += other.compare(name, Qt::CaseInsensitive) == 0 ? 1 : 0;
    if (name.isEmpty() || sameName != 1) {
        mKeys->planSearches = 0;
        return false;
    }
    const QByteArray body = wrapped();
    if (body.isEmpty()) return false;
    const QByteArray column = quotedIdentifier(name);
    const QByteArray sql = body + " WHERE " + column + " >= " + QByteArray::number(key.marks[std::size_t(mark)]) +
                           " ORDER BY " + column + " LIMIT -1 OFFSET " +
                           QByteArray::number(first - mark * RisingKeys::kMarkRows);
    if (mKeys->planSearches < 0) mKeys->planSearches = planSearches(sql) ? 1 : 0;
    if (mKeys->planSearches == 0) return false;
    sqlite3_stmt* st = prepareTwin(sql);
    if (!st) {
        mKeys->planSearches = 0;
        return false;
    }
    use(st, true);
    mByKey = true;
    return true;
}

bool SQLiteRowSource::planSearches(const QByteArray& sql) const {
    const QList<QByteArray> steps = planSteps(sql);
    return !steps.isEmpty() && std::all_of(steps.begin(), steps.end(), [](const QByteArray& detail) {
        return detail.startsWith("SEARCH ") && !detail.contains("TEMP B-TREE");
    });
}

QList<QByteArray> SQLiteRowSource::planSteps(const QByteArray& sql) const {
    QList<QByteArray> steps;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(mHandle->db(), ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &st, nullptr) != SQLITE_OK ||
        !st)
        return steps;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        steps << QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) steps.clear();
    return steps;
}

// The twin's statement for sql, bound as the query is, with the query's columns; null when
// it does not compile so.
sqlite3_stmt* SQLiteRowSource::prepareTwin(const QByteArray& sql) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(mHandle->db(), sql.constData(), -1, &st, nullptr) != SQLITE_OK || !st ||
        (mColumns >= 0 && sqlite3_column_count(st) != mColumns) || sqlitestmt::bindAll(st, mParams) != SQLITE_OK) {
        sqlite3_finalize(st);
        return nullptr;
    }
    return st;
}

long long SQLiteRowSource::skip(long long n) {
    const EngineMemory::Charge charge(mHandle->memory());
    long long i = 0;
    int rc = SQLITE_ROW;
    while (mStmt && i < n && (rc = sqlite3_step(mStmt)) == SQLITE_ROW) ++i;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        mErrorCode = stepCode(*mHandle, rc);
        mErrorMessage = stepMessage(*mHandle, rc);
    }
    return i;
}

void SQLiteRowSource::release() {
    if (!mStmt) return;
    mHandle->finalize(mStmt);
    mStmt = nullptr;
    mAtOffset = false;
    mHandle->remove(this);
}

void SQLiteRowSource::detach(int code, const QString& message) {
    mHandle->finalize(mStmt);
    mStmt = nullptr;
    mDetached = true;
    mErrorCode = code;
    mErrorMessage = message;
}

std::unique_ptr<RowSource> SQLiteRowSource::twin() const {
    if (!mReadOnly || mDetached || !mHandle->db()) return nullptr;
    return std::make_unique<SQLiteRowSource>(mHandle, mSql, mParams, mColumns, mKeys);
}

void SQLiteRowSource::use(sqlite3_stmt* st, bool atOffset) {
    if (mStmt) mHandle->finalize(mStmt);
    else mHandle->add(this);
    mStmt = st;
    mAtOffset = atOffset;
    mByKey = false;
}

QByteArray SQLiteRowSource::wrapped() const {
    const char* p = mSql.constData();
    const char* end = p + mSql.size();
    const QByteArray word = SqlScan::firstWord(p, end).toUpper();
    if (word != "SELECT" && word != "WITH" && word != "VALUES") return QByteArray();
    QByteArray body = mSql;
    while (!body.isEmpty() && (body.endsWith(';') || std::isspace(static_cast<unsigned char>(body.back()))))
        body.chop(1);
    // The line end ends a comment the query may close with.
    return "SELECT * FROM (" + body + "\n)";
}
