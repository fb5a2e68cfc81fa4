// The record set over real SQLite results: random access, values, memory layout.

#include "platform/Exceptions.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

std::unique_ptr<SQLite3Database> memoryDb() {
    auto db = std::make_unique<SQLite3Database>();
    EXPECT_TRUE(db->Connect());
    return db;
}

TEST(RecordSet, NullStaysApartFromEmptyText) {
    auto db = memoryDb();
    auto rs = db->SQLSelect("SELECT NULL, '', 'x'");
    ASSERT_TRUE(rs);
    EXPECT_TRUE(rs->IdxField(1).IsNull());
    EXPECT_EQ(rs->IdxField(1).StringValue(), "");
    EXPECT_FALSE(rs->IdxField(1).Value().isValid());
    EXPECT_FALSE(rs->IdxField(2).IsNull());
    EXPECT_EQ(rs->IdxField(2).Value(), QVariant(QString("")));
    EXPECT_EQ(rs->ColumnType(0), ColumnTypeCode::Null);
    EXPECT_EQ(rs->ColumnType(1), ColumnTypeCode::Text);
}

TEST(RecordSet, ValuesOfEveryStorageClassRoundTrip) {
    struct Case { const char* sql; SqlKind kind; int code; const char* text; long long integer; };
    const Case cases[] = {
        {"SELECT 0", SqlKind::Integer, 19, "0", 0},
        {"SELECT -1", SqlKind::Integer, 19, "-1", -1},
        {"SELECT 9223372036854775807", SqlKind::Integer, 19, "9223372036854775807", std::numeric_limits<long long>::max()},
        {"SELECT -9223372036854775808", SqlKind::Integer, 19, "-9223372036854775808", std::numeric_limits<long long>::min()},
        {"SELECT 1152921504606846976", SqlKind::Integer, 19, "1152921504606846976", 1152921504606846976LL},
        {"SELECT 1.0", SqlKind::Real, 7, "1.0", 1},
        {"SELECT 0.1", SqlKind::Real, 7, "0.1", 0},
        {"SELECT -2.5", SqlKind::Real, 7, "-2.5", -2},
        {"SELECT 1e20", SqlKind::Real, 7, "1.0e+20", std::numeric_limits<long long>::max()},
        {"SELECT '12abc'", SqlKind::Text, 5, "12abc", 12},
        {"SELECT ' 3.9'", SqlKind::Text, 5, " 3.9", 3},
        {"SELECT 'nan'", SqlKind::Text, 5, "nan", 0},
        {"SELECT 'Ünïcode ☃'", SqlKind::Text, 5, "Ünïcode ☃", 0},
        {"SELECT x'00ff41'", SqlKind::Blob, 16, nullptr, 0},
    };
    auto db = memoryDb();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = db->SQLSelect(c.sql);
        ASSERT_TRUE(rs);
        const DatabaseField f = rs->IdxField(1);
        EXPECT_EQ(f.Kind(), c.kind);
        EXPECT_EQ(rs->ColumnType(0), c.code);
        if (c.text) {
            EXPECT_EQ(f.StringValue(), QString::fromUtf8(c.text));
        }
        EXPECT_EQ(f.IntegerValue(), c.integer);
        // What the engine itself prints for the value.
        auto viaSql = db->SQLSelect(QString(c.sql).replace("SELECT ", "SELECT CAST(") + " AS TEXT)");
        if (c.kind != SqlKind::Blob) {
            EXPECT_EQ(f.StringValue(), viaSql->IdxField(1).StringValue());
        }
    }
    auto rs = db->SQLSelect("SELECT x'00ff41'");
    EXPECT_EQ(rs->IdxField(1).NativeValue(), QByteArray("\x00\xff\x41", 3));
    EXPECT_EQ(rs->IdxField(1).Value(), QVariant(QByteArray("\x00\xff\x41", 3)));
}

TEST(RecordSet, BooleanValueReadsZeroFalseAndAnythingElseTrue) {
    auto db = memoryDb();
    auto rs = db->SQLSelect("SELECT 0, 1, 2, -1, NULL, 'true', 'False', '0', '1', 0.0, 0.5");
    const bool expected[] = {false, true, true, true, false, true, false, false, true, false, true};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(rs->IdxField(i + 1).BooleanValue(), expected[i]) << i;
}

