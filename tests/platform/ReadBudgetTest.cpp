// The read budget of a connection: while one lives, a value past its size and a row past the
// engine's heap budget fail with a message that says why; budgets nest, and the end of the
// outermost gives the connection and the engine their own limits back. A server-less null
// connection has no budget.

#include "platform/db/SQLite3Database.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

// The first value of sql's first row as an integer, or the error.
std::optional<long long> one(SQLiteConnection& db, const char* sql, QString* error = nullptr) {
    auto rs = db.SQLSelect(QString::fromLatin1(sql));
    if (!rs || rs->Error() || db.Error()) {
        if (error) *error = rs ? rs->ErrorMessage() : db.ErrorMessage();
        return std::nullopt;
    }
    return rs->IdxField(1).IntegerValue();
}

}  // namespace

TEST(ReadBudget, BoundsValuesAndRowsWhileItLivesAndGivesTheLimitsBack) {
    SQLite3Database db(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.Connect());
    const long long ownLimit = db.LengthLimit();
    ASSERT_EQ(ownLimit, 1000000000);
    using Bound = ReadBudget::Bound;
    const char* const threeValues = "SELECT randomblob(100000000), randomblob(100000000), randomblob(100000000)";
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
        {"a row past", Bound::ValuesAndHeap, threeValues, "needs over the 256 MB given"},
        // Values alone bounded: the heap is the engine's own.
        {"values only, a row of 300 MB", Bound::ValuesOnly, threeValues, ""},
        {"values only, a value past", Bound::ValuesOnly, "SELECT length(zeroblob(200000000))",
         "a value is over the 128 MB shown"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            const ReadBudget outer(db, c.bound);
            const ReadBudget inner(&db, c.bound);  // nested: one budget
            EXPECT_EQ(db.LengthLimit(), ReadBudget::kValueBytes);
            EXPECT_EQ(sqlite3_hard_heap_limit64(-1) > 0, c.bound == Bound::ValuesAndHeap);
            QString error;
            const std::optional<long long> got = one(db, c.sql, &error);
            EXPECT_EQ(got.has_value(), !*c.refusal) << error.toStdString();
            if (*c.refusal) {
                EXPECT_TRUE(error.contains(QLatin1String(c.refusal))) << error.toStdString();
            }
        }
        // The user's own statements are bounded by the engine's limits only.
        EXPECT_EQ(db.LengthLimit(), ownLimit);
        EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
        EXPECT_EQ(sqlite3_soft_heap_limit64(-1), 0);
        EXPECT_EQ(one(db, "SELECT length(zeroblob(200000000))"), 200000000);
    }
    const ReadBudget none(nullptr);
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
}

// A connection closed while a budget lives gives the engine's heap limit back all the same.
TEST(ReadBudget, AConnectionClosedMeanwhileGivesTheHeapLimitBack) {
    SQLite3Database db(QStringLiteral(":memory:"));
    ASSERT_TRUE(db.Connect());
    {
        const ReadBudget budget(db);
        EXPECT_GT(sqlite3_hard_heap_limit64(-1), 0);
        db.Close();
    }
    EXPECT_EQ(sqlite3_hard_heap_limit64(-1), 0);
}
