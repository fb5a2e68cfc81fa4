// What a style run remembers of its measures: the measures at scale 1 it keeps in itself,
// the others on its side. Every answer must equal a fresh measure of the run as it stands,
// whatever scale was asked before and whatever changed since.

#include "FTTestSupport.h"
#include "formattedtext/FTUtilities.h"

#include <functional>

namespace {

struct Fresh {
    double ascent, height, width;
};

// The run's measures taken directly, past every cache.
Fresh freshMeasures(const FTStyleRun& r, double scale) {
    return {double(std::int32_t(FTUtilities::getStringAscent(r, scale))), FTUtilities::getStringHeight(r, scale),
            FTUtilities::getStringWidth(r, 1, r.getLength(), scale)};
}

void expectFresh(FTStyleRun& r, double scale, const std::string& where) {
    const Fresh f = freshMeasures(r, scale);
    EXPECT_EQ(r.getAscent(scale), f.ascent) << where << " at " << scale;
    EXPECT_EQ(r.getHeight(scale), f.height) << where << " at " << scale;
    EXPECT_EQ(r.getWidth(scale, 0.0), f.width) << where << " at " << scale;
}

}  // namespace

// Layout measures runs whole at scale 1: such a run needs no side block for it.
TEST_F(FTFixture, ARunMeasuredWholeAtScaleOneKeepsItsMeasuresInItself) {
    auto r = run(QStringLiteral("SELECT"));
    expectFresh(*r, 1.0, "first");
    EXPECT_EQ(r->measured(), nullptr);
    EXPECT_TRUE(r->hasMeasures());
    expectFresh(*r, 1.0, "cached");
    r->getWidth(1, 3, 1.0, 0.0);  // a part: on the side
    EXPECT_NE(r->measured(), nullptr);
    r->reset();
    EXPECT_FALSE(r->hasMeasures());
    if constexpr (sizeof(void*) == 8) {
        // The measures and the named style are in the object it had before (152 bytes), so
        // that a run and its shared count still take one 176-byte block of the allocator.
        EXPECT_LE(sizeof(FTStyleRun), 152u);
    }
}

// Whatever order the scales are asked in, each answer is the fresh measure at that scale.
TEST_F(FTFixture, MeasuresAskedAtChangingScalesAreEachTheFreshMeasure) {
    const std::vector<std::vector<double>> orders = {
        {1.0, 2.0, 1.0}, {2.0, 1.0, 2.0}, {1.37, 1.0, 0.5, 1.0}, {1.0, 1.0, 3.0, 3.0, 1.0}, {0.0, 1.0}, {1.25, 1.25}};
    for (const auto& order : orders) {
        auto r = run(QStringLiteral("customer = 000001;"));
        std::string where;
        for (double scale : order) {
            where += std::to_string(scale) + " ";
            expectFresh(*r, scale, where);
        }
    }
    // A width asked at another scale does not disturb the ascent and height kept at scale 1.
    auto r = run(QStringLiteral("orders"));
    const Fresh one = freshMeasures(*r, 1.0);
    EXPECT_EQ(r->getAscent(1.0), one.ascent);
    EXPECT_EQ(r->getWidth(2.0, 0.0), freshMeasures(*r, 2.0).width);
    EXPECT_EQ(r->getWidth(1.0, 0.0), one.width);
    EXPECT_EQ(r->getHeight(1.0), one.height);
    EXPECT_EQ(r->getWidth(2.0, 0.0), freshMeasures(*r, 2.0).width);
}

// A run measured at one scale and asked at another gets the fresh measure, not the kept one.
TEST_F(FTFixture, AMeasureKeptAtScaleOneIsNotAnsweredAtAnotherScale) {
    auto r = run(QStringLiteral("WHERE"));
    r->getAscent(1.0);
    r->getHeight(1.0);
    r->getWidth(1.0, 0.0);
    r->unitAscent = 77;  // marks the kept values: a fresh measure differs from them
    r->unitHeight = 78;
    r->unitWidth = 79;
    EXPECT_EQ(r->getAscent(1.0), 77);
    EXPECT_EQ(r->getWidth(1.0, 0.0), 79);
    const Fresh two = freshMeasures(*r, 2.0);
    EXPECT_EQ(r->getWidth(2.0, 0.0), two.width);
    EXPECT_EQ(r->getAscent(2.0), two.ascent);
    EXPECT_EQ(r->getHeight(2.0), two.height);
    expectFresh(*r, 1.0, "back at 1");  // the change of scale dropped the marked values
}

// Regression: layout measures a run's width and then asks its height for the first time;
// that first question dropped the width, so the next layout (a key typed in the line, the
// field's bar appearing after a paste) shaped every run of the text again.
TEST_F(FTFixture, AFirstAskedAscentOrHeightKeepsTheWidthsMeasuredBefore) {
    for (const double asked : {1.0, 2.0}) {
        auto r = run(QStringLiteral("customer_id"));
        r->getWidth(1.0, 0.0);
        r->getWidth(1, 3, 1.0, 0.0);
        r->unitWidth = 79;  // marks the kept whole width: a fresh measure differs from it
        const double part = r->getWidth(1, 3, 1.0, 0.0);
        r->getHeight(asked);
        r->getAscent(asked);
        EXPECT_EQ(r->getWidth(1.0, 0.0), 79) << asked;
        EXPECT_EQ(r->getWidth(1, 3, 1.0, 0.0), part) << asked;
        const Fresh fresh = freshMeasures(*r, asked);
        EXPECT_EQ(r->getAscent(asked), fresh.ascent) << asked;
        EXPECT_EQ(r->getHeight(asked), fresh.height) << asked;
    }
}

