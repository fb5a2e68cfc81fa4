// reportcli query from outside: a statement that fails or is refused is a failure (the
// engine's message on standard error, a non-zero exit, no file), never an error page saved
// as a success.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "TableReportSupport.h"
#include "tests/support/SqliteTool.h"

TEST_F(TableReportTest, ReportCliQueryFailsOnAFailedStatementWithItsReasonAndWritesNoFile) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    const QString db = mDir.file("x.db");
    SqliteTool::run(db, "CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (1, 'ten'), (2, 'twenty');");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const struct {
        const char* sql;
        int exitCode;
        const char* said;   // on standard error when failed, in the PDF when done
    } cases[] = {
        {"SELEC nonsense", 1, "near \"SELEC\": syntax error"},
        {"SELECT * FROM nosuch", 1, "no such table: nosuch"},
        {"SELECT CASE WHEN id = 2 THEN abs(-9223372036854775807 - 1) ELSE id END FROM t", 1, "integer overflow"},
        {"DELETE FROM t", 1, "Only a SELECT, WITH or VALUES statement can be printed"},
        {"SELECT name FROM t", 0, "twenty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const QString pdf = mDir.file("out.pdf");
        QFile::remove(pdf);
        const ReportToolRun run = runReportTool(cli, {"query", db, QString::fromUtf8(c.sql), pdf}, env);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.err.contains(c.said)) << run.err.toStdString();
            EXPECT_FALSE(QFile::exists(pdf));
        } else {
            EXPECT_TRUE(pdfText(pdf).contains(QString::fromUtf8(c.said)));
        }
    }
}
