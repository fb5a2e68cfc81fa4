// ChangeScope on a real file, read from a second connection: a change in a transaction of
// its own without the user's, a savepoint inside the user's transaction, failures undone to
// the savepoint, a scope left unfinished, and a write interrupted inside the user's
// transaction (the engine then ends that transaction, and the scope says so).

#include "platform/db/ChangeScope.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// Each test starts on a fresh file with two empty tables: u takes the user's rows, c the rows of
// the change under test. Notices are collected in mNotices, so a test can also prove that nothing
// was said.
class Scope : public ::testing::Test {
protected:
    void SetUp() override {
        mPath = mDir.file("scope.sqlite");
        mDb = std::make_unique<SQLite3Database>(mPath);
        ASSERT_TRUE(mDb->CreateDatabaseFile());
        mDb->SQLExecute("CREATE TABLE u(x); CREATE TABLE c(x);");
        ASSERT_FALSE(mDb->Error());
        mDb->Notice = [this](const QString& text) { mNotices << text; };
    }
    // The rows of both tables as another connection sees them: "u=..;c=..".
    QString outside() {
        // A connection of its own sees committed rows only, so a row still pending on mDb is
        // absent here. That is what lets the tests tell "written" from "in the file".
        SQLite3Database other(mPath);
        EXPECT_TRUE(other.Connect());
        auto read = [&](const char* table) {
            // group_concat over an empty table gives NULL, which reads as an empty string: no rows
            // at all come out as "u=;c=". A "?" therefore means that the read itself failed.
            auto rs = other.SQLSelect(QStringLiteral("SELECT group_concat(x) FROM %1;").arg(QLatin1String(table)));
            return rs && !rs->AfterLastRow() ? rs->IdxField(1).StringValue() : QStringLiteral("?");
        };
        return QStringLiteral("u=%1;c=%2").arg(read("u"), read("c"));
    }
    // Stands for what a user would run in the SQL panel. Its row 1 in u is the marker: outside()
    // shows "u=1" just when this transaction was committed.
    void userBegins() {
        mDb->SQLExecute("BEGIN; INSERT INTO u VALUES (1);");
        ASSERT_TRUE(mDb->InTransaction());
    }

    // Members are destroyed in reverse order, so the connection in mDb goes before the directory
    // that holds its file.
    TestSupport::TempDir mDir;
    QString mPath;
    std::unique_ptr<SQLite3Database> mDb;
    QStringList mNotices;
};

TEST_F(Scope, WithoutTheUsersTransactionTheChangeIsItsOwn) {
    {
        // No BEGIN came before, so the scope has to open and end a transaction of its own.
        ChangeScope change(*mDb, "Row 5");
        ASSERT_TRUE(change.Begin());
        EXPECT_FALSE(change.joined());
        mDb->SQLExecute("INSERT INTO c VALUES (5);");
        EXPECT_EQ(outside(), "u=;c=") << "not before the commit";
        EXPECT_TRUE(change.Commit());
    }
    EXPECT_FALSE(mDb->InTransaction());
    EXPECT_EQ(outside(), "u=;c=5");
    {
        // From here on row 5 is in the file. Rows 6 and 7 are undone in two ways, by Rollback and
        // by the destructor, and the later "c=5" covers both.
        ChangeScope change(*mDb, "Row 6");
        ASSERT_TRUE(change.Begin());
        mDb->SQLExecute("INSERT INTO c VALUES (6);");
        change.Rollback();
    }
    {
        ChangeScope change(*mDb, "Row 7");
        ASSERT_TRUE(change.Begin());
        // Neither Commit nor Rollback follows, so the destructor at the closing brace is what has
        // to undo row 7 and end the transaction.
        mDb->SQLExecute("INSERT INTO c VALUES (7);");
    }  // left unfinished
    EXPECT_FALSE(mDb->InTransaction());
    EXPECT_EQ(outside(), "u=;c=5");
    // A change in its own transaction needs no notice: there is no open BEGIN whose COMMIT the
    // user would have to think of.
    EXPECT_TRUE(mNotices.isEmpty());
}

