// A Window record set over a query whose plan sorts: rows before the window come from the
// query run again as itself, never wrapped in a LIMIT that would make the engine sort row by
// row in a b-tree; and the rows around a view stay held when the window lets its rows go.

#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace record_set_sort_test {

// 20,000 rows whose s is in no order, made by the sqlite3 tool.
struct SortFile {
    TestSupport::TempDir dir;
    QString path = dir.file("sort.db");
    SQLite3Database db{path};
    SortFile() {
        SqliteTool::run(path, "CREATE TABLE t(i INTEGER PRIMARY KEY, s TEXT, g INTEGER);"
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000)"
                              " INSERT INTO t SELECT i, printf('%08x', (i * 2654435761) % 4294967296), i % 97 FROM n;");
        EXPECT_TRUE(db.Connect());
    }
};

// Every statement a far move runs is the query itself or the look at its plan. On the way
// back to the start and to far rows, what comes back is what the query gives there.
TEST(RecordSet, ASortedResultRunsAgainAsItselfNeverWrappedAroundItsSort) {
    SortFile f;
    const char* const queries[] = {
        "SELECT i, s FROM t ORDER BY s DESC;",
        "SELECT i / 2 AS k, count(*), max(s) FROM t GROUP BY k",
        "SELECT DISTINCT s, g FROM t",
        "SELECT i, s FROM t WHERE g < 50 UNION SELECT i + 1, s FROM t WHERE g >= 50",
        "SELECT * FROM (SELECT i, s FROM t ORDER BY s) WHERE i % 2 = 0 -- a comment at the end",
    };
    for (const char* query : queries) {
        SCOPED_TRACE(query);
        const QString sql = QString::fromLatin1(query);
        auto rs = f.db.SQLSelect(sql, {}, RecordSet::Retention::Window);
        ASSERT_TRUE(rs);
        rs->SetWindowBytes(16 * 1024);
        auto all = f.db.SQLSelect(sql);
        ASSERT_TRUE(all);
        const long long n = rs->RecordCount();
        ASSERT_EQ(n, all->RecordCount());
        QStringList ran;
        f.db.SetTraceEnabled(true);
        f.db.Trace = [&ran](const QString& text) { ran << text; };
        for (const long long row : {n / 2, n / 3, 1LL, n - 1}) {
            ASSERT_TRUE(rs->GoToRow(row)) << row;
            ASSERT_TRUE(all->GoToRow(row));
            for (int c = 1; c <= rs->FieldCount(); ++c)
                EXPECT_EQ(rs->IdxField(c).StringValue(), all->IdxField(c).StringValue()) << row << " " << c;
        }
        f.db.SetTraceEnabled(false);
        f.db.Trace = nullptr;
        EXPECT_GE(rs->runsBehind(), 1);
        for (const QString& text : ran)
            EXPECT_TRUE(text == sql || text.startsWith(QLatin1String("EXPLAIN QUERY PLAN "))) << text.toStdString();
    }
}

// While the rest is read, the rows around the row a view shows stay held as the window
// lets its rows go, so showing them again runs nothing; the view moved, the rows around
// its new place are the ones kept.
TEST(RecordSet, TheRowsAroundAViewStayHeldWhenTheWindowLetsItsRowsGo) {
    SortFile f;
    auto rs = f.db.SQLSelect("SELECT i, s FROM t ORDER BY s", {}, RecordSet::Retention::Window);
    ASSERT_TRUE(rs);
    rs->SetWindowBytes(16 * 1024);
    auto all = f.db.SQLSelect("SELECT i, s FROM t ORDER BY s");
    ASSERT_TRUE(all);
    rs->KeepAround(1);
    ASSERT_TRUE(rs->GoToRow(6000));
    ASSERT_GT(rs->BytesStepped(), 4 * rs->BytesHeld()) << "the window let rows go";
    for (const long long row : {1LL, 2LL, 40LL}) {
        ASSERT_TRUE(rs->IsHeld(row)) << row;
        ASSERT_TRUE(all->GoToRow(row));
        EXPECT_EQ(rs->HeldField(row, 2)->StringValue(), all->IdxField(2).StringValue()) << row;
    }
    rs->KeepAround(5990);  // the view went down to the rows read last
    EXPECT_EQ(rs->RecordCount(), 20000);
    EXPECT_TRUE(rs->IsHeld(5990));
    EXPECT_TRUE(rs->IsHeld(6000));
    EXPECT_FALSE(rs->IsHeld(1)) << "the rows kept are those of the view's new place";
    ASSERT_TRUE(rs->GoToRow(5990));
    ASSERT_TRUE(all->GoToRow(5990));
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), all->IdxField(1).IntegerValue());
    EXPECT_EQ(rs->runsBehind(), 0) << "nothing ran again";
}

}  // namespace record_set_sort_test
