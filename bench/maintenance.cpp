// The database copy, the SQL script import and the encryption change on a plain file of
// 1,000,000 rows made in the run, against the engine's own VACUUM INTO and sqlcipher_export
// and Debian's sqlite3 tool in the same run:
//
//   build/bench/bench_maintenance
//   build/bench/bench_maintenance --benchmark_filter='-.*large'   (without the large file)
//
// Goals: File > Dump within kDumpGoal of VACUUM INTO of the same file, for a plain and for a
// keyed file (BM_Dump_AgainstVacuumInto): both build a new file of the live rows, the same
// work; both run in each round, one after the other, and the goal is judged on the medians
// of the rounds, in real time and in processor time (all threads of ours: the disk's other
// writers stretch the waits for the disk, not the work), printed as met or missed after the
// run. The import of the tool's dump of the file (File > Import SQL...) within 1.5x of
// "sqlite3 new.db < dump.sql". Ours run the whole command body (save question answered in
// code, temporary file, progress window, Escape polls, rename), with a window that has no
// main window's pages around it.
//
// BM_EncryptionAdd_AgainstExport: Database > Encryption > Add (SQLCipher) of the file
// within kEncryptionGoal of the engine's bare export of the same file into a keyed one
// (kSmallEncryptionGoal for the 1,000,000 rows), both in each round by turns and judged on
// the median of the rounds' ratios, with the window answering throughout: the event loop
// never pauses longer than kEncryptionPauseGoal.
//
// The cases named large do the same on a plain file of two tables of kLargeRows rows (some
// 400 MB, made when the first of them runs: filter them out with --benchmark_filter for a
// short run), and the Dump's times the longest pause of the event loop while it runs (a
// 5 ms timer's gaps): the window stays responsive when it is at most kLongestPauseGoal.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <sys/resource.h>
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
// The large file: two tables of kLargeRows rows, the bench table with its index and a table
// of a key, a note of 16 hex digits and a price without any (some 400 MB): a table without
// an index is counted over its own pages, as a whole file's worth of them.
constexpr long long kLargeRows = 5000000;
constexpr char kLargeName[] = "large (2 x 5,000,000 rows)";
// Seconds without an event-loop turn during a Dump of the large file (Escape polled from the
// engine's progress handler): 0.076 s at a load average of 11.
constexpr double kLongestPauseGoal = 0.4;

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
            db.SQLExecute(QString("CREATE TABLE u(id INTEGER PRIMARY KEY, note TEXT, price REAL);"
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO u SELECT i, hex(randomblob(8)), (abs(random()) % 10000000) / 100.0 FROM n;")
                              .arg(kLargeRows));
            if (db.Error()) qFatal("large table: %s", qPrintable(db.ErrorMessage()));
            std::printf("the large file: %.0f MB\n", QFileInfo(large).size() / 1e6);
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

// Processor seconds (user and system) of all threads of this process.
double processorSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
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

// Dump against VACUUM INTO of the same file, on the same connection, in each round.
struct Rounds {
    std::vector<double> dump;
    std::vector<double> vacuumInto;
    std::vector<double> dumpProcessor;
    std::vector<double> vacuumIntoProcessor;
};
std::map<std::string, Rounds> gRounds;
// The medians read 0.92x to 1.14x in real time and 0.80x to 1.04x in processor time (plain),
// 0.74x to 0.99x and 0.69x to 1.03x (keyed), 1.04x and 1.01x (large), over three runs at
// load averages of 11 to 17: both write the disk, whose other writers come and go. A Dump
// that does its work twice reads 1.9x to 2.1x.
constexpr double kDumpGoal = 1.4;

using Goals::median;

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
    Rounds& rounds = gRounds[keyed ? "keyed" : source == Source::Large ? kLargeName : "plain"];
    EventLoopWatch pauses;  // the event loop's turns while the Dump runs
    for (auto _ : state) {
        // Both replace a copy of the same size made in the round before: VACUUM INTO, which
        // writes only a new file, with the removal of the old one it needs first; the Dump
        // with its rename over it.
        const double p0 = processorSeconds();
        const auto t0 = Clock::now();
        QFile::remove(vacuumed);
        connection.SQLExecute("VACUUM INTO ?;", {SqlValue(vacuumed)});
        const auto t1 = Clock::now();
        const double p1 = processorSeconds();
        if (connection.Error()) state.SkipWithError(qPrintable(connection.ErrorMessage()));
        if (source == Source::Large) pauses.start();
        const bool quiet = fileDump(host, ui, target);
        const auto t2 = Clock::now();
        const double p2 = processorSeconds();
        pauses.stop();
        gLongestPause = std::max(gLongestPause, pauses.longest());
        if (!quiet) state.SkipWithError("the copy failed");
        const double vacuum = std::chrono::duration<double>(t1 - t0).count();
        const double dump = std::chrono::duration<double>(t2 - t1).count();
        rounds.vacuumInto.push_back(vacuum);
        rounds.dump.push_back(dump);
        rounds.vacuumIntoProcessor.push_back(p1 - p0);
        rounds.dumpProcessor.push_back(p2 - p1);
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
        Goals::atMost("File > Dump / VACUUM INTO, " + name + " file, processor time (medians of " +
                          std::to_string(rounds.dump.size()) + " rounds)",
                      median(rounds.dumpProcessor) / std::max(1e-9, median(rounds.vacuumIntoProcessor)),
                      kDumpGoal, "x");
    }
    if (gRounds.empty()) Goals::notMeasured("File > Dump / VACUUM INTO");
    if (gLongestPause < 0) Goals::notMeasured(std::string("File > Dump of the ") + kLargeName + " file: the longest pause of the event loop");
    else
        Goals::atMost(std::string("File > Dump of the ") + kLargeName + " file: the longest pause of the event loop", gLongestPause,
                      kLongestPauseGoal, "s");
}

