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
    QStringList events;
    FTInt focusPeriod = 0;
    FTInt idleAnswer = 0;
    bool paints = true;

protected:
    void Open() override { events << QStringLiteral("Open"); }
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
    bool MouseWheel(FTInt, FTInt, FTInt, FTInt dy) override { return dy > 0; }
    bool KeyDown(const QString& key) override { return key == QLatin1String("a"); }
};

class CustomObjects : public FTFixture {
protected:
    std::shared_ptr<Gadget> gadget = FTCustom::create<Gadget>(&control, 40, 20, true);
    // As if the line drew it at x 100 with its bottom on baseline 80.
    void drawnAt(FTInt x, FTInt baseline) {
        gadget->setLastDrawnCoordinates(gadget->lastDrawnPage(), x, baseline);
    }
};

}  // namespace

TEST_F(CustomObjects, OpensAndPaintsItsOriginalPicture) {
    EXPECT_EQ(gadget->events, (QStringList{QStringLiteral("Open"), QStringLiteral("Paint")}));
    EXPECT_EQ(gadget->getOriginalPicture().pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(gadget->getOriginalPicture().pixelColor(3, 3), QColor(0, 0, 255));
    EXPECT_TRUE(gadget->isCustom());
    EXPECT_EQ(gadget->getLength(), 1);
}

TEST_F(CustomObjects, WithoutPaintItIsAWhiteRectangleOnScreenAndPaper) {
    gadget->paints = false;
    for (bool printing : {false, true}) {
        QImage img(200, 120, QImage::Format_ARGB32);
        img.fill(Qt::red);
        {
            FTGraphics g(img);
            gadget->drawForeground(g, 0, 10, 50, 0, 200, 0, 0, printing, 1.0);
        }
        EXPECT_EQ(px(img, 20, 40), Colors::White) << printing;
        EXPECT_EQ(px(img, 51, 40), Color(255, 0, 0)) << printing;
    }
    EXPECT_TRUE(gadget->events.contains(QStringLiteral("PaintPrint")));
}

TEST_F(CustomObjects, IdleTimerRunsWhileFocused) {
    gadget->focusPeriod = 250;
    gadget->callGotFocus();
    ASSERT_TRUE(gadget->idleTimer);
    EXPECT_EQ(gadget->idleTimer->period(), 250);
    EXPECT_EQ(gadget->idleTimer->mode(), 2);
    gadget->callIdle();  // answering 0 keeps the period
    EXPECT_EQ(gadget->idleTimer->period(), 250);
    gadget->idleAnswer = 1000;
    gadget->callIdle();
    EXPECT_EQ(gadget->idleTimer->period(), 1000);
    gadget->callLostFocus();
    EXPECT_FALSE(gadget->idleTimer);
    gadget->focusPeriod = 0;
    gadget->callGotFocus();
    EXPECT_FALSE(gadget->idleTimer);
}

TEST_F(CustomObjects, IdleTimerFiresOnTheEventLoopUntilFocusGoes) {
    gadget->focusPeriod = 5;
    gadget->idleAnswer = 5;
    gadget->setResizeMode(true);  // entering resize mode gives the focus
    QElapsedTimer t;
    t.start();
    while (!gadget->events.contains(QStringLiteral("Idle")) && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(gadget->events.contains(QStringLiteral("Idle")));
    gadget->setResizeMode(false);
    const auto idles = gadget->events.count(QStringLiteral("Idle"));
    t.restart();
    while (t.elapsed() < 50) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(gadget->events.count(QStringLiteral("Idle")), idles);
}

TEST_F(CustomObjects, DoubleClicksPairWithTheFirstClickOnly) {
    ManualClock clock;
    ScopedClock use(clock);
    clock.setDoubleClickInterval(500);  // 30 ticks
    int doubles = 0;
    control.ObjectDoubleClick = [&](const std::shared_ptr<FTObject>& item) {
        EXPECT_EQ(item, gadget);
        ++doubles;
    };
    drawnAt(100, 80);
    gadget->callMouseDown(105, 65);
    EXPECT_EQ(gadget->events.last(), QStringLiteral("Down 5,5"));
    clock.advance(200);
    gadget->callMouseDown(105, 65);
    EXPECT_EQ(doubles, 1);
    clock.advance(200);  // 400 ms after the first click: pairs again
    gadget->callMouseDown(105, 65);
    EXPECT_EQ(doubles, 2);
    clock.advance(1000);
    gadget->callMouseDown(105, 65);
    EXPECT_EQ(doubles, 2);
}

TEST_F(CustomObjects, PointerEntersAndLeaves) {
    drawnAt(100, 80);  // picture from (100, 60) to (140, 80)
    gadget->events.clear();
    gadget->callMouseMovement(100, 60);  // local (0, 0): inside
    gadget->callMouseMovement(140, 80);  // local (40, 20): inside
    gadget->callMouseMovement(99, 60);   // outside
    EXPECT_EQ(gadget->events,
              (QStringList{QStringLiteral("Enter"), QStringLiteral("Move 0,0"), QStringLiteral("Move 40,20"),
                           QStringLiteral("Exit"), QStringLiteral("Move -1,0")}));
    gadget->callMouseMovement(110, 70);
    EXPECT_TRUE(gadget->isMouseInsideControl());
    gadget->callLostFocus();  // silently outside
    EXPECT_FALSE(gadget->isMouseInsideControl());
    EXPECT_EQ(gadget->events.last(), QStringLiteral("LostFocus"));  // no Exit before it
    gadget->events.clear();
    gadget->callMouseMovement(110, 70);
    EXPECT_EQ(gadget->events.first(), QStringLiteral("Enter"));
}

TEST_F(CustomObjects, InPageViewOtherPagesAreIgnored) {
    control.Mode = 0;
    drawnAt(100, 80);
    gadget->setLastDrawnCoordinates(0, gadget->lastDrawnX(), gadget->lastDrawnY());
    gadget->events.clear();
    gadget->callMouseMovement(110, 900);  // on page 1
    EXPECT_TRUE(gadget->events.isEmpty());
    EXPECT_FALSE(gadget->isMouseInsideControl());
}

TEST_F(CustomObjects, KeysAndWheelReachTheObject) {
    EXPECT_TRUE(gadget->callKeyDown(QStringLiteral("a")));
    EXPECT_FALSE(gadget->callKeyDown(QStringLiteral("b")));
    EXPECT_TRUE(gadget->callMouseWheel(0, 0, 0, 3));
    EXPECT_FALSE(gadget->callMouseWheel(0, 0, 0, -3));
}

TEST_F(CustomObjects, ResetSizeRepaintsAndCloneIsAPlainPicture) {
    gadget->setPictureSize(80, 40);
    gadget->events.clear();
    gadget->resetSize();
    EXPECT_TRUE(gadget->scaledPicture.isNull());
    EXPECT_EQ(gadget->events, (QStringList{QStringLiteral("Paint")}));
    auto copy = gadget->clone();
    EXPECT_FALSE(std::dynamic_pointer_cast<FTCustom>(copy));
    EXPECT_TRUE(std::dynamic_pointer_cast<FTPicture>(copy));
}
