// The application object itself: its one instance, its events and the start-up's
// initialisation. Menus built from data are in AppMenus.cpp, opening in OpenDatabase.cpp,
// creating in CreateDatabase.cpp.

#include "app/core/App.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>

#include "app/AppHooks.h"
#include "app/core/DatabaseWindow.h"
#include "app/crash/ReportSender.h"
#include "app/dialogs/DialogKit.h"
#include "app/dialogs/Dialogs.h"
#include "app/dialogs/WAbout.h"
#include "app/dialogs/WPreferences.h"
#include "app/dialogs/WOpenPath.h"
#include "app/menus/AppMenuBar.h"
#include "app/menus/WindowMenu.h"
#include "app/prefs/Folders.h"
#include "app/prefs/Pref.h"
#include "app/server/WNimbraConnect.h"
#include "app/util/TemporaryFiles.h"
#include "app/wizard/WWizard.h"
#include "platform/Exceptions.h"
#include "platform/UiService.h"
#include "platform/db/SQLite3Database.h"

namespace {

// The one pointer behind instance(), exists() and Register(). It is returned by reference so that
// Register() can assign it, and it owns nothing.
App*& registeredApp() {
    static App* app = nullptr;
    return app;
}

// Closing it while no database is open ends the program: it is the only way back.
class MenuBarWindow : public QMainWindow {
public:
    MenuBarWindow() {
        // Qt leaves this window out when it decides whether the last window has closed; closeEvent
        // below makes that decision instead.
        setAttribute(Qt::WA_QuitOnClose, false);
        setWindowTitle(QCoreApplication::applicationName());
        auto* hint = new QLabel(QStringLiteral("No database is open. Open or create one from the File menu."), this);
        hint->setAlignment(Qt::AlignCenter);
        hint->setWordWrap(true);
        setCentralWidget(hint);
        resize(520, 160);
        DialogKit::centreOnScreen(this);
        InstallAppMenuBar(this);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        QMainWindow::closeEvent(event);
        // showMainWindow puts this window away with hide(), which sends no close event, so opening
        // a database does not come through here.
        if (WindowMenuManager::Count() == 0) QCoreApplication::quit();
    }
};

void bringForward(QWidget* window) {
    // show() alone would leave a minimized window minimized.
    if (window->isMinimized()) window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

App::App(std::shared_ptr<MenuBar> bar) : mBar(bar ? std::move(bar) : AppMenuBar::instance()) {
    AppMenuServices& s = mHandlers.services();
    // This overload is virtual, so a subclass's override serves the menu too. The lambdas that
    // capture this are held by mHandlers, a member of the same object.
    s.OpenDatabase = [this](const QString& path, QString& error) { return OpenDatabase(path, error); };
    s.OpenKeyedDatabase = [this](const QString& path, const DatabaseKey& key, QString& error) {
        return OpenDatabase(path, key, error);
    };
    s.ShowOpenPath = [] {
        WOpenPath window;
        window.setWindowModality(Qt::ApplicationModal);
        UiService::instance().runDialog(&window);
        // The choice is read after the dialog has ended but before the local window is destroyed.
        return OpenPathChoice(window.File, window.Key);
    };
    s.CreateDatabaseUI = [this](bool encrypted) { CreateDatabaseUI(encrypted); };
    s.PrefGet = [](const QString& key) { return Pref::Get(key).toString(); };
    s.MainWindows = [] { return WindowMenuManager::Windows(); };
    // Read at each call, so the menu code sees the count left by the latest BuildScriptsMenu.
    s.ScriptCount = [this] { return int(ScriptCounter); };
    s.ShowFeedback = [this] { ShowFeedback(); };
    s.CheckNewVersion = [this] { CheckNewVersion(); };
    s.ManualFile = [] { return Folders::Docs(); };
    s.ProductWebPage = [] { return ReportEndpoints::On(ReportEndpoints::WebServer(), ReportEndpoints::kProductPath); };
    s.ConnectNimbra = [] {
        WNimbraConnect dialog;
        dialog.setWindowModality(Qt::ApplicationModal);
        UiService::instance().runDialog(&dialog);
        return dialog.result;
    };
    // The start wizard, the Preferences and the About window: one each, brought forward.
    s.ShowWizard = [] { bringForward(WWizard::instance()); };
    s.ShowPreferences = [] { bringForward(WPreferences::instance()); };
    s.ShowAbout = [] { bringForward(WAbout::instance()); };
}

App::~App() {
    // Another App may have been registered since. If A is replaced by B and then destroyed, B must
    // stay registered.
    if (registeredApp() == this) Register(nullptr);
}

// ---- the one instance ---------------------------------------------------------------------

App& App::instance() {
    if (!registeredApp()) throwNilObject("App");
    return *registeredApp();
}

bool App::exists() { return registeredApp() != nullptr; }

// Replaces the pointer without deleting the previous object; whoever made an App also destroys it.
void App::Register(App* app) { registeredApp() = app; }

// ---- events -------------------------------------------------------------------------------

void App::Event_Open() { InitTabloria(); }

void App::InitTabloria() {
    // On failure nothing below runs: the menus stay unbuilt and the in-memory counter stays 0.
    if (!Pref::Init()) return;  // the fatal-error path ends the program
    // Copies a killed run left in folders of the user's choice (File > Dump) or beside a
    // database whose encryption it was changing.
    Utils::RemoveNotedStaleTemporaries();
    // NumInMemory() returns the value and then raises it, so the first in-memory window gets 1 and
    // the next 2.
    mInMemoryCounter = 1;
    // Optional: calling an empty std::function would throw std::bad_function_call.
    if (InitKeywords) InitKeywords();
    // The builders find their menus by name through menuItem(), which throws on a missing one, so
    // the menu bar must be filled before the Open event arrives.
    BuildRecentMenu();
    BuildScriptsMenu();
    // Unlike the two builders above, this removes no earlier entries; a second run would create
    // the encodings again.
    LoadEncodings();
    menuItem("HelpTabloriaNews")->setCaption(QStringLiteral("Check for new version..."));
}

void App::Event_NewDocument() {
    // Only the exact text "1" turns the wizard on; an empty or different value opens nothing.
    const bool wizard = Pref::Get(QStringLiteral("SHOW_STARTUP_WIZARD")).toString() == QLatin1String("1");
    if (wizard && mHandlers.services().ShowWizard) mHandlers.services().ShowWizard();
}

void App::Event_OpenDocument(const QString& file) {
    QString error;
    if (OpenDatabase(file, error) == OpenResult::Failed)
        Dialogs::ShowError(QStringLiteral("Error while opening ") + QFileInfo(file).fileName(), error, nullptr);
}

void App::Event_Close() { Pref::Close(); }

// ---- windows ------------------------------------------------------------------------------

void App::showMainWindow(std::unique_ptr<Database> db, const QString& key, bool hexKey, const QString& details,
                         bool isOpen) {
    // Looked up before db is moved: if the hook is unset, the exception leaves db owned by this
    // call, which frees the connection.
    const auto& make = AppHooks::need(AppHooks::instance().MakeMainWindow, "MakeMainWindow");
    DatabaseWindow* window = make(std::move(db), key, hexKey, details, isOpen);
    if (!window) throwNilObject("main window");
    // A QPointer, so it turns null by itself when the window is deleted, and lastMainWindow() then
    // answers null.
    mLastMainWindow = window;
    window->show();
    // Hidden only after the new window shows, so the program is not left without a window in
    // between. The member is tested directly because menuBarWindow() would create the window just
    // to hide it.
    if (mMenuBarWindow) mMenuBarWindow->hide();
}

DatabaseWindow* App::lastMainWindow() const { return mLastMainWindow.data(); }

QMainWindow* App::menuBarWindow() {
    // Closing this window only hides it, so the same object is shown again later and lives as long
    // as the App.
    if (!mMenuBarWindow) mMenuBarWindow = std::make_unique<MenuBarWindow>();
    return mMenuBarWindow.get();
}

void App::ensureVisibleWindow() {
    // Popups and tool tips are top-level widgets as well, but they vanish by themselves and must
    // not count. Qt reports a minimized window as visible, so one is enough to keep the menu bar
    // window away.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) return;
    menuBarWindow()->show();
}

std::shared_ptr<MenuItem> App::menuItem(const char* name) const {
    std::shared_ptr<MenuItem> item = mBar->lookup(QString::fromLatin1(name));
    // Stops here with the missing name, so callers can use the result without testing it for null.
    if (!item) throwNilObject(name);
    return item;
}
