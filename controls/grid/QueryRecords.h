#pragma once
// The records in which a window keeps the query behind each of its grids, and the reads
// that answer the grid's GetData and GetRowID from them.
//
// DataQuery browses one table or view (the Data panel). For a table on an SQLite
// connection its record set rs holds only the row ids: RecordCount steps through them once
// (a few bytes a row), and a row's values are fetched only when the grid paints it, by one
// statement prepared once per table with the row id bound ("SELECT * FROM t WHERE rowid=?").
// The rows fetched last are kept in a small cache keyed by row id, so scrolling fetches
// only the rows that come into view. Views, tables on a server connection and tables
// without a usable row id are read whole from rs.
//
// A row id is read under the first of "rowid", "_rowid_" and "oid" that no column of the
// table is named (a column of that name hides the row id). When every one is taken, or the
// table has no row id at all (WITHOUT ROWID), the table is browsed as a whole result
// without a row id column; its rows are then named by every column of its primary key
// (keyColumns, read from rs), and a table without one cannot name its rows (GetRowID
// answers the empty text, so the owner offers no row edits).
//
// Filters come as a condition with "?" placeholders and the values bound to them; sql, the
// text the panel shows, carries the values as quoted literals instead (displayCondition),
// while runSql and params are what actually ran.
//
// Reading a large table a screenful first. browse can stop after the first rows (a few
// screenfuls); readMore then reads on in slices that the owner runs between events, and
// numRecords grows with them. A table sorted by a column first gets its top rows from the
// same query with a LIMIT (firstRows), which the engine answers in one pass without sorting
// the whole table; the full order (rs) starts with the first slice, from fullSql, and takes
// over once it has read as far. Both orders end with the row id, so that rows of equal
// values come in one order and the top rows are the full order's first rows. While a
// slice runs (the full sort is one long step of the engine) the owner paints only what is
// held: row ids read, and the values in the cache, which holdRows fills beforehand for the
// rows around the view. A row not read yet reads as no value and shows once the reading
// reaches it; nothing steps the query to get there while the rest is being read.
//
// Whole rows (a view, a table without a row id) are read into a Window record set, so
// what a browse holds stays within its budget however many rows there are. A view's count
// stops there too: past budget bytes of rows read, the query is capped (numRecords is what
// was read, "more than N rows"), and readOnDemand reads further rows as the grid needs
// them. Stopping (Escape) lets go of the rows a Window holds; they are read again as painted.
//
// SQLQuery is the result of a statement (the SQL and Analyze panels), read from rs.
//
// Both records are built by one query run and replaced by the next; a record owns its
// record sets and statement. Every read that moves rs keeps the row in currentSeek, so the
// next read of the same row does not move it again. A row that cannot be reached reads as
// no value (nullopt) and is tried again at the next read.

#include "platform/db/DatabaseField.h"
#include "platform/db/SqlValue.h"
#include "schema/CellWriteBack.h"

#include <QString>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

class Database;
class RecordSet;
class SQLite3VM;

// Values of fetched rows by row id, the most recently used first. Bounded by a count of
// rows and by the bytes their values hold, whichever is reached first.
class RowCache {
public:
    static constexpr std::size_t kMaxRows = 2048;
    static constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

    const std::vector<DatabaseField>* find(qint64 rowID);
    bool contains(qint64 rowID) const { return mIndex.count(rowID) != 0; }
    void insert(qint64 rowID, std::vector<DatabaseField> values);
    void clear();
    std::size_t size() const { return mOrder.size(); }

private:
    using Entry = std::pair<qint64, std::vector<DatabaseField>>;
    std::list<Entry> mOrder;
    std::unordered_map<qint64, std::list<Entry>::iterator> mIndex;
    qint64 mBytes = 0;
};

struct DataQuery {
    DataQuery();
    ~DataQuery();
    DataQuery(const DataQuery&) = delete;
    DataQuery& operator=(const DataQuery&) = delete;