TEST_F(Scope, InsideTheUsersTransactionTheChangeJoinsItAndOnlyTheUserEndsIt) {
    // Both ends of the same transaction. The rows 1 and 5 must share one fate: both in the file
    // after COMMIT, both gone after ROLLBACK.
    const struct {
        const char* name;
        bool commit;            // the user's end
        const char* expected;   // outside, after it
    } cases[] = {{"commit", true, "u=1;c=5"}, {"rollback", false, "u=;c="}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The commit case leaves 1 and 5 behind. Without this the rollback case would end on
        // "u=1;c=5" instead of "u=;c=".
        mDb->SQLExecute("DELETE FROM u; DELETE FROM c;");
        mNotices.clear();
        userBegins();
        // This scope is still alive when the user's COMMIT or ROLLBACK runs below, so its
        // destructor runs after the transaction it joined has ended and must leave the result
        // alone.
        ChangeScope change(*mDb, "Row 5");
        ASSERT_TRUE(change.Begin());
        EXPECT_TRUE(change.joined());
        mDb->SQLExecute("INSERT INTO c VALUES (5);");
        // True here means that the change is part of the user's transaction, not that it is in the
        // file: the next reads from outside still find nothing.
        EXPECT_TRUE(change.Commit());
        EXPECT_TRUE(mDb->InTransaction()) << "the user's transaction stays open";
        EXPECT_EQ(outside(), "u=;c=");
        EXPECT_EQ(mNotices, QStringList{"Row 5 joined the open transaction: COMMIT keeps it, ROLLBACK undoes it."});
        mDb->SQLExecute(k.commit ? "COMMIT;" : "ROLLBACK;");
        EXPECT_EQ(outside(), k.expected);
    }
}

TEST_F(Scope, AFailureInsideTheUsersTransactionUndoesOnlyTheChange) {
    // Runs before the BEGIN and so commits by itself. The row 1 in k is there to make the second
    // insert of 1 fail.
    mDb->SQLExecute("CREATE TABLE k(x UNIQUE); INSERT INTO k VALUES (1);");
    userBegins();
    {
        ChangeScope change(*mDb, "Rows");
        ASSERT_TRUE(change.Begin());
        mDb->SQLExecute("INSERT INTO c VALUES (5);");
        // A plain UNIQUE failure undoes this one statement and leaves the transaction open. Row 5
        // in c is therefore still pending, and it takes the scope's Rollback to remove it.
        mDb->SQLExecute("INSERT INTO k VALUES (1);");
        ASSERT_TRUE(mDb->Error());
        change.Rollback();
        EXPECT_FALSE(change.userTransactionEnded());
        // The user's transaction survived, so the message comes back as it was, with no paragraph
        // about an ended transaction.
        EXPECT_EQ(change.failureText("UNIQUE constraint failed: k.x"), "UNIQUE constraint failed: k.x");
    }
    {
        // A second scope inside the same user transaction: the first one's rollback must leave the
        // connection fit for a new Begin.
        ChangeScope change(*mDb, "Row 6");
        ASSERT_TRUE(change.Begin());
        mDb->SQLExecute("INSERT INTO c VALUES (6);");
    }  // left unfinished
    EXPECT_TRUE(mDb->InTransaction());
    EXPECT_TRUE(mNotices.isEmpty());
    // Commits what is left of the transaction. A 5 or 6 in c after this would mean that an undone
    // change was still pending.
    mDb->SQLExecute("COMMIT;");
    EXPECT_EQ(outside(), "u=1;c=") << "the user's row, none of the changes";
}

