// Tabloria: a desktop manager for SQLite databases.
//
// The composition root: it tells the layers below what the layers above provide, then
// starts the program.

#include "app/AppHooks.h"
#include "app/core/StartUp.h"
#include "designers/WTable.h"
#include "mainwindow/Designers.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/db/Database.h"

int main(int argc, char* argv[]) {
    AppHooks::instance().MakeMainWindow = [](std::unique_ptr<Database> connection, const QString& key, bool hexKey,
                                             const QString& details, bool isOpen) -> DatabaseWindow* {
        return new WDatabase(std::move(connection), key, hexKey, details, isOpen);
    };
    MainWindowHooks& window = MainWindowHooks::instance();
    window.RunMaintenanceCommand = [](WDatabase& w, const QString& item) {
        WindowMaintenanceHost<WDatabase> host(w);
        return Maintenance::RunCommand(host, item);
    };
    window.LoadExtensions = [](WDatabase& w) {
        WindowMaintenanceHost<WDatabase> host(w);
        Maintenance::LoadExtensions(host);
    };
    window.TableDesigner = [](WDatabase& w, const QString& table) {
        WTable designer(w.db.get(), table, &w);
        return RunDesigner(w, designer);
    };
    return wWinMain(argc, argv);
}
