// Which files the process holds open as databases: a connection's main and attached files
// and their side files, under any name of the same file, for as long as it is connected.

#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <memory>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

TEST(OpenDatabases, HoldsTheFilesOfOpenConnectionsUnderAnyName) {
    TestSupport::TempDir dir;
    const QString main = dir.file("main.db"), other = dir.file("other.db"), plain = dir.file("plain.txt");
    QFile text(plain);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a database");
    text.close();
    ASSERT_TRUE(QFile::link(main, dir.file("link.db")));

    SQLite3Database db(main);
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("PRAGMA journal_mode = WAL; CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(db.AttachDatabase(other, "o"));
    db.SQLExecute("CREATE TABLE o.u(b);");

    const struct {
        QString path;
        bool held;
    } cases[] = {
        {main, true},
        {main + "-wal", true},
        {main + "-shm", true},
        {dir.file("link.db"), true},
        {dir.file("sub/../main.db"), true},
        {other, true},
        {plain, false},
        {dir.file("missing.db"), false},
        {QString(), false},
    };
    QDir().mkpath(dir.file("sub"));
    for (const auto& c : cases) EXPECT_EQ(OpenDatabases::Holds(c.path), c.held) << c.path.toStdString();

    ASSERT_TRUE(db.DetachDatabase("o"));
    EXPECT_FALSE(OpenDatabases::Holds(other)) << "detached";
    db.Close();
    EXPECT_FALSE(OpenDatabases::Holds(main)) << "closed";
}

// The engine finds a database's journal, WAL and shared memory by name: a file written at
// one of those names before it exists is taken for the database's own at its next open (a
// journal rolled back and deleted), so each name is held, by any name of the database, while
// the file is not there; names that only look alike are not.
TEST(OpenDatabases, HoldsTheNamesOfASideFileBeforeItExists) {
    TestSupport::TempDir dir;
    const QString main = dir.file("main.db"), other = dir.file("other.db"), plain = dir.file("plain.txt");
    ASSERT_TRUE(QDir().mkpath(dir.file("sub")));
    QFile text(plain);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    SQLite3Database db(main);
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
    ASSERT_TRUE(db.AttachDatabase(other, "o"));
    db.SQLExecute("CREATE TABLE o.u(b);");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    ASSERT_TRUE(QFile::link(main, dir.file("link.db")));
    ASSERT_EQ(::link(QFile::encodeName(main).constData(), QFile::encodeName(dir.file("hard.db")).constData()), 0);
    ASSERT_TRUE(QFile::link(main + "-journal", dir.file("to-journal")));  // a link to a name not there
    ASSERT_TRUE(QFile::link("main.db-wal", dir.file("sub/relative")));    // read from its folder: not held
    ASSERT_TRUE(QFile::link("../main.db-wal", dir.file("sub/up")));

    const struct {
        QString path;
        bool held;
    } cases[] = {
        {main + "-journal", true},
        {main + "-wal", true},
        {main + "-shm", true},
        {dir.file("sub/../main.db-journal"), true},
        {dir.file("./main.db-wal"), true},
        {dir.file("link.db-shm"), true},
        {dir.file("hard.db-journal"), true},
        {dir.file("to-journal"), true},
        {dir.file("sub/up"), true},
        {dir.file("sub/relative"), false},
        {other + "-wal", true},
        {main + "-journalx", false},
        {main + ".journal", false},
        {main + "-WAL", false},
        {dir.file("-wal"), false},
        {dir.file("missing.db-wal"), false},
        {plain + "-journal", false},
        {dir.file("sub-wal"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ASSERT_FALSE(QFileInfo::exists(c.path));
        EXPECT_EQ(OpenDatabases::Holds(c.path), c.held);
        EXPECT_EQ(OpenDatabases::WriteRefusal(c.path).isEmpty(), !c.held);
    }
    db.Close();
    for (const auto& c : cases) EXPECT_FALSE(OpenDatabases::Holds(c.path)) << "closed: " << c.path.toStdString();
}

// The system reads a file's name up to its first NUL byte: a name is held when that part is,
// whatever follows it.
TEST(OpenDatabases, ANameIsJudgedUpToItsFirstNulByte) {
    TestSupport::TempDir dir;
    const QString main = dir.file("main.db"), plain = dir.file("plain.txt");
    QFile text(plain);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.close();
    SQLite3Database db(main);
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute("CREATE TABLE t(a);");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    const QChar nul(0);
    const struct {
        QString path;
        bool held;
    } cases[] = {
        {main + nul, true},
        {main + nul + "zz", true},
        {main + "-journal" + nul, true},
        {main + "-journal" + nul + "zz", true},
        {main + "-wal" + nul + "/x", true},
        {main + "-sh" + nul + "m", false},
        {plain + nul + "/../main.db", false},
        {dir.file("x") + nul + main, false},
        {nul + main, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString(c.path).replace(nul, QStringLiteral("\\0")).toStdString());
        EXPECT_EQ(OpenDatabases::Holds(c.path), c.held);
        EXPECT_EQ(OpenDatabases::WriteRefusal(c.path).isEmpty(), !c.held);
    }
}

// A descriptor the program opened itself on a file that became a database of the program
// meanwhile is not closed while the database holds the file (closing it would drop the
// process's locks: another program could write while the window reads); it is closed by a
// later call once the database let the file go. The count of changes grows as files may
// become held.
TEST(OpenDatabases, ADescriptorOfAFileHeldMeanwhileIsKeptUntilTheDatabaseLetsItGo) {
    TestSupport::TempDir dir;
    const QString file = dir.file("later.db");
    SqliteTool::run(file, "CREATE TABLE t(a);");
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_FALSE(OpenDatabases::HoldsDescriptor(fd));
    const quint64 before = OpenDatabases::Changes();
    SQLite3Database db;
    ASSERT_TRUE(db.Connect());
    EXPECT_GT(OpenDatabases::Changes(), before);
    const quint64 connected = OpenDatabases::Changes();
    ASSERT_TRUE(db.AttachDatabase(file, "l"));
    EXPECT_GT(OpenDatabases::Changes(), connected);
    EXPECT_TRUE(OpenDatabases::HoldsDescriptor(fd));
    db.SQLExecute("BEGIN; SELECT count(*) FROM l.t;");
    OpenDatabases::CloseDescriptor(fd);
    EXPECT_NE(::fcntl(fd, F_GETFD), -1) << "closed while held";
    EXPECT_TRUE(SqliteTool::tryNow(file, "INSERT INTO t VALUES (1);\n").contains("database is locked"));
    db.SQLExecute("COMMIT; DETACH l;");
    ASSERT_FALSE(db.Error()) << db.ErrorMessage().toStdString();
    OpenDatabases::CloseDescriptor(-1);
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1) << "kept after the database let go";
    EXPECT_EQ(SqliteTool::tryNow(file, "INSERT INTO t VALUES (1);\n"), "");
}

// A connection of another thread (a copy's worker) attaches and detaches while the window's
// thread asks: of it, only its main file counts, read as it opened, never its list of
// databases, which the other thread changes meanwhile.
TEST(OpenDatabases, HoldsTheMainFileOfAnotherThreadsConnectionWhileItAttaches) {
    TestSupport::TempDir dir;
    const QString main = dir.file("worker.db"), other = dir.file("attached.db");
    std::atomic<bool> open{false}, done{false};
    std::thread worker([&] {
        SQLite3Database db(main);
        const bool made = db.CreateDatabaseFile();
        open = true;
        while (made && !done) {
            db.AttachDatabase(other, "o");
            db.DetachDatabase("o");
        }
    });
    while (!open) std::this_thread::yield();
    int held = 0;
    for (int i = 0; i < 2000; ++i) {
        held += OpenDatabases::Holds(main);
        OpenDatabases::Holds(other);
    }
    done = true;
    worker.join();
    EXPECT_EQ(held, 2000);
    EXPECT_FALSE(OpenDatabases::Holds(main)) << "closed";
}

// A connection kept by a static object (a tool's shared sample database) closes while the
// process exits, after statics made before it have been destroyed.
TEST(OpenDatabasesDeathTest, AConnectionHeldByAStaticClosesCleanlyAtExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            static std::unique_ptr<SQLite3Database> held;
            held = std::make_unique<SQLite3Database>();
            held->Connect();
            held->SQLExecute("CREATE TABLE t(a); INSERT INTO t VALUES (1);");
            for (int i = 0; i < 8; ++i) {
                auto other = std::make_unique<SQLite3Database>();
                other->Connect();
            }
            std::exit(held->Error() ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}
