// The statement a report prints only reads, on a plain file, an encrypted file and a server;
// each run reads inside its own savepoint, and another program writes between runs.

#include "printing/ReportStatement.h"

#include "platform/db/NimbraServer.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/NimbraTestServer.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

// The expected rows in kAccepted and in the later queries depend on these values: t holds ids 1 to
// 3 and u the single value 'kept'. A DROP or DELETE that got through would show as missing rows or
// as a changed dump.
const char* const kReportTables =
    "CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT);"
    "INSERT INTO t VALUES (1, 'one'), (2, 'two'), (3, 'three');"
    "CREATE TABLE u (x);"
    "INSERT INTO u VALUES ('kept');";

// Refused on every connection, with what the error page must say.
struct RefusedStatement {
    const char* sql;
    // Matched with contains(), so an entry can give just the part of the message that tells its
    // reason.
    const char* says;
};
const RefusedStatement kRefused[] = {
    {"SELECT 1; DROP TABLE t", "Only one statement can be printed"},
    {"SELECT * FROM t;\nDELETE FROM t;", "Only one statement can be printed"},
    {"DELETE FROM t", "not one that begins with DELETE"},
    {"BEGIN", "not one that begins with BEGIN"},
    {"begin immediate;", "not one that begins with begin"},
    {"PRAGMA journal_mode=WAL", "not one that begins with PRAGMA"},
    {"PRAGMA rekey='x'", "not one that begins with PRAGMA"},
    {";; /* first */ PRAGMA journal_mode=WAL", "Only a SELECT, WITH or VALUES statement"},
    {"pragma(journal_mode)", "not one that begins with pragma(journal_mode)"},
    {"-- a note\nDROP TABLE u", "not one that begins with DROP"},
    {"CREATE TABLE v (y)", "not one that begins with CREATE"},
    {"EXPLAIN SELECT 1", "not one that begins with EXPLAIN"},
    {"ATTACH 'other.db' AS o", "not one that begins with ATTACH"},
    {"VACUUM", "not one that begins with VACUUM"},
    {"\"t\"", "not one that begins with \"t\""},
    {"(SELECT 1)", "not one that begins with (SELECT"},
    {"   ", "The statement is empty."},
    {"-- nothing but a comment", "The statement is empty."},
    {"SELEC 1", "DB Error: near \"SELEC\": syntax error"},
    {"SELECT * FROM missing", "DB Error: no such table: missing"},
};

// Accepted everywhere, with the rows' first column.
struct AcceptedStatement {
    const char* sql;
    // Values are compared as text, so the number 5 is "5". An empty list means a statement that is
    // accepted and finds no rows, which still gives a record set; a refusal gives null.
    QStringList firstColumn;
};
// A semicolon followed by nothing but comments and more semicolons does not count as a second
// statement, and the keyword need not be followed by a space, as in "select*from u".
const AcceptedStatement kAccepted[] = {
    {"SELECT id FROM t ORDER BY id -- trailing comment", {"1", "2", "3"}},
    {"/* lead */ select name from t where id = 2; /* end */ ;", {"two"}},
    {"select*from u", {"kept"}},
    {"WITH a(n) AS (SELECT 5) SELECT n FROM a;", {"5"}},
    {"VALUES ('v')", {"v"}},
    {"SELECT id FROM t WHERE 0", {}},
};

QStringList firstColumnOf(RecordSet& rs) {
    QStringList values;
    // Reads from the current row on, so the record set must stand on its first row when it comes
    // in; it is used up afterwards. With no rows AfterLastRow() holds at once and the list stays
    // empty. IdxField counts columns from 1.
    for (; !rs.AfterLastRow(); rs.MoveNext()) values << rs.IdxField(1).StringValue();
    return values;
}

