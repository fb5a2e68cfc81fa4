#pragma once
// App: the application object. One instance per run, made and registered by the start-up
// (StartUp.h) and reached everywhere through App::instance(). It answers the
// application's events (Open, NewDocument, OpenDocument, Close, UnhandledException),
// builds the menus whose entries come from data (Open Recent, Script, Encoding), and owns
// the roads into a database: opening a file (with the key prompt and the probing of keys),
// creating a file, and in-memory databases. It holds no list of windows: each opened
// database lives in its own main window (DatabaseWindow, made through
// AppHooks::MakeMainWindow), which owns the connection.
//
// Keys: a key reaches the engine only through the connection's key calls (never as SQL
// text), so a key may hold any character. A key is tried in a fixed order of fourteen
// attempts (KeyAttempt below); only "file is not a database" (26) counts as a wrong key.
// Any other failure ends the opening and is reported with the engine's message.
//
// Errors: the first unhandled error of the run opens the crash reporter and sets
// mCrashHandled for good; later ones are swallowed.
//
// Counters of the run: mInMemoryCounter numbers the in-memory windows (1, 2, ...; never
// reused), ScriptCounter is the number of scripts the Script menu lists.
//
// Everything runs on the event-loop thread.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

#include "app/OpenResult.h"
#include "app/menus/AppMenuHandlers.h"

class Database;
class MenuBar;
class MenuItem;
class NimbraServer;
class QMainWindow;
class SQLiteConnection;
class SQLite3CipherDatabase;
class SQLite3Database;
class DatabaseWindow;
class QWidget;
class WCrash;
class WProgress;

// One way of trying a key: a plain connection with a legacy cipher choice, or an SQLCipher
// connection at a compatibility level; the key as text or as hex.
struct KeyAttempt {
    bool sqlcipher = false;
    QString cipher;       // "aes128", "aes256", "rc4" (plain connections)
    int compatibility = 0;  // 1 to 4 (SQLCipher connections)
    bool hex = false;
    QString label;        // what the window's title shows: "AES256", "SQLCipher 3"
};

class App : public QObject {
public:
    // bar: the menu bar whose menus the application fills; the shared one by default.
    explicit App(std::shared_ptr<MenuBar> bar = nullptr);
    ~App() override;

    // ---- the one instance --------------------------------------------------------------
    // The registered application object; NilObjectException before the start-up made one.
    static App& instance();
    static bool exists();
    // Makes app the application object (nullptr: none). The application hooks (AppHooks)
    // that the program's top sets reach the object registered when they are called.
    static void Register(App* app);

    // ---- events --------------------------------------------------------------------------
    void Event_Open();
    void Event_NewDocument();
    void Event_OpenDocument(const QString& file);
    void Event_Close();

    // ---- errors --------------------------------------------------------------------------
    // The first unhandled error of the run opens the crash reporter (WCrash in crash mode,
    // not modal) with CrashReportText; every later one is ignored. Always true: the error
    // counts as handled and the program goes on. No error and no type name: an empty text.
    bool Event_UnhandledException(const std::exception* error, const QString& typeName, const QStringList& stack);
    // "Error: " and the type name, an empty line, the cleaned stack, a line "=", the raw
    // stack (no line end after its last line).
    static QString CrashReportText(const QString& typeName, const QStringList& cleanedStack,
                                   const QStringList& rawStack);
    // The kind of error in words ("Nil Object Exception"); "Unknown error" for the others.
    static QString GetErrorDesc(const std::exception* error);
    bool crashHandled() const { return mCrashHandled; }
    // The crash reporter of the run while it is open.
    WCrash* crashWindow() const;

    void InitTabloria();
    // No special place exists on this platform: always empty.
    QString SelectSpecial() const { return QString(); }

    // ---- menus built from data ---------------------------------------------------------
    virtual void BuildRecentMenu();
    virtual void BuildScriptsMenu();
    void LoadEncodings();
    qint64 ScriptCounter = 0;

    // ---- opening -------------------------------------------------------------------------
    // Opens file (empty: a new database in memory) in a new main window. Failed with the
    // engine's message in errorText; Cancelled, errorText left as it was, when the user
    // dismissed the key prompt: only a failure is shown to the user.
    virtual OpenResult OpenDatabase(const QString& file, QString& errorText);
    // Opens file keyed with key as the engine keys a file whose URI gives it (an SQLCipher
    // file at the engine's own settings; File > Open Path of a "file:" name), asking nothing;
    // an empty key opens as above. A key that does not open the file fails as the engine's
    // open would ("file is not a database"), saying that the key was the name's.
    OpenResult OpenDatabase(const QString& file, const DatabaseKey& key, QString& errorText);
    // True when the schema reads without a key; the connection keeps the error state.
    bool IsValidDatabase(Database& db);
    // A plain connection on file (empty: in memory), asked to connect.
    std::unique_ptr<SQLite3Database> NewDatabaseInstance(const QString& file);
    // Attempts 7 to 14 at one level (text, then hex); true when a main window opened.
    bool OpenSQLCipherDatabase(const QString& file, const QString& key, int compatibility);
    bool OpenSQLCipherDatabaseDisabled(const QString&, const QString&) { return false; }
    // Key the connection and read the schema; true only when the read succeeds.
    bool IsValidDatabaseKey(SQLiteConnection& db, const QString& key, const QString& cipher, bool hex);
    bool IsValidSQLCipherDatabaseKey(SQLite3CipherDatabase& db, const QString& key, bool hex, int compatibility);
    // The fourteen attempts, in the order they are made.
    static const std::vector<KeyAttempt>& KeyAttempts();

