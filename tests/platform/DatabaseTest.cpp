// The SQLite connections on real files: opening, SQL, errors, statements, trace, engine.

#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The inner block destroys the first connection before the same path is opened again, so the row
// 'kept' can only come back from the disk. Connect() refuses a missing path rather than creating
// it; CreateDatabaseFile() does that and leaves the connection ready for SQL.
TEST(Database, PlainFileIsCreatedAndOpenedAgain) {
    TestSupport::TempDir dir;
    const QString path = dir.file("plain.sqlite");
    {
        SQLite3Database db(path);
        EXPECT_FALSE(db.Connect());  // no such file yet
        // 14 is SQLITE_CANTOPEN. The next successful call has to clear it, which the check after
        // CreateDatabaseFile() relies on.
        EXPECT_EQ(db.ErrorCode(), 14);
        EXPECT_FALSE(db.ErrorMessage().isEmpty());
        ASSERT_TRUE(db.CreateDatabaseFile());
        EXPECT_FALSE(db.Error());
        db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES ('kept');");
        EXPECT_FALSE(db.Error());
    }
    SQLite3Database db(path);
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.DatabaseFile(), path);
    // IdxField() counts fields from 1, unlike SQLite's own column calls, which count from 0.
    EXPECT_EQ(db.SQLSelect("SELECT a FROM t")->IdxField(1).StringValue(), "kept");
    db.Close();
    EXPECT_FALSE(db.IsConnected());
    // A select on a closed connection answers null and leaves 21 (SQLITE_MISUSE) as the error, so
    // callers test the pointer before they read a field.
    EXPECT_EQ(db.SQLSelect("SELECT 1"), nullptr);
    EXPECT_EQ(db.ErrorCode(), 21);
}

TEST(Database, MemoryDatabasesArePrivate) {
    // Without a path each connection gets its own in-memory database, so the table made through a
    // must be unknown to b.
    SQLite3Database a, b;
    ASSERT_TRUE(a.Connect());
    ASSERT_TRUE(b.Connect());
    a.SQLExecute("CREATE TABLE t(x)");
    EXPECT_FALSE(a.Error());
    EXPECT_EQ(b.SQLSelect("SELECT * FROM t"), nullptr);
    EXPECT_TRUE(b.Error());
}

TEST(Database, ErrorStateFollowsEveryCall) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLSelect("SELEC nonsense"), nullptr);
    EXPECT_TRUE(db.Error());
    EXPECT_EQ(db.ErrorCode(), 1);
    EXPECT_EQ(db.ErrCode(), 1);
    EXPECT_TRUE(db.ErrorMessage().contains("syntax error"));
    EXPECT_EQ(db.ErrMsg(), db.ErrorMessage());
    // A successful call wipes the code and message of the failure before it; callers may therefore
    // read Error() right after a call without resetting anything first.
    ASSERT_TRUE(db.SQLSelect("SELECT 1"));
    EXPECT_FALSE(db.Error());
    EXPECT_EQ(db.ErrorCode(), 0);
    EXPECT_TRUE(db.ErrorMessage().isEmpty());
    // Each statement of the text commits by itself outside a transaction. The second insert of 1
    // breaks UNIQUE, but the first stays, hence the count of 1 below.
    db.SQLExecute("CREATE TABLE t(a UNIQUE); INSERT INTO t VALUES (1); INSERT INTO t VALUES (1);");
    EXPECT_EQ(db.ErrorCode(), 19);  // constraint
    EXPECT_EQ(db.SQLSelect("SELECT count(*) FROM t")->IdxField(1).IntegerValue(), 1);
}

