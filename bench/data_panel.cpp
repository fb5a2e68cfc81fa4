// The Data panel over a table of 10,000,000 rows, t(id INTEGER PRIMARY KEY, name TEXT,
// qty INTEGER, price REAL) with an index on qty (about 340 MB, made once per run in a
// temporary folder that goes with the run), against bare sqlite3_step loops of the same
// row id queries. Run by hand (the table takes a minute or so to make):
//
//     build/bench/bench_data_panel
//
// Figures, printed after the runs:
//   open      the panel shows t (the Data page of a main window, offscreen, 800 x 600) up to
//             its first painted screenful, in rowid order; goal at most 1.5 x the bare
//             "SELECT rowid FROM t ORDER BY rowid" loop, and at most 120 MB resident (VmRSS)
//             after the paint. The bare loop without ORDER BY (which walks the smaller index
//             on qty, so its row ids come in qty order) is shown beside it;
//   sort      a header click on qty (indexed): at most 2 x the bare loop of its query;
//   filter    a filter qty = 5: at most 2 x the bare loop of its query (value bound);
//   unindexed a header click on price, which sorts in the engine: its time and the peak
//             resident memory while it runs (VmHWM, reset before).

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/ProcessMemory.h"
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
#include <QImage>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <sqlite3.h>
#include <string>

namespace {

constexpr long long kRows = 10'000'000;

using ProcessMemory::resetPeak;
using ProcessMemory::statusMB;

struct Fixture : MainWindowBench {
    std::map<std::string, double> mb;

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
                                     "CREATE INDEX t_qty ON t(qty);")
                          .arg(kRows));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
        db.Close();
        std::printf("made %lld rows in %.1f s, %.0f MB\n", kRows, t.nsecsElapsed() / 1e9,
                    QFile(file).size() / 1048576.0);
    }

    DataPage& page() const { return window->dataPage(); }

    // The grid's first screenful, painted.
    void paint() const { MainWindowBench::paint(window->DataListBox()); }
};

Fixture* global = nullptr;

// A bare step loop over one row id query on a connection of its own; value bound to ?1
// when given.
double bareLoop(const char* sql, const char* value = nullptr) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(global->file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    QElapsedTimer t;
    t.start();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (value) sqlite3_bind_text(st, 1, value, -1, SQLITE_TRANSIENT);
    long long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW) sum += sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    const double s = t.nsecsElapsed() / 1e9;
    benchmark::DoNotOptimize(sum);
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

void BM_BareRowidLoop(benchmark::State& state) {
    run(state, "bare open", [] { return bareLoop("SELECT rowid FROM t ORDER BY rowid"); });
}

void BM_BareAnyOrderLoop(benchmark::State& state) {
    run(state, "bare any order", [] { return bareLoop("SELECT rowid FROM t"); });
}

void BM_PanelOpen(benchmark::State& state) {
    run(state, "panel open", [] {
        global->page().DataSourceListbox_NoSelection();
        const double before = statusMB("VmRSS:");
        QElapsedTimer t;
        t.start();
        if (!global->page().SelectDataSourceListBox(QStringLiteral("t"), 1, QString(), true)) qFatal("open failed");
        const double shown = t.nsecsElapsed() / 1e9;
        global->paint();
        const double s = t.nsecsElapsed() / 1e9;
        // The first open, in a process that has not held a table yet: later ones find the
        // allocator keeping the freed row ids of the one before for reuse.
        if (!global->mb.count("open rss")) global->mb["open rss"] = statusMB("VmRSS:");
        std::printf("open: query %.3f s, shown %.3f s, painted %.3f s; %.0f MB resident before, %.0f MB after, "
                    "row ids held in %.0f MB\n",
                    global->page().mDataQuery->queryTime, shown, s, before, global->mb["open rss"],
                    global->page().mDataQuery->rs->BytesHeld() / 1048576.0);
        return s;
    });
}

void BM_BareSortLoop(benchmark::State& state) {
    run(state, "bare sort", [] { return bareLoop("SELECT rowid FROM t ORDER BY \"qty\" ASC"); });
}

