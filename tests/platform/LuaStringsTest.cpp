// The engine's own string.find, match, gmatch, gsub and rep: they answer as Lua 5.1's do,
// and a stop reaches them while they work (a backtracking pattern, a huge repetition), as
// it reaches a script that tried to take the stop away.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QStringList>

#include "platform/lua/LuaScript.h"
#include "tests/support/LuaPrints.h"

namespace {

// Runs source with a stop asked for once it has run stopAfterMs; the run's error.
QString runStoppedAfter(const QString& source, int stopAfterMs) {
    // A new engine for each call, so a stop or a changed global from one script cannot reach the
    // next.
    LuaScript engine;
    QElapsedTimer clock;
    clock.start();
    // An empty answer lets the script go on, and a text ends the run and becomes its error. The
    // clock starts before the script does, so with stopAfterMs at 100 every question in the first
    // 100 ms is answered with an empty text.
    engine.StopRequested = [&clock, stopAfterMs]() -> QString {
        return clock.elapsed() >= stopAfterMs ? QStringLiteral("Stopped.") : QString();
    };
    const bool ok = engine.LoadScript(source);
    // The text for a finished run does not end in "Stopped.", so a script that completes before
    // its stop fails the caller's check and shows why.
    return ok ? QStringLiteral("(ran to its end)") : engine.GetLastErrorMessage();
}

}  // namespace

// Each script has to work for longer than the 100 ms before the stop, or it would end by itself.
// The patterns do so by failing slowly: the subject has no 'b', so the matcher tries every way to
// share up to 16 letters among 16 'a*' items, which is C(32,16), about 601 million, from the first
// position alone.
TEST(LuaStrings, AStopReachesLongWorkInTheStringFunctions) {
    const struct {
        const char* what;
        const char* source;
    } cases[] = {
        {"a backtracking find", "print(string.find(string.rep('a', 16), string.rep('a*', 16) .. 'b'))"},
        {"a backtracking match", "print(('a'):rep(16):match(('a*'):rep(16) .. 'b'))"},
        {"a backtracking gsub", "print(string.gsub(string.rep('a', 16), string.rep('a*', 16) .. 'b', ''))"},
        {"a backtracking gmatch", "for m in string.gmatch(string.rep('a', 16), string.rep('a*', 16) .. 'b') do end"},
        {"a huge repetition", "local s = string.rep('xy', 200 * 2^20) print(#s)"},
        {"a stop caught by pcall", "while true do pcall(string.find, string.rep('a', 16), string.rep('a*', 16) .. 'b') end"},
        {"a loop after taking the stop away",
         "pcall(debug.sethook) pcall(debug.sethook, function() end, '', 0) for i = 1, 3e8 do end"},
    };
    // Only the end of the error is compared, which leaves room for text before the reason. The
    // message after << is evaluated only when the check fails, so it runs the script a second time
    // and shows that run's result.
    for (const auto& c : cases)
        EXPECT_TRUE(runStoppedAfter(QString::fromUtf8(c.source), 100).endsWith(QStringLiteral("Stopped.")))
            << c.what << ": " << runStoppedAfter(QString::fromUtf8(c.source), 100).toStdString();
}

// Two bytes repeated 2^30 times make 2^31 bytes, one more than a signed 32-bit int can hold. No
// stop is installed here, so the error has to come from the size itself.
TEST(LuaStrings, AResultLargerThanTheEngineCanHoldFailsAtOnce) {
    LuaScript engine;
    EXPECT_FALSE(engine.LoadScript(QStringLiteral("local s = string.rep('xx', 2^30)")));
    EXPECT_TRUE(engine.GetLastErrorMessage().contains(QStringLiteral("not enough memory")))
        << engine.GetLastErrorMessage().toStdString();
}

