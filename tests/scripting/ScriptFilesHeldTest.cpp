// A script's file objects, and Lua's own file functions, package library and debug library, on
// the databases the program holds: the window's file, a file attached to it, a link to one,
// and the names of their journal, WAL and shared memory. Every call that would delete, write
// or read one is refused (a script error the script can catch, or nil and a message), the rows
// stay, no file appears at a side file's name, and the program's locks stay: another program
// (the sqlite3 tool) still may not write while the window reads.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStringList>
#include <cmath>
#include <dlfcn.h>
#include <sys/stat.h>

#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaScript.h"
#include "scripting/LuaEngine.h"
#include "tests/support/LuaPrints.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr char kRefusal[] = "is (or leads to) a database this program has open";
// What Lua's file functions say, after the name, of a file they refuse.
const QString kLuaRefusal = QStringLiteral(
    "the file is (or leads to) a database this program has open, or bears the name of its journal, WAL or "
    "shared-memory file: a script may not read, write, remove or rename it here.");

// Whether what pcall printed is a refusal: raised as an error, or returned as nil and the
// message, as a function answers a file it cannot open.
bool refused(const QString& printed) {
    return (printed.startsWith("false\t") || printed.startsWith("true\tnil\t")) && printed.contains(kRefusal);
}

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
    // Runs code, a function's body, under pcall (package.path and cpath put back after it) and
    // expects a refusal, with the plain file plain.txt (made anew) still there, both files as
    // they were and both still held.
    void expectRefused(const QString& code) {
        QFile plain(dir.file("plain.txt"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        printed.clear();
        ASSERT_EQ(run("local path, cpath = package.path, package.cpath\n"
                      "print(pcall(function() " + code + " end))\n"
                      "package.path, package.cpath = path, cpath"),
                  "");
        ASSERT_EQ(printed.size(), 1);
        EXPECT_TRUE(refused(printed[0])) << printed[0].toStdString();
        EXPECT_TRUE(plain.exists());
        expectUntouchedAndHeld();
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
            EXPECT_TRUE(refused(printed[0])) << printed[0].toStdString();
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
        EXPECT_TRUE(refused(printed[0])) << printed[0].toStdString();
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

namespace {

// Lua text for s: a long string, which takes any path as it is.
QString luaText(const QString& s) { return "[==[" + s + "]==]"; }

// The path of the shared library that holds the C library's cos.
QString mathLibrary() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&::cos)), &info) || !info.dli_fname) return {};
    return QFile::decodeName(info.dli_fname);
}

}  // namespace

// The package library opens each name a template of package.path or package.cpath gives, and
// package.loadlib the name it is given: a database the program holds is neither opened nor
// loaded by any of them, whatever the script set the templates to, so another program still
// may not write to it; require's message says why. A module or a library elsewhere loads as
// before.
TEST_F(HeldFiles, ThePackageLibraryNeitherOpensNorLoadsADatabaseTheProgramHolds) {
    holdBoth();
    // {T}: a template whose '?' gives the held file for the module {M}; {F}: the held file.
    const char* routes[] = {
        "package.path = {T} return require({M})",
        "package.cpath = {T} return require({M})",
        "package.cpath = {T} return require({M} .. '.sub')",  // the library of the module's root
        "package.path = {F} return require('anything')",
        "package.cpath = {F} return require('anything')",
        "package.cpath = 'x;' .. {F} .. ';' .. package.cpath return require('anything.sub')",
        "return package.loadlib({F}, 'luaopen_x')",
        "return package.loadlib({F} .. '-journal', 'luaopen_x')",
    };
    const struct {
        QString file, module;
    } held[] = {{main, "s"}, {dir.file("link.sqlite"), "link"}, {attached, "o"}};
    for (const char* route : routes) {
        for (const auto& h : held) {
            SCOPED_TRACE(std::string(route) + " on " + h.file.toStdString());
            expectRefused(QString::fromLatin1(route)
                              .replace("{T}", luaText(dir.file("?.sqlite")))
                              .replace("{M}", luaText(h.module))
                              .replace("{F}", luaText(h.file)));
        }
    }
    // require says which file it passed over, and why.
    printed.clear();
    ASSERT_EQ(run(QStringLiteral("package.path = %1 print(select(2, pcall(require, 's')))").arg(luaText(dir.file("?.sqlite")))),
              "");
    ASSERT_EQ(printed.size(), 1);
    EXPECT_TRUE(printed[0].startsWith("module 's' not found:")) << printed[0].toStdString();
    EXPECT_TRUE(printed[0].contains(QStringLiteral("\n\tno file '%1': %2").arg(main, kLuaRefusal)))
        << printed[0].toStdString();
    expectUntouchedAndHeld();
    db.SQLExecute("COMMIT;");

    // Elsewhere as before: a Lua module, a library by its path, a library that is missing or
    // lacks the function asked for. A bare name, which the loader looks up in folders of its
    // own, is refused.
    {
        QFile module(dir.file("plainmodule.lua"));
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        module.write("return {answer = 42}");
    }
    const QString library = mathLibrary();
    ASSERT_TRUE(library.startsWith('/')) << library.toStdString();
    printed.clear();
    ASSERT_EQ(run(QStringLiteral("package.path = %1 print(require('plainmodule').answer)\n"
                                 "print(type(package.loadlib(%2, 'cos')), select(3, package.loadlib(%2, 'luaopen_none')))\n"
                                 "print(select(3, package.loadlib(%3, 'luaopen_none')))\n"
                                 "print(package.loadlib('libm.so.6', 'cos'))")
                      .arg(luaText(dir.file("?.lua")), luaText(library), luaText(dir.file("none.so")))),
              "");
    ASSERT_EQ(printed.size(), 4);
    EXPECT_EQ(printed[0], "42");
    EXPECT_EQ(printed[1], "function\tinit");
    EXPECT_EQ(printed[2], "open");
    EXPECT_TRUE(printed[3].startsWith("nil\tlibm.so.6: a script loads a library by its path") &&
                printed[3].endsWith("\topen"))
        << printed[3].toStdString();
}

