// The favourites of database files and servers in the preferences file.
//
// A file favourite is keyed by its path (compared without regard to ASCII case through
// the column's collation); a server favourite by host and database name. Saving again
// replaces the row, so it comes first in the lists, which run newest first (by laststamp,
// then by id, so two saves within one second keep their order).
//
// No operation reads the connection's error state but the bookmark save: a failing
// statement changes nothing and the operation goes on.

#include <QFileInfo>
#include <QUrl>
#include <vector>

#include "app/prefs/Bookmarks.h"
#include "app/prefs/Pref.h"
#include "app/prefs/PrefConnection.h"
#include "app/util/GeneralHelpers.h"
#include "platform/db/SQLite3Database.h"

namespace {

using Pref::detail::connection;

using SecurityScopedBookmarks::createBookmarkData;
using SecurityScopedBookmarks::restoreFileFromBookmarkData;

// Field n (from 1) of a "|"-separated description; empty beyond its end.
QString favoriteField(const QStringList& fields, int n) { return fields.value(n - 1); }

void deleteFavorite(SQLite3Database& db, const char* table, const QString& id) {
    bool ok = false;
    const long long rowid = id.toLongLong(&ok);
    if (!ok) return;
    db.SQLExecute(QStringLiteral("DELETE FROM %1 WHERE rowid=?;").arg(QLatin1String(table)), {rowid});
}

// A listed file favourite: the file it names (empty: none), its name and path in the lists.
struct Resolved {
    QString file;
    QString name;
    QString path;
};

// Walks the file favourites a query gives (rowid, name, path), appending those whose file
// exists and deleting the others after the walk (a record set still steps its statement
// while it is read), all in one transaction.
template <typename Resolve>
void listFavorites(SQLite3Database& db, const QString& query, Resolve resolve, QStringList& names,
                   QStringList& paths, QStringList& ids) {
    auto rs = db.SQLSelect(query);
    if (!rs) return;
    QStringList gone;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        const QString id = rs->IdxField(1).StringValue();
        const Resolved r = resolve(rs->IdxField(2).StringValue(), rs->IdxField(3).StringValue());
        if (r.file.isEmpty() || !QFileInfo::exists(r.file)) {
            gone.append(id);
            continue;
        }
        names.append(r.name);
        paths.append(r.path);
        ids.append(id);
    }
    rs.reset();
    if (gone.isEmpty()) return;
    // One transaction for the sweep: each deletion committed alone waits for the disk, and
    // a file of many stale favourites kept the first window away for minutes.
    const bool own = !db.InTransaction() && db.BeginTransaction();
    for (const QString& id : gone) deleteFavorite(db, "Favorites", id);
    if (own && !db.Commit()) db.Rollback();
}

}  // namespace

namespace Pref {

void AddDatabaseToFavorites(const QString& name, const QString& path) {
    SQLite3Database* db = connection();
    if (!db) return;
    db->SQLExecute(QStringLiteral("DELETE FROM Favorites WHERE path=?;"), {path});
    db->SQLExecute(QStringLiteral("INSERT INTO Favorites (name, path, laststamp) VALUES (?, ?, ?);"),
                   {name, path, Utils::Stamp()});
}

void AddServerToFavorites(const QString& name, const QString& description, bool legacyProtocol,
                          const QString& sslCertificate) {
    SQLite3Database* db = connection();
    if (!db) return;
    const QStringList f = description.split(u'|');
    db->SQLExecute(QStringLiteral("DELETE FROM FavoritesServer WHERE host=? AND name=?;"), {favoriteField(f, 1), favoriteField(f, 5)});
    DatabaseRecord row;
    row.Column(QStringLiteral("name"), name);
    row.Column(QStringLiteral("host"), favoriteField(f, 1));
    row.Column(QStringLiteral("port"), favoriteField(f, 2));
    row.Column(QStringLiteral("username"), favoriteField(f, 3));
    // Passwords are not kept: connecting from the favourite asks for it.
    row.Column(QStringLiteral("password"), QString());
    row.Column(QStringLiteral("encryption"), favoriteField(f, 6));
    row.Column(QStringLiteral("timeout"), favoriteField(f, 7));
    row.IntegerColumn(QStringLiteral("type"), legacyProtocol ? 1 : 7);
    row.Column(QStringLiteral("laststamp"), Utils::Stamp());
    if (!sslCertificate.isEmpty()) row.Column(QStringLiteral("sslCertificate"), sslCertificate);
    db->InsertRecord(QStringLiteral("FavoritesServer"), row);
}

void GetFavoritesDatabases(QStringList& names, QStringList& paths, QStringList& ids) {
    SQLite3Database* db = connection();
    if (!db) return;
    listFavorites(
        *db, QStringLiteral("SELECT rowid, name, path FROM Favorites ORDER BY LastStamp DESC, rowid DESC;"),
        [](const QString& name, const QString& path) { return Resolved{Utils::PathToFolderItem(path), name, path}; },
        names, paths, ids);
}

void GetFavoritesServer(QStringList& labels, QStringList& descriptions, QStringList& ids) {
    SQLite3Database* db = connection();
    if (!db) return;
    auto rs = db->SQLSelect(QStringLiteral(
        "SELECT rowid, name, host, port, username, password, encryption, timeout, type, sslCertificate "
        "FROM FavoritesServer ORDER BY LastStamp DESC, rowid DESC;"));
    if (!rs) return;
    for (; !rs->AfterLastRow(); rs->MoveNext()) {
        const auto text = [&rs](int column) { return rs->IdxField(column).StringValue(); };
        ids.append(text(1));
        labels.append(text(2) + QStringLiteral(" on ") + text(3));
        descriptions.append(QStringList{text(3), text(4), text(5), text(6), text(2), text(7), text(8), text(9), text(10)}
                                .join(u'|'));
    }
}

void RemoveFromFavorites(const QString& id, bool server) {
    if (SQLite3Database* db = connection()) deleteFavorite(*db, server ? "FavoritesServer" : "Favorites", id);
}

void AddDatabaseToFavoritesSSB(const QString& file) {
    SQLite3Database* db = connection();
    if (!db) return;
    const QString url = QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
    db->SQLExecute(QStringLiteral("DELETE FROM Favorites WHERE name=?;"), {url});
    const QString data = QStringLiteral("SSB") + Utils::Base64Lines(createBookmarkData(file));
    db->SQLExecute(QStringLiteral("INSERT INTO Favorites (name, path, type, laststamp) VALUES (?, ?, 666, ?);"),
                   {url, data, Utils::Stamp()});
    if (db->Error()) detail::showPlainMessage(db->ErrorMessage());
}

void GetFavoritesDatabasesSSB(QStringList& names, QStringList& paths, QStringList& ids) {
    SQLite3Database* db = connection();
    if (!db) return;
    listFavorites(
        *db, QStringLiteral("SELECT rowid, name, path FROM Favorites WHERE type=666 ORDER BY LastStamp DESC, rowid DESC;"),
        [](const QString&, const QString& stored) {
            QString file, path = stored;
            if (!stored.startsWith(QLatin1String("SSB"))) {
                file = Utils::PathToFolderItem(stored);
            } else {
                file = restoreFileFromBookmarkData(QByteArray::fromBase64(stored.mid(3).toLatin1()));
                if (!file.isEmpty()) path = file;
            }
            return Resolved{file, QFileInfo(file).fileName(), path};
        },
        names, paths, ids);
}

}  // namespace Pref
