// The SQL panel running "SELECT * FROM t" over a table of 10,000,000 rows,
// t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL) (made once per run in a
// temporary folder that goes with the run), against a bare sqlite3_step loop that reads
// every column of the same query as the panel's record set does (one call per value, no
// mutex) and the peer's window of it ("SELECT * FROM t LIMIT 50000 OFFSET 0" stepped to
// its end, every value read through the usual calls). Run by hand:
//
//     build/bench/bench_sql_panel
//
// Figures, printed after the runs:
//   first screen  Execute on the SQL page of a main window (offscreen, 800 x 600), up to the
//                 first painted screenful of cells; goal at most 0.1 s;
//   every row     the rest read in slices as the event loop runs them, the first screen
//                 painted after each, to the final status;
//   memory        peak resident (VmHWM) from Execute to a paint of the last row and back to
//                 the first; goal at most 150 MB;
//   event loop    Execute up to the final status with the window's own timer running the
//                 slices and its paints between them, as in the running program, the bare
//                 loop run just before each pass: the median of the passes' ratios at most
//                 2 x (the panel keeps the values of its window and watches its rising keys,
//                 which the bare loop does not: 1.45x to 1.88x over three runs at load
//                 averages of 7 to 9);
//   middle, top   in the finished result, the grid moved to row 5,000,000 and back to row 0,
//                 up to the paint of that row's cells (the walk there runs from its timer):
//                 at most 1.0 x the peer's window there ("SELECT * FROM t LIMIT 50000
//                 OFFSET 5000000", and OFFSET 0, stepped to its end in the same run). The
//                 peer's window and the moves take turns, so both meet the same load. The
//                 peer's own times, taken by hand beside the program on other days (to the
//                 middle 0.20 - 0.25 s, later 0.40 - 0.57 s; back to the top 0.022 s), are
//                 no figures of this run: the moves are shown beside them, not judged;
//   drag          the scroll bar's thumb dragged from the top to the middle in ten moves, the
//                 event loop running between them: from letting go to the paint of the
//                 middle row, at most 1.0 x the peer's window there, and the query run again
//                 once for the drag;
//   without a key "SELECT name, qty, price FROM t", whose rows rise by no integer column, so
//                 that its middle is reached with an OFFSET, not by the key: the engine's own
//                 skip, which the peer's window over the same query takes as well (by turns),
//                 so about as long: at most 1.3 x (1.02x to 1.19x over seven runs at load
//                 averages of 7 to 12).

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "bench/support/Goals.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/StepLoop.h"
#include "bench/support/WidgetBenchMain.h"
#include "controls/chrome/FooterCanvas.h"
#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"
#include "platform/Color.h"
#include "platform/Fonts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace {

constexpr long long kRows = 10'000'000;
constexpr char kQuery[] = "SELECT * FROM t";

struct Fixture : MainWindowBench {
    double mb = 0;  // the highest peak resident size seen, MB
    Fixture() : MainWindowBench(QStringLiteral("million.db"), makeTable) {
        window->DoPanelSQL();
        window->sqlPage().setEditorText(QString::fromLatin1(kQuery));
        QApplication::processEvents();
    }

    static void makeTable(const QString& file) {
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                     "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL);"
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                     " INSERT INTO t SELECT i, 'item ' || i, i % 1000, (abs(random()) % 1000000) / 100.0"
                                     " FROM n;")
                          .arg(kRows));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
    }

    void paint() const { MainWindowBench::paint(window->SQLListBox()); }
};

Fixture* global = nullptr;

void run(benchmark::State& state, const std::string& name, const std::function<double()>& once) {
    for (auto _ : state) {
        const double s = once();
        state.SetIterationTime(s);
        global->keep(name, s);
    }
}

