#pragma once
// Small helpers for tests.

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

class Database;

namespace TestSupport {
// A fresh temporary folder for one test, removed with the object.
class TempDir {
public:
    TempDir() = default;
    QString path() const { return mDir.path(); }
    QString file(const QString& name) const { return mDir.filePath(name); }

private:
    QTemporaryDir mDir;
};

// Text of a file in tests/<folder>/data.
QString dataPath(const char* dataRoot, const QString& name);
// The first value of sql's first row as an integer; nothing when it fails, with why in error.
std::optional<long long> firstInteger(Database& db, const char* sql, QString* error = nullptr);
// A device that gives `part` on its first read and fails every read after it: input cut short
// by an error. As a pipe it is sequential and never at its end, so a reader must read to learn.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(QByteArray part, bool pipe = false) : mPart(std::move(part)), mPipe(pipe) {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return mPipe || QIODevice::isSequential(); }
    bool atEnd() const override { return mPipe ? false : QIODevice::atEnd(); }

protected:
    qint64 readData(char* data, qint64 max) override {
        if (mSent) return -1;
        mSent = true;
        const qint64 n = std::min<qint64>(max, mPart.size());
        std::memcpy(data, mPart.constData(), size_t(n));
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray mPart;
    bool mPipe;
    bool mSent = false;
};

}  // namespace TestSupport

// Folder of the running test executable's fixtures (tests/<folder>/data); the macro
// TABLORIA_TEST_DATA calls it.
const char* tabloriaTestDataDir();
