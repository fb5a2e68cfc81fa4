/*
 * Carries out the choice of a recent entry: the kind picks a server connection or the opening of a
 * file, both through the program's hooks, and the answer is true even when opening fails.
 */
#include "app/menus/RecentMenuItem.h"

#include <QFileInfo>

#include "app/AppHooks.h"
#include "app/util/GeneralHelpers.h"

RecentMenuItem::RecentMenuItem(int kind, QString path, QString rowID)
    : MenuItem(QStringLiteral("RecentMenuItem")), mType(kind), mPath(std::move(path)), mRowID(std::move(rowID)) {
    setAutoEnable(true);
    Action = [this] { return Event_Action(); };
}

bool RecentMenuItem::Event_Action() {
    // Copies: the routines called may rebuild Open Recent, and this entry with it.
    const int kind = mType;
    const QString path = mPath;
    AppHooks& hooks = AppHooks::instance();
    if (kind == kServer) {
        AppHooks::need(hooks.ConnectingNimbra, "ConnectingNimbra")(path);
        return true;
    }
    const QString file = Utils::PathToFolderItem(path);
    if (file.isEmpty()) return true;
    QString error;
    // Only Failed is reported; a cancelled opening ends silently, like a success.
    if (AppHooks::need(hooks.OpenDatabase, "OpenDatabase")(file, error) == OpenResult::Failed)
        AppHooks::need(hooks.ShowError, "ShowError")(QStringLiteral("Error while opening ") + QFileInfo(file).fileName(), error);
    return true;
}