TEST(RecordSet, RandomAccessBackAndForth) {
    auto db = memoryDb();
    db->SQLExecute("CREATE TABLE t(a INTEGER, b TEXT);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
                   "INSERT INTO t SELECT i, 'row ' || i FROM n;");
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    auto rs = db->SQLSelect("SELECT a, b FROM t ORDER BY a");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->CurrentRow(), 1);
    EXPECT_EQ(rs->rowsStepped(), 1);  // nothing stepped that nobody asked for
    ASSERT_TRUE(rs->GoToRow(500));
    EXPECT_EQ(rs->rowsStepped(), 500);
    EXPECT_EQ(rs->Field("A").IntegerValue(), 500);
    ASSERT_TRUE(rs->GoToRow(17));
    EXPECT_EQ(rs->Field("b").StringValue(), "row 17");
    EXPECT_TRUE(rs->MovePrevious());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 16);
    EXPECT_TRUE(rs->MoveNext());
    EXPECT_TRUE(rs->MoveNext());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 18);
    for (long long r : {1000LL, 1LL, 999LL, 16LL, 33LL, 32LL, 31LL}) {
        ASSERT_TRUE(rs->GoToRow(r)) << r;
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), r);
    }
    EXPECT_FALSE(rs->GoToRow(1001));
    EXPECT_FALSE(rs->GoToRow(0));
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 31);  // a failed move leaves the row
    EXPECT_EQ(rs->RecordCount(), 1000);
    EXPECT_TRUE(rs->MoveLast());
    EXPECT_FALSE(rs->MoveNext());
    EXPECT_TRUE(rs->AfterLastRow());
    EXPECT_TRUE(rs->IdxField(1).IsNull());
    EXPECT_TRUE(rs->MovePrevious());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1000);
    EXPECT_TRUE(rs->MoveFirst());
    EXPECT_FALSE(rs->MovePrevious());
    EXPECT_TRUE(rs->BeforeFirstRow());
    EXPECT_TRUE(rs->MoveNext());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1);
}

TEST(RecordSet, EmptyResultStandsAfterTheLastRow) {
    auto db = memoryDb();
    db->SQLExecute("CREATE TABLE t(a)");
    auto rs = db->SQLSelect("SELECT a FROM t");
    ASSERT_TRUE(rs);
    EXPECT_FALSE(rs->Error());
    EXPECT_TRUE(rs->AfterLastRow());
    EXPECT_EQ(rs->RecordCount(), 0);
    EXPECT_EQ(rs->FieldCount(), 1);
    EXPECT_FALSE(rs->MoveFirst());
    EXPECT_FALSE(rs->MoveLast());
    EXPECT_EQ(rs->ColumnType(0), ColumnTypeCode::Null);
}

TEST(RecordSet, ColumnsOutOfRangeThrow) {
    auto db = memoryDb();
    auto rs = db->SQLSelect("SELECT 1 AS one");
    EXPECT_THROW(rs->IdxField(0), OutOfBoundsException);
    EXPECT_THROW(rs->IdxField(2), OutOfBoundsException);
    EXPECT_THROW(rs->ColumnType(1), OutOfBoundsException);
    EXPECT_THROW(rs->Field("two"), KeyNotFoundException);
    EXPECT_EQ(rs->FieldIndex("ONE"), 0);
    EXPECT_EQ(rs->ColumnName(0), "one");
}

TEST(RecordSet, LargeValuesAndManyRowsCrossChunks) {
    auto db = memoryDb();
    db->SQLExecute("CREATE TABLE t(id INTEGER PRIMARY KEY, v)");
    const QByteArray big(3 * 1024 * 1024, 'z');
    db->SQLExecute("INSERT INTO t(v) VALUES (?)", {SqlValue::blob(big)});
    db->SQLExecute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50000) "
                   "INSERT INTO t(v) SELECT printf('%0*d', i % 300, i) FROM n");
    db->SQLExecute("INSERT INTO t(v) VALUES (?)", {SqlValue::blob(big)});
    auto rs = db->SQLSelect("SELECT id, v FROM t ORDER BY id");
    ASSERT_EQ(rs->RecordCount(), 50002);
    ASSERT_TRUE(rs->GoToRow(50002));
    EXPECT_EQ(rs->IdxField(2).NativeValue(), big);
    ASSERT_TRUE(rs->GoToRow(1));
    EXPECT_EQ(rs->IdxField(2).NativeValue().size(), big.size());
    for (long long r : {2LL, 299LL, 12345LL, 50001LL, 40000LL}) {
        ASSERT_TRUE(rs->GoToRow(r));
        const long long i = r - 1;
        EXPECT_EQ(rs->IdxField(2).StringValue(), QString("%1").arg(i, int(i % 300), 10, QChar('0'))) << r;
    }
}

