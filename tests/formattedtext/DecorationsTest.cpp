// The decoration painters of inline items, checked pixel by pixel on a picture.

#include "FTTestSupport.h"

namespace {

// Takes all that isn't pure white for ink, so it needs a picture that starts white and can't see
// white drawing. It stops at the first such pixel.
bool anyInk(const QImage& img) {
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (px(img, x, y) != Colors::White) return true;
    return false;
}

// Rows of column x that are not white.
std::vector<int> inkRows(const QImage& img, int x) {
    std::vector<int> rows;
    for (int y = 0; y < img.height(); ++y)
        if (px(img, x, y) != Colors::White) rows.push_back(y);
    // The rows come from top to bottom, so one comparison checks both where a line lies and how
    // thick it is.
    return rows;
}

}  // namespace

// Draws single decorations of one item on a white picture and reads pixels back. The item is 30
// wide with an ascent of 12 and a length of 3, so each character counts as 10 wide. The painters
// can be called straight on the item, but the selection tests must first put it into a paragraph,
// as a selection is given by paragraph and offset.
class Decorations : public FTFixture {
protected:
    QImage mImg = canvas();
    std::shared_ptr<FixedItem> mItem = std::make_shared<FixedItem>(&mControl, 30, 12, 15, 3);
};

TEST_F(Decorations, UnderlineNeedsWidthWhileStrikeAndMarkDoNot) {
    mItem->underline = mItem->strikeThrough = mItem->marked = true;
    {
        // The inner block ends the graphics object before the pixels are read. The other tests do
        // the same.
        FTGraphics g(mImg);
        // The first number is the width, here 0, followed by x and y. The item's own width of 30
        // plays no part.
        mItem->drawUnderline(g, 0, 10, 50, false, 1.0);
    }
    EXPECT_FALSE(anyInk(mImg));
    {
        FTGraphics g(mImg);
        mItem->drawStrikethrough(g, 0, 10, 50, false, 1.0);
        mItem->drawMark(g, 0, 40, 50, false, 1.0);
    }
    EXPECT_EQ(px(mImg, 10, 46), Colors::Black);  // 50 - 12/3: a line of length 0 is one dot
    EXPECT_EQ(px(mImg, 40, 51), Colors::Black);
}

TEST_F(Decorations, LinesOnScreenAndOnPaper) {
    mItem->underline = mItem->marked = true;
    mItem->markColor = Color(0, 0, 255);
    {
        FTGraphics g(mImg);
        // The three lines start at x 10, 60 and 110 and are 20 long, so columns 15, 65 and 115
        // cross one line each.
        mItem->drawUnderline(g, 20, 10, 30, false, 1.0);
        mItem->drawUnderline(g, 20, 60, 30, true, 4.0);
        mItem->drawMark(g, 20, 110, 30, true, 4.0);
    }
    EXPECT_EQ(inkRows(mImg, 15), (std::vector<int>{31}));           // y + 1, one pixel
    EXPECT_EQ(inkRows(mImg, 65), (std::vector<int>{38, 39, 40}));   // y + 8, pen 3
    EXPECT_EQ(inkRows(mImg, 115), (std::vector<int>{34, 35, 36, 37, 38, 39, 40, 41}));  // y + 4, pen 8
    EXPECT_EQ(px(mImg, 115, 34), Color(0, 0, 255));
    EXPECT_EQ(px(mImg, 30, 31), Colors::Black);  // both ends of the line
    EXPECT_EQ(px(mImg, 31, 31), Colors::White);
}

TEST_F(Decorations, StrikethroughSitsAThirdOfTheAscentUp) {
    mItem->strikeThrough = true;
    {
        FTGraphics g(mImg);
        // The item's ascent is 12, so the line lies at 50 - 12 / 3 = 46, above the baseline and
        // not below it like the underline.
        mItem->drawStrikethrough(g, 20, 10, 50, false, 1.0);
    }
    EXPECT_EQ(inkRows(mImg, 15), (std::vector<int>{46}));
}

TEST_F(Decorations, HyperlinkLineFollowsItsOwnSwitch) {
    mItem->editExtras().HyperLink = QStringLiteral("https://example.org");
    // The ordinary underline is on throughout, so the empty picture below shows that drawHyperLink
    // goes by the link's switch alone.
    mItem->underline = true;
    mItem->editExtras().noHyperlinkUlNormal = true;
    {
        FTGraphics g(mImg);
        mItem->drawHyperLink(g, 20, 10, 30, false, 1.0);
    }
    EXPECT_FALSE(anyInk(mImg));
    mItem->editExtras().noHyperlinkUlNormal = false;
    {
        FTGraphics g(mImg);
        mItem->drawHyperLink(g, 20, 10, 30, false, 1.0);
    }
    EXPECT_EQ(px(mImg, 15, 31), Color(0, 0, 255));  // the control's link colour
}

