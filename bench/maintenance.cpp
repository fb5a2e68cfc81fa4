// The database copy, the SQL script import and the encryption change on a plain file of
// 1,000,000 rows made in the run, against Debian's sqlite3 tool and the engine's own VACUUM
// INTO and sqlcipher_export in the same run:
//
//   build/bench/bench_maintenance
//
// Goals: the copy (File > Dump...) at least as fast as the tool's own copy of the same file
// ("sqlite3 src.db '.backup copy.db'", a page copy as the Dump is: 0.55x to 0.82x over four
// runs at load averages of 5 to 10; the tool's ".dump" writes SQL text, which a copy always
// outran); File > Dump within kDumpGoal of VACUUM INTO of the same file, for a plain and for
// a keyed file (BM_Dump_AgainstVacuumInto: both run in each round, one after the other; the
// goal is judged on the medians and printed as met or missed after the run); the import of that
// dump (File > Import SQL...) within 1.5x of "sqlite3 new.db < dump.sql". Ours run the
// whole command body (save question answered in code, temporary file, progress window,
// Escape polls, rename), with a window that has no main window's pages around it.
//
// BM_EncryptionAdd_AgainstExport: Database > Encryption > Add (SQLCipher) of the plain file
// within kEncryptionGoal of the engine's bare export of the same file into a keyed one, both
// in each round, with the window answering throughout: the event loop never pauses longer
// than kEncryptionPauseGoal.
//
// BM_Dump_AgainstVacuumInto/large does the same on a plain file of 8,600,000 rows (some
// 540 MB, made when the case runs: filter it out with --benchmark_filter for a short run),
// and times the longest pause of the event loop while the Dump runs (a 5 ms timer's gaps):
// the window stays responsive when it is at most kLongestPauseGoal.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <map>
#include <vector>

#include "app/dialogs/WProgress.h"
#include "bench/support/EventLoopWatch.h"
#include "bench/support/Goals.h"
#include "bench/support/WidgetBenchMain.h"
#include "maintenance/DatabaseCopy.h"
#include "maintenance/Encryption.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/SqlImport.h"
#include "tests/support/TestUiService.h"
#include "platform/db/SQLite3Database.h"

namespace {

constexpr long long kRows = 1000000;
constexpr long long kLargeRows = 8600000;
// Seconds without an event-loop turn during a Dump of the 540 MB file: 0.05-0.06 s in three
// of four runs at load averages of 5 to 10, 0.28 s in the fourth.
constexpr double kLongestPauseGoal = 0.4;
constexpr double kBackupGoal = 1.0;  // File > Dump against the tool's .backup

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

const DatabaseKey kBenchKey{QStringLiteral("bench key"), false, QString()};

// The bench table in db: rows rows and an index.
void fill(SQLiteConnection& db, long long rows = kRows) {
    db.SQLExecute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    db.SQLExecute("CREATE TABLE t(id INTEGER PRIMARY KEY, a INTEGER, b TEXT, c REAL);");
    db.SQLExecute(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO t SELECT i, i * 7, 'text ' || i, i / 3.0 FROM n;")
                      .arg(rows));
    db.SQLExecute("CREATE INDEX t_a ON t(a);");
    if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
}

struct Files {
    QTemporaryDir dir;
    QString source;
    QString keyed;
    QString dump;
    QString large;  // made by the first case that needs it

    const QString& largeFile() {
        if (large.isEmpty()) {
            large = dir.filePath("large.db");
            SQLite3Database db(large);
            db.CreateDatabaseFile();
            fill(db, kLargeRows);
        }
        return large;
    }

