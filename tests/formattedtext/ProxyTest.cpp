// Paragraph heights and the proxy list, and the proxy itself: heights (cached per flag),
// line ranges that fit, point tests and offsets under a point. Lines of known height are
// items of fixed metrics as wide as the text, one to a line.

#include "LayoutSupport.h"

namespace {

class Proxies : public LayoutFixture {};

}  // namespace

TEST_F(Proxies, ParagraphHeights) {
    auto fresh = FTParagraph::create(&mControl, 9, 0);
    fresh->setBeforeSpace(0.25);
    // The missing height is -1, and leaving out the space before still subtracts its 18 points,
    // which gives -19.
    EXPECT_DOUBLE_EQ(fresh->getHeight(false), -1.0 - 18.0);  // not composed yet

    setParagraphs({linesOf({12, 14})});
    auto p = para(0);
    p->setBeforeSpace(0.25);
    p->setAfterSpace(0.5);
    mDoc->compose();
    ASSERT_EQ(p->getLineCount(), 2);
    // 18 before, lines of 12 and 14, and 36 after make 80. The flag false leaves out only the
    // space before, hence 62.
    EXPECT_DOUBLE_EQ(p->getHeight(true), 80.0);
    EXPECT_DOUBLE_EQ(p->getHeight(false), 62.0);
    EXPECT_DOUBLE_EQ(p->getHeight(true, 0, 1, 2.0), 160.0);
    EXPECT_DOUBLE_EQ(p->getHeight(false, 1, 1, 1.0), 50.0);
    // A range whose end lies before its start has no height, not even that of the spaces.
    EXPECT_DOUBLE_EQ(p->getHeight(true, 1, 0, 1.0), 0.0);
    EXPECT_DOUBLE_EQ(p->getBaseLineOffset(1, 1), p->getLine(0)->getDescent(1.0) + p->getLine(1)->getAscent(1.0));
    EXPECT_THROW(p->getBaseLineOffset(0, 0), OutOfBoundsException);
}

TEST_F(Proxies, RunsOfLinesThatFit) {
    setParagraphs({linesOf({12, 12, 12})});
    auto p = para(0);
    struct Case {
        FTInt height;
        bool fits;
        FTInt first, last;
    };
    // The lines must stay below the height, not just reach it: two lines of 12 fit into 30 but not
    // into 24, and one line does not fit into 12.
    for (const Case& c : {Case{30, true, 0, 1}, Case{24, true, 0, 0}, Case{12, false, 0, 0}, Case{100, true, 0, 2}}) {
        FTInt first = -1, last = -1;
        EXPECT_EQ(p->getProxyLines(c.height, first, last, true), c.fits) << c.height;
        if (c.fits) {
            EXPECT_EQ(first, c.first);
            EXPECT_EQ(last, c.last);
        }
    }
    EXPECT_EQ(p->getProxyItemCount(), 0);  // the clear flag emptied the list
    p->addPartialProxy(0, 0, 1, 0.0);
    FTInt first = -1, last = -1;
    EXPECT_TRUE(p->getProxyLines(100, first, last, false));
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 2);
    p->addPartialProxy(1, 2, 2, 0.0);
    EXPECT_FALSE(p->getProxyLines(100, first, last, false));

    EXPECT_EQ(p->getProxy(0, 0, false, 0.0), nullptr);
    const auto proxy = p->getProxy(0, 30, false, 5.0);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->getLineEnd(), 1);
    EXPECT_EQ(proxy->getPage(), 0);
    EXPECT_EQ(p->getProxyItemCount(), 2);  // not added
    p->clearProxies(-1);
    // The same page and height gave a proxy before the list was cleared, so the answer depends on
    // the proxies already in it.
    EXPECT_EQ(p->getProxy(0, 30, false, 0.0), nullptr);
}

