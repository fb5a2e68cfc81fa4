// Colour well: margins and prompt at open, colour from code and text, the chooser, the
// drag of the colour, drops and the dimmed look.

#include "ChromeTestSupport.h"

#include "controls/chrome/SmartColorWell.h"
#include "tests/support/TestUiService.h"

#include <QMimeData>
#include <gtest/gtest.h>

using namespace ChromeTest;

namespace {

// Records drags instead of running the platform's drag loop.
class RecordingWell : public SmartColorWell {
public:
    using SmartColorWell::SmartColorWell;
    // The hex text and the rectangle of each drag, in the order they were started.
    std::vector<std::pair<QString, QRect>> drags;

protected:
    // Returns at once, so a test can go on sending moves and the release after a drag has started.
    void startColorDrag(const QString& text, const QRect& rect) override { drags.emplace_back(text, rect); }
};

struct WellFixture {
    // The host must be declared before the well, because members are initialised in this order and
    // the well takes the host as its parent. The host then also deletes the well.
    ChromeHost host;
    RecordingWell* well = new RecordingWell(&host);
    std::vector<Color> changes;
    std::vector<QString> events;

    explicit WellFixture(QSize size = QSize(36, 22)) {
        // The offset of (50, 60) makes positions in the host differ from positions in the well, so
        // a mix-up of the two shows in the drag rectangles.
        well->setGeometry(QRect(QPoint(50, 60), size));
        // The handlers hold a pointer to this fixture, so it must stay where it was constructed
        // and not be copied or moved.
        well->ColorChange = [this](const Color& c) { changes.push_back(c); };
        well->MouseDown = [this](int x, int y) { events.push_back(QString("down %1,%2").arg(x).arg(y)); };
        well->MouseUp = [this](int x, int y) { events.push_back(QString("up %1,%2").arg(x).arg(y)); };
    }
    // Opening is a separate step so that a test can set fields first and see what opening does to
    // them.
    void open() { host.open(); }
};

}  // namespace

TEST(SmartColorWell, OpenSettlesMarginAndPrompt) {
    struct Case {
        int height, margin, expected;
    };
    // A margin of 0 is replaced according to the height, 2 at 19 pixels and 5 at 20. A negative
    // margin becomes 0 and a positive one is kept.
    for (const Case& c : {Case{19, 0, 2}, Case{20, 0, 5}, Case{22, -3, 0}, Case{22, 4, 4}}) {
        WellFixture f(QSize(36, c.height));
        f.well->Margin = c.margin;
        f.well->PickerPromptText = "Set before";
        f.open();
        EXPECT_EQ(f.well->Margin, c.expected) << c.height << " " << c.margin;
        // Opening overwrites a prompt set earlier with the default one. A prompt of one's own has
        // to be set in the Open handler, which runs after that, as shown below.
        EXPECT_EQ(f.well->PickerPromptText, "Pick a color:");
        EXPECT_TRUE(f.well->acceptDrops());
    }
    WellFixture f;
    f.well->Open = [&f] { f.well->PickerPromptText = "Text colour:"; };
    f.open();
    EXPECT_EQ(f.well->PickerPromptText, "Text colour:");
}

TEST(SmartColorWell, SetColorRaisesOnlyOnAChange) {
    WellFixture f;
    f.open();
    // A new well is already black, so this is no change and raises nothing.
    f.well->setColor(Color(0, 0, 0));
    EXPECT_TRUE(f.changes.empty());
    f.well->setColor(Color(1, 2, 3));
    EXPECT_EQ(f.changes, std::vector<Color>{Color(1, 2, 3)});
    // Setting a colour from code replaces the remembered text with a marker, so hex text that
    // comes next is not skipped as a repeat of an older one.
    EXPECT_EQ(f.well->lastColorAsHexString, "?");
    f.well->ColorSelected = Color(9, 9, 9);  // a direct assignment raises nothing
    EXPECT_EQ(f.changes.size(), 1u);
}

TEST(SmartColorWell, HexTextToColour) {
    struct Case {
        const char* text;
        Color expected;  // the start colour (10, 20, 30) when the text is refused
        bool raised;
    };
    const Color start(10, 20, 30);
    // Digits are read as one number with blue in the lowest byte, so short text fills from the
    // right: "#FFF" is 0x000FFF, or (0, 15, 255). In "#1234567" the red part is 0x123 = 291, held
    // at 255, followed by 0x45 and 0x67. A "#" is ignored even in the middle, and so is white
    // space around the text.
    const Case cases[] = {
        {"#ff8800", Color(255, 136, 0), true},
        {"FF8800", Color(255, 136, 0), true},
        {"FF#8800", Color(255, 136, 0), true},
        {" #FF8800\n", Color(255, 136, 0), true},
        {"#FF", Color(0, 0, 255), true},
        {"#FFF", Color(0, 15, 255), true},
        {"#0A141E", start, false},              // the same colour
        {"#1234567", Color(255, 0x45, 0x67), true},  // red above 255 is held at 255
        {"#FFFFFFFFFFFFFFFFFFFF", Color(255, 255, 255), true},
        {"&hFF0000", start, false},             // not a colour
        {"xyz", start, false},
        {"#12zz", start, false},
        {"", start, false},
        {"?", start, false},                    // the marker setColor leaves
    };
    for (const Case& c : cases) {
        WellFixture f;
        f.open();
        f.well->setColor(start);
        // Setting the start colour raised a change of its own, which must not be counted with the
        // one under test.
        f.changes.clear();
        f.well->setColorFromHexString(QString::fromLatin1(c.text));
        EXPECT_EQ(f.well->getColor(), c.expected) << c.text;
        EXPECT_EQ(f.changes.size(), c.raised ? 1u : 0u) << c.text;
    }
}

