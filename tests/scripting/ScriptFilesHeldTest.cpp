// A script's file objects on the databases the program holds: the window's file, a file
// attached to it, a link to one, and the names of their journal, WAL and shared memory. Every
// call that would delete, write or read one is a script error the script can catch, the rows
// stay, no file appears at a side file's name, and the program's locks stay: another program
// (the sqlite3 tool) still may not write while the window reads.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>

#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaScript.h"
#include "scripting/LuaEngine.h"
#include "tests/support/LuaPrints.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

namespace {

// What another program says when it inserts a row into table of file at once: empty when
// the row went in.
QString otherProgramInsert(const QString& file, const QString& table) {
    return SqliteTool::tryNow(file, QStringLiteral("INSERT INTO %1 VALUES ('theirs');\n").arg(table));
}

// The file's digest, read by another program: a descriptor of this process, closed, would
// drop the locks the test looks at.
QByteArray digest(const QString& path) {
    QProcess sum;
    sum.start(QStringLiteral("sha256sum"), {path});
    sum.waitForFinished(30000);
    return sum.exitCode() == 0 ? sum.readAllStandardOutput().left(64) : QByteArray();
}

struct HeldFiles : ::testing::Test {
    TestSupport::TempDir dir;
    const QString main = dir.file("s.sqlite"), attached = dir.file("o.sqlite");
    SQLite3Database db{main};
    LuaScript engine;
    QStringList printed;
    std::function<void(const QString&)> onPrint;

    void SetUp() override {
        ASSERT_TRUE(db.CreateDatabaseFile());
        db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1), (2), (3);");
        ASSERT_TRUE(db.AttachDatabase(attached, "o"));
        db.SQLExecute("CREATE TABLE o.u(b); INSERT INTO o.u VALUES ('kept');");
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        ASSERT_TRUE(QFile::link(main, dir.file("link.sqlite")));
        engine.ConsoleOutput = [this](const QString& text) {
            printed << TestSupport::printedLine(text);
            if (onPrint) onPrint(printed.back());
        };
        LuaEngine::Setup(engine, &db);
    }
    // The window reads both files (another program may not write to them meanwhile), as they
    // are now.
    QByteArray mainBytes, attachedBytes;
    void holdBoth() {
        db.SQLExecute("BEGIN; SELECT count(*) FROM t; SELECT count(*) FROM o.u;");
        ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
        mainBytes = digest(main);
        attachedBytes = digest(attached);
    }
    // Both files as they were, no side file beside them, and both still held.
    void expectUntouchedAndHeld() {
        EXPECT_EQ(digest(main), mainBytes);
        EXPECT_EQ(digest(attached), attachedBytes);
        for (const char* side : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(main + side) || QFile::exists(attached + side)) << side;
        EXPECT_TRUE(otherProgramInsert(main, "t").contains("database is locked"));
        EXPECT_TRUE(otherProgramInsert(attached, "u").contains("database is locked"));
    }
    // A database the script attaches while it runs, with one row; once the script prints
    // "closed", whileHeld says what another program's insert into it answered.
    QString whileHeld;
    QString makeLater() {
        const QString later = dir.file("later.sqlite");
        SqliteTool::run(later, "CREATE TABLE v(c); INSERT INTO v VALUES ('first');");
        onPrint = [this, later](const QString& line) {
            if (line == "closed") whileHeld = otherProgramInsert(later, "v");
        };
        return later;
    }
    // Runs source with the folder's path in the global dir; the run's error, "" on success.
    QString run(const QString& source) {
        const QString prelude = QStringLiteral("dir = [==[%1]==]\n").arg(dir.path());
        return engine.LoadScript(prelude + source, QStringLiteral("test")) ? QString() : engine.GetLastErrorMessage();
    }
};

}  // namespace

