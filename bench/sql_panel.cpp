// The SQL panel running "SELECT * FROM t" over a table of 10,000,000 rows,
// t(id INTEGER PRIMARY KEY, name TEXT, qty INTEGER, price REAL) (made once per run in a
// temporary folder that goes with the run), against a bare sqlite3_step loop that reads
// every column of the same query and the peer's window of it ("SELECT * FROM t LIMIT 50000
// OFFSET 0" stepped to its end). Run by hand:
//
//     build/bench/bench_sql_panel
//
// Figures, printed after the runs:
//   first screen  Execute on the SQL page of a main window (offscreen, 800 x 600), up to the
//                 first painted screenful of cells; goal at most 0.1 s;
//   every row     the rest read in slices as the event loop runs them, the first screen
//                 painted after each, to the final status;
//   memory        peak resident (VmHWM) from Execute to a paint of the last row and back to
//                 the first; goal at most 150 MB.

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
#include "platform/db/SQLite3Database.h"
#include "platform/Fonts.h"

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

// Every column of every row read, on a connection of its own, in the same process.
void BM_BareStepLoop(benchmark::State& state) {
    run(state, "bare", [] {
        // One connection for every run, as the panel's stays open: both read from a warm cache.
        static sqlite3* db = [] {
            sqlite3* opened = nullptr;
            sqlite3_open_v2(global->file.toUtf8().constData(), &opened, SQLITE_OPEN_READONLY, nullptr);
            return opened;
        }();
        return StepLoop::readAll(db, kQuery);
    });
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

BENCHMARK(BM_BareStepLoop)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerWindow)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelExecute)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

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

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, summary); }