TEST(SmartColorWell, TheSameTextTwiceIsAppliedOnce) {
    WellFixture f;
    f.open();
    f.well->setColorFromHexString("#112233");
    // A direct assignment leaves the remembered text alone. The second "#112233" therefore counts
    // as a repeat and is skipped, although the colour has changed since.
    f.well->ColorSelected = Color(7, 7, 7);
    f.well->setColorFromHexString("#112233");
    EXPECT_EQ(f.well->getColor(), Color(7, 7, 7));

    WellFixture fresh;
    fresh.open();
    fresh.well->setColorFromHexString("");
    EXPECT_TRUE(fresh.changes.empty());
}

TEST(SmartColorWell, HexTextRoundTrips) {
    WellFixture a, b;
    a.well->ColorSelected = Color(0, 10, 255);
    // Each channel takes two upper-case digits, so 10 becomes 0A; without the leading zeros the
    // text would be read back as another colour.
    EXPECT_EQ(a.well->getColorAsHexString(), "#000AFF");
    b.well->setColorFromHexString(a.well->getColorAsHexString());
    EXPECT_EQ(b.well->getColor(), Color(0, 10, 255));
}

TEST(SmartColorWell, AClickAsksForAColour) {
    struct Case {
        const char* name;
        // An empty optional stands for a cancelled chooser.
        std::optional<Color> answer;
        Color after;
        size_t raised;
    };
    const Color start(10, 20, 30);
    // Confirming raises ColorChange even if the colour is the same, unlike setColor, which stays
    // silent then. Cancelling keeps the colour and raises nothing.
    for (const Case& c : {Case{"confirmed", Color(1, 2, 3), Color(1, 2, 3), 1},
                          Case{"confirmed unchanged", start, start, 1}, Case{"cancelled", std::nullopt, start, 0}}) {
        TestUiService ui;
        ui.colorAnswers.push_back(c.answer);
        WellFixture f;
        f.well->ColorSelected = start;
        f.open();
        click(f.well, {18, 11});
        ASSERT_EQ(ui.askedOf("color").size(), 1u) << c.name;
        EXPECT_EQ(ui.askedOf("color")[0].title, "Pick a color:");
        EXPECT_EQ(f.well->getColor(), c.after) << c.name;
        EXPECT_EQ(f.changes.size(), c.raised) << c.name;
        // The flag must be down again after the chooser closes, whether it was confirmed or
        // cancelled.
        EXPECT_FALSE(f.well->pickingColor);
        EXPECT_EQ(f.events, (std::vector<QString>{"down 18,11", "up 18,11"})) << c.name;
    }
}

TEST(SmartColorWell, AReleaseOutsideOpensNoChooser) {
    TestUiService ui;
    WellFixture f;
    f.open();
    press(f.well, {18, 11});
    EXPECT_TRUE(f.well->mouseDownAndWithin);
    dragTo(f.well, {36, 11});  // x = width is outside
    EXPECT_FALSE(f.well->mouseDownAndWithin);
    release(f.well, {36, 11});
    EXPECT_TRUE(ui.askedOf("color").empty());
    // The owner still hears of the release, with its position outside the well, although no
    // chooser opens.
    EXPECT_EQ(f.events.back(), "up 36,11");
}

