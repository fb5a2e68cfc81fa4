// Tabloria: a desktop manager for SQLite databases.
//
// The composition root: it tells the layers below what the layers above provide, then
// starts the program.

#include <QPointer>

#include "app/AppHooks.h"
#include "app/core/StartUp.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/MaintenanceHooks.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/db/Database.h"
#include "transfer/TransferWindows.h"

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
    window.ShowExport = [](WDatabase& w, const QString& name, const QString& sql, const SqlParams& params) {
        WExport::Setup setup{w.db.get(), w.mCurrentEncoding, w.mDatabaseName, name, sql, params, {}};
        setup.resumeTrace = [p = QPointer<WDatabase>(&w)] {
            if (p) p->EnableTrace();
        };
        TransferWindows::showExport(&w, std::move(setup));
    };
    MaintenanceHooks::instance().OpenImportWindow = [](QWidget* parent, Database* db, const QString& file,
                                                       const TextEncoding& encoding, std::function<void()> resume) {
        WImport::Setup setup{db, file, encoding, std::move(resume), {}};
        if (auto* w = dynamic_cast<WDatabase*>(parent)) {
            setup.structModified = [p = QPointer<WDatabase>(w)](int kind) {
                if (p) p->StructModifiedCallback(kind);
            };
        }
        TransferWindows::showImport(parent, std::move(setup));
    };
    return wWinMain(argc, argv);
}
