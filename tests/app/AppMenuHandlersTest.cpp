// The application's commands through the router, with the services they reach recorded
// and modal questions answered by the test UiService.

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QMainWindow>
#include <QWidget>

#include "app/menus/AppMenuBar.h"
#include "app/menus/AppMenuHandlers.h"
#include "platform/Exceptions.h"
#include "tests/support/TestUiService.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/QtMenuAdapter.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the application's menu commands on a bar of its own, with nearly all the services they
// reach replaced by recorders that write a tagged line into log. A test sets the members that
// steer those services, or replaces a service outright, then calls choose() and reads log and the
// questions kept by ui. Replacing a service after SetUp works because the handlers look into the
// same services object when they are enabled and when they run. The enabling pass has to come
// before each check of an item's state, since a changed member shows on the bar only after it.
struct HandlersTest : ::testing::Test {
    std::shared_ptr<AppMenuBar> bar = AppMenuBar::create();
    CommandRouter router;
    AppMenuHandlers app;
    TestUiService ui;
    TestSupport::TempDir dir;
    QStringList log;
    QString openError;  // non-empty makes OpenDatabase fail with it
    bool openCancelled = false;  // the user dismissed a key prompt
    // Pointers to windows owned by the tests; an entry may be null.
    QList<QWidget*> windows;
    int scripts = 0;

    void SetUp() override {
        AppMenuServices& s = app.services();
        s.ShowPreferences = [this] { log << "preferences"; };
        s.ConnectNimbra = [this] {
            log << "connect";
            // The false is the service's own result. The menu command still answers true, as the
            // case for FileConnect expects.
            return false;
        };
        s.OpenDatabase = [this](const QString& path, QString& error) {
            log << "open:" + path;
            error = openError;
            // Cancelling is tested before the error text, so it wins if a test sets both.
            if (openCancelled) return OpenResult::Cancelled;
            return openError.isEmpty() ? OpenResult::Opened : OpenResult::Failed;
        };
        s.ShowOpenPath = [this] {
            log << "openpath";
            // The returned path goes on to OpenDatabase, so choosing FileOpenPath logs "openpath"
            // and then "open:" with this file.
            return dir.file("typed.sqlite");
        };
        s.CreateDatabaseUI = [this](bool encrypted) { log << (encrypted ? "create:encrypted" : "create:plain"); };
        s.ShowAbout = [this] { log << "about"; };
        s.ShowFeedback = [this] { log << "feedback"; };
        s.LoadHelpPage = [this](const QString& page, const QString& title) { log << "help:" + page + ":" + title; };
        s.ManualFile = [this] { return dir.file("Tabloria.pdf"); };
        s.CheckNewVersion = [this] { log << "news"; };
        s.ShowWizard = [this] { log << "wizard"; };
        // Echoing the key shows in the log which preference a command read. The leading slash
        // matters, because a value that is not an absolute path opens nothing.
        s.PrefGet = [](const QString& key) { return "/prefs/" + key; };
        s.OpenWithSystem = [this](const QString& path) {
            log << "system:" + path;
            return true;
        };
        s.MainWindows = [this] { return windows; };
        s.ScriptCount = [this] { return scripts; };
        s.RemoveSelectedObject = [this] { log << "drop"; };
        AddApplicationMenuHandlers(router, app);
    }

    MenuItem& at(const char* name) { return *bar->lookup(QString::fromLatin1(name)); }
    // The same context serves the pass and the dispatch, so an item is enabled and handled for the
    // same window. A disabled item is reported but still dispatched.
    std::optional<bool> choose(const char* name, QObject* window = nullptr) {
        const CommandRouter::Context ctx{window, {}};
        router.runEnablingPass(*bar, ctx);
        EXPECT_TRUE(at(name).isEnabled()) << name;
        return router.dispatch(at(name), ctx);
    }
    // The manual command checks that the file is there before handing it to the system, so a test
    // that expects it to open must call this first. The ASSERT leaves only this helper, not the
    // test that called it.
    void writeManual() {
        QFile f(dir.file("Tabloria.pdf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.3\n");
    }
};

}  // namespace

