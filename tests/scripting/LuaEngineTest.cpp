// The script classes on real Lua 5.1, a real SQLite file and real files in a temporary
// folder: argument counts, transactions, values by their own type, streams that keep every
// byte, errors of host functions, and the harmless os.exit.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QStringList>
#include <stdexcept>

#include <QLineEdit>

#include "app/dialogs/WEdit.h"
#include "app/dialogs/WProgress.h"
#include "tests/support/LateClock.h"
#include "tests/support/LuaPrints.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestUiService.h"
#include "tests/support/WorkClock.h"
#include "platform/db/ChangeScope.h"
#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaScript.h"
#include "scripting/LuaEngine.h"
#include "tests/support/TestSupport.h"

namespace {

struct Scripted : ::testing::Test {
    TestSupport::TempDir dir;
    SQLite3Database db{dir.file("s.sqlite")};
    LuaScript engine;
    QStringList printed;

    void SetUp() override {
        ASSERT_TRUE(db.CreateDatabaseFile());
        engine.ConsoleOutput = [this](const QString& text) { printed << TestSupport::printedLine(text); };
        LuaEngine::Setup(engine, &db);
    }
    // Runs source with the folder's path in the global dir; the run's error, "" on success.
    QString run(const QString& source) {
        const QString prelude = QStringLiteral("dir = [==[%1]==]\n").arg(dir.path());
        return engine.LoadScript(prelude + source, QStringLiteral("test")) ? QString()
                                                                            : engine.GetLastErrorMessage();
    }
};

TEST_F(Scripted, ArgumentCountsGiveTheirMessages) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"Database.SQLExecute('select 1')", "Database SQLExecute expects 2 parameter(s)."},
        {"Database:TableExists()", "Database DatabaseTableExists expects 2 parameter(s)."},
        {"Database:SQLSelect()", "Database SQLSelect expects 2 parameter(s)."},
        {"Database:SQLSelect('select 1'):Value()", "RecordSet Value expects 2 parameter(s)."},
        {"Dialogs.Message('x')", "Dialogs:Message expects one parameter (message)."},
        {"Dialogs:Question('x')", "Dialogs:Question expects two parameters (title and details)."},
        {"Dialogs:Error('x')", "Dialogs:Error expects two parameters (title and details)."},
        {"Dialogs:GetValue('x')", "Dialogs:GetValue expects two parameters (title and message)."},
        {"Network:HTTPGet('x')", "Network:HTTPGet expects two parameters (URL and timeout)."},
        {"File.SaveDialog()", "File:SaveDialog expects one parameter (self)."},
        {"File:SelectDialog(1)", "File:SelectDialog expects one parameter (self)."},
        {"File:SelectFolderDialog(1)", "File:SelectFolderDialog expects one parameter (self)."},
        {"File:SetPath('/x')", "File:SetPath expects two parameters (path and pathType)."},
        {"File:SetPath('/tmp', 0):AbsolutePath(1)", "FolderItem NativePath expects 1 parameter(s)."},
        {"File:SetPath('/tmp', 0):Child()", "FolderItem Child expects 2 parameter(s)."},
        {"Database:SQLSelect('select 1'):Name(0)", "RecordSet:Name index out of allowed range."},
        {"Database:SQLSelect('select 1'):Value(2)", "RecordSet:Value index out of allowed range."},
        {"LuaDatabase.Commit(Database:SQLSelect('select 1'))",
         "Database Commit was called on an object of another class."},
        {"os.exit(1)", "os.exit is not available to scripts."},
    };
    for (const auto& c : cases) {
        const QString error = run(QString::fromUtf8(c.source));
        if (*c.message == '\0')
            EXPECT_TRUE(error.isEmpty()) << c.source << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.endsWith(QString::fromUtf8(c.message))) << c.source << ": " << error.toStdString();
    }
}

TEST_F(Scripted, BeginInsertRollbackLeavesTheTableAsItWas) {
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    ASSERT_EQ(run("print(Database:BeginTransaction(), Database:SQLExecute('INSERT INTO t VALUES (2)'),"
                  " Database:Rollback())"),
              "");
    EXPECT_EQ(printed, QStringList({"true\ttrue\ttrue"}));
    EXPECT_EQ(db.SQLSelect("SELECT count(*) FROM t")->IdxField(1).StringValue(), "1");
}

// A record set the script read part of and never closed must not keep the file's read lock
// once the script has ended: another program can write to the database right away.
TEST_F(Scripted, RecordSetsLeftOpenByAScriptReleaseTheFileWhenItEnds) {
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3);");
    ASSERT_EQ(run("local rs = Database:SQLSelect('SELECT a FROM t')\nprint(rs:Value(1))"), "");
    EXPECT_EQ(printed, QStringList({"1"}));
    SQLite3Database other(dir.file("s.sqlite"));
    ASSERT_TRUE(other.Connect());
    other.SQLExecute("PRAGMA busy_timeout = 0; INSERT INTO t VALUES (4);");
    EXPECT_FALSE(other.Error()) << other.ErrorMessage().toStdString();
    EXPECT_EQ(db.SQLSelect("SELECT count(*) FROM t")->IdxField(1).StringValue(), "4");
}

TEST_F(Scripted, FailingStatementsAreNoScriptErrors) {
    ASSERT_EQ(run("print(Database:SQLSelect('selec 1'), Database:ErrorMessage() ~= '', Database:ErrorCode())\n"
                  "print(Database:SQLExecute('nonsense'))\n"
                  "print(LuaDatabase:Commit())"),
              "");
    EXPECT_EQ(printed, QStringList({"nil\ttrue\t1", "false", ""}));
}

TEST_F(Scripted, TableExistsBindsTheNameAndAsksForTablesOnly) {
    db.SQLExecute("CREATE TABLE \"O'Brien\"(a); CREATE VIEW v AS SELECT 1;");
    ASSERT_EQ(run("print(Database:TableExists(\"O'Brien\"), Database:TableExists('v'),"
                  " Database:TableExists(\"x' OR '1'='1\"))"),
              "");
    EXPECT_EQ(printed, QStringList({"true\tfalse\tfalse"}));
}

