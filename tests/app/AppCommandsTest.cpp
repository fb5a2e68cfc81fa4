// The application's own commands with its real services: the version check, the feedback
// window, the manual and the folders, and which commands stay off until their windows exist.

#include <gtest/gtest.h>

#include <QDir>
#include <QPlainTextEdit>

#include "app/crash/WCrash.h"
#include "app/prefs/Folders.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/LoopbackReportServer.h"

namespace {

// Puts the menu commands of a complete application fixture through a router and looks at what
// reaches the outside. SetUp swaps the two services that would hand something to the desktop for
// recorders that append to one list, so nothing really opens. A test then calls choose(), which
// runs the enabling pass before it dispatches, and compares the returned result, the recorded list
// and the questions that f.ui collected. Services may be replaced again in the middle of a test,
// because the handlers are registered against the same object the test changes.
struct AppCommandsTest : ::testing::Test {
    // Members are constructed in declaration order and destroyed in reverse, so this stands before
    // the application fixture is built and outlasts it.
    ScopedEnvironment noWeb{"TABLORIA_WEB_SERVER", QString()};
    AppFixture f;
    CommandRouter router;
    QStringList opened;
    bool answers = true;  // whether the system shows what it is handed

    void SetUp() override {
        AppMenuServices& s = f.app.menuHandlers().services();
        // The prefixes "url:" and "system:" show in the shared list which of the two services was
        // asked.
        s.OpenURL = [this](const QString& address) { opened << "url:" + address; };
        s.OpenWithSystem = [this](const QString& path) {
            // The path is recorded before the answer is given, so a refused request can still be
            // checked.
            opened << "system:" + path;
            return answers;
        };
        AddApplicationMenuHandlers(router, f.app.menuHandlers());
    }
    MenuItem& at(const char* name) { return *f.bar->lookup(QString::fromLatin1(name)); }
    // A disabled item fails the expectation but is dispatched all the same, since EXPECT_TRUE does
    // not end the function. The optional is passed on as dispatch gave it, which lets tests tell a
    // handler's false from no value.
    std::optional<bool> choose(const char* name) {
        router.runEnablingPass(*f.bar, {});
        EXPECT_TRUE(at(name).isEnabled()) << name;
        return router.dispatch(at(name), {});
    }
};

}  // namespace

