#pragma once
// What a main window starts in folders beside or above it: the script editor and the script
// classes (scripting), the print window (printing), the store of window positions, the
// designers of schema objects (designers), the note and saved-SQL windows, the database
// maintenance commands (maintenance), the record editor and the BLOB viewer (records), the
// export window (transfer). The
// program's top (wiring/Wiring.h) sets each hook at start; a hook left unset throws
// NilObjectException naming it where it is needed, never passes in silence.
//
// Event-loop thread only.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "platform/Exceptions.h"
#include "platform/db/SqlValue.h"

class Database;
class DatabaseWindow;
class LuaScript;
class RecordSet;
class WDatabase;

struct MainWindowHooks {
    // Opens a script editor window (not modal) on the window's database for the script name
    // with its text; every call opens a further editor.
    std::function<void(WDatabase& window, const QString& name, const QString& text)> OpenScriptEditor;
    // Registers the script classes in the engine and makes the window's connection (the one
    // it holds at each call) the scripts' global Database.
    std::function<void(LuaScript& engine, DatabaseWindow& window)> RegisterScriptClasses;
    // Sets up the shared print window for the window's database and shows it modally.
    std::function<void(WDatabase& window)> ShowPrintWindow;
    // Stores the window's place and size for its database file.
    std::function<void(WDatabase& window, const QString& file)> SavePositionForFile;
    // Runs the maintenance command of a menu item (FileDump, FileImport, FileImportSQL,
    // EncryptionAdd, EncryptionChange, EncryptionRemove, DatabaseLoadSQLiteExtension,
    // DatabaseSettings, DatabaseAttachments) and answers its handler's result.
    std::function<bool(WDatabase& window, const QString& item)> RunMaintenanceCommand;
    // Loads the extensions folder's libraries into the window's connection as it opens.
    std::function<void(WDatabase& window)> LoadExtensions;

    // The designers and editor windows the Design panel opens. Each makes its window on the
    // main window's connection with the argument, shows it modally within the main window,
    // reads its `result` (false after construction; true once the window's own save ran
    // without error, set just before it hides itself), closes it, and answers that result
    // (RunDesigner in Designers.h does all of it). The main window rebuilds its trees only
    // after true. argument: a table or view name (empty for a new one), or a rowid of the
    // extras table (empty for a new note or saved SQL).
    using Designer = std::function<bool(WDatabase& window, const QString& argument)>;
    Designer TableDesigner;    // WTable: empty creates a table, a name alters that table
    Designer ViewDesigner;     // WView: empty creates a view, a name changes that view
    Designer IndexDesigner;    // WIndex: always a new index (argument empty)
    Designer TriggerDesigner;  // WTrigger: always a new trigger (argument empty)
    Designer SQLEditor;        // WSQL: a saved SQL by rowid, empty for a new one
    Designer NoteEditor;       // WNote: a note by rowid, empty for a new one
    // Shows a note in a sticky-note window (WSticky), which lives on its own.
    std::function<void(WDatabase& window, const QString& title, const QString& text, const QString& rowid)>
        ShowStickyNote;

    // The record editor (WRecordEditor) on the window's connection for table: rowid "-1"
    // the first record (a new one in an empty table), "0" a new record, any other the row
    // with that rowid. Shown modally within the window; answers its reloadData (true once
    // it saved a record).
    std::function<bool(WDatabase& window, const QString& table, const QString& rowid)> RecordEditor;
    // Shows a BLOB value in the shared BLOB viewer (WBLOBPreview).
    std::function<void(WDatabase& window, const QString& table, const QString& column, const QString& rowid,
                       const QByteArray& value)>
        ShowBLOBPreview;
    // Opens the export window (WExport) for an object and the rows of a query (its text and
    // the values bound to its "?"). held, when set, gives the rows the window already shows
    // for that query (null when they are gone): exporting the query as handed in writes
    // them instead of running the query again.
    using HeldRows = std::function<std::unique_ptr<RecordSet>()>;
    std::function<void(WDatabase& window, const QString& name, const QString& sql, const SqlParams& params,
                       HeldRows held)>
        ShowExport;

    static MainWindowHooks& instance();

    // The hook, or NilObjectException naming it when it is unset.
    template <typename F>
    static const F& need(const F& hook, const char* name) {
        if (!hook) throwNilObject(name);
        return hook;
    }

    // Each hook with its name, for the check that the program's top set them all.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        visit("OpenScriptEditor", OpenScriptEditor);
        visit("RegisterScriptClasses", RegisterScriptClasses);
        visit("ShowPrintWindow", ShowPrintWindow);
        visit("SavePositionForFile", SavePositionForFile);
        visit("RunMaintenanceCommand", RunMaintenanceCommand);
        visit("LoadExtensions", LoadExtensions);
        visit("TableDesigner", TableDesigner);
        visit("ViewDesigner", ViewDesigner);
        visit("IndexDesigner", IndexDesigner);
        visit("TriggerDesigner", TriggerDesigner);
        visit("SQLEditor", SQLEditor);
        visit("NoteEditor", NoteEditor);
        visit("ShowStickyNote", ShowStickyNote);
        visit("RecordEditor", RecordEditor);
        visit("ShowBLOBPreview", ShowBLOBPreview);
        visit("ShowExport", ShowExport);
    }
    static constexpr int kHookCount = 16;
};
