/*
 * Fills the slots of shared hook tables with lambdas and function pointers, so that code knowing
 * only the tables can reach dialogs, designers, editors and transfer windows. Wiring only stores
 * callables: a window is built when its hook is called. Window hooks receive the main window by
 * reference and work on its connection, running an editor to its end inside the call or opening a
 * window that stays after it. Callbacks kept by such windows hold the main window through a
 * QPointer. A final pass over the same tables collects the names of slots still empty.
 */
#include "wiring/Wiring.h"

#include <QPointer>

#include "app/AppHooks.h"
#include "app/core/App.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/LockWait.h"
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
#include "platform/HookTable.h"
#include "platform/UiService.h"
#include "platform/db/Database.h"
#include "platform/db/LockWaits.h"
#include "printing/WPrint.h"
#include "records/WBLOBPreview.h"
#include "report/elements/ReportUnits.h"
#include "report/pdf/PdfSyntax.h"
#include "records/WRecordEditor.h"
#include "records/WSticky.h"
#include "scripting/WindowPositionStore.h"
#include "scripting/LuaEngine.h"
#include "scripting/WNote.h"
#include "scripting/WSQL.h"
#include "scripting/WScript.h"
#include "scripting/WWeb.h"
#include "transfer/TransferWindows.h"

namespace Wiring {

void WireApplication() {
    AppHooks& app = AppHooks::instance();
    app.ShowFatalError = Dialogs::ShowFatalError;
    app.ShowMessage = Dialogs::ShowMessage;
    // Dialogs::ShowError is passed a third argument that the hook's signature has no room for, so
    // a lambda supplies null where the hooks above take the function directly.
    app.ShowError = [](const QString& message, const QString& explanation) {
        Dialogs::ShowError(message, explanation, nullptr);
    };
    // Through the application object registered at the time of the call.
    app.OpenDatabase = [](const QString& file, QString& error) { return App::instance().OpenDatabase(file, error); };
    app.ConnectingNimbra = [](const QString& description) {
        return App::instance().ConnectingNimbra(description, nullptr);
    };
    // The connection is moved into the new window. The window is returned as a raw pointer to its
    // base and nothing here keeps or deletes it.
    app.MakeMainWindow = [](std::unique_ptr<Database> connection, const QString& key, bool hexKey,
                            const QString& details, bool isOpen) -> DatabaseWindow* {
        return new WDatabase(std::move(connection), key, hexKey, details, isOpen);
    };
    // The hook takes the page first, LoadPage the title first. Both are QString, so a mix-up would
    // still compile.
    app.LoadHelpPage = [](const QString& page, const QString& title) { WWeb::instance()->LoadPage(title, page); };
    app.LoadURL = [](const QString& title, const QString& address) { WWeb::instance()->LoadURL(title, address); };
    // A statement waiting for another program's lock says so in a window of the application's.
    LockWaits::SetHook(LockWait::WaitOfEveryConnection);
}

void WireWindows() {
    MainWindowHooks& window = MainWindowHooks::instance();
    window.RunMaintenanceCommand = [](WDatabase& w, const QString& item) {
        WindowMaintenanceHost<WDatabase> host(w);
        return Maintenance::RunCommand(host, item);
    };
    window.LoadExtensions = [](WDatabase& w) {
        WindowMaintenanceHost<WDatabase> host(w);
        Maintenance::LoadExtensions(host);
    };
    // The designer lives on the stack and is destroyed when the hook returns, so RunDesigner must
    // be finished with it by then. Its result becomes the hook's.
    window.TableDesigner = [](WDatabase& w, const QString& table) {
        WTable designer(w.db.get(), table, &w);
        return RunDesigner(w, designer);
    };
    // The name passed to the hook is ignored here and for triggers: these designers are built from
    // the database alone.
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
    window.NoteEditor = [](WDatabase& w, const QString& rowid) {
        WNote note(w.db.get(), rowid);
        // TellRefusal is asked first. If it returns true, the && stops there: the editor is not
        // run and the hook returns false.
        return !note.TellRefusal(&w) && RunDesigner(w, note);
    };
    window.SQLEditor = [](WDatabase& w, const QString& rowid) {
        WSQL sql(w.db.get(), rowid);
        return !sql.TellRefusal(&w) && RunDesigner(w, sql);
    };
    window.RecordEditor = [](WDatabase& w, const QString& table, const QString& rowid) {
        WRecordEditor editor(*w.db, table, rowid, w.mCurrentEncoding);
        // Qt's one-argument setParent resets the window flags, which would embed the editor in the
        // main window as a child. Passing them with Qt::Dialog keeps it a separate window.
        editor.setParent(&w, editor.windowFlags() | Qt::Dialog);
        editor.setWindowModality(Qt::WindowModal);
        UiService::instance().runDialog(&editor);
        // Copied before close(), so the result does not depend on what closing does to the editor.
        const bool reload = editor.reloadData;
        editor.close();
        return reload;
    };
    window.ShowBLOBPreview = [](WDatabase& w, const QString& table, const QString& column, const QString& rowid,
                                const QByteArray& value) {
        WBLOBPreview::instance().ShowRecord(w.db.get(), &w, table, column, rowid, value);
    };
    window.ShowStickyNote = [](WDatabase& w, const QString& title, const QString& text, const QString& rowid) {
        auto* note = new WSticky(title, text, rowid, &w);
        // The note editor is read when the note asks for it.
        note->EditNote = [owner = QPointer<WDatabase>(&w)](const QString& id) {
            // The note can ask long after this hook has returned. If the main window is gone by
            // then, owner is null and the request does nothing.
            if (owner) MainWindowHooks::need(MainWindowHooks::instance().NoteEditor, "NoteEditor")(*owner, id);
        };
        note->show();
    };
    window.RegisterScriptClasses = [](LuaScript& engine, DatabaseWindow& w) { LuaEngine::Setup(engine, w.connectionSource()); };
    window.OpenScriptEditor = [](WDatabase& w, const QString& name, const QString& text) {
        // A window of its own, owned by the main window so it never outlives the database.
        auto* editor = new WScript(w.connectionSource(), name, text, &w);  // deletes itself on close
        editor->Saved = [] { App::instance().BuildScriptsMenu(); };
        editor->show();
    };
    // The print window within the main window, on that window's own connection.
    window.ShowPrintWindow = [](WDatabase& w) { WPrint::ShowForDatabase(&w, *w.db); };
    // In Qt, geometry() leaves out the window frame. setGeometry() takes the same kind of
    // rectangle, while move() counts the frame.
    window.SavePositionForFile = [](WDatabase& w, const QString& file) {
        WindowPositionStore::SavePositionForFile(w.geometry(), file);
    };
    window.ShowExport = [](WDatabase& w, const QString& name, const QString& sql, const SqlParams& params,
                           MainWindowHooks::HeldRows held) {
        // Filled by position: name and sql are both QString, so swapping them would still compile.
        // The held rows are moved, handing them to the export.
        WExport::Setup setup{w.db.get(), w.mCurrentEncoding, w.mDatabaseName, name, sql, params, {}, std::move(held)};
        setup.resumeTrace = [p = QPointer<WDatabase>(&w)] {
            if (p) p->EnableTrace();
        };
        TransferWindows::showExport(&w, std::move(setup));
    };
    MaintenanceHooks::instance().OpenImportWindow = [](QWidget* parent, Database* db, const QString& file,
                                                       const TextEncoding& encoding, std::function<void()> resume) {
        WImport::Setup setup{db, file, encoding, std::move(resume), {}};
        // The parent is a plain QWidget. When it is null or another kind of window, the cast gives
        // null and no structure callback is set.
        if (auto* w = dynamic_cast<WDatabase*>(parent)) {
            setup.structModified = [p = QPointer<WDatabase>(w)](int kind) {
                if (p) p->StructModifiedCallback(kind);
            };
        }
        TransferWindows::showImport(parent, std::move(setup));
    };
}

// The report layer's file types come after the application's own: the report forms', then
// the PDF writer's last.
void WireReportFileTypes() {
    // A local static is initialised once, so a second call registers nothing more.
    static const bool registered = [] {
        FormFileTypes::registerInitializer();
        addFileTypeInitializer(&ReportPdfFileTypes::Initialize);
        return true;
    }();
    (void)registered;
}

void WireProgram() {
    WireApplication();
    WireWindows();
    WireReportFileTypes();
}

QStringList UnsetHooks() {
    // Each collector labels its names with its table. With only NoteEditor empty, the list is the
    // single entry "MainWindowHooks::NoteEditor"; with every slot set it is empty. The LockWaits
    // hook is set outside these tables and is not covered.
    HookTable::Unset app("AppHooks"), window("MainWindowHooks"), maintenance("MaintenanceHooks");
    AppHooks::instance().forEach(app);
    MainWindowHooks::instance().forEach(window);
    MaintenanceHooks::instance().forEach(maintenance);
    return app.names + window.names + maintenance.names;
}

}  // namespace Wiring
