#include "platform/KeyState.h"

#include <QApplicationStateChangeEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class KeyStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        tracker.releaseAll();
        widget.resize(100, 60);
        widget.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    }
    void TearDown() override { tracker.releaseAll(); }

    void deactivateApplication() {
        QApplicationStateChangeEvent inactive(Qt::ApplicationInactive);
        QCoreApplication::sendEvent(qApp, &inactive);
    }

    KeyStateTracker& tracker = KeyStateTracker::instance();
    QWidget widget;
};

TEST_F(KeyStateTest, KeyIsDownFromPressToRelease) {
    for (int key : {int(Qt::Key_Escape), int(Qt::Key_A), int(Qt::Key_F5), int(Qt::Key_Left)}) {
        SCOPED_TRACE(key);
        const quint64 before = tracker.pressSerial(key);
        QTest::keyPress(&widget, Qt::Key(key));
        EXPECT_TRUE(tracker.isKeyDown(key));
        EXPECT_GT(tracker.pressSerial(key), before);
        QTest::keyRelease(&widget, Qt::Key(key));
        EXPECT_FALSE(tracker.isKeyDown(key));
    }
    QTest::keyPress(&widget, Qt::Key_Escape);
    EXPECT_TRUE(tracker.isEscapeDown());
    EXPECT_FALSE(tracker.isKeyDown(Qt::Key_A));
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(tracker.isEscapeDown());
}

TEST_F(KeyStateTest, AutoRepeatReleaseKeepsTheKeyDown) {
    QTest::keyPress(&widget, Qt::Key_Escape);
    QKeyEvent repeatRelease(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(&widget, &repeatRelease);
    EXPECT_TRUE(tracker.isEscapeDown());
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(tracker.isEscapeDown());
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
        QTest::keyPress(&widget, r.key, Qt::NoModifier);
        EXPECT_EQ(tracker.modifiers(), Qt::KeyboardModifiers(r.modifier));
        QTest::keyRelease(&widget, r.key, r.modifier);
        EXPECT_EQ(tracker.modifiers(), Qt::NoModifier);
    }
    QTest::keyPress(&widget, Qt::Key_Control);
    EXPECT_TRUE(tracker.isControlDown());
    EXPECT_TRUE(tracker.isCommandDown());
    EXPECT_FALSE(tracker.isShiftDown());
    QTest::keyPress(&widget, Qt::Key_Shift, Qt::ControlModifier);
    EXPECT_TRUE(tracker.isShiftDown());
    EXPECT_TRUE(tracker.isControlDown());
    QTest::keyRelease(&widget, Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyRelease(&widget, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_FALSE(tracker.isControlDown());
    EXPECT_FALSE(tracker.isAltDown());
    EXPECT_FALSE(tracker.isMetaDown());
}

TEST_F(KeyStateTest, MouseEventsCarryTheModifierState) {
    QTest::mousePress(&widget, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_TRUE(tracker.isShiftDown());
    QTest::mouseRelease(&widget, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_FALSE(tracker.isShiftDown());
}

TEST_F(KeyStateTest, DeactivationReleasesEverything) {
    QTest::keyPress(&widget, Qt::Key_Escape);
    QTest::keyPress(&widget, Qt::Key_Shift);
    const quint64 serial = tracker.pressSerial(Qt::Key_Escape);
    deactivateApplication();
    EXPECT_FALSE(tracker.isEscapeDown());
    EXPECT_FALSE(tracker.isKeyDown(Qt::Key_Shift));
    EXPECT_EQ(tracker.modifiers(), Qt::NoModifier);
    EXPECT_EQ(tracker.pressSerial(Qt::Key_Escape), serial);   // the press still happened
}

TEST_F(KeyStateTest, WatchSeesAPressAndReleaseBetweenPolls) {
    KeyPressWatch escape;
    EXPECT_FALSE(escape.pressed());
    QTest::keyClick(&widget, Qt::Key_Escape);   // pressed and released already
    EXPECT_FALSE(tracker.isEscapeDown());
    EXPECT_TRUE(escape.pressed());
    KeyPressWatch later;
    EXPECT_FALSE(later.pressed());
    KeyPressWatch other(Qt::Key_Return);
    EXPECT_FALSE(other.pressed());
}

TEST_F(KeyStateTest, PollRunsPendingEvents) {
    KeyPressWatch escape;
    QCoreApplication::postEvent(&widget, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
    EXPECT_FALSE(escape.pressed());   // still queued
    int steps = 0;
    while (!escape.poll() && steps < 100) ++steps;   // a long loop that polls
    EXPECT_LT(steps, 100);
    QTest::keyRelease(&widget, Qt::Key_Escape);
}

TEST_F(KeyStateTest, KeyHeldFromBeforeTheWatchCounts) {
    QTest::keyPress(&widget, Qt::Key_Escape);
    KeyPressWatch escape;
    EXPECT_TRUE(escape.pressed());
    QTest::keyRelease(&widget, Qt::Key_Escape);
    EXPECT_FALSE(escape.pressed());
}

TEST_F(KeyStateTest, EscapeTakenByAShortcutIsSeen) {
    int activated = 0;
    QShortcut shortcut(QKeySequence(Qt::Key_Escape), &widget);
    QObject::connect(&shortcut, &QShortcut::activated, [&] { ++activated; });
    widget.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
    KeyPressWatch escape;
    QTest::keyClick(&widget, Qt::Key_Escape);
    EXPECT_EQ(activated, 1);
    EXPECT_TRUE(escape.pressed());
}

}  // namespace