TEST_F(HandlersTest, WithNoWindowEachApplicationItemReachesItsHandler) {
    writeManual();
    // A list that is not empty is enough to enable Bring All To Front, and its handler then has to
    // step over the null entry.
    windows = {nullptr};  // one listed window, gone meanwhile
    // One answer is enough, since FileOpen is the only case here that asks for a file.
    ui.fileAnswers.push_back(dir.file("chosen.sqlite"));
    const struct {
        const char* item;
        QString expected;
    } cases[] = {
        {"EditPreferences", "preferences"},
        {"FileConnect", "connect"},
        {"FileOpen", "open:" + dir.file("chosen.sqlite")},
        {"FileOpenPath", "openpath"},
        {"HelpAboutTabloria", "about"},
        {"HelpFeedback", "feedback"},
        {"HelpOpenPluginsFolder", "system:/prefs/PATH_SQLITE_EXTENSIONS"},
        {"HelpOpenScriptsFolder", "system:/prefs/PATH_LUA_SCRIPTS"},
        {"HelpScript", "help:lua.html:Lua Language Reference"},
        {"HelpSQLite", "help:lang.html:SQLite Language Reference"},
        {"HelpTabloria", "system:" + dir.file("Tabloria.pdf")},
        {"HelpTabloriaNews", "news"},
        {"NewEncryptedDatabase", "create:encrypted"},
        {"NewInMemoryDatabase", "open:"},
        {"NewSQLite3Database", "create:plain"},
        {"WindowWizard", "wizard"},
        {"EditDrop", "drop"},
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_EQ(choose(c.item), std::optional<bool>(true)) << c.item;
        // The line is searched for, not compared with the whole log, because one command may write
        // several: FileOpenPath also logs the opening that follows.
        EXPECT_TRUE(log.contains(c.expected)) << c.item << ": " << log.join(", ").toStdString();
    }
    EXPECT_EQ(choose("WindowBringAllToFront"), std::optional<bool>(true));
    EXPECT_TRUE(ui.asked.size() == 1 && ui.asked[0].title == "Select an sqlite database");
}

TEST_F(HandlersTest, OpenSpecialIsNeverOfferedAndOpensNothing) {
    router.runEnablingPass(*bar, {});
    EXPECT_FALSE(at("FileOpenSpecial").isEnabled());
    // Dispatching does not look at the enabled state. The forced command is taken and answers
    // true, yet logs nothing.
    EXPECT_EQ(router.dispatch(at("FileOpenSpecial"), {}), std::optional<bool>(true));
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HandlersTest, ACommandWithoutItsServiceIsDisabledAndLoudWhenForced) {
    app.services().ShowPreferences = nullptr;
    app.services().LoadHelpPage = nullptr;
    app.services().RemoveSelectedObject = nullptr;
    // The window's own step enables Drop...; without the Design panel it stays off.
    QObject window;
    // Without this step Drop... could be off simply because nothing enabled it. Here the window
    // turns it on, and the application still has to turn it off for lack of the service.
    router.addWindowEnabler(&window, [](MenuBar& b) { b.lookup(u"EditDrop")->setEnabled(true); });
    router.runEnablingPass(*bar, {&window, {}});
    for (const char* name : {"EditPreferences", "HelpScript", "HelpSQLite", "EditDrop"}) {
        EXPECT_FALSE(at(name).isEnabled()) << name;
        // A forced command whose service is empty throws, so a forgotten connection cannot pass
        // for a command that did nothing.
        EXPECT_THROW(router.dispatch(at(name), {}), NilObjectException) << name;
    }
    EXPECT_TRUE(at("HelpAboutTabloria").isEnabled());
}

TEST_F(HandlersTest, CancelledChoicesOpenNothing) {
    EXPECT_EQ(choose("FileOpen"), std::optional<bool>(true));  // no answer queued: cancelled
    app.services().ShowOpenPath = [this] {
        log << "openpath";
        // An empty path stands for a dismissed prompt, so "openpath" is logged with no "open:"
        // after it.
        return QString();
    };
    EXPECT_EQ(choose("FileOpenPath"), std::optional<bool>(true));
    EXPECT_EQ(log, QStringList({"openpath"}));
}

