// NimbraServer against the loopback server: results, parameters, batches, errors, trace,
// closing and the server's own statements.

#include "NimbraFixture.h"

#include "platform/db/NimbraStatement.h"

#include <QStringList>
#include <cmath>

namespace {

using Nimbra = NimbraFixture;

// Reads the three rows of t back and compares values, kinds and column facts. IdxField counts
// columns from 1, while ColumnName, ColumnDeclaredType and ColumnType count from 0, so column b is
// IdxField(5) but ColumnType(4).
TEST_F(Nimbra, SelectGivesEachStorageClassAndItsColumns) {
    startServer();
    auto db = connected();
    auto rs = db->SQLSelect("SELECT id, i, r, s, b, i + 0.5 AS e FROM t ORDER BY id");
    ASSERT_TRUE(rs) << db->ErrorMessage().toStdString();
    ASSERT_EQ(rs->FieldCount(), 6);
    EXPECT_EQ(rs->ColumnName(5), "e");
    EXPECT_EQ(rs->ColumnDeclaredType(1), "INTEGER");
    EXPECT_EQ(rs->ColumnDeclaredType(5), "");
    EXPECT_EQ(rs->TableName(), "t");
    EXPECT_EQ(db->TableName(rs.get()), "t");

    EXPECT_EQ(rs->IdxField(2).IntegerValue(), std::numeric_limits<long long>::max());
    EXPECT_EQ(rs->IdxField(3).DoubleValue(), 0.1);
    EXPECT_EQ(rs->IdxField(4).StringValue(), QStringLiteral("ü😀"));
    EXPECT_EQ(rs->IdxField(5).NativeValue(), QByteArray("\x00\xff\x10", 3));
    EXPECT_EQ(rs->ColumnType(4), ColumnTypeCode::Binary);
    ASSERT_TRUE(rs->MoveNext());
    EXPECT_EQ(rs->Field("i").IntegerValue(), std::numeric_limits<long long>::min());
    EXPECT_EQ(rs->Field("r").DoubleValue(), -2.5e300);
    EXPECT_FALSE(rs->Field("s").IsNull());  // empty text
    EXPECT_EQ(rs->Field("s").Kind(), SqlKind::Text);
    EXPECT_EQ(rs->Field("b").Kind(), SqlKind::Blob);
    EXPECT_EQ(rs->Field("b").NativeValue(), QByteArray());
    // The expression has no declared type, so Double comes from the value in this row: an integer
    // plus 0.5 is a real.
    EXPECT_EQ(rs->ColumnType(5), ColumnTypeCode::Double);
    ASSERT_TRUE(rs->MoveNext());
    // Row 3 is NULL in i, r, s and b, and NULL + 0.5 is NULL as well, so e joins them; the loop
    // starts at 2 to leave out id.
    for (int c = 2; c <= 6; ++c) EXPECT_TRUE(rs->IdxField(c).IsNull()) << c;
    EXPECT_FALSE(rs->MoveNext());
    EXPECT_TRUE(rs->AfterLastRow());
    EXPECT_EQ(rs->RecordCount(), 3);
    EXPECT_FALSE(rs->Error());

    auto schema = db->FieldSchema("t");  // the shared schema helper works on a server too
    ASSERT_TRUE(schema);
    EXPECT_EQ(schema->RecordCount(), 5);
    ASSERT_TRUE(schema->GoToRow(5));
    EXPECT_EQ(schema->IdxField(1).StringValue(), "b");
    EXPECT_EQ(schema->IdxField(2).IntegerValue(), ColumnTypeCode::Binary);
}

// Each value travels twice: UPDATE stores it, then the SELECT compares the stored value with it
// once more and returns it. Column v has no declared type, so SQLite converts nothing on storing
// and typeof shows the class that was bound.
TEST_F(Nimbra, ParametersOfEachTypeArriveAsBound) {
    startServer();
    auto db = connected();
    db->SQLExecute("CREATE TABLE p (v)");
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    const struct {
        SqlValue value;
        const char* type;
    } cases[] = {
        {SqlValue(), "null"},
        {SqlValue(-5LL), "integer"},
        {SqlValue(std::numeric_limits<long long>::min()), "integer"},
        {SqlValue(true), "integer"},
        {SqlValue(0.25), "real"},
        {SqlValue(std::numeric_limits<double>::infinity()), "real"},
        {SqlValue(QString()), "text"},
        {SqlValue(QStringLiteral("ü'\"; DROP TABLE p; --")), "text"},
        {SqlValue::blob(QByteArray()), "blob"},
        {SqlValue::blob(QByteArray("\x00\xff", 2)), "blob"},
    };
    for (const auto& c : cases) {
        db->SQLExecute("DELETE FROM p; INSERT INTO p VALUES (NULL);");
        db->SQLExecute("UPDATE p SET v = ?", {c.value});
        ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
        // IS matches NULL with NULL; with = the first case would find no row.
        auto rs = db->SQLSelect("SELECT typeof(v), v FROM p WHERE v IS ?", {c.value});
        ASSERT_TRUE(rs) << db->ErrorMessage().toStdString();
        ASSERT_FALSE(rs->AfterLastRow()) << c.type;
        EXPECT_EQ(rs->IdxField(1).StringValue(), c.type);
        EXPECT_TRUE(rs->IdxField(2).ToSqlValue() == c.value) << c.type;
    }
    EXPECT_TRUE(db->InsertRecord("p", [] {
        DatabaseRecord r;
        r.Column("v", "from a record");
        return r;
    }()));
    // Two rows: the one left by the last case and the one from InsertRecord. That p still exists
    // also shows that the text with DROP TABLE in it was stored and not run.
    auto count = db->SQLSelect("SELECT count(*) FROM p");
    EXPECT_EQ(count->IdxField(1).IntegerValue(), 2);
}

// Values belong to one statement: a text of two statements is refused although the counts match,
// and so is a value with no place to go. Code 21 is SQLite's code for misuse.
TEST_F(Nimbra, ParametersNeedOneStatementOfEnoughPlaces) {
    startServer();
    auto db = connected();
    EXPECT_EQ(db->SQLSelect("SELECT ?; SELECT ?", {SqlValue(1), SqlValue(2)}), nullptr);
    EXPECT_EQ(db->ErrorMessage(), "Only a single statement can take parameters.");
    EXPECT_EQ(db->SQLSelect("SELECT ?", {SqlValue(1), SqlValue(2)}), nullptr);
    EXPECT_EQ(db->ErrorCode(), 21);
    auto rs = db->SQLSelect("SELECT 1; SELECT 2 AS two;");  // the last statement's rows
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->ColumnName(0), "two");
    auto none = db->SQLSelect("  -- nothing\n ;");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->FieldCount(), 0);
    EXPECT_TRUE(none->AfterLastRow());
}