TEST_F(Scripted, ValuesComeByTheirOwnType) {
    db.SQLExecute("CREATE TABLE t(n INTEGER, s TEXT, b BLOB, e TEXT);"
                  "INSERT INTO t VALUES (42, '', x'00ff00', x'');"
                  "INSERT INTO t VALUES (NULL, 'two', NULL, x'4100');");
    ASSERT_EQ(run("local rs = Database:SQLSelect('SELECT n, s, b, e FROM t')\n"
                  "print(rs:ColumnCount(), rs:RecordCount(), rs:Name(1), rs:Name(4))\n"
                  "while not rs:EOF() do\n"
                  "  local out = {}\n"
                  "  for i = 1, 4 do local v = rs:Value(i) out[i] = type(v) .. ':' .. (v and #v or '-') end\n"
                  "  print(table.concat(out, ' '))\n"
                  "  print(rs:MoveNext())\n"
                  "end"),
              "");
    EXPECT_EQ(printed, QStringList({"4\t2\tn\te", "string:2 string:0 string:3 string:0", "",
                                    "nil:- string:3 nil:- string:2", ""}));
}

TEST_F(Scripted, ABlobWrittenOutByABinaryStreamEqualsTheSource) {
    const QByteArray source("\x00\x01\xfe\x00zz\x00", 7);
    db.SQLExecute("CREATE TABLE t(b BLOB, e TEXT)");
    db.SQLExecute("INSERT INTO t VALUES (?, ?)", {SqlValue::blob(source), SqlValue::blob(QByteArray())});
    ASSERT_EQ(run("local rs = Database:SQLSelect('SELECT b, e FROM t')\n"
                  "local folder = File:SetPath(dir, 0)\n"
                  "for i, name in ipairs({'b.bin', 'e.bin'}) do\n"
                  "  local out = File:SetPath(dir .. '/' .. name, 0):BinaryStreamCreate(true, false)\n"
                  "  print(out:Write(rs:Value(i)), out:Position(), out:Length())\n"
                  "  out:Close()\n"
                  "end\n"
                  "local back = File:SetPath(dir .. '/b.bin', 0):BinaryStreamOpen(false, true)\n"
                  "print(#back:Read(3), back:Position(), back:EOF(), #back:Read(100), back:EOF())"),
              "");
    EXPECT_EQ(printed, QStringList({"false\t7\t7", "false\t0\t0", "3\t3\tfalse\t4\ttrue"}));
    QFile b(dir.file("b.bin")), e(dir.file("e.bin"));
    ASSERT_TRUE(b.open(QIODevice::ReadOnly) && e.open(QIODevice::ReadOnly));
    EXPECT_EQ(b.readAll(), source);
    EXPECT_EQ(e.size(), 0);
}

TEST_F(Scripted, TextStreamsAppendReplaceAndReadLines) {
    ASSERT_EQ(run("local f = File:SetPath(dir .. '/t.txt', 0)\n"
                  "local o = f:TextOutputStreamCreate(false) o:Write('a') o:Write('b') o:Close()\n"
                  "o = f:TextOutputStreamCreate(true) o:Write('\\nsé\\r\\nlast') o:Close()\n"
                  "local i = f:TextInputStreamOpen()\n"
                  "print(i:ReadLine(), i:ReadLine(), i:EOF(), i:ReadAll(), i:EOF(), i:LastErrorCode())\n"
                  "i:Close()\n"
                  "print(f:Exists(), f:Name(), f:Delete(), f:Exists(), f:TextInputStreamOpen())\n"
                  "print(File:SetPath(dir .. '/x', 0):BinaryStreamOpen(false, false))\n"
                  "print(o:Write('late'))"),
              "");
    EXPECT_EQ(printed, QStringList({QString::fromUtf8("ab\tsé\tfalse\tlast\ttrue\t0"), "true\tt.txt\tnil\tfalse\tnil",
                                    "nil", "true"}));
}

TEST_F(Scripted, PathsAndChildren) {
    QFile(dir.file("c.txt")).open(QIODevice::WriteOnly);
    ASSERT_EQ(run("print(File:SetPath('relative', 0), File:SetPath('/tmp', 1))\n"
                  "local folder = File:SetPath(dir .. '/./', 0)\n"
                  "local c = folder:Child('c.txt')\n"
                  "print(c:Name(), c:AbsolutePath() == dir .. '/c.txt', folder:Child('none'), folder:Child('..'))\n"
                  "local a, b = File:SetPath(dir, 0), File:SetPath(dir, 0)\n"
                  "print(a ~= b, a:AbsolutePath() == b:AbsolutePath(), c:URLPath():sub(1, 8))"),
              "");
    EXPECT_EQ(printed, QStringList({"nil\tnil", "c.txt\ttrue\tnil\tnil", "true\ttrue\tfile:///"}));
}

