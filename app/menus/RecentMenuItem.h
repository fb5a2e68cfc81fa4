#pragma once
// One entry of File > Open Recent: a favourite database file or a favourite server.
// App.BuildRecentMenu makes one per favourite, sets its caption and appends it.
//
// Choosing it opens the file (through AppHooks::OpenDatabase, the same routine as
// File > Open) or connects to the server (AppHooks::ConnectingNimbra, which reports its
// own failures). A file that cannot be opened gives "Error while opening " and the file's
// name, with the open routine's error text as the explanation; a stored path that is no
// path of this platform is ignored. The entry is never greyed out.

#include <QString>

#include "platform/menus/MenuItem.h"

class RecentMenuItem : public MenuItem {
public:
    static constexpr int kDatabase = 1000;
    static constexpr int kServer = 1001;

    // kind: kDatabase or kServer (any other kind acts as a file); path: the file's native
    // path, or the server's connection description; rowID: the favourite's id.
    RecentMenuItem(int kind, QString path, QString rowID);

    int Type() const { return mType; }
    const QString& Path() const { return mPath; }
    const QString& RowID() const { return mRowID; }

    // What choosing the entry does; answers true (handled).
    bool Event_Action();

private:
    int mType;
    QString mPath;
    QString mRowID;
};