TEST_F(Proxies, TheProxyList) {
    setParagraphs({linesOf({12, 12, 12})});
    auto p = para(0);
    p->addFullProxy(3, 7.0);
    ASSERT_EQ(p->getProxyItemCount(), 1);
    EXPECT_EQ(p->getProxyItem(0)->getLineStart(), 0);
    EXPECT_EQ(p->getProxyItem(0)->getLineEnd(), 2);
    EXPECT_DOUBLE_EQ(p->getProxyItem(0)->getComposePosition(), 7.0);
    // The list now holds pages 3, 2, 3, 4 in the order they were added. First and last page are
    // those of the first and last entries, so the first is 3 although page 2 is present.
    for (FTInt page = 2; page <= 4; ++page) p->addPartialProxy(page, 0, 0, 0.0);
    EXPECT_EQ(p->getFirstProxyPage(), 3);
    EXPECT_EQ(p->getLastProxyPage(), 4);
    EXPECT_TRUE(p->hasPageProxy(2));
    // Removes the proxies from page 3 onwards, wherever they stand in the list; -1 lies below
    // every page and so empties it.
    p->clearProxies(3);
    ASSERT_EQ(p->getProxyItemCount(), 1);
    EXPECT_EQ(p->getProxyItem(0)->getPage(), 2);
    p->removeProxy(-5);
    EXPECT_EQ(p->getProxyItemCount(), 1);
    p->clearProxies(-1);
    EXPECT_EQ(p->getProxyItemCount(), 0);
    EXPECT_THROW(p->getFirstProxyPage(), OutOfBoundsException);
    EXPECT_THROW(p->getProxyItem(0), OutOfBoundsException);
}

TEST_F(Proxies, PositionsOfItems) {
    auto p = paragraphOf({mono(QStringLiteral("abcde")), tab(), mono(QStringLiteral("xyz"))});
    p->makeDirty();
    p->updatePositions(false);
    // Positions count from 1 through the whole paragraph: "abcde" takes 1 to 5, the tab 6 and
    // "xyz" 7 to 9.
    EXPECT_EQ(p->getItem(1)->getStartPosition(), 6);
    EXPECT_EQ(p->getItem(2)->getStartPosition(), 7);
    EXPECT_EQ(p->getItem(2)->getEndPosition(), 9);
    EXPECT_FALSE(p->positionsChanged);
    EXPECT_EQ(p->getPosition(2, 1), 7);

    auto pic = picture();
    auto q = paragraphOf({pic});
    pic->needsUpdate = true;
    // With background updates off, updateData must leave the picture's pending update alone; with
    // them on it carries it out.
    mControl.AllowBackgroundUpdates = false;
    q->updateData();
    EXPECT_TRUE(pic->needsUpdate);
    mControl.AllowBackgroundUpdates = true;
    q->updateData();
    EXPECT_FALSE(pic->needsUpdate);
}

TEST_F(Proxies, HeightsAreCachedForEachFlag) {
    setParagraphs({linesOf({22.7})});
    auto p = para(0);
    p->setBeforeSpace(0.25);
    mDoc->compose();
    auto proxy = p->getProxyItem(0);
    EXPECT_EQ(proxy->getHeight(true, 1.0), 40);   // 18 + 22.7
    EXPECT_EQ(proxy->getHeight(false, 1.0), 22);  // not the first answer again
    EXPECT_EQ(proxy->getHeight(true, 1.0), 40);
    // Scaling comes before the fraction is cut: 2 * 40.7 = 81.4 gives 81, where doubling the cut
    // 40 would give 80.
    EXPECT_EQ(proxy->getHeight(true, 2.0), 81);
    // Page -1 is taken as page 0, and an end line before the start line means no lines.
    FTParagraphProxy loose(&mControl, p, -1, 0, -1, 0.0);
    EXPECT_EQ(loose.getPage(), 0);
    EXPECT_EQ(loose.getLineCount(), 0);
    loose.setYPosition(12.9);
    EXPECT_EQ(loose.getParagraphStart(), 12);
    // The fraction is cut towards zero, so -3.5 gives -3 and not -4.
    loose.setYPosition(-3.5);
    EXPECT_EQ(loose.getParagraphStart(), -3);
}

