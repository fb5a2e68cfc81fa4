#pragma once
// What a main window starts in folders beside or above it: the script editor and the script
// classes (scripting), the print window (printing), the store of window positions. The
// program's top (main.cpp) sets each hook once the folder that answers it exists; a hook
// left unset is reported by the window where it is needed (a status line, a log line, a
// note on the program's output), never passed over in silence.
//
// Event-loop thread only.

#include <QString>
#include <functional>

class Database;
class LuaScript;
class WDatabase;

struct MainWindowHooks {
    // Opens a script editor window (not modal) on the window's database for the script name
    // with its text; every call opens a further editor.
    std::function<void(WDatabase& window, const QString& name, const QString& text)> OpenScriptEditor;
    // Registers the script classes in the engine and makes the database the scripts'
    // global Database.
    std::function<void(LuaScript& engine, Database* database)> RegisterScriptClasses;
    // Sets up the shared print window for the window's database and shows it modally.
    std::function<void(WDatabase& window)> ShowPrintWindow;
    // Stores the window's place and size for its database file.
    std::function<void(WDatabase& window, const QString& file)> SavePositionForFile;

    static MainWindowHooks& instance();
};