TEST_F(Scripted, ACreateThatMayNotReplaceKeepsTheFile) {
    QFile f(dir.file("k.bin"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep");
    f.close();
    ASSERT_EQ(run("print(File:SetPath(dir .. '/k.bin', 0):BinaryStreamCreate(false, false))"), "");
    EXPECT_EQ(printed, QStringList({"nil"}));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");
}

TEST_F(Scripted, DialogsGoThroughTheUiService) {
    TestUiService ui;
    ui.buttonAnswers = {0, 1};
    ui.dialogAnswers = {[](QDialog* d) {
                            auto* edit = static_cast<WEdit*>(d);
                            edit->ValueField->setText("typed");
                            edit->OKButton_Action();
                            return 1;
                        },
                        [](QDialog*) { return 0; }};
    ASSERT_EQ(run("print(Dialogs:Question('T', 'D'), Dialogs:Question('T', 'D'))\n"
                  "print(Dialogs:GetValue('T', 'M'), Dialogs:GetValue('T', 'M'))\n"
                  "print(Dialogs:Message('hello'), Dialogs:Error('E', 'F'))\n"
                  "print(File:SelectDialog())"),
              "");
    EXPECT_EQ(printed, QStringList({"true\tfalse", "typed\tfalse", "nil", "nil"}));
    ASSERT_GE(ui.asked.size(), 7u);
}

TEST_F(Scripted, SecondRegistrationReplacesTheClassTables) {
    ASSERT_EQ(run("first = LuaDatabase"), "");
    LuaEngine::RegisterLuaClasses(engine);
    ASSERT_EQ(run("print(first ~= LuaDatabase, Database:SQLExecute('select 1'))"), "");
    EXPECT_EQ(printed, QStringList({"true\ttrue"}));
    EXPECT_EQ(LuaEngine::Version(), "Lua 5.1");
}

TEST_F(Scripted, AnErrorOnLineThreeNamesLineThree) {
    const QString error = run("x = 1\ny = 2\nDatabase:SQLExecute()\n");
    // The prelude adds one line.
    EXPECT_TRUE(error.startsWith("test:4: Database SQLExecute expects 2 parameter(s).")) << error.toStdString();
    EXPECT_TRUE(run("local ok, e = pcall(Database.SQLExecute, Database)\nprint(ok, e)").isEmpty());
    EXPECT_EQ(printed.last(), "false\tDatabase SQLExecute expects 2 parameter(s).");
}

// A host function that throws: the script gets an error, the program goes on.
int throwing(LuaScriptContext&) { throw std::runtime_error("boom"); }

TEST_F(Scripted, AThrowingHostFunctionGivesAScriptError) {
    auto context = engine.Context();
    context.PushFunction(throwing);
    context.SetGlobal("throwing");
    EXPECT_EQ(run("throwing()"), "test:2: Error in the program: boom");
    ASSERT_EQ(run("print(pcall(throwing))"), "");
    EXPECT_EQ(printed, QStringList({"false\tError in the program: boom"}));
}

TEST_F(Scripted, HostObjectsAreFreedByTheCollector) {
    ASSERT_EQ(run("for i = 1, 2000 do local rs = Database:SQLSelect('select 1') end collectgarbage()"), "");
    ASSERT_EQ(run("print(getmetatable(Database.instance))"), "");
    EXPECT_EQ(printed, QStringList({"host object"}));
}

}  // namespace

// ---- what a script makes the program hold, and the user's transaction ------------------------

namespace {

// The process's resident memory in bytes.
long long residentBytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toLongLong() * 4096;
}

}  // namespace

// A query that only reads keeps a window of its rows, however many the script walks over.
TEST_F(Scripted, ARecordSetOfLargeRowsHoldsAWindowOfThem) {
    const long long before = residentBytes();
    ASSERT_EQ(run("rs = Database:SQLSelect('WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                  "WHERE i < 400) SELECT i, zeroblob(1000000) FROM c')"
                  " print(rs:RecordCount()) rs:MoveFirst() print(rs:Value(1), #rs:Value(2))"),
              QString());
    EXPECT_EQ(printed, QStringList({"400", "1\t1000000"}));
    // 400 MB of rows were read; the record set the script still holds keeps a window of them.
    EXPECT_LT(residentBytes() - before, 150LL << 20);
    EXPECT_LT(engine.hostBytes()->bytes, std::size_t(100) << 20);
}

// Rows the program holds for a script count against the script's cap with its own memory.
TEST_F(Scripted, RowsAScriptHoldsCountAgainstItsMemoryCap) {
    db.SQLExecute(QStringLiteral("CREATE TABLE big(b);"));
    const QString error = run(
        "local filler = {}"
        " for i = 1, 45 do filler[i] = string.rep(string.char(64 + i), 10 * 2^20) collectgarbage() end"
        " rs = Database:SQLSelect('WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 80)"
        " INSERT INTO big SELECT zeroblob(1000000) FROM c RETURNING b')"
        " print(rs:RecordCount())");
    EXPECT_TRUE(error.contains(QLatin1String("memory limit of 512 MB"))) << error.toStdString();
    EXPECT_TRUE(printed.isEmpty()) << printed.join('\n').toStdString();
    EXPECT_LT(engine.hostBytes()->bytes + engine.memoryInUse(), LuaScript::kMemoryLimit);
}

// A line without an end (a file of one long line, /dev/zero) is read in chunks: the script's
// stop is asked between them, and past the limit the line is an error, not all the memory.
TEST_F(Scripted, ALineWithoutAnEndStopsAtTheLimitOrAtTheStop) {
    const QString path = dir.file("oneline.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray chunk(1 << 20, 'x');
        for (int i = 0; i < 40; ++i) f.write(chunk);
    }
    const QString read = QStringLiteral(
        "local s = File:SetPath(dir .. '/oneline.txt', 0):TextInputStreamOpen()"
        " local line = s:ReadLine() print(#line)");
    QString error = run(read);
    EXPECT_TRUE(error.contains(QLatin1String("the line is longer than 16 MB"))) << error.toStdString();
    EXPECT_TRUE(printed.isEmpty());
    // A device that never ends a line, read as a file.
    error = run("local s = File:SetPath('/dev/zero', 0):TextInputStreamOpen() print(#s:ReadLine())");
    EXPECT_TRUE(error.contains(QLatin1String("the line is longer than 16 MB"))) << error.toStdString();
    EXPECT_TRUE(printed.isEmpty());

    engine.StopRequested = [] { return QStringLiteral("Stopped: Escape was pressed."); };
    error = run(read);
    engine.StopRequested = nullptr;
    EXPECT_TRUE(error.contains(QLatin1String("Stopped: Escape was pressed."))) << error.toStdString();
    EXPECT_TRUE(printed.isEmpty());
}

