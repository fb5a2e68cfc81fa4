#include "maintenance/Verify.h"

#include <QApplication>
#include <QStringList>

#include "app/dialogs/Dialogs.h"
#include "maintenance/ElapsedText.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/db/Database.h"

namespace Verify {

QString progressText(int step) {
    static const char* const kSteps[] = {"1. Checking for out of orders records and missing pages...",
                                         "2. Checking for malformed records...",
                                         "3. Checking for corrupted indexes..."};
    QStringList lines;
    // Step 2 gives the first two lines; 0 or less gives an empty text and anything above 3 gives
    // all three.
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
    while (!rs->AfterLastRow() && rs->FieldCount() > 0) {
        rows << rs->IdxField(1).StringValue();
        rs->MoveNext();
    }
    // An "ok" followed by such an error makes two rows, so it does not pass the test for the sound
    // verdict below.
    if (rs->Error()) rows << rs->ErrorMessage();  // a check that broke off on the way
    if (rows.isEmpty()) return QStringLiteral("N/A");
    if (rows.size() == 1 && rows.first() == QLatin1String("ok")) return QString::fromLatin1(kOK);
    return rows.join(u'\n');
}

bool DoPanelVacuum(MaintenanceHost& host) {
    DatabaseWindow& window = host.window();
    if (!Dialogs::ShowYesNo(QStringLiteral("Are you sure you want to VACUUM ") + window.mDatabaseName +
                                QStringLiteral(" database ?"),
                            QStringLiteral("The VACUUM command cleans up the database file structure, eliminates free "
                                           "pages and aligns table data to be contiguous."),
                            &window))
        return true;
    Database* db = window.db.get();
    if (!db) return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const qint64 start = ElapsedText::nowMicroseconds();
    db->SQLExecute(QStringLiteral("VACUUM;"));
    // Taken before any box opens, so the time the user spends reading is not counted.
    const qint64 elapsed = ElapsedText::nowMicroseconds() - start;
    // Override cursors stack, so this must match the set above on every path; it comes before the
    // error box, which then shows the normal cursor.
    QApplication::restoreOverrideCursor();
    if (db->Error()) {
        Dialogs::ShowError(db->ErrorMessage(), QStringLiteral("VACUUM"), &window);
        return true;
    }
    host.setStatusMessage(QStringLiteral("VACUUM successfully performed in  ") + ElapsedText::seconds(elapsed) +
                              QStringLiteral(" seconds"),
                          MaintenanceHost::kStatusMessage);
    return true;
}

}  // namespace Verify
