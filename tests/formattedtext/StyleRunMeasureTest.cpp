// Style runs: measuring with pinned fonts, the caches, fitting text to a width, named
// styles and splitting at tabs.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTUtilities.h"

#include <cmath>

namespace {
// Gives the width expected of a run in Arial. It is measured directly through FTUtilities, past
// the run's own caches, and rounded down because the runs report whole pixels. Sizes are passed
// already scaled: a 12 pixel run at scale 1.5 is compared with size 18.
double arialWidth(double size, bool bold, const QString& text) {
    return std::floor(FTUtilities::fontStringWidth(QStringLiteral("Arial"), size, bold, false, text));
}
}  // namespace

TEST_F(FTFixture, AscentAndHeightAreCachedPerScale) {
    auto r = run(QStringLiteral("Measure"));
    const double a1 = r->getAscent(1.0);
    EXPECT_EQ(a1, FTUtilities::fontAscent(QStringLiteral("Arial"), 12, false, false));
    EXPECT_EQ(r->getHeight(1.0), FTUtilities::fontTextHeight(QStringLiteral("Arial"), 12, false, false));
    // 99 is planted because no measurement would give it, so getting it back proves the cache
    // answered.
    r->unitAscent = 99;  // a second request at the same scale answers the cache
    EXPECT_EQ(r->getAscent(1.0), 99);
    // The whole width and the width of a range are kept in different places. Both are filled here,
    // and the asserts make sure of it, so that finding them empty later means something.
    r->getWidth(1.0, 0.0);
    r->getWidth(1, 3, 1.0, 0.0);
    ASSERT_NE(r->unitWidth, FTStyleRun::kNoUnitWidth);
    ASSERT_FALSE(r->measures().widthCache.isEmpty());
    // A request at another scale drops what was kept for the old one, including the planted 99:
    // the result comes from the true ascent a1. The width caches are emptied by the same request,
    // though only the ascent was asked for.
    EXPECT_EQ(r->getAscent(2.0), std::trunc(a1 * 2.0));  // scaled metrics of the unscaled font
    EXPECT_EQ(r->unitWidth, FTStyleRun::kNoUnitWidth);
    EXPECT_FALSE(r->measures().wholeWidthKnown);
    EXPECT_TRUE(r->measures().widthCache.isEmpty());
    // Ascent and descent must add up to the height exactly, whatever rounding the scale brings.
    EXPECT_EQ(r->getDescent(2.0), r->getHeight(2.0) - r->getAscent(2.0));
}

TEST_F(FTFixture, WidthsAreMeasuredWithTheScaledFont) {
    auto r = run(QStringLiteral("Bold text"));
    r->bold = true;
    EXPECT_EQ(r->getWidth(1.5, 0.0), arialWidth(18, true, QStringLiteral("Bold text")));
    // Characters 2 to 4 of "Bold text", counted from 1 with both ends included, are "old".
    EXPECT_EQ(r->getWidth(2, 4, 1.0, 0.0), arialWidth(12, true, QStringLiteral("old")));
}

TEST_F(FTFixture, WidthAtAnotherZoomIsNotAnsweredFromTheCache) {
    auto r = run(QStringLiteral("Zoomed text"));
    const double at1 = r->getWidth(1.0, 0.0);
    const double at2 = r->getWidth(2.0, 0.0);  // no ascent request in between
    EXPECT_EQ(at2, arialWidth(24, false, QStringLiteral("Zoomed text")));
    // The bound is 1.8 and not 2 because whole-pixel widths need not double exactly.
    EXPECT_GT(at2, at1 * 1.8);
}

