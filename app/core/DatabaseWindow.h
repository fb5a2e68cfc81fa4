#pragma once
// DatabaseWindow: the main window of one open database as the application knows it: the
// connection it owns, how the connection was opened, and the title. The window with its
// pages, menus, log and scripts is WDatabase (mainwindow/), a subclass the application
// cannot see: it makes main windows through AppHooks::MakeMainWindow, which the program's
// top sets at start.
//
// Title, set once at construction: for a server connection "database @ host"; for a file
// its name (its full path when the preference SHOW_FULLPATH is on) followed by
// " (details)" when details are given; without a file "In-Memory Database", and from the
// second one on "In-Memory Database N" (App::NumInMemory, taken only here).
//
// Keys: mKey, mHexKey and mDetails say how the database was opened (the key as the user
// gave it; a created file's key carries its legacy cipher in front). To key another
// connection for this database use db->EncryptionKey() of an SQLite connection, which
// holds the exact key, cipher choice included.
//
// Menu bar: the window shows the application's menu bar (App::menuBar, the one shared bar
// of the program) through a QtMenuAdapter of its own, routed through AppCommandRouter.
//
// Lifetime: the window deletes itself when it closes; the connection goes with it (Close
// closes it at once).
//
// Replacing the connection (a change of encryption reopens the file): the old connection is
// closed but kept until the window goes, so whatever still holds it (a record set of a
// script, a command that watches the window) finds a closed connection instead of freed
// memory. Holders that must follow the window take connectionSource(), not db.get().

#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "app/menus/WindowMenu.h"

class Database;
class MenuBar;
class QtMenuAdapter;

class DatabaseWindow : public WindowMenuWindow {
public:
    // What the connection is, told by its class and by whether it has a file.
    enum class Kind { Server, SQLiteFile, SQLCipherFile, InMemory };

    DatabaseWindow(std::unique_ptr<Database> connection, const QString& key, bool hexKey, const QString& details,
                   bool isOpen);
    ~DatabaseWindow() override;

    Database* GetDatabase() const { return db.get(); }
    // The window's connection at the time of each call; null once the window has gone.
    std::function<Database*()> connectionSource();
    // Takes fresh as the window's connection; the old one is closed and kept (see above).
    void replaceConnection(std::unique_ptr<Database> fresh);
    Kind kind() const;
    // An SQLite connection (a file or in memory), not a server.
    bool isLocal() const;
    // The database file of an SQLite connection; empty in memory and for a server.
    QString databaseFile() const;
    // The menu bar the window shows, and the adapter that shows it.
    QtMenuAdapter* menuAdapter() const { return mMenuAdapter; }
    std::shared_ptr<MenuBar> menuBarModel() const;
    // While work of another window holds this window's input, why (empty once it no longer
    // does): a main window shows it on its status line.
    virtual void ShowInputHeld(const QString& why) { (void)why; }

    std::unique_ptr<Database> db;
    QString mKey;
    bool mHexKey = false;
    QString mDetails;
    // Opened on an existing file or a server (not created, not in memory).
    bool mIsOpen = false;
    // The file's display name or the server database's name; empty in memory.
    QString mDatabaseName;
    // The file's path when the window was made; empty in memory and for a server.
    QString mDatabaseFile;

protected:
    void Close() override;

private:
    // Called once: an in-memory database takes its number here.
    QString makeTitle();

    QtMenuAdapter* mMenuAdapter = nullptr;
    std::vector<std::unique_ptr<Database>> mReplaced;
};