// One engine serves all the cases. They keep their variables local, so none depends on an earlier
// one; a new case that sets a global would break that.
TEST(LuaStrings, TheEnginesStringFunctionsAnswerAsLuasDo) {
    LuaScript engine;
    QStringList printed;
    engine.ConsoleOutput = [&](const QString& text) { printed << TestSupport::printedLine(text); };
    // Arguments of one print are joined by tabs, so the rep case ends in three tabs for its three
    // empty strings. In find('abc', '', 10) the start is cut back to 4, just past the text, and an
    // empty match there reads as start 4, end 3. The empty pattern in gsub on 'hello' matches
    // before each of the 5 letters and at the end, hence 6.
    const struct {
        const char* source;
        const char* printed;
    } cases[] = {
        {"print(string.find('hello world', 'o w'))", "5\t7"},
        {"print(string.find('hello world', 'l+'))", "3\t4"},
        {"print(string.find('a.b', '.', 1, true))", "2\t2"},
        {"print(string.find('abc', 'b', -1))", "nil"},
        {"print(string.find('abc', '', 10))", "4\t3"},
        {"print(string.find('key = value', '(%w+)%s*=%s*(%w+)'))", "1\t11\tkey\tvalue"},
        {"print(string.match('  trim  ', '^%s*(.-)%s*$'))", "trim"},
        {"print(string.match('2024-05-06', '(%d+)-(%d+)-(%d+)'))", "2024\t05\t06"},
        {"print(string.match('hello', '()ll()'))", "3\t5"},
        {"print(string.match('THE (quick) fox', '%((%a+)%)'))", "quick"},
        {"print(string.match('f(a(b)c)d', '%b()'))", "(a(b)c)"},
        {"print(string.match('THE quick', '%f[%a]%a+', 4))", "quick"},
        {"print(string.match('abab', '(ab)%1'))", "ab"},
        {"print(string.gsub('hello world', 'o', '0'))", "hell0 w0rld\t2"},
        {"print(string.gsub('hello', '', '-'))", "-h-e-l-l-o-\t6"},
        {"print(string.gsub('abc', '%w', '%0%0'))", "aabbcc\t3"},
        {"print(string.gsub('hello world', '(%w+)', '<%1>'))", "<hello> <world>\t2"},
        {"print(string.gsub('$name is $age', '%$(%w+)', {name='Ann', age=7}))", "Ann is 7\t2"},
        {"print(string.gsub('abc', '%w', function(c) return c:upper() .. '.' end))", "A.B.C.\t3"},
        {"print(string.gsub('aaa', 'a', 'b', 2))", "bba\t2"},
        {"print(string.gsub('abc', '^a', 'x'))", "xbc\t1"},
        {"local t = {} for w in string.gmatch('one two  three', '%a+') do t[#t+1] = w end print(table.concat(t, ','))",
         "one,two,three"},
        {"local t = {} for k, v in string.gmatch('a=1, b=2', '(%w+)=(%w+)') do t[#t+1] = k .. v end "
         "print(table.concat(t, ','))",
         "a1,b2"},
        {"print(('x'):rep(3), string.rep('ab', 0), string.rep('', 5), string.rep('z', -1))", "xxx\t\t\t"},
        {"print(pcall(string.find, 'a', '%'))", "false\tmalformed pattern (ends with '%')"},
        {"print(pcall(string.find, 'a', '[a'))", "false\tmalformed pattern (missing ']')"},
        {"print(pcall(string.match, 'a', string.rep('(', 40)))", "false\ttoo many captures"},
        {"print(pcall(string.gsub, 'abc', '(a)', '%2'))", "false\tinvalid capture index"},
        {"print(pcall(string.find, string.rep('a', 300), string.rep('a?', 300)))",
         "false\tpattern too complex"},
        {"print(debug.sethook, type(debug.traceback))", "nil\tfunction"},
    };
    for (const auto& c : cases) {
        // The output handler only appends, so without this the lines of the case before would be
        // compared too.
        printed.clear();
        // The malformed patterns are wrapped in pcall, so their runs succeed as well and print the
        // error as a result.
        EXPECT_TRUE(engine.LoadScript(QString::fromUtf8(c.source))) << c.source << ": "
                                                                    << engine.GetLastErrorMessage().toStdString();
        EXPECT_EQ(printed.join(u'\n'), QString::fromUtf8(c.printed)) << c.source;
    }
}
