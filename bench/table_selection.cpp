// A long session on one window: a table of 20,000 rows, t(id INTEGER PRIMARY KEY, name TEXT,
// qty INTEGER, price REAL), selected in the Data page's tree 1,000 times (another table, u,
// selected in between), each time read to its end through the event loop and painted, as a
// user clicking back and forth sees it; and the Log page written to 11,000 times. Run by
// hand:
//
//     build/bench/bench_table_selection
//
// Goals, printed after the runs:
//   heap      growth per selection of t over selections 101 to 1,000 (the first hundred
//             warm the caches): under 4 KB, i.e. flat;
//   time      selections 901 to 1,000 against selections 1 to 100: at most 1.5 x;
//   log       appends 10,001 to 11,000 to the shown log against appends 1 to 1,000: at most
//             1.5 x (the log's bound holds whatever came before).
// Both ratios compare medians of the processor time of the benchmark's thread. Each compared
// selection is taken over a fixed reference timed just after it (t read to its end on a
// connection of its own): a machine here runs for minutes at one speed, then at 1.4 times
// it, and the first hundred and the last met different speeds (1.67 x once, 1.0 x in the
// runs before and after). Each compared append likewise, over t's first 10,000 rows read
// (the appends read 1.74 x once without it).
//
// Heap figures come from the allocator (mallinfo2): every block the process keeps.

#include "bench/support/MainWindowBench.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/StepLoop.h"
#include "bench/support/WidgetBenchMain.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "controls/sourcelist/SourceList.h"
#include "mainwindow/pages/data/DataPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <ctime>
#include <malloc.h>
#include <algorithm>
#include <vector>

namespace {

constexpr int kRows = 20'000;
constexpr int kSelections = 1'000;
constexpr int kWarmUp = 100;  // selections before the heap's baseline
constexpr int kCompared = 100;
constexpr int kAppends = 11'000;
constexpr int kAppendsCompared = 1'000;

double heapInUse() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

struct Fixture : MainWindowBench {
    // Not measured until their case runs (a heap that shrank is a figure too).
    double heapPerSelection = Goals::kNotMeasured;
    double selectionRatio = Goals::kNotMeasured;
    double appendRatio = Goals::kNotMeasured;

    Fixture() : MainWindowBench(QStringLiteral("selection.db"), makeTables) {}

    static void makeTables(const QString& file) {
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL);"
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                     " INSERT INTO t SELECT i, 'item ' || i, i % 100, (i * 7919 % 100000) / 100.0"
                                     " FROM n;"
                                     "CREATE TABLE u(a, b); INSERT INTO u VALUES (1, 'one'), (2, 'two');")
                          .arg(kRows));
        if (db.Error()) qFatal("bench tables: %s", qPrintable(db.ErrorMessage()));
    }

    // Selects the tree's row (TABLES: t is row 1, u row 2), reads the table to its end
    // through the event loop and paints the grid.
    void select(int row) const {
        window->DataSourceListbox()->setListIndex(row);
        QApplication::processEvents();
        while (window->dataPage().filling()) QApplication::processEvents();
        paint(window->DataListBox());
    }
};

Fixture* global = nullptr;

// Seconds of processor time of this thread: other processes' load on a shared machine does
// not inflate it, and the work measured neither waits nor runs other processes.
double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Times steps 0..steps-1 of a loop (processor time) and keeps the times of the first and the
// last `compared` of them; their medians are compared, so that a step another process's
// burst slowed does not decide. With a reference, each kept time is over the reference's,
// timed just after the step.
struct FirstAndLast {
    int steps, compared;
    std::function<void()> reference = {};
    std::vector<double> first, last;
    std::vector<double> firstBare, lastBare;  // the steps' own times, with a reference
    template <typename Step>
    void time(int i, Step&& step) {
        const bool kept = i < compared || i >= steps - compared;
        double start = threadSeconds();
        step();
        double s = threadSeconds() - start;
        if (!kept) return;
        if (reference) {
            (i < compared ? firstBare : lastBare).push_back(s);
            start = threadSeconds();
            reference();
            s /= std::max(1e-9, threadSeconds() - start);
        }
        (i < compared ? first : last).push_back(s);
    }
    static double median(const std::vector<double>& v) { return Goals::median(v); }
    double firstMedian() const { return median(first); }
    double lastMedian() const { return median(last); }
    double ratio() const { return median(last) / median(first); }
};