TEST(Database, CommitAndRollbackSucceedWithoutATransaction) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    // SQLite itself rejects a bare COMMIT or ROLLBACK when no transaction is active. The
    // connection has to answer true and leave no error, so callers can end a transaction without
    // asking whether one is open.
    EXPECT_TRUE(db.Commit());
    EXPECT_TRUE(db.Rollback());
    EXPECT_FALSE(db.Error());
    db.SQLExecute("CREATE TABLE t(a)");
    ASSERT_TRUE(db.BeginTransaction());
    EXPECT_TRUE(db.InTransaction());
    db.SQLExecute("INSERT INTO t VALUES (1)");
    ASSERT_TRUE(db.Rollback());
    ASSERT_TRUE(db.BeginTransaction());
    db.SQLExecute("INSERT INTO t VALUES (2)");
    ASSERT_TRUE(db.Commit());
    EXPECT_FALSE(db.InTransaction());
    // The insert of 1 was rolled back and the insert of 2 committed; "1,2" here would mean that
    // Rollback() had undone nothing.
    EXPECT_EQ(db.SQLSelect("SELECT group_concat(a) FROM t")->IdxField(1).StringValue(), "2");
}

TEST(Database, SelectRunsEveryStatementAndAnswersTheLast) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    // The result belongs to the last real statement, 7 * 6 = 42; the comment after the final
    // semicolon must not count as another statement and replace it with an empty answer.
    auto rs = db.SQLSelect("CREATE TABLE t(a); INSERT INTO t VALUES (7); SELECT a * 6 FROM t; -- done\n");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 42);
    // Text without a statement is no error: it gives a record set with no fields that is already
    // past its end. Null is kept for failures.
    auto none = db.SQLSelect("  -- nothing\n ; ");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->FieldCount(), 0);
    EXPECT_TRUE(none->AfterLastRow());
}

TEST(Database, BoundParametersOfEveryType) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("CREATE TABLE t(a, b, c, d, e, f)");
    // The blob starts with a zero byte, so its length is passed explicitly; measured as a C string
    // it would be empty. The text holds both kinds of quote, which come back unchanged only if the
    // value is bound and not pasted into the SQL.
    db.SQLExecute("INSERT INTO t VALUES (?, ?, ?, ?, ?, ?)",
                  {SqlValue(), SqlValue(42LL), SqlValue(2.5), SqlValue(QString("it's \"q\"")),
                   SqlValue::blob(QByteArray("\0\1", 2)), SqlValue(true)});
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    auto rs = db.SQLSelect("SELECT typeof(a), typeof(b), typeof(c), typeof(d), typeof(e), f, d, e FROM t "
                           "WHERE d = ?", {SqlValue("it's \"q\"")});
    ASSERT_TRUE(rs);
    QStringList types;
    for (int i = 1; i <= 5; ++i) types << rs->IdxField(i).StringValue();
    EXPECT_EQ(types.join(","), "null,integer,real,text,blob");
    // SQLite has no boolean storage class, so the bound true reads back as the integer 1.
    EXPECT_EQ(rs->IdxField(6).IntegerValue(), 1);
    EXPECT_EQ(rs->IdxField(7).StringValue(), "it's \"q\"");
    EXPECT_EQ(rs->IdxField(8).NativeValue(), QByteArray("\0\1", 2));

    // The number of values must match the placeholders. Two values for one placeholder are
    // refused, and so is one value for two placeholders spread over two statements; both give 21.
    db.SQLExecute("SELECT ?", {1, 2});
    EXPECT_EQ(db.ErrorCode(), 21);
    db.SQLExecute("SELECT ?; SELECT ?", {1});
    EXPECT_EQ(db.ErrorCode(), 21);
}

