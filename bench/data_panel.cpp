// The Data panel over a table of 10,000,000 rows, t(id INTEGER PRIMARY KEY, name TEXT,
// qty INTEGER, price REAL) with an index on qty (made once per run in a temporary folder
// that goes with the run), against the work a pager of LIMIT/OFFSET windows does on the
// same file in the same run ("peer": "SELECT rowid, * FROM t LIMIT 50000 OFFSET 0" stepped
// to its end, and the same with ORDER BY price or WHERE qty = 5) and the sqlite3 tool's
// "SELECT rowid FROM t ORDER BY price". Run by hand (the table takes a minute to make):
//
//     build/bench/bench_data_panel
//
// Figures, printed after the runs (first painted screen: the Data page of a main window,
// offscreen, 800 x 600, from the click to its first screenful painted):
//   open      t to its first painted screen: goal at most 0.1 s, at most 2 x the same on
//             a table of 10,000 rows (screens of 1 to 4 ms: 1.00x to 1.55x over five runs at
//             load averages of 2 to 9), and at most 0.4 x the peer's window (against a window
//             of 15 to 36 ms: 0.04x to 0.24x over four runs at load averages of 4 to 9);
//   sort      a header click on price (no index) to the first painted screen: at most 1.0 x
//             the peer's ORDER BY window; the full order read to its end at most 1.2 x the
//             tool's sort, by the median of five rounds by turns (the tool, then the click):
//             a machine here runs a 10,000,000-row sort at 7.4 s for minutes, then at 10.5 s,
//             and the best of each side, taken minutes apart, swung from 0.72 x to 1.43 x (the
//             rounds of one run still read 0.97 x to 1.23 x: the speed can change between
//             the two sides of a round);
//   indexed   a header click on qty (indexed) to the first painted screen, for comparison;
//   filter    a filter qty = 5 to the first painted screen: at most 1.0 x the peer's
//             filtered window;
//   memory    resident after the full row id list of t is read: at most 100 MB;
//   scrolling a header click on price with the rest read through the event loop, as in the
//             running program, and a wheel turn over the grid 1.5 s after the click (a
//             timer), while the full order is still being read: the turn answered within
//             0.1 s of its time and the view moved by it then (a turn answered late, or
//             after the order was read, did not scroll the sorting grid), and the first
//             screen within 1.0 x the peer's ORDER BY window. The peer's own first sorted
//             rows, timed by hand beside the program on other days (1.6 s, later 2.9 -
//             4.1 s), are no figure of this run: the first screen is shown beside them,
//             not judged. The peer's window runs before each click, by turns, and the first
//             screen is judged by the median of the rounds' ratios.

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "bench/support/Goals.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/ProcessMemory.h"
#include "bench/support/StepLoop.h"
#include "bench/support/WidgetBenchMain.h"
#include "controls/grid/GridCanvas.h"
#include "controls/grid/InfiniteListBox.h"
#include "controls/grid/QueryRecords.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/data/DataPage.h"
#include "mainwindow/pages/data/FilterRows.h"
#include "platform/Fonts.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {

constexpr long long kRows = 10'000'000;
constexpr long long kSmallRows = 10'000;

using ProcessMemory::resetPeak;
using ProcessMemory::statusMB;

struct Fixture : MainWindowBench {
    std::map<std::string, double> mb;
    double lastFull = -1;  // seconds from the last click to its full order

    Fixture() : MainWindowBench(QStringLiteral("ten-million.db"), makeTable) {}

    static void makeTable(const QString& file) {
        QElapsedTimer t;
        t.start();
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                     "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL);"
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                     " INSERT INTO t SELECT i, 'item ' || i, i % 1000, (abs(random()) % 1000000) / 100.0"
                                     " FROM n;"
                                     "CREATE INDEX t_qty ON t(qty);"
                                     "CREATE TABLE small(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL);"
                                     "INSERT INTO small SELECT * FROM t WHERE id <= %2;")
                          .arg(kRows)
                          .arg(kSmallRows));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
        db.Close();
        std::printf("made %lld rows in %.1f s, %.0f MB\n", kRows, t.nsecsElapsed() / 1e9,
                    QFile(file).size() / 1048576.0);
    }

    DataPage& page() const { return window->dataPage(); }

    // The grid's first screenful, painted.
    void paint() const { MainWindowBench::paint(window->DataListBox()); }

    // Reads the rest of the shown query, as the event loop's slices would.
    void fill() const {
        while (page().filling()) page().fillSlice();
    }
};

