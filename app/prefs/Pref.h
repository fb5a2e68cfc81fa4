#pragma once
// Pref: the program's settings and favourites in a small SQLite database of its own, the
// preferences file "Tabloria4.pref" in the per-user folder (Folders::Preferences).
//
// States: Closed (before Init, after Close, after a failed Init) and Open. Get, Set and
// the favourites work only while Open; Closed, Get answers an empty text and the others
// do nothing.
//
// First start: Init finds no file (or an empty one, 0 bytes), builds a new one beside the final name (mode 0600)
// with the three tables and the six default rows, renames it into place and writes the
// three example scripts into the scripts folder. A start that crashes half-way leaves no
// half-made file behind. Later starts only open the file: nothing is created or written.
// The layout has no migration; PREF_VERSION is written once and read by nothing.
//
// Tables:
//     Preferences     (key TEXT UNIQUE, value TEXT)
//     Favorites       (id, name, path UNIQUE COLLATE NOCASE, type, laststamp)
//     FavoritesServer (id, name, host, port, username, password, encryption, timeout,
//                      type, sslCertificate, laststamp)
// Values are text: booleans "1" and "0", folders their native path. Every value and id
// goes into SQL as a bound parameter.
//
// Server favourites travel as one description, fields joined by "|":
//     host | port | username | password | database | encryption | timeout | type | certificate
// (type "1" for the legacy protocol, "7" otherwise). Passwords are never stored: a saved
// server keeps field 4 empty and connecting from it asks for the password. A description
// that does carry one (a file of an older version) holds it scrambled (Utils::SimpleCrypt).
//
// Damage: a preferences file that is no database or a damaged one, or a folder standing
// at its name, is moved aside as "Tabloria4.pref.damaged-<date>-<time>"; the user is told
// where (AppHooks::ShowMessage) and the start goes on as a first start.
//
// Failures: a file that cannot be opened or created (or a damaged one that cannot be moved
// aside) ends the program through AppHooks::ShowFatalError ("GetPreferenceFile is nil in
// Pref.Init", or the database's message with "Pref.Init"). A failing Set shows the
// database's message in a plain box and keeps the old value; a failing Get answers the
// empty text.
//
// Event-loop thread only; one connection shared by every caller.

#include <QString>
#include <QStringList>
#include <QVariant>

namespace Pref {

// Opens the preferences file, or creates it on the first start. False when it ended in
// the fatal-error path.
bool Init();
// Closes the file; nothing when it is closed already.
void Close();
bool IsOpen();

// The stored value of key as a text variant (reads as text, as a boolean where "1" is
// true, or as a number); the empty text when the key has no row or the query fails.
QVariant Get(const QString& key);
// Stores the text form of value as key's only row: booleans as "1"/"0", numbers in the
// C locale.
void Set(const QString& key, const QVariant& value);

// The preferences file's path (which need not exist); empty without a per-user folder.
QString GetPreferenceFile();
// The two first-start steps of Init.
void CreatePreferences();
void CopyDefaultScripts();
QString AppStoreEditionString();

// ---- favourites ---------------------------------------------------------------------------
// The list operations append to the lists and never clear them. Ids are rowids as text.
void AddDatabaseToFavorites(const QString& name, const QString& path);
// description: the saving form (fields 1 to 7); its password field is not stored.
void AddServerToFavorites(const QString& name, const QString& description, bool legacyProtocol,
                          const QString& sslCertificate);
// Newest first; favourites whose file is gone are deleted instead of listed.
void GetFavoritesDatabases(QStringList& names, QStringList& paths, QStringList& ids);
// Newest first: label "database on host", the nine-field description, the id.
void GetFavoritesServer(QStringList& labels, QStringList& descriptions, QStringList& ids);
void RemoveFromFavorites(const QString& id, bool server);
// Bookmark favourites (type 666). This platform has no file bookmarks, so a saved one
// names no file and the next read of either list deletes it.
void AddDatabaseToFavoritesSSB(const QString& file);
void GetFavoritesDatabasesSSB(QStringList& names, QStringList& paths, QStringList& ids);

}  // namespace Pref
