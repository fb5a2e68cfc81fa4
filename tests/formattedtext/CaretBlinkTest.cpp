// The caret's blink and the pointer while typing: the timers' sequence, the cases in which
// a blink is ignored, focus starting and stopping both timers, the pointer hidden over
// the control only.

#include "ViewSupport.h"

#include <QApplication>
#include <QCursor>
#include <QPaintEvent>
#include <QTest>

namespace {

class CaretBlink : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        open(1);
        setTexts({QStringLiteral("Line one"), QStringLiteral("Line two")});
    }
    bool caretShown() const { return mDoc->getInsertionPoint()->getCaretState(); }
};

}  // namespace

TEST_F(CaretBlink, TwoPeriodsShownThenOneEach) {
    auto& timer = *mControl->insertionPointTimer;
    EXPECT_EQ(timer.period(), 333);
    mControl->setFocusState(true);
    timer.start();
    std::vector<bool> seen{caretShown()};
    for (int tick = 0; tick < 4; ++tick) {
        timer.Event_Action();
        seen.push_back(caretShown());
    }
    // Shown by the start and by the first tick: 666 ms, then 333 ms each.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, true, false}));
    // A blink only asks for a deferred redraw.
    EXPECT_TRUE(mControl->updateFlag);
    timer.stop();
    EXPECT_FALSE(caretShown());
    EXPECT_FALSE(timer.state);
}

TEST_F(CaretBlink, IgnoredWhereTheCaretMustNotBlink) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"without the focus", [&] { mControl->setFocusState(false); }},
        {"read-only", [&] { mControl->ReadOnly = true; }},
        {"with a selection", [&] { mDoc->setSelectionRange(at(0, 0), at(0, 4)); }},
        {"while dragging", [&] { mControl->inMouseDrag = true; }},
    };
    for (const Case& c : cases) {
        mControl->setFocusState(true);
        mControl->ReadOnly = false;
        mControl->inMouseDrag = false;
        mDoc->setSelectionRange();
        mDoc->blinkCaret(false);
        c.arrange();
        mControl->updateFlag = false;
        mControl->insertionPointTimer->state = true;
        mControl->insertionPointTimer->Event_Action();
        EXPECT_FALSE(caretShown()) << c.name;
        EXPECT_FALSE(mControl->updateFlag) << c.name;
        EXPECT_FALSE(mControl->insertionPointTimer->state) << c.name;  // the timer goes on
    }
}

TEST_F(CaretBlink, FocusRunsBothTimers) {
    mControl->callGotFocus();
    EXPECT_TRUE(mControl->getFocusState());
    EXPECT_TRUE(mControl->insertionPointTimer->isRunning());
    EXPECT_TRUE(mControl->updateTimer->isRunning());
    EXPECT_TRUE(caretShown());
    mControl->callLostFocus();
    EXPECT_FALSE(mControl->getFocusState());
    EXPECT_FALSE(mControl->insertionPointTimer->isRunning());
    EXPECT_FALSE(mControl->updateTimer->isRunning());
    EXPECT_FALSE(caretShown());
    // Without the focus a request to redraw waits for a direct update.
    mControl->update();
    EXPECT_TRUE(mControl->updateFlag);
}

TEST_F(CaretBlink, ThePointerHidesOverTheControlWhileTyping) {
    mWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
    const QPoint inside = mControl->mapToGlobal(QPoint(50, 50));
    const QPoint outside = mControl->mapToGlobal(QPoint(-30, 50));
    QCursor::setPos(inside);
    if (QCursor::pos() != inside) GTEST_SKIP() << "the platform does not move the pointer";
    mControl->setVisibleCursorState(false);
    EXPECT_FALSE(mControl->cursorVisible);
    EXPECT_EQ(mControl->cursor().shape(), Qt::BlankCursor);
    mControl->setVisibleCursorState(true);
    EXPECT_TRUE(mControl->cursorVisible);
    EXPECT_EQ(mControl->cursor().shape(), Qt::ArrowCursor);
    // Outside the control the pointer stays.
    QCursor::setPos(outside);
    mControl->setVisibleCursorState(false);
    EXPECT_TRUE(mControl->cursorVisible);
    EXPECT_NE(mControl->cursor().shape(), Qt::BlankCursor);
    // Read-only: nothing hidden, but the request is recorded.
    QCursor::setPos(inside);
    mControl->ReadOnly = true;
    mControl->setVisibleCursorState(false);
    EXPECT_FALSE(mControl->cursorVisible);
    EXPECT_NE(mControl->cursor().shape(), Qt::BlankCursor);
}

