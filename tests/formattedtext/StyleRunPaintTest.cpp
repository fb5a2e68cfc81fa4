// Style runs: painting (checked on a picture) and comparison.

#include "FTTestSupport.h"
#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTTab.h"

#include <cmath>

namespace {

// The most opaque pixel drawn on a transparent picture.
QColor strongestInk(const QImage& img) {
    // Starts fully transparent, so a picture without ink returns alpha 0. The strict comparison
    // keeps the first of several equally opaque pixels.
    QColor best(0, 0, 0, 0);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() > best.alpha()) best = img.pixelColor(x, y);
    return best;
}

int lastInkRow(const QImage& img, int x) {
    // Searches upwards from the bottom, so the first pixel that is not white is the lowest ink in
    // the column; -1 means that the column is blank.
    for (int y = img.height() - 1; y >= 0; --y)
        if (px(img, x, y) != Colors::White) return y;
    return -1;
}

QImage transparentCanvas() {
    QImage img(200, 80, QImage::Format_ARGB32);
    // A new QImage has undefined contents, so it must be filled before its alpha values can be
    // trusted to show only what was drawn.
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

TEST_F(FTFixture, RaisedAndLoweredTextMoveTheBaseline) {
    struct Case { FTInt code; double factor; };
    // y grows downwards, so the negative factor lifts the text by 0.3 of its original ascent and
    // the positive one lowers it by 0.7 of its original descent.
    for (const Case c : {Case{5, -0.3}, Case{6, 0.7}}) {
        auto r = run(QStringLiteral("xx"));
        r->setFontSize(30);
        // "xx" has nothing below the baseline, so the underline is the lowest ink and shows where
        // the baseline went.
        r->underline = true;
        r->changeStyle(c.code, true);
        const double moved = c.code == 5 ? r->getOriginalAscent(1.0) : r->getOriginalDescent(1.0);
        QImage img = canvas();
        {
            // The block ends the life of g before the picture is read.
            FTGraphics g(img);
            r->drawForeground(g, 0, 10, 60, 0, 200, 0, 0, false, 1.0);
        }
        // The underline is drawn one pixel below the moved baseline.
        const int expected = int(std::trunc(60 + c.factor * moved)) + 1;
        EXPECT_EQ(lastInkRow(img, 12), expected) << c.code;
    }
}

TEST_F(FTFixture, LinkTextTakesTheLinkColourAndOpacity) {
    auto r = run(QStringLiteral("MMM"));
    // Large bold letters have strokes wide enough to hold fully covered pixels; thin ones might
    // show only softened edges and never reach alpha 255.
    r->setFontSize(40);
    r->bold = true;
    r->editExtras().HyperLink = QStringLiteral("https://example.org");
    // Without the underline, the ink found comes from the letters themselves.
    r->editExtras().noHyperlinkUlNormal = true;
    QImage img = transparentCanvas();
    {
        FTGraphics g(img);
        r->drawForeground(g, 0, 5, 50, 0, 200, 0, 0, false, 1.0);
    }
    QColor ink = strongestInk(img);
    EXPECT_EQ(ink.alpha(), 255);
    EXPECT_EQ(QColor(ink.red(), ink.green(), ink.blue()), QColor(0, 0, 255));
    // The value says how much is taken away: 40 percent of 255 is 102, which leaves an alpha of
    // 153.
    r->changeOpacity(40);
    r->editExtras().hyperLinkColor = Color(0, 128, 0);  // the item's own colour, custom colours or not
    img = transparentCanvas();
    {
        FTGraphics g(img);
        r->drawForeground(g, 0, 5, 50, 0, 200, 0, 0, false, 1.0);
    }
    ink = strongestInk(img);
    EXPECT_NEAR(ink.alpha(), 255 - 102, 1);
    // Only the strongest channel is checked here, not the exact colour, since the ink is now
    // partly transparent.
    EXPECT_EQ(ink.green() > ink.red() && ink.green() > ink.blue(), true);
}

TEST_F(FTFixture, SpellingMarkOnScreenOnly) {
    auto r = run(QStringLiteral("wrnog"));
    r->misspelled = true;
    auto lineRows = [&](bool printing) {
        QImage img = canvas();
        {
            FTGraphics g(img);
            r->drawMispelledIndicator(g, 10, 40, printing, 1.0);
        }
        int rows = 0;
        // Counts the rows in which column 12, just right of the start at 10, has the colour of the
        // mark.
        for (int y = 0; y < img.height(); ++y)
            if (px(img, 12, y) == Color(0xFF, 0x7F, 0x7F)) ++rows;
        return rows;
    };
    EXPECT_EQ(lineRows(false), 2);
    EXPECT_EQ(lineRows(true), 0);
    mControl.setDoubleDensity(true);
    // Four times the rows, though the scale passed in is still 1.0: the control's density is taken
    // into account as well.
    EXPECT_EQ(lineRows(false), 8);
    auto empty = run(QString());
    // The flag alone draws nothing; a run without text has no width to mark.
    empty->misspelled = true;
    QImage img = canvas();
    {
        FTGraphics g(img);
        empty->drawMispelledIndicator(g, 10, 40, false, 1.0);
    }
    EXPECT_EQ(px(img, 10, 41), Colors::White);
}

TEST_F(FTFixture, PrintingFollowsThePrintScale) {
    auto r = run(QStringLiteral("scaled"));
    r->underline = true;
    mControl.setScale(3.0, false);  // the screen's scale must not leak into print
    QImage img = canvas(400, 120);
    {
        FTGraphics g(img);
        r->drawForeground(g, 0, 0, 60, 0, 400, 0, 0, true, 2.0);
    }
    const int width = int(r->getWidth(2.0, 0.0));
    EXPECT_NE(px(img, width - 1, 64), Colors::White);  // underline at y + 2 x scale
    // The line must end with the text as measured at the print scale 2. At the screen's scale 3 it
    // would run on past this column.
    EXPECT_EQ(px(img, width + 3, 64), Colors::White);
}

TEST_F(FTFixture, RunBackgroundAndSelectionPaintBehindText) {
    auto r = run(QStringLiteral("abc"));
    r->changeBackgroundColor(Color(255, 255, 0));
    paragraphOf({r});
    QImage img = canvas();
    {
        FTGraphics g(img);
        r->drawBackground(g, 10, 0, 0, 190, 5, 20, false, 1.0);
    }
    EXPECT_EQ(px(img, 11, 10), Color(255, 255, 0));
}

// ---- comparison ----------------------------------------------------------------------------

TEST_F(FTFixture, WhatMakesTwoRunsDiffer) {
    // The change is made to the second of two equal runs, same is the expected answer, and what
    // names the case when it fails.
    struct Case {
        const char* what;
        std::function<void(FTStyleRun&)> change;
        bool same;
    };
    // The listed differences fall into two groups. The style id, the rollover colour, the letter
    // case of font and link, and a mark colour while unmarked do not count. A shadow angle does
    // count, even with the shadow off. Setting the default font or size explicitly equals leaving
    // it unset.
    const std::vector<Case> cases = {
        {"characterStyle only", [](FTStyleRun& r) { r.setCharacterStyle(42); }, true},
        {"mark colour while unmarked", [](FTStyleRun& r) { r.markColor = Color(1, 2, 3); }, true},
        {"mark colour while marked", [](FTStyleRun& r) { r.marked = true; r.markColor = Color(1, 2, 3); }, false},
        {"shadow angle, shadow off", [](FTStyleRun& r) { r.editExtras().shadowAngle = 45; }, false},
        {"misspelled", [](FTStyleRun& r) { r.misspelled = true; }, false},
        {"font named Arial", [](FTStyleRun& r) { r.setFont(QStringLiteral("arial")); }, true},
        {"size of the default", [](FTStyleRun& r) { r.mfontSize = 12; }, true},
        {"link case", [](FTStyleRun& r) { r.editExtras().HyperLink = QStringLiteral("HTTP://A"); }, true},
        {"rollover colour", [](FTStyleRun& r) { r.editExtras().hyperLinkColorRollover = Color(1, 1, 1); }, true},
        {"opacity", [](FTStyleRun& r) { r.changeOpacity(10); }, false},
        {"background colour", [](FTStyleRun& r) { r.backgroundColor = Color(1, 1, 1); }, false},
    };
    for (const auto& c : cases) {
        auto a = run(QStringLiteral("same"));
        auto b = run(QStringLiteral("same"));
        // Both runs get the link before the change is made, so the "link case" entry replaces it
        // with the same address in capitals and differs in nothing else.
        a->editExtras().HyperLink = b->editExtras().HyperLink = QStringLiteral("http://a");
        c.change(*b);
        EXPECT_EQ(a->isSameStyle(*b), c.same) << c.what;
    }
}

TEST_F(FTFixture, SameComparesTextAndKind) {
    auto a = run(QStringLiteral("Text"));
    // Letter case is ignored in the text too.
    EXPECT_TRUE(a->isSame(*run(QStringLiteral("text"))));
    EXPECT_FALSE(a->isSame(*run(QStringLiteral("other"))));
    auto emptyRun = run(QString());
    FTTab tab(&mControl, true);
    EXPECT_FALSE(emptyRun->isSame(tab));
    // A tab accepts an empty run while the run rejects the tab, so swapping the two sides of the
    // call can change the answer.
    EXPECT_TRUE(tab.isSame(*emptyRun));  // not symmetric
}

TEST_F(FTFixture, MatchingANamedCharacterStyle) {
    auto r = run(QStringLiteral("x"));
    r->bold = true;
    r->textColor = Color(9, 9, 9);
    FTCharacterStyle nothing(&mControl, QString());
    // Only attributes that the style defines are compared, so an empty style matches any look,
    // here a bold and coloured one.
    EXPECT_TRUE(r->isSameCharacterStyle(nothing));
    FTCharacterStyle bold(&mControl, QString());
    bold.setBold(true);
    EXPECT_TRUE(r->isSameCharacterStyle(bold));
    FTCharacterStyle markOff(&mControl, QString());
    // Called without a colour, this defines the absence of a mark, which differs from leaving the
    // mark undefined: a marked run no longer matches.
    markOff.setMarkColor();
    r->changeMark(Color(1, 1, 1));
    EXPECT_FALSE(r->isSameCharacterStyle(markOff));
    FTCharacterStyle font(&mControl, QString());
    font.setFontName(QStringLiteral("ARIAL"));
    EXPECT_TRUE(r->isSameCharacterStyle(font));
}

TEST_F(FTFixture, DiagnosticListings) {
    auto a = run(QStringLiteral("ab"));
    // Compared with itself, the run shows the same value twice on each line. The link line
    // therefore ends in two spaces, one before each empty value.
    const QStringList lines = a->findDifference(*a).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[0], QStringLiteral("bold: False False"));
    EXPECT_EQ(lines[4], QStringLiteral("textColor: &h00000000 &h00000000"));
    EXPECT_EQ(lines[10], QStringLiteral("hyperlink:  "));
    QStringList dump;
    // The run is placed in a paragraph before the dump, which lists its start position, counted
    // from 1.
    paragraphOf({a});
    a->dump(dump);
    EXPECT_EQ(dump[0], QStringLiteral("Style Run"));
    EXPECT_EQ(dump[2], QStringLiteral("Start Position: 1"));
    EXPECT_EQ(dump[4], QStringLiteral("text: \"ab\""));
    EXPECT_EQ(dump[5], QStringLiteral("text length: 2"));
    // The blank last entry is part of the 17.
    EXPECT_EQ(dump.size(), 17);
    EXPECT_TRUE(dump.last().isEmpty());
}