TEST_F(HandlersTest, AFailedOpenIsShownWithTheFileNameAndError) {
    // The error stays set for all three commands, so each one fails and leaves its own message.
    openError = "file is not a database";
    ui.fileAnswers.push_back(dir.file("broken.sqlite"));
    EXPECT_EQ(choose("FileOpen"), std::optional<bool>(true));
    EXPECT_EQ(choose("FileOpenPath"), std::optional<bool>(true));
    EXPECT_EQ(choose("NewInMemoryDatabase"), std::optional<bool>(true));
    const auto messages = ui.askedOf("message");
    ASSERT_EQ(messages.size(), 3u);
    // The message shows the bare file name, not the whole path in the temporary folder.
    EXPECT_EQ(messages[0].text, "Error opening database broken.sqlite\n\nfile is not a database");
    EXPECT_EQ(messages[1].text, "Error opening database typed.sqlite\n\nfile is not a database");
    // A database in memory has no file to name, so its message is worded differently.
    EXPECT_EQ(messages[2].text, "Error creating in-memory database.\n\nfile is not a database");
}

// With no database window, these submenus hold nothing that can be chosen: they show
// greyed instead of opening onto greyed entries.
TEST_F(HandlersTest, SubmenusWithNothingToChooseShowDisabled) {
    QMainWindow window;
    QtMenuAdapter adapter(bar, router, &window);
    // The adapter's own pass is used here because the actions shown in the window are checked
    // along with the items.
    adapter.runEnablingPass();
    for (const char* name : {"DatabaseEncoding", "DatabaseEncryption", "DatabaseEditTable", "EditCellSize", "ScriptEdit"}) {
        EXPECT_FALSE(at(name).isEnabled()) << name;
        // The item must have an action before its state can be read, so a missing one stops the
        // test.
        ASSERT_TRUE(adapter.actionFor(&at(name))) << name;
        EXPECT_FALSE(adapter.actionFor(&at(name))->isEnabled()) << name;
    }
    EXPECT_TRUE(adapter.actionFor(&at("FileNew"))->isEnabled());
    EXPECT_FALSE(adapter.actionFor(&at("FileOpenRecent"))->isEnabled());  // no favourite yet
}

TEST_F(HandlersTest, ACancelledOpenShowsNothing) {
    openCancelled = true;
    ui.fileAnswers.push_back(dir.file("keyed.sqlite"));
    EXPECT_EQ(choose("FileOpen"), std::optional<bool>(true));
    EXPECT_EQ(choose("FileOpenPath"), std::optional<bool>(true));
    // The log shows that both files did reach OpenDatabase. The missing message is therefore due
    // to the cancelled result and not to a command that stopped earlier.
    EXPECT_EQ(log, QStringList({"open:" + dir.file("keyed.sqlite"), "openpath", "open:" + dir.file("typed.sqlite")}));
    EXPECT_TRUE(ui.askedOf("message").empty());
}

TEST_F(HandlersTest, AMissingManualIsReportedWithTheProductPageAndNothingOpens) {
    const struct {
        QString page;
        QString explanation;
    } cases[] = {
        {"https://tabloria.example/tabloria/",
         "The \"Tabloria.pdf\" file could not be found. Please download it from https://tabloria.example/tabloria/"},
        {"", "The \"Tabloria.pdf\" file could not be found."},
    };
    for (const auto& c : cases) {
        // Clearing the list for each case keeps the expected count at 1.
        ui.asked.clear();
        app.services().ProductWebPage = [&c] { return c.page; };
        // The command answers false when the manual is missing. With an empty page the sentence
        // about downloading is left out altogether.
        EXPECT_EQ(choose("HelpTabloria"), std::optional<bool>(false));
        const auto messages = ui.askedOf("message");
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "Help file not found.");
        EXPECT_EQ(messages[0].detail, c.explanation);
    }
    EXPECT_TRUE(log.isEmpty());
}

