// The read budget of a connection: while one lives, a value past its size and a row past its
// heap budget fail with a message that says why; budgets nest, and the end of the outermost
// gives the connection its own limits back. Only the connection's own statements are
// bounded, never another's nor the process's. A null connection has no budget.

#include "platform/db/ReadBudget.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

// A file made in dir with script, with neither a journal nor syncs; empty when it fails.
QString madeFile(const TestSupport::TempDir& dir, const char* name, const char* script) {
    const QString file = dir.file(QString::fromLatin1(name));
    SQLite3Database make(file);
    make.CreateDatabaseFile();
    make.SQLExecute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;") +
                    QString::fromLatin1(script));
    EXPECT_FALSE(make.Error()) << make.ErrorMessage().toStdString();
    return make.Error() ? QString() : file;
}

// A row of three values of 100 MB: within the value limit, past the heap's.
const char* const kThreeValues = "SELECT randomblob(100000000), randomblob(100000000), randomblob(100000000)";


}  // namespace

TEST(ReadBudget, BoundsValuesAndRowsWhileItLivesAndGivesTheLimitsBack) {
    SQLite3Database db(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.Connect());
    const long long ownLimit = db.LengthLimit();
    ASSERT_EQ(ownLimit, 1000000000);
    using Bound = ReadBudget::Bound;
    const struct {
        const char* name;
        Bound bound;
        const char* sql;
        const char* refusal;  // empty: reads
    } cases[] = {
        {"a value within", Bound::ValuesAndHeap, "SELECT length(randomblob(100000000))", ""},
        {"a value past", Bound::ValuesAndHeap, "SELECT length(zeroblob(200000000))", "a value is over the 128 MB shown"},
        {"a text past", Bound::ValuesAndHeap, "SELECT length(hex(randomblob(70000000)))",
         "a value is over the 128 MB shown"},
        {"a row past", Bound::ValuesAndHeap, kThreeValues, "needs over the 256 MB given"},
        // Values alone bounded: the heap is the engine's own.
        {"values only, a row of 300 MB", Bound::ValuesOnly, kThreeValues, ""},
        {"values only, a value past", Bound::ValuesOnly, "SELECT length(zeroblob(200000000))",
         "a value is over the 128 MB shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const ReadBudget outer(db, c.bound);
            const ReadBudget inner(&db, c.bound);  // nested: one budget
            EXPECT_EQ(db.LengthLimit(), ReadBudget::kValueBytes);
            EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);  // the bound is the connection's own
            QString error;
            const std::optional<long long> got = TestSupport::firstInteger(db, c.sql, &error);
            EXPECT_EQ(got.has_value(), !*c.refusal) << error.toStdString();
            if (*c.refusal) {
                EXPECT_TRUE(error.contains(QLatin1String(c.refusal))) << error.toStdString();
            }
        }
        // The user's own statements are bounded by the engine's limits only.
        EXPECT_EQ(db.LengthLimit(), ownLimit);
        EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
        EXPECT_EQ(sqlite3_soft_heap_limit64(-1), 0);
        EXPECT_EQ(TestSupport::firstInteger(db, "SELECT length(zeroblob(200000000))"), 200000000);
    }
    const ReadBudget none(nullptr);
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
}

// A connection closed while a budget lives: a connection opened meanwhile, and the process,
// are not bounded by it.
TEST(ReadBudget, AConnectionClosedMeanwhileLeavesNoBoundBehind) {
    SQLite3Database db(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.Connect());
    {
        const ReadBudget budget(db);
        db.Close();
        SQLite3Database next(QStringLiteral(":memory:"));
        ASSERT_TRUE(next.Connect());
        QString error;
        EXPECT_TRUE(TestSupport::firstInteger(next, kThreeValues, &error).has_value()) << error.toStdString();
    }
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
}