// Escape pressed to dismiss a message box is a stop: the script ends when the box closes,
// not a few hundred boxes later.
TEST_F(Scripted, AStopAskedWhileADialogShowsEndsTheScriptWhenItCloses) {
    TestUiService ui;
    engine.StopRequested = [&ui]() -> QString {
        return ui.askedOf("message").size() >= 3 ? QStringLiteral("Stopped: Escape was pressed.") : QString();
    };
    const QString error = run("while true do Dialogs:Message('again') end");
    engine.StopRequested = nullptr;
    EXPECT_TRUE(error.contains(QLatin1String("Stopped"))) << error.toStdString();
    EXPECT_EQ(ui.askedOf("message").size(), 3u);
}

// table.sort runs in C: it asks the stop as it compares, so the script ends inside it.
TEST_F(Scripted, TableSortAnswersTheStop) {
    bool sorting = false;
    engine.ConsoleOutput = [&](const QString& text) {
        printed << TestSupport::printedLine(text);
        if (printed.last() == "sorting") sorting = true;
    };
    engine.StopRequested = [&sorting]() -> QString {
        return sorting ? QStringLiteral("Stopped: Escape was pressed.") : QString();
    };
    const QString error = run(
        "local t = {} for i = 1, 1000000 do t[i] = (i * 7919) % 1000003 end"
        " print('sorting') table.sort(t) print('sorted')");
    engine.StopRequested = nullptr;
    EXPECT_TRUE(error.contains(QLatin1String("Stopped"))) << error.toStdString();
    EXPECT_EQ(printed, QStringList({"sorting"}));
    // Without a stop it sorts as Lua's own does, an order function and its errors included.
    printed.clear();
    EXPECT_EQ(run("local t = {5, 3, 9, 1, 7, 3} table.sort(t) print(table.concat(t, ','))"
                  " table.sort(t, function(a, b) return a > b end) print(table.concat(t, ','))"
                  " print(pcall(table.sort, {3, 'a', 1}))"),
              QString());
    ASSERT_EQ(printed.size(), 3);
    EXPECT_EQ(printed[0], "1,3,3,5,7,9");
    EXPECT_EQ(printed[1], "9,7,5,3,3,1");
    EXPECT_TRUE(printed[2].startsWith("false")) << printed[2].toStdString();
}

// With the user's transaction open (a BEGIN on the SQL page), the script's Commit and
// Rollback end only the script's own work: the user's rows stay pending, nothing reaches the
// file, and the user's transaction is still open afterwards.
TEST_F(Scripted, AScriptInsideTheUsersTransactionNeverEndsIt) {
    db.SQLExecute(QStringLiteral("CREATE TABLE t(x);"));
    db.SQLExecute(QStringLiteral("BEGIN; INSERT INTO t VALUES ('user');"));
    ASSERT_TRUE(db.InTransaction());
    ASSERT_EQ(run("Database:SQLExecute(\"INSERT INTO t VALUES ('undone')\") print(Database:Rollback())"
                  " print(Database:BeginTransaction())"
                  " Database:SQLExecute(\"INSERT INTO t VALUES ('kept')\") print(Database:Commit())"
                  " Database:SQLExecute(\"INSERT INTO t VALUES ('second')\") print(Database:Rollback())"),
              QString());
    EXPECT_EQ(printed, QStringList({"true", "true", "true", "true"}));
    EXPECT_TRUE(db.InTransaction()) << "the user's transaction is still open";
    const auto rows = [this](Database& on) {
        QStringList out;
        if (auto rs = on.SQLSelect(QStringLiteral("SELECT x FROM t ORDER BY rowid;")))
            for (; !rs->AfterLastRow(); rs->MoveNext()) out << rs->IdxField(1).StringValue();
        return out;
    };
    EXPECT_EQ(rows(db), QStringList({"user", "kept"}));
    {
        SQLite3Database other(dir.file("s.sqlite"));
        ASSERT_TRUE(other.Connect());
        EXPECT_EQ(rows(other), QStringList()) << "nothing was committed to the file";
    }
    // The script's savepoint ended with the run.
    db.SQLExecute(QStringLiteral("RELEASE SAVEPOINT tabloria_script;"));
    EXPECT_TRUE(db.Error());
    ASSERT_TRUE(db.Rollback());
    EXPECT_EQ(rows(db), QStringList());
    // Without a transaction of the user's, the script's own commits as before.
    printed.clear();
    ASSERT_EQ(run("Database:BeginTransaction() Database:SQLExecute(\"INSERT INTO t VALUES ('own')\")"
                  " print(Database:Commit())"),
              QString());
    EXPECT_FALSE(db.InTransaction());
    SQLite3Database other(dir.file("s.sqlite"));
    ASSERT_TRUE(other.Connect());
    EXPECT_EQ(rows(other), QStringList({"own"}));
}

