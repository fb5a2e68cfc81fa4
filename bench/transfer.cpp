// CSV export to a file and CSV import into a new table, on a plain file with one table of
// 1,000,000 rows (INTEGER, TEXT, REAL) made in the run, against Debian's sqlite3 tool in the
// same run (".mode csv" with ".once", and ".import --csv"):
//
//   build/bench/bench_transfer
//
// Goal: ours at least the tool's rows per second, both ways. Ours run the engines as the
// windows do: a file written beside its target and renamed over it, the Escape polls of a
// progress window, the import in one transaction with one prepared INSERT.

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/dialogs/WProgress.h"
#include "bench/support/WidgetBenchMain.h"
#include "platform/db/SQLite3Database.h"
#include "transfer/DelimitedWriter.h"
#include "transfer/ImportRun.h"
#include "transfer/TransferFile.h"
#include "transfer/TransferProgress.h"

namespace {

constexpr long long kRows = 1000000;

struct Files {
    QTemporaryDir dir;
    QString source;
    QString csv;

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

void BM_ExportCsv_Ours(benchmark::State& state) {
    SQLite3Database db(gFiles->source);
    db.Connect();
    const QString out = gFiles->dir.filePath("ours-out.csv");
    DelimitedOptions options;
    options.wrap.clear();  // as the tool writes: quotes only where a value needs them
    options.escape.clear();
    options.header = false;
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

}  // namespace

BENCHMARK(BM_ExportCsv_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportCsv_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportCsv_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ImportCsv_Ours)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

int main(int argc, char** argv) { return runWidgetBenchmarks(argc, argv, gFiles); }
