// The preview's page canvas tells single presses from double presses itself, by the
// system's interval (from the injectable clock) and a 5-pixel square around the last press.

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <vector>

#include "platform/Clock.h"
#include "report/preview/DoubleClickCanvas.h"
#include "tests/support/TestUiService.h"

namespace {

// The clock reading in milliseconds at which the tick counter shows t.
qint64 msAtTick(qint64 t) {
    // Sixty ticks make a second, and the division rounds up. Tick 1 needs 17 ms, since 16 ms is
    // only 0.96 of a tick; rounding down would give 16 and leave the counter at 0.
    return (t * 1000 + 59) / 60;
}

struct CanvasProbe {
    ManualClock clock;
    // The member order matters: the clock exists before it is put in force, and both stand before
    // the canvas is made. Destruction runs the other way round, so the clock outlives its users.
    ScopedClock scoped{clock};
    DoubleClickCanvas canvas;
    QStringList events;

    explicit CanvasProbe(int intervalMs = 500) {
        clock.setDoubleClickInterval(intervalMs);
        // The handlers hold a pointer to this probe, so it must stay where it was made and not be
        // copied or moved.
        canvas.MouseDown = [this](qint64 x, qint64 y) { events << QStringLiteral("down %1,%2").arg(x).arg(y); };
        canvas.onDoubleClick = [this] { events << QStringLiteral("double"); };
        // Opening is when the canvas reads the interval, so the clock must have been given it
        // before this call.
        canvas.Event_Open();
    }
};

}  // namespace

TEST(DoubleClickCanvas, TheIntervalIsTakenInTicksWhenTheControlOpens) {
    struct Row {
        int ms;
        qint64 ticks;
    };
    // Milliseconds times 60 / 1000, cut to whole ticks: 333 ms is 19.98 and gives 19, 17 ms is
    // 1.02 and gives 1, 16 ms is 0.96 and gives 0.
    for (const Row& row : {Row{500, 30}, Row{333, 19}, Row{0, 0}, Row{17, 1}, Row{16, 0}}) {
        CanvasProbe probe(row.ms);
        EXPECT_EQ(probe.canvas.doubleClickTime(), row.ticks) << row.ms;
    }
    // A later change of the system setting is not seen.
    CanvasProbe probe(500);
    probe.clock.setDoubleClickInterval(1000);
    EXPECT_EQ(probe.canvas.doubleClickTime(), 30);
}

// Presses at ticks counted from a start far from 0, with an interval of 30 ticks (500 ms).
TEST(DoubleClickCanvas, PressesByTimeAndDistance) {
    struct Press {
        qint64 tick;
        int x, y;
        bool right = false;
    };
    struct Row {
        const char* what;
        std::vector<Press> presses;
        QStringList events;
    };
    const QString d = QStringLiteral("double");
    // Together the rows fix what a press is measured against. The place is that of the previous
    // left press: 108 is 8 pixels from the first press but 4 from the second, and still doubles.
    // The time is that of the last single press: a press at tick 31 comes only 21 ticks after the
    // double at tick 10, yet is single because it is 31 ticks after the first.
    const std::vector<Row> rows = {
        {"20 ticks and 3 pixels", {{0, 100, 100}, {20, 103, 98}}, {"down 100,100", d}},
        {"exactly 30 ticks", {{0, 100, 100}, {30, 100, 100}}, {"down 100,100", d}},
        {"31 ticks", {{0, 100, 100}, {31, 100, 100}}, {"down 100,100", "down 100,100"}},
        {"exactly 5 pixels on x", {{0, 100, 100}, {1, 105, 100}}, {"down 100,100", d}},
        {"exactly 5 pixels on y", {{0, 100, 100}, {1, 100, 95}}, {"down 100,100", d}},
        {"5 pixels on both axes", {{0, 100, 100}, {1, 95, 105}}, {"down 100,100", d}},
        {"6 pixels on x", {{0, 100, 100}, {1, 106, 100}}, {"down 100,100", "down 106,100"}},
        {"6 pixels on y", {{0, 100, 100}, {1, 100, 94}}, {"down 100,100", "down 100,94"}},
        {"three quick presses, each near the one before",
         {{0, 100, 100}, {10, 104, 100}, {20, 108, 100}},
         {"down 100,100", d, d}},
        {"a third press late after the first", {{0, 100, 100}, {10, 100, 100}, {31, 100, 100}},
         {"down 100,100", d, "down 100,100"}},
        {"a right press between changes nothing",
         {{0, 100, 100}, {5, 300, 300, true}, {10, 102, 102}},
         {"down 100,100", d}},
        {"a far press starts a new pair", {{0, 100, 100}, {5, 200, 200}, {10, 203, 200}},
         {"down 100,100", "down 200,200", d}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A new canvas for each row, so that no row starts with the last press of the one before.
        CanvasProbe probe;
        const qint64 start = 600000;
        for (const Press& p : row.presses) {
            // The clock is set, not advanced, so the ticks in a row count from the start and not
            // from the previous press. Tick 30 falls 500 ms after the start.
            probe.clock.set(msAtTick(start + p.tick));
            EXPECT_FALSE(probe.canvas.Event_MouseDown(p.x, p.y, p.right));
        }
        EXPECT_EQ(probe.events, row.events);
    }
}

TEST(DoubleClickCanvas, TheFirstPressIsSingleUnlessTheCounterItselfIsStillNearZero) {
    {
        CanvasProbe probe;
        probe.clock.set(msAtTick(600000));
        // The point is within 5 pixels of 0,0, where an unused canvas has its last press, so only
        // the time makes this press single.
        probe.canvas.Event_MouseDown(2, 2, false);
        EXPECT_EQ(probe.events, QStringList{"down 2,2"});
    }
    {
        CanvasProbe probe;
        probe.clock.set(msAtTick(10));
        // The canvas has seen no press, and its last one stands at tick 0 and 0,0. Ten ticks and 3
        // pixels are within both limits, so the very first press is taken for a second one and no
        // "down" is reported.
        probe.canvas.Event_MouseDown(3, 3, false);
        EXPECT_EQ(probe.events, QStringList{"double"});
    }
}

TEST(DoubleClickCanvas, QtsDoubleClickIsTheSecondPress) {
    CanvasProbe probe;
    QWidget window;
    probe.canvas.setParent(&window);
    probe.canvas.setGeometry(0, 0, 200, 200);
    int opens = 0;
    // Set before the window is shown, because showing is what opens the canvas here. The opening
    // in the probe's constructor came earlier and is not counted.
    probe.canvas.Open = [&] { ++opens; };
    window.show();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(probe.canvas.doubleClickTime(), 30);

    const QPointF at(40, 50);
    const QPointF global = probe.canvas.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, {}, {});
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(&probe.canvas, &press);
    QApplication::sendEvent(&probe.canvas, &release);
    // 100 ms are 6 ticks, well within the 30.
    probe.clock.advance(100);
    QApplication::sendEvent(&probe.canvas, &dbl);
    QApplication::sendEvent(&probe.canvas, &release);
    EXPECT_EQ(probe.events, (QStringList{"down 40,50", "double"}));

    // Late: Qt may still call it a double click; the control's own clock decides.
    probe.clock.advance(2000);
    QApplication::sendEvent(&probe.canvas, &dbl);
    EXPECT_EQ(probe.events.last(), QStringLiteral("down 40,50"));
    // The canvas is a member of the probe, not a heap object. The window is destroyed first and
    // would delete its children, so the canvas must leave it before the body ends.
    probe.canvas.setParent(nullptr);
}

