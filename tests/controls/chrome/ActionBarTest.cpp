// ActionBar: button list, Open step, mouse sequences, tool tips, the resize thumb and the
// painted looks.

#include "ChromeTestSupport.h"

#include "controls/chrome/ActionBar.h"
#include "controls/chrome/ActionBarButton.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

using namespace ChromeTest;

namespace {

// Exercises the action bar through its public state, simulated mouse input and rendered pixels.
// The model tests use a bare bar, while the others open it in a window, because opening runs the
// owner's handler and settles the size and limits. A fixture records what the bar reports as short
// strings, so a test compares one list against the whole mouse sequence. Most positions follow
// from standard buttons 30 pixels wide, laid out from the left edge in a bar 20 pixels high.
QPixmap solid(QSize size, QColor c) {
    QPixmap pm(size);
    pm.fill(c);
    return pm;
}

// The side is set before the button is handed to the bar, which counts right-hand buttons as they
// are added.
std::shared_ptr<ActionBarButton> picture(const QString& id, bool right = false) {
    auto b = std::make_shared<ActionBarButton>(id, solid(QSize(16, 16), QColor(0x10, 0x20, 0x30)));
    b->isRight = right;
    return b;
}

// Without a picture the button draws its identifier, and its width is only known once it has been
// painted.
std::shared_ptr<ActionBarButton> text(const QString& id) {
    return std::make_shared<ActionBarButton>(id);
}

// A bar in a shown window; configure runs as the owner's Open handler.
struct BarFixture {
    ChromeHost host;
    // The host is the Qt parent of the bar and deletes it, so the fixture does not. It is declared
    // first because this initialiser needs it.
    ActionBar* bar = new ActionBar(&host);
    std::vector<QString> events;

    explicit BarFixture(int width = 300, std::function<void(ActionBar*)> configure = {}) {
        // The height asked for is 30, but opening brings it to 20, so a pointer at y 25 is already
        // below the bar.
        bar->setGeometry(10, 100, width, 30);
        bar->Open = [this, configure] {
            // An empty std::function throws when called, and the default argument is empty, so it
            // is tested first.
            if (configure) configure(bar);
        };
        bar->AddButtonPressed = [this] { events.push_back("add"); };
        bar->RemoveButtonPressed = [this] { events.push_back("remove"); };
        bar->ActionButtonAction = [this] { events.push_back("action"); };
        bar->CustomButtonPressed = [this](const QString& id) { events.push_back("custom:" + id); };
        bar->Resized = [this](int d) { events.push_back("resized:" + QString::number(d)); };
        bar->VerticalResized = [this](int d) { events.push_back("vresized:" + QString::number(d)); };
        // Comes last because opening runs the Open handler: the callbacks and the geometry have to
        // be in place by then.
        host.open();
    }
};

// add 0..30, remove 30..60, action 60..90, custom "One" 90..120, custom "Two" 120..150.
void fullBar(ActionBar* b) {
    b->hasAddButton = b->hasRemovebutton = b->hasActionMenu = true;
    b->AddButton(picture("One"));
    b->AddButton(picture("Two"));
}

}  // namespace

TEST(ActionBarModel, RemoveButtonPassesOverTheSecondOfAdjacentMatches) {
    ActionBar bar;
    for (const char* id : {"A", "a", "B", "A"}) bar.AddButton(text(id));
    // The list is A, a, B, A. Taking out index 0 moves "a" into its place, and the pass goes on at
    // index 1, now B, so "a" is never looked at. The last A is still found and removed, which
    // leaves a and B.
    bar.RemoveButton("a");
    ASSERT_EQ(bar.customButtons.size(), 2u);
    EXPECT_EQ(bar.customButtons[0]->identifier(), "a");
    EXPECT_EQ(bar.customButtons[1]->identifier(), "B");

    // A name that matches nothing leaves the list and hasCustomButtons as they were.
    bar.RemoveButton("nothing");
    EXPECT_EQ(bar.customButtons.size(), 2u);
    EXPECT_TRUE(bar.hasCustomButtons);
}

TEST(ActionBarModel, RemovingKeepsTheRightCountAndIgnoresCase) {
    ActionBar bar;
    bar.AddButton(picture("EditRecord", true));
    bar.AddButton(picture("Next", true));
    EXPECT_EQ(bar.mRightCount, 2);
    bar.RemoveButton("editrecord");
    ASSERT_EQ(bar.customButtons.size(), 1u);
    EXPECT_EQ(bar.customButtons[0]->identifier(), "Next");
    // One button is left but the count stays 2: adding raises it and removing does not lower it,
    // so it is not the number of right-hand buttons now in the list.
    EXPECT_EQ(bar.mRightCount, 2);
}