// Database > Encryption > Add (SQLCipher) of the plain file against the engine's export of
// the same file into a keyed file, both in each round, each on a fresh copy of the file, by
// turns (the export first in one round, the change first in the next): the export is the one
// step the change cannot do without; the rest is its reading, its check of the copy, its swap
// and its reopening. The goal is judged on the median of the rounds' ratios: the two sides of
// a round share the machine's load of the moment, which swings the single figures. The event
// loop is watched while the command runs.
struct EncryptionRounds {
    Goals::ByTurns byTurns;  // the export, the change
    double longestPause = -1;
};
std::map<std::string, EncryptionRounds> gEncryption;
// The change reads the file, exports it, checks the copy table by table on a few threads
// and reopens it; on the small file the costs that do not grow with the file weigh more: two
// derivations of the key beyond the export's one (the check's, the reopened file's, 0.1 to
// 0.15 s each), the notes of the temporaries, the rename. Judged on the ratio of the medians
// of 3 rounds, one run read anything from 1.4x to 2.5x. Single rounds swing as much (small:
// 1.53-2.84x, large: 1.10-1.85x), while the median of the rounds' ratios read 2.01x, 2.19x and
// 2.24x (small, 15 rounds) and 1.32x, 1.48x and 1.33x (large, 5 rounds) over three runs at
// load averages of 3 to 8. A change that exports twice reads 2.64-2.85x (small) and 2.28-2.35x
// (large).
constexpr double kEncryptionGoal = 2;
constexpr double kSmallEncryptionGoal = 2.5;
// The key's derivations (the keyed file's first read, the copy's first write, the reopened
// file's first read) are single calls of the engine that no progress handler divides, 0.1 s
// and more each, more on a loaded machine: they run on threads of their own, and the window
// waits for none of them. Measured at a load average of 13 on the 8-core build machine: the
// longest pauses of Add 0.03-0.07 s (plain and large files), of Change 0.03-0.08 s, of Remove
// 0.03-0.07 s, with a rare 0.13-0.6 s while the check's threads and other processes held every
// core; with the derivations on the window's thread, 0.41-0.57 s in every round.
constexpr double kEncryptionPauseGoal = 0.2;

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

