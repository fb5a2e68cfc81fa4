#pragma once
// Services of the application core and of the script store that the preferences, the
// Open Recent entries and the Window menu call. The application object sets them at start
// (the fatal-error window, the open and connect routines); until then the defaults below
// stand in.
//
// Defaults: ShowFatalError runs the fatal-error window (Dialogs::ShowFatalError), which
// ends the event loop with exit code 0; ShowMessage and ShowError show a box with one OK
// button (through UiService); WriteScript writes the script into the scripts folder named
// by PATH_LUA_SCRIPTS (ScriptFolder.h). OpenDatabase, ConnectingNimbra and MakeMainWindow
// have none: calling them unset throws NilObjectException, as a command with nothing behind
// it must not pass for done.
//
// The program's top (wiring/Wiring.h) sets every hook at start: the main window lives in a
// folder above the application, which the application never includes.

#include <QString>
#include <functional>
#include <memory>

#include "app/OpenResult.h"
#include "platform/Exceptions.h"

class Database;
class DatabaseWindow;

struct AppHooks {
    // The fatal-error window: a title and a message; the program ends when it closes.
    std::function<void(const QString& title, const QString& message)> ShowFatalError;
    // The plain message box with one button.
    std::function<void(const QString& text)> ShowMessage;
    // An error box with one OK button, modal for the application.
    std::function<void(const QString& message, const QString& explanation)> ShowError;
    // Opens a database file in a new main window; Failed with error set, or Cancelled when
    // the user dismissed the key prompt (nothing to report).
    std::function<OpenResult(const QString& file, QString& error)> OpenDatabase;
    // Connects to the server a favourite's description names and opens its main window;
    // reports its own failures.
    std::function<bool(const QString& description)> ConnectingNimbra;
    // Makes the main window of an opened connection (not yet shown); the window owns the
    // connection from then on.
    std::function<DatabaseWindow*(std::unique_ptr<Database> connection, const QString& key, bool hexKey,
                                  const QString& details, bool isOpen)>
        MakeMainWindow;
    // Stores a script as name + ".lua" in the scripts folder; false when it could not.
    std::function<bool(const QString& name, const QString& text)> WriteScript;
    // The help and news viewer (set by the top; the application's menu services use them):
    // a page of the Help folder under a title, and a web address under a title.
    std::function<void(const QString& page, const QString& title)> LoadHelpPage;
    std::function<void(const QString& title, const QString& address)> LoadURL;

    // The program's one set, holding the defaults until something replaces them.
    static AppHooks& instance();
    // Puts every hook back to its default.
    void reset();

    // Each hook with its name, for the check that the program's top set them all.
    template <typename Visit>
    void forEach(Visit&& visit) const {
        visit("ShowFatalError", ShowFatalError);
        visit("ShowMessage", ShowMessage);
        visit("ShowError", ShowError);
        visit("OpenDatabase", OpenDatabase);
        visit("ConnectingNimbra", ConnectingNimbra);
        visit("MakeMainWindow", MakeMainWindow);
        visit("WriteScript", WriteScript);
        visit("LoadHelpPage", LoadHelpPage);
        visit("LoadURL", LoadURL);
    }
    static constexpr int kHookCount = 9;

    // The hook, or NilObjectException naming it when it is unset.
    template <typename F>
    static const F& need(const F& hook, const char* name) {
        if (!hook) throwNilObject(name);
        return hook;
    }
};
