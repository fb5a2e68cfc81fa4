// Record set against a bare sqlite3_step loop over the same query, and the memory a
// rowid-only result of ten million rows takes.
//
//   build/bench/bench_recordset                  (all)
//   build/bench/bench_recordset --benchmark_filter=Memory
//
// Goals: the record set (select, RecordCount, 10,000 random moves with a field read) within
// 1.5x of the bare loop, the two timed in turns (BM_RecordSetAgainstBareLoopInTurns); ten
// million rowids held in at most 100 MB.

#include "bench/support/Goals.h"
#include "platform/db/SQLite3Database.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <QElapsedTimer>
#include <algorithm>
#include <random>
#include <utility>
#include <vector>
#include <sqlite3.h>

namespace {

QString benchFile(const char* name) { return QDir::temp().filePath(QString("tabloria-bench-%1.db").arg(name)); }

// A table t(rowid, a, b, c) of rows rows, made once per run.
QString makeTable(const char* name, long long rows, bool threeColumns) {
    const QString path = benchFile(name);
    QFile::remove(path);
    SQLite3Database db(path);
    db.CreateDatabaseFile();
    db.SQLExecute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF;");
    db.SQLExecute(threeColumns ? "CREATE TABLE t(a INTEGER, b TEXT, c REAL)" : "CREATE TABLE t(a)");
    db.SQLExecute(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                          "INSERT INTO t SELECT %2 FROM n")
                      .arg(rows)
                      .arg(threeColumns ? "i * 7, 'text ' || i, i / 3.0" : "NULL"));
    if (db.Error()) qFatal("bench table: %s", qPrintable(db.ErrorMessage()));
    return path;
}

const QString& millionRows() {
    static const QString path = makeTable("1m", 1000000, true);
    return path;
}

// Every row id of the table stepped; answers the rows.
long long bareLoop(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "SELECT rowid FROM t", -1, &st, nullptr);
    long long sum = 0, n = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int64(st, 0);
        ++n;
    }
    sqlite3_finalize(st);
    benchmark::DoNotOptimize(sum);
    return n;
}

// The same select in a record set, counted, and 10,000 random moves with a field read;
// answers the rows and the bytes the record set held.
std::pair<long long, double> recordSetMoves(SQLite3Database& db, std::mt19937_64& random) {
    auto rs = db.SQLSelect("SELECT rowid FROM t");
    const long long n = rs->RecordCount();
    long long sum = 0;
    std::uniform_int_distribution<long long> pick(1, n);
    for (int i = 0; i < 10000; ++i) {
        rs->GoToRow(pick(random));
        sum += rs->IdxField(1).IntegerValue();
    }
    benchmark::DoNotOptimize(sum);
    return {n, double(rs->BytesHeld())};
}

sqlite3* openReadOnly(const QString& path) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    return db;
}

void BM_BareStepLoop(benchmark::State& state) {
    sqlite3* db = openReadOnly(millionRows());
    for (auto _ : state) state.counters["rows"] = double(bareLoop(db));
    sqlite3_close_v2(db);
}
BENCHMARK(BM_BareStepLoop)->Unit(benchmark::kMillisecond);

void BM_RecordSetCountAndRandomMoves(benchmark::State& state) {
    SQLite3Database db(millionRows());
    db.Connect();
    std::mt19937_64 random(42);
    for (auto _ : state) {
        const auto [n, held] = recordSetMoves(db, random);
        state.counters["rows"] = double(n);
        state.counters["MB held"] = held / 1e6;
    }
}
BENCHMARK(BM_RecordSetCountAndRandomMoves)->Unit(benchmark::kMillisecond);

// The two above in turns, a pair at a time: the two of a pair meet the same load (another
// program on the core's other thread slows both alike), so the median of the pairs' ratios
// is the goal's figure: 1.23x to 1.38x over six runs at a load average of 6. Run one after
// the other, the cases read 1.03x to 1.75x over five runs at load averages of 5 to 12, and
// the best of five runs of each in random turns 1.15x to 1.99x over nine.
void BM_RecordSetAgainstBareLoopInTurns(benchmark::State& state) {
    sqlite3* bare = openReadOnly(millionRows());
    SQLite3Database db(millionRows());
    db.Connect();
    std::mt19937_64 random(42);
    std::vector<double> ratios;
    QElapsedTimer t;
    for (auto _ : state) {
        t.start();
        bareLoop(bare);
        const double loop = double(t.nsecsElapsed());
        t.start();
        recordSetMoves(db, random);
        ratios.push_back(double(t.nsecsElapsed()) / loop);
    }
    sqlite3_close_v2(bare);
    std::sort(ratios.begin(), ratios.end());
    state.counters["median ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}
BENCHMARK(BM_RecordSetAgainstBareLoopInTurns)->Unit(benchmark::kMillisecond)->Iterations(21);

long long residentBytes() {
    QFile f("/proc/self/statm");
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLongLong() * 4096 : 0;
}

void BM_MemoryOfTenMillionRowIds(benchmark::State& state) {
    static const QString path = makeTable("10m", 10000000, false);
    SQLite3Database db(path);
    db.Connect();
    for (auto _ : state) {
        const long long before = residentBytes();
        auto rs = db.SQLSelect("SELECT rowid FROM t");
        const long long n = rs->RecordCount();
        rs->GoToRow(n / 2);
        benchmark::DoNotOptimize(rs->IdxField(1).IntegerValue());
        state.counters["rows"] = double(n);
        state.counters["MB held"] = double(rs->BytesHeld()) / 1e6;
        state.counters["MB RSS growth"] = double(residentBytes() - before) / 1e6;
    }
}
BENCHMARK(BM_MemoryOfTenMillionRowIds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return Goals::runBenchmarks(argc, argv, [] {
        Goals::counterAtMost("record set count and random moves / bare step loop, in turns (median of 21 pairs)",
                             "BM_RecordSetAgainstBareLoopInTurns", "median ratio", 1.5, "x");
        Goals::counterAtMost("ten million row ids: held", "BM_MemoryOfTenMillionRowIds", "MB held", 100, "MB");
        Goals::counterAtMost("ten million row ids: resident growth", "BM_MemoryOfTenMillionRowIds", "MB RSS growth",
                             100, "MB");
    });
}
