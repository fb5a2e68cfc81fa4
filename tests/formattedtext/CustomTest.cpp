// Custom inline objects: painting, focus and idle timer, clicks, pointer tracking.

#include "FTTestSupport.h"
#include "formattedtext/FTCustom.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// An owner's object that records the events it receives.
class Gadget : public FTCustom {
public:
    using FTCustom::FTCustom;
    // The log that the tests compare, in call order. Creation already leaves entries in it, so
    // tests that compare the whole list later clear it first. MouseWheel and KeyDown log nothing
    // and are checked by their return values.
    QStringList events;
    // The answer to GotFocus: a positive value starts the idle timer with that period, 0 means no
    // timer.
    FTInt focusPeriod = 0;
    // The answer to Idle: 0 keeps the running period, another value replaces it.
    FTInt idleAnswer = 0;
    bool paints = true;

protected:
    void Open() override { events << QStringLiteral("Open"); }
    // Fills only columns and rows 2 to 5, so pixel (3, 3) shows this painting while (0, 0) shows
    // the ground beneath it.
    void Paint(FTGraphics& g, bool printing, double) override {
        events << (printing ? QStringLiteral("PaintPrint") : QStringLiteral("Paint"));
        if (!paints) return;
        g.setForeColor(Color(0, 0, 255));
        g.fillRect(2, 2, 4, 4);
    }
    FTInt GotFocus() override { events << QStringLiteral("GotFocus"); return focusPeriod; }
    FTInt Idle() override { events << QStringLiteral("Idle"); return idleAnswer; }
    void LostFocus() override { events << QStringLiteral("LostFocus"); }
    void MouseDown(FTInt x, FTInt y) override { events << QStringLiteral("Down %1,%2").arg(x).arg(y); }
    void MouseEnter() override { events << QStringLiteral("Enter"); }
    void MouseExit() override { events << QStringLiteral("Exit"); }
    void MouseMove(FTInt x, FTInt y) override { events << QStringLiteral("Move %1,%2").arg(x).arg(y); }
    // Only a positive last argument counts as handled, so the tests can see both answers come back
    // through callMouseWheel.
    bool MouseWheel(FTInt, FTInt, FTInt, FTInt dy) override { return dy > 0; }
    bool KeyDown(const QString& key) override { return key == QLatin1String("a"); }
};

class CustomObjects : public FTFixture {
protected:
    // Made through create, because Open and Paint are overrides and a base class constructor can't
    // reach them. The log is a member of Gadget too and doesn't exist until the base is built.
    std::shared_ptr<Gadget> mGadget = FTCustom::create<Gadget>(&mControl, 40, 20, true);
    // As if the line drew it at x 100 with its bottom on baseline 80.
    void drawnAt(FTInt x, FTInt baseline) {
        // The y is the bottom edge: with a height of 20, baseline 80 puts the top at 60. The page
        // is left as it was, so tests in page view must set it themselves.
        mGadget->setLastDrawnCoordinates(mGadget->lastDrawnPage(), x, baseline);
    }
};

}  // namespace