TEST(RecordSet, TableNameIsTheOneTableOfTheColumns) {
    auto db = memoryDb();
    db->SQLExecute("CREATE TABLE t(a, b); CREATE TABLE u(c); INSERT INTO t VALUES (1, 2); INSERT INTO u VALUES (3);");
    EXPECT_EQ(db->SQLSelect("SELECT rowid, a, b FROM t")->TableName(), "t");
    EXPECT_EQ(db->SQLSelect("SELECT a, 1 + 1 FROM t")->TableName(), "t");
    EXPECT_EQ(db->SQLSelect("SELECT a, c FROM t, u")->TableName(), "");
    EXPECT_EQ(db->SQLSelect("SELECT 1")->TableName(), "");
    auto rs = db->SQLSelect("SELECT a FROM t");
    EXPECT_EQ(db->TableName(rs.get()), "t");
    EXPECT_EQ(rs->ColumnDeclaredType(0), "");
}

TEST(RecordSet, MemorySourceServesRowsMadeInCode) {
    RecordSet rs(std::make_unique<MemoryRowSource>(QStringList{"n", "t"},
                                                   std::vector<SqlParams>{{1, "a"}, {2}, {SqlValue(), "c"}}));
    EXPECT_EQ(rs.RecordCount(), 3);
    ASSERT_TRUE(rs.GoToRow(2));
    EXPECT_TRUE(rs.IdxField(2).IsNull());  // a short row is padded with NULL
    ASSERT_TRUE(rs.GoToRow(3));
    EXPECT_TRUE(rs.IdxField(1).IsNull());
    EXPECT_EQ(rs.IdxField(2).StringValue(), "c");
}

TEST(RecordSet, RowIdsTakeAboutFourBytesARow) {
    RowStore store(1);
    for (long long i = 1; i <= 1000000; ++i) {
        store.putInteger(i);
        store.endRow();
    }
    store.finish();
    // About 4 bytes a row and the index, plus at most one partly filled 2 MiB chunk.
    EXPECT_LT(store.bytesHeld(), std::size_t(4.8 * 1000000) + (2u << 20));
    std::vector<ValueRef> row;
    store.decodeRow(store.positionOf(999999), row);
    EXPECT_EQ(row[0].integer, 1000000);
    store.decodeRow(store.positionOf(123456), row);
    EXPECT_EQ(row[0].integer, 123457);
}

}  // namespace

namespace {

TEST(RecordSet, ForwardOnlyKeepsOnlyTheCurrentRow) {
    auto db = memoryDb();
    db->SQLExecute("CREATE TABLE t(i INTEGER, s TEXT);"
                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                   "INSERT INTO t SELECT i, printf('%.500c', 'x') || i FROM n;");
    auto rs = db->SQLSelect("SELECT i, s FROM t WHERE i > ? ORDER BY i", {SqlValue(10000)},
                            RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 10000);  // counted by the engine, nothing kept
    EXPECT_EQ(rs->CurrentRow(), 1);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 10001);
    std::size_t most = 0;
    long long seen = 1;
    while (rs->MoveNext()) {
        ++seen;
        most = std::max(most, rs->BytesHeld());
        if (seen == 5000) {
            EXPECT_TRUE(rs->IdxField(2).StringValue().endsWith("15000"));
            EXPECT_TRUE(rs->MovePrevious());   // the row before is still held ...
            EXPECT_FALSE(rs->MovePrevious());  // ... but none before it
            EXPECT_FALSE(rs->GoToRow(10));
            EXPECT_TRUE(rs->GoToRow(5000));     // the current row
            EXPECT_TRUE(rs->GoToRow(5003));
            seen = 5003;
            EXPECT_EQ(rs->IdxField(1).IntegerValue(), 15003);
        }
    }
    EXPECT_EQ(seen, 10000);
    EXPECT_LT(most, std::size_t(80000));  // a chunk or two, never the 5 MB of the result
    EXPECT_TRUE(rs->MovePrevious());       // the last row is still the current one
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 20000);
    EXPECT_EQ(rs->RecordCount(), 10000);
}

