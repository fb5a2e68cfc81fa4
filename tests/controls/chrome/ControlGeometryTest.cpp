// Geometry helpers: reading any object, parents, and Resize by edge locks.

#include "ChromeTestSupport.h"

#include "controls/chrome/ControlGeometry.h"
#include "platform/EdgeLocks.h"

#include <QGroupBox>
#include <QStackedWidget>
#include <QTimer>
#include <gtest/gtest.h>

using namespace ControlGeometry;

// Callers may pass any QObject or null: reading gives 0, setting does nothing and the parent is
// null, so no type check is needed beforehand.
TEST(ControlGeometry, ObjectsThatAreNotControlsAnswerNothing) {
    QTimer timer;
    EXPECT_EQ(CtrlWidth(&timer), 0);
    EXPECT_EQ(CtrlLeft(nullptr), 0);
    CtrlSetTop(&timer, 40);
    CtrlSetLeft(nullptr, 40);
    EXPECT_EQ(CtrlParent(&timer), nullptr);

    ChromeTest::ChromeHost window;
    window.move(30, 40);
    auto* box = new QGroupBox(&window);
    auto* inBox = new QWidget(box);
    auto* onWindow = new QWidget(&window);
    onWindow->setGeometry(5, 6, 70, 80);
    EXPECT_EQ(CtrlParent(&window), nullptr);
    // A widget placed directly on the top-level window answers null, the same as the window
    // itself. Only the widget inside the group box has a parent to report.
    EXPECT_EQ(CtrlParent(onWindow), nullptr);
    EXPECT_EQ(CtrlParent(inBox), box);
    EXPECT_EQ(CtrlLeft(&window), 30);
    EXPECT_EQ(CtrlHeight(onWindow), 80);
    CtrlSetTop(onWindow, 9);
    // Setting the top moves the control and keeps its height; 80 would become 77 if just the upper
    // edge of the rectangle were moved.
    EXPECT_EQ(onWindow->geometry(), QRect(5, 9, 70, 80));
}

TEST(ControlGeometry, ResizeMovesAndStretchesChildrenByTheirLocks) {
    struct Case {
        const char* name;
        int edges;
        QRect after;  // from (20, 20, 50, 30) in a parent going from 200 x 100 to 230 x 80
    };
    using E = EdgeLocks;
    // The parent grows by 30 and shrinks in height by 20. Locks on two opposite edges stretch the
    // child (50 + 30 = 80 wide, 30 - 20 = 10 high), while a lock on the far edge alone moves it
    // (left 20 + 30 = 50, top 20 - 20 = 0).
    const Case cases[] = {
        {"left and right", E::Left | E::Right | E::Top, QRect(20, 20, 80, 30)},
        {"right only", E::Right | E::Top, QRect(50, 20, 50, 30)},
        {"top and bottom", E::Left | E::Top | E::Bottom, QRect(20, 20, 50, 10)},
        {"bottom only", E::Left | E::Bottom, QRect(20, 0, 50, 30)},
        {"left and top", E::Left | E::Top, QRect(20, 20, 50, 30)},
        {"right and bottom only", E::Right | E::Bottom, QRect(50, 0, 50, 30)},
        {"none", 0, QRect(20, 20, 50, 30)},
    };
    for (const Case& c : cases) {
        ChromeTest::ChromeHost window;
        auto* parent = new QWidget(&window);
        parent->setGeometry(10, 10, 200, 100);
        auto* child = new QWidget(parent);
        child->setGeometry(20, 20, 50, 30);
        auto* locks = new EdgeLocks(parent);
        locks->lock(child, c.edges);
        window.open();
        // A child locked with no edges reports left and top, which is why the last case stays
        // where it was.
        EXPECT_EQ(LockedEdges(child), c.edges == 0 ? E::Left | E::Top : c.edges) << c.name;
        Resize(parent, 230, 80);
        EXPECT_EQ(parent->size(), QSize(230, 80)) << c.name;
        EXPECT_EQ(child->geometry(), c.after) << c.name;
    }
}

TEST(ControlGeometry, AStretchedChildAdjustsItsOwnChildren) {
    ChromeTest::ChromeHost window;
    auto* parent = new QWidget(&window);
    parent->setGeometry(0, 0, 200, 100);
    auto* child = new QWidget(parent);
    child->setGeometry(10, 10, 100, 50);
    auto* grandchild = new QWidget(child);
    grandchild->setGeometry(60, 5, 30, 20);
    (new EdgeLocks(parent))->lock(child, true, true, true, true);
    (new EdgeLocks(child))->lock(grandchild, false, true, true, false);
    window.open();
    Resize(parent, 230, 80);
    // The child takes up the whole change: 100 + 30 wide and 50 - 20 high. The grandchild follows
    // its parent's right edge from 60 to 90 and keeps its top and size.
    EXPECT_EQ(child->geometry(), QRect(10, 10, 130, 30));
    EXPECT_EQ(grandchild->geometry(), QRect(90, 5, 30, 20));

    // The new places are the locks' bases: a later resize starts from them.
    parent->resize(240, 80);
    // A plain QWidget resize works through the locks as well: 10 more pixels of width make the
    // child 140 wide and move the grandchild to 100.
    EXPECT_EQ(child->geometry(), QRect(10, 10, 140, 30));
    EXPECT_EQ(grandchild->geometry(), QRect(100, 5, 30, 20));

    // Resizing to the current size changes nothing.
    Resize(parent, 240, 80);
    EXPECT_EQ(child->geometry(), QRect(10, 10, 140, 30));
}

TEST(ControlGeometry, APagePanelChangesOnlyItsOwnSize) {
    ChromeTest::ChromeHost window;
    auto* pages = new QStackedWidget(&window);
    pages->setGeometry(0, 0, 200, 100);
    auto* page = new QWidget;
    // The page is created without a parent; addWidget makes the stack its owner, so it is deleted
    // with the window.
    pages->addWidget(page);
    window.open();
    Resize(pages, 150, 60);
    EXPECT_EQ(pages->size(), QSize(150, 60));
}
