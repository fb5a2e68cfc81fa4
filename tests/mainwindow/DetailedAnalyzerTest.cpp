// The detailed analyzer window: the report of the real sqlite3_analyzer, a path that a
// shell would misread, several windows, closing mid-run, and databases it refuses.

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwindow/pages/sql/WDetailedAnalyzer.h"
#include "tests/support/MainWindowTestSupport.h"
#include "tests/support/SqliteTool.h"

namespace {

// Collects the analyzer windows now on screen. A window that was closed but not yet deleted is
// still a top-level widget, so the isVisible() test keeps it out of the count.
QList<WDetailedAnalyzer*> analyzers() {
    QList<WDetailedAnalyzer*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = dynamic_cast<WDetailedAnalyzer*>(w); a && a->isVisible()) out << a;
    return out;
}

// Turns the event loop while it waits, because the window learns of its process's output and end
// through events. Answers false if the run still goes on after 30 seconds. The extra turn after
// the loop lets work queued by the end of the process finish before a test reads the log.
bool waitDone(WDetailedAnalyzer* a) {
    QElapsedTimer t;
    t.start();
    while (a->AnalyzerProcess()->state() != QProcess::NotRunning && t.elapsed() < 30000) QTest::qWait(20);
    QTest::qWait(20);
    return a->AnalyzerProcess()->state() == QProcess::NotRunning;
}

}  // namespace

TEST(DetailedAnalyzer, ShowsTheAnalyzersReportAndRunsNoShell) {
    if (WDetailedAnalyzer::AnalyzerProgram().isEmpty()) GTEST_SKIP() << "sqlite3_analyzer is not installed";
    MainWindowFixture f;
    const QString folder = f.file("work");
    QDir().mkpath(folder);
    // Put unquoted into a shell command, this path would end at the semicolon and "touch pwned.db"
    // would run as a command of its own.
    const QString path = folder + "/a b;touch pwned.db";
    SqliteTool::run(path, "CREATE TABLE t(a, b); INSERT INTO t VALUES (1, 'x'), (2, 'y');");
    WDatabase* w = f.showFile(path);
    w->DatabaseDetailedAnalyzer_Action();
    w->DatabaseDetailedAnalyzer_Action();
    ASSERT_EQ(analyzers().size(), 2) << "each command opens a window of its own";
    // Both windows report on the same file, so it does not matter which one the list holds first.
    WDetailedAnalyzer* a = analyzers().first();
    EXPECT_EQ(a->windowTitle(), "Detailed Report for database a b;touch pwned.db");
    ASSERT_TRUE(waitDone(a));

    QProcess byHand;
    byHand.setProcessChannelMode(QProcess::MergedChannels);
    byHand.start(WDetailedAnalyzer::AnalyzerProgram(), {QFileInfo(path).absoluteFilePath()});
    ASSERT_TRUE(byHand.waitForFinished(30000));
    QString expected = QString::fromUtf8(byHand.readAll());
    expected.replace("\r\n", "\n");
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_EQ(a->logText(), expected);
    // A touch without a folder writes to the shell's working directory, so the database's folder
    // and the test's own are both looked at.
    EXPECT_FALSE(QFileInfo::exists(folder + "/pwned.db"));
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/pwned.db"));
    EXPECT_FALSE(QFileInfo::exists("pwned.db"));
    for (WDetailedAnalyzer* each : analyzers()) {
        waitDone(each);
        each->close();
    }
}

TEST(DetailedAnalyzer, ClosingMidRunStopsTheProcess) {
    if (WDetailedAnalyzer::AnalyzerProgram().isEmpty()) GTEST_SKIP() << "sqlite3_analyzer is not installed";
    MainWindowFixture f;
    const QString path = f.file("big.db");
    // 200000 rows of 100 random bytes come to about 20 MB, which keeps the analyzer busy while the
    // window is closed.
    SqliteTool::run(path, "CREATE TABLE t(a, b);"
                          "WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 200000)"
                          " INSERT INTO t SELECT i, randomblob(100) FROM c;");
    WDatabase* w = f.showFile(path);
    w->DatabaseDetailedAnalyzer_Action();
    ASSERT_EQ(analyzers().size(), 1);
    QPointer<WDetailedAnalyzer> a = analyzers().first();
    QProcess* shell = a->AnalyzerProcess();
    ASSERT_TRUE(shell->waitForStarted(5000));
    // The id is copied before the close, as the process object must not be used once its window is
    // gone.
    const qint64 pid = shell->processId();
    ASSERT_GT(pid, 0);
    a->close();
    // No event loop turns here, so a deletion left to deleteLater() is carried out by hand; the
    // QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(a.isNull()) << "the window is gone";
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid))) << "no process left";
}

TEST(DetailedAnalyzer, InMemoryAndKeyedDatabasesOpenNoWindow) {
    MainWindowFixture f;
    WDatabase* w = f.showInMemory();
    w->DatabaseDetailedAnalyzer_Action();
    EXPECT_TRUE(analyzers().isEmpty());

    const QString path = f.file("keyed.db");
    {
        // The block ends the creating connection before the file is opened again below with the
        // same key.
        SQLite3Database db(path);
        db.SetEncryptionKey(DatabaseKey{"secret", false, "aes256"});
        ASSERT_TRUE(db.CreateDatabaseFile()) << db.ErrorMessage().toStdString();
        db.SQLExecute("CREATE TABLE t(a);");
    }
    auto db = std::make_unique<SQLite3Database>(path);
    db->SetEncryptionKey(DatabaseKey{"secret", false, "aes256"});
    ASSERT_TRUE(db->Connect());
    WDatabase* keyed = f.show(std::move(db));
    keyed->DatabaseDetailedAnalyzer_Action();
    EXPECT_TRUE(analyzers().isEmpty());
}