void BM_PanelSort(benchmark::State& state) {
    run(state, "panel sort", [] {
        QElapsedTimer t;
        t.start();
        global->page().DataListBox_SortBy(QStringLiteral("qty"), true);
        global->paint();
        global->keep("panel sort query", global->page().mDataQuery->queryTime);
        return t.nsecsElapsed() / 1e9;
    });
}

void BM_BareFilterLoop(benchmark::State& state) {
    run(state, "bare filter", [] { return bareLoop("SELECT rowid FROM t WHERE \"qty\" = ?1", "5"); });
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
    run(state, "panel filter", [] {
        QElapsedTimer t;
        t.start();
        if (!global->page().SelectDataSourceListBox(QStringLiteral("t"), 1, QString(), true)) qFatal("filter failed");
        const double shown = t.nsecsElapsed() / 1e9;
        global->paint();
        const double s = t.nsecsElapsed() / 1e9;
        global->keep("panel filter query", global->page().mDataQuery->queryTime);
        std::printf("filter: %lld rows, query %.4f s, shown %.4f s, painted %.4f s\n",
                    global->page().mDataQuery->numRecords, global->page().mDataQuery->queryTime, shown, s);
        return s;
    });
    dbm.SQLExecute(QStringLiteral("DELETE FROM filter;"));
    global->page().SelectDataSourceListBox(QStringLiteral("t"), 1, QString(), true);
}

void BM_BareUnindexedSortLoop(benchmark::State& state) {
    run(state, "bare unindexed", [] {
        resetPeak();
        const double s = bareLoop("SELECT rowid FROM t ORDER BY \"price\" ASC");
        global->mb["bare unindexed peak"] = statusMB("VmHWM:");
        return s;
    });
}

void BM_PanelUnindexedSort(benchmark::State& state) {
    run(state, "unindexed sort", [] {
        global->page().DataSourceListbox_NoSelection();
        global->page().SelectDataSourceListBox(QStringLiteral("t"), 1, QString(), true);
        resetPeak();
        QElapsedTimer t;
        t.start();
        global->page().DataListBox_SortBy(QStringLiteral("price"), true);
        global->paint();
        const double s = t.nsecsElapsed() / 1e9;
        global->mb["unindexed peak"] = statusMB("VmHWM:");
        global->keep("panel unindexed query", global->page().mDataQuery->queryTime);
        return s;
    });
}

BENCHMARK(BM_BareRowidLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareAnyOrderLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelOpen)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSortLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelSort)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareFilterLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFilter)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareUnindexedSortLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelUnindexedSort)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void summary(const Fixture& f) {
    auto ratio = [&](const char* panel, const char* bare) {
        const auto p = f.best.find(panel), b = f.best.find(bare);
        return p == f.best.end() || b == f.best.end() || b->second <= 0 ? -1.0 : p->second / b->second;
    };
    auto seconds = [&](const char* name) {
        const auto it = f.best.find(name);
        return it == f.best.end() ? -1.0 : it->second;
    };
    auto mb = [&](const char* name) {
        const auto it = f.mb.find(name);
        return it == f.mb.end() ? -1.0 : it->second;
    };
    std::printf("\nbest of each (seconds):\n");
    for (const auto& [name, s] : f.best) std::printf("  %-16s %8.3f\n", name.c_str(), s);
    std::printf("open:   %.2f x bare (goal <= 1.5), %.0f MB resident after the first paint (goal <= 120); "
                "%.2f x the bare loop in any order\n",
                ratio("panel open", "bare open"), mb("open rss"), ratio("panel open", "bare any order"));
    std::printf("sort:   %.2f x bare to the paint, its query %.2f x (goal <= 2)\n", ratio("panel sort", "bare sort"),
                ratio("panel sort query", "bare sort"));
    std::printf("filter: %.2f x bare to the paint, its query %.2f x (goal <= 2; the paint of a screenful is about "
                "20 ms whatever the rows)\n",
                ratio("panel filter", "bare filter"), ratio("panel filter query", "bare filter"));
    std::printf("unindexed sort by price: %.3f s to the paint (query %.3f s), peak %.0f MB resident; bare loop %.3f s, "
                "peak %.0f MB\n",
                seconds("unindexed sort"), seconds("panel unindexed query"), mb("unindexed peak"),
                seconds("bare unindexed"), mb("bare unindexed peak"));
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, summary); }
