#pragma once
// MainWindowScripts: the Script menu of one main window: running a Lua script of the scripts
// folder, opening one in the script editor, and starting a new one.
//
// Scripts run in the window's one engine (Lua), on the UI thread, inside the menu handler.
// Their text goes in with every CR LF and CR made LF, so Lua's line numbers are the file's.
// While a script runs, the engine polls Escape, which stops it with an error box, and a
// close of the window asks whether to stop it (ScriptRunStop): stopped so, it ends without
// a box and the window closes.
//
// Script names: a name is refused when it is empty, holds a separator, ".." or NUL, or
// starts with "."; its file must lie in the scripts folder itself (ScriptFolder), so a
// listed script that links to a file elsewhere is refused with an error box. Replacing
// an existing script deletes nothing here: the editor replaces the file when it saves, so
// an editor closed unsaved leaves the old script whole.

#include <QtGlobal>

class QString;
class WDatabase;

class MainWindowScripts {
public:
    explicit MainWindowScripts(WDatabase& window) : mWindow(window) {}

    // The Script menu's entries, by the index of the chosen member; true: handled.
    bool run(qint64 index);
    bool edit(qint64 index);
    bool create();

private:
    bool openEditor(const QString& name, const QString& text);

    WDatabase& mWindow;
};
