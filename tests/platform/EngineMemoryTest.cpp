// The engine's memory as the program's allocator counts it (EngineMemory.h). The engine keeps
// no figures of its own for the process: the status counters of its memory (used, blocks,
// the largest block asked for) come from the allocator, what a thread took and did not give
// back included once the thread has ended; and the heap limits the user sets for the process
// (PRAGMA hard_heap_limit, soft_heap_limit) hold as the engine would hold them.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <thread>

namespace {

struct Figure {
    long long current = 0, highest = 0;
};

Figure status(int op, bool reset = false) {
    Figure f;
    EXPECT_EQ(SQLITE3::Status(op, f.current, f.highest, reset), SQLITE_OK);
    return f;
}


constexpr long long kValue = 50'000'000;

}  // namespace

TEST(EngineMemory, CountsTheProcessFiguresOfTheEnginesMemory) {
    SQLite3Database db(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.Connect());
    const Figure before = status(SQLITE_STATUS_MEMORY_USED, true);
    status(SQLITE_STATUS_MALLOC_SIZE, true);
    EXPECT_GT(before.current, 0);  // the connection's own
    EXPECT_GT(status(SQLITE_STATUS_MALLOC_COUNT).current, 0);
    EXPECT_EQ(TestSupport::firstInteger(db, "SELECT length(randomblob(50000000))"), kValue);
    const Figure after = status(SQLITE_STATUS_MEMORY_USED);
    EXPECT_GE(after.highest - before.current, kValue);
    EXPECT_LT(after.current - before.current, 1'000'000);  // given back
    const Figure largest = status(SQLITE_STATUS_MALLOC_SIZE, true);
    EXPECT_EQ(largest.current, 0);  // as the engine keeps it: only the highest
    EXPECT_GE(largest.highest, kValue);
    EXPECT_LT(status(SQLITE_STATUS_MALLOC_SIZE).highest, kValue);  // reset
}

// What a thread took, in sums too small to be handed over while it ran, counts once it has
// ended; and what another thread frees of it comes off.
TEST(EngineMemory, AThreadsBlocksCountAfterItEnds) {
    const Figure before = status(SQLITE_STATUS_MEMORY_USED);
    const Figure blocksBefore = status(SQLITE_STATUS_MALLOC_COUNT);
    void* kept[2] = {nullptr, nullptr};
    std::thread([&kept] {
        for (void*& k : kept) k = sqlite3_malloc(1000);
    }).join();
    ASSERT_NE(kept[0], nullptr);
    ASSERT_NE(kept[1], nullptr);
    EXPECT_GE(status(SQLITE_STATUS_MEMORY_USED).current - before.current, 2000);
    EXPECT_EQ(status(SQLITE_STATUS_MALLOC_COUNT).current - blocksBefore.current, 2);
    for (void* k : kept) sqlite3_free(k);
    EXPECT_EQ(status(SQLITE_STATUS_MEMORY_USED).current, before.current);
    EXPECT_EQ(status(SQLITE_STATUS_MALLOC_COUNT).current, blocksBefore.current);
}

// The user's limits for the whole process, typed as pragmas: past the hard one a statement
// fails for want of memory, as the engine fails it; lifted, the same statement runs. (The
// pragma only lowers the hard limit: the engine's call lifts it.)
TEST(EngineMemory, KeepsTheHeapLimitsTheUserSets) {
    SQLite3Database db(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.Connect());
    struct Lift {
        ~Lift() {
            sqlite3_hard_heap_limit64(0);
            sqlite3_soft_heap_limit64(0);
        }
    } lift;
    const long long held = status(SQLITE_STATUS_MEMORY_USED).current;
    db.SQLExecute(QStringLiteral("PRAGMA hard_heap_limit = %1;").arg(held + kValue / 2));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    QString error;
    EXPECT_EQ(TestSupport::firstInteger(db, "SELECT length(randomblob(50000000))", &error), std::nullopt);
    EXPECT_TRUE(error.contains("out of memory")) << error.toStdString();
    EXPECT_EQ(TestSupport::firstInteger(db, "SELECT length(randomblob(1000))"), 1000);
    sqlite3_hard_heap_limit64(0);
    sqlite3_soft_heap_limit64(0);
    EXPECT_EQ(TestSupport::firstInteger(db, "SELECT length(randomblob(50000000))", &error), kValue)
        << error.toStdString();
}
