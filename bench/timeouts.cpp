// How long the program's network waits last against servers that never answer, each
// against a bare Qt wait of the same length on the same machine in the same run. The tests
// check that a time-out or a stop ended a wait (its message, the checks asked); how long the
// wait took is judged here. Run by hand:
//
//     build/bench/bench_timeouts
//
// Cases (three runs each; a run waits about a second):
//   bare timer       a 1 s QTimer in a local event loop: the baseline of HTTP;
//   HTTP time-out    HttpGet::fetch with a 1 s time-out from a loopback server that takes
//                    the request and never answers;
//   bare socket      a socket connected to the stalled Nimbra test server, waiting 1 s for
//                    a greeting that never comes (waitForReadyRead): the baseline of Nimbra;
//   Nimbra connect   Connect with a time-out of 1 s to the stalled server;
//   Nimbra query     SELECT 1 on a connection with a time-out of 1 s, the server stalled
//                    after the login (only the statement is timed);
//   bare ticks       five turns of a 50 ms timer: the baseline of a cancel check;
//   Nimbra cancel    Connect with a time-out of 30 s to the stalled server, its cancel check
//                    answering true at the fifth time it is asked.
//
// Goals: each time-out ends its wait between 0.9 x and 2 x its baseline (it neither gives up
// early nor waits on past its time), and the cancelled connect ends within 2 x its baseline
// (the wait stops at the check that says so, not at the time-out).

#include "bench/support/Goals.h"
#include "platform/db/NimbraServer.h"
#include "platform/db/SQLite3Database.h"
#include "scripting/HttpGet.h"
#include "tests/scripting/LoopbackHttp.h"
#include "tests/support/NimbraTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int kRuns = 3;

// The Nimbra test server over a small file, made by main for the whole run.
NimbraTestServer* gNimbra = nullptr;
NimbraTestServer& nimbra() { return *gNimbra; }

std::unique_ptr<NimbraTestServer> startNimbra(const QTemporaryDir& dir) {
    const QString file = dir.filePath(QStringLiteral("main.sqlite"));
    SQLite3Database db(file);
    if (!db.CreateDatabaseFile()) qFatal("bench file: %s", qPrintable(db.ErrorMessage()));
    db.SQLExecute(QStringLiteral("CREATE TABLE t(a); INSERT INTO t VALUES (1);"));
    NimbraTestServer::Options o;
    o.databases = {{QStringLiteral("main"), file}};
    auto server = std::make_unique<NimbraTestServer>(o);
    if (!server->start()) qFatal("test server: %s", qPrintable(server->errorString()));
    return server;
}

// Times one wait per iteration by hand (seconds), so what the case sets up is left out.
template <typename Wait>
void timeEach(benchmark::State& state, Wait wait) {
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        if (!wait(state)) return;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
    }
}

void BM_BareTimer(benchmark::State& state) {
    timeEach(state, [](benchmark::State&) {
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        return true;
    });
}
BENCHMARK(BM_BareTimer)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_HttpTimeOut(benchmark::State& state) {
    LoopbackHttp server("never");
    server.silent = true;
    timeEach(state, [&](benchmark::State& s) {
        const HttpGet::Result result = HttpGet::fetch(server.url(), 1, 100);
        if (result.error != QStringLiteral("The request timed out.")) {
            s.SkipWithError(qPrintable(QStringLiteral("not timed out: ") + result.error));
            return false;
        }
        return true;
    });
}
BENCHMARK(BM_HttpTimeOut)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_BareSocketWait(benchmark::State& state) {
    nimbra().setStalled(true);
    for (auto _ : state) {
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), nimbra().port());
        if (!socket.waitForConnected(5000)) {
            state.SkipWithError("no connection to the test server");
            return;
        }
        QElapsedTimer t;
        t.start();
        const bool answered = socket.waitForReadyRead(1000);
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (answered) {
            state.SkipWithError("the stalled server answered");
            return;
        }
    }
}
BENCHMARK(BM_BareSocketWait)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

