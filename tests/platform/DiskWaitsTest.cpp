// A database file's waits for the disk (a commit's syncs, its journal's delete) run on a
// worker thread while the waiting thread asks the progress check of the connection whose
// file waits, and no other; a connection without a check, or off the main thread, waits in
// place (DiskWaits.h). The disk is made slow where the test needs a long wait: the system
// VFS's unlink, which deletes a commit's journal, is replaced for the test by one that notes
// the thread it runs on and, run aside, returns only once a check has been asked meanwhile
// (or after kLongestWait, so that a wait nobody answers fails instead of hanging). A sort's
// temporary files are made and let go the same way (TemporaryFileCalls notes the threads).

#include "platform/db/DiskWaits.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/SqliteTool.h"
#include "tests/support/TemporaryFileCalls.h"
#include "tests/support/TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto kLongestWait = std::chrono::seconds(20);

// The replaced unlink and what it saw.
struct SlowUnlink {
    static inline std::atomic<int> checksAsked{0};
    static inline std::atomic<int> inPlace{0};  // deletes on the thread that commits
    static inline std::atomic<int> aside{0};    // deletes on another thread
    static inline std::thread::id committer;

    SlowUnlink() {
        inPlace = 0;
        aside = 0;
        committer = std::this_thread::get_id();
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        original = vfs->xGetSystemCall(vfs, "unlink");
        vfs->xSetSystemCall(vfs, "unlink", reinterpret_cast<sqlite3_syscall_ptr>(&unlinkSlowly));
    }
    ~SlowUnlink() {
        sqlite3_vfs* vfs = sqlite3_vfs_find("unix");
        vfs->xSetSystemCall(vfs, "unlink", nullptr);
    }
    SlowUnlink(const SlowUnlink&) = delete;
    SlowUnlink& operator=(const SlowUnlink&) = delete;

