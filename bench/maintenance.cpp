// The database copy and the SQL script import on a plain file of 1,000,000 rows made in the
// run, against Debian's sqlite3 tool in the same run:
//
//   build/bench/bench_maintenance
//
// Goals: the copy (File > Dump...) at least as fast as "sqlite3 src.db .dump > /dev/null";
// the import of that dump (File > Import SQL...) within 1.5x of "sqlite3 new.db < dump.sql".
// Both of ours run the whole command body (progress window, Escape polls, checks), with a
// window that has no main window's pages around it.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include "app/dialogs/WProgress.h"
#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"
#include "maintenance/DatabaseCopy.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/SqlImport.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"

namespace {

constexpr long long kRows = 1000000;

// A window that is only what the commands need of one.
class BenchHost final : public MaintenanceHost {
public:
    explicit BenchHost(std::unique_ptr<Database> db) : mWindow(std::move(db), QString(), false, QString(), true) {}
    DatabaseWindow& window() override { return mWindow; }
    SQLite3Database* helperDatabase() override { return nullptr; }
    TextEncoding encoding() const override { return TextEncoding::utf8(); }
    void setStatusMessage(const QString&, int) override {}
    void addLog(const QString&) override {}
    void disableTrace() override {}
    void enableTrace() override {}
    std::function<void()> traceResumer() override { return [] {}; }
    void structModified(int) override {}
    void setupTrace() override {}

private:
    DatabaseWindow mWindow;
};

struct Files {
    QTemporaryDir dir;
    QString source;
    QString dump;

    Files() {
        source = dir.filePath("source.db");
        dump = dir.filePath("dump.sql");
        SQLite3Database db(source);
        db.CreateDatabaseFile();
        db.SQLExecute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
        db.SQLExecute("CREATE TABLE t(id INTEGER PRIMARY KEY, a INTEGER, b TEXT, c REAL);");
        db.SQLExecute(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                              "INSERT INTO t SELECT i, i * 7, 'text ' || i, i / 3.0 FROM n;")
                          .arg(kRows));
        db.SQLExecute("CREATE INDEX t_a ON t(a);");
        if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
        db.Close();
        QProcess p;
        p.setStandardOutputFile(dump);
        p.start("sqlite3", {source, ".dump"});
        if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("sqlite3 .dump failed: is the sqlite3 tool installed?");
    }
};

Files* gFiles = nullptr;

void runTool(const QStringList& args, const QString& input, const QString& output) {
    QProcess p;
    if (!input.isEmpty()) p.setStandardInputFile(input);
    p.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
    p.start("sqlite3", args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) qFatal("sqlite3 failed");
}

void BM_Copy_Sqlite3Dump(benchmark::State& state) {
    for (auto _ : state) runTool({gFiles->source, ".dump"}, QString(), QString());
}

void BM_Copy_FileDump(benchmark::State& state) {
    auto db = std::make_unique<SQLite3Database>(gFiles->source);
    db->Connect();
    BenchHost host(std::move(db));
    const QString target = gFiles->dir.filePath("copy.db");
    for (auto _ : state) {
        QFile::remove(target);
        SQLite3Database copy(target);
        copy.CreateDatabaseFile();
        WProgress progress("Dumping database...", false);
        progress.ShowWithin(nullptr);
        if (DatabaseCopy::DoDump(host, progress, copy, target)) state.SkipWithError("the copy was abandoned");
        copy.Close();
    }
}

void BM_Import_Sqlite3(benchmark::State& state) {
    const QString target = gFiles->dir.filePath("cli.db");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        state.ResumeTiming();
        runTool({target}, gFiles->dump, QString());
    }
}

void BM_Import_ImportSQL(benchmark::State& state) {
    TestUiService ui;  // answers the summary box
    const QString target = gFiles->dir.filePath("imported.db");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(target);
        auto db = std::make_unique<SQLite3Database>(target);
        db->CreateDatabaseFile();
        BenchHost host(std::move(db));
        QFile input(gFiles->dump);
        input.open(QIODevice::ReadOnly);
        state.ResumeTiming();
        WProgress progress("Importing SQL...", false);
        progress.ShowWithin(nullptr);
        SqlImport::DoImportSQL(host, progress, input, double(input.size()));
        state.PauseTiming();
        const auto boxes = ui.askedOf("message");
        if (boxes.size() != 1 || !boxes.back().text.startsWith("Imported records:"))
            state.SkipWithError("the import failed");
        ui.asked.clear();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_Copy_Sqlite3Dump)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Copy_FileDump)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Import_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Import_ImportSQL)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void goals(const Files&) {
    Goals::ratioAtMost("File > Dump... / the tool's .dump", "BM_Copy_FileDump", "BM_Copy_Sqlite3Dump", 1);
    Goals::ratioAtMost("File > Import SQL... / the tool reading the dump", "BM_Import_ImportSQL", "BM_Import_Sqlite3",
                       1.5);
}

int main(int argc, char** argv) { return runWidgetBenchmarks<Files>(argc, argv, gFiles, goals); }
