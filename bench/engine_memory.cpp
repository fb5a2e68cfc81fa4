// What counting the engine's memory costs (EngineMemory.h): every block the engine takes is
// counted to the connection whose work took it, and to the process's figures. Run by hand:
//
//   build/bench/bench_engine_memory
//
// The work: a sorted view of a table, "SELECT * FROM t ORDER BY note" on t(id INTEGER
// PRIMARY KEY, note TEXT) of kRows rows (each note 16 random hex digits, in a file made once
// per run), with PRAGMA temp_store = MEMORY as a user may set it: the engine holds every row
// of the sort in an allocation of its own, so the work is mostly the engine's allocator.
// Each side runs it on one connection per thread, every row stepped through a forward-only
// record set, as the program reads.
//
// Sides, timed by turns a round at a time (each first in every other round): the engine's
// own allocator counting nothing, no figures of the engine's own either (the baseline), and
// the program's allocator with the engine as the build makes it. Between sides the engine is
// shut down and started again with the other's settings (sqlite3_config), every connection
// closed first, so no block crosses from one allocator to the other.
//
// Goal: with two connections sorting at once on two threads (where the work of the two meets
// in whatever the counting shares: the engine's own figures took one mutex of the process
// around every block, and the two threads waited on each other), the program's side at most
// 1.05x the baseline's processor time (all threads of the process), the median of kRounds
// rounds' ratios. The mutex showed as 1.47x and 1.56x processor time (1.67x and 1.81x real
// time) at loads of 6 to 8; without it, 0.99x to 1.00x over three runs at loads of 8 to 10.
// The real time's ratio is printed beside it: with 25 rounds at loads of 31 to 36 it swung
// from 0.89x to 1.11x with the other programs' turns on the cores. One connection's ratios
// are printed too, not judged: the goal is what two at work cost each other; one paid 0.96x
// to 1.03x processor time (the allocator's own work is some 2% of the samples).

#include "bench/support/Goals.h"
#include "platform/db/EngineMemory.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr long long kRows = 200'000;
constexpr int kRounds = 41;
constexpr char kQuery[] = "SELECT * FROM t ORDER BY note";

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

const QString& tableFile() {
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("sort.db"));
        SQLite3Database db(p);
        if (!db.CreateDatabaseFile()) qFatal("bench file");
        db.SQLExecute(QStringLiteral("PRAGMA journal_mode = OFF; CREATE TABLE t(id INTEGER PRIMARY KEY, note TEXT);"
                                     "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < %1) "
                                     "INSERT INTO t SELECT i, hex(randomblob(8)) FROM c;")
                          .arg(kRows));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
        return p;
    }();
    return path;
}

// How the engine starts: its allocator (every member null: the engine's own), and whether it
// keeps figures of its own.
struct Engine {
    sqlite3_mem_methods allocator{};
    int figures = 0;
};

Engine& counting() {
    static Engine engine;
    return engine;
}

void startEngine(const Engine& engine) {
    sqlite3_shutdown();
    sqlite3_config(SQLITE_CONFIG_MEMSTATUS, engine.figures);
    sqlite3_config(SQLITE_CONFIG_MALLOC, &engine.allocator);
    sqlite3_initialize();
}

// One connection's sorted read, every row stepped; answers the rows.
long long sortedRead() {
    SQLite3Database db(tableFile());
    if (!db.Connect()) return -1;
    db.SQLExecute(QStringLiteral("PRAGMA temp_store = MEMORY;"));
    std::unique_ptr<RecordSet> rs = db.SQLSelect(QString::fromLatin1(kQuery), {}, RecordSet::Retention::ForwardOnly);
    long long n = 0;
    for (; rs && !rs->AfterLastRow() && !rs->Error(); rs->MoveNext()) ++n;
    return rs && !rs->Error() ? n : -1;
}

struct Times {
    double real = 0, cpu = 0;
};

// threads connections sorting at once; ok goes false when one did not read every row.
Times sortOn(int threads, bool& ok) {
    QElapsedTimer t;
    const double cpu = Goals::processorSeconds();
    t.start();
    std::vector<long long> rows(threads, 0);
    std::vector<std::thread> running;
    for (int i = 0; i < threads; ++i) running.emplace_back([&rows, i] { rows[i] = sortedRead(); });
    for (std::thread& r : running) r.join();
    const Times times{double(t.nsecsElapsed()) / 1e9, Goals::processorSeconds() - cpu};
    for (const long long n : rows)
        if (n != kRows) ok = false;
    return times;
}

void BM_SortCountedAgainstNot(benchmark::State& state) {
    const int threads = int(state.range(0));
    tableFile();
    const Engine bare;
    Goals::ByTurns real, cpu;
    bool ok = true;
    for (auto _ : state) {
        for (int round = 0; round < kRounds; ++round) {
            // What the first side leaves (a heap grown, a warm cache) favours the second alike.
            Times baseline, measured;
            for (const bool counted : {round % 2 == 1, round % 2 == 0}) {
                startEngine(counted ? counting() : bare);
                (counted ? measured : baseline) = sortOn(threads, ok);
            }
            real.add(baseline.real, measured.real);
            cpu.add(baseline.cpu, measured.cpu);
        }
    }
    if (!ok) state.SkipWithError("a sort did not read every row");
    state.counters["ratio"] = real.ratio();
    state.counters["cpu ratio"] = cpu.ratio();
    state.counters["bare s"] = Goals::median(real.baseline);
    state.counters["counted s"] = Goals::median(real.measured);
}
BENCHMARK(BM_SortCountedAgainstNot)->Arg(2)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The program's allocator and the engine's settings as the build makes them, before the
    // engine's first start.
    sqlite3_shutdown();
    counting().figures = sqlite3_compileoption_used("DEFAULT_MEMSTATUS=0") ? 0 : 1;
    if (!EngineMemory::install() || sqlite3_config(SQLITE_CONFIG_GETMALLOC, &counting().allocator) != SQLITE_OK) {
        std::fprintf(stderr, "the engine started before its memory could be counted\n");
        return 1;
    }
    return Goals::runBenchmarks(argc, argv, [] {
        const std::string what = "sorted view, engine memory counted / not, ";
        const std::string two = "BM_SortCountedAgainstNot/2", one = "BM_SortCountedAgainstNot/1";
        Goals::counterAtMost(what + "2 connections at once, processor time (median of rounds)", two, "cpu ratio",
                             1.05, "x");
        Goals::figure(what + "2 connections at once, real time", Goals::counter(two, "ratio"), "x",
                      "swings with the machine's load");
        Goals::figure(what + "1 connection, processor time", Goals::counter(one, "cpu ratio"), "x",
                      "the goal is two connections at once");
        Goals::figure(what + "1 connection, real time", Goals::counter(one, "ratio"), "x",
                      "the goal is two connections at once");
    });
}
