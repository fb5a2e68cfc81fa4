// The connection's progress call back: asked while a long statement runs, it can stop the
// statement (code 9, the engine's rollback), and it stays set across a reconnect.

#include "platform/Clock.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WorkClock.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <thread>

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
// A file filled by the statements given, on a clock that moves with every look, with a
// progress check that counts its calls and answers stop.
struct CountedChecks {
    explicit CountedChecks(const QString& fill) : use(work), db(dir.file("sort.sqlite")) {
        if (!db.CreateDatabaseFile()) return;
        db.SQLExecute(fill);
        if (db.Error()) return;
        made = true;
        db.SetProgressHandler(1 << 30, [this] {  // far more steps than a statement takes
            ++calls;
            return stop;
        });
    }
    WorkClock work;
    ScopedClock use;
    TestSupport::TempDir dir;
    SQLite3Database db;
    bool made = false;
    int calls = 0;
    bool stop = false;
};

TEST(ProgressHandler, IsAskedFromInsideALargeSortsStepsAndCanStopIt) {
    CountedChecks c("CREATE TABLE t(k, v);"
                    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 60000)"
                    " INSERT INTO t SELECT hex(randomblob(16)), hex(randomblob(32)) FROM c;");
    ASSERT_TRUE(c.made) << c.db.ErrorMessage().toStdString();
    SQLite3Database& db = c.db;
    int& calls = c.calls;
    bool& stop = c.stop;
    const char* const sorted = "SELECT k, v FROM t ORDER BY k;";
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

// The engine sorts the rows it holds in memory inside one step, reading no file: with the
// temporary storage in memory (every row of the result sorted at once), or with a cache large
// enough to hold the whole sort. The check is asked from inside that sort too, the rows come
// back in their order, and true stops the sort itself where it is, early in its merges, in
// the middle or in its last merges: the check is not asked again, the statement fails as
// stopped at once, and every row the sort held goes with it.
struct InMemorySortCase {
    const char* name;
    const char* setting;
};

class InMemorySort : public testing::TestWithParam<InMemorySortCase> {};

TEST_P(InMemorySort, AsksTheCheckFromInsideTheSortAndStopsThere) {
    CountedChecks c(QString::fromLatin1(GetParam().setting) +
                    "CREATE TABLE t(k, v);"
                    "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 20000)"
                    " INSERT INTO t SELECT (i * 7919) % 20000, hex(randomblob(16)) FROM c;");
    ASSERT_TRUE(c.made) << c.db.ErrorMessage().toStdString();
    SQLite3Database& db = c.db;
    const char* const sorted = "SELECT k, v FROM t ORDER BY k;";
    const auto engineMemory = [] {
        long long current = 0, peak = 0;
        SQLITE3::Status(SQLITE_STATUS_MEMORY_USED, current, peak, false);
        return current;
    };
    const auto sortsInOrder = [&] {
        std::unique_ptr<RecordSet> rs = db.SQLSelect(sorted, {}, RecordSet::Retention::ForwardOnly);
        if (!rs) return false;
        long long expected = 0;
        for (; !rs->AfterLastRow(); rs->MoveNext(), ++expected)
            if (rs->IdxField(1).IntegerValue() != expected) return false;
        return expected == 20000;
    };
    const long long before = engineMemory();
    ASSERT_TRUE(sortsInOrder()) << db.ErrorMessage().toStdString();
    const int whole = c.calls;  // asked by the whole sort
    ASSERT_GT(whole, 20) << "asked from inside the sort";

    // The statement fails at the step that sorts, and nothing of the sort is left in memory.
    for (const int stopAt : {1, whole / 2, whole - 3}) {
        SCOPED_TRACE(stopAt);
        int asked = 0;
        db.SetProgressHandler(1 << 30, [&] { return ++asked >= stopAt; });
        std::unique_ptr<RecordSet> rs = db.SQLSelect(sorted, {}, RecordSet::Retention::ForwardOnly);
        EXPECT_TRUE(rs == nullptr);
        EXPECT_EQ(db.ErrorCode(), 9) << db.ErrorMessage().toStdString();
        EXPECT_EQ(asked, stopAt) << "the sort went on after the stop";
        rs.reset();
        // The rows go on a thread of the engine's own, just after.
        const auto lettingGo = std::chrono::steady_clock::now();
        while (engineMemory() - before >= 256 * 1024 && std::chrono::steady_clock::now() - lettingGo < std::chrono::seconds(20))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_LT(engineMemory() - before, 256 * 1024) << "the stopped sort's rows stayed in memory";
    }

    // The connection sorts again as before.
    db.SetProgressHandler(1 << 30, [] { return false; });
    EXPECT_TRUE(sortsInOrder()) << db.ErrorMessage().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ProgressHandler, InMemorySort,
    testing::Values(InMemorySortCase{"TemporaryStorageInMemory", "PRAGMA temp_store = MEMORY;"},
                    InMemorySortCase{"CacheHoldingTheWholeSort", "PRAGMA cache_size = -65536;"}),
    [](const testing::TestParamInfo<InMemorySortCase>& info) { return std::string(info.param.name); });

