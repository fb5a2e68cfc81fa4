// The SQL panel running "SELECT * FROM t" over a table of 1,000,000 rows of three columns,
// t(id INTEGER PRIMARY KEY, name TEXT, qty REAL) (made once per run in a temporary folder
// that goes with the run), against a bare sqlite3_step loop that reads every column of
// the same query. Run by hand:
//
//     build/bench/bench_sql_panel
//
// Figure, printed after the runs:
//   execute   Execute on the SQL page of a main window (offscreen, 800 x 600), up to the
//             status line and the first painted screenful of cells; goal at most 1.5 x the
//             bare loop.

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/menus/AppMenuBar.h"
#include "bench/support/MainWindowBench.h"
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

constexpr long long kRows = 1'000'000;
constexpr char kQuery[] = "SELECT * FROM t";

struct Fixture : MainWindowBench {
    Fixture() : MainWindowBench(QStringLiteral("million.db"), makeTable) {
        window->DoPanelSQL();
        window->sqlPage().setEditorText(QString::fromLatin1(kQuery));
        QApplication::processEvents();
    }

    static void makeTable(const QString& file) {
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;"
                                     "CREATE TABLE t(id INTEGER PRIMARY KEY, name TEXT, qty REAL);"
                                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1)"
                                     " INSERT INTO t SELECT i, 'item ' || i, i / 7.0 FROM n;")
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
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kQuery, -1, &st, nullptr);
        long long sum = 0;
        const int n = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int i = 0; i < n; ++i) {
                switch (sqlite3_column_type(st, i)) {
                case SQLITE_INTEGER: sum += sqlite3_column_int64(st, i); break;
                case SQLITE_FLOAT: sum += (long long)sqlite3_column_double(st, i); break;
                default: sum += sqlite3_column_bytes(st, i); benchmark::DoNotOptimize(sqlite3_column_text(st, i));
                }
            }
        sqlite3_finalize(st);
        const double s = t.nsecsElapsed() / 1e9;
        benchmark::DoNotOptimize(sum);
        return s;
    });
}

void BM_PanelExecute(benchmark::State& state) {
    run(state, "panel", [] {
        QElapsedTimer t;
        t.start();
        global->window->sqlPage().SQLExecuteButton_Action();
        global->paint();
        const double s = t.nsecsElapsed() / 1e9;
        SQLQuery* q = global->window->sqlPage().mSQLQuery.get();
        if (!q || q->numRecords != kRows) qFatal("the query did not show its rows");
        std::printf("panel: %lld rows, status \"%s\", %.3f s to the paint\n", q->numRecords,
                    qPrintable(global->window->FooterField()->mMessage), s);
        return s;
    });
}

BENCHMARK(BM_BareStepLoop)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelExecute)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void summary(const Fixture& f) {
    const auto p = f.best.find("panel"), b = f.best.find("bare");
    if (p == f.best.end() || b == f.best.end() || b->second <= 0) return;
    std::printf("\nbest: panel %.3f s, bare loop %.3f s: %.2f x (goal <= 1.5)\n", p->second, b->second,
                p->second / b->second);
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, summary); }
