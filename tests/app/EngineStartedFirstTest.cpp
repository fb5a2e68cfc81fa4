// A process whose SQL engine was started before the program could ready it (a library's
// start-up code, say): no bound on the engine's memory and no seal of its temporary files
// would hold, so no connection opens and the program's start stops, saying why. The engine
// starts once per process: the test runs in a child of this test program, which starts the
// engine ahead of every static object of the program.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <sqlite3.h>
#include <cstdlib>

#include "app/prefs/Pref.h"
#include "platform/db/SQLite3Database.h"
#include "tests/support/PrefTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr const char* kChild = "TABLORIA_ENGINE_STARTED_FIRST_CHILD";

__attribute__((constructor(101))) void startTheEngineFirstInTheChild() {
    if (std::getenv(kChild)) sqlite3_initialize();
}

}  // namespace

// Run in the child only.
TEST(EngineStartedFirst, ChildNoConnectionOpensAndTheStartStops) {
    if (!qEnvironmentVariableIsSet(kChild)) GTEST_SKIP() << "runs as the child of the test below";
    const QString refusal = SQLiteConnection::EngineRefusal();
    ASSERT_TRUE(refusal.contains("started before")) << refusal.toStdString();

    TestSupport::TempDir dir;
    for (const QString& name : {QString(), dir.path() + "/new.db"}) {
        SQLite3Database db;
        db.SetDatabaseFile(name);
        EXPECT_FALSE(db.CreateDatabaseFile()) << name.toStdString();
        EXPECT_EQ(db.ErrorMessage(), refusal);
        EXPECT_FALSE(db.IsConnected());
    }
    EXPECT_FALSE(QFile::exists(dir.path() + "/new.db"));

    FreshHome home;
    EXPECT_FALSE(Pref::Init());
    ASSERT_EQ(home.fatal.size(), 1u);
    EXPECT_EQ(home.fatal[0].first, refusal);
    EXPECT_FALSE(Pref::IsOpen());
    EXPECT_FALSE(QFile::exists(home.prefFile()));  // nothing was made
}

TEST(EngineStartedFirst, NoConnectionOpensAndTheProgramsStartStopsSayingWhy) {
    if (qEnvironmentVariableIsSet(kChild)) GTEST_SKIP();
    EXPECT_TRUE(SQLiteConnection::EngineRefusal().isEmpty());  // readied here
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kChild, "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=EngineStartedFirst.Child*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString said = QString::fromUtf8(child.readAllStandardOutput());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << said.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
    EXPECT_FALSE(said.contains("SKIPPED")) << said.toStdString();
}
