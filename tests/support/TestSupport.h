#pragma once
// Small helpers for tests.

#include <QString>
#include <QTemporaryDir>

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
}  // namespace TestSupport

// Folder of the running test executable's fixtures (tests/<folder>/data); the macro
// TABLORIA_TEST_DATA calls it.
const char* tabloriaTestDataDir();
