// CSV export to a file and CSV import into a new table, and Export > SQL with its restore,
// on a plain file with one table of 1,000,000 rows (INTEGER, TEXT, REAL) made in the run,
// against Debian's sqlite3 tool in the same run (".mode csv" with ".once", ".import --csv",
// ".dump", and the tool reading a script):
//
//   build/bench/bench_transfer
//
// Goals: ours at least the tool's rows per second both ways, with the tool's way of
// quoting and with the windows' own presets (the export window's CSV wraps every field and
// writes the header line; the import window's reads with the header and the map's width);
// Export > SQL at most the time of the tool's .dump; the tool restoring our script at most
// 1.2 times the time it takes to restore its own dump (by turns, the median of three rounds). Ours run the engines as the windows
// do: a file written beside its target and renamed over it, the Escape polls of a progress
// window, the import in one transaction with one prepared INSERT.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/dialogs/WProgress.h"
#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"
#include "platform/db/SQLite3Database.h"
#include "transfer/DelimitedWriter.h"
#include "transfer/ImportRun.h"
#include "transfer/SqlDumpWriter.h"
#include "transfer/TransferFile.h"
#include "transfer/TransferProgress.h"

namespace {

constexpr long long kRows = 1000000;

struct Files {
    QTemporaryDir dir;
    QString source;
    QString csv;
    QString toolDump;  // the tool's .dump of source
    QString ourDump;   // ours, with the export window's SQL settings

    Files() {
        source = dir.filePath("source.db");
        csv = dir.filePath("tool.csv");
        SQLite3Database db(source);
        db.CreateDatabaseFile();
        db.SQLExecute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        db.SQLExecute("CREATE TABLE t(a INTEGER, b TEXT, c REAL);");
        db.SQLExecute(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO t SELECT i * 7, 'text ' || i, i / 3.0 FROM n;")
                          .arg(kRows));
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
        db.Close();
        // The file both imports read: the tool's own CSV with a header line.
        runTool({source}, QString(".headers on\n.mode csv\n.once '%1'\nSELECT * FROM t;\n").arg(csv));
        // The scripts both restores read.
        toolDump = dir.filePath("tool.sql");
        ourDump = dir.filePath("ours.sql");
        runTool({source}, QString(".once '%1'\n.dump\n").arg(toolDump));
        SQLite3Database reader(source);
        reader.Connect();
        if (!dumpOurs(reader, ourDump).done()) qFatal("our dump failed");
    }

    // Export > SQL as the window sets it: the table ticked, every kind of object.
    static TransferResult dumpOurs(SQLite3Database& db, const QString& out) {
        SqlDumpOptions options;
        options.tables = QStringList{"t"};
        options.views = options.indexes = options.triggers = true;
        WProgress window("Exporting database...", false);
        window.ShowWithin(nullptr);
        WProgressTransfer progress(window);
        return TransferFile::write(
            out, [&](QIODevice& device) { return SqlDumpWriter::write(db, options, device, progress); });
    }

    static void runTool(const QStringList& args, const QString& script) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start("sqlite3", args);
        if (!p.waitForStarted(-1)) qFatal("sqlite3 did not start: is the sqlite3 tool installed?");
        p.write(script.toUtf8());
        p.closeWriteChannel();
        if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("sqlite3 failed: %s", p.readAllStandardError().data());
    }
};

Files* gFiles = nullptr;

void rowsPerSecond(benchmark::State& state) {
    state.counters["rows/s"] = benchmark::Counter(double(kRows) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_ExportCsv_Sqlite3(benchmark::State& state) {
    const QString out = gFiles->dir.filePath("tool-out.csv");
    for (auto _ : state) Files::runTool({gFiles->source}, QString(".mode csv\n.once '%1'\nSELECT * FROM t;\n").arg(out));
    rowsPerSecond(state);
}

// Our CSV export of the table into out, as File > Export runs it.
void exportCsv(benchmark::State& state, const DelimitedOptions& options, const QString& out) {
    SQLite3Database db(gFiles->source);
    db.Connect();
    for (auto _ : state) {
        WProgress window("Exporting database...", false);
        window.ShowWithin(nullptr);
        WProgressTransfer progress(window);
        const TransferResult result = TransferFile::write(out, [&](QIODevice& device) {
            return DelimitedWriter::write(db, "SELECT * FROM t;", {}, options, device, progress);
        });
        if (!result.done() || result.rows != kRows) state.SkipWithError("the export failed");
    }
    rowsPerSecond(state);
}

void BM_ExportCsv_Ours(benchmark::State& state) {
    DelimitedOptions options;
    options.wrap.clear();  // as the tool writes: quotes only where a value needs them
    options.escape.clear();
    options.header = false;
    exportCsv(state, options, gFiles->dir.filePath("ours-out.csv"));
}

// The export window's CSV preset: every field wrapped, quotes doubled, the header line.
void BM_ExportCsv_OursWindowPreset(benchmark::State& state) {
    exportCsv(state, DelimitedOptions{}, gFiles->dir.filePath("ours-preset.csv"));
}

void BM_ImportCsv_Sqlite3(benchmark::State& state) {
    const QString target = gFiles->dir.filePath("tool-in.db");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        Files::runTool({target}, QString(".import --csv '%1' t\n").arg(gFiles->csv));
    }
    rowsPerSecond(state);
}

void BM_ImportCsv_Ours(benchmark::State& state) {
    const QString target = gFiles->dir.filePath("ours-in.db");
    ImportOptions options;
    options.table = "t";
    options.targets = QStringList{"a", "b", "c"};
    options.fileColumns = {0, 1, 2};
    options.firstRowHeaders = true;
    options.fileWidth = 3;  // the import window's CSV preset and map
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        SQLite3Database db(target);
        db.CreateDatabaseFile();
        state.ResumeTiming();
        WProgress window("Importing data...", false);
        window.ShowWithin(nullptr);
        WProgressTransfer progress(window);
        const TransferResult result = ImportRun::run(db, options, gFiles->csv, progress);
        if (!result.done() || result.rows != kRows) state.SkipWithError(qPrintable(result.message));
    }
    rowsPerSecond(state);
}

