// Browsing tables and views through DataQuery, and reading statement results through
// SQLQuery, on real SQLite files.

#include "schema/DatabaseExtensions.h"
#include "tests/support/GridTestSupport.h"
#include "controls/grid/QueryRecords.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Builds a fresh SQLite file from a script for each test, browses it through QueryRows and
// compares the cells, row ids, column lists and counters with values worked out by hand. A browse
// of a table gives a DataQuery that holds row ids and fetches the other values row by row. A view,
// or a table whose row id cannot be named, is read whole. The SQLQuery tests fill the query by
// hand from SQLSelect and read it with sqlCell and sqlRowID. Reading cells changes the query (the
// held row, the cache, the fetch count), so the order of the reads within a test matters.
struct Db {
    TestSupport::TempDir dir;
    // Must stay below dir: its initialiser calls dir.file, and members are destroyed in reverse
    // order, so the database object goes before its folder does.
    SQLite3Database db{dir.file(QStringLiteral("t.sqlite"))};
    explicit Db(const QString& script) {
        EXPECT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute(script);
        // A fatal ASSERT cannot be used in a constructor, so a broken script is recorded as a
        // failure and the test body still runs.
        EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }
    std::unique_ptr<DataQuery> browse(const QString& name, qint64 kind = 1, const QString& condition = QString(),
                                      const QString& sort = QString()) {
        // No first row count is passed, so the whole result is counted when this returns. A failed
        // browse is returned as null after the failure is recorded, which is why the tests assert
        // on q before they use it.
        auto q = QueryRows::browse(db, name, kind, condition, sort);
        EXPECT_TRUE(q) << db.ErrorMessage().toStdString();
        return q;
    }
    // Row r as the grid shows it: each cell's text, "NULL" for a null, "?" for no value.
    QStringList row(DataQuery& q, qint64 r) {
        QStringList out;
        for (qint64 c = 0; c < q.numColumns; ++c) {
            const auto v = QueryRows::dataCell(db, q, r, c);
            // The missing value has to be tested first, because IsNull can only be asked of a
            // value that exists. "?" and "NULL" thus keep a cell that could not be read apart from
            // a stored NULL.
            out << (!v ? QStringLiteral("?") : v->IsNull() ? QStringLiteral("NULL") : v->StringValue());
        }
        return out;
    }
};

TEST(DataQuery, TableIsBrowsedByRowID) {
    Db d(QStringLiteral("CREATE TABLE t(n INTEGER, b BLOB, s TEXT);"
                        "INSERT INTO t VALUES (1, x'00', 'one'), (2, NULL, 'two'), (3, x'01', NULL);"));
    auto q = d.browse(QStringLiteral("t"));
    ASSERT_TRUE(q);
    // This is the statement shown to the user. The record set behind it has one field, as checked
    // below, and the other columns are read per row.
    EXPECT_EQ(q->sql, QStringLiteral("SELECT rowid, * FROM \"t\" ORDER BY rowid;"));
    EXPECT_EQ(q->colNames, GridTest::names({"rowid", "n", "b", "s"}));
    // 90 goes with integers, 91 with BLOBs and 92 with text. The leading 90 belongs to the added
    // rowid column, so n, b and s give 90, 91, 92, and the widths below follow the same classes:
    // 80, 50 and 0.
    EXPECT_EQ(q->colTags, QStringLiteral("90,90,91,92"));
    EXPECT_EQ(q->colWidths, QStringLiteral("80,80,50,0"));
    EXPECT_EQ(q->numColumns, 4);
    EXPECT_EQ(q->numRecords, 3);
    // -1 means that no row's values are held yet; a query must start this way so that the first
    // read does a fetch.
    EXPECT_EQ(q->currentSeek, -1);
    EXPECT_FALSE(q->isComplete);
    EXPECT_EQ(q->rs->FieldCount(), 1) << "the record set holds row ids only";
    EXPECT_GE(q->queryTime, 0.0);

    // Rows count from 0 and row ids here from 1, so row 1 has id 2. The id appears twice because n
    // holds the same number.
    EXPECT_EQ(d.row(*q, 1), (QStringList{"2", "2", "NULL", "two"}));
    // A BLOB shows as an icon: its cell reads as a BLOB, none of its bytes.
    EXPECT_EQ(d.row(*q, 2), (QStringList{"3", "3", QString(), "NULL"}));
    EXPECT_EQ(QueryRows::dataCell(d.db, *q, 2, 2)->Kind(), SqlKind::Blob);
    // The row ids held now belong to row 2, the last one read. Asking for row 0's id next must
    // answer "1" without moving currentSeek, or the following cell reads would mix two rows.
    EXPECT_EQ(q->currentRowID, QStringLiteral("3"));
    EXPECT_EQ(QueryRows::dataRowID(d.db, *q, 0), QStringLiteral("1"));
    EXPECT_EQ(q->currentSeek, 2) << "asking a row id keeps the row whose values are held";
    EXPECT_EQ(d.row(*q, 2), (QStringList{"3", "3", QString(), "NULL"}));
    // Valid rows are 0 to 2 and valid columns 0 to 3, so 3 and 4 are the first indexes past the
    // end.
    EXPECT_FALSE(QueryRows::dataCell(d.db, *q, 3, 0)) << "no such row";
    EXPECT_FALSE(QueryRows::dataCell(d.db, *q, 0, 4)) << "no such column";
}