TEST(RecordSet, ForwardOnlyWithoutACountingSourceKeepsTheRest) {
    std::vector<SqlParams> rows;
    for (int i = 1; i <= 100; ++i) rows.push_back({i});
    RecordSet rs(std::make_unique<MemoryRowSource>(QStringList{"n"}, rows), RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(rs.GoToRow(40));
    EXPECT_EQ(rs.RecordCount(), 100);
    EXPECT_TRUE(rs.MoveNext());
    EXPECT_EQ(rs.IdxField(1).IntegerValue(), 41);
    EXPECT_TRUE(rs.MoveLast());
    EXPECT_EQ(rs.IdxField(1).IntegerValue(), 100);
    EXPECT_FALSE(rs.GoToRow(101));
}

TEST(RecordSet, ForwardOnlyMovePastTheEndStopsAfterTheLastRow) {
    auto db = memoryDb();
    auto rs = db->SQLSelect("VALUES (1), (2), (3)", {}, RecordSet::Retention::ForwardOnly);
    EXPECT_FALSE(rs->GoToRow(10));
    EXPECT_TRUE(rs->AfterLastRow());
    EXPECT_TRUE(rs->MovePrevious());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 3);
    EXPECT_TRUE(rs->MoveLast());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 3);
}

}  // namespace

namespace {

// A value of a megabyte or more is kept once: every field made from it shares its bytes,
// a stepped-over row lets its large values go, and a failed step drops the ones it put.
TEST(RecordSet, LargeValuesAreKeptOnceAndShared) {
    auto db = memoryDb();
    db->SQLExecute("CREATE TABLE t(id INTEGER PRIMARY KEY, b BLOB, s TEXT)");
    const QByteArray big(3 << 20, 'z');
    const QString text(2 << 20, u'q');
    for (int i = 0; i < 8; ++i)
        db->SQLExecute("INSERT INTO t(b, s) VALUES (?1, ?2)", {SqlValue::blob(big), SqlValue(text)});
    db->SQLExecute("INSERT INTO t(b, s) VALUES (x'01', 'small')");

    auto rs = db->SQLSelect("SELECT id, b, s FROM t ORDER BY id");
    ASSERT_TRUE(rs);
    const QByteArray first = rs->IdxField(2).NativeValue();
    EXPECT_EQ(first, big);
    EXPECT_EQ(rs->IdxField(2).NativeValue().constData(), first.constData()) << "shared, not copied";
    EXPECT_EQ(rs->IdxField(3).StringValue(), text);
    EXPECT_EQ(rs->IdxField(2).Kind(), SqlKind::Blob);
    EXPECT_EQ(rs->IdxField(3).Kind(), SqlKind::Text);
    ASSERT_TRUE(rs->GoToRow(9));
    EXPECT_EQ(rs->IdxField(3).StringValue(), "small");
    ASSERT_TRUE(rs->GoToRow(4));
    EXPECT_EQ(rs->IdxField(2).NativeValue(), big);

    // Stepped forward, only the current row's large values stay.
    auto forward = db->SQLSelect("SELECT b, s FROM t ORDER BY id", {}, RecordSet::Retention::ForwardOnly);
    ASSERT_TRUE(forward);
    std::size_t most = 0;
    int rows = 1;
    while (forward->MoveNext()) {
        ++rows;
        most = std::max(most, forward->BytesHeld());
        if (rows < 9) {
            EXPECT_EQ(forward->IdxField(1).NativeValue().size(), big.size());
        }
    }
    EXPECT_EQ(rows, 9);
    EXPECT_LT(most, std::size_t(3 * (5 << 20))) << "the rows stepped over are let go";

    // A row that fails midway leaves none of its large values behind.
    RowStore store(2);
    store.putBlob(big.constData(), std::size_t(big.size()));
    store.putInteger(1);
    store.endRow();
    const std::size_t held = store.bytesHeld();
    store.putBlob(big.constData(), std::size_t(big.size()));
    store.abandonRow();
    EXPECT_EQ(store.bytesHeld(), held);
    store.putNull();
    store.putBlob(big.constData(), std::size_t(big.size()));
    store.endRow();
    std::vector<ValueRef> row;
    store.decodeRow(store.positionOf(1), row);
    ASSERT_NE(row[1].shared, nullptr);
    EXPECT_EQ(row[1].tag, ValueTag::Blob);
    EXPECT_EQ(QByteArray(row[1].data, qsizetype(row[1].size)), big);
}

}  // namespace

