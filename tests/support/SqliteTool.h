#pragma once
// The sqlite3 command-line tool (installed by the set-up script) as the tests' outside
// witness: fixtures are made with it and results are read back with it, so what the
// program shows is compared with what the tool says, not with the program's own queries.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestSupport.h"

namespace SqliteTool {

// Runs script on file (made when missing) and answers the tool's output in list mode
// ("|" between columns, a line per row). A failure of the tool fails the test.
inline QString run(const QString& file, const QString& script) {
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), QStringLiteral("-bail"), file});
    if (!tool.waitForStarted(10000)) {
        ADD_FAILURE() << "the sqlite3 tool could not be started";
        return QString();
    }
    tool.write(script.toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(60000);
    const QString errors = QString::fromUtf8(tool.readAllStandardError());
    EXPECT_EQ(tool.exitCode(), 0) << errors.toStdString() << "\nscript: " << script.toStdString();
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The output's lines, without the last line end.
inline QStringList lines(const QString& file, const QString& script) {
    QString out = run(file, script);
    if (out.endsWith(u'\n')) out.chop(1);
    return out.isEmpty() ? QStringList() : out.split(u'\n');
}

// The tool's .dump of file: equal before and after tells that a failed change left it as it was.
inline QString dump(const QString& file) { return run(file, QStringLiteral(".dump\n")); }

// The tool in a process of its own, as another program on the same file: runs script and
// answers once the tool printed marker (a script that holds a lock says so, then sleeps
// with ".shell sleep N" before it commits). Waits for the tool to end when it goes.
class OtherProgram {
public:
    OtherProgram(const QString& file, const QString& script, const QByteArray& marker = QByteArrayLiteral("held")) {
        mTool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
        EXPECT_TRUE(mTool.waitForStarted(10000)) << "the sqlite3 tool could not be started";
        mTool.write(script.toUtf8());
        mTool.closeWriteChannel();
        QByteArray out;
        while (!out.contains(marker) && mTool.waitForReadyRead(10000)) out += mTool.readAllStandardOutput();
        EXPECT_TRUE(out.contains(marker)) << mTool.readAllStandardError().toStdString();
    }
    ~OtherProgram() {
        mTool.waitForFinished(30000);
        EXPECT_EQ(mTool.exitCode(), 0) << mTool.readAllStandardError().toStdString();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

private:
    QProcess mTool;
};

// A script for OtherProgram: takes the write lock on table t, says "held", keeps the lock
// for seconds, then commits a row.
inline QString holdLock(const char* seconds) {
    return QStringLiteral("BEGIN EXCLUSIVE;\nINSERT INTO t VALUES ('theirs');\nSELECT 'held';\n.shell sleep %1\nCOMMIT;\n")
        .arg(QLatin1String(seconds));
}

// What another program (the tool, in a process of its own) says when it runs script on file
// without waiting for a lock: its errors, empty when all of it ran. A write refused while
// this process holds the file reads "database is locked".
inline QString tryNow(const QString& file, const QString& script) {
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file});
    if (!tool.waitForStarted(10000)) return QStringLiteral("the sqlite3 tool could not be started");
    tool.write("PRAGMA busy_timeout = 0;\n" + script.toUtf8());
    tool.closeWriteChannel();
    tool.waitForFinished(30000);
    return QString::fromUtf8(tool.readAllStandardError()).trimmed();
}

// A database file made by the tool from a script, the tool's .dump of it as made, and a
// connection of ours on it.
struct File {
    explicit File(const QString& script, const QString& name = QStringLiteral("file.sqlite")) {
        path = dir.file(name);
        run(path, script);
        dump = SqliteTool::dump(path);
        db.SetDatabaseFile(path);
        EXPECT_TRUE(db.Connect());
    }
    QString tool(const QString& script) { return run(path, script); }
    TestSupport::TempDir dir;
    QString path, dump;
    SQLite3Database db;
};

}  // namespace SqliteTool