TEST_F(Proxies, PointTests) {
    setParagraphs({linesOf({10.6})});
    auto proxy = para(0)->getProxyItem(0);
    proxy->setYPosition(100);
    EXPECT_FALSE(proxy->isPointBeforeParagraph(100));
    EXPECT_TRUE(proxy->isPointBeforeParagraph(99));
    EXPECT_TRUE(proxy->isPointInParagraph(false, 0, 100, true, 1.0));
    EXPECT_TRUE(proxy->isPointInParagraph(false, 0, 110, true, 1.0));
    EXPECT_FALSE(proxy->isPointAfterParagraph(false, 110));
    // A fraction of .5 or more: rounded for "in", cut for "after".
    EXPECT_TRUE(proxy->isPointInParagraph(false, 0, 111, true, 1.0));
    EXPECT_TRUE(proxy->isPointAfterParagraph(false, 111));
    // Horizontally within the text column.
    proxy->setXPosition(72);
    // The right edge itself, 72 + 468 = 540, still belongs to the column.
    EXPECT_TRUE(proxy->isPointInParagraph(false, 72 + 468, 105, false, 1.0));
    EXPECT_FALSE(proxy->isPointInParagraph(false, 71, 105, false, 1.0));
}

TEST_F(Proxies, LineHeightsToAnOffset) {
    setTextWidth(5 * kCharWidth);
    // Five characters to a line break the text before "bbbb" and "cccc", so the lines start at
    // offsets 0, 5 and 10.
    setTexts({QStringLiteral("aaaa bbbb cccc")});
    auto proxy = para(0)->getProxyItem(0);
    EXPECT_DOUBLE_EQ(proxy->findLineHeightToOffset(5, true, 1.0), kMonoHeight);       // line 1's top
    // With false the height includes the line that holds the offset; with true it stops at that
    // line's top.
    EXPECT_DOUBLE_EQ(proxy->findLineHeightToOffset(5, false, 1.0), 2.0 * kMonoHeight);
    EXPECT_DOUBLE_EQ(proxy->findLineHeightToOffset(99, true, 1.0), 2.0 * kMonoHeight);  // the last line's
    // An offset past the text counts as being in the last line: three lines at scale 2 make six
    // line heights.
    EXPECT_DOUBLE_EQ(proxy->findLineHeightToOffset(99, false, 2.0), 6.0 * kMonoHeight);
}

TEST_F(Proxies, OffsetsUnderAPoint) {
    setTextWidth(5 * kCharWidth);
    setTexts({QStringLiteral("aaaa bbbb cccc"), QStringLiteral("dd")});
    // The y positions and line tops read below are taken after drawing.
    drawAll();
    auto p = para(0);
    auto proxy = p->getProxyItem(0);
    const auto line1 = p->getLine(1);
    const FTInt y = line1->getTop() + 2, left = FTUtilities::toInt(proxy->xPos);
    bool bias = false;
    EXPECT_EQ(proxy->findOffset(left + 13, y, 0, -1, bias), 7);  // in the third b's first half: before it
    EXPECT_FALSE(bias);
    EXPECT_EQ(proxy->findOffset(left - 5, y, 0, -1, bias), 5);  // left of the line: its start
    EXPECT_TRUE(bias);
    EXPECT_EQ(proxy->findOffset(left + 200, y, 0, -1, bias), 10);  // right of a middle line: its end
    // The text has 14 characters; behind its last line the answer is 15, past the end of the
    // paragraph.
    EXPECT_EQ(proxy->findOffset(left + 200, p->getLine(2)->getTop() + 2, 0, -1, bias), 15);  // last line: + 1
    EXPECT_EQ(proxy->findOffset(left, FTUtilities::toInt(proxy->yPos) - 3, 0, -1, bias), 0);
    EXPECT_TRUE(bias);
    // A proxy holding only the first lines answers the paragraph's end below it.
    FTParagraphProxy firstLines(&mControl, p, 0, 0, 1, 0.0);
    firstLines.setYPosition(proxy->yPos);
    EXPECT_EQ(firstLines.findOffset(left, p->getLine(2)->getTop() + 5, 0, 1, bias), 15);
    // A proxy starting at a later line makes no test above its first line.
    FTParagraphProxy later(&mControl, p, 0, 1, 2, 0.0);
    later.setYPosition(line1->getTop());
    later.setXPosition(proxy->xPos);
    // A point above the whole paragraph also gives 0, but with the bias true; here it is false.
    EXPECT_EQ(later.findOffset(left, line1->getTop() - 3, 1, 2, bias), 0);  // no line holds it
    EXPECT_FALSE(bias);
}

TEST_F(Proxies, FirstOnItsPage) {
    setTexts({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_TRUE(para(0)->getProxyItem(0)->isFirstParagraphOnPage());
    EXPECT_FALSE(para(1)->getProxyItem(0)->isFirstParagraphOnPage());
}