TEST(SmartColorWell, TheColourIsDraggedWhenAllowedAndMovedFarEnough) {
    struct Case {
        const char* name;
        bool enableDrag;
        Qt::KeyboardModifiers mods;
        QPoint pressAt, moveTo;
        bool drags;
    };
    // Control or Alt allows a drag even where EnableColorDrag is off. The distance is judged on
    // each axis separately: (10, 10) to (13, 7) is more than 4 pixels in a straight line but 3 on
    // either axis, so it starts none. A press on the frame never starts one.
    const Case cases[] = {
        {"not allowed", false, Qt::NoModifier, {10, 10}, {20, 10}, false},
        {"control held", false, Qt::ControlModifier, {10, 10}, {14, 10}, true},
        {"alt held", false, Qt::AltModifier, {10, 10}, {10, 14}, true},
        {"allowed, 3 pixels", true, Qt::NoModifier, {10, 10}, {13, 7}, false},
        {"allowed, 4 pixels", true, Qt::NoModifier, {10, 10}, {6, 10}, true},
        {"press on the frame", true, Qt::NoModifier, {1, 1}, {20, 10}, false},
    };
    for (const Case& c : cases) {
        TestUiService ui;
        WellFixture f;
        f.well->EnableColorDrag = c.enableDrag;
        f.well->ColorSelected = Color(255, 136, 0);
        f.open();
        press(f.well, c.pressAt, c.mods);
        dragTo(f.well, c.moveTo);
        if (c.drags) dragTo(f.well, c.moveTo + QPoint(5, 0));  // one drag per press
        release(f.well, c.moveTo);
        EXPECT_EQ(f.well->drags.size(), c.drags ? 1u : 0u) << c.name;
        // A press ends in either a drag or the chooser. Where no drag started, the release inside
        // the well still counts as a click.
        EXPECT_EQ(ui.askedOf("color").size(), c.drags ? 0u : 1u) << c.name;
        if (c.drags) {
            EXPECT_EQ(f.well->drags[0].first, "#FF8800");
            // The rectangle is 12 x 12 around the pointer, in the host's coordinates. A move to
            // (14, 10) gives left 50 + 14 - 6 = 58 and top 60 + 10 - 6 = 64.
            EXPECT_EQ(f.well->drags[0].second, QRect(50 + c.moveTo.x() - 6, 60 + c.moveTo.y() - 6, 12, 12));
        }
    }
}

TEST(SmartColorWell, DroppedTextSetsTheColour) {
    WellFixture f;
    f.open();
    // The drop is sent even when the enter event was refused, so the image case also shows that
    // the drop handler itself ignores data without text.
    auto drop = [&f](const QMimeData& mime) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.well, &enter);
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.well, &dropped);
        return enter.isAccepted();
    };
    QMimeData text;
    text.setText("#00FF00");
    EXPECT_TRUE(drop(text));
    EXPECT_EQ(f.well->getColor(), Color(0, 255, 0));
    EXPECT_EQ(f.changes.size(), 1u);

    QMimeData image;
    image.setImageData(QImage(2, 2, QImage::Format_RGB32));
    EXPECT_FALSE(drop(image));
    EXPECT_EQ(f.changes.size(), 1u);
}

TEST(SmartColorWell, DimmedLooks) {
    const Color red(200, 30, 40);
    // Builds a new well for each look and runs the setup before opening, so the image shows the
    // well in its final state and no look affects the next.
    auto paint = [&](std::function<void(WellFixture&)> setup) {
        WellFixture f;
        f.well->ColorSelected = red;
        setup(f);
        f.open();
        return render(f.well);
    };
    // QColor::name, which at() uses, writes lower-case digits, so the well's upper-case text has
    // to be converted before comparing.
    const QString box = red.toHex().toLower();
    QImage img = paint([](WellFixture&) {});
    EXPECT_EQ(at(img, 0, 10), "#808080");  // outer frame
    EXPECT_EQ(at(img, 18, 11), box);
    EXPECT_LT(QColor(img.pixel(5, 8)).value(), red.toQColor().value());  // the box's darker edge

    img = paint([](WellFixture& f) { f.well->setEnabled(false); });
    // Half of the frame's 0x80 over white gives about 191, which is above the 0xB0 (176) asked for
    // here.
    EXPECT_GT(QColor(img.pixel(0, 10)).red(), 0xB0);  // half opacity over white
    EXPECT_EQ(at(img, 18, 11), box);                   // the box stays opaque

    img = paint([](WellFixture& f) {
        f.well->setEnabled(false);
        f.well->AlsoDimColor = true;
    });
    EXPECT_NE(at(img, 18, 11), box);

    // The pressed look depends on this flag alone, so it can be painted without any mouse event.
    // The middle must lose more than 100 of its value of 200.
    img = paint([](WellFixture& f) { f.well->mouseDownAndWithin = true; });
    EXPECT_LT(QColor(img.pixel(18, 11)).value(), red.toQColor().value() - 100);
}

// An inactive window dims the colour box too, although AlsoDimColor is not set; a disabled well
// keeps its box opaque in that case.
TEST(SmartColorWell, AWellInAnInactiveWindowIsDimmedWhole) {
    WellFixture f;
    f.well->ColorSelected = Color(200, 30, 40);
    f.open();
    ChromeHost other;
    other.open();
    if (f.well->isActiveWindow()) GTEST_SKIP() << "the platform keeps both windows active";
    EXPECT_TRUE(f.well->isDimmed());
    // #c81e28 is the undimmed colour (200, 30, 40), so any other value in the middle means the box
    // was dimmed.
    EXPECT_NE(at(render(f.well), 18, 11), "#c81e28");
}