TEST_F(CustomObjects, OpensAndPaintsItsOriginalPicture) {
    EXPECT_EQ(mGadget->events, (QStringList{QStringLiteral("Open"), QStringLiteral("Paint")}));
    // Gadget never paints this pixel, so the white is the ground laid before Paint is called.
    EXPECT_EQ(mGadget->getOriginalPicture().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(mGadget->getOriginalPicture().pixelColor(3, 3), QColor(0, 0, 255));
    EXPECT_TRUE(mGadget->isCustom());
    EXPECT_EQ(mGadget->getLength(), 1);
}

TEST_F(CustomObjects, WithoutPaintItIsAWhiteRectangleOnScreenAndPaper) {
    mGadget->paints = false;
    for (bool printing : {false, true}) {
        QImage img(200, 120, QImage::Format_ARGB32);
        img.fill(Qt::red);
        {
            FTGraphics g(img);
            // Drawn at x 10 on baseline 50, the object covers columns 10 to 49 and the 20 rows
            // above the baseline. On the red picture, (20, 40) must turn white and (51, 40), just
            // past the right side, must stay red.
            mGadget->drawForeground(g, 0, 10, 50, 0, 200, 0, 0, printing, 1.0);
        }
        EXPECT_EQ(px(img, 20, 40), Colors::White) << printing;
        EXPECT_EQ(px(img, 51, 40), Color(255, 0, 0)) << printing;
    }
    // Printing calls Paint again with its flag set, so an owner can draw differently on paper.
    EXPECT_TRUE(mGadget->events.contains(QStringLiteral("PaintPrint")));
}

TEST_F(CustomObjects, IdleTimerRunsWhileFocused) {
    mGadget->focusPeriod = 250;
    mGadget->callGotFocus();
    ASSERT_TRUE(mGadget->idleTimer);
    EXPECT_EQ(mGadget->idleTimer->period(), 250);
    EXPECT_EQ(mGadget->idleTimer->mode(), 2);
    mGadget->callIdle();  // answering 0 keeps the period
    EXPECT_EQ(mGadget->idleTimer->period(), 250);
    mGadget->idleAnswer = 1000;
    mGadget->callIdle();
    EXPECT_EQ(mGadget->idleTimer->period(), 1000);
    mGadget->callLostFocus();
    // Losing the focus drops the timer altogether, so code that uses idleTimer must allow for
    // null.
    EXPECT_FALSE(mGadget->idleTimer);
    mGadget->focusPeriod = 0;
    mGadget->callGotFocus();
    EXPECT_FALSE(mGadget->idleTimer);
}

TEST_F(CustomObjects, IdleTimerFiresOnTheEventLoopUntilFocusGoes) {
    mGadget->focusPeriod = 5;
    mGadget->idleAnswer = 5;
    mGadget->setResizeMode(true);  // entering resize mode gives the focus
    QElapsedTimer t;
    t.start();
    // The time limit lets the test fail at the check below instead of hanging when the timer never
    // fires.
    while (!mGadget->events.contains(QStringLiteral("Idle")) && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(mGadget->events.contains(QStringLiteral("Idle")));
    mGadget->setResizeMode(false);
    // Counted after the focus has gone. The 50 ms that follow would hold about ten periods of 5,
    // so a timer still running would raise the count.
    const auto idles = mGadget->events.count(QStringLiteral("Idle"));
    t.restart();
    while (t.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(mGadget->events.count(QStringLiteral("Idle")), idles);
}

TEST_F(CustomObjects, DoubleClicksPairWithTheFirstClickOnly) {
    ManualClock clock;
    // The manual clock takes the place of the real one while this object lives, so the gaps
    // between clicks are exact.
    ScopedClock use(clock);
    clock.setDoubleClickInterval(500);  // 30 ticks
    int doubles = 0;
    // Runs inside callMouseDown, so the count can be checked straight after each click.
    mControl.ObjectDoubleClick = [&](const std::shared_ptr<FTObject>& item) {
        EXPECT_EQ(item, mGadget);
        ++doubles;
    };
    drawnAt(100, 80);
    mGadget->callMouseDown(105, 65);
    // The picture's top left corner is (100, 60), and the object gets the click relative to it.
    EXPECT_EQ(mGadget->events.last(), QStringLiteral("Down 5,5"));
    clock.advance(200);
    mGadget->callMouseDown(105, 65);
    EXPECT_EQ(doubles, 1);
    clock.advance(200);  // 400 ms after the first click: pairs again
    mGadget->callMouseDown(105, 65);
    EXPECT_EQ(doubles, 2);
    // Now 1400 ms after the first click, well beyond the interval of 500, so this click starts a
    // new pair.
    clock.advance(1000);
    mGadget->callMouseDown(105, 65);
    EXPECT_EQ(doubles, 2);
}

TEST_F(CustomObjects, PointerEntersAndLeaves) {
    drawnAt(100, 80);  // picture from (100, 60) to (140, 80)
    mGadget->events.clear();
    mGadget->callMouseMovement(100, 60);  // local (0, 0): inside
    mGadget->callMouseMovement(140, 80);  // local (40, 20): inside
    mGadget->callMouseMovement(99, 60);   // outside
    // Both far edges count as inside. Leaving gives Exit first and then still a Move, with the
    // local point (-1, 0), so an owner must expect points outside its picture.
    EXPECT_EQ(mGadget->events,
              (QStringList{QStringLiteral("Enter"), QStringLiteral("Move 0,0"), QStringLiteral("Move 40,20"),
                           QStringLiteral("Exit"), QStringLiteral("Move -1,0")}));
    mGadget->callMouseMovement(110, 70);
    EXPECT_TRUE(mGadget->isMouseInsideControl());
    mGadget->callLostFocus();  // silently outside
    EXPECT_FALSE(mGadget->isMouseInsideControl());
    EXPECT_EQ(mGadget->events.last(), QStringLiteral("LostFocus"));  // no Exit before it
    // The pointer hasn't moved since, but the lost focus reset the inside state, so the same point
    // enters again.
    mGadget->events.clear();
    mGadget->callMouseMovement(110, 70);
    EXPECT_EQ(mGadget->events.first(), QStringLiteral("Enter"));
}

TEST_F(CustomObjects, InPageViewOtherPagesAreIgnored) {
    mControl.Mode = 0;
    drawnAt(100, 80);
    mGadget->setLastDrawnCoordinates(0, mGadget->lastDrawnX(), mGadget->lastDrawnY());
    mGadget->events.clear();
    // The x lies within the picture's columns. On its own page a point outside would still give a
    // Move, so the empty log shows that the page is compared before anything is reported.
    mGadget->callMouseMovement(110, 900);  // on page 1
    EXPECT_TRUE(mGadget->events.isEmpty());
    EXPECT_FALSE(mGadget->isMouseInsideControl());
}

TEST_F(CustomObjects, KeysAndWheelReachTheObject) {
    EXPECT_TRUE(mGadget->callKeyDown(QStringLiteral("a")));
    EXPECT_FALSE(mGadget->callKeyDown(QStringLiteral("b")));
    EXPECT_TRUE(mGadget->callMouseWheel(0, 0, 0, 3));
    EXPECT_FALSE(mGadget->callMouseWheel(0, 0, 0, -3));
}

TEST_F(CustomObjects, ResetSizeRepaintsAndCloneIsAPlainPicture) {
    mGadget->setPictureSize(80, 40);
    // Drops the entries from creation and resizing, so the single Paint below can only come from
    // resetSize.
    mGadget->events.clear();
    mGadget->resetSize();
    EXPECT_TRUE(mGadget->scaledPicture.isNull());
    EXPECT_EQ(mGadget->events, (QStringList{QStringLiteral("Paint")}));
    auto copy = mGadget->clone();
    // The copy keeps the picture but is no longer an FTCustom, so it has none of the owner's
    // callbacks.
    EXPECT_FALSE(std::dynamic_pointer_cast<FTCustom>(copy));
    EXPECT_TRUE(std::dynamic_pointer_cast<FTPicture>(copy));
}
