// A commit's waits for the disk handed to a worker thread (DiskWaits.h) against the same
// waits in place: INSERTs, each its own transaction (its journal synced, the database synced,
// the journal deleted), on a connection whose progress check is set on the main thread, so
// its waits run aside, and on one without a check, whose waits run in place; at synchronous
// FULL and NORMAL, each side on a file of its own in a temporary folder. Run by hand:
//
//     build/bench/bench_disk_waits
//
// A figure is the processor time of the whole process (the worker thread's included) for a
// batch of 50 commits; the sides run by turns in pairs of batches, each first every other
// time, 2,000 commits a side a round, three rounds. Goal at each level: the median of the
// pairs' ratios at most 1.1x. The machine's load moves one side's time from one batch to the
// next by up to 2x, which a pair's two sides meet alike. On a virtual machine of 8 processors
// a commit in place took 250 to 470 us of processor time and a hand-over about 7 us (two
// switches on one processor, four to five futex calls through a mutex and two conditions;
// 21 us where the worker ran on another processor), four of them a commit at FULL, three at
// NORMAL: the figure read 1.09x to 1.13x at FULL and 1.09x to 1.11x at NORMAL over three
// runs at a load average of 3, and 1.0x to 1.3x at loads of 10 to 30. With two to three
// futex calls a hand-over (each side sleeping on a word of its own, a wake only where the
// other side sleeps) it read 1.05x to 1.14x at FULL and 1.04x to 1.11x at NORMAL over six
// runs at a load of 2, where the mutex's read 1.08x to 1.18x and 1.11x to 1.14x by turns. A
// hand-over that looked for the other side's word for 200 us, giving way meanwhile, before
// it slept read 3.1x at a load of 3 and 1.5x to 2.8x above.

#include "bench/support/Goals.h"
#include "platform/db/SQLite3Database.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCommits = 2000;
constexpr int kRounds = 3;
constexpr int kBatch = 50;

// A file of its own with t(x), at the level given.
struct Side {
    Side(const QTemporaryDir& dir, const char* name, const char* level) : db(dir.filePath(QString::fromLatin1(name))) {
        if (!db.CreateDatabaseFile()) qFatal("the bench file: %s", qPrintable(db.ErrorMessage()));
        db.SQLExecute(QStringLiteral("PRAGMA synchronous = %1; CREATE TABLE t(x);").arg(QString::fromLatin1(level)));
        if (db.Error()) qFatal("the bench table: %s", qPrintable(db.ErrorMessage()));
    }
    // The process's processor seconds for n INSERTs, each committed on its own, with a
    // progress check (as the window's connection has one) or without. The check is set only
    // while its side runs: no connection of the thread has one while the other side runs.
    double commits(int n, bool watched) {
        if (watched) db.SetProgressHandler(1000, [] { return false; });
        const double before = Goals::processorSeconds();
        for (int i = 0; i < n; ++i) db.SQLExecute(QStringLiteral("INSERT INTO t VALUES ('a row of the bench');"));
        const double spent = Goals::processorSeconds() - before;
        db.SetProgressHandler(0, nullptr);
        if (db.Error()) qFatal("the bench's insert: %s", qPrintable(db.ErrorMessage()));
        return spent;
    }
    SQLite3Database db;
};

void autocommitInserts(benchmark::State& state, const char* level) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabloria-bench-disk-waits-XXXXXX"));
    Side inPlace(dir, "in-place.db", level), aside(dir, "aside.db", level);
    Goals::ByTurns pairs;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            // The commits in pairs of batches, each side first every other time: the two of
            // a pair meet the machine's load alike.
            for (int pair = 0; pair < kCommits / kBatch; ++pair) {
                const bool inPlaceFirst = pair % 2 == 0;
                const double first = inPlaceFirst ? inPlace.commits(kBatch, false) : aside.commits(kBatch, true);
                const double second = inPlaceFirst ? aside.commits(kBatch, true) : inPlace.commits(kBatch, false);
                pairs.add(inPlaceFirst ? first : second, inPlaceFirst ? second : first);
            }
            std::printf("synchronous = %s, round %d: median of the pairs so far: in place %.4f s, aside %.4f s of "
                        "processor time for %d commits, ratio %.3f\n",
                        level, round + 1, Goals::median(pairs.baseline), Goals::median(pairs.measured), kBatch,
                        pairs.ratio());
            std::fflush(stdout);
        }
    state.counters["in place s"] = Goals::median(pairs.baseline);
    state.counters["aside s"] = Goals::median(pairs.measured);
    state.counters["ratio"] = pairs.ratio();
}

void BM_AutocommitInsertsFull(benchmark::State& state) { autocommitInserts(state, "FULL"); }
void BM_AutocommitInsertsNormal(benchmark::State& state) { autocommitInserts(state, "NORMAL"); }
BENCHMARK(BM_AutocommitInsertsFull)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutocommitInsertsNormal)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The waits go aside only on the main thread of an application, as in the program.
    QCoreApplication app(argc, argv);
    return Goals::runBenchmarks(argc, argv, [] {
        Goals::counterAtMost("processor time of autocommit INSERTs at FULL, waits aside / in place (median of 120 "
                             "pairs of 50 commits, 3 rounds of 2,000)",
                             "BM_AutocommitInsertsFull", "ratio", 1.1, "x");
        Goals::counterAtMost("processor time of autocommit INSERTs at NORMAL, waits aside / in place (median of "
                             "120 pairs of 50 commits, 3 rounds of 2,000)",
                             "BM_AutocommitInsertsNormal", "ratio", 1.1, "x");
    });
}
