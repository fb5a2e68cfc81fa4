// The SQL page running a script of 10,000 short statements,
//     INSERT INTO t VALUES (i, 'name i');   (one a line, i from 1 to 10,000)
// on a file with t(a INTEGER, b TEXT), each statement its own transaction, against the
// sqlite3 tool (/usr/bin/sqlite3 or the first on PATH) running the same script on the same
// file in a process of its own. Both sides write with synchronous = OFF (the tool is told so
// in a first line), so that neither waits for the disk: what is compared is the work of
// running the statements. The rows go before each run, outside the times. Run by hand:
//
//     build/bench/bench_sql_script
//
// Figures, printed after the runs:
//   longest gap   from Ctrl+Return posted to the SQL field to the run's status line, the
//                 longest time between two turns of the event loop (a 5 ms timer,
//                 EventLoopWatch). Goal at most 0.2 s: the window answers during the run;
//   run / tool    the run from the key press to its status line against the tool's process
//                 from start to exit, taken by turns (the tool first) in the same minutes:
//                 the median of the rounds' ratios at most 1.5 x (1.10x to 1.24x over four
//                 runs at load averages of 8 to 14; the longest gap 0.07 to 0.14 s);
//   rows counted  the rows the status line counts after the run: every row of the script
//                 (at least 10,000), not the last statement's one.
//
// Then the same script on the page at the engine's default synchronous (FULL, which the
// program leaves as it is), where every statement's commit waits for the disk: three rounds
// (10,000 commits of 1 to 20 ms each, so a round takes 10 to 90 s on a busy disk). Figures:
//   longest wait  from the key press to the run's status line, the longest gap of the event
//                 loop over the rounds, as above. Goal at most 0.2 s (0.04 to 0.08 s over
//                 four runs at load averages of 5 to 19; with a commit's sync waited for on
//                 the window's thread it was 0.11 to 1.2 s, the end of the run alone 0.09 to
//                 0.20 s);
//   end wait      of those, the last: from the loop's last turn during the run to the status
//                 line, the work after the last statement (a figure).
//
// Then a script of the largest size the field takes, 100,000 lines in a dump's shape:
//     [PRAGMA foreign_keys=ON;]  BEGIN;  INSERT INTO t VALUES (i, 'name i');  ...  COMMIT;
// without and with the PRAGMA line (whose word sends the run's text through the masking of
// keys, in the log and the history), at synchronous = OFF, two rounds each. Figures:
//   longest wait  from the key press to the run's status line, the longest gap of the event
//                 loop, as above. Goal at most 0.2 s for each (4.0 to 7.2 s with the PRAGMA
//                 line, 0.56 to 0.72 s without it, at the start and at the end of the run,
//                 before the masking and the run's set-up were mended; since, 0.09 to 0.25 s
//                 over ten runs at load averages of 8 to 35, always at the end, the first run
//                 of the process the longest: the history's copy of the text takes fresh
//                 memory; 0.56 s once at a load average of 51);
//   end wait      of those, the last (a figure).

#include "bench/support/EventLoopWatch.h"
#include "bench/support/Goals.h"
#include "bench/support/MainWindowBench.h"
#include "bench/support/WidgetBenchMain.h"
#include "controls/chrome/FooterCanvas.h"
#include "editors/CodeEditField.h"
#include "mainwindow/WDatabase.h"
#include "mainwindow/pages/sql/SQLPage.h"
#include "platform/db/RecordSet.h"
#include "platform/db/SQLite3Database.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

constexpr int kStatements = 10000;
constexpr int kLargeLines = 100000;
constexpr double kLongestWaitSeconds = 600;  // a run that never ends stops the benchmark

QString script() {
    QString text;
    for (int i = 1; i <= kStatements; ++i) text += QStringLiteral("INSERT INTO t VALUES (%1, 'name %1');\n").arg(i);
    return text;
}

// The large script: kLargeLines lines, the PRAGMA line first when asked for.
QString largeScript(bool pragma) {
    QString text;
    if (pragma) text += QStringLiteral("PRAGMA foreign_keys=ON;\n");
    text += QStringLiteral("BEGIN;\n");
    const int inserts = kLargeLines - (pragma ? 3 : 2);
    for (int i = 1; i <= inserts; ++i) text += QStringLiteral("INSERT INTO t VALUES (%1, 'name %1');\n").arg(i);
    text += QStringLiteral("COMMIT;\n");
    return text;
}

QString toolPath() {
    if (QFile::exists(QStringLiteral("/usr/bin/sqlite3"))) return QStringLiteral("/usr/bin/sqlite3");
    return QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
}

