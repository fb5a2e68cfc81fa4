#pragma once
// The main window's maintenance commands by menu item name, for the hook through which the
// window reaches them (the program's top wires it):
//     FileDump                     copy into a new file (DatabaseCopy.h)
//     FileImportSQL, FileImport    script import, import window launcher (SqlImport.h)
//     EncryptionAdd, EncryptionChange, EncryptionRemove      (Encryption.h)
//     DatabaseLoadSQLiteExtension  one library on demand (Extensions.h)
//     DatabaseSettings             WSettings, modal within the window
//     DatabaseAttachments          WAttachments, modal within the window
//     DatabaseVacuum               the confirmed VACUUM (Verify.h)
// A command asked for while another runs in the same window (its progress window runs
// events) is refused with a beep. Dump, Import, the encryption commands and Vacuum cannot
// run inside a transaction: while the user holds one (a BEGIN on the SQL page) they are
// refused with a message that names it, before anything is asked or changed. Import SQL
// joins it (SqlImport.h); Settings and Attachments open, and refuse their changes.

#include <QString>

class MaintenanceHost;

namespace Maintenance {

// Runs the command; answers its handler's result (false for a name that is no command).
bool RunCommand(MaintenanceHost& host, const QString& item);
// The extensions folder's libraries into the window's connection (at the window's Open).
void LoadExtensions(MaintenanceHost& host);

// The two windows' commands, as the toolbar and the menu reach them.
void DoPanelSettings(MaintenanceHost& host);
bool DatabaseAttachments(MaintenanceHost& host);

}  // namespace Maintenance