TEST_F(HeldFiles, AScriptsFileObjectsNeitherDeleteWriteNorReadADatabaseTheProgramHolds) {
    holdBoth();
    ASSERT_TRUE(otherProgramInsert(main, "t").contains("database is locked"));
    const char* calls[] = {
        "Delete()",
        "TextOutputStreamCreate(false)",
        "TextOutputStreamCreate(true):Write('x')",
        "TextInputStreamOpen():Close()",
        "BinaryStreamCreate(true, false)",
        "BinaryStreamCreate(false, false)",
        "BinaryStreamOpen(true, false):Write('x')",
        "BinaryStreamOpen(false, false):Close()",
    };
    const QString paths[] = {main, main + "-journal", dir.file("link.sqlite"), attached, attached + "-wal",
                             dir.file("sub/../s.sqlite-shm")};
    for (const char* call : calls) {
        for (const QString& path : paths) {
            SCOPED_TRACE(std::string(call) + " on " + path.toStdString());
            printed.clear();
            ASSERT_EQ(run(QStringLiteral("local ok, e = pcall(function() return File:SetPath([==[%1]==], 0):%2 end)\n"
                                         "print(ok, e)")
                              .arg(path, QLatin1String(call))),
                      "");
            ASSERT_EQ(printed.size(), 1);
            EXPECT_TRUE(printed[0].startsWith("false\t") && printed[0].contains(": FolderItem:")) << printed[0].toStdString();
            EXPECT_TRUE(printed[0].contains("is (or leads to) a database this program has open")) << printed[0].toStdString();
            expectUntouchedAndHeld();
        }
    }
    db.SQLExecute("COMMIT;");
    EXPECT_EQ(SqliteTool::run(main, "SELECT count(*) FROM t;"), "3\n");
    EXPECT_EQ(SqliteTool::run(attached, "SELECT b FROM u;"), "kept\n");
}

// A file a script's stream is open on may become a database of the program while it is (the
// script attaches it): the stream writes it no more, and closing the stream keeps the
// program's locks on it.
TEST_F(HeldFiles, AStreamOnAFileAttachedMeanwhileWritesItNoMoreAndItsCloseKeepsTheLocks) {
    const QString later = makeLater();
    const QString error = run(QStringLiteral("local path = [==[%1]==]\n"
                                             "local input = File:SetPath(path, 0):BinaryStreamOpen(false, false)\n"
                                             "local output = File:SetPath(path, 0):BinaryStreamOpen(true, false)\n"
                                             "Database:SQLExecute(\"ATTACH '\" .. path .. \"' AS l\")\n"
                                             "Database:BeginTransaction()\n"
                                             "local rs = Database:SQLSelect('SELECT c FROM l.v')\n"
                                             "print(rs:Value(1))\n"
                                             "input:Close()\n"
                                             "print('closed')\n"
                                             "print(pcall(function() return output:Write('over') end))\n"
                                             "output:Close()\n"
                                             "Database:Rollback()")
                                  .arg(later));
    EXPECT_EQ(error, "");
    ASSERT_EQ(printed.size(), 3) << printed.join(u'\n').toStdString();
    EXPECT_EQ(printed[0], "first");
    EXPECT_TRUE(whileHeld.contains("database is locked")) << whileHeld.toStdString();
    EXPECT_TRUE(printed[2].startsWith("false\t") && printed[2].contains(": BinaryStream:Write: the file"))
        << printed[2].toStdString();
    db.SQLExecute("DETACH l;");
    EXPECT_EQ(SqliteTool::run(later, "SELECT c FROM v;"), "first\n");
}

// Lua's own functions that take a file's name refuse the same files, and take any other.
TEST_F(HeldFiles, LuasOwnFileFunctionsRefuseADatabaseTheProgramHolds) {
    holdBoth();
    const QString plain = dir.file("plain.txt");
    const char* calls[] = {
        "io.open(%1, 'r')", "io.open(%1, 'w')", "io.open(%1, 'a+')", "io.lines(%1)", "io.input(%1)",
        "io.output(%1)",    "os.remove(%1)",    "os.rename(%1, %2)", "os.rename(%2, %1)", "dofile(%1)",
        "loadfile(%1)",
    };
    const QString paths[] = {main, main + "-wal", dir.file("link.sqlite"), attached, attached + "-journal"};
    for (const char* call : calls) {
        for (const QString& path : paths) {
            SCOPED_TRACE(std::string(call) + " on " + path.toStdString());
            QFile other(plain);
            ASSERT_TRUE(other.open(QIODevice::WriteOnly));
            other.close();
            printed.clear();
            const QString code = QString::fromLatin1(call).arg("[==[" + path + "]==]", "[==[" + plain + "]==]");
            ASSERT_EQ(run("print(pcall(function() return " + code + " end))"), "");
            ASSERT_EQ(printed.size(), 1);
            EXPECT_TRUE(printed[0].startsWith("false\t") &&
                        printed[0].contains("is (or leads to) a database this program has open"))
                << printed[0].toStdString();
            EXPECT_TRUE(QFile::exists(plain));
            expectUntouchedAndHeld();
        }
    }
    // Any other file as before.
    printed.clear();
    ASSERT_EQ(run(QStringLiteral("local f = io.open([==[%1]==], 'w') f:write('text') f:close()\n"
                                 "for line in io.lines([==[%1]==]) do print(line) end\n"
                                 "print(os.rename([==[%1]==], [==[%1.2]==]), os.remove([==[%1.2]==]))")
                      .arg(plain)),
              "");
    EXPECT_EQ(printed, QStringList({"text", "true\ttrue"}));
    db.SQLExecute("COMMIT;");
}