TEST(DataQuery, EachRowIsFetchedOnceWhileItStaysInTheCache) {
    Db d(QStringLiteral("CREATE TABLE t(a, b);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)"
                        " INSERT INTO t SELECT i, i * 2 FROM n;"));
    auto q = d.browse(QStringLiteral("t"));
    ASSERT_TRUE(q);
    d.row(*q, 5);
    d.row(*q, 5);
    // Each call of row() reads three cells, so two calls make six reads. One fetch shows that the
    // cells of a row share it and that the second call needs none.
    EXPECT_EQ(q->rowFetches, 1);
    d.row(*q, 6);
    d.row(*q, 5);
    EXPECT_EQ(q->rowFetches, 2) << "row 5 comes from the cache";
    // Row 5 was made with i = 6, which gives row id 6, a = 6 and b = 12. Reading it from the cache
    // must not give the values of row 6, which was read in between.
    EXPECT_EQ(d.row(*q, 5), (QStringList{"6", "6", "12"}));
}

TEST(DataQuery, ViewIsReadWhole) {
    Db d(QStringLiteral("CREATE TABLE t(a, b); INSERT INTO t VALUES (1, 'x'), (2, 'y');"
                        "CREATE VIEW v AS SELECT b, a * 10 AS ten FROM t;"));
    // The condition names a column of the view, not of the table. ten is 10 and 20 for the two
    // rows, so only 'y' passes.
    auto q = d.browse(QStringLiteral("v"), QueryRows::kView, QStringLiteral(" WHERE ten > 10"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->sql, QStringLiteral("SELECT * FROM \"v\" WHERE ten > 10;"));
    EXPECT_EQ(q->numColumns, 2);
    EXPECT_EQ(q->colNames, GridTest::names({"b", "ten"}));
    EXPECT_EQ(d.row(*q, 0), (QStringList{"y", "20"}));
    EXPECT_EQ(QueryRows::dataRowID(d.db, *q, 0), QString());
    // A view has no row id to look rows up by, so no statement for single rows is prepared and the
    // row id above is empty.
    EXPECT_FALSE(q->rowStatement);
}

TEST(DataQuery, FiltersAndSortAreAppended) {
    Db d(QStringLiteral("CREATE TABLE \"we\"\"ird\"(a); INSERT INTO \"we\"\"ird\" VALUES (1), (3), (2);"));
    auto q = d.browse(QStringLiteral("we\"ird"), 1, QStringLiteral(" WHERE a > 1"),
                      QStringLiteral(" ORDER BY \"a\" DESC"));
    ASSERT_TRUE(q);
    // The quote inside the name is doubled, as SQL requires within a quoted name. Condition and
    // sort each bring their own leading space and one more is put between them, hence the two
    // spaces before ORDER BY. A given sort replaces the one by rowid.
    EXPECT_EQ(q->sql, QStringLiteral("SELECT rowid, * FROM \"we\"\"ird\" WHERE a > 1  ORDER BY \"a\" DESC;"));
    EXPECT_EQ(q->SortBy, QStringLiteral(" ORDER BY \"a\" DESC"));
    ASSERT_EQ(q->numRecords, 2);
    // The rows were inserted as 1, 3, 2 and so have the ids 1, 2, 3. The filter drops 1, and the
    // descending sort gives 3 (id 2) and then 2 (id 3).
    EXPECT_EQ(d.row(*q, 0), (QStringList{"2", "3"}));
    EXPECT_EQ(d.row(*q, 1), (QStringList{"3", "2"}));
}

TEST(DataQuery, FailedQueryGivesNoRecord) {
    Db d(QStringLiteral("CREATE TABLE t(a);"));
    // Calls QueryRows directly, because the helper in Db counts a null result as a failure. The
    // table is empty, yet the unknown column still fails, since SQLite resolves names when it
    // prepares the statement.
    EXPECT_FALSE(QueryRows::browse(d.db, QStringLiteral("t"), 1, QStringLiteral(" WHERE nope = 1"), QString()));
    EXPECT_TRUE(d.db.Error());
    EXPECT_FALSE(QueryRows::browse(d.db, QStringLiteral("missing"), 1, QString(), QString()));
}

TEST(DataQuery, TablesWithoutAUsableRowIDAreReadWhole) {
    // rowKey: the key of row 0 as text, empty when the rows cannot be named.
    struct Case { const char* what; const char* script; QStringList names; QStringList row0; QString rowIDName; QString rowKey; };
    // SQLite lets rowid, _rowid_ and oid name the row id unless a real column has that name. With
    // all three taken nothing names it and the key is empty; with only rowid taken, _rowid_ is
    // used. The WITHOUT ROWID table is stored in primary key order, so its row 0 is 'a' although
    // 'b' was inserted first.
    const Case cases[] = {
        {"WITHOUT ROWID",
         "CREATE TABLE t(k TEXT PRIMARY KEY, v) WITHOUT ROWID; INSERT INTO t VALUES ('b', 2), ('a', 1);",
         {"k", "v"}, {"a", "1"}, QString(), QStringLiteral("a")},
        {"every alias taken",
         "CREATE TABLE t(rowid, _rowid_, oid); INSERT INTO t VALUES (7, 8, 9);",
         {"rowid", "_rowid_", "oid"}, {"7", "8", "9"}, QString(), QString()},
        {"a column named rowid",
         "CREATE TABLE t(rowid TEXT, v); INSERT INTO t(rowid, v) VALUES ('r', 5);",
         {"_rowid_", "rowid", "v"}, {"1", "r", "5"}, QStringLiteral("_rowid_"), QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        // A new database for each case, as every script creates a table t.
        Db d(QString::fromLatin1(c.script));
        auto q = d.browse(QStringLiteral("t"));
        ASSERT_TRUE(q) << c.what;
        EXPECT_EQ(q->colNames, GridTest::names(c.names)) << c.what;
        EXPECT_EQ(d.row(*q, 0), c.row0) << c.what;
        EXPECT_EQ(q->rowIDName, c.rowIDName) << c.what;
        // A table is read whole exactly when no row id name was found.
        EXPECT_EQ(q->isComplete, c.rowIDName.isEmpty()) << c.what;
        EXPECT_EQ(QueryRows::dataRowID(d.db, *q, 0), c.rowKey) << c.what;
        EXPECT_EQ(QueryRows::keyText(QueryRows::dataRowKey(d.db, *q, 0)), c.rowKey) << c.what;
    }
}

TEST(DataQuery, GeneratedColumnsKeepTitlesAndValuesTogether) {
    Db d(QStringLiteral("CREATE TABLE t(a INT, b INT GENERATED ALWAYS AS (a * 2) VIRTUAL, c TEXT);"
                        "INSERT INTO t(a, c) VALUES (1, 'x');"));
    auto q = d.browse(QStringLiteral("t"));
    ASSERT_TRUE(q);
    EXPECT_EQ(q->colNames, GridTest::names({"rowid", "a", "b", "c"}));
    EXPECT_EQ(d.row(*q, 0), (QStringList{"1", "1", "2", "x"}));
}

TEST(DataQuery, RowDeletedAfterTheQueryReadsAsNoValue) {
    Db d(QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2);"));
    auto q = d.browse(QStringLiteral("t"));
    ASSERT_TRUE(q);
    d.db.SQLExecute(QStringLiteral("DELETE FROM t WHERE a = 2;"));
    // The query kept the row ids, so the id 2 is still known, but the lookup of that row's values
    // finds nothing.
    EXPECT_EQ(d.row(*q, 1), (QStringList{"2", "?"}));
}

TEST(DataQuery, LargeAndNegativeRowIDs) {
    // 9007199254740993 is 2^53 + 1, which a double cannot hold: an id passed through one would
    // come out as 9007199254740992 and name another row.
    Db d(QStringLiteral("CREATE TABLE t(a); INSERT INTO t(rowid, a) VALUES (-5, 'neg'), (9007199254740993, 'big');"));
    auto q = d.browse(QStringLiteral("t"));
    ASSERT_TRUE(q);
    EXPECT_EQ(d.row(*q, 0), (QStringList{"-5", "neg"}));
    EXPECT_EQ(d.row(*q, 1), (QStringList{"9007199254740993", "big"}));
}

// An empty value of every storage class reads as itself in every grid: the empty text as an
// empty text (never as NULL), the empty BLOB as a BLOB, NULL as NULL, the zeros as numbers.
TEST(QueryRows, EmptyValuesOfEveryStorageClassKeepTheirClass) {
    // All three sources give the five values in the same order, by row id, by the copied key k and
    // by the view's own ORDER BY, so row r can be compared with expected[r] everywhere.
    Db d(QStringLiteral("CREATE TABLE t(v); INSERT INTO t VALUES (''), (x''), (NULL), (0), (0.0);"
                        "CREATE TABLE w(k INTEGER PRIMARY KEY, v) WITHOUT ROWID; INSERT INTO w SELECT rowid, v FROM t;"
                        "CREATE VIEW vw AS SELECT v FROM t ORDER BY rowid;"));
    const struct {
        SqlKind kind;
        // Three of the texts are empty, so the kind is what tells the empty text, the empty BLOB
        // and NULL apart.
        const char* text;
    } expected[] = {{SqlKind::Text, ""}, {SqlKind::Blob, ""}, {SqlKind::Null, ""}, {SqlKind::Integer, "0"},
                    {SqlKind::Real, "0.0"}};
    const auto check = [&](const char* grid, const auto& cellOf) {
        for (qint64 r = 0; r < 5; ++r) {
            SCOPED_TRACE(std::string(grid) + " row " + std::to_string(r));
            const std::optional<DatabaseField> cell = cellOf(r);
            // Returns from the lambda only, so the checks of the other grids still run.
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->Kind(), expected[r].kind);
            EXPECT_EQ(cell->StringValue(), QString::fromLatin1(expected[r].text));
        }
    };
    // The Data page: a table read by row id, a table without one and a view, both read whole.
    const struct {
        const char* name;
        qint64 kind;
        qint64 column;
    } browsed[] = {{"t", 1, 1}, {"w", 1, 1}, {"vw", 2, 0}};
    // v is column 1 in t, after the added rowid, and in w, after the key k, but column 0 in the
    // view.
    for (const auto& b : browsed) {
        auto q = d.browse(QString::fromLatin1(b.name), b.kind);
        ASSERT_TRUE(q);
        check(b.name, [&](qint64 r) { return QueryRows::dataCell(d.db, *q, r, b.column); });
    }
    // The SQL and Analyze pages: a statement's result.
    SQLQuery q;
    q.rs = d.db.SQLSelect(QStringLiteral("SELECT v FROM t ORDER BY rowid;"));
    ASSERT_TRUE(q.rs);
    // browse sets this for a DataQuery; a SQLQuery filled by hand has to say itself that no row is
    // held.
    q.currentSeek = -1;
    check("statement", [&](qint64 r) { return QueryRows::sqlCell(d.db, q, r, 0); });
}

TEST(RowCache, BoundedByRowsAndBytes) {
    RowCache cache;
    // 44 rows more than the limit, so at least the 44 oldest must go: row 0 is gone and the last
    // one inserted is kept.
    const qint64 more = qint64(RowCache::kMaxRows) + 44;
    for (qint64 i = 0; i < more; ++i) cache.insert(i, {DatabaseField(QStringLiteral("a"), SqlValue(i))});
    EXPECT_EQ(cache.size(), RowCache::kMaxRows);
    EXPECT_FALSE(cache.find(0));
    EXPECT_TRUE(cache.find(more - 1));
    // Four BLOBs of a third of the byte limit exceed it. At most three rows may be left, so the
    // small rows must have made way too, and the newest row has to be among those kept.
    const QByteArray big(RowCache::kMaxBytes / 3, 'x');
    for (qint64 i = 0; i < 4; ++i) cache.insert(1000 + i, {DatabaseField(QStringLiteral("b"), SqlValue::blob(big))});
    EXPECT_LE(cache.size(), 3u);
    EXPECT_TRUE(cache.find(1003));
}

TEST(SQLQuery, RowIDColumnOfAResultFromNoSingleTable) {
    Db d(QStringLiteral("CREATE TABLE a(x); CREATE TABLE b(y); INSERT INTO a VALUES (1); INSERT INTO b VALUES (2);"));
    SQLQuery q;
    q.rs = d.db.SQLSelect(QStringLiteral("SELECT x, a.rowid AS ROWID, y FROM a, b;"));
    ASSERT_TRUE(q.rs);
    q.currentSeek = -1;
    q.type = QueryRows::kRunAsTyped;
    QueryRows::findRowIDColumn(q);
    EXPECT_EQ(q.rowIDName, QStringLiteral("ROWID"));
    // rowIDColumn counts from 1, with -1 for none, while the column given to sqlCell counts from
    // 0: the row id is column 2 here, and sqlCell's column 2 is y.
    EXPECT_EQ(q.rowIDColumn, 2);
    EXPECT_EQ(QueryRows::sqlRowID(d.db, q, 0), QStringLiteral("1"));
    EXPECT_EQ(QueryRows::sqlCell(d.db, q, 0, 2)->StringValue(), QStringLiteral("2"));
    EXPECT_FALSE(QueryRows::sqlCell(d.db, q, 1, 0));
    // The result still has its row id column, but rows of a query plan stand for no table row, so
    // the same call now gives an empty id.
    q.type = QueryRows::kRunAsPlan;
    EXPECT_EQ(QueryRows::sqlRowID(d.db, q, 0), QString());

    SQLQuery keyed;
    keyed.rs = d.db.SQLSelect(QStringLiteral("SELECT x AS Id, rowid FROM a;"));
    // A name set beforehand is looked for without regard to case: "id" finds "Id" in column 1 and
    // wins over the rowid in column 2.
    keyed.rowIDName = QStringLiteral("id");  // the table's primary key
    QueryRows::findRowIDColumn(keyed);
    EXPECT_EQ(keyed.rowIDColumn, 1);
    // A set name that the result lacks gives -1; the search does not fall back on the rowid
    // column.
    keyed.rowIDName = QStringLiteral("missing");
    QueryRows::findRowIDColumn(keyed);
    EXPECT_EQ(keyed.rowIDColumn, -1);
    EXPECT_EQ(QueryRows::sqlRowID(d.db, keyed, 0), QString());
    EXPECT_EQ(QueryRows::lastRowIDColumn(*d.db.SQLSelect(QStringLiteral("SELECT rowid, x, rowid FROM a;"))), 3);
}

TEST(SQLQuery, ResultColumnLists) {
    Db d(QStringLiteral("CREATE TABLE t(a, b, c); INSERT INTO t VALUES (1, x'00', 'z');"));
    auto rs = d.db.SQLSelect(QStringLiteral("SELECT a, b, c FROM t;"));
    ASSERT_TRUE(rs);
    const QueryRows::ColumnLists lists = QueryRows::resultColumns(*rs);
    EXPECT_EQ(lists.names, GridTest::names({"a", "b", "c"}));
    // The columns are declared without types, so the classes come from the values in the row.
    EXPECT_EQ(lists.tags, QStringLiteral("90,91,92"));
    EXPECT_EQ(lists.widths, QStringLiteral("80,50,0"));
}

TEST(QueryRows, TypeClasses) {
    for (int code : {1, 2, 3, 6, 7, 11, 13, 19}) EXPECT_EQ(DatabaseExtensions::DatabaseIntTypeToSQLite(code), 90) << code;
    for (int code : {14, 15, 16, 17}) EXPECT_EQ(DatabaseExtensions::DatabaseIntTypeToSQLite(code), 91) << code;
    // The remaining codes, including those outside the range such as -1 and 20, fall into the text
    // class.
    for (int code : {0, 4, 5, 8, 9, 10, 12, 18, 20, -1}) EXPECT_EQ(DatabaseExtensions::DatabaseIntTypeToSQLite(code), 92) << code;
}

}  // namespace