TEST(ProgressHandler, AThrowingCheckStopsTheStatementInsteadOfCrossingTheEngine) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SetProgressHandler(100, []() -> bool { throw std::runtime_error("no"); });
    EXPECT_TRUE(db.SQLSelect(kLongCount) == nullptr);
    EXPECT_EQ(db.ErrorCode(), 9);
}

// The engine's work asks the check of the connection whose work it is, and no other: with
// connection A's check set last (the newest of the thread), connection B's sorts, in memory
// and spilled to sealed temporary files, and its VACUUM, whose copy goes back into the file in
// steps, ask B's check and never A's, which reads B as a window's event would.
TEST(ProgressHandler, TheEnginesWorkAsksOnlyTheCheckOfItsOwnConnection) {
    WorkClock work;
    ScopedClock use(work);
    TestSupport::TempDir dir;
    SQLite3Database b(dir.file("b.sqlite")), a(dir.file("a.sqlite"));
    ASSERT_TRUE(b.CreateDatabaseFile());
    b.SQLExecute("CREATE TABLE t(k, v);"
                 "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 60000)"
                 " INSERT INTO t SELECT hex(randomblob(16)), hex(randomblob(32)) FROM c;");
    ASSERT_FALSE(b.Error()) << b.ErrorMessage().toStdString();
    ASSERT_TRUE(a.CreateDatabaseFile());
    int bChecks = 0, aChecks = 0;
    b.SetProgressHandler(1 << 30, [&] {
        ++bChecks;
        return false;
    });
    a.SetProgressHandler(1 << 30, [&] {
        ++aChecks;
        b.SQLSelect("SELECT count(*) FROM t;");
        return false;
    });

    const struct {
        const char* work;
        const char* setting;
        const char* sql;
    } works[] = {
        {"a sort in memory", "PRAGMA temp_store = MEMORY;", "SELECT k, v FROM t ORDER BY k;"},
        {"a sort spilled to sealed files", "PRAGMA temp_store = FILE; PRAGMA cache_size = 100;",
         "SELECT k, v FROM t ORDER BY v;"},
        {"VACUUM", "PRAGMA temp_store = FILE;", "VACUUM;"},
    };
    for (const auto& w : works) {
        SCOPED_TRACE(w.work);
        b.SQLExecute(w.setting);
        ASSERT_FALSE(b.Error()) << b.ErrorMessage().toStdString();
        bChecks = aChecks = 0;
        b.SQLExecute(w.sql);
        EXPECT_FALSE(b.Error()) << b.ErrorMessage().toStdString();
        EXPECT_EQ(aChecks, 0) << "another connection's check answered for this work";
        EXPECT_GT(bChecks, 0) << "the work's own check was not asked";
    }
}

}  // namespace

// Work of one connection started by another's check (a window's events run there, while that
// connection's sort or VACUUM copy waits inside one step) asks its own check from inside its
// own long steps, as it would on its own: its sort can be stopped there too.
TEST(ProgressHandler, WorkStartedInsideAnotherConnectionsCheckAsksItsOwn) {
    WorkClock work;
    ScopedClock use(work);
    TestSupport::TempDir dir;
    SQLite3Database a(dir.file("a.sqlite")), b(dir.file("b.sqlite"));
    for (SQLite3Database* db : {&a, &b}) {
        ASSERT_TRUE(db->CreateDatabaseFile());
        db->SQLExecute("PRAGMA temp_store = MEMORY; CREATE TABLE t(k, v);"
                       "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 60000)"
                       " INSERT INTO t SELECT hex(randomblob(16)), hex(randomblob(32)) FROM c;");
        ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    }
    int bChecks = 0;
    bool bSorted = false;
    b.SetProgressHandler(1 << 30, [&] {
        ++bChecks;
        return false;
    });
    a.SetProgressHandler(1 << 30, [&] {
        if (!bSorted) {
            bSorted = true;
            EXPECT_TRUE(b.SQLSelect("SELECT k, v FROM t ORDER BY k;")) << b.ErrorMessage().toStdString();
        }
        return false;
    });
    EXPECT_TRUE(a.SQLSelect("SELECT k, v FROM t ORDER BY v;")) << a.ErrorMessage().toStdString();
    ASSERT_TRUE(bSorted) << "the first connection's sort never asked its check";
    EXPECT_GT(bChecks, 0) << "the second connection's sort never asked its own check";
}