// Every refusal through both ways in, then every accepted statement read in one run.
void checkStatements(Database& db) {
    // The ASSERT lines leave only this helper, not the test that called it, so the caller's checks
    // of the file and the transaction still run after a failure here.
    for (const RefusedStatement& c : kRefused) {
        SCOPED_TRACE(c.sql);
        const QString refusal = ReportStatement::Refusal(db, QString::fromUtf8(c.sql));
        EXPECT_TRUE(refusal.contains(QString::fromUtf8(c.says))) << refusal.toStdString();
        // A fresh run for each statement, begun after Refusal() was asked outside any run. The
        // refusal must be the same text both ways, so a caller may check a statement early and get
        // the answer that select() would give.
        ReportReadRun run(db);
        ASSERT_TRUE(run.ok()) << run.error().toStdString();
        QString error;
        EXPECT_EQ(run.select(QString::fromUtf8(c.sql), error), nullptr);
        EXPECT_EQ(error, refusal);
    }
    // One run serves all the accepted statements, which shows that a run can take several selects
    // one after another.
    ReportReadRun run(db);
    for (const AcceptedStatement& c : kAccepted) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(ReportStatement::Refusal(db, QString::fromUtf8(c.sql)), QString());
        QString error;
        std::shared_ptr<RecordSet> rs = run.select(QString::fromUtf8(c.sql), error);
        ASSERT_TRUE(rs) << error.toStdString();
        EXPECT_EQ(firstColumnOf(*rs), c.firstColumn);
    }
}

class ReportStatementFile : public ::testing::Test {
protected:
    // The recursion stops at x = 5000, so big holds 5000 rows. That is enough for a test to move a
    // row or two and be sure that the record set has not simply reached its end.
    SqliteTool::File mFile{QString::fromUtf8(kReportTables) + "CREATE TABLE big (n);"
                          "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000)"
                          " INSERT INTO big SELECT x FROM c;"};
};

TEST_F(ReportStatementFile, OnlyOneReadingStatementRunsAndTheFileStaysAsItWas) {
    checkStatements(mFile.db);
    EXPECT_FALSE(mFile.db.InTransaction());
    EXPECT_EQ(SqliteTool::dump(mFile.path), mFile.dump);
    EXPECT_EQ(mFile.tool("PRAGMA journal_mode;").trimmed(), "delete");
}

TEST_F(ReportStatementFile, AnotherProgramWritesBetweenRunsAndTheNextRunSeesIt) {
    // Kept for the whole test, because the reading carries what the next run compares with; the
    // runs come and go.
    std::shared_ptr<ReportReading> reading = ReportReading::For(mFile.db);
    {
        ReportReadRun run(reading);
        EXPECT_FALSE(run.dataChanged());  // nothing to compare with yet
        QString error;
        std::shared_ptr<RecordSet> rs = run.select("SELECT n FROM big", error);
        ASSERT_TRUE(rs) << error.toStdString();
        rs->MoveNext();  // left standing mid-way: the run's end closes it
    }
    EXPECT_FALSE(mFile.db.InTransaction());
    {
        ReportReadRun run(reading);
        // No one wrote in between, and the earlier run of this program must not count as a change.
        EXPECT_FALSE(run.dataChanged());
    }
    // The tool does not wait for a lock: a lock left behind by a run fails it at once.
    mFile.tool("INSERT INTO t VALUES (4, 'four');");
    EXPECT_TRUE(reading->dataChangedSinceLastRun());
    // Asking takes the present state as the new one to compare with, so the same insert is
    // reported once. For that reason the run that follows also says false, although it does read
    // the new row.
    EXPECT_FALSE(reading->dataChangedSinceLastRun());
    ReportReadRun run(reading);
    EXPECT_FALSE(run.dataChanged());
    QString error;
    std::shared_ptr<RecordSet> rs = run.select("SELECT name FROM t WHERE id = 4", error);
    ASSERT_TRUE(rs) << error.toStdString();
    EXPECT_EQ(firstColumnOf(*rs), QStringList{"four"});
}

