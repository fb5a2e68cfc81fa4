#include "maintenance/Vacuum.h"

#include <QApplication>

#include "app/dialogs/Dialogs.h"
#include "app/util/ElapsedText.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/db/Database.h"

namespace Vacuum {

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
    const qint64 elapsed = ElapsedText::nowMicroseconds() - start;
    QApplication::restoreOverrideCursor();
    if (db->Error()) {
        Dialogs::ShowError(db->ErrorMessage(), QStringLiteral("VACUUM"), &window);
        return true;
    }
    host.setStatusMessage(QStringLiteral("VACUUM successfully performed in %1 seconds")
                              .arg(ElapsedText::seconds(elapsed)),
                          MaintenanceHost::kStatusMessage);
    return true;
}

}  // namespace Vacuum
