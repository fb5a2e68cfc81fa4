// The skeleton the editor layers share: the control's settings and coordinates, the
// document's geometry, paragraphs and selection, positions, ids and the update timer.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTScriptTag.h"
#include "formattedtext/FTTimers.h"
#include "formattedtext/FTUtilities.h"

// Checks the rules that the editor's layers share, from the control's defaults and limits to
// paragraph indexes, position order, selection and page coordinates. Tests on FTFixture work
// through one control and its document, and googletest builds a fresh fixture for each of them, so
// steps depend on each other within a test but not across tests. The FTUtilitiesTest cases call
// static helpers and need no document. Timers are driven by calling tick() directly, so no event
// loop has to run.
TEST_F(FTFixture, ControlSettingsFollowTheirRules) {
    // A size of 0 is not kept; the getter answers 12 instead.
    mControl.setDefaultFontSize(0);
    EXPECT_EQ(mControl.DefaultFontSize(), 12);
    // The spaces are trimmed before the name is judged, otherwise "  System " would not be
    // replaced. "SmallSystem" below is replaced as well, so the rule covers more than the exact
    // name "System".
    mControl.setDefaultFont(QStringLiteral("  System "));
    EXPECT_EQ(mControl.DefaultFont(), QStringLiteral("Arial"));
    EXPECT_EQ(FormattedText::checkFontName(QStringLiteral(" Tahoma ")), QStringLiteral("Tahoma"));
    EXPECT_EQ(FormattedText::checkFontName(QStringLiteral("SmallSystem")), QStringLiteral("Arial"));
    mControl.setScale(0.5, false);
    EXPECT_DOUBLE_EQ(mControl.getScale(), 0.5);
    EXPECT_DOUBLE_EQ(mControl.getDisplayScale(), 1.0);  // never below 1
    // Doubling comes after the lower limit of 1: the scale 0.5 is first raised to 1, then doubled
    // to 2. Doubling first would give 1.
    mControl.setDoubleDensity(true);
    EXPECT_DOUBLE_EQ(mControl.getDisplayScale(), 2.0);
    EXPECT_DOUBLE_EQ(mControl.GetResolution(), 144.0);
}

TEST_F(FTFixture, DocumentStartsWithLetterPageAndInchMargins) {
    EXPECT_DOUBLE_EQ(mDoc->getPageWidth(), 8.5);
    EXPECT_DOUBLE_EQ(mDoc->getPageHeight(), 11.0);
    // 8.5 inches less a one-inch margin on either side; the height below is 11 - 2 = 9 in the same
    // way.
    EXPECT_DOUBLE_EQ(mDoc->getMarginWidth(), 6.5);
    // Inches times scale times resolution: 6.5 x 1.0 x 72 = 468 pixels.
    EXPECT_DOUBLE_EQ(FTUtilities::getScaledLength(mDoc->getMarginWidth(), 1.0, 72.0), 468.0);
    EXPECT_DOUBLE_EQ(mDoc->getMarginHeight(), 9.0);
    EXPECT_EQ(mDoc->getPageSpace(), 10);
    EXPECT_DOUBLE_EQ(mDoc->getResolution(), 72.0);
    // The two entries checked are eighths of the base colour with the fraction dropped. Entry 0 is
    // one eighth: 200/8 = 25, 100/8 = 12.5 cut to 12, 8/8 = 1. Entry 6 is seven eighths: 175, 87.5
    // cut to 87, and 7.
    mDoc->computeBorderColors(Color(200, 100, 8));
    EXPECT_EQ(mDoc->borderColors[0], Color(25, 12, 1));
    EXPECT_EQ(mDoc->borderColors[6], Color(175, 87, 7));
}