TEST_F(ReportStatementFile, AChangeMetByAnyRunIsNotedUntilTheNextBuild) {
    std::shared_ptr<ReportReading> reading = ReportReading::For(mFile.db);
    { ReportReadRun build(reading, ReportReadRun::Kind::Build); }
    EXPECT_FALSE(reading->dataChangedSinceBuild());
    mFile.tool("UPDATE t SET name = 'uno' WHERE id = 1;");
    {
        // This run is not of Kind::Build. It uses up the change for the comparison between runs,
        // but must leave it noted for the comparison with the last build.
        ReportReadRun fill(reading);  // a page fill meets the change first
        EXPECT_TRUE(fill.dataChanged());
    }
    EXPECT_TRUE(reading->dataChangedSinceBuild());
    // Asked twice on purpose: unlike dataChangedSinceLastRun(), this answer does not clear itself.
    // Only another Build run resets it.
    EXPECT_TRUE(reading->dataChangedSinceBuild());
    { ReportReadRun build(reading, ReportReadRun::Kind::Build); }
    EXPECT_FALSE(reading->dataChangedSinceBuild());
}

TEST_F(ReportStatementFile, RunsNestAndTheReportsOnAConnectionShareOneReading) {
    std::shared_ptr<ReportReading> reading = ReportReading::For(mFile.db);
    EXPECT_EQ(ReportReading::For(mFile.db), reading);
    // Declared outside both runs so that it outlives them and can be tried after each one ends.
    std::shared_ptr<RecordSet> inner;
    {
        ReportReadRun outer(reading);
        // A savepoint opened outside a transaction starts one in SQLite, so InTransaction() shows
        // whether the run's savepoint is open.
        EXPECT_TRUE(mFile.db.InTransaction());
        {
            // Made from the connection, not from the reading, yet it must find the reading already
            // in use there and join its run.
            ReportReadRun joined(mFile.db);
            QString error;
            inner = joined.select("SELECT n FROM big", error);
            ASSERT_TRUE(inner) << error.toStdString();
        }
        // The joined run's end leaves the outer run reading.
        EXPECT_TRUE(mFile.db.InTransaction());
        EXPECT_TRUE(reading->running());
        EXPECT_TRUE(inner->MoveNext());
    }
    EXPECT_FALSE(reading->running());
    EXPECT_FALSE(mFile.db.InTransaction());
    // Only one of the 5000 rows has been stepped over, so false here means closed, not finished.
    EXPECT_FALSE(inner->MoveNext());  // closed with the outer run
    mFile.tool("DELETE FROM big WHERE n > 10;");
}

TEST_F(ReportStatementFile, TheUsersOpenTransactionStaysWithItsChange) {
    // The BEGIN is left open, so the run's savepoint nests inside the user's transaction. The run
    // sees the uncommitted row, and its end must neither commit nor roll back what was there
    // before it.
    mFile.db.SQLExecute("BEGIN; INSERT INTO t VALUES (9, 'mine');");
    ASSERT_FALSE(mFile.db.Error());
    {
        ReportReadRun run(mFile.db);
        QString error;
        std::shared_ptr<RecordSet> rs = run.select("SELECT name FROM t WHERE id = 9", error);
        ASSERT_TRUE(rs) << error.toStdString();
        EXPECT_EQ(firstColumnOf(*rs), QStringList{"mine"});
    }
    EXPECT_TRUE(mFile.db.InTransaction());
    mFile.db.SQLExecute("COMMIT;");
    ASSERT_FALSE(mFile.db.Error());
    // Read by the separate tool, so the row has to have reached the file through the user's own
    // COMMIT.
    EXPECT_EQ(mFile.tool("SELECT name FROM t WHERE id = 9;").trimmed(), "mine");
}

