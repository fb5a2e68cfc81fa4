// reportcli query from outside: a statement that fails or is refused is a failure (the
// engine's message on standard error, a non-zero exit, no file), never an error page saved
// as a success; so is a file to write that is the database read.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <unistd.h>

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

// The PDF or the picture named is the database the tool reads: under its own name, as
// ./name, through a link or a hard link, or the name of its journal, WAL or shared memory,
// which do not exist while it reads. Each is refused with the reason and a non-zero exit
// (a picture that is no .png as misuse), before anything is written: the database stays
// byte for byte, no PDF is made and no file is left at a side file's name.
TEST_F(TableReportTest, ReportCliQueryNeverWritesOverTheDatabaseItReads) {
    const QString cli = QCoreApplication::applicationDirPath() + "/tools/reportcli";
    if (!QFile::exists(cli)) GTEST_SKIP() << "reportcli not built";
    const QString db = mDir.file("m.db");
    SqliteTool::run(db, "CREATE TABLE t (id INTEGER, name TEXT); INSERT INTO t VALUES (1, 'ten'), (2, 'twenty');");
    const QString link = mDir.file("link.pdf");
    const QString hard = mDir.file("hard.pdf");
    const QString picture = mDir.file("link.png");
    ASSERT_TRUE(QFile::link(db, link));
    ASSERT_TRUE(QFile::link(db, picture));
    ASSERT_EQ(::link(QFile::encodeName(db).constData(), QFile::encodeName(hard).constData()), 0);
    const auto bytes = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray before = bytes(db);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QString here = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(mDir.path()));
    const char* const held = "is (or leads to) a database this program has open";
    const char* const noPng = "the picture's file must end in .png";
    const QString pdf = mDir.file("out.pdf");
    const struct {
        const char* name;
        QStringList targets;  // the PDF, then the picture
        int exitCode = 1;
        const char* said = nullptr;  // the held file's refusal when null
    } cases[] = {
        {"the database", {db}},
        {"./m.db", {"./m.db"}},
        {"a link to it", {link}},
        {"a hard link", {hard}},
        {"the picture", {pdf, db}, 2, noPng},
        {"the picture through a link", {pdf, picture}},
        {"its journal's name", {"m.db-journal"}},
        {"its WAL's name through a hard link", {hard + "-wal"}},
        {"the picture at its shared memory's name", {pdf, db + "-shm"}, 2, noPng},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(pdf);
        const ReportToolRun run = runReportTool(cli, QStringList{"query", db, "SELECT name FROM t"} + c.targets, env);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString() << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.said ? c.said : held)) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << "nothing is written";
        EXPECT_EQ(bytes(db), before);
        EXPECT_EQ(SqliteTool::run(db, "SELECT name FROM t;"), "ten\ntwenty\n");
        for (const char* side : {"-journal", "-wal", "-shm"})
            EXPECT_FALSE(QFile::exists(db + side) || QFile::exists(hard + side)) << side;
    }
    QDir::setCurrent(here);
}
