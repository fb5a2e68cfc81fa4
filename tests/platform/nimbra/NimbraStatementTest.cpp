// NimbraPreparedStatement and NimbraVM: binding by index, running again, stepping.

#include "NimbraFixture.h"

#include "platform/Exceptions.h"
#include "platform/db/NimbraStatement.h"

namespace {

using NimbraStatements = NimbraFixture;

// Parameter indexes count from 1, which leaves 0 to mean an unknown name. Here ? takes 1, :text
// the next number, 2, and ?3 names its own. Of the two statements in the text only the first is
// prepared.
TEST_F(NimbraStatements, PreparedStatementRunsAgainWithNewValues) {
    startServer();
    auto db = connected();
    auto insert = db->Prepare("INSERT INTO t (id, s, b) VALUES (?, :text, ?3); SELECT 'ignored'");
    ASSERT_TRUE(insert) << db->ErrorMessage().toStdString();
    EXPECT_EQ(insert->BindParameterCount(), 3);
    EXPECT_EQ(insert->BindParameterIndex(":text"), 2);
    EXPECT_EQ(insert->BindParameterIndex("?3"), 3);
    EXPECT_EQ(insert->BindParameterIndex(":nope"), 0);
    // The id doubles as the blob's length, so length(b) below tells whether each run used its own
    // values.
    for (int id = 10; id < 13; ++id) {
        ASSERT_TRUE(insert->BindInteger(1, id));
        ASSERT_TRUE(insert->BindText(2, QStringLiteral("text %1").arg(id)));
        ASSERT_TRUE(insert->BindBlob(3, QByteArray(id, '\0')));
        ASSERT_TRUE(insert->SQLExecute()) << insert->ErrorMessage().toStdString();
    }
    EXPECT_FALSE(insert->Bind(4, SqlValue(1)));
    EXPECT_EQ(insert->ErrorCode(), NimbraPreparedStatement::kRange);
    // Bindings outlast a run. Without clearing them, row 13 would take over the text and blob of
    // row 12; and because 13 stays bound, the second run below repeats the id and breaks the
    // constraint.
    ASSERT_TRUE(insert->ClearBindings());
    ASSERT_TRUE(insert->BindInteger(1, 13));
    ASSERT_TRUE(insert->SQLExecute());  // unbound values are NULL
    EXPECT_FALSE(insert->SQLExecute());  // the same id again
    EXPECT_EQ(insert->ErrorCode(), 19);
    EXPECT_FALSE(db->Error());  // a statement's failure is its own

    auto select = db->Prepare("SELECT s, length(b) FROM t WHERE id >= ? ORDER BY id");
    ASSERT_TRUE(select);
    select->BindInteger(1, 11);
    auto rs = select->SQLSelect();
    ASSERT_TRUE(rs);
    // Ids 11, 12 and 13 match; 13 is the last and has no text.
    EXPECT_EQ(rs->RecordCount(), 3);
    ASSERT_TRUE(rs->MoveFirst());
    EXPECT_EQ(rs->IdxField(1).StringValue(), "text 11");
    EXPECT_EQ(rs->IdxField(2).IntegerValue(), 11);
    ASSERT_TRUE(rs->MoveLast());
    EXPECT_TRUE(rs->IdxField(1).IsNull());

    EXPECT_EQ(db->Prepare("SELECT * FROM missing"), nullptr);
    EXPECT_EQ(db->ErrorMessage(), "no such table: missing");
    EXPECT_EQ(db->Prepare(" ; "), nullptr);
    EXPECT_EQ(db->ErrorCode(), 21);
}

// Binding counts from 1 and columns from 0. The condition n > 19000 leaves 19001 to 20000, so 1000
// rows in batches of 100, and the sum is their mean, 19500.5, times 1000.
TEST_F(NimbraStatements, VirtualMachineStepsRowByRow) {
    startServerWithBatches(100);
    auto db = connected();
    auto vm = db->Compile("SELECT n, label FROM big WHERE n > ? ORDER BY n");
    ASSERT_TRUE(vm);
    EXPECT_EQ(vm->ColumnCount(), 2);
    EXPECT_EQ(vm->ColumnName(1), "label");
    EXPECT_THROW(vm->ColumnName(2), OutOfBoundsException);
    EXPECT_TRUE(vm->Column(0).IsNull());  // no row yet
    ASSERT_TRUE(vm->BindInteger(1, 19000));
    long long rows = 0, sum = 0;
    int rc;
    while ((rc = vm->VMStep()) == NimbraVM::kRow) {
        ++rows;
        sum += vm->Column(0).IntegerValue();
        if (rows == 1) {
            EXPECT_EQ(vm->Column(1).StringValue(), "row 19001");
            EXPECT_EQ(vm->ColumnType(0), ColumnTypeCode::Int64);
            // The refused call must not disturb the run: the loop still has to reach all 1000
            // rows.
            EXPECT_FALSE(vm->BindInteger(1, 0));  // not while running
            EXPECT_EQ(vm->ErrorCode(), 21);
        }
    }
    EXPECT_EQ(rc, NimbraVM::kDone);
    EXPECT_EQ(rows, 1000);
    EXPECT_EQ(sum, (19001LL + 20000LL) * 1000 / 2);
    EXPECT_TRUE(vm->Column(0).IsNull());

    ASSERT_TRUE(vm->BindInteger(1, 10));  // done: ready to run again
    EXPECT_EQ(vm->VMStep(), NimbraVM::kRow);
    EXPECT_EQ(vm->VMStep(), NimbraVM::kRow);
    EXPECT_EQ(vm->Column(0).IntegerValue(), 12);
    EXPECT_EQ(mServer->openCursors(), 1);
    // Reset ends the run but keeps the value 10, so the next step gives 11 again and not 13.
    ASSERT_TRUE(vm->Reset());
    EXPECT_EQ(vm->VMStep(), NimbraVM::kRow);  // from the start again
    EXPECT_EQ(vm->Column(0).IntegerValue(), 11);
    vm->Finalize();
    EXPECT_TRUE(vm->IsFinalized());
    EXPECT_NE(vm->VMStep(), NimbraVM::kRow);
    EXPECT_EQ(vm->ErrorCode(), 21);
    db->SQLExecute("PING;");
    EXPECT_EQ(mServer->openCursors(), 0);
}

// The smallest 64-bit integer has no positive counterpart, so abs fails. VMStep then returns
// SQLite's error code itself in place of kRow or kDone, and the statement can be bound and stepped
// again without Reset.
TEST_F(NimbraStatements, StepFailureAndClosedConnection) {
    startServer();
    auto db = connected();
    auto vm = db->Compile("SELECT abs(?)");
    ASSERT_TRUE(vm);
    vm->BindInteger(1, std::numeric_limits<long long>::min());
    EXPECT_EQ(vm->VMStep(), 1);
    EXPECT_EQ(vm->ErrorMessage(), "integer overflow");
    vm->BindInteger(1, -4);
    EXPECT_EQ(vm->VMStep(), NimbraVM::kRow);
    EXPECT_EQ(vm->Column(0).IntegerValue(), 4);
    // Prepared before Close, so that it can be tried on a closed connection, after a new Connect
    // and after db is destroyed. It has to fail each time.
    auto ps = db->Prepare("SELECT 1");
    db->Close();
    EXPECT_EQ(vm->VMStep(), 21);
    EXPECT_FALSE(ps->SQLExecute());
    EXPECT_EQ(ps->ErrorCode(), 21);
    ASSERT_TRUE(db->Connect());
    EXPECT_FALSE(ps->SQLExecute());  // it belonged to the connection before
    db.reset();
    EXPECT_FALSE(ps->BindInteger(1, 1));
}

}  // namespace