// The C library reads a file's name up to its first NUL byte: a name that reaches a held
// database or a name of its journal, WAL or shared memory there is refused by every function
// that takes one, wherever the NUL is and whatever follows it. A rollback journal of another
// file, renamed to such a name, would be played back into the database at its next read.
TEST_F(HeldFiles, ANameWithANulByteIsJudgedAsTheSystemReadsIt) {
    holdBoth();
    const QString plain = dir.file("plain.txt");
    // {M}: the window's file, {A}: the attached one.
    const char* names[] = {
        "{M} .. '\\0'",        "{M} .. '\\0zz'",        "{M} .. '-journal\\0'",
        "{M} .. '-journal\\0zz'", "{A} .. '-wal\\0/x'", "{A} .. '\\0.txt'",
    };
    // {N}: the name, {P}: a plain file.
    const char* calls[] = {
        "return io.open({N}, 'r')",
        "return io.open({N}, 'w')",
        "return io.open({N}, 'a+')",
        "return io.lines({N})",
        "return io.input({N})",
        "return io.output({N})",
        "return os.remove({N})",
        "return os.rename({N}, {P})",
        "return os.rename({P}, {N})",
        "return dofile({N})",
        "return loadfile({N})",
        "return package.loadlib({N}, 'luaopen_x')",
        "package.path = {N} return require('m')",
        "package.cpath = {N} return require('m')",
    };
    for (const char* name : names) {
        const QString n =
            "(" + QString::fromLatin1(name).replace("{M}", luaText(main)).replace("{A}", luaText(attached)) + ")";
        for (const char* call : calls) {
            SCOPED_TRACE(std::string(call) + " with N = " + n.toStdString());
            expectRefused(QString::fromLatin1(call).replace("{N}", n).replace("{P}", luaText(plain)));
        }
        // The script's own file objects take no such name at all.
        printed.clear();
        ASSERT_EQ(run(QStringLiteral("print(File:SetPath(%1, 0))").arg(n)), "");
        EXPECT_EQ(printed.join(u'\n').toStdString(), "nil");
    }

    // A journal of another file, made while that file was half changed.
    const QString other = dir.file("other.sqlite"), planted = dir.file("planted");
    SqliteTool::run(other, "CREATE TABLE t(a); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                           "WHERE i < 5000) INSERT INTO t SELECT 'theirs' FROM c;");
    SqliteTool::run(other, QStringLiteral("PRAGMA cache_size = 2;\nBEGIN;\nUPDATE t SET a = 'changed';\n"
                                          ".shell cp '%1-journal' '%2'\nROLLBACK;\n")
                               .arg(other, planted));
    ASSERT_TRUE(QFile::exists(planted));
    printed.clear();
    ASSERT_EQ(run(QStringLiteral("print(os.rename(%1, %2 .. '-journal\\0'))").arg(luaText(planted), luaText(main))), "");
    EXPECT_EQ(printed.join(u'\n').toStdString(), QStringLiteral("nil\t%1-journal: %2\t13").arg(main, kLuaRefusal).toStdString());
    expectUntouchedAndHeld();
    db.SQLExecute("COMMIT;");
    EXPECT_TRUE(QFile::exists(planted));
    EXPECT_EQ(SqliteTool::run(main, "SELECT a FROM t; PRAGMA integrity_check;"), "1\n2\n3\nok\n");
    EXPECT_FALSE(QFile::exists(main + "-journal"));
}