namespace {

// The regions Qt is asked to repaint on a widget.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* w) : mWidget(w) { w->installEventFilter(this); }
    ~PaintRecorder() override { mWidget->removeEventFilter(this); }
    QRegion painted;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == mWidget && e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

private:
    QWidget* mWidget;
};

}  // namespace

// A blink repaints the caret's rectangle alone, and the picture it leaves is the one a
// whole drawing makes with the caret shown or hidden; a key repaints its rows across the
// display.
void blinksInPlace(QWidget& window, FormattedText* control, FTDocument& doc) {
    doc.setInsertionPoint(1, 4, true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control->callGotFocus();
    control->updateDraw();
    QApplication::processEvents();
    auto& timer = *control->insertionPointTimer;
    for (int tick = 0; tick < 4; ++tick) {
        PaintRecorder recorder(control);
        timer.Event_Action();
        control->updateDraw();
        QApplication::processEvents();
        const QRect painted = recorder.painted.boundingRect();
        ASSERT_FALSE(painted.isEmpty()) << "tick " << tick;
        EXPECT_LE(painted.width(), 8) << "tick " << tick;
        EXPECT_LE(painted.height(), 20) << "tick " << tick;
        // Around the caret's place (drawn one pixel inside the border).
        EXPECT_TRUE(painted.contains(QPoint(control->caretLeft + 1, control->caretTop + 3))) << "tick " << tick;
        // The same picture as a whole drawing in the same state, the caret drawn in the
        // document's own drawing (a hook drawing after the document keeps it there).
        const QImage blinked = control->getDisplayPicture().copy();
        control->PostDisplayDraw = [](FTGraphics&) {};
        control->draw();
        control->PostDisplayDraw = nullptr;
        EXPECT_EQ(blinked, control->getDisplayPicture()) << "tick " << tick;
        control->draw();
    }
    // A typed key repaints the rows it changed, across the display.
    PaintRecorder recorder(control);
    control->callKeyDown(QStringLiteral("x"));
    control->updateDraw();
    QApplication::processEvents();
    EXPECT_GT(recorder.painted.boundingRect().width(), 100);
    control->callLostFocus();
}

TEST_F(CaretBlink, ABlinkRepaintsOnlyTheCaretsRectangle) { blinksInPlace(mWindow, mControl, *mDoc); }

namespace {

class CaretBlinkInEditView : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        open(2);
        setTexts({QStringLiteral("Line one"), QStringLiteral("Line two")});
    }
};

}  // namespace

TEST_F(CaretBlinkInEditView, ABlinkRepaintsOnlyTheCaretsRectangle) { blinksInPlace(mWindow, mControl, *mDoc); }

// With the caret outside the display a blink changes no pixel: nothing is drawn or repainted.
TEST_F(CaretBlinkInEditView, ABlinkOutsideTheDisplayDrawsNothing) {
    QStringList many;
    for (int i = 0; i < 200; ++i) many << QStringLiteral("Line %1").arg(i);
    setTexts(many);
    mDoc->setInsertionPoint(199, 3, true);  // far below the display, which shows the top
    mWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mWindow));
    mControl->callGotFocus();
    mControl->updateDraw();
    QApplication::processEvents();
    const FTInt drawn = mDoc->linesDrawnCount;
    PaintRecorder recorder(mControl);
    for (int tick = 0; tick < 4; ++tick) {
        mControl->insertionPointTimer->Event_Action();
        mControl->updateDraw();
        QApplication::processEvents();
    }
    EXPECT_EQ(mDoc->linesDrawnCount, drawn);
    EXPECT_TRUE(recorder.painted.isEmpty());
    // Moved into view, it blinks where it stands.
    mDoc->setInsertionPoint(1, 2, true);
    mControl->update();
    mControl->updateDraw();
    QApplication::processEvents();
    PaintRecorder after(mControl);
    mControl->insertionPointTimer->Event_Action();
    mControl->updateDraw();
    QApplication::processEvents();
    EXPECT_FALSE(after.painted.isEmpty());
    EXPECT_LE(after.painted.boundingRect().width(), 8);
    mControl->callLostFocus();
}
