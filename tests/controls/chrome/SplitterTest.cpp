// Splitter: orientation, dots, margins, attached and automatic controls, side memory.

#include "ChromeTestSupport.h"

#include "controls/chrome/Splitter.h"

#include <gtest/gtest.h>

using namespace ChromeTest;

namespace {

// Builds a host window with one splitter in it and records what the splitter reports: `moved`
// holds the distances passed to Moved, `order` the sequence of callbacks. The callbacks capture
// `this`, so a fixture must stay where it was built and not be copied.
struct SplitFixture {
    ChromeHost host{QSize(600, 600)};
    Splitter* bar = new Splitter(&host);
    std::vector<int> moved;
    std::vector<QString> order;

    SplitFixture(QRect geometry, int minTopLeft, int minBottomRight) {
        bar->setGeometry(geometry);
        bar->MinTopLeft = minTopLeft;
        bar->MinBottomRight = minBottomRight;
        bar->Moved = [this](int d) {
            moved.push_back(d);
            order.push_back("moved");
        };
    }
    // Qt deletes the widget together with its parent, so the tests never free it. Without a parent
    // argument it becomes a sibling of the bar.
    QWidget* control(QRect r, QWidget* parent = nullptr) {
        auto* w = new QWidget(parent ? parent : &host);
        w->setGeometry(r);
        return w;
    }
    // `attach` runs inside the Open callback, which is where the tests attach their controls.
    // Replacing bar->Open after this call loses the recording of "open".
    void open(std::function<void()> attach = {}) {
        bar->Open = [this, attach] {
            order.push_back("open");
            if (attach) attach();
        };
        host.open();
        // Opening reports a Moved of its own. Dropping it here lets a test compare `moved` with
        // its own moves alone; `order` keeps its entries.
        moved.clear();
    }
    // Drags the grab point by d along the bar's axis.
    void dragBy(int d) {
        const QPoint grab(bar->width() / 2, bar->height() / 2);
        press(bar, grab);
        dragTo(bar, bar->IsVertical() ? grab + QPoint(d, 0) : grab + QPoint(0, d));
        release(bar, bar->IsVertical() ? grab + QPoint(d, 0) : grab + QPoint(0, d));
    }
};

}  // namespace

// A bar wider than high is horizontal and one higher than wide is vertical; the 12 by 12 case
// settles that a square counts as horizontal. The dots sit 4 pixels apart around the middle: a
// width of 501 gives 501 / 2 = 250, then 246 and 242, 254 and 258. In the square the middle is 6,
// so 2 and 10 fit while -2 and 14 fall outside.
TEST(Splitter, ShapeDecidesOrientationCursorAndDots) {
    struct Case {
        QSize size;
        bool vertical;
        Qt::CursorShape cursor;
        std::vector<QPoint> dark;
    };
    const Case cases[] = {
        {{501, 12}, false, Qt::SplitVCursor, {{250, 6}, {254, 6}, {258, 6}, {246, 6}, {242, 6}}},
        {{12, 12}, false, Qt::SplitVCursor, {{6, 6}, {10, 6}, {2, 6}}},
        {{12, 300}, true, Qt::SplitHCursor, {{6, 150}, {6, 146}, {6, 142}, {6, 154}, {6, 158}}},
    };
    for (const Case& c : cases) {
        SplitFixture f(QRect(QPoint(20, 20), c.size), 0, 0);
        f.open();
        EXPECT_EQ(f.bar->IsVertical(), c.vertical);
        EXPECT_EQ(f.bar->cursor().shape(), c.cursor);
        const QImage img = render(f.bar);
        int darkCount = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) darkCount += at(img, x, y) == "#333333";
        for (QPoint p : c.dark) {
            EXPECT_EQ(at(img, p.x(), p.y()), "#333333") << p.x() << "," << p.y();
            // Each dark dot has a white pixel diagonally below and to the right. The check is made
            // only where that column still lies in the image.
            if (p.x() + 1 < img.width()) {
                EXPECT_EQ(at(img, p.x() + 1, p.y() + 1), "#ffffff");
            }
        }
        // The exact count applies to the wide bar, where all five dots fit and no stray dark pixel
        // may appear.
        if (c.size.width() > 20) {
            EXPECT_EQ(darkCount, 5);
        }
    }
}

