// The connection's progress call back: asked while a long statement runs, it can stop the
// statement (code 9, the engine's rollback), and it stays set across a reconnect.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

const char* const kLongCount =
    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 100000) SELECT count(*) FROM c;";

TEST(ProgressHandler, IsAskedWhileAStatementRunsAndCanStopIt) {
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file("p.sqlite"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(n); INSERT INTO t VALUES (1);");
    int calls = 0;
    bool stop = false;
    db.SetProgressHandler(100, [&] {
        ++calls;
        return stop;
    });
    ASSERT_TRUE(db.SQLSelect(kLongCount));
    EXPECT_GT(calls, 10);

    stop = true;
    EXPECT_TRUE(db.SQLSelect(kLongCount) == nullptr);
    EXPECT_EQ(db.ErrorCode(), 9);

    // Kept across a reconnect, gone once removed.
    stop = false;
    db.Close();
    ASSERT_TRUE(db.Connect());
    calls = 0;
    ASSERT_TRUE(db.SQLSelect(kLongCount));
    EXPECT_GT(calls, 0);
    db.SetProgressHandler(0, nullptr);
    calls = 0;
    ASSERT_TRUE(db.SQLSelect(kLongCount));
    EXPECT_EQ(calls, 0);
}

TEST(ProgressHandler, AThrowingCheckStopsTheStatementInsteadOfCrossingTheEngine) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SetProgressHandler(100, []() -> bool { throw std::runtime_error("no"); });
    EXPECT_TRUE(db.SQLSelect(kLongCount) == nullptr);
    EXPECT_EQ(db.ErrorCode(), 9);
}

}  // namespace
