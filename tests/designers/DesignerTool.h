#pragma once
// The sqlite3 command-line tool as the designer tests' outside witness: fixtures are made
// with it, and its .dump tells whether a failed save left the file as it was.

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace DesignerTool {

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

inline QString dump(const QString& file) { return run(file, QStringLiteral(".dump\n")); }

}  // namespace DesignerTool