// With full batches of 700, row 12345 lies in batch 18 (rows 11901 to 12600), and 20000 rows take
// 29 batches, the last of 400. GoToRow has to fetch its way forward, and RecordCount has to read
// to the end.
TEST_F(Nimbra, LargeResultComesInBatchesAndAnyRowCanBeReached) {
    startServerWithBatches(700);
    auto db = connected();
    auto rs = db->SQLSelect("SELECT n, label FROM big ORDER BY n");
    ASSERT_TRUE(rs);
    EXPECT_LE(rs->rowsStepped(), 700);  // only the first batch so far
    EXPECT_EQ(mServer->openCursors(), 1);
    ASSERT_TRUE(rs->GoToRow(12345));
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 12345);
    EXPECT_EQ(rs->IdxField(2).StringValue(), "row 12345");
    EXPECT_EQ(rs->RecordCount(), 20000);
    EXPECT_TRUE(rs->isComplete());
    ASSERT_TRUE(rs->GoToRow(3));
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 3);
    ASSERT_TRUE(rs->MovePrevious());
    EXPECT_EQ(rs->IdxField(2).StringValue(), "row 2");
    ASSERT_TRUE(rs->MoveLast());
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 20000);
    EXPECT_FALSE(rs->GoToRow(20001));
    EXPECT_EQ(mServer->openCursors(), 0);  // the server finished it at the end
}