// Opens the host directly, because only the order of the two callbacks matters here and nothing
// recorded may be cleared.
TEST(Splitter, OpenComesBeforeMovedZero) {
    SplitFixture f(QRect(0, 389, 500, 12), 0, 0);
    f.bar->Open = [&f] { f.order.push_back("open"); };
    f.host.open();
    EXPECT_EQ(f.order, (std::vector<QString>{"open", "moved"}));
}

// The lowest position is MinTopLeft and the highest is window height - MinBottomRight - bar
// thickness. Dragging 389 down by 300 asks for 689 and stops at 600 - 80 - 12 = 508, a move of
// 119. In the small window the highest position is 300 - 140 - 12 = 148, below the near margin of
// 200, and 148 is used. The -2 is counted from 150, so opening alone does not pull the bar inside
// its margins.
TEST(Splitter, MarginsHoldTheBar) {
    struct Case {
        const char* name;
        int windowHeight, top, minTopLeft, minBottomRight, drag;
        int newTop, moved;
    };
    const Case cases[] = {
        {"far up", 600, 389, 120, 80, -300, 120, -269},
        {"far down", 600, 389, 120, 80, 300, 508, 119},
        {"window too small: the far margin wins", 300, 150, 200, 140, -10, 148, -2},
    };
    for (const Case& c : cases) {
        SplitFixture f(QRect(0, c.top, 500, 12), c.minTopLeft, c.minBottomRight);
        // The resize comes before the opening and the drag, since the far margin is measured from
        // the window's current height.
        f.host.resize(600, c.windowHeight);
        f.open();
        f.dragBy(c.drag);
        EXPECT_EQ(f.bar->y(), c.newTop) << c.name;
        EXPECT_EQ(f.moved, std::vector<int>{c.moved}) << c.name;
    }
}

// Without move, a control before the bar keeps its top and grows by 10 (339 to 349), while one
// after it shifts by 10 and shrinks (200 to 190), so its far edge stays put. With move, the size
// is kept and only the position changes. The bystander lies within the bar's span but is not
// attached, so it is left alone.
TEST(Splitter, AttachedControlsGrowShrinkOrTravel) {
    struct Case {
        const char* name;
        bool moveList, moveEditor;
        QRect list, editor;
    };
    const Case cases[] = {
        {"resize both", false, false, QRect(0, 50, 500, 349), QRect(0, 411, 500, 190)},
        {"editor moves", false, true, QRect(0, 50, 500, 349), QRect(0, 411, 500, 200)},
        // A control before the bar attached with move travels with the bar too.
        {"list moves", true, false, QRect(0, 60, 500, 339), QRect(0, 411, 500, 190)},
    };
    for (const Case& c : cases) {
        SplitFixture f(QRect(0, 389, 500, 12), 0, 0);
        QWidget* list = f.control(QRect(0, 50, 500, 339));
        QWidget* editor = f.control(QRect(0, 401, 500, 200));
        QWidget* bystander = f.control(QRect(0, 0, 500, 40));
        f.open([&] {
            f.bar->Attach(list, c.moveList);
            f.bar->Attach(editor, c.moveEditor);
            // Attaching the bar to itself must have no effect: its thickness is still 12 and it
            // moves by 10 once, not twice.
            f.bar->Attach(f.bar, false);
        });
        f.dragBy(10);
        EXPECT_EQ(list->geometry(), c.list) << c.name;
        EXPECT_EQ(editor->geometry(), c.editor) << c.name;
        EXPECT_EQ(bystander->geometry(), QRect(0, 0, 500, 40)) << c.name;
        EXPECT_EQ(f.bar->geometry(), QRect(0, 399, 500, 12)) << c.name;
        EXPECT_EQ(f.moved, std::vector<int>{10}) << c.name;
    }
}

// Sides are chosen by comparing middles: 380 + 30 / 2 = 395 and 389 + 12 / 2 = 395. The tie goes
// to "after", so moving the bar by 10 shifts the control to 390 and cuts its height to 20.
TEST(Splitter, AControlLevelWithTheBarCountsAsAfter) {
    SplitFixture f(QRect(0, 389, 500, 12), 0, 0);
    QWidget* level = f.control(QRect(0, 380, 500, 30));  // middle 395, like the bar's
    f.open([&] { f.bar->Attach(level, false); });
    f.bar->Reposition(399);
    EXPECT_EQ(level->geometry(), QRect(0, 390, 500, 20));
}