// Every column of every row read at the engine's own speed (one call per value, no mutex,
// as the panel's record set reads them), on a connection of its own, in the same process.
double bareLoop() {
    // One connection for every run, as the panel's stays open: both read from a warm cache.
    static sqlite3* db = [] {
        sqlite3* opened = nullptr;
        sqlite3_open_v2(global->file.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
        return opened;
    }();
    return StepLoop::readValues(db, kQuery);
}

void BM_PeerWindow(benchmark::State& state) {
    run(state, "peer window", [] {
        sqlite3* db = nullptr;
        sqlite3_open_v2(global->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const double s = StepLoop::readAll(db, "SELECT * FROM t LIMIT 50000 OFFSET 0");
        sqlite3_close_v2(db);
        return s;
    });
}

void BM_PanelExecute(benchmark::State& state) {
    run(state, "panel", [] {
        ProcessMemory::resetPeak();
        QElapsedTimer t;
        t.start();
        global->window->sqlPage().SQLExecuteButton_Action();
        global->paint();
        const double s = t.nsecsElapsed() / 1e9;
        SQLPage& page = global->window->sqlPage();
        // The grid paints its first rows between slices, as in the running program.
        while (page.filling()) {
            page.fillSlice();
            global->paint();
        }
        const double all = t.nsecsElapsed() / 1e9;
        global->keep("every row", all);
        SQLQuery* q = page.mSQLQuery.get();
        if (!q || q->numRecords != kRows) qFatal("the query did not show its rows");
        InfiniteListBox* grid = global->window->SQLListBox();
        grid->SetScrollbarValues(-1, kRows);
        global->paint();
        const double last = ProcessMemory::statusMB("VmRSS:");
        grid->SetScrollbarValues(-1, 0);
        global->paint();
        const double peak = ProcessMemory::statusMB("VmHWM:");
        global->mb = std::max(global->mb, peak);
        std::printf("panel: first screen %.3f s, every row %.3f s (%lld rows, status \"%s\"), %.0f MB resident at "
                    "the last row, peak %.0f MB\n",
                    s, all, q->numRecords, qPrintable(global->window->FooterField()->mMessage), last, peak);
        return s;
    });
}

std::vector<double> gEventLoopRatios;  // every row through the event loop / the bare loop, by turns

// Execute to the final status through the event loop, the slices run by the window's timer;
// the bare loop just before, so that both meet the same load.
void BM_PanelEventLoop(benchmark::State& state) {
    run(state, "event loop", [] {
        const double bare = bareLoop();
        global->keep("bare", bare);
        SQLPage& page = global->window->sqlPage();
        QElapsedTimer t;
        t.start();
        page.SQLExecuteButton_Action();
        while (page.filling()) QApplication::processEvents();
        QApplication::processEvents();  // the last paint
        const double s = t.nsecsElapsed() / 1e9;
        if (!page.mSQLQuery || page.mSQLQuery->numRecords != kRows) qFatal("the query did not show its rows");
        gEventLoopRatios.push_back(s / bare);
        return s;
    });
}

// The peer's window in the middle, on a fresh connection as the peer opens its own.
double peerMiddleWindow() {
    sqlite3* db = nullptr;
    sqlite3_open_v2(global->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double s = StepLoop::readAll(db, "SELECT * FROM t LIMIT 50000 OFFSET 5000000");
    sqlite3_close_v2(db);
    return s;
}

// Moves the finished result's grid to row and paints it, the walk there run by its timer;
// answers the seconds, checking the row's cells.
double moveTo(qint64 row, int nameColumn = 1) {
    SQLPage& page = global->window->sqlPage();
    InfiniteListBox* grid = global->window->SQLListBox();
    QElapsedTimer t;
    t.start();
    grid->SetScrollbarValues(-1, row);
    global->paint();
    while (page.walking()) QApplication::processEvents();
    global->paint();
    const double s = t.nsecsElapsed() / 1e9;
    QString text;
    Color colour;
    qint64 dx = 0, dy = 0;
    QImage picture;
    page.SQLListBox_GetData(row, nameColumn, 92, text, colour, dx, dy, picture);
    if (text != QStringLiteral("item %1").arg(row + 1)) qFatal("row %lld shows \"%s\"", row, qPrintable(text));
    return s;
}

// Drags the scroll bar's thumb from the top to row in steps, the event loop running
// between them as mouse moves would, and lets it go; answers the seconds from letting go
// to the paint of the row's cells, and the times the query ran again for the drag.
double dragTo(qint64 row, long long* runs) {
    SQLPage& page = global->window->sqlPage();
    InfiniteListBox* grid = global->window->SQLListBox();
    const long long before = page.mSQLQuery->rs->runsBehind();
    grid->VScrollBar->setSliderDown(true);
    constexpr int kMoves = 10;
    for (int i = 1; i <= kMoves; ++i) {
        grid->VScrollBar->setSliderPosition(int(row * i / kMoves));
        global->paint();
        QApplication::processEvents();
    }
    QElapsedTimer t;
    t.start();
    grid->VScrollBar->setSliderDown(false);
    while (page.walking()) QApplication::processEvents();
    global->paint();
    const double s = t.nsecsElapsed() / 1e9;
    *runs = page.mSQLQuery->rs->runsBehind() - before;
    QString text;
    Color colour;
    qint64 dx = 0, dy = 0;
    QImage picture;
    page.SQLListBox_GetData(row, 1, 92, text, colour, dx, dy, picture);
    if (text != QStringLiteral("item %1").arg(row + 1)) qFatal("row %lld shows \"%s\" after a drag", row, qPrintable(text));
    return s;
}

long long gRunsPerDrag = -1;  // the most runs one drag took

// The peer's window there and the grid's moves by turns, so that both meet the same load.
void BM_FarJump(benchmark::State& state) {
    SQLPage& page = global->window->sqlPage();
    if (!page.mSQLQuery || page.mSQLQuery->numRecords != kRows || page.filling()) {
        page.SQLExecuteButton_Action();
        while (page.filling()) QApplication::processEvents();
    }
    for (auto _ : state) {
        const double window = peerMiddleWindow();
        const double middle = moveTo(kRows / 2);
        const double top = moveTo(0);
        long long runs = 0;
        const double dragged = dragTo(kRows / 2, &runs);
        moveTo(0);
        gRunsPerDrag = std::max(gRunsPerDrag, runs);
        global->keep("peer middle window", window);
        global->keep("middle", middle);
        global->keep("top", top);
        global->keep("drag", dragged);
        std::printf("far jump: peer's window %.3f s, middle %.3f s, back to the top %.3f s, drag to the middle %.3f s "
                    "after letting go (%lld runs)\n",
                    window, middle, top, dragged, runs);
        state.SetIterationTime(middle + top);
    }
}

// A result with no key rising through it (no integer column of it rises row by row): the
// middle is reached with an OFFSET, the engine walking its cursor there. Against the
// peer's window over the same query, by turns.
constexpr char kNoKeyQuery[] = "SELECT name, qty, price FROM t";

void BM_FarJumpWithoutKey(benchmark::State& state) {
    SQLPage& page = global->window->sqlPage();
    page.setEditorText(QString::fromLatin1(kNoKeyQuery));
    page.SQLExecuteButton_Action();
    while (page.filling()) QApplication::processEvents();
    if (!page.mSQLQuery || page.mSQLQuery->numRecords != kRows) qFatal("the query did not show its rows");
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(global->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        const double window = StepLoop::readAll(db, "SELECT name, qty, price FROM t LIMIT 50000 OFFSET 5000000");
        sqlite3_close_v2(db);
        const double middle = moveTo(kRows / 2, 0);
        moveTo(0, 0);
        global->keep("peer middle window, no key", window);
        global->keep("middle, no key", middle);
        std::printf("far jump without a key: peer's window %.3f s, middle %.3f s\n", window, middle);
        state.SetIterationTime(middle);
    }
    page.setEditorText(QString::fromLatin1(kQuery));
}

BENCHMARK(BM_PeerWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelExecute)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelEventLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarJump)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FarJumpWithoutKey)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// One goal as a line a script can read, counted in the run's tally (a negative figure was
// not measured).
void goal(const char* what, double figure, double limit, const char* unit) {
    Goals::atMost(what, figure < 0 ? Goals::kNotMeasured : figure, limit, unit);
}

// The goals of reading the rest and of far jumps.
void largeWorkGoals(const Fixture& f) {
    auto seconds = [&](const char* name) {
        const auto it = f.best.find(name);
        return it == f.best.end() ? -1.0 : it->second;
    };
    auto ratio = [&](const char* a, const char* b) {
        const double x = seconds(a), y = seconds(b);
        return x < 0 || y <= 0 ? -1.0 : x / y;
    };
    std::printf("\nevery row through the event loop %.3f s, bare loop %.3f s; the middle %.3f s (peer's window there "
                "%.3f s); back to the top %.3f s (peer's window %.3f s)\n",
                seconds("event loop"), seconds("bare"), seconds("middle"), seconds("peer middle window"),
                seconds("top"), seconds("peer window"));
    std::vector<double> turns = gEventLoopRatios;
    std::sort(turns.begin(), turns.end());
    goal("every row through the event loop / bare step loop, in turns (median)",
         turns.empty() ? -1.0 : turns[turns.size() / 2], 2.0, "x");
    goal("the middle of the finished result / the peer's window there", ratio("middle", "peer middle window"), 1.0, "x");
    goal("the middle after a drag of the thumb / the peer's window there", ratio("drag", "peer middle window"), 1.0, "x");
    goal("runs of the query for one drag of the thumb", double(gRunsPerDrag), 1, "runs");
    // The engine's own skip, which the peer's window takes too: about as much, not less.
    goal("the middle of a result without a key / the peer's window there", ratio("middle, no key", "peer middle window, no key"),
         1.3, "x");
    goal("back to the top / the peer's window", ratio("top", "peer window"), 1.0, "x");
    const auto figure = [&](const char* what, const char* name, const char* peer) {
        Goals::figure(what, seconds(name) < 0 ? Goals::kNotMeasured : seconds(name), "s",
                      std::string("the peer's own was timed by hand on other days, ") + peer);
    };
    figure("the middle of the finished result", "middle", "0.20-0.25 s and 0.40-0.57 s");
    figure("back to the top", "top", "0.022 s");
}

void summary(const Fixture& f) {
    auto seconds = [&](const char* name) {
        const auto it = f.best.find(name);
        return it == f.best.end() ? -1.0 : it->second;
    };
    std::printf("\nfirst screen %.3f s (goal <= 0.1), peer's window %.3f s; every row %.3f s, bare loop %.3f s; "
                "peak %.0f MB resident (goal <= 150)\n",
                seconds("panel"), seconds("peer window"), seconds("every row"), seconds("bare"), f.mb);
    const auto measured = [](double v) { return v < 0 ? Goals::kNotMeasured : v; };
    Goals::atMost("first screen", measured(seconds("panel")), 0.1, "s");
    Goals::atMost("peak resident", f.mb > 0 ? f.mb : Goals::kNotMeasured, 150, "MB");
}

}  // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks<Fixture>(argc, argv, global, [](const Fixture& f) {
        summary(f);
        largeWorkGoals(f);
    });
}