struct Fixture : MainWindowBench {
    QString text = script();
    QString scriptFile;
    double longestGap = -1;
    qint64 fewestCounted = -1;  // the rows the status line counted, the fewest of the runs
    double fullLongest = -1, fullEnd = -1;  // at the default synchronous
    double largeLongest[2] = {-1, -1}, largeEnd[2] = {-1, -1};  // the large script without, with the PRAGMA line
    Goals::ByTurns turns;  // the tool, the page

    Fixture() : MainWindowBench(QStringLiteral("script.db"), makeTable) {
        window->db->SQLExecute(QStringLiteral("PRAGMA synchronous = OFF;"));
        window->DoPanelSQL();
        window->sqlPage().setEditorText(text);
        scriptFile = dir.filePath(QStringLiteral("script.sql"));
        QFile out(scriptFile);
        if (!out.open(QIODevice::WriteOnly)) qFatal("script file");
        out.write("PRAGMA synchronous = OFF;\n");
        out.write(text.toUtf8());
        QApplication::processEvents();
    }

    static void makeTable(const QString& file) {
        SQLite3Database db(file);
        db.CreateDatabaseFile();
        db.SQLExecute(QStringLiteral("CREATE TABLE t(a INTEGER, b TEXT);"));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
    }

    void emptyTable() const {
        window->db->SQLExecute(QStringLiteral("DELETE FROM t;"));
        if (window->db->Error()) qFatal("emptying: %s", qPrintable(window->db->ErrorMessage()));
    }
    qint64 rows() const {
        const std::unique_ptr<RecordSet> rs = window->db->SQLSelect(QStringLiteral("SELECT count(*) FROM t;"));
        return rs && !rs->AfterLastRow() ? rs->IdxField(1).IntegerValue() : -1;
    }

    // The tool's process on the same file, from its start to its exit.
    double tool() const {
        const QString path = toolPath();
        if (path.isEmpty()) qFatal("no sqlite3 tool");
        QProcess process;
        process.setStandardInputFile(scriptFile);
        QElapsedTimer t;
        t.start();
        process.start(path, {QStringLiteral("-batch"), QStringLiteral("-bail"), file});
        if (!process.waitForFinished(int(kLongestWaitSeconds * 1000))) qFatal("the tool did not finish");
        const double s = t.nsecsElapsed() / 1e9;
        if (process.exitCode() != 0) qFatal("the tool failed: %s", process.readAllStandardError().constData());
        return s;
    }

    // Ctrl+Return in the SQL field, the event loop running until the run's status line shows;
    // the seconds, the loop's longest gap meanwhile and the rows the status line counts.
    double page(double* gap, qint64* counted, double* endGap = nullptr, bool countsRows = true) const {
        window->SetStatusMessage(QString(), WDatabase::kStatusMessage);
        QWidget* field = window->SQLField();
        field->setFocus();
        EventLoopWatch watch;
        watch.start();
        QElapsedTimer t;
        t.start();
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier));
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier));
        while (window->FooterField()->mMessage.isEmpty() || window->sqlPage().running()) {
            if (t.elapsed() > kLongestWaitSeconds * 1000) qFatal("the run did not end");
            QApplication::processEvents();
        }
        const double s = t.nsecsElapsed() / 1e9;
        watch.stop();
        *gap = watch.longest();
        if (endGap) *endGap = watch.last();
        const QString status = window->FooterField()->mMessage;
        if (!countsRows) return s;  // a script that ends with COMMIT says so
        if (!status.contains(QStringLiteral(" affected row(s)"))) qFatal("the run ended with \"%s\"", qPrintable(status));
        *counted = status.section(u' ', 0, 0).toLongLong();
        return s;
    }
};

Fixture* global = nullptr;

// The tool and the page by turns, so that both meet the same load.
void BM_ScriptByTurns(benchmark::State& state) {
    Fixture& f = *global;
    for (auto _ : state) {
        f.emptyTable();
        const double tool = f.tool();
        if (f.rows() != kStatements) qFatal("the tool wrote %lld rows", f.rows());
        f.emptyTable();
        double gap = 0;
        qint64 counted = 0;
        const double page = f.page(&gap, &counted);
        if (f.rows() != kStatements) qFatal("the page wrote %lld rows", f.rows());
        f.turns.add(tool, page);
        f.longestGap = std::max(f.longestGap, gap);
        f.fewestCounted = f.fewestCounted < 0 ? counted : std::min(f.fewestCounted, counted);
        f.keep("tool", tool);
        f.keep("page", page);
        std::printf("script of %d statements: the tool %.3f s, the page %.3f s (%.2fx), longest gap %.3f s, "
                    "status line \"%s\"\n",
                    kStatements, tool, page, page / tool, gap, qPrintable(f.window->FooterField()->mMessage));
        std::fflush(stdout);
        state.SetIterationTime(page);
    }
}

