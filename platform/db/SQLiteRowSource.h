#pragma once
// Inside the platform layer only: the rows of one prepared statement, stepped on demand by
// a RecordSet (see RecordSet.h for what a record set asks of its source).
//
// A read-only query can run again: a twin is the same text with the same parameters on a
// statement of its own. A twin starts at a far row without building the rows before it:
//   - by the result's rising key: while the reading source steps every row, it watches
//     the columns whose values are integers that rise strictly from row to row (a rowid,
//     an INTEGER PRIMARY KEY in its own order) and keeps such a column's value at every
//     kMarkRows-th row. Once the reading has ended with such a column, the result is that
//     column's values in order, so "SELECT * FROM (query) WHERE key >= mark ORDER BY key
//     LIMIT -1 OFFSET rest" gives the same rows from the mark on, whatever plan the engine
//     takes. It is used only where the engine seeks the mark through an index or the
//     rowid and sorts nothing (its query plan searches every table and builds no
//     temporary b-tree), so the rows before the mark cost nothing;
//   - otherwise by "SELECT * FROM (query) LIMIT -1 OFFSET first": the engine walks its
//     cursor over the rows before first without computing their columns.
// Either needs a SELECT, WITH or VALUES that compiles inside the wrapping; anything else
// is stepped over by the record set. So is a query whose plan gathers its rows in a
// temporary b-tree (ORDER BY, GROUP BY, DISTINCT, UNION): under a LIMIT the engine keeps
// such a sort in a b-tree row by row instead of its sorter, many times slower than the
// query run as itself and stepped to the row.

#include "platform/db/RecordSet.h"
#include "platform/db/SQLiteHandle.h"

#include <QByteArray>
#include <QList>
#include <memory>
#include <vector>

// What the reading source learned of the columns that rise through the result; shared with
// its twins.
struct RisingKeys {
    static constexpr long long kMarkRows = 4096;
    static constexpr int kMostColumns = 4;
    struct Column {
        int index = 0;
        long long last = 0;
        std::vector<long long> marks;  // the value at rows 0, kMarkRows, 2 kMarkRows, ...
    };
    QStringList names;            // the result's column names
    std::vector<Column> columns;  // the columns still rising, at most kMostColumns
    long long rows = 0;           // rows the reading source handed over
    bool watching = true;         // the first row is still to come
    bool ended = false;           // the reading reached the end with the columns rising throughout
    int planSearches = -1;        // the keyed query's plan seeks its rows: -1 not known yet, 0 no, 1 yes
};

class SQLiteRowSource final : public RowSource, public LiveStatement {
public:
    // The reading source of a statement prepared and bound by the caller.
    SQLiteRowSource(std::shared_ptr<SQLiteHandle> handle, sqlite3_stmt* stmt, SqlParams params);
    // A twin: the same read-only query with the same parameters, prepared at its first rewind.
    SQLiteRowSource(std::shared_ptr<SQLiteHandle> handle, QByteArray sql, SqlParams params, int columns,
                    std::shared_ptr<RisingKeys> keys);
    ~SQLiteRowSource() override { release(); }

    int columnCount() const override { return mStmt ? sqlite3_column_count(mStmt) : 0; }
    QString columnName(int c) const override { return sqlitestmt::text(sqlite3_column_name(mStmt, c)); }
    QString columnDeclaredType(int c) const override { return sqlitestmt::text(sqlite3_column_decltype(mStmt, c)); }
    QString columnTableName(int c) const override { return sqlitestmt::text(sqlite3_column_table_name(mStmt, c)); }
    QString columnOriginName(int c) const override { return sqlitestmt::text(sqlite3_column_origin_name(mStmt, c)); }
    QString columnDatabaseName(int c) const override {
        return sqlitestmt::text(sqlite3_column_database_name(mStmt, c));
    }

    Step step(RowStore& out) override;
    long long countAll() override;
    bool rewind() override;
    bool rewindAt(long long first) override;
    long long skip(long long n) override;
    void pause() override {
        if (mStmt) sqlite3_reset(mStmt);
    }
    int errorCode() const override { return mErrorCode; }
    QString errorMessage() const override { return mErrorMessage; }
    void release() override;
    void detach(int code, const QString& message) override;
    bool resetsBeforeStructureChange() const override { return true; }
    std::unique_ptr<RowSource> twin() const override;

private:
    // Puts st in place of the statement the source steps.
    void use(sqlite3_stmt* st, bool atOffset);
    // The query inside "SELECT * FROM (...\n)", or empty when it is no SELECT, WITH or VALUES.
    QByteArray wrapped() const;
    // The reading source: the rising columns after the row just stepped.
    void watchRow();
    bool rewindByKey(long long first);
    // Whether every step of the plan of sql seeks its rows and none sorts.
    bool planSearches(const QByteArray& sql) const;
    // The details of the steps of sql's query plan; empty when it has none or fails.
    QList<QByteArray> planSteps(const QByteArray& sql) const;
    sqlite3_stmt* prepareTwin(const QByteArray& sql);

    std::shared_ptr<SQLiteHandle> mHandle;
    sqlite3_stmt* mStmt;
    SqlParams mParams;
    QByteArray mSql;
    bool mReadOnly;
    int mColumns = -1;         // the result's columns (a twin's must match)
    bool mAtOffset = false;    // mStmt is the query run from a row (rewindAt)
    bool mNoOffset = false;    // the query cannot run from a row, or sorts: skip by stepping
    bool mDetached = false;
    bool mReading = false;     // the source the record set reads ahead with
    bool mByKey = false;       // mStmt runs from a mark of the key and has not stepped yet
    // The engine's steps a run from a mark takes to its first row, at most: the seek and
    // the rows after the mark, a few steps each.
    static constexpr int kKeyRunSteps = 64 * int(RisingKeys::kMarkRows);
    std::shared_ptr<RisingKeys> mKeys;
    int mErrorCode = 0;
    QString mErrorMessage;
};
