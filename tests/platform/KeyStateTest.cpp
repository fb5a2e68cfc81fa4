#include "platform/KeyState.h"

#include <QApplicationStateChangeEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace {

class KeyStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        mTracker.releaseAll();
        mWidget.resize(100, 60);
        mWidget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWidget));
    }
    void TearDown() override { mTracker.releaseAll(); }

    void deactivateApplication() {
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(qApp, &inactive);
    }

    KeyStateTracker& mTracker = KeyStateTracker::instance();
    QWidget mWidget;
};

TEST_F(KeyStateTest, KeyIsDownFromPressToRelease) {
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_F5), int(Qt::Key_Left)}) {
        SCOPED_TRACE(key);
        const quint64 before = mTracker.pressSerial(key);
        QTest::keyPress(&mWidget, Qt::Key(key));
        EXPECT_TRUE(mTracker.isKeyDown(key));
        EXPECT_GT(mTracker.pressSerial(key), before);
        QTest::keyRelease(&mWidget, Qt::Key(key));
        EXPECT_FALSE(mTracker.isKeyDown(key));
    }
    QTest::keyPress(&mWidget, Qt::Key_Escape);
    EXPECT_TRUE(mTracker.isEscapeDown());
    EXPECT_FALSE(mTracker.isKeyDown(Qt::Key_A));
    QTest::keyRelease(&mWidget, Qt::Key_Escape);
    EXPECT_FALSE(mTracker.isEscapeDown());
}

TEST_F(KeyStateTest, AutoRepeatReleaseKeepsTheKeyDown) {
    QTest::keyPress(&mWidget, Qt::Key_Escape);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&mWidget, &repeatRelease);
    EXPECT_TRUE(mTracker.isEscapeDown());
    QTest::keyRelease(&mWidget, Qt::Key_Escape);
    EXPECT_FALSE(mTracker.isEscapeDown());
}

