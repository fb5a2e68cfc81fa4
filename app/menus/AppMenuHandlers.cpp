/*
 * Carries out the application-level menu commands by passing them to services, the replaceable
 * functions in AppMenuServices. AddApplicationMenuHandlers registers each row of kBindings with
 * the router: a name, a member function to run and a test of whether the needed service is
 * present. A chosen command then runs its handler, which fetches its service through
 * AppHooks::need, calls it and, for some commands, reports failure to the user. Enabling runs
 * separately, through Event_EnableMenuItems, which sets item states on the bar it is given.
 */
#include "app/menus/AppMenuHandlers.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include "app/AppHooks.h"
#include "app/dialogs/Dialogs.h"
#include "app/util/GeneralHelpers.h"
#include "platform/SystemLauncher.h"
#include "platform/UiService.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"
#include "platform/menus/QtMenuAdapter.h"

namespace {

using Available = bool (*)(const AppMenuServices&);

// The application's commands in binding order, with the service each one needs.
struct Binding {
    // Has to equal the item's name in the menu table, as it is the only link between the two.
    const char* name;
    // A pointer to member, so it needs an AppMenuHandlers object at the call;
    // AddApplicationMenuHandlers supplies it.
    bool (AppMenuHandlers::*handler)();
    // Receives the services at the time of asking, so the answer follows later changes to them.
    Available available;
};

// The tests are lambdas without captures, which is what lets them convert to the plain function
// pointer Available. A lone std::function needs the written bool(), because its conversion is
// explicit and a return does not apply it; operands of && convert without help. When a handler
// comes to need another service, its test here has to change with it.
const Binding kBindings[] = {
    {"EditPreferences", &AppMenuHandlers::EditPreferences_Action,
     [](const AppMenuServices& s) { return bool(s.ShowPreferences); }},
    {"FileConnect", &AppMenuHandlers::FileConnect_Action, [](const AppMenuServices& s) { return bool(s.ConnectNimbra); }},
    {"FileOpen", &AppMenuHandlers::FileOpen_Action, [](const AppMenuServices& s) { return bool(s.OpenDatabase); }},
    {"FileOpenPath", &AppMenuHandlers::FileOpenPath_Action,
     [](const AppMenuServices& s) { return s.ShowOpenPath && s.OpenDatabase; }},
    // Never offered: the application's enabling step keeps it disabled.
    {"FileOpenSpecial", &AppMenuHandlers::FileOpenSpecial_Action, [](const AppMenuServices&) { return true; }},
    {"HelpAboutTabloria", &AppMenuHandlers::HelpAboutTabloria_Action,
     [](const AppMenuServices& s) { return bool(s.ShowAbout); }},
    {"HelpFeedback", &AppMenuHandlers::HelpFeedback_Action,
     [](const AppMenuServices& s) { return bool(s.ShowFeedback); }},
    {"HelpOpenPluginsFolder", &AppMenuHandlers::HelpOpenPluginsFolder_Action,
     [](const AppMenuServices& s) { return s.PrefGet && s.OpenWithSystem; }},
    {"HelpOpenScriptsFolder", &AppMenuHandlers::HelpOpenScriptsFolder_Action,
     [](const AppMenuServices& s) { return s.PrefGet && s.OpenWithSystem; }},
    {"HelpScript", &AppMenuHandlers::HelpScript_Action, [](const AppMenuServices& s) { return bool(s.helpPage()); }},
    {"HelpSQLite", &AppMenuHandlers::HelpSQLite_Action, [](const AppMenuServices& s) { return bool(s.helpPage()); }},
    {"HelpTabloria", &AppMenuHandlers::HelpTabloria_Action,
     [](const AppMenuServices& s) { return s.ManualFile && s.OpenWithSystem; }},
    {"HelpTabloriaNews", &AppMenuHandlers::HelpTabloriaNews_Action,
     [](const AppMenuServices& s) { return bool(s.CheckNewVersion); }},
    {"NewEncryptedDatabase", &AppMenuHandlers::NewEncryptedDatabase_Action,
     [](const AppMenuServices& s) { return bool(s.CreateDatabaseUI); }},
    {"NewInMemoryDatabase", &AppMenuHandlers::NewInMemoryDatabase_Action,
     [](const AppMenuServices& s) { return bool(s.OpenDatabase); }},
    {"NewSQLite3Database", &AppMenuHandlers::NewSQLite3Database_Action,
     [](const AppMenuServices& s) { return bool(s.CreateDatabaseUI); }},
    {"WindowWizard", &AppMenuHandlers::WindowWizard_Action, [](const AppMenuServices& s) { return bool(s.ShowWizard); }},
    // Items that no other level takes.
    {"WindowBringAllToFront", &AppMenuHandlers::WindowBringAllToFront_Action,
     [](const AppMenuServices& s) { return bool(s.MainWindows); }},
    {"EditDrop", &AppMenuHandlers::EditDrop_Action,
     [](const AppMenuServices& s) { return bool(s.RemoveSelectedObject); }},
};

// The items the application's enabling step enables.
const char* const kAlwaysEnabled[] = {
    "FileNew", "NewSQLite3Database", "NewInMemoryDatabase", "NewEncryptedDatabase", "FileOpen",
    "FileOpenRecent", "FileOpenPath", "FileConnect", "FileQuit", "EditPreferences", "WindowWizard",
    "HelpFeedback", "HelpTabloriaNews", "HelpTabloria", "HelpSQLite", "HelpScript",
    "HelpAboutTabloria", "HelpOpenPluginsFolder", "HelpOpenScriptsFolder", "ScriptNew",
};

// An item the bar lacks is skipped silently, unlike in the AppMenu accessors, which throw.
void setEnabled(MenuBar& bar, const char* name, bool on) {
    if (auto item = bar.lookup(QString::fromLatin1(name))) item->setEnabled(on);
}

}  // namespace