    Files() {
        source = dir.filePath("source.db");
        keyed = dir.filePath("keyed.db");
        dump = dir.filePath("dump.sql");
        {
            SQLite3Database db(source);
            db.CreateDatabaseFile();
            fill(db);
        }
        {
            SQLite3CipherDatabase db(keyed);
            db.SetEncryptionKey(kBenchKey);
            db.CreateDatabaseFile();
            fill(db);
        }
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

// The tool's copy of the file over the one the round before made, as the Dump replaces its own.
void BM_Copy_Sqlite3Backup(benchmark::State& state) {
    const QString target = gFiles->dir.filePath("tool-copy.db");
    for (auto _ : state) runTool({gFiles->source, QString(".backup '%1'").arg(target)}, QString(), QString());
}

// File > Dump of host's database into target, as the menu runs it; false when it said
// anything (an error box).
bool fileDump(BenchHost& host, TestUiService& ui, const QString& target) {
    ui.fileAnswers.push_back(target);
    DatabaseCopy::FileDump(host);
    const bool quiet = ui.askedOf("message").empty();
    ui.asked.clear();
    return quiet;
}

void BM_Copy_FileDump(benchmark::State& state) {
    TestUiService ui;
    auto db = std::make_unique<SQLite3Database>(gFiles->source);
    db->Connect();
    BenchHost host(std::move(db));
    const QString target = gFiles->dir.filePath("copy.db");
    for (auto _ : state)
        if (!fileDump(host, ui, target)) state.SkipWithError("the copy failed");
}

// Dump against VACUUM INTO of the same file, on the same connection, in each round.
struct Rounds {
    std::vector<double> dump;
    std::vector<double> vacuumInto;
};
std::map<std::string, Rounds> gRounds;
// The medians read 0.80x to 1.18x (plain) and 0.77x to 1.01x (keyed) over four runs at load
// averages of 5 to 10: both write the disk, whose other writers come and go.
constexpr double kDumpGoal = 1.4;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

using Clock = std::chrono::steady_clock;

// The longest pause of the event loop during the large file's Dumps, in seconds.
double gLongestPause = -1;

enum class Source { Plain, Keyed, Large };

void BM_Dump_AgainstVacuumInto(benchmark::State& state, Source source) {
    const bool keyed = source == Source::Keyed;
    TestUiService ui;
    std::unique_ptr<SQLiteConnection> db;
    if (keyed) db = std::make_unique<SQLite3CipherDatabase>(gFiles->keyed);
    else db = std::make_unique<SQLite3Database>(source == Source::Large ? gFiles->largeFile() : gFiles->source);
    db->SetEncryptionKey(keyed ? kBenchKey : DatabaseKey{});
    if (!db->Connect()) qFatal("bench open: %s", qPrintable(db->ErrorMessage()));
    SQLiteConnection& connection = *db;
    BenchHost host(std::move(db));
    const QString target = gFiles->dir.filePath("dump-target.db");
    const QString vacuumed = gFiles->dir.filePath("vacuum-into.db");
    Rounds& rounds = gRounds[keyed ? "keyed" : source == Source::Large ? "540 MB plain" : "plain"];
    EventLoopWatch pauses;  // the event loop's turns while the Dump runs
    for (auto _ : state) {
        // Both replace a copy of the same size made in the round before: VACUUM INTO, which
        // writes only a new file, with the removal of the old one it needs first; the Dump
        // with its rename over it.
        const auto t0 = Clock::now();
        QFile::remove(vacuumed);
        connection.SQLExecute("VACUUM INTO ?;", {SqlValue(vacuumed)});
        const auto t1 = Clock::now();
        if (connection.Error()) state.SkipWithError(qPrintable(connection.ErrorMessage()));
        if (source == Source::Large) pauses.start();
        const bool quiet = fileDump(host, ui, target);
        const auto t2 = Clock::now();
        pauses.stop();
        gLongestPause = std::max(gLongestPause, pauses.longest());
        if (!quiet) state.SkipWithError("the copy failed");
        const double vacuum = std::chrono::duration<double>(t1 - t0).count();
        const double dump = std::chrono::duration<double>(t2 - t1).count();
        rounds.vacuumInto.push_back(vacuum);
        rounds.dump.push_back(dump);
        state.SetIterationTime(dump);
    }
    const double ratio = median(rounds.dump) / std::max(1e-9, median(rounds.vacuumInto));
    state.counters["vacuum_into_ms"] = median(rounds.vacuumInto) * 1000.0;
    state.counters["dump_x_vacuum_into"] = ratio;
    state.counters["goal_met"] = ratio <= kDumpGoal ? 1 : 0;
}

// Each file's Dump against VACUUM INTO, by the medians of their rounds.
void dumpGoals() {
    for (const auto& [name, rounds] : gRounds) {
        const double dump = median(rounds.dump), vacuum = median(rounds.vacuumInto);
        Goals::atMost("File > Dump / VACUUM INTO, " + name + " file (medians of " +
                          std::to_string(rounds.dump.size()) + " rounds)",
                      dump / std::max(1e-9, vacuum), kDumpGoal, "x");
    }
    if (gRounds.empty()) Goals::notMeasured("File > Dump / VACUUM INTO");
    if (gLongestPause < 0) Goals::notMeasured("File > Dump of the 540 MB file: the longest pause of the event loop");
    else
        Goals::atMost("File > Dump of the 540 MB file: the longest pause of the event loop", gLongestPause,
                      kLongestPauseGoal, "s");
}

// Database > Encryption > Add (SQLCipher) of the plain file against the engine's export of
// the same file into a keyed file, both in each round: the export is the one step the
// change cannot do without; the rest is its reading, its check of the copy, its swap and
// its reopening. The event loop is watched while the command runs.
struct EncryptionRounds {
    std::vector<double> add;
    std::vector<double> exportOnly;
    double longestPause = -1;
};
EncryptionRounds gEncryption;
constexpr double kEncryptionGoal = 3;  // measured 2.0-2.6 in seven runs at load averages of 6 to 21
// The change derives the new key three times (the copy attached, its check, the reopened
// file), each inside one call of the engine that no progress handler divides: 0.1-0.15 s
// each at a load average of 6 on the 8-core build machine, 0.2-0.35 s at 20. The longest
// pauses measured: 0.15-0.16 s at 6, 0.32-0.46 s at 18-21, and 0.20-0.68 s over four runs at
// 5 to 10 (before, the check alone held the loop 1.5 s on this file and 14-17 s on a 64 MB
// file with an index in random order).
constexpr double kEncryptionPauseGoal = 0.8;

// The engine's export of file into a new keyed file exported; false when it failed.
bool bareExport(const QString& file, const QString& exported) {
    SQLite3CipherDatabase db(file);
    QFile empty(exported);  // the layer attaches only a file that is there, as the change makes it
    if (!empty.open(QIODevice::WriteOnly)) return false;
    empty.close();
    if (!db.Connect() || !db.AttachDatabase(exported, "encrypted", kBenchKey)) return false;
    db.SQLSelect("SELECT sqlcipher_export('encrypted');");
    if (!db.Error()) db.DetachDatabase("encrypted");
    return !db.Error();
}

void BM_EncryptionAdd_AgainstExport(benchmark::State& state) {
    const QString file = gFiles->dir.filePath("encrypt.db");
    const QString exported = gFiles->dir.filePath("exported.db");
    for (auto _ : state) {
        QFile::remove(file);
        QFile::remove(exported);
        if (!QFile::copy(gFiles->source, file)) state.SkipWithError("the file could not be copied");
        const auto t0 = Clock::now();
        if (!bareExport(file, exported)) state.SkipWithError("the engine's export failed");
        const auto t1 = Clock::now();
        auto db = std::make_unique<SQLite3CipherDatabase>(file);
        if (!db->Connect()) state.SkipWithError("the file does not open");
        BenchHost host(std::move(db));
        EventLoopWatch pauses;
        pauses.start();
        const bool added = Encryption::DoChangeEncryption(host, kBenchKey.key, "sqlcipher", false, Encryption::kAdd);
        pauses.stop();
        const auto t2 = Clock::now();
        if (!added) state.SkipWithError("Encryption > Add failed");
        gEncryption.exportOnly.push_back(std::chrono::duration<double>(t1 - t0).count());
        gEncryption.add.push_back(std::chrono::duration<double>(t2 - t1).count());
        gEncryption.longestPause = std::max(gEncryption.longestPause, pauses.longest());
        state.SetIterationTime(gEncryption.add.back());
    }
    state.counters["export_ms"] = median(gEncryption.exportOnly) * 1000.0;
    state.counters["longest_pause_ms"] = gEncryption.longestPause * 1000.0;
}

void encryptionGoals() {
    if (gEncryption.add.empty()) {
        Goals::notMeasured("Encryption > Add / the engine's export of the same file");
        Goals::notMeasured("Encryption > Add: the longest pause of the event loop");
        return;
    }
    Goals::atMost("Encryption > Add / the engine's export of the same file (medians of " +
                      std::to_string(gEncryption.add.size()) + " rounds)",
                  median(gEncryption.add) / std::max(1e-9, median(gEncryption.exportOnly)), kEncryptionGoal, "x");
    Goals::atMost("Encryption > Add: the longest pause of the event loop", gEncryption.longestPause,
                  kEncryptionPauseGoal, "s");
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

BENCHMARK(BM_Copy_Sqlite3Backup)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Copy_FileDump)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_CAPTURE(BM_Dump_AgainstVacuumInto, plain, Source::Plain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_Dump_AgainstVacuumInto, keyed, Source::Keyed)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_Dump_AgainstVacuumInto, large, Source::Large)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_EncryptionAdd_AgainstExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_Import_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Import_ImportSQL)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void goals(const Files&) {
    Goals::ratioAtMost("File > Dump... / the tool's .backup of the same file", "BM_Copy_FileDump",
                       "BM_Copy_Sqlite3Backup", kBackupGoal);
    Goals::ratioAtMost("File > Import SQL... / the tool reading the dump", "BM_Import_ImportSQL", "BM_Import_Sqlite3",
                       1.5);
    dumpGoals();
    encryptionGoals();
}

int main(int argc, char** argv) { return runWidgetBenchmarks<Files>(argc, argv, gFiles, goals); }