TEST(ActionBarModel, ButtonIconGivesTheFirstMatchItsPicture) {
    ActionBar bar;
    bar.AddButton(text("Export"));
    bar.AddButton(text("export"));
    const QPixmap pm = solid(QSize(16, 16), Qt::red);
    // Both identifiers match when case is ignored; the search stops at the first, so the second
    // keeps its null picture.
    bar.ButtonIcon("EXPORT", pm);
    EXPECT_FALSE(bar.customButtons[0]->icon().isNull());
    EXPECT_TRUE(bar.customButtons[1]->icon().isNull());
    bar.ButtonIcon("missing", pm);  // repaints only
    EXPECT_TRUE(bar.customButtons[1]->icon().isNull());
}

TEST(ActionBarModel, IconWithMaskIsComposedAt12PixelsEveryCall) {
    QImage mask(40, 40, QImage::Format_RGB32);
    mask.fill(Qt::white);
    // Black in the mask means opaque and white means transparent. The painter is a temporary that
    // ends with this statement, so the mask is finished before it is turned into a pixmap.
    QPainter(&mask).fillRect(0, 0, 20, 40, Qt::black);  // left half opaque
    ActionBarButton b("Masked", solid(QSize(40, 40), QColor(0, 0, 255)), QPixmap::fromImage(mask));
    const QPixmap a = b.icon(), c = b.icon();
    EXPECT_EQ(a.size(), QSize(12, 12));
    // Different cache keys show that two calls give two separate pixmaps, so a caller cannot use
    // the key to tell whether the picture changed.
    EXPECT_NE(a.cacheKey(), c.cacheKey());
    const QImage img = a.toImage();
    // The black half covers columns 0 to 5 of the 12. Columns 1 and 10 lie well away from the edge
    // between the halves, where scaling could blend the two.
    EXPECT_EQ(qAlpha(img.pixel(1, 6)), 255);
    EXPECT_EQ(qBlue(img.pixel(1, 6)), 255);
    EXPECT_EQ(qAlpha(img.pixel(10, 6)), 0);

    // A mask without a picture gives no icon, and a picture without a mask keeps its own size, 20
    // by 20 here, instead of being brought to 12.
    ActionBarButton maskOnly("M", QPixmap(), QPixmap::fromImage(mask));
    EXPECT_TRUE(maskOnly.icon().isNull());
    ActionBarButton plain("P", solid(QSize(20, 20), Qt::red));
    EXPECT_EQ(plain.icon().size(), QSize(20, 20));
    EXPECT_EQ(plain.w, 30);
    EXPECT_TRUE(plain.enabled);
}

TEST(ActionBarOpen, WidthLimitsCountLayoutFlagsAndListedButtons) {
    struct Case {
        const char* name;
        bool layoutFlags;  // add and remove switched on before Open, else in the handler
        int minimum, width, maximum;
    };
    // Both bars end up with add, remove and two listed buttons, and 4 times 30 is 120. When the
    // flags are already on before opening, the result is 150. Either way the width of 100 set
    // above is raised to the minimum, and the maximum equals it.
    for (const Case& c : {Case{"layout", true, 150, 150, 150}, Case{"handler", false, 120, 120, 120}}) {
        ChromeHost host;
        auto* bar = new ActionBar(&host);
        bar->setGeometry(0, 0, 100, 30);
        bar->hasAddButton = bar->hasRemovebutton = c.layoutFlags;
        bar->Open = [bar] {
            bar->hasAddButton = bar->hasRemovebutton = true;
            bar->AddButton(text("One"));
            bar->AddButton(text("Two"));
        };
        host.open();
        EXPECT_EQ(bar->minimumWidth, c.minimum) << c.name;
        EXPECT_EQ(bar->width(), c.width) << c.name;
        EXPECT_EQ(bar->maximumWidth, c.maximum) << c.name;
        EXPECT_EQ(bar->height(), 20) << c.name;
        EXPECT_EQ(bar->mouseDownOnCustomButton, -1);
    }
}

