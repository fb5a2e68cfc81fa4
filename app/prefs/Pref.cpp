#include "app/prefs/Pref.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>
#include <memory>

#include "app/AppHooks.h"
#include "app/prefs/ExampleScripts.h"
#include "app/prefs/Folders.h"
#include "app/prefs/PrefConnection.h"
#include "app/prefs/ScriptFolder.h"
#include "app/util/GeneralHelpers.h"
#include "platform/Clock.h"
#include "platform/Text.h"
#include "platform/db/SQLite3Database.h"

namespace {

std::unique_ptr<SQLite3Database>& prefDb() {
    static std::unique_ptr<SQLite3Database> db;
    return db;
}

const char* const kCreateTables[] = {
    "CREATE TABLE Preferences (key TEXT UNIQUE, value TEXT);",
    "CREATE TABLE Favorites (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, path TEXT UNIQUE COLLATE NOCASE, "
    "type INTEGER DEFAULT 0, laststamp REAL);",
    "CREATE TABLE FavoritesServer (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, host TEXT, port TEXT, "
    "username TEXT, password TEXT, encryption TEXT, timeout TEXT, type INTEGER, sslCertificate TEXT, "
    "laststamp REAL);",
};

// Ends the program through the fatal-error window; the preferences stay closed.
bool fatal(const QString& title, const QString& message) {
    Pref::Close();
    AppHooks::need(AppHooks::instance().ShowFatalError, "ShowFatalError")(title, message);
    return false;
}

bool fatalDatabase(const SQLite3Database& db) { return fatal(db.ErrorMessage(), QStringLiteral("Pref.Init")); }

// Connects to an existing file and reads its schema, so a file that is no database (or a
// damaged one) fails here rather than at the first setting.
bool openExisting(SQLite3Database& db) {
    if (!db.Connect()) return false;
    db.SQLSelect(QStringLiteral("SELECT count(*) FROM sqlite_master;"));
    return !db.Error();
}

// A file of 0 bytes holds no database yet (SQLite would open it as an empty one, with none
// of the tables): it is made anew like a missing file.
bool isEmptyFile(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() && info.size() == 0;
}

// Builds a new preferences file beside its final name (a temporary file is made with mode
// 0600, and the rename keeps it) and moves it into place, over an empty file. When another
// start made the file meanwhile, that one is kept. Leaves the connection open on the final
// file.
bool createFile(const QString& path) {
    QTemporaryFile temp(path + QStringLiteral(".new-XXXXXX"));
    if (!temp.open()) return fatal(temp.errorString(), QStringLiteral("Pref.Init"));
    temp.close();
    SQLite3Database& db = *prefDb();
    db.SetDatabaseFile(temp.fileName());
    if (!db.CreateDatabaseFile()) return fatalDatabase(db);
    Pref::CreatePreferences();
    db.Close();
    bool moved = temp.rename(path);
    if (!moved && isEmptyFile(path) && QFile::remove(path)) moved = temp.rename(path);
    if (moved) temp.setAutoRemove(false);
    else if (!QFileInfo::exists(path)) return fatal(temp.errorString(), QStringLiteral("Pref.Init"));
    db.SetDatabaseFile(path);
    if (!openExisting(db)) return fatalDatabase(db);
    if (moved) Pref::CopyDefaultScripts();
    return true;
}

// The engine's codes of a file that is no database, or a damaged one.
constexpr int kCorrupt = 11;
constexpr int kNotADatabase = 26;

// Moves a damaged preferences file (or whatever stands at its name) aside under a name
// with the date and time, keeping it for the user; answers the new path, or empty when it
// could not be moved.
QString moveAside(const QString& path) {
    const QString stem = path + QStringLiteral(".damaged-") +
                         Clock::instance().wallClock().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = stem;
    for (int n = 1; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
        target = stem + u'-' + QString::number(n);
    return QDir().rename(path, target) ? target : QString();
}

// A preferences file that cannot be read as one is no reason to stop: it goes aside, the
// user is told where, and the start goes on with a new file. Only a file that is damaged
// goes (no database, a damaged database, a folder in its place), never one that is merely
// busy or locked.
bool replaceDamaged(const QString& path, const QString& why) {
    const QString kept = moveAside(path);
    if (kept.isEmpty())
        return fatal(QStringLiteral("The preferences file %1 cannot be read (%2) and could not be moved aside. Move "
                                    "or remove it, then start the program again.")
                         .arg(path, why),
                     QStringLiteral("Pref.Init"));
    Pref::detail::showPlainMessage(
        QStringLiteral("The preferences file could not be read (%1).\n\nIt was moved aside to:\n%2\n\nThe program "
                       "starts with new preferences; the old settings and favourites stay in that file.")
            .arg(why, kept));
    return createFile(path);
}

QString textOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float: return Text::formatNumberC(value.toDouble());
    default: return value.toString();
    }
}

}  // namespace

