#pragma once
// The application's menu commands: the items that need no open database (new, open,
// connect, preferences, the start wizard, the Help menu, Bring All To Front) and the
// application's enabling step.
//
// The windows and operations these commands reach come with other parts of the program
// (preferences, the start and connection windows, the help viewer, the Design panel...).
// They are reached through AppMenuServices, whose members those parts set when they exist.
// A command whose service is not set is kept disabled by the enabling pass; called anyway,
// it throws NilObjectException rather than doing nothing.
//
// Modal questions go through UiService.

#include <QList>
#include <QString>
#include <functional>
#include <utility>

#include "app/OpenResult.h"
#include "platform/db/CipherKeys.h"

class CommandRouter;
class MenuBar;
class QWidget;

// What File > Open Path chose: a file, and the key the typed name gave (empty: none). A file
// alone converts to one.
struct OpenPathChoice {
    OpenPathChoice(QString chosen = QString(), DatabaseKey given = DatabaseKey())
        : file(std::move(chosen)), key(std::move(given)) {}
    QString file;
    DatabaseKey key;
};

struct AppMenuServices {
    // Shows the Preferences window.
    std::function<void()> ShowPreferences;
    // Runs the server connection window modally and answers its result: true when it
    // connected (and opened the main window itself), false when cancelled.
    std::function<bool()> ConnectNimbra;
    // Opens a database file in a new main window; an empty path opens a new in-memory
    // database. Failed with error set, or Cancelled (nothing to report).
    std::function<OpenResult(const QString& path, QString& error)> OpenDatabase;
    // Opens a database file keyed with the key given (not empty) as the engine keys a file
    // named with it, asking nothing. Failed with error set.
    std::function<OpenResult(const QString& path, const DatabaseKey& key, QString& error)> OpenKeyedDatabase;
    // Runs the modal Open Path window; the chosen file (empty when cancelled) and the key its
    // name gave, if any.
    std::function<OpenPathChoice()> ShowOpenPath;
    // Runs the database creation dialogs for a plain or an encrypted database.
    std::function<void(bool encrypted)> CreateDatabaseUI;
    // Shows the About window.
    std::function<void()> ShowAbout;
    // Runs the feedback report window modally.
    std::function<void()> ShowFeedback;
    // Loads a page of the help folder into the help viewer. Unset, the program's hook
    // (AppHooks::LoadHelpPage) serves, read when a command runs: helpPage().
    std::function<void(const QString& page, const QString& title)> LoadHelpPage;
    // The manual's file, or empty when the program has none.
    std::function<QString()> ManualFile;
    // The product's web page named when the manual is missing; empty names none.
    std::function<QString()> ProductWebPage;
    // Loads the news page into the help viewer.
    std::function<void()> CheckNewVersion;
    // Loads a web address into the help and news viewer, under a title. Unset, the
    // program's hook (AppHooks::LoadURL) serves, read when a command runs: urlViewer().
    std::function<void(const QString& title, const QString& address)> LoadURL;
    // Has the system's browser show a web address; set to the desktop's by default.
    std::function<void(const QString& address)> OpenURL;
    // Shows the start wizard.
    std::function<void()> ShowWizard;
    // A preference's stored value.
    std::function<QString(const QString& key)> PrefGet;
    // Has the system open a file or folder with its own viewer; set to the desktop's by
    // default. False when nothing answered.
    std::function<bool(const QString& path)> OpenWithSystem;
    // The main windows listed in the Window menu, first to last.
    std::function<QList<QWidget*>()> MainWindows;
    // How many scripts the Script menu lists.
    std::function<int()> ScriptCount;
    // Removes the object selected in the front main window's Design panel (after its own
    // confirmation); the Edit > Drop... command.
    std::function<void()> RemoveSelectedObject;

    // The help viewer and the news viewer in use now (see LoadHelpPage and LoadURL); unset
    // when neither the service nor the program's hook is.
    const std::function<void(const QString& page, const QString& title)>& helpPage() const;
    const std::function<void(const QString& title, const QString& address)>& urlViewer() const;
};

class AppMenuHandlers {
public:
    AppMenuHandlers();
    explicit AppMenuHandlers(AppMenuServices services);

    AppMenuServices& services() { return mServices; }

    bool EditPreferences_Action();
    bool FileConnect_Action();
    bool FileOpen_Action();
    bool FileOpenPath_Action();
    bool FileOpenSpecial_Action();
    bool HelpAboutTabloria_Action();
    bool HelpFeedback_Action();
    bool HelpOpenPluginsFolder_Action();
    bool HelpOpenScriptsFolder_Action();
    bool HelpScript_Action();
    bool HelpSQLite_Action();
    bool HelpTabloria_Action();
    bool HelpTabloriaNews_Action();
    bool NewEncryptedDatabase_Action();
    bool NewInMemoryDatabase_Action();
    bool NewSQLite3Database_Action();
    bool WindowWizard_Action();
    bool WindowBringAllToFront_Action();
    bool EditDrop_Action();

    // The application's enabling step.
    void Event_EnableMenuItems(MenuBar& bar);

    // Has the system show a file or folder (OpenWithSystem); when nothing answers, a message
    // over parent names the path and says it could not be shown. False then.
    bool showWithSystem(const QString& path, QWidget* parent = nullptr);

private:
    void openFolderOfPreference(const char* key);
    void reportOpenFailure(const QString& message, const QString& error);
    // Opens the file the user chose (nothing for none) and reports a failure.
    void openChosenFile(const QString& path);

    AppMenuServices mServices;
};

// Binds the application's commands in the router, once at start-up: the handlers, the
// application's enabling step and the platform's quit action for the Quit item. app must
// live as long as the router.
void AddApplicationMenuHandlers(CommandRouter& router, AppMenuHandlers& app);