void BM_SelectTable1000Times(benchmark::State& state) {
    for (auto _ : state) {
        Fixture& f = *global;
        f.window->DoPanelData();
        QElapsedTimer clock;
        clock.start();
        sqlite3* peer = nullptr;
        sqlite3_open_v2(f.file.toUtf8().constData(), &peer, SQLITE_OPEN_READONLY, nullptr);
        FirstAndLast times{kSelections, kCompared, [peer] { StepLoop::readAll(peer, "SELECT rowid, * FROM t"); }};
        double heapBase = 0;
        for (int i = 0; i < kSelections; ++i) {
            times.time(i, [&] {
                f.select(2);
                f.select(1);
            });
            if (i + 1 == kWarmUp) {
                malloc_trim(0);
                heapBase = heapInUse();
            }
        }
        const DataQuery* q = f.window->dataPage().mDataQuery.get();
        if (!q || q->numRecords != kRows) state.SkipWithError("t was not read to its end");
        malloc_trim(0);
        f.heapPerSelection = (heapInUse() - heapBase) / (kSelections - kWarmUp);
        sqlite3_close_v2(peer);
        f.selectionRatio = times.ratio();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        std::printf("selections: median %.2f x the reference (%.2f ms) over the first %d, %.2f x (%.2f ms) over the "
                    "last %d; heap %+.0f bytes a selection after the first %d; %.0f MB resident\n",
                    times.firstMedian(), FirstAndLast::median(times.firstBare) * 1e3, kCompared, times.lastMedian(),
                    FirstAndLast::median(times.lastBare) * 1e3, kCompared, f.heapPerSelection,
                    kWarmUp, ProcessMemory::statusMB("VmRSS:"));
    }
}

void BM_LogAppend11000Times(benchmark::State& state) {
    for (auto _ : state) {
        Fixture& f = *global;
        f.window->DoPanelLog();
        QElapsedTimer clock;
        clock.start();
        // Each compared append over a fixed reference timed just after it, as the selections.
        sqlite3* peer = nullptr;
        sqlite3_open_v2(f.file.toUtf8().constData(), &peer, SQLITE_OPEN_READONLY, nullptr);
        FirstAndLast times{kAppends, kAppendsCompared,
                           [peer] { StepLoop::readAll(peer, "SELECT rowid, * FROM t LIMIT 10000"); }};
        for (int i = 0; i < kAppends; ++i)
            times.time(i, [&] { f.window->AddLog(QStringLiteral("SELECT name, qty FROM t WHERE id = %1;").arg(i)); });
        sqlite3_close_v2(peer);
        f.appendRatio = times.ratio();
        state.SetIterationTime(clock.nsecsElapsed() / 1e9);
        std::printf("log: median %.2f x the reference (%.3f ms) an append over the first %d, %.2f x (%.3f ms) over "
                    "the last %d of %d\n",
                    times.firstMedian(), FirstAndLast::median(times.firstBare) * 1e3, kAppendsCompared,
                    times.lastMedian(), FirstAndLast::median(times.lastBare) * 1e3, kAppendsCompared, kAppends);
        f.window->DoPanelData();
    }
}

BENCHMARK(BM_SelectTable1000Times)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LogAppend11000Times)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void goals(const Fixture& f) {
    Goals::below("heap growth per selection of t after the first 100", f.heapPerSelection, 4096, "bytes");
    Goals::atMost("selections 901-1000 against 1-100", f.selectionRatio, 1.5, "x");
    Goals::atMost("log appends 10001-11000 against 1-1000", f.appendRatio, 1.5, "x");
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, goals); }