// Two results on one connection are read in turn. Both run into their third batch of 10, so a
// fetch from the wrong cursor would show in the values. From row 1, 25 moves lead to row 26, which
// holds 26 in a and 19975 in b.
TEST_F(Nimbra, SeveralResultsStayOpenAndClosedOnesAreReleased) {
    startServerWithBatches(10);
    auto db = connected();
    auto a = db->SQLSelect("SELECT n FROM big ORDER BY n");
    auto b = db->SQLSelect("SELECT n FROM big ORDER BY n DESC");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(mServer->openCursors(), 2);
    for (int i = 0; i < 25; ++i) {
        a->MoveNext();
        b->MoveNext();
    }
    EXPECT_EQ(a->IdxField(1).IntegerValue(), 26);
    EXPECT_EQ(b->IdxField(1).IntegerValue(), 20000 - 25);
    db->SQLExecute("UPDATE t SET s = 'changed' WHERE id = 3");  // writes while results are open
    EXPECT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    // Destroying a result and closing it must both free the server's cursor. b is closed but not
    // destroyed because its row is read again below.
    a.reset();
    b->Close();
    db->SQLExecute("PING;");  // the release travels with the next request
    EXPECT_EQ(mServer->openCursors(), 0);
    EXPECT_EQ(b->IdxField(1).IntegerValue(), 20000 - 25);  // what was read stays readable
}

// SQLSelect and SQLExecute both run each text and must report the same code. The INSERT fails both
// times because id 1 is in the table from SetUp. Code 1 is SQLite's general error and 19 a broken
// constraint.
TEST_F(Nimbra, SqlErrorsCarrySQLitesCodeAndMessage) {
    startServer();
    auto db = connected();
    const struct {
        const char* sql;
        int code;
        const char* message;
    } cases[] = {
        {"SELECT * FROM missing", 1, "no such table: missing"},
        {"SELEC 1", 1, "near \"SELEC\": syntax error"},
        {"INSERT INTO t (id) VALUES (1)", 19, "UNIQUE constraint failed: t.id"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(db->SQLSelect(c.sql), nullptr) << c.sql;
        EXPECT_TRUE(db->Error());
        EXPECT_EQ(db->ErrorCode(), c.code) << c.sql;
        EXPECT_EQ(db->ErrorMessage(), c.message);
        db->SQLExecute(c.sql);
        EXPECT_EQ(db->ErrorCode(), c.code) << c.sql;
    }
    EXPECT_TRUE(db->IsConnected());  // an SQL error leaves the connection as it was
    EXPECT_TRUE(db->SQLSelect("SELECT 1"));
    EXPECT_FALSE(db->Error());
}

// The overflow comes at n = 30: -9223372036854775778 - 30 is -9223372036854775808, the smallest
// 64-bit integer, whose absolute value does not fit. In batches of 10 that is the third batch,
// long after SQLSelect succeeded, so the record set has to carry the error, and rows 21 to 29 of
// that batch still count.
TEST_F(Nimbra, ErrorMidResultKeepsTheRowsBefore) {
    startServerWithBatches(10);
    auto db = connected();
    auto rs = db->SQLSelect("SELECT CASE WHEN n = 30 THEN abs(-9223372036854775778 - n) ELSE n END FROM big");
    ASSERT_TRUE(rs) << db->ErrorMessage().toStdString();
    EXPECT_EQ(rs->RecordCount(), 29);
    EXPECT_EQ(rs->ErrorCode(), 1);
    EXPECT_EQ(rs->ErrorMessage(), "integer overflow");
    EXPECT_EQ(mServer->openCursors(), 0);
    EXPECT_TRUE(db->IsConnected());
    EXPECT_TRUE(db->SQLSelect("SELECT 1"));
}

// Commit and Rollback go by whether a transaction is open, not by whether BeginTransaction was
// called, so they also end one begun in SQL text and succeed quietly when there is none.
TEST_F(Nimbra, TransactionsFollowTheServersState) {
    startServer();
    auto db = connected();
    QStringList trace;
    db->Trace = [&](const QString& sql) { trace << sql; };
    db->SetTraceEnabled(true);
    EXPECT_TRUE(db->Commit());  // nothing open: nothing sent
    EXPECT_TRUE(db->Rollback());
    EXPECT_TRUE(trace.isEmpty());
    ASSERT_TRUE(db->BeginTransaction());
    db->SQLExecute("DELETE FROM big");
    ASSERT_TRUE(db->Rollback());
    EXPECT_EQ(db->SQLSelect("SELECT count(*) FROM big")->IdxField(1).IntegerValue(), 20000);
    db->SQLExecute("BEGIN; DELETE FROM big WHERE n > 10;");  // begun in SQL, ended by Commit
    ASSERT_TRUE(db->Commit());
    EXPECT_EQ(trace.last(), "COMMIT;");
    // A second connection straight to the file sees only committed data, so 10 rows here prove
    // that the COMMIT took effect and was not merely sent.
    SQLite3Database local(mMainFile);
    ASSERT_TRUE(local.Connect());
    EXPECT_EQ(local.SQLSelect("SELECT count(*) FROM big")->IdxField(1).IntegerValue(), 10);
}

TEST_F(Nimbra, TraceShowsStatementsNeverValuesOrThePassword) {
    startServer();
    auto db = client();
    QStringList trace;
    db->Trace = [&](const QString& sql) { trace << sql; };
    db->SetTraceEnabled(true);
    ASSERT_TRUE(db->Connect());
    db->SQLExecute("UPDATE t SET s = ? WHERE id = ?", {SqlValue("hidden value"), SqlValue(3)});
    auto ps = db->Prepare("SELECT s FROM t WHERE id = ?");
    ASSERT_TRUE(ps);
    ps->BindInteger(1, 3);
    auto rs = ps->SQLSelect();
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).StringValue(), "hidden value");
    // The whole list is compared: connecting adds no line, and the prepared statement shows once
    // although it is both prepared and run.
    EXPECT_EQ(trace, QStringList({"UPDATE t SET s = ? WHERE id = ?", "SELECT s FROM t WHERE id = ?"}));
    // Finding the bound value in these bytes shows that they were recorded in readable form, which
    // is what gives the absence of the password its meaning.
    const QByteArray wire = mServer->receivedBytes();
    EXPECT_FALSE(wire.contains("s3cret-Pass"));  // only a proof of it travels
    EXPECT_TRUE(wire.contains("hidden value"));
    for (const QString& line : trace) EXPECT_FALSE(line.contains("s3cret") || line.contains("hidden"));
}

