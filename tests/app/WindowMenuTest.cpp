// The Window menu: entries of the open main windows, the count, centring, Minimize and Zoom.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <memory>

#include "app/menus/AppMenuAccessors.h"
#include "app/menus/AppMenuBar.h"
#include "app/menus/WindowMenu.h"
#include "platform/menus/CommandRouter.h"

namespace {

// A window that only counts the calls of its hooks, so the tests can tell which of them the base
// class ran and when.
class MainWindow : public WindowMenuWindow {
public:
    explicit MainWindow(const QString& title) {
        setWindowTitle(title);
        resize(400, 300);
    }
    int opens = 0, closes = 0;
    // Starts at -1 so that a Close that never ran cannot be taken for one that saw no windows.
    int countSeenAtClose = -1;
    int enablings = 0;

protected:
    void Open() override { ++opens; }
    void Close() override {
        ++closes;
        // Records the count as it stands inside the hook: the closing window is already left out,
        // so with two open the first to close sees 1.
        countSeenAtClose = WindowMenuManager::Count();
    }
    void EnableMenuItems(MenuBar&) override { ++enablings; }
};

// The captions of the window entries of the Window menu.
QStringList entries() {
    QStringList out;
    // The menu's own items are skipped by their type. A checked entry gets a "*", so one string
    // comparison covers caption, order and check mark.
    for (const auto& child : AppMenu::WindowMenu()->children())
        if (dynamic_cast<WindowMenuItem*>(child.get())) out << child->caption() + (child->isChecked() ? "*" : "");
    return out;
}

// Runs one enabling pass with the given window in front, or none. The pass is also what removes
// entries of closed windows and refreshes captions, so tests call it before looking at those.
void enable(QWidget* front = nullptr) {
    AppCommandRouter().runEnablingPass(*AppMenuBar::instance(), {front, {}});
}

class WindowMenuTest : public ::testing::Test {
protected:
    // The menu bar is one shared instance, so entries left by an earlier test would spoil the
    // comparisons here.
    void SetUp() override {
        enable();   // entries of earlier tests' windows go
        ASSERT_EQ(WindowMenuManager::Count(), 0);
        ASSERT_TRUE(entries().isEmpty());
    }
    void TearDown() override {
        enable();
        EXPECT_EQ(WindowMenuManager::Count(), 0);
    }
};

}  // namespace

TEST_F(WindowMenuTest, OpeningAndClosingCountTheWindowsAndListThem) {
    MainWindow a("First"), b("Second");
    a.show();
    EXPECT_EQ(WindowMenuManager::Count(), 1);
    b.show();
    EXPECT_EQ(WindowMenuManager::Count(), 2);
    EXPECT_EQ(a.opens, 1);
    EXPECT_EQ(entries(), QStringList({"First", "Second"}));
    // The window entries follow the menu's own items.
    EXPECT_EQ(AppMenu::WindowMenu()->item(6)->caption(), "First");
    EXPECT_EQ(WindowMenuManager::Windows(), QList<QWidget*>({&a, &b}));

    b.close();
    EXPECT_EQ(b.closes, 1);
    EXPECT_EQ(b.countSeenAtClose, 1);
    // Closing takes the window off the count and the list at once, but its menu entry stays until
    // a pass runs.
    EXPECT_EQ(entries(), QStringList({"First", "Second"}));   // until the next enabling
    EXPECT_EQ(WindowMenuManager::Windows(), QList<QWidget*>({&a}));
    enable();
    EXPECT_EQ(entries(), QStringList({"First"}));

    a.close();
    EXPECT_EQ(a.countSeenAtClose, 0);
    enable();
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(WindowMenuTest, TheFirstWindowIsCentredAndTheNextOnesStayWhereTheyAre) {
    const QRect screen = QGuiApplication::screens().first()->geometry();
    MainWindow a("A"), b("B");
    a.move(5, 5);
    a.show();
    // The window is 400 by 300, so on a screen of 1000 by 800 at 0,0 it would land at 300,250. The
    // position given by move() is overridden.
    EXPECT_EQ(a.geometry(), QRect(screen.x() + (screen.width() - 400) / 2, screen.y() + (screen.height() - 300) / 2, 400, 300));
    b.move(17, 23);
    b.show();
    EXPECT_EQ(b.pos(), QPoint(17, 23));
    // Both have to close: centring depends on no other main window being open, not on being the
    // first ever shown.
    a.close();
    b.close();

    // After all have closed, the next first window is centred again.
    MainWindow c("C");
    c.move(3, 3);
    c.show();
    EXPECT_EQ(c.geometry().topLeft(), QPoint(screen.x() + (screen.width() - 400) / 2, screen.y() + (screen.height() - 300) / 2));
    c.close();
}

TEST_F(WindowMenuTest, TheFrontWindowsEntryIsCheckedAndChoosingAnEntryBringsItsWindowForward) {
    MainWindow a("A"), b("B");
    a.show();
    b.show();
    b.activateWindow();
    // Activation is asynchronous, so the test has to wait for it before the pass.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&b));
    enable(&b);
    EXPECT_EQ(entries(), QStringList({"A", "B*"}));

    const auto entryA = std::dynamic_pointer_cast<WindowMenuItem>(AppMenu::WindowMenu()->item(6));
    ASSERT_TRUE(entryA);
    // B is still in front when A's entry is chosen, so the entry has to act on its own window and
    // not on the front one. The optional holding true says the command was handled.
    EXPECT_EQ(AppCommandRouter().dispatch(*entryA, {&b, {}}), std::optional<bool>(true));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&a));
    enable(&a);
    EXPECT_EQ(entries(), QStringList({"A*", "B"}));
    a.close();
    b.close();
}