TEST(Database, CompiledStatementBindsEachTypeAndSteps) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("CREATE TABLE t(v)");
    auto vm = db.Compile("INSERT INTO t VALUES (:v)");
    ASSERT_TRUE(vm);
    EXPECT_EQ(vm->BindParameterIndex(":v"), 1);
    EXPECT_EQ(vm->BindParameterCount(), 1);
    // The order of these binders fixes the rows the read below expects, since it sorts by rowid.
    // All of them use the same compiled statement, and the Reset() in the loop is what allows the
    // next bind: SQLite refuses to bind to a statement that has been stepped and not reset.
    const std::function<bool(SQLite3VM&)> binds[] = {
        [](SQLite3VM& v) { return v.BindNull(1); },
        [](SQLite3VM& v) { return v.BindInteger(1, -5); },
        [](SQLite3VM& v) { return v.BindDouble(1, 0.25); },
        [](SQLite3VM& v) { return v.BindBoolean(1, true); },
        [](SQLite3VM& v) { return v.BindText(1, "ü"); },
        [](SQLite3VM& v) { return v.BindBlob(1, QByteArray("\xff", 1)); },
    };
    for (const auto& bind : binds) {
        ASSERT_TRUE(bind(*vm));
        EXPECT_EQ(vm->VMStep(), SQLite3VM::kDone);
        EXPECT_TRUE(vm->Reset());
    }
    // The statement has a single parameter, so index 2 is the first one outside the range.
    EXPECT_FALSE(vm->BindInteger(2, 1));
    EXPECT_EQ(vm->ErrorCode(), 25);  // range
    vm->Finalize();
    // A finalized statement stays a valid object to call; stepping it reports misuse.
    EXPECT_EQ(vm->VMStep(), 21);

    auto read = db.Compile("SELECT typeof(v), v FROM t ORDER BY rowid");
    ASSERT_TRUE(read);
    QStringList seen;
    // Column() counts from 0 here, while a record set's IdxField() counts from 1.
    while (read->VMStep() == SQLite3VM::kRow)
        seen << read->Column(0).StringValue() + ":" + read->Column(1).StringValue();
    ASSERT_EQ(seen.size(), 6);
    // Null has the type "null" and empty text, which leaves "null:" with nothing behind the colon;
    // the bound true was stored as integer 1.
    EXPECT_EQ(seen.mid(0, 5).join(" "), "null: integer:-5 real:0.25 integer:1 text:ü");
    // The blob's byte 0xff is not valid UTF-8, so only the type is compared and not its text form.
    EXPECT_TRUE(seen[5].startsWith("blob:"));
    // With no statement to ask, the reason for a failed compile is read from the connection.
    EXPECT_EQ(db.Compile("SELEC"), nullptr);
    EXPECT_EQ(db.ErrorCode(), 1);
}

TEST(Database, InsertRecordQuotesNamesAndBindsValues) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    // A quote inside a quoted SQL name is doubled, so the table is really named we"ird and its
    // first column na"me. InsertRecord() is given these plain names and has to do the doubling
    // itself.
    db.SQLExecute("CREATE TABLE \"we\"\"ird\"(\"na\"\"me\" TEXT, n INTEGER, b BLOB)");
    DatabaseRecord r;
    // The value would end the string and start a new statement if it were written into the SQL; it
    // must come back letter for letter.
    r.Column("na\"me", "Robert'); DROP TABLE x;--");
    r.IntegerColumn("n", 3);
    r.BlobColumn("b", QByteArray("\0", 1));
    // Column names are matched without regard to case, as SQLite does. The 3 set above becomes 4,
    // and the insert names the column once.
    r.IntegerColumn("N", 4);  // replaces n
    ASSERT_TRUE(db.InsertRecord("we\"ird", r));
    EXPECT_EQ(db.LastRowID(), 1);
    EXPECT_EQ(db.Changes(), 1);
    auto rs = db.SQLSelect("SELECT * FROM \"we\"\"ird\"");
    EXPECT_EQ(rs->IdxField(1).StringValue(), "Robert'); DROP TABLE x;--");
    EXPECT_EQ(rs->IdxField(2).IntegerValue(), 4);
    EXPECT_FALSE(db.InsertRecord("missing", r));
    EXPECT_TRUE(db.ErrorMessage().contains("no such table"));
}