// One side of a round: the seconds it took.
double timed(const std::function<bool()>& side, benchmark::State& state, const char* failure) {
    const auto t0 = Clock::now();
    if (!side()) state.SkipWithError(failure);
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_EncryptionAdd_AgainstExport(benchmark::State& state, Source source) {
    const QString forAdd = gFiles->dir.filePath("encrypt.db");
    const QString forExport = gFiles->dir.filePath("export-source.db");
    const QString exported = gFiles->dir.filePath("exported.db");
    const QString& original = source == Source::Large ? gFiles->largeFile() : gFiles->source;
    EncryptionRounds& rounds = gEncryption[source == Source::Large ? kLargeName : "plain"];
    for (auto _ : state) {
        for (const QString& f : {forAdd, forExport, exported}) QFile::remove(f);
        if (!QFile::copy(original, forAdd) || !QFile::copy(original, forExport))
            state.SkipWithError("the file could not be copied");
        EventLoopWatch pauses;
        const auto exportSide = [&] { return bareExport(forExport, exported); };
        const auto addSide = [&] {
            auto db = std::make_unique<SQLite3CipherDatabase>(forAdd);
            if (!db->Connect()) return false;
            BenchHost host(std::move(db));
            pauses.start();
            const bool added = Encryption::DoChangeEncryption(host, kBenchKey.key, "sqlcipher", false, Encryption::kAdd);
            pauses.stop();
            return added;
        };
        // By turns: the export first in the even rounds, the change first in the odd ones.
        const bool exportFirst = rounds.byTurns.ratios.size() % 2 == 0;
        double exportSeconds = 0;
        if (exportFirst) exportSeconds = timed(exportSide, state, "the engine's export failed");
        const double addSeconds = timed(addSide, state, "Encryption > Add failed");
        if (!exportFirst) exportSeconds = timed(exportSide, state, "the engine's export failed");
        rounds.byTurns.add(exportSeconds, addSeconds);
        rounds.longestPause = std::max(rounds.longestPause, pauses.longest());
        std::printf("Encryption > Add %.3f s, the engine's export %.3f s (%s first): %.2fx, the longest pause %.3f s\n",
                    addSeconds, exportSeconds, exportFirst ? "export" : "change", rounds.byTurns.ratios.back(),
                    pauses.longest());
        state.SetIterationTime(addSeconds);
    }
    state.counters["export_ms"] = median(rounds.byTurns.baseline) * 1000.0;
    state.counters["longest_pause_ms"] = rounds.longestPause * 1000.0;
}

// Database > Encryption > Change (SQLCipher to SQLCipher, a new key) and then Remove of the
// keyed file: the longest pause of the event loop in each. Change derives three keys (the
// file's, the copy's, the reopened file's), Remove one (the file's).
struct KeyedPauses {
    double change = -1;
    double remove = -1;
};
KeyedPauses gKeyedPauses;

void BM_EncryptionChangeRemove_Pauses(benchmark::State& state) {
    const QString file = gFiles->dir.filePath("rekeyed.db");
    for (auto _ : state) {
        QFile::remove(file);
        if (!QFile::copy(gFiles->keyed, file)) state.SkipWithError("the file could not be copied");
        auto db = std::make_unique<SQLite3CipherDatabase>(file);
        db->SetEncryptionKey(kBenchKey);
        if (!db->Connect()) state.SkipWithError("the file does not open");
        BenchHost host(std::move(db));
        EventLoopWatch change, remove;
        change.start();
        const bool changed =
            Encryption::DoChangeEncryption(host, QStringLiteral("another key"), "sqlcipher", false, Encryption::kChange);
        change.stop();
        remove.start();
        const bool removed = changed && Encryption::DoChangeEncryption(host, QString(), QString(), false, Encryption::kRemove);
        remove.stop();
        if (!changed || !removed) state.SkipWithError("Encryption > Change or Remove failed");
        gKeyedPauses.change = std::max(gKeyedPauses.change, change.longest());
        gKeyedPauses.remove = std::max(gKeyedPauses.remove, remove.longest());
        std::printf("Encryption > Change: the longest pause %.3f s; Remove: %.3f s\n", change.longest(), remove.longest());
    }
    state.counters["change_pause_ms"] = gKeyedPauses.change * 1000.0;
    state.counters["remove_pause_ms"] = gKeyedPauses.remove * 1000.0;
}

void encryptionGoals() {
    for (const auto& [what, pause] : {std::pair{"Change", gKeyedPauses.change}, std::pair{"Remove", gKeyedPauses.remove}}) {
        const std::string name = std::string("Encryption > ") + what + " of the keyed file: the longest pause of the event loop";
        if (pause < 0) Goals::notMeasured(name);
        else Goals::atMost(name, pause, kEncryptionPauseGoal, "s");
    }
    if (gEncryption.empty()) {
        Goals::notMeasured("Encryption > Add / the engine's export of the same file");
        Goals::notMeasured("Encryption > Add: the longest pause of the event loop");
    }
    for (const auto& [name, rounds] : gEncryption) {
        Goals::atMost("Encryption > Add / the engine's export of the same file, " + name + " file (median of " +
                          std::to_string(rounds.byTurns.ratios.size()) + " rounds' ratios, by turns)",
                      rounds.byTurns.ratio(), name == kLargeName ? kEncryptionGoal : kSmallEncryptionGoal, "x");
        Goals::atMost("Encryption > Add of the " + name + " file: the longest pause of the event loop",
                      rounds.longestPause, kEncryptionPauseGoal, "s");
    }
    if (!gEncryption.count(kLargeName))
        Goals::notMeasured(std::string("Encryption > Add of the ") + kLargeName + " file: the longest pause of the event loop");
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

BENCHMARK_CAPTURE(BM_Dump_AgainstVacuumInto, plain, Source::Plain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_Dump_AgainstVacuumInto, keyed, Source::Keyed)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK_CAPTURE(BM_Dump_AgainstVacuumInto, large, Source::Large)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK_CAPTURE(BM_EncryptionAdd_AgainstExport, plain, Source::Plain)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();
BENCHMARK_CAPTURE(BM_EncryptionAdd_AgainstExport, large, Source::Large)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_EncryptionChangeRemove_Pauses)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Import_Sqlite3)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Import_ImportSQL)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void goals(const Files&) {
    Goals::ratioAtMost("File > Import SQL... / the tool reading the dump", "BM_Import_ImportSQL", "BM_Import_Sqlite3",
                       1.5);
    dumpGoals();
    encryptionGoals();
}

int main(int argc, char** argv) { return runWidgetBenchmarks<Files>(argc, argv, gFiles, goals); }
