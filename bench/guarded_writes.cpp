// The refusal of a statement whose program could make the engine roll back the transaction
// it runs in (TransactionGuard::rollbackRefusal, as the SQL page sets it for a run inside a
// transaction begun before it) against the same statements without it: 10,000 INSERTs, each
// run on its own as the page runs a script's statements (SQLExecute), inside a BEGIN left
// open, then rolled back. Run by hand:
//
//     build/bench/bench_guarded_writes
//
// Each side's figure is the processor time of its 10,000 statements; the sides run by turns
// on one connection, five rounds. Goal: the median of the rounds' ratios at most 1.3x. (The
// check compiled each write a second time as EXPLAIN and read its program row by row: 2x.)

#include "bench/support/Goals.h"
#include "platform/db/SQLite3Database.h"
#include "platform/db/TransactionGuard.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kStatements = 10000;
constexpr int kRounds = 5;

// Processor seconds of the INSERTs inside a BEGIN, under guard (null: none).
double inserts(SQLite3Database& db, TransactionGuard* guard) {
    db.SQLExecute(QStringLiteral("BEGIN;"));
    db.SetTransactionGuard(guard);
    const double before = Goals::processorSeconds();
    for (int i = 0; i < kStatements; ++i)
        db.SQLExecute(QStringLiteral("INSERT INTO t(a, b) VALUES (%1, 'row %1');").arg(i));
    const double spent = Goals::processorSeconds() - before;
    if (db.Error()) qFatal("the bench's insert: %s", qPrintable(db.ErrorMessage()));
    const std::unique_ptr<RecordSet> rows = db.SQLSelect(QStringLiteral("SELECT count(*) FROM t;"));
    if (!rows || rows->IdxField(1).IntegerValue() != kStatements) qFatal("the bench's rows are not all there");
    db.SetTransactionGuard(nullptr);
    db.SQLExecute(QStringLiteral("ROLLBACK;"));
    return spent;
}

void BM_InsertsInsideAnOpenTransaction(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabloria-bench-guarded-writes-XXXXXX"));
    SQLite3Database db(dir.filePath(QStringLiteral("guarded.db")));
    if (!db.CreateDatabaseFile()) qFatal("the bench file: %s", qPrintable(db.ErrorMessage()));
    db.SQLExecute(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, a INTEGER, b TEXT);"));
    TransactionGuard guard;
    guard.rollbackRefusal = TransactionGuard::rollbackRefusalText(QStringLiteral("the bench's transaction."));
    Goals::ByTurns rounds;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const double baseline = inserts(db, nullptr);
            rounds.add(baseline, inserts(db, &guard));
            std::printf("round %d: 10,000 INSERTs %.3f s, under the check %.3f s of processor time\n", round + 1,
                        rounds.baseline.back(), rounds.measured.back());
            std::fflush(stdout);
        }
    state.counters["plain s"] = Goals::median(rounds.baseline);
    state.counters["checked s"] = Goals::median(rounds.measured);
    state.counters["ratio"] = rounds.ratio();
}
BENCHMARK(BM_InsertsInsideAnOpenTransaction)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return Goals::runBenchmarks(argc, argv, [] {
        Goals::counterAtMost("processor time of 10,000 INSERTs inside an open BEGIN, refusing those that could roll "
                             "it back / the same without the check (median of 5 rounds)",
                             "BM_InsertsInsideAnOpenTransaction", "ratio", 1.3, "x");
    });
}