    // ---- creating ------------------------------------------------------------------------
    // Creates file ("sqlcipher" as cipher makes an SQLCipher file, anything else a plain
    // one with that cipher choice) and opens it in a new main window. False with the
    // engine's message in errorText; then no window opens and nothing of the new file is
    // left (an existing file of that name is replaced only when creating succeeded, never
    // while a window of this program has it open, and its -wal, -shm and -journal go with
    // it, so nothing of the old database comes back).
    virtual bool CreateDatabase(const QString& file, const QString& key, const QString& cipher, bool hexKey,
                                QString& errorText);
    // The New commands: save dialog, key dialog (encrypted), CreateDatabase, message.
    void CreateDatabaseUI(bool encrypted);
    // The number of the next in-memory window (and counts it).
    qint64 NumInMemory() { return mInMemoryCounter++; }

    // ---- server connections --------------------------------------------------------------
    // Runs the connection window (AppMenuServices::ConnectNimbra) and answers its result.
    bool ConnectNimbra();
    // Connects to the server a favourite's description names (fields joined by "|": host,
    // port, user, scrambled password, database, encryption, time-out, type, certificate)
    // and opens its main window; true on success. A description without a password asks for
    // it (cancelling ends the attempt quietly). While it connects the progress window shows
    // and Escape stops the attempt, quietly too. A failure is shown as "Connection error."
    // with the server's message, over parent when given. No window stays behind a failure.
    // A call made while another is connecting answers false at once.
    bool ConnectingNimbra(const QString& description, QWidget* parent);
    // Sets server's fields from a description (numbers read as their leading number, 0
    // without one; type 1 is the legacy protocol; field 9 the certificate the server must
    // present). The password is set only when the description carries one; answers whether
    // it did.
    static bool ApplyServerDescription(NimbraServer& server, const QString& description);

    // ---- application commands ------------------------------------------------------------
    // Shows the news page for this version; with no web server set, says so.
    void CheckNewVersion();
    // The news page's address on server (empty for none): the fixed path with the query
    // keys version, platform and build, in this order, each percent-encoded.
    static QString NewsAddress(const QString& server, const QString& version, const QString& platform,
                               const QString& build);
    // Runs the crash reporter modally in feedback mode.
    void ShowFeedback();

    // ---- services of later parts ---------------------------------------------------------
    AppMenuHandlers& menuHandlers() { return mHandlers; }
    // Loads the SQL keyword list at start (the code editors set it).
    std::function<void()> InitKeywords;

    // The main window opened last by this object (tests and the start-up look at it).
    DatabaseWindow* lastMainWindow() const;
    // The menu bar the application fills, which every main window shows.
    const std::shared_ptr<MenuBar>& menuBar() const { return mBar; }
    // The window that carries the menu bar while no database is open (this platform has
    // no menu bar without a window); made on first use.
    QMainWindow* menuBarWindow();
    // Shows menuBarWindow when no other window of the program is visible.
    void ensureVisibleWindow();

    // Makes the main window of an opened connection through AppHooks::MakeMainWindow and
    // shows it; the window owns the connection from then on.
    void showMainWindow(std::unique_ptr<Database> db, const QString& key, bool hexKey, const QString& details,
                        bool isOpen);

private:
    enum class Probe { Opened, WrongKey, Stopped, Failed };
    // One attempt on a fresh connection; Opened shows the main window.
    Probe tryKey(const QString& file, const QString& key, const KeyAttempt& attempt, QString& errorText);
    // All attempts with the progress window; Cancelled counts as WrongKey.
    Probe probeKey(const QString& file, const QString& key, QString& errorText);
    std::shared_ptr<MenuItem> menuItem(const char* name) const;

    std::shared_ptr<MenuBar> mBar;
    AppMenuHandlers mHandlers;
    bool mCrashHandled = false;
    qint64 mInMemoryCounter = 0;
    QPointer<DatabaseWindow> mLastMainWindow;
    QPointer<WCrash> mCrashWindow;
    std::unique_ptr<QMainWindow> mMenuBarWindow;
};