// A refused name is answered as Lua's functions answer a file they cannot open: io.open,
// os.remove and os.rename return nil, the message and an error code, loadfile nil and the
// message, and io.lines, io.input, io.output and dofile raise it. The script's own file
// objects fail as they always have, with a script error.
TEST_F(HeldFiles, LuasFileFunctionsAnswerARefusedNameAsAFileTheyCannotOpen) {
    holdBoth();
    const QString plain = dir.file("plain.txt");
    const struct {
        const char* code;     // {M}: the window's file, {A}: the attached one, {P}: a plain file
        const char* printed;  // {R}: the refusal's words
    } cases[] = {
        {"local h, err, code = io.open({M} .. '-journal', 'w') print(h, err, code)", "nil\t{M}-journal: {R}\t13"},
        {"print(io.open({M}))", "nil\t{M}: {R}\t13"},
        {"print(os.remove({M}))", "nil\t{M}: {R}\t13"},
        {"print(os.rename({M}, {P}))", "nil\t{M}: {R}\t13"},
        {"print(os.rename({P}, {A} .. '-wal'))", "nil\t{A}-wal: {R}\t13"},
        {"print(loadfile({A}))", "nil\t{A}: {R}"},
        {"print(pcall(function() local f = io.lines({M}) end))", "false\ttest:2: bad argument #1 to 'lines' ({M}: {R})"},
        {"print(pcall(function() local f = io.input({M}) end))", "false\ttest:2: bad argument #1 to 'input' ({M}: {R})"},
        {"print(pcall(function() local f = io.output({A} .. '-shm') end))",
         "false\ttest:2: bad argument #1 to 'output' ({A}-shm: {R})"},
        {"print(pcall(dofile, {M}))", "false\t{M}: {R}"},
        {"print(pcall(function() return File:SetPath({M}, 0):Delete() end))",
         "false\ttest:2: FolderItem:Delete: the file {M} is (or leads to) a database this program has open, or bears the "
         "name of its journal, WAL or shared-memory file: deleting it would destroy the database. Nothing was done."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        QFile other(plain);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.close();
        printed.clear();
        const auto fill = [&](const char* text, const QString& m, const QString& a, const QString& p) {
            return QString::fromLatin1(text).replace("{M}", m).replace("{A}", a).replace("{P}", p).replace("{R}",
                                                                                                         kLuaRefusal);
        };
        ASSERT_EQ(run(fill(c.code, luaText(main), luaText(attached), luaText(plain))), "");
        EXPECT_EQ(printed.join(u'\n').toStdString(), fill(c.printed, main, attached, plain).toStdString());
        EXPECT_TRUE(QFile::exists(plain));
        expectUntouchedAndHeld();
    }
    db.SQLExecute("COMMIT;");
}

// Nothing of Lua's that reaches a file unchecked is handed out by the debug library: the
// function a file run by dofile finds on the stack checks the name, and the environment of
// Lua's file objects and functions, which holds their close, can be neither read nor replaced.
TEST_F(HeldFiles, TheDebugLibraryHandsOutNoUncheckedFileFunction) {
    holdBoth();
    const QString chunk = dir.file("chunk.lua");
    {
        QFile file(chunk);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("caller = debug.getinfo(2, 'f').func");
    }
    printed.clear();
    ASSERT_EQ(run(QStringLiteral("dofile(%1)\n"
                                 "print(pcall(caller, %2))\n"
                                 "print(debug.getfenv(io.open), debug.getfenv(io.close), debug.getfenv(io.stdout))\n"
                                 "print(pcall(debug.setfenv, io.stdout, {}))\n"
                                 "print(pcall(debug.setfenv, io.close, {}))\n"
                                 "local f = function() end\n"
                                 "print(debug.getfenv(f) == _G, debug.setfenv(f, {}) == f)")
                      .arg(luaText(chunk), luaText(main))),
              "");
    const QString cannot = QStringLiteral("false\t'setfenv' cannot change environment of given object");
    EXPECT_EQ(printed.join(u'\n').toStdString(),
              QStringList({QStringLiteral("false\t%1: %2").arg(main, kLuaRefusal), "nil\tnil\tnil", cannot, cannot,
                           "true\ttrue"})
                  .join(u'\n')
                  .toStdString());
    expectUntouchedAndHeld();
    db.SQLExecute("COMMIT;");
}

// A name is judged by its bytes, as the system reads them: a folder whose name is no UTF-8
// on the way to a held database hides nothing.
TEST_F(HeldFiles, ANameThatIsNoUtf8IsJudgedByItsBytes) {
    holdBoth();
    ASSERT_EQ(::mkdir((QFile::encodeName(dir.path()) + "/\xff").constData(), 0700), 0);
    const QString plain = dir.file("plain.txt");
    const char* calls[] = {
        "return io.open({N}, 'r')",    "return io.open({N}, 'w')",       "return io.lines({N})",
        "return io.output({N})",       "return os.remove({N})",          "return os.rename({P}, {N} .. '-journal')",
        "return loadfile({N})",        "return package.loadlib({N}, 'luaopen_x')",
        "package.path = {N} return require('m')",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        const QString name = "(" + luaText(dir.path()) + " .. '/\\255/../s.sqlite')";
        expectRefused(QString::fromLatin1(call).replace("{N}", name).replace("{P}", luaText(plain)));
    }
    db.SQLExecute("COMMIT;");
}