Fixture* global = nullptr;

// The peer's window: a statement stepped to its end on a connection of its own, every
// column of every row read; value bound to ?1 when given.
double peerLoop(const char* sql, const char* value = nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(global->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const double s = StepLoop::readAll(db, sql, value);
    sqlite3_close_v2(db);
    return s;
}

void run(benchmark::State& state, const std::string& name, const std::function<double()>& once) {
    for (auto _ : state) {
        const double s = once();
        state.SetIterationTime(s);
        global->keep(name, s);
    }
}

void BM_PeerWindow(benchmark::State& state) {
    run(state, "peer window", [] { return peerLoop("SELECT rowid, * FROM t LIMIT 50000 OFFSET 0"); });
}

void BM_PeerSortWindow(benchmark::State& state) {
    run(state, "peer sort window", [] { return peerLoop("SELECT rowid, * FROM t ORDER BY price LIMIT 50000 OFFSET 0"); });
}

void BM_PeerFilterWindow(benchmark::State& state) {
    run(state, "peer filter window",
        [] { return peerLoop("SELECT rowid, * FROM t WHERE qty = ?1 LIMIT 50000 OFFSET 0", "5"); });
}

// The sqlite3 tool's own sort of the same file, its output thrown away, in seconds.
double toolSort() {
    QProcess tool;
    tool.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer t;
    t.start();
    tool.start(QStringLiteral("/usr/bin/sqlite3"), {global->file, QStringLiteral("SELECT rowid FROM t ORDER BY price")});
    if (!tool.waitForFinished(600000) || tool.exitCode() != 0) qFatal("the sqlite3 tool failed");
    return t.nsecsElapsed() / 1e9;
}

// Each round's full order over the tool's sort just before it.
std::vector<double> sortRounds;
// Each round's first screen through the event loop over the peer's window just before it.
std::vector<double> scrollableRounds;

// Shows a table from nothing shown to its first painted screen.
double openToPaint(const QString& table) {
    global->page().DataSourceListbox_NoSelection();
    QElapsedTimer t;
    t.start();
    if (!global->page().SelectDataSourceListBox(table, 1, QString(), true)) qFatal("open failed");
    global->paint();
    return t.nsecsElapsed() / 1e9;
}

void BM_PanelOpenSmall(benchmark::State& state) {
    run(state, "open small", [] { return openToPaint(QStringLiteral("small")); });
}

void BM_PanelOpen(benchmark::State& state) {
    run(state, "open", [] {
        const double s = openToPaint(QStringLiteral("t"));
        QElapsedTimer t;
        t.start();
        global->fill();
        const double full = t.nsecsElapsed() / 1e9 + s;
        global->keep("open full list", full);
        if (global->page().mDataQuery->numRecords != kRows) qFatal("the panel did not read every row id");
        // The first time, in a process that has not held a list yet: later ones find the
        // allocator keeping the freed row ids of the one before for reuse.
        if (!global->mb.count("full list rss")) global->mb["full list rss"] = statusMB("VmRSS:");
        std::printf("open: first screen %.3f s, every row id %.3f s (%lld), %.0f MB resident after, row ids in %.0f MB\n",
                    s, full, global->page().mDataQuery->numRecords, global->mb["full list rss"],
                    global->page().mDataQuery->rs->BytesHeld() / 1048576.0);
        return s;
    });
}

// A header click on column from t shown in full, to the first painted screen; then the
// rest read, whose time from the click is kept as fullName.
double sortToPaint(const char* column, const std::string& fullName) {
    const auto* shown = global->page().mDataQuery.get();
    if (!shown || shown->Name != QLatin1String("t") || !shown->SortBy.isEmpty()) openToPaint("t");
    global->fill();
    resetPeak();
    QElapsedTimer t;
    t.start();
    global->page().DataListBox_SortBy(QString::fromLatin1(column), true);
    global->paint();
    const double s = t.nsecsElapsed() / 1e9;
    global->fill();
    const double full = t.nsecsElapsed() / 1e9;
    global->keep(fullName, full);
    global->lastFull = full;
    global->mb[fullName + " peak"] = statusMB("VmHWM:");
    std::printf("sort by %s: first screen %.3f s, full order %.3f s (%lld rows), peak %.0f MB resident\n", column, s,
                full, global->page().mDataQuery->numRecords, global->mb[fullName + " peak"]);
    return s;
}

void BM_PanelSort(benchmark::State& state) {
    run(state, "sort", [] {
        const double tool = toolSort();
        global->keep("tool sort", tool);
        const double first = sortToPaint("price", "sort full order");
        const double full = global->lastFull;
        std::printf("round: the tool's sort %.3f s, full order %.2f x it\n", tool, full / tool);
        sortRounds.push_back(full / std::max(1e-9, tool));
        return first;
    });
}

void BM_PanelIndexedSort(benchmark::State& state) {
    run(state, "indexed sort", [] { return sortToPaint("qty", "indexed sort full order"); });
}

void BM_PanelFilter(benchmark::State& state) {
    Database& dbm = *global->window->dbm;
    FilterRows::Filter f;
    f.tablename = QStringLiteral("t");
    f.column = QStringLiteral("qty");
    f.condition = QStringLiteral("is");
    f.conditiontag = QStringLiteral("=");
    f.sqlpattern = QStringLiteral("'$'");
    f.value = QStringLiteral("5");
    f.sql = FilterRows::ConditionSql(f.column, f.conditiontag, f.sqlpattern);
    FilterRows::Insert(dbm, f);
    run(state, "filter", [] {
        const double s = openToPaint(QStringLiteral("t"));
        global->fill();
        std::printf("filter: first screen %.4f s, %lld rows in all\n", s, global->page().mDataQuery->numRecords);
        return s;
    });
    dbm.SQLExecute(QStringLiteral("DELETE FROM filter;"));
    global->page().DataSourceListbox_NoSelection();
}

// A wheel turn as the window system hands it to the window, which passes it on to the
// widget under the pointer unless a modal window blocks it.
void wheelOver(QWidget* target, int angle) {
    QWidget* top = target->window();
    const QPointF local = target->mapTo(top, target->rect().center());
    QWheelEvent e(local, top->mapToGlobal(local), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(top->windowHandle(), &e);
}

// How late a wheel turn may be answered after its time, seconds.
constexpr double kWheelLateGoal = 0.1;

struct Scrolling {
    double first = -1;   // seconds from the click to the first painted screen
    double late = -1;    // how late the wheel turn was answered after its time (the worst run)
    int runs = 0, moved = 0;  // runs, and those whose turn moved the view on time, mid-sort
};
Scrolling scrolling;

// A header click on price through the event loop, a wheel turn 1.5 s after it; the peer's
// ORDER BY window just before, so that both meet the same load.
void BM_SortScrollable(benchmark::State& state) {
    run(state, "sort scrollable", [] {
        const double peer = peerLoop("SELECT rowid, * FROM t ORDER BY price LIMIT 50000 OFFSET 0");
        global->keep("peer sort window, by turns", peer);
        DataPage& page = global->page();
        if (!page.mDataQuery || page.mDataQuery->Name != QLatin1String("t") || !page.mDataQuery->SortBy.isEmpty())
            openToPaint("t");
        while (page.filling()) QApplication::processEvents();
        InfiniteListBox* grid = global->window->DataListBox();
        grid->SetScrollbarValues(-1, 0);
        QElapsedTimer t;
        t.start();
        double late = -1;
        bool moved = false, sorting = false, clicked = false;
        QTimer::singleShot(1500, [&] {
            late = t.nsecsElapsed() / 1e9 - 1.5;
            // The click's first rows, or the rest of the order, still being read.
            sorting = !clicked || page.filling();
            const qint64 before = grid->VScrollBarValue();
            wheelOver(grid->CanvasListBox, -120);
            moved = grid->VScrollBarValue() > before;
        });
        page.DataListBox_SortBy(QStringLiteral("price"), true);
        clicked = true;
        global->paint();
        const double first = t.nsecsElapsed() / 1e9;
        while (page.filling() || late < 0) QApplication::processEvents();
        const double all = t.nsecsElapsed() / 1e9;
        std::printf("sort scrollable: first screen %.3f s, wheel at 1.5 s answered %.3f s late %s, view %s, full "
                    "order %.3f s\n",
                    first, late, sorting ? "while sorting" : "after the sort", moved ? "moved" : "did NOT move", all);
        scrollableRounds.push_back(first / std::max(1e-9, peer));
        if (scrolling.first < 0 || first < scrolling.first) scrolling.first = first;
        if (late > scrolling.late) scrolling.late = late;
        ++scrolling.runs;
        scrolling.moved += moved && sorting && late <= kWheelLateGoal ? 1 : 0;
        // Back to the table's own order for the next case.
        openToPaint("t");
        while (page.filling()) QApplication::processEvents();
        return first;
    });
}

BENCHMARK(BM_PeerWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerSortWindow)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerFilterWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelOpenSmall)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelOpen)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelSort)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelIndexedSort)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFilter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortScrollable)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void scrollingGoals(const Fixture&) {
    const double first = scrolling.first < 0 ? Goals::kNotMeasured : scrolling.first;
    Goals::atMost("sort through the event loop: first screen / the peer's ORDER BY window (median of " +
                      std::to_string(scrollableRounds.size()) + " rounds by turns)",
                  Goals::median(scrollableRounds), 1.0, "x");
    Goals::figure("sort through the event loop: first screen", first, "s",
                  "the peer's own first sorted rows were timed by hand on other days, 1.6 s and 2.9-4.1 s");
    Goals::atMost("sort through the event loop: the wheel turn at 1.5 s answered late by",
                  scrolling.late < 0 ? Goals::kNotMeasured : scrolling.late, kWheelLateGoal, "s");
    const std::string moved = "sort: runs where the wheel turn at 1.5 s moved the view on time, mid-sort";
    if (scrolling.runs == 0) Goals::notMeasured(moved);
    else Goals::atLeast(moved, scrolling.moved, scrolling.runs, "of " + std::to_string(scrolling.runs));
}

