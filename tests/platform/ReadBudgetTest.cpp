// The read budget of a connection: while one lives, a value past its size and a row past its
// heap budget fail with a message that says why; budgets nest, and the end of the outermost
// gives the connection its own limits back. Only the connection's own statements are
// bounded, never another's nor the process's. A null connection has no budget.

#include "platform/db/SQLite3Database.h"

#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>

namespace {

// A row of three values of 100 MB: within the value limit, past the heap's.
const char* const kThreeValues = "SELECT randomblob(100000000), randomblob(100000000), randomblob(100000000)";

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
        EXPECT_TRUE(one(next, kThreeValues, &error).has_value()) << error.toStdString();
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
        const auto runOther = [&] { otherGot = one(other, kThreeValues, &otherError); };
        if (c.fromProgressHandler) {
            reading.SetProgressHandler(1000, [&] {
                if (!otherGot && otherError.isEmpty()) runOther();
                return false;
            });
            EXPECT_EQ(one(reading, longRead), 200000);
            reading.SetProgressHandler(0, nullptr);
        } else {
            runOther();
        }
        EXPECT_TRUE(otherGot.has_value()) << otherError.toStdString();
        // The budgeted connection's own row of the same size is refused.
        QString error;
        EXPECT_FALSE(one(reading, kThreeValues, &error).has_value());
        EXPECT_TRUE(error.contains(QLatin1String("needs over the 256 MB given"))) << error.toStdString();
    }
}
