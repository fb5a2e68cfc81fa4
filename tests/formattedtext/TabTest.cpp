// Tab items: text, width to the stop, metrics of the default font, painting.

#include "FTTestSupport.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTUtilities.h"

TEST_F(FTFixture, TabIsOneTabCharacterThatNeverSplits) {
    FTTab tab(&mControl, true);
    EXPECT_EQ(tab.getText(true), QStringLiteral("\t"));
    EXPECT_EQ(tab.getText(false), QStringLiteral("\t"));
    EXPECT_EQ(tab.getLength(), 1);
    EXPECT_EQ(tab.seekEndPosition(1, 0), 1);
    EXPECT_EQ(tab.seekEndPosition(1, -4), 1);
    EXPECT_GT(tab.getId(), 0);
}

TEST_F(FTFixture, TabReachesToItsStopAndNeverBelowZero) {
    FTTab tab(&mControl, true);
    struct Case { double stop, xOffset, width; };
    const Case cases[] = {
        {1.5, 40, 68},   // Ceil(108 - 40)
        {1.5, 40.5, 68}, // Ceil(67.5)
        {0.0, 0, 0},     // not laid out yet, at the start of a line
        {0.0, 30, 0},    // not laid out yet, further in: 0, not -30
        {1.0, 100, 0},   // its left edge lies beyond its stop
    };
    for (const auto& c : cases) {
        tab.setTabPosition(c.stop);
        EXPECT_EQ(tab.getWidth(1.0, c.xOffset), c.width) << c.stop << " " << c.xOffset;
        EXPECT_EQ(tab.getWidth(1, 1, 1.0, c.xOffset), c.width);
    }
    // The stop is taken at the scale the line is measured at (zoom, high-density display),
    // so text after a tab lines up at any zoom; the document's resolution plays no part.
    tab.setTabPosition(1.0);
    EXPECT_EQ(tab.getWidth(2.0, 0), 144);
    EXPECT_EQ(tab.getWidth(1, 1, 3.0, 100), 116);
    mDoc->setResolution(144);
    EXPECT_EQ(tab.getWidth(1.0, 0), 72);
}

TEST_F(FTFixture, TabMeasuresWithTheDefaultFont) {
    auto big = run(QStringLiteral("big"));
    big->setFontSize(36);
    auto tab = std::make_shared<FTTab>(&mControl, true);
    paragraphOf({big, tab});
    EXPECT_EQ(tab->getAscent(1.0), FTUtilities::fontAscent(QStringLiteral("Arial"), 12, false, false));
    EXPECT_EQ(tab->getAscent(2.0), FTUtilities::fontAscent(QStringLiteral("Arial"), 24, false, false));
    EXPECT_EQ(tab->getHeight(2.0),
              FTUtilities::toInt(FTUtilities::fontTextHeight(QStringLiteral("Arial"), 12, false, false) * 2.0));
}

TEST_F(FTFixture, TabShowsADotOnlyOnScreenWithInvisibles) {
    FTTab tab(&mControl, true);
    tab.setTabPosition(1.0);
    auto inkInDotArea = [&](bool printing) {
        QImage img = canvas();
        {
            FTGraphics g(img);
            tab.drawForeground(g, 0, 10, 50, 0, 200, 0, 0, printing, 1.0);
        }
        for (int y = 40; y < 55; ++y)
            for (int x = 10; x < 20; ++x)
                if (px(img, x, y) != Colors::White) return true;
        return false;
    };
    EXPECT_FALSE(inkInDotArea(false));
    mControl.ShowInvisibles = true;
    EXPECT_TRUE(inkInDotArea(false));
    EXPECT_FALSE(inkInDotArea(true));
}

TEST_F(FTFixture, TabBackgroundSelectionAndUnderline) {
    auto tab = std::make_shared<FTTab>(&mControl, true);
    tab->setTabPosition(1.0);  // 72 wide at the start of the line
    paragraphOf({run(QStringLiteral("a")), tab});
    // Unselected and without a background: nothing at all.
    QImage img = canvas();
    {
        FTGraphics g(img);
        tab->drawBackground(g, 1, 0, 0, 150, 5, 20, false, 1.0);
    }
    EXPECT_EQ(px(img, 30, 10), Colors::White);
    // Selected: the selection colour over its drawn width, and the rectangle recorded.
    select(0, 0, 0, 2);
    {
        FTGraphics g(img);
        tab->drawBackground(g, 1, 0, 0, 150, 5, 20, false, 1.0);
    }
    EXPECT_EQ(px(img, 72, 10), Color(0xDA, 0xDA, 0xDA));
    EXPECT_EQ(tab->extras().selectWidth, 72);
    // Cut at the right edge.
    mDoc->setSelectionRange();
    tab->changeBackgroundColor(Color(0, 255, 0));
    img = canvas();
    {
        FTGraphics g(img);
        tab->drawBackground(g, 1, 0, 0, 40, 5, 20, false, 1.0);
    }
    EXPECT_EQ(px(img, 39, 10), Color(0, 255, 0));
    EXPECT_EQ(px(img, 40, 10), Colors::White);
    // The underline runs across the same width the background fills.
    tab->underline = true;
    img = canvas();
    {
        FTGraphics g(img);
        tab->drawForeground(g, 0, 1, 50, 0, 200, 0, 0, false, 1.0);
    }
    EXPECT_EQ(px(img, 73, 51), Colors::Black);
    EXPECT_EQ(px(img, 74, 51), Colors::White);
}