// Inside the user's transaction (BEGIN and a row pending on the SQL page), a script's own
// transaction control is refused however it is sent: the script sees a failure, the user's
// rows stay pending as they were and nothing reaches the file (read by the sqlite3 tool);
// the user's own ROLLBACK then still works. The guard follows the savepoints the engine
// really holds: an EXPLAIN makes none, the API's Commit and Rollback drop the script's, a
// savepoint of the user's name made by the script is the script's only while it lasts, and
// names compare as the engine compares them. A script that fails midway leaves none of its
// work in the user's transaction, and its error says so.
TEST_F(Scripted, AScriptsTransactionControlCannotEndTheUsersTransaction) {
    const char* const kMark = "BEGIN; INSERT INTO t VALUES ('user'); SAVEPOINT users_mark;";
    const struct {
        const char* script;
        const char* printed;           // what the script prints, "," between prints
        const char* users = nullptr;   // the user's pending work; kMark when null
        const char* rows = "user";     // the user's transaction afterwards, "," between rows
        const char* error = nullptr;   // the run fails with this in its message
    } cases[] = {
        {"print(Database:SQLExecute('ROLLBACK;'))", "false"},
        {"print(Database:SQLExecute('COMMIT;'))", "false"},
        {"print(Database:SQLExecute('END;'))", "false"},
        {"print(Database:SQLExecute('BEGIN;'))", "false"},
        {"print(Database:SQLExecute(\"INSERT INTO t VALUES ('script'); COMMIT;\"))", "false", nullptr, "user,script"},
        {"print(Database:SQLSelect('ROLLBACK') ~= nil)", "false"},
        {"print(Database:SQLSelect('commit transaction') ~= nil)", "false"},
        {"print(Database:SQLExecute('RELEASE SAVEPOINT tabloria_script;'))", "false"},
        {"print(Database:SQLExecute('ROLLBACK TO users_mark;'))", "false"},
        {"print(Database:SQLExecute('RELEASE users_mark;'))", "false"},
        // Its own savepoints it may end.
        {"print(Database:SQLExecute(\"SAVEPOINT mine; INSERT INTO t VALUES ('s'); ROLLBACK TO mine; RELEASE mine;\"))",
         "true"},
        // A savepoint of the user's name, ended by the API's Rollback, Commit or
        // BeginTransaction: the name is the user's again.
        {"print(Database:SQLExecute('SAVEPOINT m')) print(Database:Rollback()) print(Database:SQLExecute('ROLLBACK TO m'))",
         "true,true,false", "BEGIN; INSERT INTO t VALUES ('user'); SAVEPOINT m; INSERT INTO t VALUES ('after_mark');",
         "user,after_mark"},
        {"print(Database:SQLExecute('SAVEPOINT m')) print(Database:Commit()) print(Database:SQLExecute('RELEASE m'))",
         "true,true,false", "BEGIN; INSERT INTO t VALUES ('user'); SAVEPOINT m; INSERT INTO t VALUES ('after_mark');",
         "user,after_mark"},
        {"print(Database:SQLExecute('SAVEPOINT m')) print(Database:BeginTransaction()) "
         "print(Database:SQLExecute('ROLLBACK TO m'))",
         "true,true,false", "BEGIN; INSERT INTO t VALUES ('user'); SAVEPOINT m; INSERT INTO t VALUES ('after_mark');",
         "user,after_mark"},
        // Released by the script itself: gone for the script too.
        {"print(Database:SQLExecute('SAVEPOINT m; RELEASE m')) print(Database:SQLExecute('ROLLBACK TO m'))",
         "true,false", "BEGIN; INSERT INTO t VALUES ('user'); SAVEPOINT m; INSERT INTO t VALUES ('after_mark');",
         "user,after_mark"},
        // EXPLAIN makes no savepoint, through either call.
        {"print(Database:SQLExecute('EXPLAIN SAVEPOINT u; RELEASE u'))", "false",
         "SAVEPOINT u; INSERT INTO t VALUES ('user');"},
        {"print(Database:SQLSelect('EXPLAIN SAVEPOINT u') ~= nil) print(Database:SQLExecute('RELEASE u'))", "true,false",
         "SAVEPOINT u; INSERT INTO t VALUES ('user');"},
        {"print(Database:SQLExecute('EXPLAIN QUERY PLAN SAVEPOINT u; ROLLBACK TO u'))", "false",
         "SAVEPOINT u; INSERT INTO t VALUES ('user'); INSERT INTO t VALUES ('after_u');", "user,after_u"},
        // Names compare as the engine compares them: ASCII letters only fold.
        {"print(Database:SQLExecute('SAVEPOINT \"Ä\"; RELEASE \"ä\"'))", "false",
         "BEGIN; INSERT INTO t VALUES ('user'); SAVEPOINT \"ä\"; INSERT INTO t VALUES ('after_mark');",
         "user,after_mark"},
        {"print(Database:SQLExecute('SAVEPOINT \"M\"; ROLLBACK TO \"m\"; RELEASE m'))", "true",
         "BEGIN; INSERT INTO t VALUES ('user'); SAVEPOINT m; INSERT INTO t VALUES ('after_mark');",
         "user,after_mark"},
        // The script's own savepoint's name is not the script's to make.
        {"print(Database:SQLExecute('SAVEPOINT tabloria_script;'))", "false"},
        // A script that fails midway: its rows go, the user's stay, the error says so.
        {"Database:SQLExecute(\"INSERT INTO t VALUES ('s')\") error('boom')", "", nullptr, "user", "boom"},
        {"Database:SQLExecute(\"INSERT INTO t VALUES ('s'); SAVEPOINT inner; INSERT INTO t VALUES ('s2')\") "
         "print(Database:Commit()) Database:SQLExecute(\"INSERT INTO t VALUES ('s3')\") error('boom')",
         "true", nullptr, "user,s,s2", "boom"},
        {"Database:SQLExecute(\"INSERT INTO t VALUES ('s')\") Database:SQLExecute('SAVEPOINT tabloria_script') "
         "error('boom')",
         "", nullptr, "user", "boom"},
    };
    db.SQLExecute(QStringLiteral("CREATE TABLE t(x);"));
    const auto rows = [this] {
        QStringList out;
        if (auto rs = db.SQLSelect(QStringLiteral("SELECT x FROM t ORDER BY rowid;")))
            for (; !rs->AfterLastRow(); rs->MoveNext()) out << rs->IdxField(1).StringValue();
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        db.SQLExecute(QString::fromUtf8(c.users ? c.users : kMark));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        printed.clear();
        const QString error = run(QString::fromUtf8(c.script) + "\nprint(Database:ErrorMessage())");
        if (c.error) {
            EXPECT_TRUE(error.contains(QLatin1String(c.error))) << error.toStdString();
            EXPECT_TRUE(error.contains("were rolled back; the open transaction is still open")) << error.toStdString();
            EXPECT_EQ(printed.join(u',').toStdString(), c.printed);
        } else {
            ASSERT_EQ(error, QString());
            ASSERT_FALSE(printed.isEmpty());
            const QString last = printed.takeLast();  // the error message after the last call
            EXPECT_EQ(printed.join(u',').toStdString(), c.printed);
            if (printed.last() == QLatin1String("false")) {
                EXPECT_TRUE(last.contains(QLatin1String("runs inside the transaction the user opened")))
                    << last.toStdString();
            }
        }
        EXPECT_TRUE(db.InTransaction()) << "the user's transaction is still open";
        EXPECT_EQ(rows().join(u',').toStdString(), c.rows);
        EXPECT_EQ(SqliteTool::lines(db.DatabaseFile(), QStringLiteral("SELECT count(*) FROM t;\n")), QStringList{"0"})
            << "nothing reached the file";
        db.SQLExecute(QStringLiteral("ROLLBACK;"));
        EXPECT_FALSE(db.Error()) << "the user's ROLLBACK: " << db.ErrorMessage().toStdString();
        EXPECT_FALSE(db.InTransaction());
    }
}