void summary(const Fixture& f) {
    auto seconds = [&](const char* name) {
        const auto it = f.best.find(name);
        return it == f.best.end() ? -1.0 : it->second;
    };
    auto ratio = [&](const char* a, const char* b) {
        const double x = seconds(a), y = seconds(b);
        return x < 0 || y <= 0 ? -1.0 : x / y;
    };
    auto mb = [&](const std::string& name) {
        const auto it = f.mb.find(name);
        return it == f.mb.end() ? -1.0 : it->second;
    };
    std::printf("\nbest of each (seconds):\n");
    for (const auto& [name, s] : f.best) std::printf("  %-24s %8.3f\n", name.c_str(), s);
    std::printf("open:    %.3f s to the first screen (goal <= 0.1); %.2f x the 10,000-row table (goal <= 2); "
                "%.2f x the peer's window %.3f s (goal <= 0.4)\n",
                seconds("open"), ratio("open", "open small"), ratio("open", "peer window"), seconds("peer window"));
    std::printf("sort:    %.3f s to the first screen, %.2f x the peer's ORDER BY window %.3f s (goal <= 1.0); full "
                "order %.3f s, the tool's sort %.3f s (best of each), %.2f x it by the median round (goal <= 1.2); "
                "peak %.0f MB resident\n",
                seconds("sort"), ratio("sort", "peer sort window"), seconds("peer sort window"),
                seconds("sort full order"), seconds("tool sort"), Goals::median(sortRounds), mb("sort full order peak"));
    std::printf("indexed: %.3f s to the first screen, full order %.3f s\n", seconds("indexed sort"),
                seconds("indexed sort full order"));
    std::printf("filter:  %.4f s to the first screen, %.2f x the peer's filtered window %.4f s (goal <= 1.0)\n",
                seconds("filter"), ratio("filter", "peer filter window"), seconds("peer filter window"));
    std::printf("memory:  %.0f MB resident after every row id of t (goal <= 100)\n", mb("full list rss"));
    const auto measured = [](double v) { return v < 0 ? Goals::kNotMeasured : v; };
    Goals::atMost("open: first screen", measured(seconds("open")), 0.1, "s");
    Goals::atMost("open: first screen / the 10,000-row table's", measured(ratio("open", "open small")), 2, "x");
    Goals::atMost("open: first screen / the peer's window", measured(ratio("open", "peer window")), 0.4, "x");
    Goals::atMost("sort: first screen / the peer's ORDER BY window", measured(ratio("sort", "peer sort window")), 1.0,
                  "x");
    Goals::atMost("sort: full order / the tool's sort (median of " + std::to_string(sortRounds.size()) +
                      " rounds by turns)",
                  Goals::median(sortRounds), 1.2, "x");
    Goals::atMost("filter: first screen / the peer's filtered window", measured(ratio("filter", "peer filter window")),
                  1.0, "x");
    Goals::atMost("memory after every row id", measured(mb("full list rss")), 100, "MB");
}

}  // namespace

int main(int argc, char** argv) {
    return runWidgetBenchmarks<Fixture>(argc, argv, global, [](const Fixture& f) {
        summary(f);
        scrollingGoals(f);
    });
}