    QString colNames;          // titles joined by the character with code 3
    QString colTags;           // type classes joined by ","
    QString colWidths;         // width rules joined by ","
    QString currentRowID;      // row id (text) of the row whose values are in tempRS
    qint64 currentSeek = 0;    // row rs stands on; -1 right after the query ran
    bool isComplete = false;   // rs carries whole rows
    QString Name;              // the table or view
    qint64 numColumns = 0;
    qint64 numRecords = 0;
    double queryTime = 0;      // seconds in the main SELECT
    std::unique_ptr<RecordSet> rs;
    QString SortBy;            // " ORDER BY " + quoted column + " ASC"/" DESC", or empty
    QString sql;               // the statement the panel shows
    qint64 Tag = 0;            // 1 table, 2 view, 9 system table
    std::vector<DatabaseField> tempRS;  // the values of the row currentRowID names

    // Reading in slices (see the file comment): the top rows of a sort while rs has not
    // read as far, and the statement of the full order while it has not started (rs null).
    std::unique_ptr<RecordSet> firstRows;
    QString fullSql;
    bool stopped = false;               // the reading was stopped; numRecords is final
    // A view's count stopped at the budget (bytes of rows read): more rows may follow and
    // are read on demand.
    bool capped = false;
    std::size_t budgetBytes = kBrowseBudgetBytes;
    static constexpr std::size_t kBrowseBudgetBytes = std::size_t(32) << 20;

    // How the rows are read (see the file comment).
    bool hasRowIDColumn = false;        // the grid's column 0 is the row id
    QString rowIDName;                  // "rowid", "_rowid_" or "oid"; empty without one
    std::unique_ptr<SQLite3VM> rowStatement;  // one row by its id; absent when rs is complete
    RowCache cache;
    qint64 rowFetches = 0;              // rows fetched with rowStatement (for measuring)

    // How a row is named for edits and removals: {rowIDName} when rows are read by row id,
    // else the primary key's columns, whose values stand in rs's columns keyFields
    // (0-based); empty when rows cannot be named.
    QStringList keyColumns;
    std::vector<int> keyFields;
    QString runSql;                     // the statement run, with "?" for the filter values
    QString wholeSql;                   // sql with "?" for the filter values (whole rows)
    SqlParams params;                   // the filter values
};

struct SQLQuery {
    SQLQuery();
    ~SQLQuery();
    SQLQuery(const SQLQuery&) = delete;
    SQLQuery& operator=(const SQLQuery&) = delete;

    qint64 currentSeek = 0;
    qint64 numColumns = 0;
    qint64 numRecords = 0;
    qint64 rowIDColumn = 0;    // 1-based result column that identifies a row; -1 for none
    QString rowIDName;
    qint64 rowIDType = 0;
    std::unique_ptr<RecordSet> rs;
    QString sql;
    QString tableName;
    qint64 type = 0;           // 100 as typed, 102 as its query plan
};

