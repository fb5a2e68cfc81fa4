#pragma once
// Inside the preferences module only: its one connection, shared by the settings and the
// favourites.

#include <QString>

class SQLite3Database;

namespace Pref::detail {
// The open connection, or null while the preferences are closed.
SQLite3Database* connection();
// The framework's plain message box, for the failures the preferences report.
void showPlainMessage(const QString& text);
}  // namespace Pref::detail
