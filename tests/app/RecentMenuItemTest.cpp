// Open Recent entries: opening a file, connecting to a server.

#include <gtest/gtest.h>

#include "app/AppHooks.h"
#include "app/menus/RecentMenuItem.h"
#include "platform/Exceptions.h"
#include "platform/menus/CommandRouter.h"
#include "platform/menus/MenuBar.h"

namespace {

// Checks what choosing an Open Recent entry does by putting recorders in place of three hooks on
// the shared AppHooks instance. A test sets mOpenError or mOpenCancelled to steer the open hook's
// answer, calls Event_Action, then compares the recorded lists to see which hook ran and with what
// text. The recorders capture the fixture, so TearDown has to reset the hooks before the fixture
// is destroyed.
class RecentMenuItemTest : public ::testing::Test {
protected:
    void SetUp() override {
        AppHooks& h = AppHooks::instance();
        // Cancelled is decided before the error text is looked at, so a test setting both gets
        // Cancelled with the error still filled in. With neither set the answer is Opened.
        h.OpenDatabase = [this](const QString& file, QString& error) {
            mOpened << file;
            error = mOpenError;
            if (mOpenCancelled) return OpenResult::Cancelled;
            return mOpenError.isEmpty() ? OpenResult::Opened : OpenResult::Failed;
        };
        // Answers false as a failed connection would; the server test still expects Event_Action
        // to return true and no error to be shown.
        h.ConnectingNimbra = [this](const QString& description) {
            mConnected << description;
            return false;
        };
        h.ShowError = [this](const QString& message, const QString& explanation) { mErrors << message + " / " + explanation; };
    }
    void TearDown() override { AppHooks::instance().reset(); }

    QStringList mOpened, mConnected, mErrors;
    QString mOpenError;
    bool mOpenCancelled = false;
};

}  // namespace

TEST_F(RecentMenuItemTest, AFileEntryOpensItsFile) {
    RecentMenuItem item(RecentMenuItem::kDatabase, "/data/sales.db", "3");
    EXPECT_EQ(item.Type(), 1000);
    EXPECT_EQ(item.RowID(), "3");
    EXPECT_TRUE(item.Event_Action());
    EXPECT_EQ(mOpened, QStringList({"/data/sales.db"}));
    EXPECT_TRUE(mConnected.isEmpty());
    EXPECT_TRUE(mErrors.isEmpty());
}

TEST_F(RecentMenuItemTest, AFailedOpenNamesOnlyTheFileAndGivesTheRoutinesError) {
    mOpenError = "file is not a database";
    RecentMenuItem item(RecentMenuItem::kDatabase, "/data/sub/sales.db", "3");
    EXPECT_TRUE(item.Event_Action());
    EXPECT_EQ(mErrors, QStringList({"Error while opening sales.db / file is not a database"}));
}

TEST_F(RecentMenuItemTest, ACancelledOpenShowsNothing) {
    mOpenCancelled = true;
    RecentMenuItem item(RecentMenuItem::kDatabase, "/data/sub/keyed.db", "3");
    EXPECT_TRUE(item.Event_Action());
    EXPECT_EQ(mOpened, QStringList({"/data/sub/keyed.db"}));
    EXPECT_TRUE(mErrors.isEmpty());
}

TEST_F(RecentMenuItemTest, AServerEntryConnectsWithItsDescriptionAndTouchesNoFile) {
    RecentMenuItem item(RecentMenuItem::kServer, "host|4430|ann||sales|0|30|7|", "9");
    EXPECT_TRUE(item.Event_Action());
    EXPECT_EQ(mConnected, QStringList({"host|4430|ann||sales|0|30|7|"}));
    EXPECT_TRUE(mOpened.isEmpty());
    EXPECT_TRUE(mErrors.isEmpty());   // the connect routine reports its own failures
}

TEST_F(RecentMenuItemTest, AnyOtherKindActsAsAFileAndAPathOfNoFormIsIgnored) {
    RecentMenuItem other(7, "/data/x.db", "1");
    other.Event_Action();
    EXPECT_EQ(mOpened, QStringList({"/data/x.db"}));
    RecentMenuItem relative(RecentMenuItem::kDatabase, "not/absolute.db", "2");
    EXPECT_TRUE(relative.Event_Action());
    // Still 1 from the entry of kind 7: the relative path never reached the open hook, and it
    // raised no error either.
    EXPECT_EQ(mOpened.size(), 1);
    EXPECT_TRUE(mErrors.isEmpty());
}

TEST_F(RecentMenuItemTest, TheEntryIsAlwaysEnabledAndChosenThroughTheRouter) {
    const auto bar = std::make_shared<MenuBar>();
    const auto recent = std::make_shared<MenuItem>("FileOpenRecent", "Open Recent");
    bar->append(recent);
    const auto entry = std::make_shared<RecentMenuItem>(RecentMenuItem::kDatabase, "/data/a.db", "1");
    entry->setCaption("/data/a.db");
    recent->append(entry);
    CommandRouter router;
    // Disabled first, so that only the enabling pass can account for the entry being enabled
    // afterwards.
    entry->setEnabled(false);
    router.runEnablingPass(*bar, {});
    EXPECT_TRUE(entry->isEnabled());
    EXPECT_EQ(router.dispatch(*entry, {}), std::optional<bool>(true));
    EXPECT_EQ(mOpened, QStringList({"/data/a.db"}));
}

TEST_F(RecentMenuItemTest, WithoutAnOpenRoutineChoosingFailsLoudly) {
    // Drops the recorders SetUp installed, leaving no open hook to call. The choice must then
    // throw rather than pass as handled.
    AppHooks::instance().reset();
    RecentMenuItem item(RecentMenuItem::kDatabase, "/data/a.db", "1");
    EXPECT_THROW(item.Event_Action(), NilObjectException);
}