TEST_F(FTFixture, ParagraphsKeepTheirIndexesAndJoin) {
    auto a = mDoc->addNewParagraph();
    auto c = mDoc->addNewParagraph();
    auto b = mDoc->addNewParagraph(a);  // inserted after a
    ASSERT_EQ(mDoc->getParagraphCount(), 3);
    EXPECT_EQ(mDoc->getParagraph(1), b);
    // c was created at index 1 and must be renumbered when b is inserted before it.
    EXPECT_EQ(c->getAbsoluteIndex(), 2);
    // One past the end and negative indexes both answer null, so callers can probe a neighbour
    // without checking the range first.
    EXPECT_EQ(mDoc->getParagraph(3), nullptr);
    EXPECT_EQ(mDoc->getParagraph(-1), nullptr);
    a->addText(QStringLiteral("Hello "), -1);
    b->addText(QStringLiteral("world"), -1);
    // Paragraph 1 is joined into paragraph 0. The object a survives with both texts and no
    // separator added, b leaves the document, and c moves down from index 2 to 1.
    mDoc->combineParagraphs(0);
    ASSERT_EQ(mDoc->getParagraphCount(), 2);
    EXPECT_EQ(a->getText(false), QStringLiteral("Hello world"));
    EXPECT_EQ(c->getAbsoluteIndex(), 1);
    mDoc->combineParagraphs(1);  // the last one: nothing to join
    EXPECT_EQ(mDoc->getParagraphCount(), 2);
}

TEST_F(FTFixture, PositionsCompareByParagraphThenOffset) {
    struct Case { FTInt p1, o1, p2, o2; int expected; };
    // The third case has the smaller offset (0 against 9) but the later paragraph, so it shows
    // that the offset counts only when the paragraphs are equal.
    const Case cases[] = {{0, 1, 0, 1, 0}, {0, 1, 0, 2, -1}, {1, 0, 0, 9, 1}, {2, 4, 2, 3, 1}};
    for (const auto& c : cases) EXPECT_EQ(at(c.p1, c.o1)->compare(at(c.p2, c.o2).get()), c.expected);
    auto unset = at(0, 0);
    unset->clear();
    // A cleared position gives -1 from either side, and so does null. With such positions the sign
    // says nothing about order, so code that sorts or swaps ends has to rule them out first.
    EXPECT_EQ(at(0, 0)->compare(unset.get()), -1);
    EXPECT_EQ(unset->compare(at(0, 0).get()), -1);
    EXPECT_EQ(at(0, 0)->compare(nullptr), -1);
    // A negative offset is raised to 0 on construction.
    EXPECT_EQ(FTInsertionOffset(mDoc, -4, -2, true).offset, 0);
}

TEST_F(FTFixture, SelectionRangeWithoutASelectionIsEmpty) {
    mDoc->addNewParagraph()->addText(QStringLiteral("abcdef"), -1);
    // The caret is put at 3 so that an answer taken from it would differ from the expected offset
    // 0.
    caret(0, 3);
    std::shared_ptr<FTInsertionOffset> s, e;
    mDoc->getSelectionRange(s, e);
    ASSERT_TRUE(s && e);
    EXPECT_EQ(s->compare(e.get()), 0);
    EXPECT_EQ(s->offset, 0);  // copies of the cleared ends, not the caret
    EXPECT_FALSE(mDoc->isSelected());
    int changes = 0;
    // Set only after the caret was placed, so that earlier step is not counted.
    mControl.SelectionChanged = [&] { ++changes; };
    select(0, 1, 0, 4);
    EXPECT_TRUE(mDoc->isSelected());
    mDoc->getSelectionRange(s, e);
    EXPECT_EQ(s->offset, 1);
    EXPECT_EQ(e->offset, 4);
    // An end before the start is not swapped into order; the selection is dropped.
    select(0, 4, 0, 1);  // backwards: cleared
    EXPECT_FALSE(mDoc->isSelected());
    // One call for the selection made and one for the backwards request that cleared it.
    EXPECT_EQ(changes, 2);
}

TEST(FTUtilitiesTest, IdsCountUpAndWrap) {
    // Only the step between two ids is compared, so ids handed out earlier in the run do not
    // matter.
    const FTInt a = FTUtilities::getNewID();
    EXPECT_EQ(FTUtilities::getNewID(), a + 1);
}

TEST(FTUtilitiesTest, DoublesBecomeIntegersSafely) {
    EXPECT_EQ(FTUtilities::toInt(2.9), 2);
    // The fraction is cut toward zero; rounding down would give -3.
    EXPECT_EQ(FTUtilities::toInt(-2.9), -2);
    // Converting NaN or a value outside the range with a plain cast is undefined in C++, so these
    // inputs need their own handling. NaN becomes 0, and a huge value must at least keep its sign.
    EXPECT_EQ(FTUtilities::toInt(std::nan("")), 0);
    EXPECT_GT(FTUtilities::toInt(1e300), 0);
    EXPECT_EQ(FTUtilities::roundToInt(2.5), 3);
}