namespace {
TEST(DataQuery, GridFetchesOnlyTheRowsThatComeIntoView) {
    Db d(QStringLiteral("CREATE TABLE t(a, b);"
                        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)"
                        " INSERT INTO t SELECT i, 'row ' || i FROM n;"));
    auto q = d.browse(QStringLiteral("t"));
    ASSERT_TRUE(q);
    GridTest::Host h;
    h.grid->SetColumnsInfo(q->numColumns, q->colWidths, q->colNames, QString(), q->colTags, 100);
    h.grid->setRowCount(q->numRecords);
    qint64 calls = 0;
    h.grid->GetData = [&](qint64 r, qint64 c, qint64, QString& text, Color&, qint64&, qint64&, QImage&) {
        ++calls;
        if (auto v = QueryRows::dataCell(d.db, *q, r, c)) text = v->StringValue();
        return false;
    };
    h.render();
    // 20 pixels are taken off the height, and each further 18 make a row slot; the added 1 is for
    // the row cut off at the bottom.
    const qint64 rowSlots = (h.canvas()->height() - 20) / 18 + 1;  // 17
    // Three columns (rowid, a, b) are asked for in each slot, but the cells of a row share one
    // fetch, so the fetches are a third of the calls.
    EXPECT_EQ(calls, rowSlots * 3);
    EXPECT_EQ(q->rowFetches, rowSlots);

    h.grid->SetScrollbarValues(-1, 1);
    h.render();
    EXPECT_EQ(q->rowFetches, rowSlots + 1) << "one row came into view";
    h.grid->SetScrollbarValues(-1, h.grid->VScrollBar->maximum());
    h.render();
    // At the bottom the view runs from the scroll bar's value to row 4999, all of them far from
    // the rows cached so far, so each of these rows costs one fetch.
    EXPECT_EQ(q->rowFetches, rowSlots + 1 + (5000 - h.grid->VScrollBarValue()));
}
}  // namespace