TEST(ActionBarMouse, ButtonsFireAtTheReleaseOverThePressedButton) {
    struct Case {
        const char* name;
        QPoint press, dragTo, release;
        std::vector<QString> events;
    };
    // Two cases need care. A pointer left of the bar but within its height still counts as over
    // the add button, so that release fires. A release does not update what the pointer is over:
    // after a drag out to 200, releasing at 110 without a move back fires nothing.
    const Case cases[] = {
        {"click add", {15, 10}, {16, 10}, {16, 10}, {"add"}},
        {"click remove", {45, 10}, {46, 10}, {46, 10}, {"remove"}},
        {"add dragged to remove", {15, 10}, {45, 10}, {45, 10}, {}},
        {"add dragged off the left edge in the band", {15, 10}, {-20, 10}, {-20, 10}, {"add"}},
        {"add dragged below the bar", {15, 10}, {15, 25}, {15, 25}, {}},
        {"between add and remove", {30, 10}, {30, 10}, {30, 10}, {}},
        {"action fires at the press", {75, 10}, {200, 10}, {200, 10}, {"action"}},
        {"click custom", {135, 10}, {136, 10}, {136, 10}, {"custom:Two"}},
        {"custom dragged out", {105, 10}, {200, 10}, {200, 10}, {}},
        {"custom dragged out and back", {105, 10}, {200, 10}, {110, 10}, {}},
        {"empty part of the bar", {250, 10}, {251, 10}, {251, 10}, {}},
    };
    // The state is checked after cases that fire nothing too, since a flag left over would make
    // the next press or paint wrong.
    for (const Case& c : cases) {
        BarFixture f(300, fullBar);
        press(f.bar, c.press);
        dragTo(f.bar, c.dragTo);
        release(f.bar, c.release);
        EXPECT_EQ(f.events, c.events) << c.name;
        EXPECT_FALSE(f.bar->mouseDownOnAddButton || f.bar->mouseOverAddButton) << c.name;
        EXPECT_FALSE(f.bar->mouseDownOnRemoveButton || f.bar->mouseOverRemoveButton) << c.name;
        EXPECT_FALSE(f.bar->mouseDownOnActionButton) << c.name;
        EXPECT_EQ(f.bar->mouseDownOnCustomButton, -1) << c.name;
        EXPECT_EQ(f.bar->mouseOverCustomButton, -1) << c.name;
    }
}

TEST(ActionBarMouse, PressStateFollowsThePointer) {
    BarFixture f(300, fullBar);
    // x 105 falls in 90..120, the first custom button, which is index 0; -1 stands for none.
    press(f.bar, {105, 10});
    EXPECT_EQ(f.bar->mouseDownOnCustomButton, 0);
    EXPECT_EQ(f.bar->mouseOverCustomButton, 0);
    dragTo(f.bar, {200, 10});
    EXPECT_EQ(f.bar->mouseOverCustomButton, -1);
    // Unlike the table case that releases straight at 110, a move back comes first here. It marks
    // the button as under the pointer again, so the release fires.
    dragTo(f.bar, {110, 10});
    EXPECT_EQ(f.bar->mouseOverCustomButton, 0);
    release(f.bar, {110, 10});
    EXPECT_EQ(f.events, std::vector<QString>{"custom:One"});

    // A later press on add dragged over the custom button does not press that button.
    press(f.bar, {15, 10});
    dragTo(f.bar, {105, 10});
    // A drag follows only the button that was pressed, so passing over another one neither marks
    // nor fires it.
    EXPECT_EQ(f.bar->mouseOverCustomButton, -1);
    EXPECT_FALSE(f.bar->mouseOverRemoveButton);
    release(f.bar, {105, 10});
    EXPECT_EQ(f.events.size(), 1u);
}

TEST(ActionBarMouse, TheActionButtonStaysPressedUntilTheRelease) {
    BarFixture f(300, fullBar);
    press(f.bar, {75, 10});
    EXPECT_EQ(f.events, std::vector<QString>{"action"});
    EXPECT_TRUE(f.bar->mouseDownOnActionButton);
    // The action button has already fired, so leaving it has no effect. It keeps its pressed look
    // until the release, which adds no second event.
    dragTo(f.bar, {200, 10});
    EXPECT_TRUE(f.bar->mouseDownOnActionButton);
    release(f.bar, {200, 10});
    EXPECT_FALSE(f.bar->mouseDownOnActionButton);
    EXPECT_EQ(f.events.size(), 1u);
}