TEST_F(Decorations, HyperlinkOpacityBecomesTransparency) {
    mItem->editExtras().HyperLink = QStringLiteral("mailto:a@b.c");
    // A transparent picture is needed here: on the opaque white one the alpha of the line couldn't
    // be read back.
    QImage clear(60, 40, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    struct Case { double opacity; int alpha; };
    // The value works as transparency: 100 leaves alpha 0 and 0 leaves 255. At 50 the half of 255,
    // 127.5, is cut to 127, so the alpha is 128.
    for (const Case c : {Case{50, 255 - 127}, Case{100, 0}, Case{0, 255}}) {
        clear.fill(Qt::transparent);
        mItem->changeOpacity(c.opacity);
        {
            FTGraphics g(clear);
            // Source mode replaces pixels instead of blending, so the alpha read below is the one
            // the line was drawn with.
            g.painter().setCompositionMode(QPainter::CompositionMode_Source);
            mItem->drawHyperLink(g, 20, 10, 20, false, 1.0);
        }
        EXPECT_EQ(clear.pixelColor(15, 21).alpha(), c.alpha) << c.opacity;
    }
}

TEST_F(Decorations, BackgroundStopsAtTheRightEdgeAndShowsAPatchWhenEmpty) {
    mItem->changeBackgroundColor(Color(255, 0, 0));
    {
        FTGraphics g(mImg);
        // From x 10 the item would reach 40, but the right edge of 25 cuts it, and column 25
        // itself stays white.
        mItem->drawObjectBackground(g, 10, 25, 5, 10, false, 1.0);
    }
    EXPECT_EQ(px(mImg, 24, 8), Color(255, 0, 0));
    EXPECT_EQ(px(mImg, 25, 8), Colors::White);
    auto empty = std::make_shared<FixedItem>(&mControl, 0);
    empty->changeBackgroundColor(Color(0, 255, 0));
    {
        FTGraphics g(mImg);
        // An item of width 0 still gets a patch 5 wide, columns 100 to 104.
        empty->drawObjectBackground(g, 100, 190, 5, 10, false, 1.0);
    }
    EXPECT_EQ(px(mImg, 104, 8), Color(0, 255, 0));
    EXPECT_EQ(px(mImg, 105, 8), Colors::White);
}

TEST_F(Decorations, SelectionHighlight) {
    paragraphOf({mItem});
    select(0, 0, 0, 3);  // the whole item, width 30
    {
        FTGraphics g(mImg);
        mItem->drawSelectedBackground(g, 10, 190, 5, 10, false);
    }
    // The highlight is one pixel wider than the item, so it covers columns 10 to 40.
    EXPECT_EQ(mItem->extras().selectWidth, 31);
    EXPECT_EQ(px(mImg, 40, 8), Color(0xDA, 0xDA, 0xDA));
    EXPECT_EQ(px(mImg, 41, 8), Colors::White);
    // On paper nothing is drawn and the rectangle stays.
    QImage other = canvas();
    {
        FTGraphics g(other);
        // Called with x 50, so a recorded rectangle would show up as selectX 50 instead of the 10
        // left by the screen drawing.
        mItem->drawSelectedBackground(g, 50, 190, 5, 10, true);
    }
    EXPECT_FALSE(anyInk(other));
    EXPECT_EQ(mItem->extras().selectX, 10);
    // Part of the item: from its second character.
    select(0, 1, 0, 3);
    {
        FTGraphics g(other);
        mItem->drawSelectedBackground(g, 10, 190, 5, 10, false);
    }
    // One character of 10 is skipped: the highlight starts at 10 + 10 and is 20 + 1 wide.
    EXPECT_EQ(mItem->extras().selectX, 20);
    EXPECT_EQ(mItem->extras().selectWidth, 21);
}

TEST_F(Decorations, SelectedEmptyParagraphShowsFivePixels) {
    auto empty = run(QString());
    paragraphOf({empty});
    // The selection has to run into a second paragraph, since an empty one has no characters to
    // select.
    paragraphOf({run(QStringLiteral("x"))});
    select(0, 0, 1, 1);
    {
        FTGraphics g(mImg);
        // The right edge of 12 would leave 2 pixels, yet columns 10 to 14 are filled.
        empty->drawSelectedBackground(g, 10, 12, 5, 10, false);  // rightEdge does not cut it
    }
    EXPECT_EQ(empty->extras().selectWidth, 5);
    EXPECT_EQ(px(mImg, 14, 8), Color(0xDA, 0xDA, 0xDA));
}

TEST_F(Decorations, HighlightOnAnItemWithBackground) {
    mItem->changeBackgroundColor(Color(255, 255, 0));
    paragraphOf({mItem});
    select(0, 0, 0, 3);
    {
        FTGraphics g(mImg);
        mItem->drawSelectedBackground(g, 10, 190, 5, 10, false);
    }
    // A darker grey than the 0xDA of a plain item. The background itself is never drawn here, so
    // having one set is enough to change the highlight.
    EXPECT_EQ(px(mImg, 20, 8), Color(0xA8, 0xA8, 0xA8));
}
