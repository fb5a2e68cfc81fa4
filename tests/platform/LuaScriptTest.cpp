// The script engine on real Lua 5.1: running texts, print, errors with Lua's own lines,
// stopping a script from outside, C++ exceptions from the functions Lua calls, the memory cap
// and re-entry.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <stdexcept>

#include "platform/Clock.h"
#include "platform/Exceptions.h"
#include "platform/lua/LuaScript.h"
#include "tests/support/LuaPrints.h"

namespace {

struct Printed {
    LuaScript engine;
    QStringList lines;
    Printed() {
        engine.ConsoleOutput = [this](const QString& text) { lines << TestSupport::printedLine(text); };
    }
};

}  // namespace

TEST(LuaScript, RunsATextAndPrintsEachCallAsOneLine) {
    Printed p;
    ASSERT_TRUE(p.engine.LoadScript("print('hi') print(1, nil, true, 2.5) print() print('é', 'x\\ty')"))
        << p.engine.GetLastErrorMessage().toStdString();
    EXPECT_EQ(p.lines, QStringList({"hi", "1\tnil\ttrue\t2.5", "", QString::fromUtf8("é\tx\ty")}));
}

// Each print ends its line, as Lua's own does: two prints read as two lines.
TEST(LuaScript, EachPrintEndsItsLine) {
    LuaScript engine;
    QString shown;
    engine.ConsoleOutput = [&shown](const QString& text) { shown += text; };
    ASSERT_TRUE(engine.LoadScript("local n = 300 print('rows: ' .. n) print('second line') print() print(1, 2)"));
    EXPECT_EQ(shown, "rows: 300\nsecond line\n\n1\t2\n");
}

TEST(LuaScript, GlobalsLiveFromOneRunToTheNext) {
    Printed p;
    ASSERT_TRUE(p.engine.LoadScript("counter = (counter or 0) + 1"));
    ASSERT_TRUE(p.engine.LoadScript("counter = counter + 1 print(counter)"));
    EXPECT_EQ(p.lines, QStringList({"2"}));
}

TEST(LuaScript, PrintUsesTostringAndItsMetamethods) {
    Printed p;
    ASSERT_TRUE(p.engine.LoadScript(
        "local t = setmetatable({}, {__tostring = function() return 'object' end}) print(t)"));
    EXPECT_EQ(p.lines, QStringList({"object"}));
    EXPECT_FALSE(p.engine.LoadScript("tostring = function() return {} end print(1)"));
    EXPECT_TRUE(p.engine.GetLastErrorMessage().contains("'tostring' must return a string to 'print'"));
}

TEST(LuaScript, ErrorsAreLuasOwnMessagesWithTheLinesOfTheText) {
    const struct {
        const char* source;
        const char* message;
    } cases[] = {
        {"x = 1\ny = 2\nz z\n", "Hello:3:"},
        {"local a = 1\nerror('broken')", "Hello:2: broken"},
        {"error({})", "(error object is a table value)"},
        {"for i = 1 do end", "Hello:1:"},
    };
    for (const auto& c : cases) {
        LuaScript engine;
        EXPECT_FALSE(engine.LoadScript(QString::fromUtf8(c.source), "Hello")) << c.source;
        EXPECT_TRUE(engine.GetLastErrorMessage().startsWith(QString::fromUtf8(c.message)))
            << engine.GetLastErrorMessage().toStdString();
    }
}

TEST(LuaScript, AStopRequestEndsAnEndlessScriptAndPcallCannotKeepItAlive) {
    const char* scripts[] = {
        "while true do end",
        "while true do pcall(function() while true do end end) end",
        "while true do local ok, e = pcall(function() for i = 1, 1e12 do end end) end",
    };
    for (const char* source : scripts) {
        ManualClock clock;
        ScopedClock installed(clock);
        LuaScript engine;
        int polls = 0;
        engine.StopRequested = [&]() -> QString {
            clock.advance(LuaScript::kPollMilliseconds);
            return ++polls < 5 ? QString() : QStringLiteral("Stopped: Escape was pressed.");
        };
        EXPECT_FALSE(engine.LoadScript(QString::fromUtf8(source)));
        EXPECT_EQ(engine.GetLastErrorMessage(), "Stopped: Escape was pressed.") << source;
        // The next run is not stopped by the last one's request.
        engine.StopRequested = nullptr;
        EXPECT_TRUE(engine.LoadScript("x = 1")) << engine.GetLastErrorMessage().toStdString();
    }
}

TEST(LuaScript, StopRequestsAreAskedAtMostEveryPollInterval) {
    ManualClock clock;
    ScopedClock installed(clock);
    LuaScript engine;
    int polls = 0;
    engine.StopRequested = [&] {
        ++polls;
        return QString();
    };
    ASSERT_TRUE(engine.LoadScript("for i = 1, 200000 do end"));
    EXPECT_EQ(polls, 1);  // the clock stood still: only the first poll of the run
}