// Inside the user's transaction (BEGIN and rows pending on the SQL page), a script statement
// that would make the engine roll back the whole transaction on a conflict is refused before
// it runs: an OR ROLLBACK clause (in the statement, or in a trigger it fires) or ON CONFLICT
// ROLLBACK in a table's constraint, through SQLExecute and SQLSelect. The script sees false
// and the message; the user's rows survive, still pending. OR ABORT over such a constraint
// runs and fails alone. A failure that makes the engine end the user's transaction all the
// same (the file at its page limit) stops the run at once (a pcall does not carry it on,
// writing to the file in autocommit), and its error and the window's status line say that
// the engine rolled back the whole transaction. Without a transaction of the user's, the
// clause is the script's own business and runs as written.
TEST_F(Scripted, AStatementThatWouldRollBackTheUsersTransactionIsRefusedOrReported) {
    const QString kUsers = QStringLiteral(
        "BEGIN; INSERT INTO t VALUES ('user'); INSERT INTO u2 VALUES (1); INSERT INTO r(a) VALUES (1);");
    const struct {
        const char* script;
        const char* printed;           // "," between prints
        bool refused;                  // false: runs (and may fail alone)
        const char* rows = "user";     // the user's transaction afterwards, "," between rows
    } refusals[] = {
        {"print(Database:SQLExecute('INSERT OR ROLLBACK INTO u2 VALUES(1)'))", "false", true},
        {"print(Database:SQLExecute('insert or rollback into u2 values(2)'))", "false", true},
        {"print(Database:SQLExecute('UPDATE OR ROLLBACK u2 SET a = 1'))", "false", true},
        {"print(Database:SQLExecute('REPLACE INTO t VALUES (0); INSERT OR ROLLBACK INTO u2 VALUES(1)'))", "false",
         true, "user,0"},  // what ran before the refused statement stays, as with other refusals
        {"print(Database:SQLSelect('INSERT OR ROLLBACK INTO u2 VALUES(1) RETURNING a') ~= nil)", "false", true},
        // ON CONFLICT ROLLBACK in the table: unique and NOT NULL.
        {"print(Database:SQLExecute('INSERT INTO r(a) VALUES (1)'))", "false", true},
        {"print(Database:SQLExecute('INSERT INTO r VALUES (7, NULL)'))", "false", true},
        // In a trigger the statement fires.
        {"print(Database:SQLExecute(\"INSERT INTO fires VALUES (1)\"))", "false", true},
        // OR ABORT overrides the table's clause: the statement fails alone.
        {"print(Database:SQLExecute('INSERT OR ABORT INTO r(a) VALUES (1)'))", "false", false},
        {"print(Database:SQLExecute('INSERT INTO u2 VALUES (1)'))", "false", false},
        {"print(Database:SQLExecute('INSERT INTO u2 VALUES (5)'))", "true", false},
    };
    db.SQLExecute(QStringLiteral(
        "CREATE TABLE t(x); CREATE TABLE u2(a UNIQUE);"
        "CREATE TABLE r(a UNIQUE ON CONFLICT ROLLBACK, b DEFAULT 0 NOT NULL ON CONFLICT ROLLBACK);"
        "CREATE TABLE fires(a); CREATE TRIGGER fires_i AFTER INSERT ON fires BEGIN "
        "INSERT OR ROLLBACK INTO u2 VALUES (new.a); END;"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    const auto rows = [this] {
        QStringList out;
        if (auto rs = db.SQLSelect(QStringLiteral("SELECT x FROM t ORDER BY rowid;")))
            for (; !rs->AfterLastRow(); rs->MoveNext()) out << rs->IdxField(1).StringValue();
        return out;
    };
    QStringList notices;
    db.Notice = [&notices](const QString& text) { notices << text; };
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.script);
        db.SQLExecute(kUsers);
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        printed.clear();
        ASSERT_EQ(run(QString::fromUtf8(c.script) + "\nprint(Database:ErrorMessage())"), QString());
        ASSERT_FALSE(printed.isEmpty());
        const QString last = printed.takeLast();
        EXPECT_EQ(printed.join(u',').toStdString(), c.printed);
        EXPECT_EQ(last.contains(QLatin1String("would make the database engine roll back the whole open transaction")),
                  c.refused)
            << last.toStdString();
        ASSERT_TRUE(db.InTransaction()) << "the user's transaction is still open";
        EXPECT_EQ(rows().join(u',').toStdString(), c.rows) << "the user's pending rows survive";
        EXPECT_EQ(SqliteTool::lines(db.DatabaseFile(), QStringLiteral("SELECT count(*) FROM t;\n")),
                  QStringList{"0"});
        db.SQLExecute(QStringLiteral("ROLLBACK;"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    }
    EXPECT_TRUE(notices.isEmpty());

    // A write the file has no room for ends the transaction in the engine: told.
    db.SQLExecute(kUsers);
    printed.clear();
    ASSERT_EQ(run("print(Database:SQLExecute('INSERT INTO t VALUES (1)'))"), QString());
    EXPECT_EQ(printed, QStringList{"true"});
    ASSERT_TRUE(db.InTransaction());
    db.SQLExecute(QStringLiteral("PRAGMA max_page_count = 1;"));  // no more than the file holds now
    printed.clear();
    const QString error =
        run("print(pcall(function() return Database:SQLExecute('INSERT INTO t VALUES (zeroblob(100000))') end))\n"
            "Database:SQLExecute(\"INSERT INTO t VALUES ('after')\")\nprint('went on')");
    db.SQLExecute(QStringLiteral("PRAGMA max_page_count = 1073741823;"));
    EXPECT_TRUE(error.contains(QLatin1String("database or disk is full"))) << error.toStdString();
    EXPECT_TRUE(error.contains(ChangeScope::EndedByEngineText())) << error.toStdString();
    EXPECT_EQ(printed, QStringList()) << "the run stopped at the statement, pcall or not";
    EXPECT_EQ(notices, QStringList{ChangeScope::EndedByEngineText()});
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(SqliteTool::lines(db.DatabaseFile(), QStringLiteral("SELECT count(*) FROM t;\n")), QStringList{"0"})
        << "nothing of the script reached the file after the transaction ended";

    // Without the user's transaction the script's own clause runs as written.
    printed.clear();
    notices.clear();
    ASSERT_EQ(run("Database:SQLExecute('INSERT INTO u2 VALUES (3)')\n"
                  "print(Database:SQLExecute('INSERT OR ROLLBACK INTO u2 VALUES(3)'))\n"
                  "print(Database:ErrorMessage())"),
              QString());
    ASSERT_EQ(printed.size(), 2);
    EXPECT_EQ(printed.first(), QStringLiteral("false"));
    EXPECT_TRUE(printed.last().contains(QLatin1String("UNIQUE constraint failed"))) << printed.last().toStdString();
    EXPECT_TRUE(notices.isEmpty());
}

// Inside the user's transaction, a script's statement that fires a trigger's
// RAISE(ROLLBACK) (the file's own or a TEMP one the script made, fired from another trigger
// too, whether its condition would hold or not) is refused before it runs, through
// SQLExecute and SQLSelect: the user's row stays pending and the run goes on. The other
// kinds run as written inside the script's work: ABORT undoes the statement, FAIL keeps its
// rows before the failure, IGNORE skips the row. The user's COMMIT then keeps their row and
// what the script left, read by the sqlite3 tool.
TEST_F(Scripted, ATriggerThatCanRollBackTheUsersTransactionIsRefusedAndTheOtherKindsRun) {
    const struct {
        const char* kind;       // the trigger's RAISE on g where a > 9
        bool temp;              // made by the script
        const char* call;       // the script's call, printed
        const char* printed;
        bool refused;
        const char* g;          // g's rows after the user's COMMIT
    } cases[] = {
        {"ROLLBACK", false, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "false", true, ""},
        {"ROLLBACK", true, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "false", true, ""},
        {"ROLLBACK", false, "Database:SQLExecute('INSERT INTO g VALUES (1)')", "false", true, ""},
        {"ROLLBACK", false, "Database:SQLExecute('INSERT INTO fires VALUES (10)')", "false", true, ""},
        {"ROLLBACK", false, "Database:SQLSelect('INSERT INTO g VALUES (10) RETURNING a') ~= nil", "false", true, ""},
        {"ROLLBACK", true, "pcall(function() return Database:SQLExecute('INSERT INTO g VALUES (10)') end)",
         "true\tfalse", true, ""},
        {"ABORT", false, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "false", false, ""},
        {"ABORT", true, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "false", false, ""},
        {"FAIL", false, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "false", false, "1"},
        {"FAIL", true, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "false", false, "1"},
        {"IGNORE", false, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "true", false, "1,2"},
        {"IGNORE", true, "Database:SQLExecute('INSERT INTO g VALUES (1), (10), (2)')", "true", false, "1,2"},
    };
    db.SQLExecute(QStringLiteral("CREATE TABLE t(x); CREATE TABLE g(a); CREATE TABLE fires(a);"
                                 "CREATE TRIGGER fires_i AFTER INSERT ON fires BEGIN INSERT INTO g VALUES (new.a); END;"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    for (const auto& c : cases) {
        const QString trigger = QStringLiteral("CREATE %1TRIGGER g_raise BEFORE INSERT ON g WHEN new.a > 9 BEGIN "
                                               "SELECT RAISE(%2); END;")
                                    .arg(c.temp ? QStringLiteral("TEMP ") : QString(),
                     *c.kind == 'I' ? QStringLiteral("IGNORE") : QString::fromUtf8(c.kind) + ", 'a above nine'");
        SCOPED_TRACE(trigger.toStdString() + " " + c.call);
        db.SQLExecute(QStringLiteral("DROP TRIGGER IF EXISTS g_raise; DELETE FROM t; DELETE FROM g;"));
        if (!c.temp) db.SQLExecute(trigger);
        db.SQLExecute(QStringLiteral("BEGIN; INSERT INTO t VALUES ('user');"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        printed.clear();
        const QString made = c.temp ? QStringLiteral("Database:SQLExecute([[%1]])\n").arg(trigger) : QString();
        ASSERT_EQ(run(made + "Database:SQLExecute(\"INSERT INTO t VALUES ('script')\")\nprint(" + c.call +
                      ")\nprint(Database:ErrorMessage())\nDatabase:SQLExecute(\"INSERT INTO t VALUES ('after')\")"),
                  QString());
        ASSERT_EQ(printed.size(), 2);
        EXPECT_EQ(printed[0].toStdString(), c.printed);
        EXPECT_EQ(printed[1].contains(QLatin1String("would make the database engine roll back the whole open "
                                                    "transaction")),
                  c.refused)
            << printed[1].toStdString();
        ASSERT_TRUE(db.InTransaction()) << "the user's transaction is still open";
        db.SQLExecute(QStringLiteral("COMMIT;"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        EXPECT_EQ(SqliteTool::lines(db.DatabaseFile(),
                                    QStringLiteral("SELECT group_concat(x) FROM t; SELECT group_concat(a) FROM g;\n")),
                  QStringList({"user,script,after", QString::fromUtf8(c.g)}));
    }
}

// Stopped while its writing statement runs inside the user's transaction, a script lets the
// statement end instead of interrupting it (the engine would roll the user's whole
// transaction back): no later statement of its text begins, the script stops, and its end
// takes back its own changes. The user's row stays pending; after the user's COMMIT the
// sqlite3 tool reads it.
TEST_F(Scripted, AStopInsideTheUsersTransactionLetsAWriteEndAndKeepsTheUsersWork) {
    db.SQLExecute(QStringLiteral("CREATE TABLE t(x); BEGIN; INSERT INTO t VALUES ('user');"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    WorkClock work;
    ScopedClock use(work);
    bool asked = false;  // once asked, the stop stands, as Escape's does
    engine.StopRequested = [&]() -> QString {
        asked = asked || db.WriteUnderWay();
        return asked ? QStringLiteral("Stopped: Escape was pressed.") : QString();
    };
    const QString error = run(
        "print(Database:SQLExecute(\"INSERT INTO t SELECT 'script' FROM (WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL "
        "SELECT i + 1 FROM c WHERE i < 300000) SELECT i FROM c); INSERT INTO t VALUES ('second')\"))\n"
        "print('went on')");
    engine.StopRequested = nullptr;
    EXPECT_TRUE(asked) << "the stop came while the statement wrote";
    EXPECT_TRUE(error.contains(QLatin1String("Stopped: Escape was pressed."))) << error.toStdString();
    EXPECT_TRUE(error.contains(QLatin1String("were rolled back; the open transaction is still open")))
        << error.toStdString();
    EXPECT_EQ(printed, QStringList{}) << "the script stopped once the statement ended";
    ASSERT_TRUE(db.InTransaction()) << "the user's transaction is still open";
    db.SQLExecute(QStringLiteral("COMMIT;"));
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    EXPECT_EQ(SqliteTool::lines(db.DatabaseFile(), QStringLiteral("SELECT group_concat(x) FROM t;\n")),
              QStringList{"user"});
}

// The same inside the user's transaction when the stop comes while a record set of a writing
// statement (INSERT ... RETURNING) moves, which steps the statement further: the statement
// ends rather than being interrupted, the script stops, and its end takes back its rows. The
// clock is late at every look, so each move shows the progress window and asks the stop.
TEST_F(Scripted, AStopWhileARecordSetOfAWriteMovesInsideTheUsersTransactionKeepsTheUsersWork) {
    db.SQLExecute(QStringLiteral("CREATE TABLE t(x);"));
    const auto progressShown = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<WProgress*>(w) && w->isVisible()) return true;
        return false;
    };
    for (const char* move : {"MoveNext()", "MoveLast()", "RecordCount()"}) {
        SCOPED_TRACE(move);
        db.SQLExecute(QStringLiteral("DELETE FROM t; BEGIN; INSERT INTO t VALUES ('user');"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        printed.clear();
        LateClock late;
        ScopedClock use(late);
        engine.StopRequested = [&]() -> QString {
            const bool moving = printed.contains(QLatin1String("moving")) && progressShown();
            return moving ? QStringLiteral("Stopped: Escape was pressed.") : QString();
        };
        const QString error = run(
            "local rs = Database:SQLSelect(\"INSERT INTO t SELECT 'script' FROM (WITH RECURSIVE c(i) AS (SELECT 1 "
            "UNION ALL SELECT i + 1 FROM c WHERE i < 20000) SELECT i FROM c) RETURNING x\")\n"
            "print('moving')\nfor i = 1, 30000 do rs:" + QLatin1String(move) + " end\nprint('went on')");
        engine.StopRequested = nullptr;
        EXPECT_TRUE(error.contains(QLatin1String("Stopped: Escape was pressed."))) << error.toStdString();
        EXPECT_TRUE(error.contains(QLatin1String("were rolled back; the open transaction is still open")))
            << error.toStdString();
        EXPECT_EQ(printed, QStringList{"moving"}) << "the script stopped once the move ended";
        ASSERT_TRUE(db.InTransaction()) << "the user's transaction is still open";
        db.SQLExecute(QStringLiteral("COMMIT;"));
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        EXPECT_EQ(SqliteTool::lines(db.DatabaseFile(), QStringLiteral("SELECT group_concat(x) FROM t;\n")),
                  QStringList{"user"});
    }
}

// A script that reads a file whole gets all of it, or an error that names the memory cap:
// never a short text told as success (a script that reads, changes and writes back a file
// would lose its end).
TEST_F(Scripted, ReadingAFileWholeGetsAllOfItOrAnErrorNamingTheCap) {
    {
        QFile f(dir.file("big.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray block(1'000'000, 'x');
        for (int i = 0; i < 69; ++i) ASSERT_EQ(f.write(block), block.size());
        ASSERT_EQ(f.write(QByteArray(999'999, 'x') + 'E'), 1'000'000);
    }
    {
        QFile sparse(dir.file("sparse.txt"));
        ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
        ASSERT_TRUE(sparse.resize(600LL << 20));  // a hole: no disk, but 600 MB to read
    }
    const struct {
        const char* read;
        const char* file;
        const char* printed;  // empty: an error naming the cap
    } cases[] = {
        {"ReadAll()", "big.txt", "70000000\tE\ttrue\t0"},
        {"Read(2e9)", "big.txt", "70000000\tE\ttrue\t0"},
        {"Read(100)", "big.txt", "100\tx\tfalse\t0"},
        {"ReadAll()", "sparse.txt", ""},
        {"Read(2e9)", "sparse.txt", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.read) + " of " + c.file);
        printed.clear();
        const QString error = run(QStringLiteral("local s = File:SetPath(dir .. '/%1', 0):TextInputStreamOpen()"
                                                 " local t = s:%2 print(#t, t:sub(-1), s:EOF(), s:LastErrorCode())")
                                      .arg(QLatin1String(c.file), QLatin1String(c.read)));
        if (*c.printed) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(printed, QStringList{QLatin1String(c.printed)});
        } else {
            EXPECT_TRUE(error.contains(QLatin1String("larger than the script's memory limit of 512 MB")))
                << error.toStdString();
            EXPECT_TRUE(printed.isEmpty());
        }
    }
}