TEST_F(Nimbra, CloseDetachesResultsAndConnectComesBack) {
    startServerWithBatches(10);
    auto db = connected();
    auto rs = db->SQLSelect("SELECT n FROM big");
    ASSERT_TRUE(rs);
    db->Close();
    EXPECT_FALSE(db->IsConnected());
    EXPECT_EQ(db->SQLSelect("SELECT 1"), nullptr);
    EXPECT_EQ(db->ErrorCode(), 21);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1);  // the row in hand stays
    // The first batch may hold 10 rows, but once the connection is gone only the row already
    // stepped to counts.
    EXPECT_EQ(rs->RecordCount(), 1);
    EXPECT_TRUE(rs->Error());
    EXPECT_EQ(rs->ErrorCode(), 21);
    ASSERT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
    EXPECT_EQ(db->SQLSelect("SELECT count(*) FROM big")->IdxField(1).IntegerValue(), 20000);
    // One session for each Connect: the failed SELECT after Close did not reconnect by itself.
    EXPECT_EQ(mServer->sessionsOpened(), 2);
    db.reset();  // a record set may outlive its connection
    EXPECT_FALSE(rs->MoveNext());
}

// Each database has a table the other lacks, t in main and only_here in the second, so a SELECT
// that succeeds tells which one is selected. The quotes in the second name test how USE DATABASE
// reads its argument.
TEST_F(Nimbra, ServerStatementsListAndSwitchDatabases) {
    const QString second = mDir.file("second.sqlite");
    {
        SQLite3Database db(second);
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE only_here (x); INSERT INTO only_here VALUES (42);");
    }
    NimbraTestServer::Options o;
    o.databases = {{"main", mMainFile}, {"second \"db\"", second}};
    startServer(o);
    auto db = connected(QString());  // no database yet
    EXPECT_EQ(db->SQLSelect("SELECT 1"), nullptr);
    EXPECT_EQ(db->ErrorMessage(), "No database is selected.");
    auto list = db->SQLSelect("SHOW DATABASES;");
    ASSERT_TRUE(list);
    QStringList names;
    for (; !list->AfterLastRow(); list->MoveNext()) names << list->IdxField(1).StringValue();
    EXPECT_EQ(names, QStringList({"main", "second \"db\""}));

    db->SQLExecute("USE DATABASE \"nowhere\";");
    EXPECT_TRUE(db->Error());
    EXPECT_EQ(db->ErrorMessage(), "Unknown database 'nowhere'.");
    db->SQLExecute("USE DATABASE \"second \"db\"\";");  // the name as it stands between the quotes
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    EXPECT_EQ(db->SQLSelect("SELECT x FROM only_here")->IdxField(1).IntegerValue(), 42);
    // Goes back to main first; otherwise the next switch could do nothing and the SELECT after it
    // would still find only_here. Lower case keywords and an unquoted name must work too.
    db->SQLExecute("use database main");
    db->SQLExecute("USE DATABASE \"second \"\"db\"\"\";");  // quoted as an identifier: "" is one "
    ASSERT_FALSE(db->Error()) << db->ErrorMessage().toStdString();
    EXPECT_EQ(db->SQLSelect("SELECT x FROM only_here")->IdxField(1).IntegerValue(), 42);
    db->SQLExecute("use database main");
    EXPECT_FALSE(db->Error());
    EXPECT_EQ(db->SQLSelect("SELECT count(*) FROM t")->IdxField(1).IntegerValue(), 3);
    auto ping = db->SQLSelect("ping;");
    ASSERT_TRUE(ping);
    EXPECT_TRUE(ping->AfterLastRow());
}