TEST_F(Scope, AnInterruptedWriteEndsTheUsersTransactionAndTheScopeSaysSo) {
    userBegins();
    ChangeScope change(*mDb, "Many rows");
    ASSERT_TRUE(change.Begin());
    // SQLite calls the handler about every 100 virtual machine steps, and an answer of true
    // interrupts the running statement.
    mDb->SetProgressHandler(100, [] { return true; });
    // 100000 rows take far more than 100 steps, so the interrupt falls in the middle of the write.
    // SQLite answers an interrupted INSERT inside an explicit transaction by rolling back the
    // whole transaction.
    mDb->SQLExecute("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                   "INSERT INTO c SELECT i FROM n;");
    // The handler has to go before the scope's Rollback and the later checks, or it could
    // interrupt their statements too.
    mDb->SetProgressHandler(0, nullptr);
    // 9 is SQLITE_INTERRUPT. The ASSERT stops the test if the statement ended in another way,
    // since the checks below would then be about something else.
    ASSERT_EQ(mDb->ErrorCode(), 9);
    // The savepoint went with the transaction, so there is nothing left to roll back to. The scope
    // has to notice this and not report a mere undo of its own change.
    change.Rollback();
    EXPECT_TRUE(change.userTransactionEnded());
    EXPECT_FALSE(mDb->InTransaction());
    EXPECT_EQ(change.failureText("interrupted"), "interrupted\n\n" + ChangeScope::EndedByEngineText());
    // The user's row 1 is lost as well, which is why the message has to mention more than the
    // interrupted statement.
    EXPECT_EQ(outside(), "u=;c=");
}

// A statement of the change's own can end the user's transaction. The scope tells a commit
// (the change is in the file with the user's work: kept, and the window told so) from a
// rollback (both gone), and never says one for the other.
TEST_F(Scope, ACommitInsideTheChangeIsToldAsACommitAndARollbackAsARollback) {
    // Each case runs after rows 1 and 5 were inserted. In "commit, then a failure" the COMMIT puts
    // both in the file, so the failing INSERT after it can no longer undo them, and the text must
    // say so. There kept is false because the test takes the Rollback path and does not ask
    // Commit.
    const struct {
        const char* name;
        const char* statements;    // run inside the change, after its own row
        bool fails;                // the last statement fails
        ChangeScope::End end;
        bool kept;                 // Commit answers true
        const char* expected;      // outside, afterwards
        QString said;              // failureText of the last message, or the error of Commit
    } cases[] = {
        {"commit", "COMMIT;", false, ChangeScope::End::Committed, true, "u=1;c=5", QString()},
        {"end", "END TRANSACTION;", false, ChangeScope::End::Committed, true, "u=1;c=5", QString()},
        {"rollback", "ROLLBACK;", false, ChangeScope::End::RolledBack, false, "u=;c=", ChangeScope::RolledBackText()},
        {"commit, then a failure", "COMMIT; INSERT INTO missing VALUES (1);", true, ChangeScope::End::Committed, false,
         "u=1;c=5", "no such table: missing\n\n" + ChangeScope::CommittedText()},
        {"a failure that rolls the whole back", "INSERT OR ROLLBACK INTO k VALUES (1);", true,
         ChangeScope::End::RolledBack, false, "u=;c=",
         "UNIQUE constraint failed: k.x\n\n" + ChangeScope::EndedByEngineText()},
    };
    // Made outside the user's transactions, so k and its row 1 survive the cases that roll back,
    // and the OR ROLLBACK insert finds its conflict.
    mDb->SQLExecute("CREATE TABLE k(x UNIQUE); INSERT INTO k VALUES (1);");
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        mDb->SQLExecute("DELETE FROM u; DELETE FROM c;");
        mNotices.clear();
        userBegins();
        ChangeScope change(*mDb, "Row 5");
        ASSERT_TRUE(change.Begin());
        mDb->SQLExecute("INSERT INTO c VALUES (5);");
        mDb->SQLExecute(QString::fromUtf8(k.statements));
        // Guards the choice of path below: a case that fails or succeeds against its table entry
        // would otherwise be judged by the wrong checks.
        ASSERT_EQ(mDb->Error(), k.fails) << mDb->ErrorMessage().toStdString();
        if (k.fails) {
            // The message is taken before Rollback, which may run statements of its own on the
            // same connection.
            const QString why = mDb->ErrorMessage();
            change.Rollback();
            EXPECT_EQ(change.failureText(why), k.said);
        } else {
            EXPECT_EQ(change.Commit(), k.kept);
            EXPECT_EQ(change.error(), k.said);
        }
        // userTransactionEnded tells just that the transaction is over; this value tells how, and
        // it must agree with what outside() finds.
        EXPECT_EQ(change.userTransactionEnd(), k.end);
        EXPECT_TRUE(change.userTransactionEnded());
        EXPECT_FALSE(mDb->InTransaction());
        EXPECT_EQ(outside(), k.expected);
        // The notice belongs to a successful Commit. When a failure followed the COMMIT, the same
        // news is in failureText instead and no notice is sent.
        if (k.kept)
            EXPECT_EQ(mNotices, QStringList{"Row 5 committed the open transaction: the changes made since its BEGIN are "
                                           "in the file."});
        else
            EXPECT_TRUE(mNotices.isEmpty());
    }
}