BENCHMARK(BM_ScriptByTurns)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The page alone at the engine's default synchronous: each commit waits for the disk.
void BM_ScriptAtDefaultSynchronous(benchmark::State& state) {
    Fixture& f = *global;
    f.window->db->SQLExecute(QStringLiteral("PRAGMA synchronous = FULL;"));
    for (auto _ : state) {
        f.emptyTable();
        double gap = 0, end = 0;
        qint64 counted = 0;
        const double page = f.page(&gap, &counted, &end);
        if (f.rows() != kStatements) qFatal("the page wrote %lld rows", f.rows());
        f.fullLongest = std::max(f.fullLongest, gap);
        f.fullEnd = std::max(f.fullEnd, end);
        std::printf("script of %d statements at synchronous = FULL: the page %.3f s, longest wait %.3f s, at the end "
                    "%.3f s\n",
                    kStatements, page, gap, end);
        std::fflush(stdout);
        state.SetIterationTime(page);
    }
    f.window->db->SQLExecute(QStringLiteral("PRAGMA synchronous = OFF;"));
}

BENCHMARK(BM_ScriptAtDefaultSynchronous)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

// The large script, without (0) and with (1) its PRAGMA line.
void BM_LargeScript(benchmark::State& state) {
    Fixture& f = *global;
    const int pragma = state.range(0) == 1 ? 1 : 0;
    const qint64 inserts = kLargeLines - (pragma ? 3 : 2);
    f.window->sqlPage().setEditorText(largeScript(pragma));
    QApplication::processEvents();
    for (auto _ : state) {
        f.emptyTable();
        double gap = 0, end = 0;
        qint64 counted = 0;
        const double page = f.page(&gap, &counted, &end, false);
        if (f.rows() != inserts) qFatal("the page wrote %lld rows", f.rows());
        f.largeLongest[pragma] = std::max(f.largeLongest[pragma], gap);
        f.largeEnd[pragma] = std::max(f.largeEnd[pragma], end);
        std::printf("script of %d lines%s: the page %.3f s, longest wait %.3f s, at the end %.3f s\n", kLargeLines,
                    pragma ? " after a PRAGMA line" : "", page, gap, end);
        std::fflush(stdout);
        state.SetIterationTime(page);
    }
    f.window->sqlPage().setEditorText(f.text);
    QApplication::processEvents();
}

BENCHMARK(BM_LargeScript)->Arg(0)->Arg(1)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

void goals(const Fixture& f) {
    std::printf("\nthe page %.3f s, the tool %.3f s (best of each); longest event-loop gap %.3f s\n",
                f.best.count("page") ? f.best.at("page") : -1.0, f.best.count("tool") ? f.best.at("tool") : -1.0,
                f.longestGap);
    Goals::atMost("longest event-loop gap of a 10,000-statement script from the key press",
                  f.longestGap > 0 ? f.longestGap : Goals::kNotMeasured, 0.2, "s");
    Goals::atMost("a 10,000-statement script on the page / the sqlite3 tool running it, by turns (median)",
                  f.turns.ratios.empty() ? Goals::kNotMeasured : f.turns.ratio(), 1.5, "x");
    Goals::atLeast("rows the status line counts after a 10,000-statement script",
                   f.fewestCounted < 0 ? Goals::kNotMeasured : double(f.fewestCounted), kStatements, "rows");
    Goals::atMost("longest event-loop wait of a 10,000-statement script at the default synchronous, from the key "
                  "press to the status line",
                  f.fullLongest > 0 ? f.fullLongest : Goals::kNotMeasured, 0.2, "s");
    if (f.fullEnd > 0)
        Goals::figure("of that, the wait from the last turn during the run to the status line", f.fullEnd, "s",
                      "a part of the wait above");
    for (const int pragma : {0, 1}) {
        const std::string what = std::string("longest event-loop wait of a 100,000-line script") +
                                 (pragma ? " after a PRAGMA line" : "") + ", from the key press to the status line";
        Goals::atMost(what.c_str(), f.largeLongest[pragma] > 0 ? f.largeLongest[pragma] : Goals::kNotMeasured, 0.2,
                      "s");
        if (f.largeEnd[pragma] > 0)
            Goals::figure("of that, the wait from the last turn during the run to the status line", f.largeEnd[pragma],
                          "s", "a part of the wait above");
    }
}

}  // namespace

int main(int argc, char** argv) { return runWidgetBenchmarks<Fixture>(argc, argv, global, goals); }