// With nothing attached, the bar picks its own controls. It spans x 50 to 450: `above` fills that
// exactly and `below` lies inside, but `wider` begins one pixel to the left at 49 and is skipped.
// `nested` has fitting numbers but another parent.
TEST(Splitter, AutomaticModeTakesControlsWithinTheSpanOnTheSameParent) {
    SplitFixture f(QRect(50, 300, 400, 12), 0, 0);
    QWidget* above = f.control(QRect(50, 10, 400, 100));
    QWidget* below = f.control(QRect(100, 500, 200, 50));
    QWidget* wider = f.control(QRect(49, 320, 401, 50));
    QWidget* panel = f.control(QRect(600, 0, 0, 0));
    QWidget* nested = f.control(QRect(60, 400, 100, 50), panel);
    f.open();
    f.bar->Reposition(310);
    EXPECT_EQ(above->geometry(), QRect(50, 10, 400, 110));
    EXPECT_EQ(below->geometry(), QRect(100, 510, 200, 40));
    EXPECT_EQ(wider->geometry(), QRect(49, 320, 401, 50));
    EXPECT_EQ(nested->geometry(), QRect(60, 400, 100, 50));
    EXPECT_EQ(f.moved, std::vector<int>{10});
}

// A control's side is fixed at its first move and then reused, even when code puts the control
// across the bar. Code that rearranges controls has to call ResetDocks before the next move, or
// they shrink where they should grow.
TEST(Splitter, SidesAreRememberedUntilResetDocks) {
    SplitFixture f(QRect(0, 300, 500, 12), 0, 0);
    QWidget* c = f.control(QRect(0, 400, 500, 100));
    f.open([&] { f.bar->Attach(c, false); });
    f.bar->Reposition(310);
    EXPECT_EQ(c->geometry(), QRect(0, 410, 500, 90));
    c->setGeometry(0, 50, 500, 100);  // code moves it above the bar
    f.bar->Reposition(320);
    EXPECT_EQ(c->geometry(), QRect(0, 60, 500, 90));  // still handled as after
    f.bar->ResetDocks();
    f.bar->Reposition(330);
    EXPECT_EQ(c->geometry(), QRect(0, 60, 500, 100));  // now before: it grows
}

// Neither call may report a Moved, not even one of zero. A disabled bar also drops its cursor and
// paints no dots; the pixel tested is the middle one, 500 / 2 = 250.
TEST(Splitter, RepositionToItselfOrWhileDisabledDoesNothing) {
    SplitFixture f(QRect(0, 300, 500, 12), 0, 0);
    f.open();
    f.bar->Reposition(f.bar->Position());
    EXPECT_TRUE(f.moved.empty());
    f.bar->setEnabled(false);
    f.bar->Reposition(340);
    EXPECT_EQ(f.bar->y(), 300);
    EXPECT_TRUE(f.moved.empty());
    enter(f.bar);
    EXPECT_FALSE(f.bar->testAttribute(Qt::WA_SetCursor));
    const QImage img = render(f.bar);
    EXPECT_NE(at(img, 250, 6), "#333333");
}

// The same rules hold along x. The drag asks for 200 - 150 = 50 but stops at the margin of 100, so
// Moved reports -100. The right control gains that width, 388 + 100 = 488, and its right edge
// stays at 600.
TEST(Splitter, AVerticalBarMovesSideways) {
    SplitFixture f(QRect(200, 0, 12, 400), 100, 100);
    QWidget* left = f.control(QRect(0, 0, 200, 400));
    QWidget* right = f.control(QRect(212, 0, 388, 400));
    f.open([&] {
        f.bar->Attach(left, false);
        f.bar->Attach(right, false);
    });
    f.dragBy(-150);
    EXPECT_EQ(f.bar->x(), 100);
    EXPECT_EQ(left->geometry(), QRect(0, 0, 100, 400));
    EXPECT_EQ(right->geometry(), QRect(112, 0, 488, 400));
    EXPECT_EQ(f.moved, std::vector<int>{-100});
}
