// Which files the process holds open as databases: a connection's main and attached files
// and their side files, under any name of the same file, for as long as it is connected.

#include "platform/db/OpenDatabases.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <memory>
#include <gtest/gtest.h>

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