TEST_F(FTFixture, WidthCacheHoldsTwentyOneRanges) {
    auto r = run(QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    // Asks for 22 different ranges, one more than the cache keeps.
    for (FTInt last = 1; last <= 22; ++last) r->getWidth(1, last, 1.0, 0.0);
    EXPECT_EQ(r->measures().widthCache.size(), 21);
    // Repeating the last range must not make the cache grow either.
    r->getWidth(1, 22, 1.0, 0.0);
    EXPECT_EQ(r->measures().widthCache.size(), 21);
    r->reset();
    EXPECT_TRUE(r->measures().widthCache.isEmpty());
}

TEST_F(FTFixture, EmojiAndCombiningMarksMeasureAsWholeCharacters) {
    const QString emoji = QString::fromUcs4(U"\U0001F600");
    // Positions count characters, not UTF-16 units: a, the emoji, e, the accent and b are 5
    // positions, though the string holds 6 units because the emoji takes two. The combining accent
    // has position 4 of its own.
    auto r = run(QStringLiteral("a") + emoji + QStringLiteral("e\u0301b"));
    EXPECT_EQ(r->getWidth(2, 2, 1.0, 0.0), arialWidth(12, false, emoji));
    EXPECT_EQ(r->getWidth(1, 5, 1.0, 0.0), r->getWidth(1.0, 0.0));
    EXPECT_GE(r->getWidth(1, 4, 1.0, 0.0), r->getWidth(1, 3, 1.0, 0.0));
}

TEST_F(FTFixture, FittingTextToAWidth) {
    auto r = run(QStringLiteral("aaaa   bbbb"));
    // Even with no room at all the start position is returned, so a line takes at least one
    // character and a caller that breaks lines moves forward.
    EXPECT_EQ(r->seekEndPosition(3, 0), 3);
    EXPECT_EQ(r->seekEndPosition(1, 1), 1);  // not even one character fits: still one
    const FTInt w4 = FTInt(r->getWidth(1, 4, 1.0, 0.0));
    // The four letters fit, and the three spaces at 5 to 7 are taken although there is no room for
    // them. The next line then begins with "b" instead of a blank.
    EXPECT_EQ(r->seekEndPosition(1, w4 + 1), 7);  // the spaces after the break stay on the line
    const FTInt w9 = FTInt(r->getWidth(1, 9, 1.0, 0.0));
    EXPECT_EQ(r->seekEndPosition(1, w9), 9);  // an exact fit is taken
    // One pixel less and character 9 no longer fits, so the end falls back by exactly one.
    EXPECT_EQ(r->seekEndPosition(1, w9 - 1), 8);
}

TEST_F(FTFixture, LineBreakKeepsACombiningMarkWithItsLetter) {
    // The accents stand at positions 4, 8 and 10, so a line must not end at 3, 7 or 9.
    auto r = run(QStringLiteral("xxe\u0301yye\u0301e\u0301zz"));
    const FTInt total = FTInt(r->getWidth(1.0, 0.0));
    // Each width is tried in turn, up to two pixels beyond the whole text, so the case where
    // everything fits is covered too.
    for (FTInt available = 1; available <= total + 2; ++available) {
        const FTInt end = r->seekEndPosition(1, available);
        EXPECT_NE(r->getCharacter(end + 1), QStringLiteral("\u0301")) << "width " << available;
    }
}

TEST_F(FTFixture, SplittingAtTabs) {
    auto r = run(QStringLiteral("a\t\tb"));
    r->bold = true;
    const auto parts = r->splitOnTabs();
    // Two neighbouring tabs have an empty run between them, so text and tabs alternate: a, tab,
    // empty, tab, b. The assert stops the test before the indexes below could go out of range.
    ASSERT_EQ(parts.size(), 5u);
    const QString expected[] = {QStringLiteral("a"), QStringLiteral("\t"), QString(),
                                QStringLiteral("\t"), QStringLiteral("b")};
    for (size_t i = 0; i < parts.size(); ++i) EXPECT_EQ(parts[i]->getText(false), expected[i]) << i;
    EXPECT_TRUE(std::dynamic_pointer_cast<FTTab>(parts[1]));
    auto first = std::dynamic_pointer_cast<FTStyleRun>(parts[0]);
    EXPECT_TRUE(first->bold);
    // The first piece keeps the id of the run it came from.
    EXPECT_EQ(first->getId(), r->getId());
    const auto single = run(QStringLiteral("no tabs"))->splitOnTabs();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_EQ(single[0]->getText(false), QStringLiteral("no tabs"));
}

TEST_F(FTFixture, StyleThatDefinesNothingChangesNothing) {
    auto r = run(QStringLiteral("x"));
    r->bold = true;
    r->textColor = Color(255, 0, 0);
    r->setFontSize(20);
    // Planted to show that the cached ascent is reset to -1 even by a style that defines nothing.
    r->measures().textAscent = 3;
    FTCharacterStyle nothing(&mControl, QString());
    r->updateWithStyle(&nothing);
    EXPECT_EQ(r->textColor, Color(255, 0, 0));
    EXPECT_TRUE(r->bold);
    EXPECT_EQ(r->fontSize(), 20);
    EXPECT_EQ(r->measures().textAscent, -1);
    r->updateWithStyle(nullptr);  // changes nothing
    FTCharacterStyle raised(&mControl, QString());
    raised.setScriptLevel(1);
    r->updateWithStyle(&raised);
    EXPECT_EQ(r->scriptLevel, 1);
    // Taking a script level from a style leaves the size alone, whereas changeStyle with code 5
    // also shrinks the text.
    EXPECT_EQ(r->fontSize(), 20);
}

TEST_F(FTFixture, CopyingIntoAStyleDefinesEightAttributes) {
    auto r = run(QStringLiteral("x"));
    // Given a background and a mark so that their absence from the style below is due to the copy,
    // not to the run.
    r->changeBackgroundColor(Color(1, 2, 3));
    r->changeMark(Color(4, 5, 6));
    FTCharacterStyle s(&mControl, QString());
    r->copyStyleData(s);
    bool on = false;
    EXPECT_FALSE(s.isBackgroundColorDefined());
    EXPECT_FALSE(s.isMarkDefined(on));
    EXPECT_TRUE(s.isBoldDefined() && s.isItalicDefined() && s.isUnderlineDefined() &&
                s.isStrikeThroughDefined() && s.isScriptLevelDefined() && s.isFontNameDefined() &&
                s.isFontSizeDefined() && s.isTextColorDefined());
    EXPECT_EQ(s.getFontName(), QStringLiteral("Arial"));
}

TEST_F(FTFixture, CopyingIntoAnotherRunKeepsItsTextAndBackground) {
    auto source = run(QStringLiteral("src"));
    source->italic = true;
    source->editExtras().HyperLink = QStringLiteral("https://example.org");
    source->editExtras().hasShadow = true;
    auto target = run(QStringLiteral("dst"));
    target->changeBackgroundColor(Color(9, 9, 9));
    source->copyStyleData(*target);
    EXPECT_TRUE(target->italic);
    // Copying to a run carries the link and the shadow along, besides the italic flag; the text
    // and background of the target stay.
    EXPECT_TRUE(target->extras().hasShadow);
    EXPECT_EQ(target->extras().HyperLink, source->extras().HyperLink);
    EXPECT_EQ(target->text, QStringLiteral("dst"));
    EXPECT_EQ(target->getBackgroundColor(), Color(9, 9, 9));
}

TEST_F(FTFixture, OriginalMetricsUseTheSizeBeforeRaising) {
    auto r = run(QStringLiteral("x"));
    EXPECT_EQ(r->getOriginalAscent(1.0), FTUtilities::fontAscent(QStringLiteral("Arial"), 12, false, false));
    r->setFontSize(24);
    r->changeStyle(5, true);
    // Raising the text reduced the size from 24 to 15.
    EXPECT_EQ(r->fontSize(), 15);
    EXPECT_EQ(r->getOriginalAscent(1.0), FTUtilities::fontAscent(QStringLiteral("Arial"), 24, false, false));
    // Measuring at the earlier size must leave the run at 15.
    EXPECT_EQ(r->fontSize(), 15);
}

TEST_F(FTFixture, NamedStylesApplyAndComeOff) {
    auto s1 = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("One"));
    s1->setBold(true);
    s1->setTextColor(Color(0, 0, 200));
    auto s2 = std::make_shared<FTCharacterStyle>(&mControl, QStringLiteral("Two"));
    s2->setItalic(true);
    // Runs refer to styles by id, so both must be registered in the document before they can be
    // applied.
    mDoc->characterStyles[s1->getId()] = s1;
    mDoc->characterStyles[s2->getId()] = s2;
    auto r = run(QStringLiteral("styled"));
    r->changeCharacterStyle(s1->getId());
    EXPECT_TRUE(r->bold);
    EXPECT_EQ(r->getCharacterStyle(), s1->getId());
    // The look kept for undoing is now the bold, blue one that style 1 gave, so taking style 2 off
    // does not lead back to the plain run.
    r->changeCharacterStyle(s2->getId());
    EXPECT_TRUE(r->italic);
    r->changeCharacterStyle(0);  // back to the look style 1 produced
    EXPECT_TRUE(r->bold);
    EXPECT_FALSE(r->italic);
    EXPECT_EQ(r->textColor, Color(0, 0, 200));
    EXPECT_EQ(r->getCharacterStyle(), 0);
    // The snapshot is used up by going back to 0.
    EXPECT_FALSE(r->defaultCharacterStyle());
    r->changeCharacterStyle(0);  // without a snapshot: only the id
    EXPECT_TRUE(r->bold);
    r->changeCharacterStyle(123456789);  // unknown: recorded, attributes stay
    EXPECT_EQ(r->getCharacterStyle(), 123456789);
    EXPECT_TRUE(r->bold);
}
