// Record set against a bare sqlite3_step loop over the same query, and the memory a
// rowid-only result of ten million rows takes.
//
//   build/bench/bench_recordset                  (all)
//   build/bench/bench_recordset --benchmark_filter=Memory
//
// Goals: the record set (select, RecordCount, 10,000 random moves with a field read) within
// 1.5x of the bare loop; ten million rowids held in at most 100 MB.

#include "bench/support/Goals.h"
#include "platform/db/SQLite3Database.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>
#include <random>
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

void BM_BareStepLoop(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(millionRows().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT rowid FROM t", -1, &st, nullptr);
        long long sum = 0, n = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            sum += sqlite3_column_int64(st, 0);
            ++n;
        }
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(n);
    }
    sqlite3_close_v2(db);
}
BENCHMARK(BM_BareStepLoop)->Unit(benchmark::kMillisecond);

void BM_RecordSetCountAndRandomMoves(benchmark::State& state) {
    SQLite3Database db(millionRows());
    db.Connect();
    std::mt19937_64 random(42);
    for (auto _ : state) {
        auto rs = db.SQLSelect("SELECT rowid FROM t");
        const long long n = rs->RecordCount();
        long long sum = 0;
        std::uniform_int_distribution<long long> pick(1, n);
        for (int i = 0; i < 10000; ++i) {
            rs->GoToRow(pick(random));
            sum += rs->IdxField(1).IntegerValue();
        }
        benchmark::DoNotOptimize(sum);
        state.counters["rows"] = double(n);
        state.counters["MB held"] = double(rs->BytesHeld()) / 1e6;
    }
}
BENCHMARK(BM_RecordSetCountAndRandomMoves)->Unit(benchmark::kMillisecond);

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
        Goals::ratioAtMost("record set count and random moves / bare step loop", "BM_RecordSetCountAndRandomMoves",
                           "BM_BareStepLoop", 1.5);
        Goals::counterAtMost("ten million row ids: held", "BM_MemoryOfTenMillionRowIds", "MB held", 100, "MB");
        Goals::counterAtMost("ten million row ids: resident growth", "BM_MemoryOfTenMillionRowIds", "MB RSS growth",
                             100, "MB");
    });
}
