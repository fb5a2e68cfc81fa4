// Escape stops a script wherever it spends its time: in a statement of its own, waiting for
// a server that never answers, in a loop after trying to take the stop away, in a long C
// call of the string library. The stop is the window's: a watch of Escape asked through
// StopRequested, with Escape posted as a key event once the script has been running a
// moment, so the key only arrives if the script lets events through while it works.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/KeyState.h"
#include "platform/db/SQLite3Database.h"
#include "platform/lua/LuaScript.h"
#include "scripting/LuaEngine.h"
#include "tests/scripting/LoopbackHttp.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT count(*) FROM c";
const QString kStopped = QStringLiteral("Stopped: Escape was pressed.");

// Interrupts the connection from another thread after a while, so that a statement the
// stop never reaches ends all the same and the test fails instead of hanging.
class Watchdog {
public:
    Watchdog(SQLiteConnection& db, std::chrono::seconds after)
        : mThread([this, &db, after] {
              std::unique_lock<std::mutex> lock(mMutex);
              if (!mDone.wait_for(lock, after, [this] { return mFinished; })) db.Interrupt();
          }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mFinished = true;
        }
        mDone.notify_all();
        mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mDone;
    bool mFinished = false;
    std::thread mThread;
};

struct StopRun {
    QString error;  // the run's error, empty when it ended on its own
    bool ok = false;
};

// Runs source in an engine on db, with Escape "pressed" after delayMs.
StopRun runWithEscape(SQLite3Database& db, const QString& source, int delayMs = 150) {
    LuaScript engine;
    LuaEngine::Setup(engine, &db);
    QWidget target;
    const KeyPressWatch escape;
    engine.StopRequested = [&escape]() -> QString { return escape.poll() ? kStopped : QString(); };
    QTimer::singleShot(delayMs, &target, [&target] {
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(&target, new QKeyEvent(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier));
    });
    StopRun run;
    run.ok = engine.LoadScript(source, QStringLiteral("stop"));
    run.error = engine.GetLastErrorMessage();
    engine.StopRequested = nullptr;
    QCoreApplication::processEvents();  // the timer, when it has not fired
    return run;
}

}  // namespace

TEST(ScriptStop, EscapeStopsEveryKindOfLongWork) {
    TestSupport::TempDir dir;
    SQLite3Database db(dir.file("stop.db"));
    ASSERT_TRUE(db.CreateDatabaseFile());
    db.SQLExecute(QStringLiteral("CREATE TABLE t(x); INSERT INTO t VALUES (1);"));
    LoopbackHttp silent("never");
    silent.silent = true;

    const struct {
        const char* what;
        QString source;
    } cases[] = {
        {"a query that never ends", QStringLiteral("local rs = Database:SQLSelect('%1') print(rs)").arg(kEndless)},
        {"a statement that never ends", QStringLiteral("Database:SQLExecute('%1')").arg(kEndless)},
        {"a record set stepped to an end that never comes",
         QStringLiteral("local rs = Database:SQLSelect('WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) "
                        "SELECT x FROM c') print(rs:RecordCount())")},
        {"a server that never answers", QStringLiteral("Network:HTTPGet('%1', 8)").arg(silent.url())},
        {"a loop after taking the stop away",
         QStringLiteral("pcall(debug.sethook) pcall(debug.sethook, function() end, '', 0) for i = 1, 3e8 do end")},
        {"a pattern that backtracks",
         QStringLiteral("print(string.find(string.rep('a', 16), string.rep('a*', 16) .. 'b'))")},
        {"a pattern through the string's methods",
         QStringLiteral("local s = ('a'):rep(16) print(s:gsub(('a*'):rep(16) .. 'b', ''))")},
        {"a repetition of hundreds of megabytes", QStringLiteral("local s = string.rep('xy', 200 * 2^20) print(#s)")},
        {"a stop caught by pcall", QStringLiteral("while true do pcall(Database.SQLExecute, Database, '%1') end")
                                        .arg(kEndless)},
    };
    for (const auto& c : cases) {
        Watchdog watchdog(db, std::chrono::seconds(8));
        const StopRun run = runWithEscape(db, c.source);
        EXPECT_FALSE(run.ok) << c.what;
        EXPECT_TRUE(run.error.contains(kStopped)) << c.what << ": " << run.error.toStdString();
    }
    // The engine and the connection are fit for more afterwards.
    LuaScript engine;
    LuaEngine::Setup(engine, &db);
    QStringList printed;
    engine.ConsoleOutput = [&](const QString& text) { printed << text; };
    EXPECT_TRUE(engine.LoadScript(QStringLiteral("print(Database:SQLSelect('SELECT x FROM t'):Value(1))")))
        << engine.GetLastErrorMessage().toStdString();
    EXPECT_EQ(printed, QStringList({"1"}));
}

TEST(ScriptStop, AResultLargerThanTheEngineCanHoldFailsAtOnce) {
    LuaScript engine;
    EXPECT_FALSE(engine.LoadScript(QStringLiteral("local s = string.rep('xx', 2^30)")));
    EXPECT_TRUE(engine.GetLastErrorMessage().contains(QStringLiteral("not enough memory")))
        << engine.GetLastErrorMessage().toStdString();
}

TEST(ScriptStop, TheEnginesStringFunctionsAnswerAsLuasDo) {
    LuaScript engine;
    QStringList printed;
    engine.ConsoleOutput = [&](const QString& text) { printed << text; };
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
        printed.clear();
        EXPECT_TRUE(engine.LoadScript(QString::fromUtf8(c.source))) << c.source << ": "
                                                                    << engine.GetLastErrorMessage().toStdString();
        EXPECT_EQ(printed.join(u'\n'), QString::fromUtf8(c.printed)) << c.source;
    }
}
