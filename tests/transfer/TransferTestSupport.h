#pragma once
// The export and import engines' world for one test: a folder of its own, plain database
// files made through the layer, and the sqlite3 tools (sqlite3, sqldiff) as outside
// readers and writers of what the engines make.

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "platform/db/SQLite3Database.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TestSupport.h"
#include "transfer/TransferProgress.h"

// A progress that never stops, or that stops at its first poll.
class TestProgress : public TransferProgress {
public:
    explicit TestProgress(bool stop = false) : mStop(stop) {}
    QStringList messages;
    void setMessage(const QString& text) override { messages << text; }

protected:
    bool poll(qint64) override { return mStop; }

private:
    bool mStop;
};

namespace TransferTest {

inline std::unique_ptr<SQLite3Database> open(const QString& file) {
    auto db = std::make_unique<SQLite3Database>(file);
    if (!db->CreateDatabaseFile()) ADD_FAILURE() << "cannot open " << file.toStdString();
    return db;
}

inline std::optional<QByteArray> run(const QString& program, const QStringList& args, const QByteArray& input = {}) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000)) return std::nullopt;
    if (!input.isEmpty()) p.write(input);
    p.closeWriteChannel();
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return std::nullopt;
    }
    return p.readAllStandardOutput();
}

inline bool sqlite3(const QString& file, const QByteArray& script) {
    return run(QStringLiteral("sqlite3"), {QStringLiteral("-bail"), file}, script).has_value();
}

inline QString sqldiff(const QString& a, const QString& b) {
    const auto out = run(QStringLiteral("sqldiff"), {a, b});
    return out ? QString::fromUtf8(*out) : QStringLiteral("<sqldiff failed>");
}

using TestSupport::readFile;
using TestSupport::writeFile;

// Every row of a query, each value as text: NULL as "<null>", BLOBs as X'HEX'.
inline QList<QStringList> rows(Database& db, const QString& sql) {
    QList<QStringList> out;
    const auto rs = db.SQLSelect(sql);
    if (!rs) {
        ADD_FAILURE() << db.ErrorMessage().toStdString();
        return out;
    }
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        QStringList row;
        for (int i = 1; i <= rs->FieldCount(); ++i) {
            const DatabaseField f = rs->IdxField(i);
            row << (f.IsNull()                     ? QStringLiteral("<null>")
                    : f.Kind() == SqlKind::Blob    ? QStringLiteral("X'%1'").arg(QString::fromLatin1(f.NativeValue().toHex().toUpper()))
                                                   : f.StringValue());
        }
        out << row;
    }
    return out;
}

}  // namespace TransferTest