// Regression: the heap bound was the engine's limit for the whole process, so while one
// window read to show, another window's own statement of a few hundred MB failed "out of
// memory", also when it ran from inside the read's progress handler. A budget bounds the
// statements of its own connection only.
TEST(ReadBudget, BoundsItsOwnConnectionsWorkAndNoOtherConnections) {
    const char* const longRead = "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200000) "
                                 "SELECT count(*) FROM n";
    const struct {
        const char* name;
        bool fromProgressHandler;  // the other statement runs while the budgeted one steps
    } cases[] = {{"another statement after the budget began", false},
                 {"another statement from the budgeted statement's progress handler", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SQLite3Database reading(QStringLiteral(":memory:")), other(QStringLiteral(":memory:"));
        ASSERT_TRUE(reading.Connect());
        ASSERT_TRUE(other.Connect());
        const ReadBudget budget(reading);
        std::optional<long long> otherGot;
        QString otherError;
        const auto runOther = [&] { otherGot = TestSupport::firstInteger(other, kThreeValues, &otherError); };
        if (c.fromProgressHandler) {
            reading.SetProgressHandler(1000, [&] {
                if (!otherGot && otherError.isEmpty()) runOther();
                return false;
            });
            EXPECT_EQ(TestSupport::firstInteger(reading, longRead), 200000);
            reading.SetProgressHandler(0, nullptr);
        } else {
            runOther();
        }
        EXPECT_TRUE(otherGot.has_value()) << otherError.toStdString();
        // The budgeted connection's own row of the same size is refused.
        QString error;
        EXPECT_FALSE(TestSupport::firstInteger(reading, kThreeValues, &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String("needs over the 256 MB given"))) << error.toStdString();
    }
}

// Regression: a read of a table past the heap bound failed an allocation, which the engine
// answers by rolling back the whole transaction: the user's BEGIN and the rows inserted since
// were gone, without a word, and the user's COMMIT said no transaction was active. The read
// is stopped as a read, and says so; the user's transaction stays, its rows with it; the
// budget's next read works. A write under the budget is never stopped so: it runs whole.
TEST(ReadBudget, AReadPastItsBoundIsStoppedAndTheUsersTransactionStays) {
    // n: 400,000 row numbers to read through; notes: 300,000 notes of 1,000 characters.
    TestSupport::TempDir dir;
    const QString file =
        madeFile(dir, "user.db",
                 "CREATE TABLE kept(v); CREATE TABLE written(v); CREATE TABLE n(i INTEGER PRIMARY KEY);"
                 "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 400000)"
                 " INSERT INTO n SELECT i FROM c;"
                 "CREATE TABLE notes(note TEXT);"
                 " INSERT INTO notes SELECT hex(randomblob(500)) FROM n WHERE i <= 300000;");
    ASSERT_FALSE(file.isEmpty());
    const char* const threeValues =
        "SELECT randomblob(100000000), randomblob(100000000), randomblob(100000000) FROM kept";
    const struct {
        const char* name;
        const char* tempStore;
        const char* sql;
        bool writes;
    } cases[] = {
        // 1,000 bytes a row: the bound is met after some 250,000 rows.
        {"rows made and sorted in memory", "MEMORY", "SELECT randomblob(1000) AS x FROM n ORDER BY x", false},
        {"a table's rows sorted in memory", "MEMORY", "SELECT note FROM notes ORDER BY note", false},
        {"rows of a temporary index kept in memory", "MEMORY", "SELECT DISTINCT randomblob(1000) FROM n", false},
        {"a row of three values, temporary storage in memory", "MEMORY", threeValues, false},
        {"a row of three values, temporary storage in files", "FILE", threeValues, false},
        // Some 300 MB in a temporary index in memory, one row written.
        {"a write that reads through a temporary index in memory", "MEMORY",
         "INSERT INTO written SELECT count(*) FROM (SELECT DISTINCT randomblob(1000) FROM n WHERE i <= 300000)", true},
    };
    int mark = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ++mark;
        SQLite3Database db(file);
        ASSERT_TRUE(db.Connect());
        db.SQLExecute(QStringLiteral("PRAGMA temp_store = %1; BEGIN; INSERT INTO kept VALUES (%2), (%2);")
                          .arg(QLatin1String(c.tempStore))
                          .arg(mark));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        {
            const ReadBudget budget(db);
            QString error;
            auto rs = db.SQLSelect(QString::fromLatin1(c.sql));
            while (rs && !rs->AfterLastRow() && !rs->Error()) rs->MoveNext();
            if (!rs || rs->Error()) error = rs ? rs->ErrorMessage() : db.ErrorMessage();
            if (c.writes) {
                EXPECT_TRUE(error.isEmpty()) << error.toStdString();
            } else {
                EXPECT_TRUE(error.contains(QLatin1String("The read was stopped: it needs over the 256 MB given")))
                    << error.toStdString();
                EXPECT_NE(rs ? rs->ErrorCode() : db.ErrorCode(), SQLITE_INTERRUPT);  // not the user's stop
            }
            rs.reset();
            EXPECT_TRUE(db.InTransaction());
            // The budget's next read has the budget's limits.
            EXPECT_EQ(db.LengthLimit(), ReadBudget::kValueBytes);
            QString next;
            EXPECT_EQ(TestSupport::firstInteger(db, "SELECT length(randomblob(1000000))", &next), 1000000)
                << next.toStdString();
        }
        db.SQLExecute(QStringLiteral("COMMIT;"));
        EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        const QByteArray kept = "SELECT count(*) FROM kept WHERE v = " + QByteArray::number(mark);
        EXPECT_EQ(TestSupport::firstInteger(db, kept.constData()), 2);
        EXPECT_EQ(TestSupport::firstInteger(db, "SELECT count(*) FROM written"), c.writes ? 1 : 0);
    }
}

// Regression: the bound counted the pages of the file that the read brought into the cache,
// whose size the user sets: after PRAGMA cache_size = -1000000 a scan of a table larger than
// the bound failed, and passed without the setting; and the runs of a sort, which the engine
// sizes by the cache, were stopped at the bound. What the cache size gives is the user's.
TEST(ReadBudget, TheCacheSizeTheUserSetsIsNotCountedToTheRead) {
    TestSupport::TempDir dir;
    const QString file = madeFile(dir, "large.db",
                                  "CREATE TABLE t(b); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c"
                                  " WHERE i < 100000) INSERT INTO t SELECT randomblob(3000) FROM c;");
    ASSERT_FALSE(file.isEmpty());
    SQLite3Database db(file);
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("PRAGMA cache_size = -1000000;");
    const ReadBudget budget(db);
    QString error;
    EXPECT_EQ(TestSupport::firstInteger(db, "SELECT sum(length(b)) FROM t", &error), 300000000LL)
        << error.toStdString();
    long long cached = 0, highest = 0;
    ASSERT_TRUE(db.DatabaseStatus(SQLITE_DBSTATUS_CACHE_USED, cached, highest));
    EXPECT_GT(cached, ReadBudget::kHeapBytes);  // the whole table is in the cache
    // Sorted in one run of 300 MB in memory, as the cache size lets the engine.
    EXPECT_EQ(TestSupport::firstInteger(db, "SELECT length(b) FROM t ORDER BY b", &error), 3000)
        << error.toStdString();
}
