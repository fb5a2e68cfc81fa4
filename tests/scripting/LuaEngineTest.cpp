// The script classes on real Lua 5.1, a real SQLite file and real files in a temporary
// folder: argument counts, transactions, values by their own type, streams that keep every
// byte, errors of host functions, and the harmless os.exit.

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <stdexcept>

#include <QLineEdit>

#include "app/dialogs/WEdit.h"
#include "tests/support/TestUiService.h"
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
        engine.ConsoleOutput = [this](const QString& text) { printed << text; };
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