// A number where a file's name goes is taken by Lua as the name it prints as ("7" for 007,
// "100000" for 1e5): a database of such a name is refused as much as one named by a string.
TEST_F(HeldFiles, LuasOwnFileFunctionsRefuseADatabaseNamedByANumber) {
    for (const char* name : {"7", "100000"}) {
        SqliteTool::run(dir.file(name), "CREATE TABLE n(c); INSERT INTO n VALUES ('kept');");
        ASSERT_TRUE(db.AttachDatabase(dir.file(name), QStringLiteral("n") + name));
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
    const char* calls[] = {
        "os.remove(7)",         "os.remove(007)",    "os.remove(1e5)",   "io.open(7, 'w')",
        "io.open(1e5, 'a+')",   "os.rename(7, 'x')", "os.rename(1e5, 'x')", "io.output(7)",
        "io.lines(7)",          "dofile(7)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        printed.clear();
        ASSERT_EQ(run(QStringLiteral("print(pcall(function() return %1 end))").arg(QLatin1String(call))), "");
        ASSERT_EQ(printed.size(), 1);
        EXPECT_TRUE(printed[0].startsWith("false\t") &&
                    printed[0].contains("is (or leads to) a database this program has open"))
            << printed[0].toStdString();
        for (const char* name : {"7", "100000"})
            EXPECT_EQ(SqliteTool::run(dir.file(name), "SELECT c FROM n;"), "kept\n") << name;
    }
    EXPECT_FALSE(QFile::exists(dir.file("x")));
}

// Lua's own file objects too: one opened on a file before the script attached it writes and
// reads it no more, its buffered bytes do not land in it, and its close keeps the program's
// locks; a file that is no database stays Lua's as before.
TEST_F(HeldFiles, ALuaFileOpenedBeforeItsFileWasAttachedWritesItNoMoreAndItsCloseKeepsTheLocks) {
    const QString later = makeLater();
    const QByteArray before = digest(later);
    const QString error = run(QStringLiteral("local path = [==[%1]==]\n"
                                             "local out = io.open(path, 'r+')\n"
                                             "local input = io.open(path, 'r')\n"
                                             "out:write('buffered before')\n"
                                             "io.output(io.open(path, 'a'))\n"
                                             "Database:SQLExecute(\"ATTACH '\" .. path .. \"' AS l\")\n"
                                             "Database:BeginTransaction()\n"
                                             "local rs = Database:SQLSelect('SELECT c FROM l.v')\n"
                                             "print(rs:Value(1))\n"
                                             "print(pcall(function() return out:write('over') end))\n"
                                             "print(pcall(function() return out:flush() end))\n"
                                             "print(pcall(function() return input:read('*a') end))\n"
                                             "print(pcall(function() return io.write('x') end))\n"
                                             "print(out:close(), input:close(), io.close())\n"
                                             "print('closed')\n"
                                             "Database:Rollback()")
                                  .arg(later));
    EXPECT_EQ(error, "");
    ASSERT_EQ(printed.size(), 7) << printed.join(u'\n').toStdString();
    EXPECT_EQ(printed[0], "first");
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(printed[i].startsWith("false\t") && printed[i].contains("has become a database this program has open"))
            << printed[i].toStdString();
    EXPECT_EQ(printed[5], "true\ttrue\ttrue");
    EXPECT_TRUE(whileHeld.contains("database is locked")) << whileHeld.toStdString();
    db.SQLExecute("DETACH l;");
    EXPECT_EQ(digest(later), before);
    EXPECT_EQ(SqliteTool::run(later, "SELECT c FROM v;"), "first\n");
    // After the detach, a later close lets the kept files go; a plain file is Lua's as before.
    printed.clear();
    const QString plain = dir.file("plain.txt");
    ASSERT_EQ(run(QStringLiteral("local f = io.open([==[%1]==], 'w') f:write('text') f:flush() f:close()\n"
                                 "for line in io.lines([==[%1]==]) do print(line) end")
                      .arg(plain)),
              "");
    EXPECT_EQ(printed, QStringList({"text"}));
}