// An own service wins over the application-wide hook. The hook is read on each call, so one
// installed later still counts. The result may be an empty function, which is why the bindings
// test it.
const std::function<void(const QString&, const QString&)>& AppMenuServices::helpPage() const {
    return LoadHelpPage ? LoadHelpPage : AppHooks::instance().LoadHelpPage;
}

// Follows the same fallback as helpPage(). The reference points into this object or into AppHooks,
// so it must not be kept beyond them.
const std::function<void(const QString&, const QString&)>& AppMenuServices::urlViewer() const {
    return LoadURL ? LoadURL : AppHooks::instance().LoadURL;
}

// Starts with no services but the two defaults filled in below. Commands whose tests need other
// services report themselves unavailable until those are supplied.
AppMenuHandlers::AppMenuHandlers() : AppMenuHandlers(AppMenuServices{}) {}

// Fills only the gaps, so a caller can replace the way files and addresses are opened by passing
// its own functions.
AppMenuHandlers::AppMenuHandlers(AppMenuServices services) : mServices(std::move(services)) {
    if (!mServices.OpenWithSystem)
        mServices.OpenWithSystem = [](const QString& path) { return SystemLauncher::openFile(path); };
    // StrictMode makes a malformed address an invalid QUrl instead of having Qt correct it.
    if (!mServices.OpenURL)
        mServices.OpenURL = [](const QString& address) { SystemLauncher::openUrl(QUrl(address, QUrl::StrictMode)); };
}

// Joins the two texts with an empty line between them, so the general message stands above the
// detail. No parent window is given, as a failed open may happen with none present.
void AppMenuHandlers::reportOpenFailure(const QString& message, const QString& error) {
    UiService::instance().showMessage(nullptr, QApplication::applicationName(),
                                      message + QStringLiteral("\n\n") + error, QString(),
                                      MessageBoxRequest::Critical);
}

void AppMenuHandlers::openChosenFile(const QString& path) {
    // An empty path means that nothing was chosen. It must stop here, because
    // NewInMemoryDatabase_Action uses an empty path to ask the same service for an in-memory
    // database.
    if (path.isEmpty()) return;
    QString error;
    // Only Failed brings up a message; any other result passes silently. The message shows the
    // name without its folder: "/data/x.db" is reported as "x.db".
    if (AppHooks::need(mServices.OpenDatabase, "OpenDatabase")(path, error) == OpenResult::Failed)
        reportOpenFailure(QStringLiteral("Error opening database ") + QFileInfo(path).fileName(), error);
}

// ---- File ------------------------------------------------------------------------------

bool AppMenuHandlers::FileOpen_Action() {
    // Checked before asking: no chooser shows for a command with nothing behind it.
    AppHooks::need(mServices.OpenDatabase, "OpenDatabase");
    const QString path =
        UiService::instance().chooseOpenFile(nullptr, QStringLiteral("Select an sqlite database"), QString(), QString());
    openChosenFile(path);
    return true;
}

