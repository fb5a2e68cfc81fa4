// The connection's progress call back: asked while a long statement runs, it can stop the
// statement (code 9, the engine's rollback), and it stays set across a reconnect.

#include "platform/Clock.h"
#include "platform/db/RecordSet.h"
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

// A large sort does much of its work inside single steps of the engine, where no progress
// call comes: its runs sorted and written to a temporary file as rows go in, the runs merged
// before the first row. The check is asked from that work's reads and writes too (on a
// clock that moves with every look, every few of them), and true stops the statement.
TEST(ProgressHandler, IsAskedFromInsideALargeSortsStepsAndCanStopIt) {
    class WorkClock : public Clock {
    public:
        qint64 milliseconds() const override { return ++mReads; }

    private:
        mutable qint64 mReads = 0;
    } work;
    ScopedClock use(work);
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file("sort.sqlite"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(k, v);"
                  "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 60000)"
                  " INSERT INTO t SELECT hex(randomblob(16)), hex(randomblob(32)) FROM c;");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    const char* const sorted = "SELECT k, v FROM t ORDER BY k;";
    int calls = 0;
    bool stop = false;
    db.SetProgressHandler(1 << 30, [&] {  // far more steps than the statement takes
        ++calls;
        return stop;
    });
    std::unique_ptr<RecordSet> rs = db.SQLSelect(sorted);
    ASSERT_TRUE(rs) << db.ErrorMessage().toStdString();
    EXPECT_GT(calls, 0) << "asked from inside the sort";
    rs.reset();

    stop = true;
    EXPECT_TRUE(db.SQLSelect(sorted) == nullptr);
    EXPECT_EQ(db.ErrorCode(), 9);

    db.SetProgressHandler(0, nullptr);
    calls = 0;
    EXPECT_TRUE(db.SQLSelect(sorted));
    EXPECT_EQ(calls, 0) << "not once removed";
}

TEST(ProgressHandler, AThrowingCheckStopsTheStatementInsteadOfCrossingTheEngine) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SetProgressHandler(100, []() -> bool { throw std::runtime_error("no"); });
    EXPECT_TRUE(db.SQLSelect(kLongCount) == nullptr);
    EXPECT_EQ(db.ErrorCode(), 9);
}

}  // namespace
