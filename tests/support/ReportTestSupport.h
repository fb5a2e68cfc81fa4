#pragma once
// Shared by the report layer's tests: a run state with a German locale and a fixed clock,
// restored after each test, and small file helpers.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QString>
#include <gtest/gtest.h>

#include "report/util/ReportRun.h"

// The run state set for one test: German separators ("." date, "," decimal, "." thousands)
// and the clock at 2024-03-05 14:07:09.
class GermanRun {
public:
    explicit GermanRun(const QLocale& locale = QLocale(QLocale::German, QLocale::Germany)) {
        ReportRun::instance().reset();
        ReportRun::instance().locale = locale;
        ReportRun::instance().now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    }
    ~GermanRun() { ReportRun::instance().reset(); }
};

inline QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

// A program run from outside (qpdf, poppler, reportcli) to its end, at most a minute.
struct ReportToolRun {
    int exitCode = -1;
    QByteArray out, err;
};

inline ReportToolRun runReportTool(const QString& program, const QStringList& args,
                                   const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    ReportToolRun r;
    if (!p.waitForFinished(60000)) return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}