TEST(ActionBarMouse, ReleaseSwallowedByAMenuEndsThePressAtTheNextMove) {
    BarFixture f(300, fullBar);
    press(f.bar, {75, 10});
    // Qt Test keeps the buttons it holds down in this variable. Clearing it without sending a
    // release makes the next move arrive with no button down, which is how the bar learns that the
    // press is over.
    QTestPrivate::qtestMouseButtons = Qt::NoButton;  // the menu took the release
    hover(f.bar, {200, 10});
    EXPECT_FALSE(f.bar->mouseDownOnActionButton);
    EXPECT_FALSE(f.bar->isPressTaken());
}

TEST(ActionBarMouse, DisabledButtonsTakeNoPress) {
    BarFixture f(300, [](ActionBar* b) {
        fullBar(b);
        b->RemoveButtonEnabled = false;
        // fullBar has to run first, since index 1 exists only once both custom buttons are in the
        // list.
        b->customButtons[1]->enabled = false;
        b->RemoveButtonHelp = "Remove selected filter";
    });
    click(f.bar, {45, 10});
    click(f.bar, {135, 10});
    EXPECT_TRUE(f.events.empty());
    // Disabling stops presses, not help: the tool tip still appears.
    hover(f.bar, {45, 10});
    EXPECT_EQ(f.bar->mTooltipMessage, "Remove selected filter");
}

TEST(ActionBarMouse, AListChangedDuringAPressFiresNothing) {
    BarFixture f(300, fullBar);
    // Pressed on "Two", index 1 at 120..150.
    press(f.bar, {135, 10});
    f.bar->RemoveButton("One");  // "Two" now stands at index 0
    f.bar->AddButton(picture("Three"));
    // "Three" has taken index 1 and stands under the pointer. Going by the index alone would fire
    // the wrong button, so a change in the list during a press cancels it.
    release(f.bar, {135, 10});
    EXPECT_TRUE(f.events.empty());
    EXPECT_EQ(f.bar->mouseDownOnCustomButton, -1);
}

TEST(ActionBarTooltips, ShowOnceHideAwayAndStayHiddenOnAStraightReturn) {
    BarFixture f(300, [](ActionBar* b) {
        fullBar(b);
        b->AddButtonHelp = "Add a new filter";
        b->customButtons[0]->setTooltip("First");
    });
    // The message field holds the tool tip last chosen, so it shows what each move decided: a
    // button with help sets it, while a button without help or the empty part of the bar clears
    // it.
    hover(f.bar, {15, 10});
    EXPECT_EQ(f.bar->mTooltipMessage, "Add a new filter");
    hover(f.bar, {105, 10});
    EXPECT_EQ(f.bar->mTooltipMessage, "First");
    hover(f.bar, {135, 10});  // no tool tip of its own: the scan stops there and shows none
    EXPECT_EQ(f.bar->mTooltipMessage, "");
    hover(f.bar, {15, 10});
    leave(f.bar);
    EXPECT_EQ(f.bar->mTooltipMessage, "Add a new filter");  // kept, so coming back shows nothing new
    hover(f.bar, {250, 10});
    EXPECT_EQ(f.bar->mTooltipMessage, "");
}

TEST(ActionBarThumb, WidthFollowsTheThumbWithinItsLimits) {
    BarFixture f(200, [](ActionBar* b) {
        b->hasResizeThumb = true;
        // Set in the handler because opening otherwise derives the limits from the buttons and the
        // current width.
        b->minimumWidth = 200;
        b->maximumWidth = 350;
    });
    hover(f.bar, {190, 10});
    EXPECT_TRUE(f.bar->mouseOverResizeThumb);
    EXPECT_EQ(f.bar->cursor().shape(), Qt::SplitHCursor);
    press(f.bar, {190, 10});
    // This would make the bar 190 wide, below the minimum, so the step is dropped and raises no
    // event.
    dragTo(f.bar, {180, 10});
    EXPECT_EQ(f.bar->width(), 200);
    // Measured from the press at 190, not from the refused 180: 200 - 190 gives 10 and a width of
    // 210. The next move adds 205 - 200 = 5, which makes 215.
    dragTo(f.bar, {200, 10});
    dragTo(f.bar, {205, 10});
    release(f.bar, {205, 10});
    EXPECT_EQ(f.bar->width(), 215);
    EXPECT_EQ(f.events, (std::vector<QString>{"resized:10", "resized:5"}));

    hover(f.bar, {100, 10});
    EXPECT_FALSE(f.bar->mouseOverResizeThumb);
    EXPECT_EQ(f.bar->cursor().shape(), Qt::ArrowCursor);
}