TEST(Database, TraceSeesStatementsWithParametersUnexpanded) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    QStringList seen;
    // Setting the callback reports nothing by itself; the CREATE TABLE below must be missing from
    // the list until tracing is switched on.
    db.Trace = [&](const QString& sql) { seen << sql; };
    db.SQLExecute("CREATE TABLE t(a)");  // tracing off
    db.SetTraceEnabled(true);
    db.SQLExecute("INSERT INTO t VALUES (?)", {SqlValue("secret value")});
    db.SQLSelect("SELECT a FROM t");
    ASSERT_EQ(seen.size(), 2);
    // The trace shows the placeholder, so bound values such as "secret value" do not reach
    // whatever records it.
    EXPECT_EQ(seen[0], "INSERT INTO t VALUES (?)");
    EXPECT_EQ(seen[1], "SELECT a FROM t");
}

TEST(Database, TableColumnMetadata) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("CREATE TABLE t(id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT COLLATE NOCASE NOT NULL, x);"
                  "CREATE VIEW v AS SELECT name FROM t;");
    QString type, coll;
    bool nn = false, pk = false, ai = false;
    ASSERT_TRUE(db.TableColumnMetadata("t", "name", type, coll, nn, pk, ai));
    EXPECT_EQ(type, "TEXT");
    EXPECT_EQ(coll, "NOCASE");
    EXPECT_TRUE(nn);
    ASSERT_TRUE(db.TableColumnMetadata("t", "id", type, coll, nn, pk, ai));
    EXPECT_TRUE(pk && ai);
    // A column that declares no collation reports SQLite's default, BINARY.
    EXPECT_EQ(coll, "BINARY");
    EXPECT_FALSE(db.TableColumnMetadata("t", "nope", type, coll, nn, pk, ai));
    EXPECT_TRUE(db.Error());
    auto schema = db.FieldSchema("t");
    ASSERT_TRUE(schema);
    // The schema has one row for each table column in declared order, starting on the first (id).
    // Field 1 is the column's name and field 2 its type code; GoToRow() counts from 1, so row 3 is
    // x.
    EXPECT_EQ(schema->RecordCount(), 3);
    EXPECT_EQ(schema->IdxField(2).IntegerValue(), 19);
    schema->GoToRow(3);
    EXPECT_EQ(schema->IdxField(1).StringValue(), "x");
    EXPECT_EQ(schema->IdxField(2).IntegerValue(), ColumnTypeCode::Untyped);  // holds any value
}

TEST(Database, ClosingDetachesLiveRecordSetsAndStatements) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3);");
    auto rs = db.SQLSelect("SELECT a FROM t");
    auto vm = db.Compile("SELECT 1");
    ASSERT_TRUE(rs && vm);
    db.Close();
    EXPECT_EQ(rs->IdxField(1).IntegerValue(), 1);  // the row it had stays
    // The row already read stays readable after Close(), but rows 2 and 3 can no longer be
    // fetched, so moving on fails with 21 instead of looking like a normal end.
    EXPECT_FALSE(rs->MoveNext());
    EXPECT_EQ(rs->ErrorCode(), 21);
    // Close() finalizes the statements still alive, and their owners keep an object that only
    // reports misuse.
    EXPECT_TRUE(vm->IsFinalized());
    EXPECT_EQ(vm->VMStep(), 21);
}