// Has two routes: without a key the choice is opened just as FileOpen_Action does it, with a key
// it goes to the keyed service. OpenDatabase is checked first so that the dialog does not appear
// when the plain route is missing.
bool AppMenuHandlers::FileOpenPath_Action() {
    AppHooks::need(mServices.OpenDatabase, "OpenDatabase");
    OpenPathChoice chosen = AppHooks::need(mServices.ShowOpenPath, "ShowOpenPath")();
    if (chosen.key.isEmpty()) {
        openChosenFile(chosen.file);
        return true;
    }
    // A key the typed name gave: no prompt; a failure names the file, never the name typed.
    QString error;
    const auto& openKeyed = AppHooks::need(mServices.OpenKeyedDatabase, "OpenKeyedDatabase");
    const OpenResult opened = openKeyed(chosen.file, chosen.key, error);
    // Comes before the failure message, so the key is not kept in memory while that box waits for
    // the user. This is also why chosen is not const.
    CipherKeys::wipe(chosen.key);
    if (opened == OpenResult::Failed)
        reportOpenFailure(QStringLiteral("Error opening database ") + QFileInfo(chosen.file).fileName(), error);
    return true;
}

bool AppMenuHandlers::FileOpenSpecial_Action() {
    // No special location is known on this platform: nothing to open.
    return true;
}

bool AppMenuHandlers::FileConnect_Action() {
    // The pattern of most handlers here: need gives back the service, the second pair of
    // parentheses calls it, and the quoted name identifies the service.
    AppHooks::need(mServices.ConnectNimbra, "ConnectNimbra")();
    return true;
}

bool AppMenuHandlers::NewSQLite3Database_Action() {
    // The flag is all that separates this command from NewEncryptedDatabase_Action, which passes
    // true.
    AppHooks::need(mServices.CreateDatabaseUI, "CreateDatabaseUI")(false);
    return true;
}

bool AppMenuHandlers::NewEncryptedDatabase_Action() {
    AppHooks::need(mServices.CreateDatabaseUI, "CreateDatabaseUI")(true);
    return true;
}

// The empty path is deliberate and goes straight to the service, since openChosenFile would take
// it for a cancelled choice.
bool AppMenuHandlers::NewInMemoryDatabase_Action() {
    QString error;
    if (AppHooks::need(mServices.OpenDatabase, "OpenDatabase")(QString(), error) == OpenResult::Failed)
        reportOpenFailure(QStringLiteral("Error creating in-memory database."), error);
    return true;
}

// ---- Edit ------------------------------------------------------------------------------

bool AppMenuHandlers::EditPreferences_Action() {
    AppHooks::need(mServices.ShowPreferences, "ShowPreferences")();
    return true;
}

bool AppMenuHandlers::EditDrop_Action() {
    // Asks for no confirmation here; both the selection and any question to the user belong to the
    // service.
    AppHooks::need(mServices.RemoveSelectedObject, "RemoveSelectedObject")();
    return true;
}

// ---- Window ----------------------------------------------------------------------------

bool AppMenuHandlers::WindowWizard_Action() {
    AppHooks::need(mServices.ShowWizard, "ShowWizard")();
    return true;
}

// Raises the windows in list order, so the last one ends on top, then lifts the active one again.
// With A, B, C and A active, the order from the front is A, C, B.
bool AppMenuHandlers::WindowBringAllToFront_Action() {
    const QList<QWidget*> windows = AppHooks::need(mServices.MainWindows, "MainWindows")();
    // Read before the loop, since restoring a minimized window can change which one is active. It
    // may be null, or a dialog outside the list; then the order left by the loop stands.
    QWidget* front = QApplication::activeWindow();
    for (QWidget* w : windows) {
        if (!w) continue;
        // Limited to minimized windows because showNormal would also end a maximized or
        // full-screen state.
        if (w->isMinimized()) w->showNormal();
        w->raise();
    }
    // The window that was in front stays in front of the others.
    if (front && windows.contains(front)) front->raise();
    return true;
}

// ---- Help ------------------------------------------------------------------------------

bool AppMenuHandlers::HelpAboutTabloria_Action() {
    AppHooks::need(mServices.ShowAbout, "ShowAbout")();
    return true;
}

bool AppMenuHandlers::HelpFeedback_Action() {
    AppHooks::need(mServices.ShowFeedback, "ShowFeedback")();
    return true;
}

// Tells the user about a failure itself, so callers may ignore the result. The path is examined
// only after a failure, to choose between the folder and file wording.
bool AppMenuHandlers::showWithSystem(const QString& path, QWidget* parent) {
    if (AppHooks::need(mServices.OpenWithSystem, "OpenWithSystem")(path)) return true;
    // Without a file manager or viewer the desktop only writes to the terminal.
    const bool folder = QFileInfo(path).isDir();
    // Both values go into one arg call, which replaces %1 and %2 in a single pass. With chained
    // calls, a path that contains "%2" or similar could be altered by the next replacement.
    Dialogs::ShowError(QStringLiteral("The %1 %2 could not be shown.")
                           .arg(folder ? QStringLiteral("folder") : QStringLiteral("file"), QDir::toNativeSeparators(path)),
                       folder ? QStringLiteral("No file manager answered. Open the folder from your desktop.")
                              : QStringLiteral("No program answered to show it. Open the file from your desktop."),
                       parent);
    return false;
}