// Regression: a report whose read passed the connection's memory budget failed an
// allocation, which the engine answered by rolling back the user's transaction with the
// run's savepoint; the user's COMMIT then found none. The read is stopped as a read.
TEST_F(ReportStatementFile, AReadPastTheBudgetIsStoppedAndTheUsersTransactionStays) {
    for (const char* tempStore : {"MEMORY", "FILE"}) {
        SCOPED_TRACE(tempStore);
        mFile.db.SQLExecute(QStringLiteral("PRAGMA temp_store = %1; BEGIN; INSERT INTO u VALUES ('mine');")
                                .arg(QLatin1String(tempStore)));
        ASSERT_FALSE(mFile.db.Error()) << mFile.db.ErrorMessage().toStdString();
        {
            ReportReadRun run(mFile.db);
            QString error;
            // Each row asks for 3 x 100,000,000 = 300,000,000 bytes, over the 256 MB budget, while
            // two of the values would still fit. The first row is already too much, so select()
            // itself fails and there is no record set to step through.
            EXPECT_EQ(run.select("SELECT randomblob(100000000), randomblob(100000000), randomblob(100000000) FROM t",
                                 error),
                      nullptr);
            EXPECT_TRUE(error.contains("The read was stopped: it needs over the 256 MB given")) << error.toStdString();
        }
        EXPECT_TRUE(mFile.db.InTransaction());
        mFile.db.SQLExecute("COMMIT;");
        EXPECT_FALSE(mFile.db.Error()) << mFile.db.ErrorMessage().toStdString();
        // Both passes use the same file and each commits one row, so the count is 1 after MEMORY
        // and 2 after FILE. A lost transaction would leave it short.
        EXPECT_EQ(mFile.tool("SELECT count(*) FROM u WHERE x = 'mine';").trimmed(),
                  QString::number(std::string(tempStore) == "MEMORY" ? 1 : 2));
    }
}

TEST(ReportStatementCipher, KeyChangesAreRefusedAndTheFileOpensWithItsOldKey) {
    TestSupport::TempDir dir;
    const QString path = dir.file("secret.db");
    DatabaseKey oldKey;
    oldKey.key = "old key";
    {
        SQLite3CipherDatabase db(path);
        db.SetEncryptionKey(oldKey);
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
        db.SQLExecute(QString::fromUtf8(kReportTables));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }
    // Key changes in different dress: behind a comment, a semicolon or a harmless SELECT, in lower
    // case, and with the schema named.
    const char* const rekeys[] = {"PRAGMA rekey='x'", "pragma key = 'x';", "/* k */ PRAGMA main.rekey='x'",
                                  "; PRAGMA rekey='x'", "SELECT 1; PRAGMA rekey='x'", "PRAGMA cipher_compatibility = 1"};
    {
        SQLite3CipherDatabase db(path);
        db.SetEncryptionKey(oldKey);
        ASSERT_TRUE(db.Connect()) << db.ErrorMessage().toStdString();
        checkStatements(db);
        for (const char* sql : rekeys) {
            SCOPED_TRACE(sql);
            EXPECT_FALSE(ReportStatement::Refusal(db, QString::fromUtf8(sql)).isEmpty());
            ReportReadRun run(db);
            QString error;
            EXPECT_EQ(run.select(QString::fromUtf8(sql), error), nullptr);
        }
    }
    // A new connection has to read the file from disk with the old key. A key changed by one of
    // the statements above would make this fail, even if the earlier connection had gone on
    // working.
    SQLite3CipherDatabase reopened(path);
    reopened.SetEncryptionKey(oldKey);
    ASSERT_TRUE(reopened.Connect()) << reopened.ErrorMessage().toStdString();
    auto rs = reopened.SQLSelect("SELECT (SELECT group_concat(name) FROM t), (SELECT x FROM u);");
    ASSERT_TRUE(rs) << reopened.ErrorMessage().toStdString();
    EXPECT_EQ(rs->IdxField(1).StringValue(), "one,two,three");
    EXPECT_EQ(rs->IdxField(2).StringValue(), "kept");
    DatabaseKey newKey;
    // The key that the rekey statements tried to set.
    newKey.key = "x";
    SQLite3CipherDatabase withNewKey(path);
    withNewKey.SetEncryptionKey(newKey);
    // It is enough that one of the two steps fails, so the test holds whether a wrong key is
    // noticed on connecting or at the first read.
    EXPECT_FALSE(withNewKey.Connect() && withNewKey.SQLSelect("SELECT count(*) FROM t;"));
}

