// Tabloria: a desktop manager for SQLite databases.
//
// The composition root: it tells the layers below what the layers above provide, then
// starts the program.

#include <QPointer>

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/core/StartUp.h"
#include "designers/WIndex.h"
#include "designers/WTable.h"
#include "designers/WTrigger.h"
#include "designers/WView.h"
#include "mainwindow/Designers.h"
#include "mainwindow/MainWindowHooks.h"
#include "mainwindow/WDatabase.h"
#include "maintenance/MaintenanceCommands.h"
#include "maintenance/MaintenanceHooks.h"
#include "maintenance/MaintenanceHost.h"
#include "maintenance/MaintenancePages.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "records/WBLOBPreview.h"
#include "records/WRecordEditor.h"
#include "records/WSticky.h"
#include "scripting/KelmoWindowManager.h"
#include "scripting/LuaEngine.h"
#include "scripting/WNote.h"
#include "scripting/WSQL.h"
#include "scripting/WScript.h"
#include "scripting/WWeb.h"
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
    window.IndexDesigner = [](WDatabase& w, const QString&) {
        WIndex designer(*w.db);
        return RunDesigner(w, designer);
    };
    window.TriggerDesigner = [](WDatabase& w, const QString&) {
        WTrigger designer(*w.db);
        return RunDesigner(w, designer);
    };
    window.ViewDesigner = [](WDatabase& w, const QString& name) {
        WView designer(*w.db, name);
        return RunDesigner(w, designer);
    };
    window.RecordEditor = [](WDatabase& w, const QString& table, const QString& rowid) {
        WRecordEditor editor(*w.db, table, rowid, w.mCurrentEncoding);
        editor.setParent(&w, editor.windowFlags() | Qt::Dialog);
        editor.setWindowModality(Qt::WindowModal);
        UiService::instance().runDialog(&editor);
        const bool reload = editor.reloadData;
        editor.close();
        return reload;
    };
    window.ShowBLOBPreview = [](WDatabase& w, const QString& table, const QString& column, const QString& rowid,
                                const QByteArray& value) {
        WBLOBPreview& viewer = WBLOBPreview::instance();
        viewer.ShowRecord(w.db.get(), &w, table, column, rowid, value);
    };
    window.ShowStickyNote = [](WDatabase& w, const QString& title, const QString& text, const QString& rowid) {
        auto* note = new WSticky(title, text, rowid, &w);
        // Without the note editor, the note says so and stays open.
        if (MainWindowHooks::instance().NoteEditor) {
            QPointer<WDatabase> owner(&w);
            note->EditNote = [owner](const QString& id) {
                if (owner) MainWindowHooks::instance().NoteEditor(*owner, id);
            };
        }
        note->show();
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
    window.MakePage = [](WDatabase& w, int index) { return Maintenance::MakePage(w, index); };
    window.TableDesigner = [](WDatabase& w, const QString& table) {
        WTable designer(w.db.get(), table, &w);
        return RunDesigner(w, designer);
    };
    window.ShowExport = [](WDatabase& w, const QString& name, const QString& sql, const SqlParams& params,
                           MainWindowHooks::HeldRows held) {
        WExport::Setup setup{w.db.get(), w.mCurrentEncoding, w.mDatabaseName, name, sql, params, {}, std::move(held)};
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
