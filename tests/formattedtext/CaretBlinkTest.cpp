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
    bool caretShown() const { return doc->getInsertionPoint()->getCaretState(); }
};

}  // namespace

TEST_F(CaretBlink, TwoPeriodsShownThenOneEach) {
    auto& timer = *control->insertionPointTimer;
    EXPECT_EQ(timer.period(), 333);
    control->setFocusState(true);
    timer.start();
    std::vector<bool> seen{caretShown()};
    for (int tick = 0; tick < 4; ++tick) {
        timer.Event_Action();
        seen.push_back(caretShown());
    }
    // Shown by the start and by the first tick: 666 ms, then 333 ms each.
    EXPECT_EQ(seen, (std::vector<bool>{true, true, false, true, false}));
    // A blink only asks for a deferred redraw.
    EXPECT_TRUE(control->updateFlag);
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
        {"without the focus", [&] { control->setFocusState(false); }},
        {"read-only", [&] { control->ReadOnly = true; }},
        {"with a selection", [&] { doc->setSelectionRange(at(0, 0), at(0, 4)); }},
        {"while dragging", [&] { control->inMouseDrag = true; }},
    };
    for (const Case& c : cases) {
        control->setFocusState(true);
        control->ReadOnly = false;
        control->inMouseDrag = false;
        doc->setSelectionRange();
        doc->blinkCaret(false);
        c.arrange();
        control->updateFlag = false;
        control->insertionPointTimer->state = true;
        control->insertionPointTimer->Event_Action();
        EXPECT_FALSE(caretShown()) << c.name;
        EXPECT_FALSE(control->updateFlag) << c.name;
        EXPECT_FALSE(control->insertionPointTimer->state) << c.name;  // the timer goes on
    }
}

TEST_F(CaretBlink, FocusRunsBothTimers) {
    control->callGotFocus();
    EXPECT_TRUE(control->getFocusState());
    EXPECT_TRUE(control->insertionPointTimer->isRunning());
    EXPECT_TRUE(control->updateTimer->isRunning());
    EXPECT_TRUE(caretShown());
    control->callLostFocus();
    EXPECT_FALSE(control->getFocusState());
    EXPECT_FALSE(control->insertionPointTimer->isRunning());
    EXPECT_FALSE(control->updateTimer->isRunning());
    EXPECT_FALSE(caretShown());
    // Without the focus a request to redraw waits for a direct update.
    control->update();
    EXPECT_TRUE(control->updateFlag);
}

TEST_F(CaretBlink, ThePointerHidesOverTheControlWhileTyping) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QPoint inside = control->mapToGlobal(QPoint(50, 50));
    const QPoint outside = control->mapToGlobal(QPoint(-30, 50));
    QCursor::setPos(inside);
    if (QCursor::pos() != inside) GTEST_SKIP() << "the platform does not move the pointer";
    control->setVisibleCursorState(false);
    EXPECT_FALSE(control->cursorVisible);
    EXPECT_EQ(control->cursor().shape(), Qt::BlankCursor);
    control->setVisibleCursorState(true);
    EXPECT_TRUE(control->cursorVisible);
    EXPECT_EQ(control->cursor().shape(), Qt::ArrowCursor);
    // Outside the control the pointer stays.
    QCursor::setPos(outside);
    control->setVisibleCursorState(false);
    EXPECT_TRUE(control->cursorVisible);
    EXPECT_NE(control->cursor().shape(), Qt::BlankCursor);
    // Read-only: nothing hidden, but the request is recorded.
    QCursor::setPos(inside);
    control->ReadOnly = true;
    control->setVisibleCursorState(false);
    EXPECT_FALSE(control->cursorVisible);
    EXPECT_NE(control->cursor().shape(), Qt::BlankCursor);
}

namespace {

// The regions Qt is asked to repaint on a widget.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* w) : widget(w) { w->installEventFilter(this); }
    ~PaintRecorder() override { widget->removeEventFilter(this); }
    QRegion painted;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o == widget && e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }

private:
    QWidget* widget;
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

TEST_F(CaretBlink, ABlinkRepaintsOnlyTheCaretsRectangle) { blinksInPlace(window, control, *doc); }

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

TEST_F(CaretBlinkInEditView, ABlinkRepaintsOnlyTheCaretsRectangle) { blinksInPlace(window, control, *doc); }

// With the caret outside the display a blink changes no pixel: nothing is drawn or repainted.
TEST_F(CaretBlinkInEditView, ABlinkOutsideTheDisplayDrawsNothing) {
    QStringList many;
    for (int i = 0; i < 200; ++i) many << QStringLiteral("Line %1").arg(i);
    setTexts(many);
    doc->setInsertionPoint(199, 3, true);  // far below the display, which shows the top
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    control->callGotFocus();
    control->updateDraw();
    QApplication::processEvents();
    const FTInt drawn = doc->linesDrawnCount;
    PaintRecorder recorder(control);
    for (int tick = 0; tick < 4; ++tick) {
        control->insertionPointTimer->Event_Action();
        control->updateDraw();
        QApplication::processEvents();
    }
    EXPECT_EQ(doc->linesDrawnCount, drawn);
    EXPECT_TRUE(recorder.painted.isEmpty());
    // Moved into view, it blinks where it stands.
    doc->setInsertionPoint(1, 2, true);
    control->update();
    control->updateDraw();
    QApplication::processEvents();
    PaintRecorder after(control);
    control->insertionPointTimer->Event_Action();
    control->updateDraw();
    QApplication::processEvents();
    EXPECT_FALSE(after.painted.isEmpty());
    EXPECT_LE(after.painted.boundingRect().width(), 8);
    control->callLostFocus();
}
