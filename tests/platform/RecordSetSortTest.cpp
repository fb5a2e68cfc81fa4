// A Window record set over a query whose plan sorts: rows before the window come from the
// query run again as itself, never wrapped in a LIMIT that would make the engine sort row by
// row in a b-tree.

#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace record_set_sort_test {

struct SortFile {
    TestSupport::TempDir dir;
    SQLite3Database db{dir.file("sort.db")};
    SortFile() {
        EXPECT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE t(i INTEGER PRIMARY KEY, s TEXT, g INTEGER);"
                      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                      "INSERT INTO t SELECT i, printf('%08x', (i * 2654435761) % 4294967296), i % 97 FROM n;");
        EXPECT_FALSE(db.Error());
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

}  // namespace record_set_sort_test