void BM_DumpSql_Sqlite3(benchmark::State& state) {
    const QString out = gFiles->dir.filePath("tool-out.sql");
    for (auto _ : state) Files::runTool({gFiles->source}, QString(".once '%1'\n.dump\n").arg(out));
    rowsPerSecond(state);
}

void BM_DumpSql_Ours(benchmark::State& state) {
    SQLite3Database db(gFiles->source);
    db.Connect();
    const QString out = gFiles->dir.filePath("ours-out.sql");
    for (auto _ : state) {
        const TransferResult result = Files::dumpOurs(db, out);
        if (!result.done() || result.rows != kRows) state.SkipWithError("the dump failed");
    }
    rowsPerSecond(state);
}

// The sqlite3 tool reading a script into a new file, in seconds.
double restoreWithTool(const QString& script) {
    const QString target = gFiles->dir.filePath("restored.db");
    QFile::remove(target);
    QElapsedTimer clock;
    clock.start();
    Files::runTool({target}, QString(".read '%1'\n").arg(script));
    return double(clock.nsecsElapsed()) / 1e9;
}

// The tool restoring its own dump and ours by turns, kRestoreRounds rounds; counters: the
// medians of each (seconds) and of the rounds' ratios (over_tools). The machine's speed
// drifts by up to 1.6x from minute to minute: the two restores timed apart once read 1.61x
// and 0.64x on the same build.
constexpr int kRestoreRounds = 3;
void BM_RestoreSql_Sqlite3_ByTurns(benchmark::State& state) {
    Goals::ByTurns rounds;
    for (auto _ : state)
        for (int round = 0; round < kRestoreRounds; ++round) {
            const double tools = restoreWithTool(gFiles->toolDump);
            rounds.add(tools, restoreWithTool(gFiles->ourDump));
        }
    state.counters["tools_dump_s"] = Goals::median(rounds.baseline);
    state.counters["our_dump_s"] = Goals::median(rounds.measured);
    state.counters["over_tools"] = rounds.ratio();
}

}  // namespace

BENCHMARK(BM_ExportCsv_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportCsv_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportCsv_OursWindowPreset)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportCsv_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportCsv_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DumpSql_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DumpSql_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_RestoreSql_Sqlite3_ByTurns)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void goals(const Files&) {
    Goals::ratioAtMost("CSV export, the tool's quoting / the tool", "BM_ExportCsv_Ours", "BM_ExportCsv_Sqlite3", 1);
    Goals::ratioAtMost("CSV export, the window's preset / the tool", "BM_ExportCsv_OursWindowPreset",
                       "BM_ExportCsv_Sqlite3", 1);
    Goals::ratioAtMost("CSV import / the tool", "BM_ImportCsv_Ours", "BM_ImportCsv_Sqlite3", 1);
    Goals::ratioAtMost("Export > SQL / the tool's .dump", "BM_DumpSql_Ours", "BM_DumpSql_Sqlite3", 1);
    Goals::check("the tool restoring our script / its own dump (median of " + std::to_string(kRestoreRounds) +
                     " rounds by turns)",
                 Goals::counter("BM_RestoreSql_Sqlite3_ByTurns", "over_tools"), Goals::Bound::AtMost, 1.2, "x",
                 Goals::failedOf("BM_RestoreSql_Sqlite3_ByTurns"));
}

int main(int argc, char** argv) { return runWidgetBenchmarks<Files>(argc, argv, gFiles, goals); }