// A Window record set holds a bounded part of a large result and reads rows before it
// again by running its read-only query again; on a file another program can then write.
namespace record_set_window_test {

struct WindowFile {
    TestSupport::TempDir dir;
    QString path = dir.file("window.db");
    SQLite3Database db{path};
    WindowFile() {
        EXPECT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE t(i INTEGER PRIMARY KEY, s TEXT);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                      "INSERT INTO t SELECT i, printf('%.1000c', 'x') || i FROM n;");
        EXPECT_FALSE(db.Error());
    }
    // Another connection commits a change at once.
    bool otherCanWrite() {
        SQLite3Database other(path);
        if (!other.Connect()) return false;
        other.SetBusyTimeout(0);
        other.SQLExecute("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS probe(x); DROP TABLE probe; COMMIT;");
        const bool ok = !other.Error();
        if (!ok) other.Rollback();
        return ok;
    }
};

TEST(RecordSet, AWindowReadsRowsBeforeItAgainAndHoldsABoundedPart) {
    WindowFile f;
    auto rs = f.db.SQLSelect("SELECT i, s FROM t WHERE i > ? ORDER BY i", {SqlValue(qint64(100))},
                             RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    rs->SetWindowBytes(256 * 1024);
    EXPECT_EQ(rs->RecordCount(), 19900);
    EXPECT_TRUE(rs->isComplete());
    EXPECT_LT(rs->BytesHeld(), std::size_t(3) << 20) << "a window, not the 20 MB of the result";
    EXPECT_TRUE(f.otherCanWrite()) << "read to its end: released";
    // Rows in any order, as scrolling asks for them.
    for (const long long row : {19900LL, 1LL, 2LL, 10000LL, 9999LL, 19899LL, 3LL, 15000LL, 15001LL}) {
        ASSERT_TRUE(rs->GoToRow(row)) << row;
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), row + 100) << row;
        EXPECT_TRUE(rs->IdxField(2).StringValue().endsWith(QString::number(row + 100)));
        EXPECT_LT(rs->BytesHeld(), std::size_t(5) << 20) << "the window read ahead and one behind it";
        EXPECT_EQ(rs->RecordCount(), 19900);
    }
    EXPECT_TRUE(f.otherCanWrite()) << "between moves the query lets the file go";
    EXPECT_FALSE(rs->GoToRow(19901));
}

TEST(RecordSet, AWindowIsReadInSlicesAndGoesBackMeanwhile) {
    WindowFile f;
    auto rs = f.db.SQLSelect("SELECT i FROM t", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    rs->SetWindowBytes(16 * 1024);
    ASSERT_TRUE(rs->GoToRow(12000));
    EXPECT_FALSE(rs->isComplete());
    EXPECT_EQ(rs->rowsKnown(), 12000);
    ASSERT_TRUE(rs->GoToRow(7));  // back, while the rest is not read yet
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 7);
    EXPECT_EQ(rs->rowsKnown(), 12000);
    ASSERT_TRUE(rs->GoToRow(15000));  // on from where the reading was
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 15000);
    EXPECT_EQ(rs->RecordCount(), 20000);
}

