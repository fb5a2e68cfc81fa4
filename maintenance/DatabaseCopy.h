#pragma once
// File > Dump...: copies the database of a main window into a new SQLite file: the same
// text encoding and key, the same header values (page size for a file without a key,
// auto_vacuum, user_version, application_id), every table with its rows (the engine's
// sequence and statistics tables among them), every index, view, trigger and virtual
// table.
//
// The copy is built from the live rows, as VACUUM INTO builds one, and no row passes
// through the program: the window's connection attaches a new, empty file as "copydb" and
// runs sqlcipher_export into it inside one transaction of its own, which re-creates every
// table with its indexes, fills it by INSERT ... SELECT, then writes the sequence table, the triggers, the views and the virtual tables;
// every row keeps its rowid, as in VACUUM INTO (the layer's export, engine.c), so that a
// full-text index over a table and anything else that keeps rowids finds the same rows in
// the copy; the header values the export leaves alone are set on copydb by the same connection, in
// the same transaction. Rows the user deleted, the free pages and what deleted rows left
// in the pages that remain stay behind: the copy holds what the tables hold and nothing
// more. The transaction holds the database at one moment (another program's commit
// meanwhile is in all of the copy or in none of it); a database in WAL mode gives a copy
// with a rollback journal. A plain file and a keyed one go the same way.
//
// Keys: a keyed copy holds the window's key, as the layer keeps it
// (SQLiteConnection::EncryptionKey), never as SQL text. A database at SQLCipher's current
// settings (every keyed file of the plain class, and SQLCipher files of compatibility 0 or
// 4) is attached without a key of its own, so the engine gives the copy the database's
// derived key and salt, as VACUUM INTO does: no second key derivation. A file of an older
// compatibility level is copied into a file of the current settings, attached with the key
// itself (one key derivation), so that the copy opens with the same key and the current
// settings.
//
// Files: the copy is built under a temporary name beside the target, readable by its owner
// alone while it is built, given the source file's mode, and renamed over the target only
// when every step succeeded. Any failure removes the temporary, leaves an existing target
// byte for byte as it was, and says both; Escape (polled while the engine copies) and a
// window that went away abandon the copy the same way, without a message. The temporary
// is listed in the per-user folder while it is built (Utils::NoteTemporary), so that one
// a killed run left is removed at the next start, and the target's folder is swept of such
// leftovers before each copy into it. The open database itself, a file another window of
// the program holds or a connection of the program has attached, and a file another
// program holds (a journal or WAL file beside it, or a lock on it: replaced, that program's
// later commits would go into the removed file) are refused as the target, before the copy
// and again before the rename, and nothing beside the target is removed; so is a copy
// while the user holds a transaction on the window's connection (it is neither committed
// nor rolled back).
//
// The window stays responsive to the end: the copy commits without waiting for the disk,
// and the two steps of the file system that can take a second on a large copy (writing it
// through to the disk, and the rename, which drops the replaced file's blocks) run on a
// thread of their own while the progress window keeps the event loop turning. The copy is
// on the disk before it takes the target's name; a failure to get it there is a failure
// of the copy.

#include <QString>
#include <functional>

class MaintenanceHost;
class WProgress;

namespace DatabaseCopy {

// The menu handler; answers true (handled).
bool FileDump(MaintenanceHost& host);

// What became of a copy into a temporary file.
struct Result {
    enum Outcome { Copied, Abandoned, Failed };
    Outcome outcome = Copied;
    QString title;  // for Failed: the error box's title and the engine's message
    QString why;
};

// Copies the window's database into copyFile, an empty file; progress shows the stage and
// answers Escape. Leaves copyFile, written through to the disk, for the caller to rename
// or remove.
Result CopyInto(MaintenanceHost& host, WProgress& progress, const QString& copyFile);

// Points where a test steps in. whileCopying runs at the engine's first progress call
// during the copy, inside its transaction, with copyFile half made under its temporary
// name.
struct Seams {
    std::function<void(const QString& copyFile)> whileCopying;

    static Seams& instance();
};

}  // namespace DatabaseCopy
