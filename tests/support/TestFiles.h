#pragma once
// Whole files read and written by the tests.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace TestSupport {

// The bytes of a file. A file that cannot be read fails the test and gives no bytes, so that
// a file missing is never taken for an empty one.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << path.toStdString() << ": " << f.errorString().toStdString();
        return QByteArray();
    }
    return f.readAll();
}

// Writes bytes over a file, made when missing; a failure fails the test.
inline void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(f.write(bytes), bytes.size()) << path.toStdString();
}

}  // namespace TestSupport
