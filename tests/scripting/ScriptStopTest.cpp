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
#include "tests/support/LuaPrints.h"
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
    engine.ConsoleOutput = [&](const QString& text) { printed << TestSupport::printedLine(text); };
    EXPECT_TRUE(engine.LoadScript(QStringLiteral("print(Database:SQLSelect('SELECT x FROM t'):Value(1))")))
        << engine.GetLastErrorMessage().toStdString();
    EXPECT_EQ(printed, QStringList({"1"}));
}