// Rows painted behind the window while the rest is read come from a statement of their
// own: the reading one runs once, whatever is asked for meanwhile. Each run of a query
// starts with a trace line.
TEST(RecordSet, GoingBackWhileTheRestIsReadNeverRunsTheReadingAgain) {
    WindowFile f;
    int runs = 0;
    f.db.SetTraceEnabled(true);
    f.db.Trace = [&runs](const QString& sql) { runs += sql == QLatin1String("SELECT i, s FROM t") ? 1 : 0; };
    auto rs = f.db.SQLSelect("SELECT i, s FROM t", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    rs->SetWindowBytes(64 * 1024);
    EXPECT_EQ(runs, 1);
    // Slices of reading ahead, the first rows painted after each.
    for (long long ahead = 400; ahead <= 20000; ahead += 400) {
        ASSERT_TRUE(rs->GoToRow(ahead)) << ahead;
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), ahead);
        for (const long long top : {1LL, 2LL, 3LL}) {
            ASSERT_TRUE(rs->GoToRow(top)) << top << " after " << ahead;
            EXPECT_EQ(rs->IdxField(1).IntegerValue(), top);
        }
        EXPECT_FALSE(f.otherCanWrite()) << "the reading goes on";
    }
    EXPECT_LE(runs, 2) << "one run reading ahead, one for the rows behind it";
    EXPECT_EQ(rs->RecordCount(), 20000);
    EXPECT_TRUE(f.otherCanWrite()) << "read to its end, both let the file go";
    // Back and forth through rows behind the window, by single steps too.
    ASSERT_TRUE(rs->GoToRow(5000));
    for (long long row = 5001; row <= 5300; ++row) {
        ASSERT_TRUE(rs->MoveNext()) << row;
        ASSERT_EQ(rs->IdxField(1).IntegerValue(), row);
    }
    for (long long row = 5299; row >= 4700; --row) {
        ASSERT_TRUE(rs->MovePrevious()) << row;
        ASSERT_EQ(rs->IdxField(1).IntegerValue(), row);
    }
    ASSERT_TRUE(rs->MoveLast());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 20000);
    EXPECT_LT(rs->BytesHeld(), std::size_t(5) << 20) << "two windows, not the 20 MB of the result";
    EXPECT_TRUE(f.otherCanWrite());
}

// Stopped halfway, the rows read stay readable, those behind the window too.
TEST(RecordSet, AClosedWindowStillReadsTheRowsItHadRead) {
    WindowFile f;
    auto rs = f.db.SQLSelect("SELECT i FROM t", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    rs->SetWindowBytes(16 * 1024);
    ASSERT_TRUE(rs->GoToRow(9000));
    rs->Close();
    EXPECT_TRUE(f.otherCanWrite());
    for (const long long row : {1LL, 8999LL, 4500LL, 9000LL}) {
        ASSERT_TRUE(rs->GoToRow(row)) << row;
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), row);
    }
    EXPECT_FALSE(rs->GoToRow(9001));
    EXPECT_TRUE(f.otherCanWrite());
}