// With no limits set by the handler, opening leaves the maximum at the current width of 200. The
// drag of 30 is refused whole, and no event is raised.
TEST(ActionBarThumb, OpenDefaultLimitCannotWiden) {
    BarFixture f(200, [](ActionBar* b) { b->hasResizeThumb = true; });
    hover(f.bar, {190, 10});
    press(f.bar, {190, 10});
    dragTo(f.bar, {220, 10});
    release(f.bar, {220, 10});
    EXPECT_EQ(f.bar->width(), 200);
    EXPECT_TRUE(f.events.empty());
}

TEST(ActionBarThumb, VerticalModeMovesTheTopWithThePointer) {
    BarFixture f(200, [](ActionBar* b) {
        b->hasResizeThumb = b->resizeVertical = true;
        b->minimumHeight = 50;
        b->maximumHeight = 150;
    });
    hover(f.bar, {190, 10});
    EXPECT_EQ(f.bar->cursor().shape(), Qt::SplitVCursor);
    press(f.bar, {190, 10});
    // Positions are relative to the bar, which moves during the drag, so each one has to be read
    // against the bar's current top. The press was at 100 + 10 = 110 in the window and this is
    // 120, so the top goes from 100 to 110.
    dragTo(f.bar, {190, 20});  // the pointer 10 lower
    EXPECT_EQ(f.bar->y(), 110);
    dragTo(f.bar, {190, 15});  // 15 lower than at the press: the bar has moved 10
    EXPECT_EQ(f.bar->y(), 115);
    // A step past the limit is dropped, not cut down to fit: the top stays at 115 and no third
    // event follows.
    dragTo(f.bar, {190, 60});  // beyond maximumHeight
    release(f.bar, {190, 60});
    EXPECT_EQ(f.bar->y(), 115);
    EXPECT_EQ(f.events, (std::vector<QString>{"vresized:10", "vresized:5"}));
}

TEST(ActionBarPaint, AddAndRemoveLooks) {
    BarFixture f(300, [](ActionBar* b) {
        b->hasAddButton = b->hasRemovebutton = true;
        b->RemoveButtonEnabled = false;
    });
    QImage img = render(f.bar);
    // The pairs of points are opposite corners: the bar of the plus reaches from 12,9 to 19,10 and
    // its stem from 15,6 to 16,13.
    EXPECT_EQ(at(img, 12, 9), "#353535");   // plus bar
    EXPECT_EQ(at(img, 19, 10), "#353535");
    EXPECT_EQ(at(img, 15, 6), "#353535");   // plus stem
    EXPECT_EQ(at(img, 16, 13), "#353535");
    EXPECT_EQ(at(img, 12, 11), "#ececec");  // shadow
    // The remove button starts at 30, so its glyph begins at 30 + 12 = 42, the same offset as in
    // the add button.
    EXPECT_EQ(at(img, 42, 9), "#bababa");   // disabled minus
    EXPECT_EQ(at(img, 30, 5), "#a5a4a5");   // separators
    EXPECT_EQ(at(img, 60, 5), "#a5a4a5");
    EXPECT_EQ(at(img, 31, 5), "#f2f3f2");   // highlight
    EXPECT_EQ(at(img, 100, 0), "#a0a5aa");  // border
    EXPECT_EQ(at(img, 100, 19), "#a0a5aa");
    EXPECT_EQ(at(img, 299, 10), "#a0a5aa");

    // Set directly instead of through a press, so only the painting is under test. Both flags are
    // set, as they are while the pointer rests on the pressed button.
    f.bar->mouseDownOnAddButton = f.bar->mouseOverAddButton = true;
    img = render(f.bar);
    EXPECT_EQ(at(img, 5, 3), "#969696");
    EXPECT_EQ(at(img, 5, 15), "#888888");
    EXPECT_EQ(at(img, 30, 5), "#707070");
    EXPECT_EQ(at(img, 5, 19), "#a0a5aa");  // the border stays on top
}

