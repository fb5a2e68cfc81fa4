// A script's reading of a long text file line by line (io.lines, as a dump-style import
// reads one): 500,000 lines of some 70 bytes, made when the run starts. Run by hand:
//
//     build/bench/bench_lua_lines
//
// Baseline, in the same process and by turns: Lua 5.1's own io.lines, in a bare Lua state
// with nothing of the engine's. Goal: the engine's io.lines (which waits for input itself,
// asking the stop, and bounds a line) at most 1.5 times the baseline's processor time
// (median of 5 rounds). Read a byte at a time through the C library's getc, the lines took
// some 10 times as long.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

#include "bench/support/Goals.h"
#include "platform/lua/LuaScript.h"

extern "C" {
#include <lauxlib.h>
#include <lua.h>
#include <lualib.h>
}

namespace {

constexpr int kLines = 500000;
constexpr int kRounds = 5;
constexpr char kCount[] = "local n = 0 for line in io.lines(path) do n = n + 1 end print(n)";

// Processor seconds of Lua's own io.lines over the file, in a bare state.
double runBare(const QString& path) {
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    lua_pushstring(L, QFile::encodeName(path).constData());
    lua_setglobal(L, "path");
    lua_pushcfunction(L, [](lua_State* state) {
        if (lua_tointeger(state, 1) != kLines) qFatal("the bare state read %d lines", int(lua_tointeger(state, 1)));
        return 0;
    });
    lua_setglobal(L, "print");
    const double before = Goals::processorSeconds();
    if (luaL_dostring(L, kCount) != 0) qFatal("the bare state's script: %s", lua_tostring(L, -1));
    const double spent = Goals::processorSeconds() - before;
    lua_close(L);
    return spent;
}

// Processor seconds of the engine's io.lines over the file.
double run(LuaScript& engine, const QString& path) {
    QString printed;
    engine.ConsoleOutput = [&printed](const QString& text) { printed += text; };
    const double before = Goals::processorSeconds();
    const bool ok = engine.LoadScript(QStringLiteral("local path = [==[%1]==]\n%2").arg(path, QLatin1String(kCount)),
                                      QStringLiteral("bench"));
    const double spent = Goals::processorSeconds() - before;
    if (!ok) qFatal("the bench's script: %s", qPrintable(engine.GetLastErrorMessage()));
    if (printed.trimmed() != QString::number(kLines)) qFatal("the bench's script read %s lines", qPrintable(printed));
    return spent;
}

void BM_ScriptReadsLines(benchmark::State& state) {
    QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tabloria-bench-lua-lines-XXXXXX"));
    const QString path = dir.filePath(QStringLiteral("lines.sql"));
    {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) qFatal("the bench file");
        for (int i = 0; i < kLines; ++i)
            out.write(QStringLiteral("INSERT INTO t VALUES (%1, 'the text of row number %1 of the dump');\n")
                          .arg(i)
                          .toUtf8());
    }
    LuaScript engine;
    Goals::ByTurns rounds;
    for (auto _ : state)
        for (int round = 0; round < kRounds; ++round) {
            const double baseline = runBare(path);
            rounds.add(baseline, run(engine, path));
            std::printf("round %d: Lua's io.lines %.3f s, the engine's %.3f s of processor time\n", round + 1,
                        rounds.baseline.back(), rounds.measured.back());
            std::fflush(stdout);
        }
    state.counters["Lua's s"] = Goals::median(rounds.baseline);
    state.counters["lines s"] = Goals::median(rounds.measured);
    state.counters["ratio"] = rounds.ratio();
}
BENCHMARK(BM_ScriptReadsLines)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return Goals::runBenchmarks(argc, argv, [] {
        Goals::counterAtMost("processor time of the engine's io.lines over 500,000 lines / Lua's own (median of 5 "
                             "rounds)",
                             "BM_ScriptReadsLines", "ratio", 1.5, "x");
    });
}
