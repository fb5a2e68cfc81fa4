#include "tests/support/TestSupport.h"

#include <QDir>

namespace TestSupport {
QString dataPath(const char* dataRoot, const QString& name) {
    return QDir(QString::fromUtf8(dataRoot)).filePath(name);
}
}  // namespace TestSupport