// Every change of what the run measures drops the measures it keeps.
TEST_F(FTFixture, ARunWhoseTextOrLookChangesLosesItsKeptMeasures) {
    const std::vector<std::pair<std::string, std::function<void(FTStyleRun&)>>> changes = {
        {"setText", [](FTStyleRun& r) { r.setText(QStringLiteral("a much longer text than before"), -1); }},
        {"appendText", [](FTStyleRun& r) { r.appendText(QStringLiteral(" and more")); }},
        {"deleteText", [](FTStyleRun& r) { r.deleteText(r.getStartPosition() + 1); }},
        {"deleteRight", [](FTStyleRun& r) { r.deleteRight(2); }},
        {"deleteLeft", [](FTStyleRun& r) { r.deleteLeft(3); }},
        {"deleteMid", [](FTStyleRun& r) { r.deleteMid(2, 4); }},
        {"keepRange", [](FTStyleRun& r) { r.keepRange(2, 3); }},
        {"upper case", [](FTStyleRun& r) { r.changeToUpperCase(); }},
        {"size", [](FTStyleRun& r) { r.changeSize(30); }},
        {"font", [](FTStyleRun& r) { r.changeFont(QStringLiteral("Courier New")); }},
        {"bold", [](FTStyleRun& r) { r.changeStyle(1, true); }},
        {"superscript", [](FTStyleRun& r) { r.changeStyle(5, true); }},
    };
    for (const auto& [name, change] : changes) {
        auto r = run(QStringLiteral("name, id"));
        r->setPosition(1);
        expectFresh(*r, 1.0, name + " before");
        change(*r);
        expectFresh(*r, 1.0, name + " after");
    }
}

// A copy carries no measure that does not hold for it, and its own changes drop what it took.
TEST_F(FTFixture, ACopyOfAMeasuredRunCarriesNoStaleMeasures) {
    auto r = run(QStringLiteral("FROM orders"));
    expectFresh(*r, 1.0, "source");
    auto c = std::static_pointer_cast<FTStyleRun>(r->clone());
    expectFresh(*c, 1.0, "clone");
    c->setFontSize(40);  // the clone's own change drops what it took from the source
    expectFresh(*c, 1.0, "clone resized");
    expectFresh(*r, 1.0, "source after the clone changed");

    auto e = std::static_pointer_cast<FTStyleRun>(r->clone());
    e->changeSize(40);  // changed before it measured anything itself
    expectFresh(*e, 1.0, "clone resized at once");

    auto d = std::static_pointer_cast<FTStyleRun>(r->clone());
    d->setText(QStringLiteral("x"), -1);
    expectFresh(*d, 1.0, "clone with other text");

    auto target = run(QStringLiteral("WHERE customer"));
    expectFresh(*target, 1.0, "target");
    r->bold = true;
    r->reset();
    r->copyStyleData(*target);  // the look of another run: the target measures afresh
    expectFresh(*target, 1.0, "target in the copied look");

    for (auto& part : r->splitOnTabs()) expectFresh(*asRun(part), 1.0, "split part");
}

// Measures beyond what the run's own fields hold are kept on the side, exactly.
TEST_F(FTFixture, MeasuresTooLargeForTheRunAreKeptExactlyOnItsSide) {
    auto big = run(QStringLiteral("Big"));
    big->setFontSize(600);
    expectFresh(*big, 1.0, "large font");
    expectFresh(*big, 1.0, "large font, kept");
    EXPECT_GT(big->getAscent(1.0), 255.0);

    auto wide = run(QString(20000, QLatin1Char('W')));
    expectFresh(*wide, 1.0, "wide run");
    EXPECT_GT(wide->getWidth(1.0, 0.0), 65535.0);
    EXPECT_NE(wide->measured(), nullptr);
    expectFresh(*wide, 1.0, "wide run, kept");
    wide->deleteRight(10);
    expectFresh(*wide, 1.0, "wide run cut short");
}

// The named style number is kept on the side: set, copied, written and read back as before.
TEST_F(FTFixture, TheNamedStyleNumberOfARunSurvivesCopies) {
    auto r = run(QStringLiteral("styled"));
    EXPECT_EQ(r->getCharacterStyle(), 0);
    r->setCharacterStyle(0);
    EXPECT_EQ(r->measured(), nullptr);
    r->setCharacterStyle(2147483647);
    EXPECT_EQ(r->getCharacterStyle(), 2147483647);
    EXPECT_EQ(std::static_pointer_cast<FTStyleRun>(r->clone())->getCharacterStyle(), 2147483647);
    r->setCharacterStyle(-5);
    EXPECT_EQ(r->getCharacterStyle(), -5);
    r->setText(QStringLiteral("new text"), -1);  // the text's scratch goes, the style stays
    EXPECT_EQ(r->getCharacterStyle(), -5);
    r->setCharacterStyle(0);
    EXPECT_EQ(r->getCharacterStyle(), 0);
}
