/*
 * Loads SQLite extension libraries into the window's connection, by a scan of the preference
 * folder or from a file the user picks. Both ways get the connection through the window's db and
 * its Local(), and take a null one as a failed load. The scan reports to the log, the picked file
 * to the status line.
 */
#include "maintenance/Extensions.h"

#include <QDir>

#include "app/core/FileTypes.h"
#include "app/dialogs/Dialogs.h"
#include "app/prefs/Pref.h"
#include "app/util/GeneralHelpers.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"

namespace Extensions {

namespace {
QString loadedText(const QString& name) { return QStringLiteral("Extension %1 successfully loaded.").arg(name); }
QString failedText(const QString& name) { return QStringLiteral("Unable to load extension %1.").arg(name); }

QString extensionFilter() {
    const auto type = SQLiteExtensionsFileTypes::LinuxExtension();
    return type ? type->qtFilter() : QStringLiteral("SQLite extensions (*.so)");
}
}  // namespace

bool IsExtensionLibrary(const QFileInfo& item) {
    // isFile() follows links, so a folder named "x.so" or a dangling link is refused; "libx.so.1"
    // fails on its ending.
    return item.isFile() && item.fileName().endsWith(QLatin1String(".so"), Qt::CaseInsensitive);
}

void LoadExtensions(MaintenanceHost& host) {
    const QString folder = Utils::PathToFolderItem(Pref::Get(QStringLiteral("PATH_SQLITE_EXTENSIONS")).toString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return;
    SQLiteConnection* db = host.window().db ? host.window().db->Local() : nullptr;
    // Without QDir::Hidden, libraries whose names start with a dot would be skipped.
    const QFileInfoList items = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo& item : items) {
        if (!IsExtensionLibrary(item)) continue;
        const QString path = item.absoluteFilePath();
        // A failure is only logged, and the loop goes on to the next library.
        const bool loaded = db && db->LoadExtension(path);
        host.addLog(loaded ? loadedText(path) : failedText(path));
    }
}

bool LoadSQLiteExtension(MaintenanceHost& host) {
    DatabaseWindow& window = host.window();
    const QString file = UiService::instance().chooseOpenFile(
        &window, QStringLiteral("Select an sqlite extension to load"), QString(), extensionFilter());
    // A cancelled choice counts as handled, not as a failed load.
    if (file.isEmpty()) return true;
    SQLiteConnection* db = window.db ? window.db->Local() : nullptr;
    const QString name = QFileInfo(file).fileName();
    if (db && db->LoadExtension(file)) {
        host.setStatusMessage(loadedText(name), MaintenanceHost::kStatusMessage);
        return true;
    }
    host.setStatusMessage(failedText(name), MaintenanceHost::kStatusError);
    // With no connection there is no engine message to ask for, so a fixed text stands in.
    Dialogs::ShowMessage(db ? db->ErrorMessage() : QStringLiteral("The database is not an SQLite database."));
    return false;
}

}  // namespace Extensions
