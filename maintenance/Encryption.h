#pragma once
// Encryption changes of a main window's database file: add, change and remove a key, from
// Database > Encryption.
//
// Every change takes one road: the database is exported with SQLCipher's sqlcipher_export
// into a new file beside it, attached with the new key bound (never as SQL text); the new
// file is checked and only then renamed over the database. Steps:
//   1. refuse what cannot be done (no file, a file another window holds, a key that cannot
//      move to the chosen class of connection, a transaction the user holds open, which
//      the swap would lose)
//   2. an exporting connection opens the database as the window opened it (its key and
//      cipher compatibility); a new file (mode 0600) beside the database, named as our
//      temporaries are (TemporaryFiles.h: a plaintext copy made by a removal is never taken
//      for the user's file) and noted in the per-user folder while it lives (one a killed
//      run leaves goes at the next start, or when its folder is next opened from), is
//      attached as "encrypted" with the new key (none for a removal), keyed as opening
//      will key it: the layer's DatabaseKey, legacy prefixes included
//   3. sqlcipher_export('encrypted'), then the header values the export leaves out
//      (user_version, application_id; auto_vacuum is set before it)
//   4. check: the new file opens with the new key, quick_check of each table says "ok",
//      every table has the row count it had, the header values match; nobody committed to
//      the database since step 2 and no other window opened it (events ran meanwhile)
//   5. the window's connection closes, the new file takes the database's permissions and
//      is renamed over it, and a new connection opens it; a database in WAL mode is put
//      back in WAL mode
//   6. the new connection becomes the window's db, with the trace and the extensions again;
//      the window's attachments list is emptied (they were the old connection's); key, hex
//      flag, cipher label and title follow
// Steps 2 to 4 run under a progress window that shows the stage, keep the window's events
// turning and stop at Escape (EncryptionCopy.h). A failure or Escape before step 5 removes
// the new file and leaves the database and the window's connection untouched; a failure in
// step 5 reopens the old file. The status line says what happened (errors as errors); a
// failure is also shown in a message window that says whether the file is unchanged. No
// key is ever logged or shown.
//
// Connection classes: SQLCipher ("sqlcipher") makes a SQLite3CipherDatabase; the legacy
// choices ("aes128", "aes256", "rc4") and a removal make an SQLite3Database. A keyed
// database keeps its class (its menu offers only that class's ciphers).

#include <QString>
#include <functional>

class MaintenanceHost;
class SQLiteConnection;

namespace Encryption {

enum Action { kRemove = 0, kAdd = 1, kChange = 2 };

// The menu handlers; each answers true (handled).
bool EncryptionAdd(MaintenanceHost& host);
bool EncryptionChange(MaintenanceHost& host);
bool EncryptionRemove(MaintenanceHost& host);

// The change itself; key as typed, cipher in lower case ("aes128", "aes256", "rc4",
// "sqlcipher", or empty for a removal). True on success.
bool DoChangeEncryption(MaintenanceHost& host, const QString& key, const QString& cipher, bool hexKey, int action);

// The window title after a change: the file's name (its full path when SHOW_FULLPATH is
// on), then " (label)" when the label is not empty.
QString TitleFor(const QString& file, const QString& label);

// Test seams: run at their step when set, to force a failure there.
struct Seams {
    // On the exporting connection, with the new file attached, before the export.
    std::function<void(SQLiteConnection& exporter)> beforeExport;
    // On the new file, closed, before it is checked.
    std::function<void(const QString& newFile)> beforeCheck;
    // On the thread that runs a step in which the engine derives a key ("read": the
    // database's first read; "export": the new file's first write; "reopen": its first read),
    // as the step starts.
    std::function<void(const char* step)> keyStep;

    static Seams& instance();
};

}  // namespace Encryption