TEST_F(KeyStateTest, ModifiersFollowModifierKeys) {
    struct Row {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
    };
    const Row rows[] = {{Qt::Key_Shift, Qt::ShiftModifier},
                        {Qt::Key_Control, Qt::ControlModifier},
                        {Qt::Key_Alt, Qt::AltModifier},
                        {Qt::Key_Meta, Qt::MetaModifier}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // The press carries the state before it, as X11 reports it.
        QTest::keyPress(&mWidget, r.key, Qt::NoModifier);
        EXPECT_EQ(mTracker.modifiers(), Qt::KeyboardModifiers(r.modifier));
        QTest::keyRelease(&mWidget, r.key, r.modifier);
        EXPECT_EQ(mTracker.modifiers(), Qt::NoModifier);
    }
    QTest::keyPress(&mWidget, Qt::Key_Control);
    EXPECT_TRUE(mTracker.isControlDown());
    EXPECT_TRUE(mTracker.isCommandDown());
    EXPECT_FALSE(mTracker.isShiftDown());
    QTest::keyPress(&mWidget, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(mTracker.isShiftDown());
    EXPECT_TRUE(mTracker.isControlDown());
    QTest::keyRelease(&mWidget, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(&mWidget, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(mTracker.isControlDown());
    EXPECT_FALSE(mTracker.isAltDown());
    EXPECT_FALSE(mTracker.isMetaDown());
}

TEST_F(KeyStateTest, MouseEventsCarryTheModifierState) {
    QTest::mousePress(&mWidget, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_TRUE(mTracker.isShiftDown());
    QTest::mouseRelease(&mWidget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(mTracker.isShiftDown());
}

TEST_F(KeyStateTest, DeactivationReleasesEverything) {
    QTest::keyPress(&mWidget, Qt::Key_Escape);
    QTest::keyPress(&mWidget, Qt::Key_Shift);
    const quint64 serial = mTracker.pressSerial(Qt::Key_Escape);
    deactivateApplication();
    EXPECT_FALSE(mTracker.isEscapeDown());
    EXPECT_FALSE(mTracker.isKeyDown(Qt::Key_Shift));
    EXPECT_EQ(mTracker.modifiers(), Qt::NoModifier);
    EXPECT_EQ(mTracker.pressSerial(Qt::Key_Escape), serial);   // the press still happened
}

TEST_F(KeyStateTest, WatchSeesAPressAndReleaseBetweenPolls) {
    KeyPressWatch escape;
    EXPECT_FALSE(escape.pressed());
    QTest::keyClick(&mWidget, Qt::Key_Escape);   // pressed and released already
    EXPECT_FALSE(mTracker.isEscapeDown());
    EXPECT_TRUE(escape.pressed());
    KeyPressWatch later;
    EXPECT_FALSE(later.pressed());
    KeyPressWatch other(Qt::Key_Return);
    EXPECT_FALSE(other.pressed());
}

TEST_F(KeyStateTest, PollRunsPendingEvents) {
    KeyPressWatch escape;
    QCoreApplication::postEvent(&mWidget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(escape.pressed());   // still queued
    int steps = 0;
    while (!escape.poll() && steps < 100) ++steps;   // a long loop that polls
    EXPECT_LT(steps, 100);
    QTest::keyRelease(&mWidget, Qt::Key_Escape);
}

TEST_F(KeyStateTest, KeyHeldFromBeforeTheWatchCounts) {
    QTest::keyPress(&mWidget, Qt::Key_Escape);
    KeyPressWatch escape;
    EXPECT_TRUE(escape.pressed());
    QTest::keyRelease(&mWidget, Qt::Key_Escape);
    EXPECT_FALSE(escape.pressed());
}

TEST_F(KeyStateTest, EscapeTakenByAShortcutIsSeen) {
    int activated = 0;
    QShortcut shortcut(QKeySequence(Qt::Key_Escape), &mWidget);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++activated; });
    mWidget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&mWidget));
    KeyPressWatch escape;
    QTest::keyClick(&mWidget, Qt::Key_Escape);
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(escape.pressed());
}

// A key pressed through the window system whose release another window takes is not held
// afterwards; its press still counts for a watch made before it. The release goes where the
// window system sends it: to the window the key was pressed in, which a question blocks (Qt
// drops it), or nowhere once the menu or window the key closed is gone.
TEST_F(KeyStateTest, AKeyWhoseReleaseAnotherWindowTookIsNotHeld) {
    struct Case {
        const char* name;
        std::function<void()> pressAndLoseTheRelease;
    };
    const Case cases[] = {
        {"a question shown on the press",
         [&] {
             QTest::keyPress(mWidget.windowHandle(), Qt::Key_Escape);
             QDialog box(&mWidget);
             box.setModal(true);
             box.show();
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
             QTest::keyRelease(mWidget.windowHandle(), Qt::Key_Escape);  // dropped: the window is blocked
             box.hide();
         }},
        {"a menu the key closed",
         [&] {
             QMenu menu(&mWidget);
             menu.addAction(QStringLiteral("item"));
             menu.popup(mWidget.mapToGlobal(QPoint(10, 10)));
             ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
             QTest::keyPress(menu.windowHandle(), Qt::Key_Escape);
             ASSERT_FALSE(menu.isVisible());
         }},
        {"a window the key closed",
         [&] {
             QWidget other;
             QShortcut shortcut(QKeySequence(Qt::Key_Escape), &other);
             QObject::connect(&shortcut, &QShortcut::activated, &other, &QWidget::close);
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
             QTest::keyPress(other.windowHandle(), Qt::Key_Escape);
             ASSERT_FALSE(other.isVisible());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mTracker.releaseAll();
        KeyPressWatch before;
        c.pressAndLoseTheRelease();
        EXPECT_FALSE(mTracker.isEscapeDown());
        EXPECT_TRUE(before.pressed()) << "the press happened";
        KeyPressWatch after;
        EXPECT_FALSE(after.pressed());
    }
}

// Only the windows a press went to decide: another window that comes and goes leaves the
// key held until its release.
TEST_F(KeyStateTest, AKeyStaysHeldWhileAnotherWindowComesAndGoes) {
    QTest::keyPress(mWidget.windowHandle(), Qt::Key_Escape);
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.hide();
    EXPECT_TRUE(mTracker.isEscapeDown());
    QTest::keyRelease(mWidget.windowHandle(), Qt::Key_Escape);
    EXPECT_FALSE(mTracker.isEscapeDown());
}

}  // namespace

// Runs of two windows nest on the thread: a watch made for a window counts only the presses
// that go to it. A press goes to the window it was pressed in, or, from a dialog standing
// over it, to that window; from a window that runs nothing, to the innermost owner (the one
// whose watch was made last); from a dialog or menu over a window that runs nothing (or
// over none), to no run: it answers that dialog. A watch without an owner counts every press.
TEST_F(KeyStateTest, AWatchForAWindowCountsOnlyThePressesThatGoToIt) {
    QWidget first;
    QWidget second;
    QWidget idle;
    QDialog overFirst(&first);
    QDialog overIdle(&idle);  // a key prompt of a file opened in a window that runs nothing
    QDialog overNone;
    QMenu menuOfIdle(&idle);
    for (QWidget* w : {&first, &second, &idle}) {
        w->resize(80, 40);
        w->show();
    }
    for (QWidget* w : {static_cast<QWidget*>(&overFirst), static_cast<QWidget*>(&overIdle),
                       static_cast<QWidget*>(&overNone), static_cast<QWidget*>(&menuOfIdle)})
        w->show();
    const struct {
        const char* name;
        QWidget* pressedIn;
        bool first, second;  // the watches that see it
    } cases[] = {
        {"in the first window", &first, true, false},
        {"in a dialog over the first window", &overFirst, true, false},
        {"in the second window", &second, false, true},
        {"in a window that runs nothing: the innermost", &idle, false, true},
        {"in a dialog over a window that runs nothing", &overIdle, false, false},
        {"in a dialog over no window", &overNone, false, false},
        {"in a menu of a window that runs nothing", &menuOfIdle, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mTracker.releaseAll();
        KeyPressWatch ofFirst(Qt::Key_Escape, &first);
        KeyPressWatch ofSecond(Qt::Key_Escape, &second);
        KeyPressWatch ofEvery;
        QTest::keyPress(c.pressedIn, Qt::Key_Escape);
        EXPECT_EQ(ofFirst.pressed(), c.first) << "while held";
        EXPECT_EQ(ofSecond.pressed(), c.second) << "while held";
        QTest::keyRelease(c.pressedIn, Qt::Key_Escape);
        EXPECT_EQ(ofFirst.pressed(), c.first);
        EXPECT_EQ(ofSecond.pressed(), c.second);
        EXPECT_TRUE(ofEvery.pressed());
    }
    // Once the second window's watch is gone, the first's is the innermost.
    {
        KeyPressWatch ofFirst(Qt::Key_Escape, &first);
        {
            KeyPressWatch ofSecond(Qt::Key_Escape, &second);
        }
        QTest::keyClick(&idle, Qt::Key_Escape);
        EXPECT_TRUE(ofFirst.pressed());
    }
}