TEST(RecordSet, AWindowOfAStatementThatWritesNeverRunsItAgain) {
    WindowFile f;
    auto rs = f.db.SQLSelect("UPDATE t SET s = s || '!' RETURNING i", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    rs->SetWindowBytes(16 * 1024);
    EXPECT_EQ(rs->RecordCount(), 20000);
    EXPECT_FALSE(rs->GoToRow(1)) << "the row went with its window; the update does not run twice";
    auto check = f.db.SQLSelect("SELECT count(*) FROM t WHERE s LIKE '%!' AND s NOT LIKE '%!!'");
    ASSERT_TRUE(check);
    EXPECT_EQ(check->IdxField(1).IntegerValue(), 20000);
}

// Rows far behind the window come from a run of the query that starts at them: the
// engine passes the rows before without building them, and what comes back is what the
// query gives there, whatever its form (a sorting one: RecordSetSortTest.cpp). Counted:
// the rows the second source stepped.
TEST(RecordSet, AFarRowBehindTheWindowIsReachedByTheEngineNotByStepping) {
    WindowFile f;
    const struct {
        const char* sql;
        SqlParams params;
        const char* check;  // the same rows, for the sqlite engine to number
    } cases[] = {
        {"SELECT i, s FROM t", {}, "SELECT i, s FROM t"},
        {"SELECT i, s FROM t WHERE i % ? <> 0 ORDER BY i DESC -- a comment at the end",
         {SqlValue(qint64(7))},
         "SELECT i, s FROM t WHERE i % 7 <> 0 ORDER BY i DESC"},
        {"WITH w AS (SELECT i, s FROM t WHERE i > 10) SELECT * FROM w ORDER BY i", {},
         "SELECT i, s FROM t WHERE i > 10 ORDER BY i"},
        {"SELECT i, s FROM t WHERE i <= 10000 UNION ALL SELECT i, s FROM t WHERE i > 10000", {},
         "SELECT i, s FROM t"},
        {"VALUES (1, 'a'), (2, 'b')", {}, "VALUES (1, 'a'), (2, 'b')"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = f.db.SQLSelect(QString::fromLatin1(c.sql), c.params, RecordSet::Retention::Window);
        ASSERT_TRUE(rs);
        rs->SetWindowBytes(64 * 1024);
        auto all = f.db.SQLSelect(QString::fromLatin1(c.check));
        ASSERT_TRUE(all);
        const long long n = rs->RecordCount();
        ASSERT_EQ(n, all->RecordCount());
        for (const long long row : {std::max(n / 2, 1LL), std::max(n / 3, 1LL), 1LL, n}) {
            ASSERT_TRUE(rs->GoToRow(row)) << row;
            ASSERT_TRUE(all->GoToRow(row));
            EXPECT_EQ(rs->IdxField(1).IntegerValue(), all->IdxField(1).IntegerValue()) << row;
            EXPECT_EQ(rs->IdxField(2).StringValue(), all->IdxField(2).StringValue()) << row;
        }
        if (n > 1000) {
            EXPECT_LT(rs->rowsSteppedBehind(), n / 2) << "the rows on the way were not stepped";
        }
        EXPECT_TRUE(f.otherCanWrite());
    }
}

// A finished result whose rows rise by an integer key the engine can seek (a rowid, an
// indexed column) reaches a far row by that key: the engine passes no more than a mark's
// rows on the way. Any other result reaches it with an OFFSET, and every one shows the rows
// the query gives there. Counted: the engine's progress call backs during the move.
TEST(RecordSet, AFarRowOfAResultRisingByAKeyIsSoughtByTheKey) {
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file("keys.db"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE k(i INTEGER PRIMARY KEY, u INTEGER, x INTEGER);"
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                  "INSERT INTO k SELECT i, i * 3, i * 7 % 1000 FROM n;"
                  "CREATE INDEX ku ON k(u);");
    ASSERT_FALSE(db.Error());
    const struct {
        const char* sql;
        SqlParams params;
        const char* check;  // the same rows, for the engine to number
        bool sought;        // reached by the key
    } cases[] = {
        {"SELECT * FROM k", {}, "SELECT * FROM k", true},
        {"SELECT x, i FROM k WHERE i % 3 <> 0;", {}, "SELECT x, i FROM k WHERE i % 3 <> 0", true},
        // Bounded by the query too: the engine may start from the query's bound, and is then
        // seen to pass the rows one by one.
        {"SELECT * FROM k WHERE i > ? -- from a row on", {SqlValue(qint64(1000))}, "SELECT * FROM k WHERE i > 1000",
         false},
        {"SELECT u, x FROM k ORDER BY u", {}, "SELECT u, x FROM k ORDER BY u", true},
        {"SELECT i * 2 AS d, x FROM k", {}, "SELECT i * 2 AS d, x FROM k", false},  // nothing to seek by
        {"SELECT * FROM k ORDER BY i DESC", {}, "SELECT * FROM k ORDER BY i DESC", false},
        {"SELECT x, i FROM k ORDER BY x, i", {}, "SELECT x, i FROM k ORDER BY x, i", false},
        {"SELECT a.i, b.i FROM k a JOIN k b ON b.i = a.i", {}, "SELECT a.i, b.i FROM k a JOIN k b ON b.i = a.i",
         false},  // two columns of that name
        {"SELECT i, x FROM k WHERE i <= 100000 UNION ALL SELECT i, x FROM k WHERE i > 100000", {},
         "SELECT i, x FROM k", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        auto rs = db.SQLSelect(QString::fromLatin1(c.sql), c.params, RecordSet::Retention::Window);
        ASSERT_TRUE(rs);
        rs->SetWindowBytes(64 * 1024);
        auto all = db.SQLSelect(QString::fromLatin1(c.check));
        ASSERT_TRUE(all);
        const long long n = rs->RecordCount();
        ASSERT_EQ(n, all->RecordCount());
        for (const long long row : {n / 2, n * 3 / 4, n / 3 + 4097, 5000LL, 1LL, n}) {
            int callBacks = 0;
            db.SetProgressHandler(1000, [&callBacks] {
                ++callBacks;
                return false;
            });
            ASSERT_TRUE(rs->GoToRow(row)) << row;
            db.SetProgressHandler(0, nullptr);
            ASSERT_TRUE(all->GoToRow(row));
            for (int col = 1; col <= rs->FieldCount(); ++col)
                EXPECT_EQ(rs->IdxField(col).IntegerValue(), all->IdxField(col).IntegerValue()) << row << " " << col;
            if (row > 20000 && row < n - 20000) {
                if (c.sought) {
                    EXPECT_LT(callBacks, 60) << row;
                } else {
                    EXPECT_GT(callBacks, 100) << row;
                }
            }
        }
    }
}

// A statement the engine cannot run as a subquery (a PRAGMA) is stepped over as before.
TEST(RecordSet, AStatementThatCannotStartAtARowIsSteppedOver) {
    WindowFile f;
    f.db.SQLExecute("CREATE TABLE u(a); INSERT INTO u SELECT i FROM t;");
    auto rs = f.db.SQLSelect("PRAGMA table_info(t)", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    ASSERT_TRUE(rs->GoToRow(2));
    EXPECT_EQ(rs->IdxField(2).StringValue(), "s");
    ASSERT_TRUE(rs->GoToRow(1));
    EXPECT_EQ(rs->IdxField(2).StringValue(), "i");
}

// A held row reads without moving anything; rows not in memory do not read at all.
TEST(RecordSet, HeldRowsReadWithoutMoving) {
    WindowFile f;
    auto rs = f.db.SQLSelect("SELECT i, s FROM t", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    rs->SetWindowBytes(64 * 1024);
    ASSERT_TRUE(rs->GoToRow(5000));
    const long long stepped = rs->rowsStepped();
    EXPECT_TRUE(rs->IsHeld(5000));
    EXPECT_TRUE(rs->IsHeld(4990));
    EXPECT_FALSE(rs->IsHeld(5)) << "behind the window";
    EXPECT_FALSE(rs->IsHeld(stepped + 1)) << "not read yet";
    EXPECT_EQ(rs->HeldField(4990, 1)->IntegerValue(), 4990);
    EXPECT_EQ(rs->HeldField(5000, 2)->StringValue(), rs->IdxField(2).StringValue());
    EXPECT_FALSE(rs->HeldField(5, 1));
    EXPECT_FALSE(rs->HeldField(stepped + 1, 1));
    EXPECT_FALSE(rs->HeldField(4990, 3)) << "no such column";
    EXPECT_EQ(rs->CurrentRow(), 5000) << "nothing moved";
    EXPECT_EQ(rs->rowsStepped(), stepped);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 5000);
}

// A stopped Window lets go of its rows; they are read again as they are asked for.
TEST(RecordSet, AReleasedWindowReadsItsRowsAgain) {
    WindowFile f;
    auto rs = f.db.SQLSelect("SELECT i, s FROM t", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    ASSERT_TRUE(rs->GoToRow(15000));
    const std::size_t held = rs->BytesHeld();
    ASSERT_GT(held, std::size_t(10) << 20);
    rs->ReleaseRows();
    EXPECT_LT(rs->BytesHeld(), std::size_t(64) << 10);
    EXPECT_GE(rs->BytesStepped(), held / 2);
    EXPECT_TRUE(f.otherCanWrite());
    EXPECT_EQ(rs->RecordCount(), 15000) << "the rows read";
    for (const long long row : {15000LL, 1LL, 7777LL}) {
        ASSERT_TRUE(rs->GoToRow(row)) << row;
        EXPECT_EQ(rs->IdxField(1).IntegerValue(), row);
    }
    EXPECT_FALSE(rs->GoToRow(15001));
    EXPECT_LT(rs->BytesHeld(), std::size_t(8) << 20);
    // Other retentions keep their rows: they are the only copy.
    auto all = f.db.SQLSelect("SELECT i FROM t");
    ASSERT_TRUE(all->GoToRow(100));
    all->ReleaseRows();
    ASSERT_TRUE(all->GoToRow(50));
    EXPECT_EQ(all->IdxField(1).IntegerValue(), 50);
}

}  // namespace record_set_window_test
