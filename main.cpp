// Tabloria: a desktop manager for SQLite databases.
//
// The composition root: it tells the layers below what the layers above provide, then
// starts the program.

#include "app/AppHooks.h"
#include "app/core/StartUp.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/MaintenanceHost.h"
#include "platform/db/Database.h"
#include "app/core/App.h"
#include "mainwindow/Designers.h"
#include "scripting/KelmoWindowManager.h"
#include "scripting/LuaEngine.h"
#include "scripting/WNote.h"
#include "scripting/WSQL.h"
#include "scripting/WScript.h"
#include "scripting/WWeb.h"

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
    window.RegisterScriptClasses = [](LuaScript& engine, Database* database) { LuaEngine::Setup(engine, database); };
    window.OpenScriptEditor = [](WDatabase& w, const QString& name, const QString& text) {
        // A window of its own, owned by the main window so it never outlives the database.
        auto* editor = new WScript(w.db.get(), name, text, &w);  // deletes itself on close
        editor->Saved = [] { App::instance().BuildScriptsMenu(); };
        editor->show();
    };
    window.NoteEditor = [](WDatabase& w, const QString& rowid) {
        WNote note(w.db.get(), rowid);
        return RunDesigner(w, note);
    };
    window.SQLEditor = [](WDatabase& w, const QString& rowid) {
        WSQL sql(w.db.get(), rowid);
        return RunDesigner(w, sql);
    };
    window.SavePositionForFile = [](WDatabase& w, const QString& file) {
        KelmoWindowManager::SavePositionForFile(w.geometry(), file);
    };
    AppHooks::instance().LoadHelpPage = [](const QString& page, const QString& title) {
        WWeb::instance()->LoadPage(title, page);
    };
    AppHooks::instance().LoadURL = [](const QString& title, const QString& address) {
        WWeb::instance()->LoadURL(title, address);
    };
    return wWinMain(argc, argv);
}