// The trace reports every statement; those run under a log pause are marked the
// program's own, pauses nest, and a pause of no connection does nothing.
TEST(Database, ALogPauseMarksWhatRunsAsTheProgramsOwnAndNests) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    QStringList seen;
    // The callback asks LogPaused() while a statement is being reported, so each prefix shows the
    // state at that moment.
    db.Trace = [&](const QString& sql) { seen << (db.LogPaused() ? "own: " : "user: ") + sql; };
    db.SetTraceEnabled(true);
    db.SQLExecute("SELECT 1;");
    {
        const ConnectionLogPause outer(db);
        db.SQLExecute("SELECT 2;");
        {
            // Leaving this block ends the inner pause only. SELECT 5 must still be marked "own",
            // which a plain on/off flag cleared by the inner pause would break.
            const ConnectionLogPause inner(&db);
            const ConnectionLogPause none(nullptr);
            db.SQLExecute("SELECT 3;");
        }
        // Quietly() passes on what its callable returns, and its own pause ending must not end the
        // outer one.
        EXPECT_EQ(Quietly(db, [&] { return db.SQLSelect("SELECT 4;")->IdxField(1).StringValue(); }), "4");
        db.SQLExecute("SELECT 5;");
    }
    db.SQLExecute("SELECT 6;");
    EXPECT_EQ(seen, QStringList({"user: SELECT 1;", "own: SELECT 2;", "own: SELECT 3;", "own: SELECT 4;",
                                 "own: SELECT 5;", "user: SELECT 6;"}));
    EXPECT_FALSE(db.LogPaused());
}

TEST(Database, ExtensionsLoadOnlyThroughTheCall) {
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    EXPECT_EQ(db.SQLSelect("SELECT load_extension('/no/such/library')"), nullptr);
    EXPECT_TRUE(db.ErrorMessage().contains("not authorized"));
    // This call gets past the authorization and fails only because the library does not exist,
    // hence the different message. The permission must not outlast the call, as the select after
    // it checks.
    EXPECT_FALSE(db.LoadExtension("/no/such/library"));
    EXPECT_TRUE(db.Error());
    EXPECT_FALSE(db.ErrorMessage().contains("not authorized"));
    // Still refused to SQL after the call.
    EXPECT_EQ(db.SQLSelect("SELECT load_extension('/no/such/library')"), nullptr);
    EXPECT_TRUE(db.ErrorMessage().contains("not authorized"));
}

TEST(Database, EngineServices) {
    // The versions are compared with fixed text, so replacing the engine or its cipher means
    // changing these lines as well.
    EXPECT_EQ(SQLITE3::LibraryVersion(), "3.42.0");
    EXPECT_TRUE(SQLITE3Cipher::PluginVersion().startsWith("4.5.5"));
    EXPECT_TRUE(SQLITE3::CompileOptions().contains("HAS_CODEC"));
    // Both start at -1, so a current value of 0 or more shows that the call wrote its result.
    long long cur = -1, hi = -1;
    EXPECT_EQ(SQLITE3::Status(0, cur, hi, false), 0);
    EXPECT_GE(cur, 0);
    EXPECT_NE(SQLITE3::Status(999, cur, hi, false), 0);
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    EXPECT_TRUE(db.SetBusyTimeout(250));
    EXPECT_TRUE(db.DatabaseStatus(1, cur, hi));  // cache used
    EXPECT_FALSE(db.DatabaseStatus(999, cur, hi));
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2);");
    EXPECT_EQ(db.Changes(), 2);
    // The two inserted rows are all that counts; CREATE TABLE adds nothing to the total.
    EXPECT_EQ(db.TotalChanges(), 2);
    db.Interrupt();  // nothing running: no effect on the next statement
    EXPECT_TRUE(db.SQLSelect("SELECT 1"));
}

TEST(Database, NimbraServerFailsCleanlyWithoutItsClient) {
    NimbraServer::SetTransportFactory(nullptr);
    // The factory is a static setting shared with later tests. The destructor puts the default
    // back however this test is left.
    struct Restore {
        ~Restore() { NimbraServer::SetTransportFactory(NimbraServer::DefaultTransportFactory()); }
    } restore;
    NimbraServer server;
    EXPECT_FALSE(server.Connect());
    EXPECT_EQ(server.ErrorMessage(), "No server host was given.");
    server.Host = "127.0.0.1";
    // 70000 is above the highest TCP port, 65535. The port is checked before the client is looked
    // for, so the message names the number and not the unavailable client.
    server.Port = 70000;
    EXPECT_FALSE(server.Connect());
    EXPECT_TRUE(server.ErrorMessage().contains("70000"));
    server.Port = 4430;
    server.Password = "pw";
    EXPECT_FALSE(server.Connect());
    EXPECT_EQ(server.ErrorMessage(), "Unable to connect to 127.0.0.1:4430: the Nimbra client is not available.");
    // A password was set just before so that this check has something to find: the message may
    // name host and port but not the password.
    EXPECT_FALSE(server.ErrorMessage().contains("pw"));
    EXPECT_FALSE(server.IsConnected());
    EXPECT_EQ(server.SQLSelect("SELECT 1"), nullptr);
    EXPECT_EQ(server.ErrorCode(), 21);
    // Not connected, Commit() fails; connected with no transaction open, it succeeds, as the
    // transport test below shows.
    EXPECT_FALSE(server.Commit());
}

}  // namespace