bool failedWith(benchmark::State& state, NimbraServer& db, int code) {
    if (db.ErrorCode() == code) return true;
    state.SkipWithError(qPrintable(QStringLiteral("code %1: %2").arg(db.ErrorCode()).arg(db.ErrorMessage())));
    return false;
}

void BM_NimbraConnectTimeOut(benchmark::State& state) {
    nimbra().setStalled(true);
    timeEach(state, [](benchmark::State& s) {
        NimbraServer db;
        nimbra().aim(db, QStringLiteral("main"), 1);
        return !db.Connect() && failedWith(s, db, 10);
    });
}
BENCHMARK(BM_NimbraConnectTimeOut)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_NimbraQueryTimeOut(benchmark::State& state) {
    for (auto _ : state) {
        nimbra().setStalled(false);
        NimbraServer db;
        nimbra().aim(db, QStringLiteral("main"), 1);
        if (!db.Connect()) {
            state.SkipWithError(qPrintable(db.ErrorMessage()));
            return;
        }
        nimbra().setStalled(true);
        QElapsedTimer t;
        t.start();
        const bool answered = db.SQLSelect(QStringLiteral("SELECT 1")) != nullptr;
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        if (answered) {
            state.SkipWithError("the stalled server answered");
            return;
        }
        if (!failedWith(state, db, 10)) return;
    }
}
BENCHMARK(BM_NimbraQueryTimeOut)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_BareTicks(benchmark::State& state) {
    timeEach(state, [](benchmark::State&) {
        QEventLoop loop;
        QTimer tick;
        int turns = 0;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            if (++turns == 5) loop.quit();
        });
        tick.start(50);
        loop.exec();
        return true;
    });
}
BENCHMARK(BM_BareTicks)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

void BM_NimbraConnectCancelled(benchmark::State& state) {
    nimbra().setStalled(true);
    timeEach(state, [](benchmark::State& s) {
        NimbraServer db;
        nimbra().aim(db, QStringLiteral("main"), 30);
        int asked = 0;
        db.ConnectCancelled = [&asked] { return ++asked >= 5; };
        return !db.Connect() && failedWith(s, db, 9);
    });
}
BENCHMARK(BM_NimbraConnectCancelled)->UseManualTime()->Iterations(kRuns)->Unit(benchmark::kMillisecond);

// The time of a case over its baseline's, between low and high.
void ratioWithin(const std::string& what, const std::string& caseName, const std::string& baseline, double low,
                 double high) {
    const double a = Goals::seconds(caseName), b = Goals::seconds(baseline);
    const double ratio = std::isnan(a) || std::isnan(b) || b <= 0 ? Goals::kNotMeasured : a / b;
    const std::string failed = Goals::failedOf(caseName, baseline);
    if (low > 0) Goals::check(what + ": not early", ratio, Goals::Bound::AtLeast, low, "x", failed);
    Goals::check(what, ratio, Goals::Bound::AtMost, high, "x", failed);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QTemporaryDir dir;
    const auto server = startNimbra(dir);
    gNimbra = server.get();
    return Goals::runBenchmarks(argc, argv, [] {
        ratioWithin("HTTP get, 1 s time-out, silent server / bare 1 s timer", "BM_HttpTimeOut", "BM_BareTimer", 0.9, 2);
        ratioWithin("Nimbra connect, 1 s time-out, stalled server / bare 1 s socket wait", "BM_NimbraConnectTimeOut",
                    "BM_BareSocketWait", 0.9, 2);
        ratioWithin("Nimbra query, 1 s time-out, stalled server / bare 1 s socket wait", "BM_NimbraQueryTimeOut",
                    "BM_BareSocketWait", 0.9, 2);
        ratioWithin("Nimbra connect cancelled at the fifth check / five 50 ms timer turns", "BM_NimbraConnectCancelled",
                    "BM_BareTicks", 0, 2);
    });
}