TEST(LuaScript, AnExceptionFromTheOutputHandlerStopsTheScriptAndIsRaisedAfterIt) {
    LuaScript engine;
    int printed = 0;
    engine.ConsoleOutput = [&](const QString&) {
        ++printed;
        throw NilObjectException(QStringLiteral("no log"));
    };
    EXPECT_THROW(engine.LoadScript("for i = 1, 3 do pcall(print, i) end print('after')"), NilObjectException);
    EXPECT_EQ(printed, 1);
    EXPECT_FALSE(engine.isRunning());
    engine.ConsoleOutput = nullptr;
    EXPECT_TRUE(engine.LoadScript("print('fine again')"));
}

TEST(LuaScript, AnExceptionFromTheStopQuestionIsRaisedAfterTheScript) {
    LuaScript engine;
    engine.StopRequested = []() -> QString { throw std::runtime_error("broken question"); };
    EXPECT_THROW(engine.LoadScript("while true do end"), std::runtime_error);
}

TEST(LuaScript, MemoryIsCapped) {
    LuaScript engine;
    EXPECT_FALSE(engine.LoadScript("local t = {} local s = string.rep('x', 1024 * 1024) "
                                   "for i = 1, 100000 do t[i] = s .. i end"));
    EXPECT_TRUE(engine.GetLastErrorMessage().contains("not enough memory"))
        << engine.GetLastErrorMessage().toStdString();
    EXPECT_LE(engine.memoryInUse(), LuaScript::kMemoryLimit);
    EXPECT_TRUE(engine.LoadScript("collectgarbage() x = 2"));
}

TEST(LuaScript, AScriptStartedWhileOneRunsIsRefused) {
    LuaScript engine;
    bool inner = true;
    QString innerError;
    engine.ConsoleOutput = [&](const QString&) {
        inner = engine.LoadScript("y = 1");
        innerError = engine.GetLastErrorMessage();
    };
    ASSERT_TRUE(engine.LoadScript("print('outer')"));
    EXPECT_FALSE(inner);
    EXPECT_EQ(innerError, "A script is already running.");
}

// require looks in the folders Lua was installed with, never in the working folder, where a
// file someone left beside a database would otherwise run as a module or load as a library.
TEST(LuaScript, RequireNeverLoadsFromTheWorkingFolder) {
    QTemporaryDir dir;
    {
        QFile module(dir.filePath(QStringLiteral("planted.lua")));
        ASSERT_TRUE(module.open(QIODevice::WriteOnly));
        module.write("print('planted module ran') return {}");
    }
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    Printed p;
    const bool ran = p.engine.LoadScript(
        "print(tostring(pcall(require, 'planted')))"
        "for _, field in ipairs({'path', 'cpath'}) do"
        "  for t in string.gmatch(package[field], '[^;]+') do print(field .. ' ' .. t) end"
        " end");
    QDir::setCurrent(before);
    ASSERT_TRUE(ran) << p.engine.GetLastErrorMessage().toStdString();
    ASSERT_FALSE(p.lines.isEmpty());
    EXPECT_EQ(p.lines.first(), "false") << p.lines.join('\n').toStdString();
    EXPECT_FALSE(p.lines.contains("planted module ran"));
    for (const QString& line : p.lines.mid(1)) {
        const QString path = line.section(' ', 1);
        EXPECT_TRUE(path.startsWith('/')) << line.toStdString();
    }
}

namespace {

// A host function that ends the run as a failure, after asking for the stop at once.
int failTheRun(LuaScriptContext& c) {
    if (LuaScript* engine = c.engine()) {
        engine->StopNow(true);
        engine->Fail(QStringLiteral("The run ended here."));
    }
    return 0;
}

}  // namespace

// A function the script called ends the run as a failure: the script stops as the function
// returns, a pcall around it does not carry it on, and the error is the failure's text, after
// the reason of a stop that was pending (Escape) when there is one.
TEST(LuaScript, AFailureAskedByAFunctionEndsTheRunPcallOrNot) {
    Printed p;
    {
        LuaScriptContext context = p.engine.Context();
        context.PushFunction(failTheRun);
        context.SetGlobal(QStringLiteral("failTheRun"));
    }
    EXPECT_FALSE(p.engine.LoadScript("print(pcall(failTheRun)) print('went on')"));
    EXPECT_EQ(p.engine.GetLastErrorMessage(), QStringLiteral("The run ended here."));
    EXPECT_TRUE(p.lines.isEmpty()) << p.lines.join(u'|').toStdString();
    p.engine.StopRequested = [] { return QStringLiteral("Stopped: Escape was pressed."); };
    EXPECT_FALSE(p.engine.LoadScript("print(pcall(failTheRun)) print('went on')"));
    EXPECT_EQ(p.engine.GetLastErrorMessage(), QStringLiteral("Stopped: Escape was pressed.\nThe run ended here."));
    p.engine.StopRequested = nullptr;
    EXPECT_TRUE(p.engine.LoadScript("print('fine again')"));
    EXPECT_EQ(p.lines, QStringList{"fine again"});
}
