// A file another program writes to: a connection waits for the other program's lock before
// it says "database is locked". The other program is the sqlite3 tool in a process of its own.

#include "platform/Clock.h"
#include "platform/db/LockWaits.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

const QString kTable = QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES ('first');\n");

QString count(SQLite3Database& db) {
    auto rs = db.SQLSelect(QStringLiteral("SELECT count(*) FROM t;"));
    return rs ? rs->IdxField(1).StringValue() : db.ErrorMessage();
}

}  // namespace

// Read and written while another program writes: each waits and sees its commit.
TEST(LockedFile, AStatementWaitsForAnotherProgramsCommit) {
    SqliteTool::File f(kTable);
    const SqliteTool::OtherProgram other(f.path, SqliteTool::holdLock("0.8"));
    EXPECT_EQ(count(f.db), QStringLiteral("2"));
    f.db.SQLExecute(QStringLiteral("INSERT INTO t VALUES ('ours');"));
    EXPECT_FALSE(f.db.Error()) << f.db.ErrorMessage().toStdString();
}

// A lock held longer than the wait: code 5, after waiting, not at once. The clock stands
// still, so the wait is counted by its pauses: it tries again after each until they add up
// to the connection's 300 ms.
TEST(LockedFile, ALockHeldLongerThanTheWaitFailsAsLocked) {
    SqliteTool::File f(kTable);
    ManualClock clock;
    ScopedClock use(clock);
    QList<qint64> asked;
    LockWaits::SetHook([&asked](qint64 waited) {
        asked << waited;
        return true;
    });
    struct Unset {
        ~Unset() { LockWaits::SetHook(nullptr); }
    } unset;
    const SqliteTool::OtherProgram other(f.path, SqliteTool::holdLock("1.5"));
    f.db.SetBusyTimeout(300);
    EXPECT_EQ(f.db.SQLSelect(QStringLiteral("SELECT count(*) FROM t;")), nullptr);
    // 1, 2, 5, 10, 15, 20, then 25 ms: the try after 278 ms would come at 303.
    EXPECT_EQ(asked, QList<qint64>({0, 1, 3, 8, 18, 33, 53, 78, 103, 128, 153, 178, 203, 228, 253, 278}));
    EXPECT_EQ(f.db.ErrorCode(), 5);
    EXPECT_EQ(f.db.ErrorMessage(), QStringLiteral("database is locked"));
}

// On the program's thread the wait asks the hook between its tries; false stops it.
TEST(LockedFile, TheWaitAsksTheHookWhichMayStopIt) {
    SqliteTool::File f(kTable);
    QList<qint64> asked;
    LockWaits::SetHook([&asked](qint64 waited) {
        asked << waited;
        return waited < 100;
    });
    struct Unset {
        ~Unset() { LockWaits::SetHook(nullptr); }
    } unset;
    const SqliteTool::OtherProgram other(f.path, SqliteTool::holdLock("1.5"));
    EXPECT_EQ(f.db.SQLSelect(QStringLiteral("SELECT count(*) FROM t;")), nullptr);
    EXPECT_EQ(f.db.ErrorCode(), 5);
    ASSERT_GE(asked.size(), 2);
    EXPECT_EQ(asked.first(), 0);
    EXPECT_GE(asked.last(), 100);
    EXPECT_TRUE(std::is_sorted(asked.begin(), asked.end()));
}