void AppMenuHandlers::openFolderOfPreference(const char* key) {
    // A setting that names no path of this platform opens nothing, silently.
    const QString folder = Utils::PathToFolderItem(AppHooks::need(mServices.PrefGet, "PrefGet")(QLatin1String(key)));
    // The result is dropped because showWithSystem has already reported any failure.
    if (!folder.isEmpty()) showWithSystem(folder);
}

// Answers true even if no folder was opened, so the result says that the command was dealt with,
// not that it succeeded.
bool AppMenuHandlers::HelpOpenPluginsFolder_Action() {
    openFolderOfPreference("PATH_SQLITE_EXTENSIONS");
    return true;
}

bool AppMenuHandlers::HelpOpenScriptsFolder_Action() {
    openFolderOfPreference("PATH_LUA_SCRIPTS");
    return true;
}

bool AppMenuHandlers::HelpScript_Action() {
    // Goes through helpPage() rather than the member, so the application-wide hook can serve when
    // no own service was given.
    AppHooks::need(mServices.helpPage(), "LoadHelpPage")(QStringLiteral("lua.html"),
                                                           QStringLiteral("Lua Language Reference"));
    return true;
}

bool AppMenuHandlers::HelpSQLite_Action() {
    AppHooks::need(mServices.helpPage(), "LoadHelpPage")(QStringLiteral("lang.html"),
                                                           QStringLiteral("SQLite Language Reference"));
    return true;
}

bool AppMenuHandlers::HelpTabloria_Action() {
    const QString file = AppHooks::need(mServices.ManualFile, "ManualFile")();
    // Tested before launching so that a missing manual gets its own message, apart from the one
    // showWithSystem gives when no viewer answers. Only the missing manual makes this handler
    // return false.
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        QString explanation = QStringLiteral("The \"Tabloria.pdf\" file could not be found.");
        // Optional, hence a plain test instead of need: without the service, or with an empty
        // address, the explanation simply ends after its first sentence.
        const QString page = mServices.ProductWebPage ? mServices.ProductWebPage() : QString();
        if (!page.isEmpty()) explanation += QStringLiteral(" Please download it from ") + page;
        Dialogs::ShowError(QStringLiteral("Help file not found."), explanation, nullptr);
        return false;
    }
    showWithSystem(file);
    return true;
}

bool AppMenuHandlers::HelpTabloriaNews_Action() {
    AppHooks::need(mServices.CheckNewVersion, "CheckNewVersion")();
    return true;
}

// ---- enabling and binding ----------------------------------------------------------------

void AppMenuHandlers::Event_EnableMenuItems(MenuBar& bar) {
    for (const char* name : kAlwaysEnabled) setEnabled(bar, name, true);
    setEnabled(bar, "FileOpenSpecial", false);
    // Without the service the count is 0, which disables the window-dependent items instead of
    // raising an error.
    const qsizetype windows = mServices.MainWindows ? mServices.MainWindows().size() : 0;
    setEnabled(bar, "WindowBringAllToFront", windows > 0);
    // Needs at least one script and one window: 2 scripts with 0 windows gives false, 1 with 1
    // gives true.
    const bool editScripts = (mServices.ScriptCount ? mServices.ScriptCount() : 0) >= 1 && windows >= 1;
    setEnabled(bar, "ScriptEdit", editScripts);
    // When the submenu is disabled, its entries keep whatever state they had.
    if (!editScripts) return;
    if (auto menu = bar.lookup(u"ScriptEdit"))
        for (const auto& entry : menu->children()) entry->setEnabled(true);
}

// The registered functions hold app by reference, so app must live for as long as the router may
// call them. AppCommandRouter() lasts until the program exits, which makes this a real condition
// when that router is passed.
void AddApplicationMenuHandlers(CommandRouter& router, AppMenuHandlers& app) {
    for (const Binding& b : kBindings) {
        const QString name = QLatin1String(b.name);
        // Copied to locals because a lambda can capture variables but not members of b directly.
        const auto handler = b.handler;
        const Available available = b.available;
        router.addApplicationHandler(
            name, [&app, handler] { return (app.*handler)(); }, [&app, available] { return available(app.services()); });
    }
    router.addApplicationEnabler([&app](MenuBar& bar) { app.Event_EnableMenuItems(bar); });
    // Quit is tied to the item's role, not its name, which is why FileQuit has no row in kBindings
    // although the enabling step covers it.
    router.setRoleAction(MenuItem::Role::Quit, &QtMenuAdapter::quitApplication);
}
