#pragma once
// SQLite extension libraries loaded into a main window's connection: every library of the
// extensions folder (preference PATH_SQLITE_EXTENSIONS) when the window opens, and one
// library the user picks through Database > Load SQLite Extension.... Nothing is kept about
// them: a library lives as long as the connection it was loaded into.
//
// Libraries load through the layer's C call only (SQLiteConnection::LoadExtension); SQL's
// load_extension() stays refused. A library of the folder is a regular file (or a link to
// one) whose name ends in ".so" in any letter case; the log names it by its full path.

#include <QFileInfo>

class MaintenanceHost;

namespace Extensions {

// Loads the folder's libraries, in name order, one log line each; nothing (and no line)
// when the preference names no folder. A server connection loads none and logs each as
// not loaded.
void LoadExtensions(MaintenanceHost& host);
// Database > Load SQLite Extension...: true, or false after a failed load (error status
// line and a message box with the engine's message).
bool LoadSQLiteExtension(MaintenanceHost& host);
// Whether a folder item is an extension library.
bool IsExtensionLibrary(const QFileInfo& item);

}  // namespace Extensions
