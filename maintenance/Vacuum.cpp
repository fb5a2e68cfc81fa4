#include "maintenance/Vacuum.h"

#include <QApplication>
#include <QScopeGuard>

#include "app/dialogs/Dialogs.h"
#include "app/dialogs/StatementProgress.h"
#include "app/util/ElapsedText.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/db/Database.h"

namespace Vacuum {

namespace {
constexpr int kInterrupted = 9;  // the engine's code of an interrupted statement
}  // namespace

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
    bool stopped = false;
    bool closeAfter = false;
    QString stoppedBy;
    {
        // VACUUM rewrites the whole file: the window answers meanwhile, a progress window shows
        // after a moment, and Escape stops it (the engine then leaves the file as it was).
        StatementProgress progress(&window, db, QStringLiteral("Vacuuming the database..."));
        progress.SetAnswerBeforeShown(true);
        db->SQLExecute(QStringLiteral("VACUUM;"));
        stopped = progress.cancelled();
        closeAfter = progress.closeWanted();
        stoppedBy = progress.stoppedBy();
    }
    const qint64 elapsed = ElapsedText::nowMicroseconds() - start;
    QApplication::restoreOverrideCursor();
    const auto closeWhenReported = qScopeGuard([&] {
        if (closeAfter) StatementProgress::closeLater(&window);
    });
    if (db->Error() && stopped && db->ErrorCode() == kInterrupted) {
        host.setStatusMessage(stoppedText(stoppedBy), MaintenanceHost::kStatusWarning);
        return true;
    }
    if (db->Error()) {
        Dialogs::ShowError(db->ErrorMessage(), QStringLiteral("VACUUM"), &window);
        return true;
    }
    // A stop that came as the engine committed the file (which it does not stop) is said.
    host.setStatusMessage(QStringLiteral("VACUUM successfully performed in %1 seconds").arg(ElapsedText::seconds(elapsed)) +
                              (stopped ? QString::fromLatin1(kTooLateText) : QString()),
                          MaintenanceHost::kStatusMessage);
    return true;
}

}  // namespace Vacuum