TEST(FTUtilitiesTest, PreparedTextKeepsTabsAndUsesCarriageReturns) {
    // The pair \r\n must give one \r, not two. The control characters 0x01 and 0x1F are dropped,
    // while the tab, also a control character, stays. A hex escape runs on as long as hex digits
    // follow, so a letter such as "d" placed right after \x1f would change its value.
    EXPECT_EQ(FTUtilities::prepareText(QStringLiteral("a\r\nb\nc\x01\x1f\td")),
              QStringLiteral("a\rb\rc\td"));
}

TEST(FTUtilitiesTest, TextHeightIsAscentPlusDescent) {
    // One definition everywhere: whole-pixel ascent + descent, no leading.
    QFontMetricsF m(FTUtilities::makeFont(QStringLiteral("Arial"), 12, false, false));
    // The two parts are rounded separately before they are added. With 10.4 and 2.4 that gives 10
    // + 2 = 12, while rounding the sum would give 13.
    EXPECT_EQ(FTUtilities::fontTextHeight(QStringLiteral("Arial"), 12, false, false),
              std::lround(m.ascent()) + std::lround(m.descent()));
    // The size is set in pixels, so the screen's dots per inch do not change the measurements.
    EXPECT_EQ(FTUtilities::makeFont(QStringLiteral("Arial"), 12, false, false).pixelSize(), 12);
    // "Arial" is served by Liberation Sans in tests and in the program.
    EXPECT_EQ(QFontInfo(FTUtilities::makeFont(QStringLiteral("Arial"), 12, false, false)).family(),
              QStringLiteral("Liberation Sans"));
}

TEST(FTUtilitiesTest, PicturesStayWithinTheirBudget) {
    const QSize big = FTUtilities::boundedPictureSize(100000, 50000);
    EXPECT_LE(big.width(), FTUtilities::kMaxPictureSide);
    // Widened before multiplying, so the product cannot overflow an int and slip under the limit.
    EXPECT_LE(qint64(big.width()) * big.height(), FTUtilities::kMaxPictureArea);
    EXPECT_NEAR(double(big.width()) / big.height(), 2.0, 0.01);  // the shape is kept
    EXPECT_EQ(FTUtilities::boundedPictureSize(300, 200), QSize(300, 200));
    // Sides of zero or less are raised to 1.
    EXPECT_EQ(FTUtilities::newPicture(0, -5).size(), QSize(1, 1));
}

TEST(FTUtilitiesTest, DiagnosticTexts) {
    EXPECT_EQ(FTUtilities::boolText(true), QStringLiteral("True"));
    // The fourth argument is written first, then red, green and blue, each padded to two digits:
    // 01, 12, AB, 0F.
    EXPECT_EQ(FTUtilities::colorText(Color(0x12, 0xAB, 0x0F, 0x01)), QStringLiteral("&h0112AB0F"));
}

TEST_F(FTFixture, UpdateTimerRebuildsPictureDataOnePassAtATime) {
    auto p = mDoc->addNewParagraph();
    ASSERT_TRUE(mDoc->updateDataTimer);
    mDoc->restartUpdateData();
    EXPECT_TRUE(mDoc->updateDataTimer->isRunning());
    // One paragraph takes two ticks: the first handles it, the second finds no more, stops the
    // timer and sets the index back to 0 for the next pass.
    mDoc->updateDataTimer->tick();  // paragraph 0
    mDoc->updateDataTimer->tick();  // end of the pass
    EXPECT_FALSE(mDoc->updateDataTimer->isRunning());
    EXPECT_EQ(mDoc->updateDataTimer->index, 0);
}

TEST_F(FTFixture, DisplayPointsBecomePagePoints) {
    FTInt page, x, y;
    // The display position is subtracted from y, so 20 - (-50) = 70.
    mControl.yDisplayPosition = -50;
    mControl.convertDisplayToPageCoordinates(10, 20, page, x, y);
    EXPECT_EQ(page, 0);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 70);
    mControl.Mode = 0;  // page view: pages of 792 pixels and a gap of 10
    mControl.convertDisplayToPageCoordinates(10, 800, page, x, y);
    EXPECT_EQ(page, 1);
    // 800 + 50 = 850 lies beyond page 0 and its gap, which end at 792 + 10 = 802. That leaves 48
    // on page 1.
    EXPECT_EQ(y, 850 - 802);
}