TEST(ActionBarPaint, GearAtStandardDensityPictureAtDouble) {
    BarFixture f(300, [](ActionBar* b) { b->hasActionMenu = true; });  // the button spans 0..30
    QImage img = render(f.bar);
    EXPECT_EQ(at(img, 11, 9), "#b6b6b6");  // gear body
    EXPECT_EQ(at(img, 12, 9), "#eeeeee");  // hole
    EXPECT_EQ(at(img, 24, 10), "#323131");  // arrow
    EXPECT_EQ(at(img, 30, 5), "#a5a4a5");

    f.bar->mouseDownOnActionButton = true;
    img = render(f.bar);
    EXPECT_EQ(at(img, 11, 9), "#808080");
    EXPECT_EQ(at(img, 12, 9), "#888888");
    EXPECT_EQ(at(img, 5, 15), "#888888");

    f.bar->mouseDownOnActionButton = false;
    // At double density the drawn gear gives way to a picture, so exact colours are no longer
    // compared.
    img = render(f.bar, 2);
    int gearBody = 0, dark = 0;
    // Only the action button is scanned: it is 30 wide, which is 60 device pixels at this density.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < 60; ++x) {
            const QColor c(img.pixel(x, y));
            if (c.name() == "#b6b6b6") ++gearBody;
            if (c.red() < 0x60 && c.green() < 0x60) ++dark;
        }
    // None of the drawn gear's body colour may remain, while enough dark pixels must show that
    // something was painted in its place.
    EXPECT_EQ(gearBody, 0);
    EXPECT_GT(dark, 40);  // the picture
}

TEST(ActionBarPaint, TextButtonWidthsAreWrittenAtPaint) {
    BarFixture f(400, [](ActionBar* b) {
        b->hasAddButton = b->hasRemovebutton = b->hasActionMenu = true;
        b->AddButton(text("Export"));
        b->AddButton(text(""));
        b->AddButton(std::make_shared<ActionBarButton>("", QPixmap(), QPixmap(), QString(), 0, QPixmap(),
                                                       Color(255, 0, 0), true));
        b->AddButton(std::make_shared<ActionBarButton>("", QPixmap(), QPixmap(), QString(), 0,
                                                       solid(QSize(12, 12), Qt::blue)));
    });
    // The widths are read only after this call, because painting is what measures the text and
    // writes them.
    render(f.bar);
    // Must match the font the bar paints with, or the measured width would differ from the
    // button's.
    const QFont bold = [] {
        QFont font(QStringLiteral("Lucida Grande"));
        font.setPixelSize(11);
        font.setBold(true);
        return font;
    }();
    // The label is painted in capitals, so "EXPORT" is measured, rounded up to a whole pixel, with
    // 16 added. An empty label therefore gives exactly 16.
    const int exportWidth = static_cast<int>(std::ceil(QFontMetricsF(bold).horizontalAdvance("EXPORT"))) + 16;
    EXPECT_EQ(f.bar->customButtons[0]->w, exportWidth);
    EXPECT_EQ(f.bar->customButtons[1]->w, 16);
    EXPECT_EQ(f.bar->customButtons[2]->w, 30);
    EXPECT_EQ(f.bar->customButtons[3]->w, 32);
    // The three standard buttons take 90 pixels, and the second custom button starts where the
    // first one ends.
    EXPECT_EQ(f.bar->customButtonLeft(1), 90 + exportWidth);
    // Rendered again now that the widths are written; a separator is expected at the left edge of
    // the second and of the third custom button.
    const QImage img = render(f.bar);
    EXPECT_EQ(at(img, 90 + exportWidth, 5), "#a5a4a5");
    EXPECT_EQ(at(img, 90 + exportWidth + 16, 5), "#a5a4a5");
}

TEST(ActionBarPaint, NavigationButtonsLineUpAtTheRightEdge) {
    BarFixture f(300, [](ActionBar* b) {
        b->hasNavigationButtons = true;
        for (const char* id : {"F", "P", "N", "L"}) b->AddButton(picture(id, true));
    });
    // Four buttons of 30 take 120 pixels, so the row starts at 300 - 120 = 180.
    EXPECT_EQ(f.bar->customRowStart(), 180);
    const QImage img = render(f.bar);
    for (int x : {180, 210, 240, 270}) EXPECT_EQ(at(img, x, 5), "#a5a4a5") << x;
    // A picture of 16 is centred in a button of 30, which leaves 7 on each side: 180 + 7 = 187 is
    // its first column. In a bar 20 high it starts at row 2. Column 186 must still be background.
    for (int x : {187, 217, 247, 277}) EXPECT_EQ(at(img, x, 2), "#102030") << x;
    EXPECT_NE(at(img, 186, 2), "#102030");
}
