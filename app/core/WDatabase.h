#pragma once
// WDatabase: the main window of one open database. This is its first, least form: it
// takes the connection that the application opened or created, keeps it for its whole
// life, titles itself after the database, carries the application's menu bar and the
// Window menu entry (WindowMenuWindow), and closes the connection when it closes. The
// panels, the toolbar, the helper database and the favourites come with the full window.
//
// Title: for a server connection "database @ host"; for a file its name (its full path
// when the preference SHOW_FULLPATH is on) followed by " (details)" when details are
// given; without a file "In-Memory Database", and from the second one on
// "In-Memory Database N" (App::NumInMemory).
//
// Keys: mKey, mHexKey and mDetails say how the database was opened (the key as the user
// gave it; a created file's key carries its legacy cipher in front). To key another
// connection for this database use db->EncryptionKey() of an SQLite connection, which
// holds the exact key, cipher choice included.
//
// Closing: the connection is closed, the window deletes itself, and when it was the last
// main window the application quits.

#include <QString>
#include <memory>

#include "app/menus/WindowMenu.h"

class Database;
class QLabel;

class WDatabase : public WindowMenuWindow {
public:
    WDatabase(std::unique_ptr<Database> connection, const QString& key, bool hexKey, const QString& details,
              bool isOpen);
    ~WDatabase() override;

    std::unique_ptr<Database> db;
    QString mKey;
    bool mHexKey = false;
    QString mDetails;
    bool mIsOpen = false;

protected:
    void Close() override;

private:
    // Called once: an in-memory database takes its number here.
    QString makeTitle();

    QLabel* mInfo = nullptr;
};