TEST_F(HandlersTest, AFolderPreferenceThatNamesNoPathOpensNothingAndSaysNothing) {
    // This value starts with a slash, so it is the NUL inside it that rules it out, not a missing
    // root.
    const QString withNul = QStringLiteral("/a") + QChar(0) + QStringLiteral("b");
    // The values are a null string, a bare name, a relative path and the one with the NUL. None of
    // them reaches the service, yet the commands answer true and stay silent.
    for (const QString& setting : {QString(), QString("Scripts"), QString("rel/ative"), withNul}) {
        app.services().PrefGet = [&setting](const QString&) { return setting; };
        EXPECT_EQ(choose("HelpOpenPluginsFolder"), std::optional<bool>(true));
        EXPECT_EQ(choose("HelpOpenScriptsFolder"), std::optional<bool>(true));
    }
    EXPECT_TRUE(log.isEmpty());
    EXPECT_TRUE(ui.asked.empty());
}

TEST_F(HandlersTest, WithAWindowInFrontOpenStaysTheApplicationsAndCloseTheWindows) {
    QObject window;
    // The handler belongs to this window object, so Close is offered only in a context that names
    // the window.
    router.addWindowHandler(&window, "FileClose", [this] { log << "close"; return true; });
    ui.fileAnswers.push_back(dir.file("a.sqlite"));
    choose("FileOpen", &window);
    choose("FileClose", &window);
    // Open went to the application although a window was in front, because that window registered
    // no handler for it.
    EXPECT_EQ(log, QStringList({"open:" + dir.file("a.sqlite"), "close"}));
    // Without the window nothing takes Close: it is disabled.
    router.runEnablingPass(*bar, {});
    EXPECT_FALSE(at("FileClose").isEnabled());
}

TEST_F(HandlersTest, BringAllToFrontFollowsTheListedWindowsAndRestoresThem) {
    router.runEnablingPass(*bar, {});
    EXPECT_FALSE(at("WindowBringAllToFront").isEnabled());

    QWidget a, b;
    a.show();
    b.show();
    // One window starts minimized, so the test also sees that the command restores it and does not
    // merely raise it.
    b.setWindowState(Qt::WindowMinimized);
    windows = {&a, &b};
    EXPECT_EQ(choose("WindowBringAllToFront"), std::optional<bool>(true));
    EXPECT_FALSE(b.isMinimized());
}

TEST_F(HandlersTest, EditScriptIsOfferedWithScriptsAndAWindow) {
    QWidget window;
    auto scriptEdit = bar->lookup(u"ScriptEdit");
    scripts = 2;
    router.runEnablingPass(*bar, {});
    EXPECT_FALSE(scriptEdit->isEnabled());  // no window
    windows = {&window};
    // The two conditions are tried one at a time: first scripts without a window, then a window
    // without scripts. Either one missing keeps the submenu off.
    scripts = 0;
    router.runEnablingPass(*bar, {});
    EXPECT_FALSE(scriptEdit->isEnabled());  // no script
    scripts = 2;
    // With automatic enabling off, having a handler does not switch the entry on by itself, so its
    // state at the end has to come from an explicit step.
    scriptEdit->item(0)->setAutoEnable(false);
    router.addWindowHandler(&window, "ScriptEditItem", [](qint64) { return true; });
    router.runEnablingPass(*bar, {&window, {}});
    EXPECT_TRUE(scriptEdit->isEnabled());
    EXPECT_TRUE(scriptEdit->item(0)->isEnabled());  // enabled by the application's step
}

TEST_F(HandlersTest, QuitClosesTheWindows) {
    QWidget window;
    window.show();
    router.runEnablingPass(*bar, {});
    EXPECT_TRUE(at("FileQuit").isEnabled());
    // Quit is found through the item's role; SetUp gives it no service of its own.
    EXPECT_EQ(router.find(at("FileQuit"), {}), CommandRouter::Level::RoleAction);
    EXPECT_EQ(router.dispatch(at("FileQuit"), {}), std::optional<bool>(true));
    // The fixture's list of windows is empty here, so the window is not closed by way of that
    // list.
    EXPECT_FALSE(window.isVisible());
}
