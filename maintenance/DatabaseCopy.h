#pragma once
// File > Dump...: copies the database of a main window into a new SQLite file: the same
// text encoding and key, the same header values (page size for a file without a key,
// auto_vacuum, user_version, application_id), every user table with its rows,
// sqlite_sequence, then every index, view and trigger, each made again from the CREATE
// statement the database stores.
//
// Two connections build the copy. A new connection of the window connection's class makes
// the file and runs the schema statements; the window's own connection attaches the file as
// "copydb" and moves the rows with one INSERT ... SELECT per table, so no row passes
// through the program. Both take the window's key as the layer keeps it
// (SQLiteConnection::EncryptionKey: the key, its hex flag and legacy cipher), never as SQL
// text.
//
// Stages: tables and indexes (copy connection); attach; data (window connection, each
// table's statement committing itself, then sqlite_sequence, then detach); views; triggers
// (copy connection). With
// its indexes already there, a table is moved by the engine's transfer of whole pages,
// indexes included, instead of row by row with every index sorted afterwards. Views come
// before triggers, so a trigger on a view is made. Failures of single statements are
// collected and shown together at the end; a failed attach or Escape (polled after each
// statement of the index, data, view and trigger stages) abandons the copy.
//
// Files: the copy is built under a temporary name beside the target and renamed over it
// only at the end, so an abandoned copy leaves no new file and an existing target stays
// whole until then. The open database itself, or a file another window of the program
// holds, is refused as the target. A transaction the user holds open on the window's
// connection (a BEGIN on the SQL page) refuses the copy: it is neither committed nor
// rolled back.

#include <QString>

class MaintenanceHost;
class SQLiteConnection;
class WProgress;

namespace DatabaseCopy {

// The menu handler; answers true (handled).
bool FileDump(MaintenanceHost& host);

// Copies the window's database into copy (a new connection on the file at copyFile,
// already made and keyed); true when the copy was abandoned (attach failed, Escape, the
// window went away), so the caller removes the file.
bool DoDump(MaintenanceHost& host, WProgress& progress, SQLiteConnection& copy, const QString& copyFile);

}  // namespace DatabaseCopy
