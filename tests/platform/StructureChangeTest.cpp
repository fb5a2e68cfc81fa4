// A record set that was not read to its end never blocks a change of the database's
// structure on its own connection: the connection resets it first.

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

constexpr int kAbort = 4;

// A file database with a table of 1000 rows, an index and a second file attached.
struct StructureFixture {
    TestSupport::TempDir dir;
    SQLite3Database db;
    StructureFixture() {
        db.SetDatabaseFile(dir.file("main.db"));
        EXPECT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE t(a INTEGER, b TEXT); CREATE INDEX tb ON t(b);"
                      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 1000)"
                      " INSERT INTO t SELECT x, 'row ' || x FROM c;");
        EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        EXPECT_TRUE(db.AttachDatabase(dir.file("other.db"), "other"));
        db.SQLExecute("CREATE TABLE other.o(x);");
        EXPECT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }
};

// The record set stood on row 1 and kept its rows; it reads as reset from then on.
void expectReset(RecordSet& rs) {
    EXPECT_EQ(rs.IdxField(1).IntegerValue(), 1);
    EXPECT_FALSE(rs.MoveNext());
    EXPECT_TRUE(rs.AfterLastRow());
    EXPECT_EQ(rs.ErrorCode(), kAbort);
    EXPECT_EQ(rs.ErrorMessage(),
              "The record set was closed because the database structure changed; run the query again.");
    EXPECT_TRUE(rs.MoveFirst());  // what it read stays readable
    EXPECT_EQ(rs.IdxField(2).StringValue(), "row 1");
}

}  // namespace

TEST(StructureChange, AnUnreadRecordSetIsResetBeforeTheChange) {
    const char* const statements[] = {
        "DROP TABLE t;",
        "VACUUM;",
        "ALTER TABLE t RENAME TO t2;",
        "ALTER TABLE t ADD COLUMN c;",
        "DROP INDEX tb;",
        "CREATE INDEX ta ON t(a);",
        "  -- after a comment\n  drop table t;",
        "DETACH DATABASE other;",
        "DROP TABLE other.o;",
    };
    for (const char* sql : statements) {
        SCOPED_TRACE(sql);
        StructureFixture f;
        auto rs = f.db.SQLSelect("SELECT a, b FROM t ORDER BY a");
        ASSERT_TRUE(rs);
        f.db.SQLExecute(sql);
        EXPECT_FALSE(f.db.Error()) << f.db.ErrorMessage().toStdString();
        expectReset(*rs);
    }
}

TEST(StructureChange, TheConnectionsOwnDetachAndCompiledStatementsResetToo) {
    {
        StructureFixture f;
        auto rs = f.db.SQLSelect("SELECT a, b FROM t");
        ASSERT_TRUE(rs);
        EXPECT_TRUE(f.db.DetachDatabase("other"));
        expectReset(*rs);
    }
    {
        StructureFixture f;
        auto rs = f.db.SQLSelect("SELECT a, b FROM t");
        auto drop = f.db.Compile("DROP TABLE t;");
        ASSERT_TRUE(rs && drop);
        EXPECT_EQ(drop->VMStep(), SQLite3VM::kDone) << drop->ErrorMessage().toStdString();
        expectReset(*rs);
    }
}

TEST(StructureChange, ReadingAndWritingRowsLeaveRecordSetsAlone) {
    StructureFixture f;
    auto rs = f.db.SQLSelect("SELECT a, b FROM t ORDER BY a");
    auto finished = f.db.SQLSelect("SELECT count(*) FROM t");
    ASSERT_TRUE(rs && finished);
    f.db.SQLExecute("INSERT INTO other.o VALUES (1); SELECT * FROM t; EXPLAIN DROP TABLE t; "
                    "UPDATE other.o SET x = 2;");
    EXPECT_FALSE(f.db.Error()) << f.db.ErrorMessage().toStdString();
    EXPECT_EQ(rs->RecordCount(), 1000);
    EXPECT_FALSE(rs->Error());

    // A record set read to its end holds no statement: a change leaves it as it was.
    f.db.SQLExecute("DROP TABLE t;");
    EXPECT_FALSE(f.db.Error());
    EXPECT_TRUE(rs->GoToRow(1000));
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1000);
    EXPECT_FALSE(rs->Error());
    EXPECT_EQ(finished->IdxField(1).IntegerValue(), 1000);
}

TEST(StructureChange, AStepByStepStatementIsLeftToItsOwner) {
    // Its owner steps it; the change waits for it, as SQLite decides.
    StructureFixture f;
    auto vm = f.db.Compile("SELECT a FROM t");
    ASSERT_TRUE(vm);
    ASSERT_EQ(vm->VMStep(), SQLite3VM::kRow);
    f.db.SQLExecute("DROP TABLE t;");
    EXPECT_TRUE(f.db.Error());
    EXPECT_EQ(vm->VMStep(), SQLite3VM::kRow);
    EXPECT_EQ(vm->Column(0).IntegerValue(), 2);
    vm->Reset();
    f.db.SQLExecute("DROP TABLE t;");
    EXPECT_FALSE(f.db.Error()) << f.db.ErrorMessage().toStdString();
}
