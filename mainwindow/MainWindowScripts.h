#pragma once
// MainWindowScripts: the Script menu of one main window: running a Lua script of the scripts
// folder, opening one in the script editor, and starting a new one.
//
// Scripts run in the window's one engine (Lua), on the UI thread, inside the menu handler.
// Their text goes in with every CR LF and CR made LF, so Lua's line numbers are the file's.
// While a script runs, the engine polls Escape, which stops it with an error box, and the
// window's close request, which stops it without one (the window then closes).
//
// Script names: a name is refused when it is empty, holds a separator, ".." or NUL, or
// starts with "."; its file must lie in the scripts folder itself (ScriptFolder), so a
// listed script that links to a file elsewhere is refused with an error box. Replacing
// an existing script deletes nothing here: the editor replaces the file when it saves, so
// an editor closed unsaved leaves the old script whole.

#include <QtGlobal>

class QString;
class ScriptRunStop;
class WDatabase;

class MainWindowScripts {
public:
    explicit MainWindowScripts(WDatabase& window) : mWindow(window) {}

    // The window was asked to close while its script runs (ScriptRunStop).
    void closeAsked();

    // The Script menu's entries, by the index of the chosen member; true: handled.
    bool run(qint64 index);
    bool edit(qint64 index);
    bool create();

private:
    bool openEditor(const QString& name, const QString& text);

    WDatabase& mWindow;
    ScriptRunStop* mRun = nullptr;  // the stop of the run under way
};