class ReportStatementServer : public ::testing::Test {
protected:
    void SetUp() override {
        NimbraTestServer::Options o;
        o.databases = {{"main", mFile.path}};
        mServer = std::make_unique<NimbraTestServer>(o);
        ASSERT_TRUE(mServer->start()) << mServer->errorString().toStdString();
        mServer->aim(mDb, "main", 10);
        ASSERT_TRUE(mDb.Connect()) << mDb.ErrorMessage().toStdString();
    }
    // Closes the connection while the server still runs. The members are then destroyed in reverse
    // order: connection, server, and last the file it serves.
    void TearDown() override { mDb.Close(); }

    SqliteTool::File mFile{QString::fromUtf8(kReportTables)};
    std::unique_ptr<NimbraTestServer> mServer;
    NimbraServer mDb;
};

TEST_F(ReportStatementServer, OnlyOneReadingStatementRunsAndTheFileStaysAsItWas) {
    {
        // Holding the reading here keeps it alive between the runs in checkStatements, and the
        // savepoint with it. On a plain file the savepoint ends with the run instead.
        std::shared_ptr<ReportReading> reading = ReportReading::For(mDb);
        checkStatements(mDb);
        // The server's savepoint is held while a report reads from it.
        EXPECT_TRUE(mDb.InTransaction());
    }
    // The last holder of the reading is gone, and its savepoint must go with it.
    EXPECT_FALSE(mDb.InTransaction());
    EXPECT_EQ(SqliteTool::dump(mFile.path), mFile.dump);
    EXPECT_EQ(mFile.tool("PRAGMA journal_mode;").trimmed(), "delete");
}

TEST_F(ReportStatementServer, AChangeThatReturnsRowsIsRolledBackWithTheRun) {
    std::shared_ptr<ReportReading> reading = ReportReading::For(mDb);
    {
        ReportReadRun run(reading);
        QString error;
        std::shared_ptr<RecordSet> rs =
            run.select("WITH gone AS (SELECT 1) DELETE FROM t WHERE id > 1 RETURNING id", error);
        ASSERT_TRUE(rs) << error.toStdString();
    }
    // The same reading is still held, so finding all three rows shows that the change was undone
    // when the run ended, not when the reading was released.
    ReportReadRun run(reading);
    QString error;
    std::shared_ptr<RecordSet> rs = run.select("SELECT id FROM t ORDER BY id", error);
    ASSERT_TRUE(rs) << error.toStdString();
    EXPECT_EQ(firstColumnOf(*rs), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(run.dataChanged());  // no such test on a server
}

TEST_F(ReportStatementServer, AConnectionMadeAgainGetsANewSavepoint) {
    std::shared_ptr<ReportReading> reading = ReportReading::For(mDb);
    { ReportReadRun run(reading); }
    ASSERT_TRUE(mDb.InTransaction());
    // Closing drops the savepoint on the server while the reading still lives. The next run must
    // notice this and open a new one, not count on the one it had.
    mDb.Close();
    ASSERT_TRUE(mDb.Connect()) << mDb.ErrorMessage().toStdString();
    ASSERT_FALSE(mDb.InTransaction());
    ReportReadRun run(reading);
    EXPECT_TRUE(run.ok()) << run.error().toStdString();
    EXPECT_TRUE(mDb.InTransaction());
}

TEST_F(ReportStatementServer, TheUsersOpenTransactionStaysWithItsChange) {
    mDb.SQLExecute("BEGIN; INSERT INTO t VALUES (9, 'mine');");
    ASSERT_FALSE(mDb.Error()) << mDb.ErrorMessage().toStdString();
    {
        // No reading is held outside this run, so the savepoint is given up at the end of the
        // block, and the user's BEGIN must still be open after that.
        ReportReadRun run(mDb);
        QString error;
        std::shared_ptr<RecordSet> rs = run.select("SELECT name FROM t WHERE id = 9", error);
        ASSERT_TRUE(rs) << error.toStdString();
        EXPECT_EQ(firstColumnOf(*rs), QStringList{"mine"});
    }
    EXPECT_TRUE(mDb.InTransaction());
    mDb.SQLExecute("COMMIT;");
    ASSERT_FALSE(mDb.Error()) << mDb.ErrorMessage().toStdString();
    EXPECT_EQ(mFile.tool("SELECT name FROM t WHERE id = 9;").trimmed(), "mine");
}

}  // namespace