TEST(DoubleClickCanvas, TheContextualMenuGoesThroughTheModalSeam) {
    TestUiService ui;
    DoubleClickCanvas canvas;
    canvas.resize(100, 100);
    QStringList built;
    QStringList chosen;
    // Captured by reference, so changing it later switches what the menu handler offers.
    bool offerMenu = true;
    // The handler returns false whether or not it added items; what decides if a menu is shown is
    // the list it fills.
    canvas.ConstructContextualMenu = [&](QList<PopupItem>& base, qint64 x, qint64 y) {
        built << QStringLiteral("%1,%2").arg(x).arg(y);
        if (!offerMenu) return false;
        PopupItem a;
        a.text = QStringLiteral("First page");
        PopupItem b;
        b.text = QStringLiteral("Next page");
        base << a << b;
        return false;
    };
    canvas.ContextualMenuAction = [&](const PopupItem* item) {
        // A menu closed without a choice still calls the handler, with a null item, so the handler
        // must test the pointer.
        chosen << (item ? item->text : QStringLiteral("<none>"));
        return false;
    };
    auto rightClick = [&] {
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(12, 34), canvas.mapToGlobal(QPoint(12, 34)));
        QApplication::sendEvent(&canvas, &e);
    };

    // One answer is queued for two menus. The second right click finds none left, which counts as
    // dismissing the menu.
    ui.popupAnswers.push_back(QStringLiteral("Next page"));
    rightClick();
    EXPECT_EQ(built, QStringList{"12,34"});
    ASSERT_EQ(ui.askedOf(QStringLiteral("popup")).size(), 1u);
    EXPECT_EQ(ui.askedOf(QStringLiteral("popup"))[0].options, (QStringList{"First page", "Next page"}));
    EXPECT_EQ(chosen, QStringList{"Next page"});

    rightClick();  // dismissed
    EXPECT_EQ(chosen, (QStringList{"Next page", "<none>"}));

    offerMenu = false;  // an empty menu is not shown and nothing is chosen
    rightClick();
    // Still two: the third click asked for the items but found none to show.
    EXPECT_EQ(ui.askedOf(QStringLiteral("popup")).size(), 2u);
    EXPECT_EQ(chosen.size(), 2);
}

TEST(DoubleClickCanvas, AWheelTheHostLeavesGoesOnToTheParent) {
    QWidget window;
    // The window owns the canvas as its child and deletes it.
    auto* canvas = new DoubleClickCanvas(&window);
    canvas->setGeometry(0, 0, 100, 100);
    bool used = false;
    int seen = 0;
    canvas->MouseWheel = [&](qint64, qint64, const QWheelEvent& e) {
        ++seen;
        EXPECT_EQ(e.angleDelta().y(), -120);
        // The handler's return value becomes the event's accepted state. Qt hands a wheel event
        // that is not accepted to the parent widget.
        return used;
    };
    auto turn = [&] {
        QWheelEvent e(QPointF(10, 10), canvas->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &e);
        return e.isAccepted();
    };
    EXPECT_FALSE(turn());
    used = true;
    EXPECT_TRUE(turn());
    // The handler was called once for each turn, whether it used the event or not.
    EXPECT_EQ(seen, 2);
}
