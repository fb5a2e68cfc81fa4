/*
 * Runs SQLite's integrity check on an open connection and folds the rows it answers into one text
 * for the page. The progress texts are made apart from it, from a step number alone.
 */
#include "mainwindow/pages/verify/Verify.h"

#include <QStringList>

#include "platform/db/Database.h"

namespace Verify {

QString progressText(int step) {
    static const char* const kSteps[] = {"1. Checking for out of orders records and missing pages...",
                                         "2. Checking for malformed records...",
                                         "3. Checking for corrupted indexes..."};
    QStringList lines;
    for (int i = 0; i < step && i < 3; ++i) lines << QString::fromLatin1(kSteps[i]);
    return lines.join(u'\n');
}

QString IntegrityVerdict(Database& db) {
    const auto rs = db.SQLSelect(QStringLiteral("PRAGMA integrity_check"));
    if (!rs || db.Error()) {
        const QString message = db.ErrorMessage();
        return message.isEmpty() ? QStringLiteral("N/A") : message;
    }
    QStringList rows;
    // The field count is tested so that a result without columns never has its field 1 read.
    while (!rs->AfterLastRow() && rs->FieldCount() > 0) {
        rows << rs->IdxField(1).StringValue();
        rs->MoveNext();
    }
    if (rs->Error()) rows << rs->ErrorMessage();  // a check that broke off on the way
    if (rows.isEmpty()) return QStringLiteral("N/A");
    // The row count matters: "ok" followed by the error row added above makes two rows, so a check
    // that broke off is shown in full.
    if (rows.size() == 1 && rows.first() == QLatin1String("ok")) return QString::fromLatin1(kOK);
    return rows.join(u'\n');
}

}  // namespace Verify
