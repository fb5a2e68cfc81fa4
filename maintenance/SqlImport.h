#pragma once
// File > Import SQL...: runs a script file (the sqlite3 tool's .dump output, or any file of
// statements) against the window's connection, all as one change (ChangeScope): a
// transaction of its own, or a savepoint inside a transaction the user holds (a BEGIN on the
// SQL page), which then stays open with the file in it. Kept at the end, undone at the first
// failing statement, at Escape, at a read failure and when the commit itself fails.
// Statements run the moment they are complete (SqlScriptReader). The file's own BEGIN,
// COMMIT and END do nothing inside the import's change; the file's ROLLBACK (not ROLLBACK
// TO a savepoint of its own) fails the import at its line before it runs, and a statement
// that ends the transaction anyway fails it after.
//
// Afterwards the window rebuilds once each schema section (tables, triggers, views,
// indexes) that a CREATE or DROP statement touched, in the order of their first
// statements, and a message box reports the count of statements and the time taken.
//
// File > Import...: chooses a delimited text file and hands it to the import window
// (MaintenanceHooks::OpenImportWindow), with the log paused until that window resumes it.

#include <QString>

class MaintenanceHost;
class QIODevice;
class WProgress;

namespace SqlImport {

// The menu handlers; each answers true (handled).
bool FileImportSQL(MaintenanceHost& host);
bool FileImport(MaintenanceHost& host);

// The import of input (open for reading) under progress; shows every message of the
// import itself and closes progress when it ends. length: the file's size in bytes.
void DoImportSQL(MaintenanceHost& host, WProgress& progress, QIODevice& input, double length);

// The text of "Import time: ... seconds.": at most two decimals, none that are zero.
QString FormatSeconds(double seconds);

}  // namespace SqlImport
