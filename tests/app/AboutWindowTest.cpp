// The About window: the version and stage texts, the component lines, the product page
// link from the WEB_SERVER setting, File > Close, and its one instance.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "app/dialogs/WAbout.h"
#include "app/menus/AppMenuBar.h"
#include "app/util/GeneralHelpers.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"
#include "tests/app/AppTestSupport.h"

namespace {

// Each test starts with the address opener replaced by a list, so a click on the link is recorded
// instead of reaching a browser. The version data is shared and one test changes it, so a copy is
// taken when the fixture is built and put back in TearDown.
struct AboutWindowTest : ::testing::Test {
    AppFixture f;
    QStringList opened;
    Utils::VersionInfo saved = Utils::CurrentVersion();

    void SetUp() override {
        f.app.menuHandlers().services().OpenURL = [this](const QString& address) { opened << address; };
        // A value in the machine's environment must not decide what the link shows.
        qunsetenv("TABLORIA_WEB_SERVER");
    }
    void TearDown() override {
        Utils::CurrentVersion() = saved;
        if (WAbout* w = WAbout::existing()) w->close();
        settle();
    }
    // A closed window is deleted by a deferred event, and the tests run no event loop to deliver
    // it, so it is sent by hand; without this existing() could still answer the old window.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Forces a newly built window, for tests that change the version data or a setting first and
    // need it read again.
    static WAbout* fresh() {
        if (WAbout* w = WAbout::existing()) w->close();
        settle();
        return WAbout::instance();
    }
};

}  // namespace

TEST_F(AboutWindowTest, ThisBuildShowsItsVersionNoStageAndItsEngines) {
    WAbout* w = fresh();
    EXPECT_EQ(w->windowTitle(), "About Tabloria");
    EXPECT_EQ(w->MainVersion->text(), "Version 4.9.2");
    EXPECT_TRUE(w->StageLabel->text().isEmpty());
    const QStringList lines = w->ComponentVersion->text().split('\n');
    // Ends the test here on any other count, since the indexes below would run past the end of a
    // shorter list.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_TRUE(lines[0].startsWith("SQLite3 Plugin: ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[0].endsWith(" (sqlite 3.42.0)")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Nimbra Plugin: ")) << lines[1].toStdString();
    // Some version must follow the label, whatever it is.
    EXPECT_GT(lines[1].size(), QString("Nimbra Plugin: ").size());
    EXPECT_EQ(lines[2], "Lua Engine: 5.1");
}

TEST_F(AboutWindowTest, VersionAndStageFollowTheVersionData) {
    const struct {
        int nonRelease, stage;
        QString version, stageText;
    } cases[] = {
        {0, 3, "Version 4.9.2", ""},       {7, 2, "Version 4.9.2.7", "Beta 7"}, {7, 1, "Version 4.9.2.7", "Alpha 7"},
        {3, 0, "Version 4.9.2.3", "Devel 3"}, {7, 4, "Version 4.9.2.7", ""},     {7, 5, "Version 4.9.2.7", ""},
        {7, -1, "Version 4.9.2.7", ""},
    };
    for (const auto& c : cases) {
        Utils::CurrentVersion().nonRelease = c.nonRelease;
        Utils::CurrentVersion().stage = c.stage;
        WAbout* w = fresh();
        EXPECT_EQ(w->MainVersion->text(), c.version) << c.stage;
        EXPECT_EQ(w->StageLabel->text(), c.stageText) << c.stage;
    }
}

TEST_F(AboutWindowTest, TheComponentLinesFillEachPlaceholderOnce) {
    // The %8 inside a value must come out as typed, not be taken for a placeholder of the text.
    EXPECT_EQ(WAbout::ComponentText("4.5.5", "3.42.0", "1.0 %8", "Lua 5.1"),
              "SQLite3 Plugin: 4.5.5 (sqlite 3.42.0)\nNimbra Plugin: 1.0 %8\nLua Engine: 5.1");
    // The first "Lua" of the whole text is the one renamed.
    EXPECT_EQ(WAbout::ComponentText("Lua-ish", "3", "2", "Lua 5.1"),
              "SQLite3 Plugin: Lua Engine:-ish (sqlite 3)\nNimbra Plugin: 2\nLua 5.1");
}

TEST_F(AboutWindowTest, TheLinkIsTheProductPageOfTheWebServerSetting) {
    WAbout* w = fresh();
    EXPECT_TRUE(w->ProductPageLink->text().isEmpty());
    QTest::mouseClick(w->ProductPageLink, Qt::LeftButton);
    EXPECT_TRUE(opened.isEmpty());

    Pref::Set("WEB_SERVER", "https://www.example.org/");
    // The open window was built before the setting changed, so a new one is made to pick it up.
    w = fresh();
    EXPECT_EQ(w->ProductPageLink->text(), "https://www.example.org/tabloria/");
    w->show();
    QTest::mouseClick(w->ProductPageLink, Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({"https://www.example.org/tabloria/"}));
    EXPECT_EQ(WAbout::existing(), w);  // the window stays open
}

TEST_F(AboutWindowTest, OneWindowAndFileCloseClosesIt) {
    f.app.menuHandlers().services().ShowAbout();
    WAbout* w = WAbout::existing();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    f.app.menuHandlers().services().ShowAbout();
    EXPECT_EQ(WAbout::existing(), w);

    auto fileClose = f.bar->lookup(u"FileClose");
    ASSERT_TRUE(fileClose);
    CommandRouter::Context context;
    context.window = w;
    // FileClose must be found at the window's own level for this context, so that the About window
    // is what closes.
    EXPECT_EQ(AppCommandRouter().find(*fileClose, context), CommandRouter::Level::Window);
    EXPECT_EQ(AppCommandRouter().dispatch(*fileClose, context), std::optional<bool>(true));
    // dispatch closes the window, but it is gone only once the deferred delete is delivered.
    settle();
    EXPECT_EQ(WAbout::existing(), nullptr);
    // The next one is made afresh.
    f.app.menuHandlers().services().ShowAbout();
    EXPECT_NE(WAbout::existing(), nullptr);
}