namespace Pref::detail {

SQLite3Database* connection() { return prefDb().get(); }

void showPlainMessage(const QString& text) {
    if (const auto& show = AppHooks::instance().ShowMessage) show(text);
}

}  // namespace Pref::detail

namespace Pref {

bool Init() {
    Close();
    // The first connection of the program's start: an engine that cannot be readied stops
    // the start, before any file is looked at.
    if (const QString refusal = SQLiteConnection::EngineRefusal(); !refusal.isEmpty())
        return fatal(refusal, QStringLiteral("Pref.Init"));
    prefDb() = std::make_unique<SQLite3Database>();
    const QString file = GetPreferenceFile();
    if (file.isEmpty()) return fatal(QStringLiteral("GetPreferenceFile is nil in Pref.Init"), QString());
    if (!QFileInfo::exists(file) || isEmptyFile(file)) return createFile(file);
    if (!QFileInfo(file).isFile()) return replaceDamaged(file, QStringLiteral("it is not a file"));
    prefDb()->SetDatabaseFile(file);
    if (openExisting(*prefDb())) return true;
    const int code = prefDb()->ErrorCode();
    if (code == kCorrupt || code == kNotADatabase) {
        const QString why = prefDb()->ErrorMessage();
        prefDb()->Close();
        return replaceDamaged(file, why);
    }
    return fatalDatabase(*prefDb());
}

void Close() {
    if (auto& db = prefDb()) {
        db->Close();
        db.reset();
    }
}

bool IsOpen() { return prefDb() && prefDb()->IsConnected(); }

QVariant Get(const QString& key) {
    SQLite3Database* db = detail::connection();
    if (!db) return QString();
    const auto rs = db->SQLSelect(QStringLiteral("SELECT value FROM Preferences WHERE key=?;"), {key});
    if (!rs || rs->AfterLastRow()) return QString();
    return rs->IdxField(1).StringValue();
}

void Set(const QString& key, const QVariant& value) {
    SQLite3Database* db = detail::connection();
    if (!db) return;
    db->SQLExecute(QStringLiteral("REPLACE INTO Preferences (key, value) VALUES (?, ?);"), {key, textOf(value)});
    if (db->ErrorCode() != 0) detail::showPlainMessage(db->ErrorMessage());
}

QString GetPreferenceFile() { return Folders::Preferences(); }

void CreatePreferences() {
    SQLite3Database* db = detail::connection();
    if (!db) return;
    db->BeginTransaction();
    db->SQLExecute(QLatin1String(kCreateTables[0]));
    if (db->ErrorCode() != 0) detail::showPlainMessage(db->ErrorMessage());
    db->SQLExecute(QLatin1String(kCreateTables[1]));
    db->SQLExecute(QLatin1String(kCreateTables[2]));
    const std::pair<const char*, QString> rows[] = {
        {"PREF_VERSION", QStringLiteral("17")},
        {"SHOW_STARTUP_WIZARD", QStringLiteral("1")},
        {"SHOW_FULLPATH", QStringLiteral("0")},
        {"ENABLE_INLINE_EDIT", QStringLiteral("1")},
        {"PATH_SQLITE_EXTENSIONS", Utils::FixedPath(Folders::SQLiteExtensions())},
        {"PATH_LUA_SCRIPTS", Utils::FixedPath(Folders::LuaScripts())},
    };
    for (const auto& [key, value] : rows)
        db->SQLExecute(QStringLiteral("INSERT INTO Preferences (key, value) VALUES (?, ?);"),
                       {QString::fromLatin1(key), value});
    db->Commit();
}

// New preferences are made at a first start, and again after the old file was deleted or
// found damaged: the scripts folder may then hold the user's own versions of the examples,
// which are theirs to keep. An example goes only where no file of its name is.
void CopyDefaultScripts() {
    const auto& write = AppHooks::instance().WriteScript;
    if (!write) return;
    for (const ExampleScripts::Script& s : ExampleScripts::all())
        if (!ScriptFolder::Exists(s.name)) write(s.name, ExampleScripts::text(s.resource));
}

QString AppStoreEditionString() { return QStringLiteral("0"); }

}  // namespace Pref