// Execute runs one statement: a second one is refused before anything runs, inside the
// user's transaction and outside it.
TEST_F(Scope, ExecuteRefusesATextOfSeveralStatementsBeforeAnythingRuns) {
    // What counts is statements, not semicolons: an empty statement or a comment after the first
    // adds none, and the semicolons between BEGIN and END, or inside a quoted string, belong to
    // the one CREATE TRIGGER.
    const struct {
        const char* sql;
        bool one;
    } cases[] = {
        {"INSERT INTO c VALUES (5);", true},
        {"INSERT INTO c VALUES (5)", true},
        {"INSERT INTO c VALUES (5); ;  -- done\n/* and */", true},
        {"CREATE TRIGGER tr AFTER INSERT ON u BEGIN SELECT 2; SELECT ';'; END;", true},
        {"INSERT INTO c VALUES (5); COMMIT;", false},
        {"CREATE TRIGGER tr AFTER INSERT ON u BEGIN SELECT 2; END; COMMIT; --", false},
        {"INSERT INTO c VALUES (5); INSERT INTO missing VALUES (1);", false},
        {"INSERT INTO c VALUES (5); ROLLBACK", false},
    };
    for (bool inside : {true, false}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.sql) + (inside ? ", inside" : ", outside"));
            // The accepted CREATE TRIGGER leaves tr in the file. Without the DROP its second round
            // would fail because the name is taken.
            mDb->SQLExecute("DROP TRIGGER IF EXISTS tr; DELETE FROM u; DELETE FROM c;");
            if (inside) userBegins();
            QString why;
            // Traced for "INSERT INTO c VALUES (5); COMMIT;" inside: had the first statement run,
            // c would hold 5, and had the second run, the transaction would be over. The checks
            // below exclude both.
            EXPECT_EQ(ChangeScope::Execute(*mDb, "The statement", QString::fromUtf8(k.sql), {}, why), k.one)
                << why.toStdString();
            if (!k.one) {
                EXPECT_EQ(why, ChangeScope::MoreThanOneStatementText());
            }
            // Whatever the answer, the transaction state is as before: the user's is still open,
            // or none was left open.
            EXPECT_EQ(mDb->InTransaction(), inside);
            if (inside) mDb->SQLExecute("COMMIT;");
            // An accepted INSERT leaves 5 in c. The accepted CREATE TRIGGER and every refused text
            // leave c empty.
            const QString rows = k.one && QByteArray(k.sql).startsWith("INSERT") ? "c=5" : "c=";
            EXPECT_EQ(outside(), (inside ? "u=1;" : "u=;") + rows);
        }
    }
}

TEST_F(Scope, TheRefusalNamesTheTransactionAndWhatToDoAgain) {
    EXPECT_FALSE(ChangeScope::UserTransactionOpen(*mDb));
    userBegins();
    EXPECT_TRUE(ChangeScope::UserTransactionOpen(*mDb));
    // The argument is placed into the sentence as "then ... again", so it has to be a verb phrase
    // such as "save the table".
    EXPECT_EQ(ChangeScope::OpenTransactionMessage("save the table"),
              "A transaction is open on this database (a BEGIN without COMMIT or ROLLBACK). Commit or roll it back in "
              "the SQL panel, then save the table again. Nothing was changed.");
    // Closed with the BEGIN still open: the question must also be answerable on a closed
    // connection, and the answer is no.
    mDb->Close();
    EXPECT_FALSE(ChangeScope::UserTransactionOpen(*mDb));
}

}  // namespace
