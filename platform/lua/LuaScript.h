#pragma once
// LuaScript: one Lua 5.1 engine, as a window that runs scripts owns it. The engine keeps its
// globals between runs for its whole life, so what one script stores is seen by the next.
//
// LoadScript compiles a text and runs it to its end on the calling (UI) thread, then collects
// what the script left unreachable (its unclosed record sets among it). States:
// Idle -> Running (inside LoadScript) -> Idle. A LoadScript called while a script runs
// (from an event handled while the script polls) is refused: it answers false at once.
//
// Output: the global print joins its arguments (each through tostring) with tabs and raises
// ConsoleOutput once per call with that text, taken as UTF-8, ended with "\n" as Lua's own
// print ends a line.
//
// Stopping: a count hook asks StopRequested every kPollMilliseconds while a script runs. A
// non-empty answer stops the script with that text as its error; from then on the hook runs
// after every instruction, so a script that catches the error with pcall is stopped again
// at its next step. The same happens when a C++ exception escapes a function Lua called
// (print, the hook, the handlers they call): Lua 5.1 unwinds with longjmp, so every C
// function here catches C++ exceptions before it returns to Lua; the exception is kept,
// the script is stopped, and LoadScript throws it again once Lua has returned.
//
// The hook never runs inside C, so long work in a function the script called asks StopNow
// itself: a statement through the connection's progress handler, a network wait between its
// events, the pattern matcher and string.rep every few thousand steps (the engine's own
// versions of string.find, match, gmatch, gsub and rep, which check the stop; they keep Lua
// 5.1's behaviour otherwise, and bound the matcher's recursion as later Lua versions do).
// Lua's io readers are the engine's own too (LuaIo.h): they wait for input themselves,
// asking the stop, and bound a line. A stop asked for during such a call ends the script as
// soon as the call returns. Scripts cannot take the stop away: debug.sethook is withheld.
//
// Limits: the engine's memory is capped at kMemoryLimit bytes; past it an allocation fails
// and the script gets Lua's "not enough memory" error. What the program holds for the
// scripts outside the engine (the rows of their record sets) is counted in hostBytes() and
// counts against the same cap: the engine's allocations and the program's holdings together
// stay below it. table.sort is the engine's own copy of Lua 5.1's, which asks the stop as
// it compares.
//
// Runs: runSerial() grows at every LoadScript, so a host object can tell a new run from the
// one it last saw; atRunEnd queues work for the end of the running script (after it
// stopped, whichever way), run once and in order, told whether the run failed.
//
// This file is the engine's only door to the Lua library (lua.h stays in LuaScript.cpp).

#include <QObject>
#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "platform/lua/LuaScriptContext.h"

struct lua_State;

class LuaScript : public QObject {
public:
    explicit LuaScript(QObject* parent = nullptr);
    ~LuaScript() override;
    LuaScript(const LuaScript&) = delete;
    LuaScript& operator=(const LuaScript&) = delete;

    // Compiles source and runs it; true when both succeed. chunkName is the name Lua's
    // messages give the text ("name:3: 'end' expected near '<eof>'"). Throws the C++
    // exception a function called by the script raised, after the script has stopped.
    bool LoadScript(const QString& source, const QString& chunkName = QStringLiteral("script"));
    // The error of the last failed LoadScript: Lua's compile or run-time message.
    QString GetLastErrorMessage() const { return mLastError; }
    bool isRunning() const { return mRunning; }

    // Raised with the text of each print call.
    std::function<void(const QString& message)> ConsoleOutput;
    // Asked while a script runs; a non-empty text stops it with that text.
    std::function<QString()> StopRequested;

    static constexpr int kPollMilliseconds = 50;
    static constexpr std::size_t kMemoryLimit = std::size_t(512) * 1024 * 1024;

    // For long work inside a function the script called: asks StopRequested (at most every
    // kPollMilliseconds, or at once when now is true) and answers true once the script is to
    // stop; the function should then return, and the script ends when it does. False while
    // no script runs.
    bool StopNow(bool now = false);
    // A stop is pending: the running script ends at its next step.
    bool stopPending() const { return mRunning && mStopping; }
    // Ends the running script as a stop does, with text as its error (after the reason of a
    // stop pending already): a function the script called asks it and returns, and the script
    // ends there; pcall cannot keep it alive. Nothing while no script runs.
    void Fail(const QString& text);

    // For the C functions of the engine (LuaScriptContext.cpp, LuaStrings.cpp): the engine
    // that owns L, and the stop raised as the script's error (it does not return).
    static LuaScript* Of(lua_State* L);
    static int RaiseStop(lua_State* L);

    // A context on the engine's global state, for registering functions and globals while
    // no script runs.
    LuaScriptContext Context() const { return LuaScriptContext(mState); }

    // The engine's bytes in use (for tests of the cap).
    std::size_t memoryInUse() const { return mMemory; }

    // Bytes the program holds for the scripts of this engine; each holder adds what it holds
    // and takes it off again when it lets go (it may outlive the engine).
    struct HostBytes {
        std::size_t bytes = 0;
    };
    const std::shared_ptr<HostBytes>& hostBytes() const { return mHost; }
    // Whether more bytes held by the program would keep the engine within its cap.
    bool fits(std::size_t more) const { return mMemory + mHost->bytes + more <= kMemoryLimit; }

    unsigned long long runSerial() const { return mRunSerial; }
    // Queues work for the end of the running script; runs it at once when none runs. The
    // work learns whether the run failed (an error, a stop) and may return a line that the
    // run's error message then ends with (what it undid); empty adds nothing.
    using RunEndWork = std::function<QString(bool failed)>;
    void atRunEnd(RunEndWork work);

private:
    struct Glue;
    friend struct Glue;

    lua_State* mState = nullptr;
    QString mLastError;
    bool mRunning = false;
    bool mStopping = false;
    std::exception_ptr mPending;
    std::size_t mMemory = 0;
    std::shared_ptr<HostBytes> mHost = std::make_shared<HostBytes>();
    unsigned long long mRunSerial = 0;
    std::vector<RunEndWork> mRunEnd;
    long long mLastPoll = 0;  // milliseconds of the run's clock at the last poll
    char mStopText[1024] = {};
};
