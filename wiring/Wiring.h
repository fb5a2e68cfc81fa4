#pragma once
// The composition root: tells the layers below what the layers above provide by setting
// every hook of the hook tables (AppHooks, MainWindowHooks, MaintenanceHooks). main() calls
// WireProgram before the start-up; tests call the same functions, so they run the program's
// own wiring rather than a copy of it. This is the one place where hooks are set.
// UnsetHooks lists what is left unset, for the check that nothing is.
//
// Event-loop thread only.

#include <QStringList>

namespace Wiring {

// The application's hooks: its messages and errors, opening files and servers through the
// registered application object (App::instance()), its main window, and the help viewer.
void WireApplication();
// The main window's and the maintenance commands' hooks: designers, editors, viewers, the
// maintenance commands, the script classes, the import, export and print windows.
void WireWindows();
// Both.
// Registers the report layer's file types with InitFileTypes, once.
void WireReportFileTypes();
void WireProgram();

// Names ("Table::Hook") of the hooks of every table that are unset, in table order.
QStringList UnsetHooks();

}  // namespace Wiring