TEST_F(WindowMenuTest, ATitleChangeShowsAtTheNextEnabling) {
    MainWindow a("Before & after");
    a.show();
    // A single "&" in a menu caption marks a shortcut letter, so the one in the title is doubled
    // to show as itself.
    EXPECT_EQ(entries(), QStringList({"Before && after"}));
    a.setWindowTitle("sales.db");
    EXPECT_EQ(entries(), QStringList({"Before && after"}));
    enable();
    EXPECT_EQ(entries(), QStringList({"sales.db"}));
    a.close();
}

TEST_F(WindowMenuTest, MinimizeAndZoomAreEnabledForTheFrontWindowAndActOnIt) {
    MainWindow a("A");
    a.show();
    const auto minimize = AppMenu::WindowMinimize(), zoom = AppMenu::WindowZoom();
    enable();
    EXPECT_FALSE(minimize->isEnabled());   // no window in front: no handler reached
    enable(&a);
    EXPECT_TRUE(minimize->isEnabled());
    EXPECT_TRUE(zoom->isEnabled());
    // At least one, because the test does not depend on how often the window is asked during a
    // pass.
    EXPECT_GE(a.enablings, 1);

    AppCommandRouter().dispatch(*zoom, {&a, {}});
    EXPECT_TRUE(a.isMaximized());
    AppCommandRouter().dispatch(*minimize, {&a, {}});
    EXPECT_TRUE(a.isMinimized());
    a.close();
}

TEST_F(WindowMenuTest, AReopenedWindowHasOneEntryAndADeletedOneLeavesTheCount) {
    MainWindow a("A");
    a.show();
    a.close();
    // Shown again with no pass in between, so the entry from the first showing has not been
    // cleared yet; even so, only one may be left.
    a.show();
    EXPECT_EQ(a.opens, 2);
    EXPECT_EQ(WindowMenuManager::Count(), 1);
    enable();
    EXPECT_EQ(entries(), QStringList({"A"}));
    a.close();

    auto gone = std::make_unique<MainWindow>("Gone");
    gone->show();
    EXPECT_EQ(WindowMenuManager::Count(), 1);
    // Destroyed while still open, without close(). The count has to drop at once, and the next
    // pass has to remove the entry of a window that no longer exists.
    gone.reset();
    EXPECT_EQ(WindowMenuManager::Count(), 0);
    enable();
    EXPECT_TRUE(entries().isEmpty());
}
