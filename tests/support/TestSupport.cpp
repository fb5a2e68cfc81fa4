/*
 * Builds fixture paths for tests and runs single-value queries, handing back nullopt and the
 * engine's message when a query fails.
 */
#include "tests/support/TestSupport.h"

#include "platform/db/Database.h"
#include "platform/db/RecordSet.h"

#include <QDir>

namespace TestSupport {
QString dataPath(const char* dataRoot, const QString& name) {
    return QDir(QString::fromUtf8(dataRoot)).filePath(name);
}

std::optional<long long> firstInteger(Database& db, const char* sql, QString* error) {
    auto rs = db.SQLSelect(QString::fromLatin1(sql));
    if (!rs || rs->Error() || db.Error()) {
        // A null rs carries no message, so the database's is used.
        if (error) *error = rs ? rs->ErrorMessage() : db.ErrorMessage();
        return std::nullopt;
    }
    return rs->IdxField(1).IntegerValue();
}
}  // namespace TestSupport