namespace {

// The transport seam: a server connection hands SQL to its transport and builds record
// sets from the rows it returns. (The real protocol plugs in here.)
class TableTransport : public NimbraTransport {
public:
    bool execute(const QString& sql, const SqlParams& params, bool, std::unique_ptr<RowSource>* rows, int& code,
                 QString& message) override {
        // The text is noted before the failure is decided, so a failing statement counts among
        // those executed too.
        executed << sql;
        if (sql.startsWith("FAIL")) {
            code = 1;
            message = "near \"FAIL\": syntax error";
            return false;
        }
        // The same two rows answer whatever SQL arrives, and their columns suit both the plain
        // select and the schema query. A caller that wants no rows passes null.
        if (rows) *rows = std::make_unique<MemoryRowSource>(QStringList{"name", "type"},
                                                            std::vector<SqlParams>{{"a", "INTEGER"}, {"b", ""}});
        return true;
    }
    bool prepare(const QString&, QStringList&, QStringList&, int&, QString&) override { return false; }
    void close() override { open = false; }
    bool isOpen() const override { return open; }
    // With no transaction ever reported, Commit() has nothing to send.
    bool inTransaction() const override { return false; }
    QStringList executed;
    bool open = true;
};

TEST(Database, NimbraServerRunsThroughItsTransport) {
    struct ResetFactory {
        ~ResetFactory() { NimbraServer::SetTransportFactory(NimbraServer::DefaultTransportFactory()); }
    } reset;
    TableTransport* transport = nullptr;
    NimbraServer::SetTransportFactory([&](const NimbraServer& s, int&, QString&) {
        auto t = std::make_unique<TableTransport>();
        // The pointer is kept because ownership goes to the server with the return. The test reads
        // through it before Close(), while the server still holds its transport.
        transport = t.get();
        EXPECT_EQ(s.DatabaseName, "main.db");
        return t;
    });
    NimbraServer server;
    server.Host = "127.0.0.1";
    server.Port = 4430;
    server.DatabaseName = "main.db";
    ASSERT_TRUE(server.Connect());
    QStringList traced;
    server.Trace = [&](const QString& sql) { traced << sql; };
    server.SetTraceEnabled(true);
    auto rs = server.SQLSelect("SELECT name, type FROM t");
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->RecordCount(), 2);
    auto schema = server.FieldSchema("t");
    ASSERT_TRUE(schema);
    // The first canned row declares INTEGER and gives the same type code as the id column of a
    // real file, so both kinds of connection map declared types alike.
    EXPECT_EQ(schema->IdxField(2).IntegerValue(), 19);
    server.SQLExecute("FAIL");
    EXPECT_EQ(server.ErrorCode(), 1);
    EXPECT_TRUE(server.Commit());  // nothing open
    EXPECT_FALSE(server.Error());
    // The three are the select, one schema query and FAIL. Commit() succeeded without sending SQL,
    // and it cleared the error that FAIL had left.
    EXPECT_EQ(traced.size(), 3);
    ASSERT_TRUE(transport);
    EXPECT_EQ(transport->executed.size(), 3);
    server.Close();
    EXPECT_FALSE(server.IsConnected());
}

}  // namespace