// Naming the database already in use still counts as a switch and ends open results. The loss is
// reported by the record set, while db itself shows no error.
TEST_F(Nimbra, SwitchingDatabasesEndsOpenResults) {
    startServerWithBatches(5);
    auto db = connected();
    auto rs = db->SQLSelect("SELECT n FROM big");
    ASSERT_TRUE(rs);
    db->SQLExecute("USE DATABASE main;");
    ASSERT_FALSE(db->Error());
    EXPECT_EQ(rs->RecordCount(), 1);  // what was stepped before
    EXPECT_EQ(rs->ErrorMessage(), "The result was closed when the connection switched databases.");
    EXPECT_TRUE(db->IsConnected());
}

// The protocol is chosen before Connect, which fails if the server does not speak it. The batch
// size of 10 has no effect here: right after the SELECT no cursor is open, yet 20000 rows can be
// read.
TEST_F(Nimbra, LegacyProtocolSendsWholeResults) {
    startServerWithBatches(10);
    auto db = client();
    db->LegacyProtocol = true;
    ASSERT_TRUE(db->Connect()) << db->ErrorMessage().toStdString();
    auto rs = db->SQLSelect("SELECT n FROM big");
    ASSERT_TRUE(rs);
    EXPECT_EQ(mServer->openCursors(), 0);  // nothing left on the server
    EXPECT_EQ(rs->RecordCount(), 20000);
}

// Version 1 is the legacy protocol and 2 the other one. A mismatch fails in Connect with a message
// naming the setting to change, and with 14, SQLite's code for a database that cannot be opened.
TEST_F(Nimbra, ProtocolVersionsMustMeet) {
    const struct {
        QList<int> serverVersions;
        bool legacy;
        const char* message;
    } cases[] = {
        {{1}, false, "The server speaks only the legacy Nimbra protocol; turn the legacy protocol on for this connection."},
        {{2}, true, "The server does not speak the legacy Nimbra protocol; turn the legacy protocol off for this connection."},
    };
    for (const auto& c : cases) {
        NimbraTestServer::Options o;
        o.versions = c.serverVersions;
        // Each pass replaces the server in mServer, so the client has to be made after this call
        // to be aimed at the new one.
        startServer(o);
        auto db = client();
        db->LegacyProtocol = c.legacy;
        EXPECT_FALSE(db->Connect());
        EXPECT_EQ(db->ErrorMessage(), c.message);
        EXPECT_EQ(db->ErrorCode(), 14);
    }
}

}  // namespace