namespace QueryRows {

constexpr qint64 kView = 2;
constexpr qint64 kRunAsTyped = 100;
constexpr qint64 kRunAsPlan = 102;

// The width rule of a value class: "80" numeric, "50" binary, "0" (a share) otherwise.
QString widthRule(int typeClass);

// Column lists for SetColumnsInfo.
struct ColumnLists {
    QString names, tags, widths;
    qint64 count = 0;
};
// From a statement's result, by the type of each column's value in the current row.
ColumnLists resultColumns(const RecordSet& rs);

// Runs the browse of one table or view: condition is "" or " WHERE ..." (the panel's
// filters, already joined), sortBy "" or " ORDER BY ..."; without sortBy a table read by
// row id comes in row id order (" ORDER BY rowid", under the alias that reads it). Fills every field and leaves
// currentSeek at -1. nullptr when the SELECT, the field schema or the count fails.
// params are the values of the condition's placeholders; displayCondition, when not
// empty, is the condition as sql shows it. A failure while the rows are counted (an
// interrupt among them, code 9) is the record set's, not the connection's: error, when
// given, receives whichever failed.
struct BrowseError {
    int code = 0;
    QString message;
};
// rows: how many rows to read before it returns; -1 reads them all (numRecords is then
// the count). Fewer leaves the rest to readMore.
std::unique_ptr<DataQuery> browse(Database& db, const QString& name, qint64 kind, const QString& condition,
                                  const QString& sortBy, const SqlParams& params = {},
                                  const QString& displayCondition = QString(), BrowseError* error = nullptr,
                                  qint64 rows = -1);
// A few screenfuls: what browse reads first when the rest is read in slices.
constexpr qint64 kFirstRows = 1000;
// Nothing more is read in slices: every row of the query has been read (numRecords is the
// count), or the reading stopped, failed or was capped.
bool readDone(const DataQuery& q);
// Reads on until at least rows rows are held or the query ends: starts the full order
// first when it waits (the whole sort runs in that call). Answers readDone; a failure (an
// interrupt among them, code 9) stops the reading for good, keeps the rows read and is
// told in error. The time spent adds to queryTime.
bool readMore(Database& db, DataQuery& q, qint64 rows, BrowseError* error = nullptr);
// A capped query reads on until at least rows rows are held or it ends (then it is no
// longer capped and numRecords is the count). Answers whether numRecords grew.
bool readOnDemand(Database& db, DataQuery& q, qint64 rows, BrowseError* error = nullptr);
// Stops the reading for good (the user's Escape): the rows read stay readable and
// numRecords is final; a Window lets go of the rows it holds.
void stopReading(DataQuery& q);
// Puts the values of the rows first .. first + count - 1 that are read into the cache
// (those not there yet), so that they paint while a long slice holds the connection.
void holdRows(Database& db, DataQuery& q, qint64 first, qint64 count);
// The value of a cell of the Data grid; nullopt when its row cannot be reached or the
// column is not one. A row reached whose values are missing (deleted meanwhile) gives
// nullopt with currentSeek on the row. heldOnly: no statement runs (for painting while
// the connection is busy with other work): only rows already held answer, and nothing
// moves (currentSeek, tempRS and the record sets' positions stay). A row the reading
// has not reached yet answers nullopt without stepping there.
std::optional<DatabaseField> dataCell(Database& db, DataQuery& q, qint64 row, qint64 column, bool heldOnly = false);
// The row id of a row as text; empty for a view, a table without row ids, or a row that
// cannot be reached. currentSeek keeps naming the row whose values tempRS holds. A table
// named by its primary key answers the key's values as text (keyText).
QString dataRowID(Database& db, DataQuery& q, qint64 row);
// The key of a row: its row id under rowIDName, or its primary key's values; invalid when
// the row cannot be reached or the table's rows cannot be named. Moves rs; the caller
// decides what currentSeek then names.
CellWriteBack::RowKey dataRowKey(Database& db, DataQuery& q, qint64 row);
// A key's values for people: "7", or "a, 3" for a key of two columns.
QString keyText(const CellWriteBack::RowKey& key);
// " WHERE "k1" IS ? AND ..." for a key (the values bound in the key's order).
QString keyCondition(const CellWriteBack::RowKey& key);

// Finds rowIDColumn for the SQL panel: the column named rowIDName (the table's primary
// key, ignoring case); when rowIDName is empty (no primary key), the first column named
// "rowid", "oid" or "_rowid_" in any case, which then becomes rowIDName as written. -1
// when none.
void findRowIDColumn(SQLQuery& q);
// The Analyze panel's choice: the last column named "rowid" in any case, -1 when none.
qint64 lastRowIDColumn(const RecordSet& rs);
std::optional<DatabaseField> sqlCell(Database& db, SQLQuery& q, qint64 row, qint64 column);
QString sqlRowID(Database& db, SQLQuery& q, qint64 row);

}  // namespace QueryRows