    static int unlinkSlowly(const char* path) {
        if (std::this_thread::get_id() == committer) {
            ++inPlace;
        } else {
            ++aside;
            const int before = checksAsked;
            const auto until = std::chrono::steady_clock::now() + kLongestWait;
            while (checksAsked == before && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return reinterpret_cast<int (*)(const char*)>(original)(path);
    }

    static inline sqlite3_syscall_ptr original = nullptr;
};

// A connection with a check that counts its calls (and each one in SlowUnlink's tally); the
// engine's own progress calls are set too rare to come.
void countChecks(SQLiteConnection& db, int& calls) {
    db.SetProgressHandler(1 << 30, [&calls] {
        ++calls;
        ++SlowUnlink::checksAsked;
        return false;
    });
}

// Each case: B writes one row in its own autocommit (a journal synced and deleted), while A,
// set up after B so that it is the newest connection with a check, also has one; B's
// commit asks B's check alone, or, without one, waits in place and asks nobody.
TEST(DiskWaits, ACommitAsksOnlyItsOwnConnectionsCheck) {
    const struct {
        const char* what;
        bool bChecks;        // B has a progress check
        bool keyed;          // B's file is keyed
        bool sameFile;       // A has B's file open too (the same path, a connection of its own)
        bool attached;       // B writes a table of a file it attached
    } cases[] = {
        {"B without a check waits in place", false, false, false, false},
        {"B asks its own check, not the newer A's", true, false, false, false},
        {"B's keyed file", true, true, false, false},
        {"A holds B's file too", true, false, true, false},
        {"A holds B's file too, B without a check", false, false, true, false},
        {"a file B attached", true, false, false, true},
        {"a file B attached, without a check", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestSupport::TempDir dir;
        const QString bFile = dir.file("b.db"), aFile = dir.file("a.db"), attachedFile = dir.file("attached.db");
        SQLite3CipherDatabase b(bFile);
        if (c.keyed) b.SetEncryptionKey(DatabaseKey{QStringLiteral("a key"), false, {}});
        ASSERT_TRUE(b.CreateDatabaseFile());
        b.SQLExecute(QStringLiteral("CREATE TABLE t(x);"));
        if (c.attached) {
            SqliteTool::run(attachedFile, QStringLiteral("CREATE TABLE t(x);"));
            ASSERT_TRUE(b.AttachDatabase(attachedFile, QStringLiteral("other"))) << b.ErrorMessage().toStdString();
        }
        ASSERT_FALSE(b.Error()) << b.ErrorMessage().toStdString();
        SQLite3CipherDatabase a(c.sameFile ? bFile : aFile);
        if (c.sameFile && c.keyed) a.SetEncryptionKey(DatabaseKey{QStringLiteral("a key"), false, {}});
        ASSERT_TRUE(a.CreateDatabaseFile());
        int bChecks = 0, aChecks = 0;
        if (c.bChecks) countChecks(b, bChecks);
        countChecks(a, aChecks);

        const SlowUnlink slow;
        b.SQLExecute(c.attached ? QStringLiteral("INSERT INTO other.t VALUES ('row');")
                                : QStringLiteral("INSERT INTO t VALUES ('row');"));
        ASSERT_FALSE(b.Error()) << b.ErrorMessage().toStdString();
        EXPECT_EQ(aChecks, 0) << "another connection's check is never asked";
        EXPECT_EQ(SlowUnlink::aside + SlowUnlink::inPlace, 1) << "the journal deleted once";
        if (c.bChecks) {
            EXPECT_EQ(SlowUnlink::aside, 1) << "waited for aside";
            EXPECT_GT(bChecks, 0) << "its own check asked meanwhile";
        } else {
            EXPECT_EQ(SlowUnlink::inPlace, 1) << "waited in place";
        }
        EXPECT_FALSE(QFile::exists((c.attached ? attachedFile : bFile) + "-journal"));
        if (!c.keyed) {
            EXPECT_EQ(SqliteTool::lines(c.attached ? attachedFile : bFile, QStringLiteral("SELECT x FROM t;\n")),
                      QStringList{"row"});
        }
    }
}

// From inside a connection's check asked during its commit's wait, another connection's
// commit (as the window's events may make one: a preference saved) waits in place, asks
// nothing, and both land; off the main thread a connection with a check waits in place.
TEST(DiskWaits, ACommitInsideAnotherWaitAndOffTheMainThreadWaitInPlace) {
    TestSupport::TempDir dir;
    SQLite3Database b(dir.file("b.db")), other(dir.file("other.db"));
    ASSERT_TRUE(b.CreateDatabaseFile());
    ASSERT_TRUE(other.CreateDatabaseFile());
    b.SQLExecute(QStringLiteral("CREATE TABLE t(x);"));
    other.SQLExecute(QStringLiteral("CREATE TABLE t(x);"));
    int otherChecks = 0, bChecks = 0;
    countChecks(other, otherChecks);
    std::optional<SlowUnlink> slow;
    bool committedInside = false;
    b.SetProgressHandler(1 << 30, [&] {
        ++bChecks;
        if (!committedInside) {
            committedInside = true;
            other.SQLExecute(QStringLiteral("INSERT INTO t VALUES ('inside');"));
        }
        ++SlowUnlink::checksAsked;
        return false;
    });
    slow.emplace();
    b.SQLExecute(QStringLiteral("INSERT INTO t VALUES ('outside');"));
    ASSERT_FALSE(b.Error()) << b.ErrorMessage().toStdString();
    ASSERT_FALSE(other.Error()) << other.ErrorMessage().toStdString();
    EXPECT_TRUE(committedInside);
    EXPECT_EQ(otherChecks, 0);
    EXPECT_EQ(SlowUnlink::aside, 1) << "b's journal, aside";
    EXPECT_EQ(SlowUnlink::inPlace, 1) << "other's journal, in place";
    EXPECT_EQ(SqliteTool::lines(b.DatabaseFile(), QStringLiteral("SELECT x FROM t;\n")), QStringList{"outside"});
    EXPECT_EQ(SqliteTool::lines(other.DatabaseFile(), QStringLiteral("SELECT x FROM t;\n")), QStringList{"inside"});
    slow.reset();

    // A worker thread's connection, whose check reads a flag.
    int workerChecks = 0;
    bool failed = true;
    std::thread worker([&] {
        SQLite3Database w(dir.file("w.db"));
        if (!w.CreateDatabaseFile()) return;
        w.SQLExecute(QStringLiteral("CREATE TABLE t(x);"));
        countChecks(w, workerChecks);
        const SlowUnlink onWorker;
        w.SQLExecute(QStringLiteral("INSERT INTO t VALUES ('worker');"));
        failed = w.Error() || SlowUnlink::inPlace != 1 || SlowUnlink::aside != 0;
    });
    worker.join();
    EXPECT_FALSE(failed) << "the worker's commit waited in place";
    EXPECT_EQ(workerChecks, 0);
}

// The hand-over itself, on a thread of its own whose hook always answers: each job runs on
// the worker and its own result comes back, whether the worker was still awake from the last
// job (jobs back to back) or had gone to sleep (a pause between); a long job has the hook
// called meanwhile with its file; a wait from inside the hook runs in place; the thread ends
// with its worker.
struct HandOver {
    static inline std::thread::id asker;
    static inline std::atomic<int> hookCalls{0};
    static inline std::atomic<bool> hookSeen{false};
    static inline int insideRc = -1;
    static inline bool insideInPlace = false;

    static int job(void* arg) {  // the job's own number, or -1 when run in place
        return std::this_thread::get_id() == asker ? -1 : *static_cast<int*>(arg);
    }
    static int longJob(void* arg) {  // until the hook was called, or kLongestWait
        const auto until = std::chrono::steady_clock::now() + kLongestWait;
        while (!hookSeen && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return job(arg);
    }
    static bool watched(const char*) { return true; }
    static void hook(const char* file) {
        if (!file || std::string(file) != "long") return;
        ++hookCalls;
        hookSeen = true;
        int inside = 7;
        insideRc = DiskWaits::wait(&job, &inside, {&hook, &watched}, "inside");
        insideInPlace = insideRc == -1;
    }
};

TEST(DiskWaits, EachHandOverBringsBackItsOwnJobsResult) {
    std::vector<int> results, expected;
    int longRc = 0;
    std::thread([&] {
        HandOver::asker = std::this_thread::get_id();
        const DiskWaits::Hooks hooks{&HandOver::hook, &HandOver::watched};
        for (int i = 0; i < 2000; ++i) {
            if (i % 500 == 499) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the worker sleeps
            int n = i;
            results.push_back(DiskWaits::wait(&HandOver::job, &n, hooks, "quick"));
            expected.push_back(i);
        }
        int n = 4242;
        longRc = DiskWaits::wait(&HandOver::longJob, &n, hooks, "long");
    }).join();
    EXPECT_EQ(results, expected) << "each job on the worker, its own result back";
    EXPECT_EQ(longRc, 4242);
    EXPECT_GT(HandOver::hookCalls, 0) << "the hook asked while the long job ran";
    EXPECT_TRUE(HandOver::insideInPlace) << "a wait from inside the hook runs in place";
    EXPECT_EQ(HandOver::insideRc, -1);
}

// A large sort's temporary files (spilled by a small cache) are made and let go (which frees
// their blocks) while the window's check is asked, on the worker: a busy file system holds
// either for most of a second. Without a check, or off the main thread, in place. The rows
// come back in their order either way.
TEST(DiskWaits, ASortsTemporaryFilesAreMadeAndLetGoAside) {
    const struct {
        const char* what;
        bool checks;
        bool onWorker;
    } cases[] = {
        {"with a check", true, false},
        {"without a check", false, false},
        {"a worker thread's connection with a check", true, true},
    };
    TestSupport::TempDir dir;
    SqliteTool::run(dir.file("sort.db"),
                    QStringLiteral("CREATE TABLE t(k, v); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c "
                                   "WHERE i < 60000) INSERT INTO t SELECT hex(randomblob(16)), hex(randomblob(32)) FROM c;"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        int checks = 0;
        bool ordered = false;
        const auto sort = [&] {
            SQLite3Database db(dir.file("sort.db"));
            if (!db.Connect()) return;
            db.SQLExecute(QStringLiteral("PRAGMA cache_size = 20;"));
            if (c.checks) countChecks(db, checks);
            const TemporaryFileCalls calls;
            {
                const std::unique_ptr<RecordSet> rs =
                    db.SQLSelect(QStringLiteral("SELECT k FROM t ORDER BY k;"), {}, RecordSet::Retention::ForwardOnly);
                if (!rs) return;
                QString last;
                ordered = true;
                for (; !rs->AfterLastRow(); rs->MoveNext()) {
                    const QString k = rs->IdxField(1).StringValue();
                    ordered = ordered && last <= k;
                    last = k;
                }
            }
            const TemporaryFileCalls::Counts n = TemporaryFileCalls::counts();
            EXPECT_GT(n.made, 0) << "the sort spilled";
            EXPECT_EQ(n.letGo, n.made);
            const bool aside = c.checks && !c.onWorker;
            EXPECT_EQ(n.madeAside, aside ? n.made : 0);
            EXPECT_EQ(n.letGoAside, aside ? n.letGo : 0);
        };
        if (c.onWorker) std::thread(sort).join();
        else sort();
        EXPECT_TRUE(ordered);
        if (c.checks && !c.onWorker) {
            EXPECT_GT(checks, 0);
        }
    }
}

}  // namespace