TEST(NewsAddress, CarriesVersionPlatformAndBuildInOrderEachPercentEncoded) {
    // A server with or without a closing slash gives the same address, and a port is kept. Dots
    // are escaped too, so "4.9.2b2" turns into 4%2E9%2E2b2, a slash becomes %2F and a space %20.
    // An empty server gives an empty address instead of a relative one.
    const struct {
        QString server, version, platform, build, expected;
    } cases[] = {
        {"https://www.example.org", "4.9.2", "Linux", "18/10/2024",
         "https://www.example.org/news/tabloria/index.php?version=4%2E9%2E2&platform=Linux&build=18%2F10%2F2024"},
        {"https://www.example.org/", "4.9.2b2", "Linux", "10/18/24",
         "https://www.example.org/news/tabloria/index.php?version=4%2E9%2E2b2&platform=Linux&build=10%2F18%2F24"},
        {"https://127.0.0.1:8443", "4.9.2", "Linux x64", "18 Oct 2024",
         "https://127.0.0.1:8443/news/tabloria/index.php?version=4%2E9%2E2&platform=Linux%20x64&build=18%20Oct%202024"},
        {"", "4.9.2", "Linux", "18/10/2024", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(App::NewsAddress(c.server, c.version, c.platform, c.build), c.expected);
}

TEST_F(AppCommandsTest, WithoutAWebServerTheNewsCommandSaysSoAndOpensNothing) {
    // The command still answers true: telling the user that no address is set counts as having
    // handled it.
    EXPECT_EQ(choose("HelpTabloriaNews"), std::optional<bool>(true));
    const auto asked = f.ui.askedOf("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "No news address is set.");
    EXPECT_TRUE(asked[0].detail.contains("WEB_SERVER"));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AppCommandsTest, TheNewsPageGoesToTheNewsWindowOrElseToTheBrowser) {
    Pref::Set("WEB_SERVER", "https://www.example.org");
    EXPECT_EQ(choose("HelpTabloriaNews"), std::optional<bool>(true));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith("url:https://www.example.org/news/tabloria/index.php?version="));

    QStringList viewer;
    // Until here the address went to OpenURL. Once LoadURL is set it takes the address instead, so
    // the later count of opened stays at 1.
    f.app.menuHandlers().services().LoadURL = [&viewer](const QString& title, const QString& address) {
        viewer << title << address;
    };
    f.app.CheckNewVersion();
    ASSERT_EQ(viewer.size(), 2);
    EXPECT_EQ(viewer[0], "Tabloria Version Checker");
    // Dropping the four characters of "url:" leaves the bare address, so both routes must carry
    // exactly the same one.
    EXPECT_EQ(viewer[1], opened[0].mid(4));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(f.ui.asked.empty());
}

TEST_F(AppCommandsTest, FeedbackRunsTheReporterModallyInFeedbackMode) {
    bool feedbackMode = false;
    // This function stands in for the user while the dialog is being run, so the window has to be
    // inspected here. The finding travels out through the captured flag.
    f.ui.dialogAnswers.push_back([&feedbackMode](QDialog* d) {
        auto* window = dynamic_cast<WCrash*>(d);
        // A dialog of another class leaves the flag false, and the test fails further down instead
        // of reading through a null pointer.
        if (!window) return int(QDialog::Rejected);
        feedbackMode = !window->mIsCrash && window->windowModality() == Qt::ApplicationModal &&
                       window->InfoField->toPlainText().endsWith("FT Version: 3.1.8\n\n");
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(choose("HelpFeedback"), std::optional<bool>(true));
    const auto asked = f.ui.askedOf("dialog");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "WCrash");
    EXPECT_EQ(asked[0].title, "Feedback");
    EXPECT_TRUE(feedbackMode);
    EXPECT_FALSE(f.app.crashHandled());
}

TEST_F(AppCommandsTest, AMissingManualNamesTheProductPageOfTheWebServer) {
    // The test means something only while no manual is there, so it stops at once if one exists.
    ASSERT_FALSE(QFile::exists(Folders::Docs()));
    Pref::Set("WEB_SERVER", "https://www.example.org");
    // False here is the handler's own result after reporting the problem; the folder and news
    // commands answer true even when they open nothing.
    EXPECT_EQ(choose("HelpTabloria"), std::optional<bool>(false));
    const auto asked = f.ui.askedOf("message");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Help file not found.");
    EXPECT_EQ(asked[0].detail,
              "The \"Tabloria.pdf\" file could not be found. Please download it from https://www.example.org/tabloria/");
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(AppCommandsTest, TheFolderCommandsOpenTheFoldersOfTheirSettings) {
    // The value has no leading slash and is not taken as a folder: the command answers true, opens
    // nothing and asks nothing.
    Pref::Set("PATH_LUA_SCRIPTS", "not a path");
    EXPECT_EQ(choose("HelpOpenScriptsFolder"), std::optional<bool>(true));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(f.ui.asked.empty());
    EXPECT_EQ(choose("HelpOpenPluginsFolder"), std::optional<bool>(true));
    // The list holds a single entry because the scripts command before it added none. The expected
    // path is cleaned the same way as the one handed over.
    EXPECT_EQ(opened, QStringList({"system:" + QDir::cleanPath(f.home.extensions())}));
}

// With no file manager to answer, the folder commands say which folder could not be shown
// (the desktop only writes to the terminal).
TEST_F(AppCommandsTest, AFolderThatNothingShowsIsNamedInAMessage) {
    answers = false;
    // With both folders present, the refused answer is left as the reason for the message.
    QDir().mkpath(f.home.scripts());
    QDir().mkpath(f.home.extensions());
    const struct {
        const char* command;
        QString path;
        const char* said;
    } cases[] = {
        {"HelpOpenScriptsFolder", QDir::cleanPath(f.home.scripts()), "No file manager answered. Open the folder from your desktop."},
        {"HelpOpenPluginsFolder", QDir::cleanPath(f.home.extensions()), "No file manager answered. Open the folder from your desktop."},
    };
    for (const auto& c : cases) {
        // The collected messages are not cleared between the cases, so the count is compared with
        // the one before: 0 to 1 for the first command, 1 to 2 for the second.
        const std::size_t before = f.ui.askedOf("message").size();
        EXPECT_EQ(choose(c.command), std::optional<bool>(true));
        EXPECT_EQ(opened.last(), "system:" + c.path);
        const auto asked = f.ui.askedOf("message");
        ASSERT_EQ(asked.size(), before + 1) << c.command;
        // The message shows the path with the platform's separators, while the service received
        // the cleaned path.
        EXPECT_EQ(asked.back().text, "The folder " + QDir::toNativeSeparators(c.path) + " could not be shown.");
        EXPECT_EQ(asked.back().detail, QLatin1String(c.said));
    }
}

TEST_F(AppCommandsTest, CommandsOfWindowsNotYetInTheProgramStayDisabled) {
    // The empty context stands for no window in front, so what is enabled below is enabled by the
    // application alone.
    router.runEnablingPass(*f.bar, {});
    for (const char* name : {"HelpSQLite", "HelpScript"}) EXPECT_FALSE(at(name).isEnabled()) << name;
    // The application's own windows: connection, preferences, about and the start wizard.
    for (const char* name : {"HelpFeedback", "HelpTabloriaNews", "HelpTabloria", "HelpOpenPluginsFolder",
                             "HelpOpenScriptsFolder", "NewInMemoryDatabase", "FileOpen", "FileConnect",
                             "EditPreferences", "HelpAboutTabloria", "WindowWizard"})
        EXPECT_TRUE(at(name).isEnabled()) << name;
    f.app.menuHandlers().services().ConnectNimbra = nullptr;
    EXPECT_THROW(f.app.ConnectNimbra(), NilObjectException);

    // Once the connection window exists, Connect runs it.
    int runs = 0;
    // The first call returns true and the second false. The direct call below is the second one,
    // so its false shows that the service's result is handed back, and the count of 2 shows that
    // both routes ran it.
    f.app.menuHandlers().services().ConnectNimbra = [&runs] { return ++runs == 1; };
    EXPECT_EQ(choose("FileConnect"), std::optional<bool>(true));
    EXPECT_FALSE(f.app.ConnectNimbra());
    EXPECT_EQ(runs, 2);
}
