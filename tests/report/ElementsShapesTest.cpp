// The rectangle, line and oval elements: the numbers of their drawings read off the shape
// scene, and what they hand to an export filter.

#include <QImage>
#include <QPainter>
#include <cmath>

#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/RecordingFilter.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"
#include "tests/support/ElementsTestSupport.h"

using namespace ReportUnits;

namespace {
// The three fixtures add nothing to PrintGlobalsTest and only give each element a suite name. The
// expected numbers rest on its page of 842 x 595 element pixels with borders of 42.52, and on four
// shape units to an element pixel. Tests change globals() without putting it back, so each one
// relies on starting from fresh values. Refresh builds the shapes that shapesOf picks out by type;
// ExportTo hands the element to a filter, whose dataHook looks at it while the export is under
// way.
class ElementsRectangle : public PrintGlobalsTest {};
class ElementsLine : public PrintGlobalsTest {};
class ElementsOval : public PrintGlobalsTest {};
}  // namespace

TEST_F(ElementsRectangle, ZeroSizesReachTheBordersAtEveryDraw) {
    RectangleElement r;
    r.Left_Pixel = 10;
    // Width and height are still 0, which for a rectangle means reaching to the far border.
    r.Refresh(true);
    auto boxes = shapesOf<RoundRectShape>(r);
    ASSERT_EQ(boxes.size(), 1u);
    // The page width less both borders, the element's own left and 2 more: 842 - 42.52 - 52.52 - 2
    // = 744.96. The height likewise is 595 - 42.52 - 42.52 - 2 = 507.96.
    EXPECT_NEAR(r.drawWidth(), 744.96, 1e-9);
    EXPECT_NEAR(r.drawHeight(), 507.96, 1e-9);
    EXPECT_NEAR(boxes[0]->Width, 2979.84, 1e-9);
    EXPECT_NEAR(boxes[0]->Height, 2031.84, 1e-9);
    // A box shape is placed by its centre, so half its width is added to the left edge: 1489.92 +
    // 210.08 = 1700.
    EXPECT_NEAR(boxes[0]->X, 2979.84 / 2 + 4 * 52.52, 1e-9);
    EXPECT_NEAR(boxes[0]->Y, 2031.84 / 2 + 4 * 42.52, 1e-9);
    EXPECT_EQ(boxes[0]->BorderWidth, 4);
    EXPECT_EQ(boxes[0]->Fill, 0);
    // The stretched size is for drawing only; the element's own width stays 0, so the next draw
    // can work it out again.
    EXPECT_EQ(r.Width_MM(), 0);
    // A narrower page next time: worked out again.
    globals().mPageWidth = 600;
    r.Refresh(true);
    // 502.96 now. A size stored at the first draw would still give 744.96.
    EXPECT_NEAR(r.drawWidth(), 600 - 42.52 - 52.52 - 2, 1e-9);
}

TEST_F(ElementsRectangle, ExportHandsTheExtendedWidthForTheCallOnly) {
    RectangleElement r;
    r.Left_Pixel = 10;
    RecordingFilter filter;
    // The start values are ones the export cannot deliver. With 0, a hook that was never called
    // would look like a height of 0 and no shapes.
    double widthDuring = -1, heightDuring = -1;
    int shapesDuring = -1;
    filter.dataHook = [&](ReportItem* item, double, double) {
        auto* rect = dynamic_cast<RectangleElement*>(item);
        widthDuring = rect->Width_Pixel;
        heightDuring = rect->Height_Pixel;
        shapesDuring = rect->Count();
    };
    r.ExportTo(&filter);
    // During the call the filter finds the stretched width in Width_Pixel itself, while the height
    // is handed over as the plain 0.
    EXPECT_NEAR(widthDuring, 744.96, 1e-9);
    EXPECT_EQ(heightDuring, 0);
    EXPECT_EQ(shapesDuring, 0);
    // The stretched width must be taken back afterwards, or the element would keep a fixed size
    // and no longer follow the page.
    EXPECT_EQ(r.Width_Pixel, 0);
    const auto data = filter.callsOf("onData");
    ASSERT_EQ(data.size(), 1u);
    EXPECT_EQ(data[0].kind, "Rectangle");
    // The element's left of 10 plus the border of 42.52; positions reach a filter in element
    // pixels, not multiplied by four.
    EXPECT_DOUBLE_EQ(data[0].x, 52.52);
    EXPECT_DOUBLE_EQ(data[0].y, 42.52);
    EXPECT_TRUE(filter.callsOf("onText").empty());   // no text, no onText
    EXPECT_EQ(r.Count(), 1);                          // the preview's box again
}

// Only "center" and "left", in either case, are told apart; any other word in the table, and the
// empty one, ends up at the right.
TEST_F(ElementsRectangle, TextPlacesByAlignment) {
    struct Row {
        const char* align;
        char expected;   // c, l, r
    } rows[] = {{"center", 'c'}, {"left", 'l'}, {"LEFT", 'l'}, {"right", 'r'}, {"", 'r'}, {"middle", 'r'}};
    for (const Row& row : rows) {
        RectangleElement r;
        r.Width_Pixel = 200;
        r.Height_Pixel = 30;
        // The fraction is dropped: 5.9 counts as 5. Half of that, 2.5, moves the text in from the
        // side together with the margin of 3.
        r.RoundCornerRadius_Pixel = 5.9;
        r.TextMargin_Pixel = 3;
        r.Text = "Total";
        r.TextAlign = row.align;
        RecordingFilter filter;
        r.ExportTo(&filter);
        const auto texts = filter.callsOf("onText");
        ASSERT_EQ(texts.size(), 1u) << row.align;
        double w = 0;
        {
            // The scope ends right after the measurement, so the preview's width further down is
            // taken at the usual resolution again.
            DpiScope exportDpi(72);   // the export measures at 72
            w = StringWidth("Total", r.Font.get(), true, false);
        }
        // An exported text is placed by its left edge. With a box from 42.52 to 242.52 that is
        // 142.52 - w / 2 for centred, 48.02 for left and 237.02 - w for right.
        double expectedX = 0;
        if (row.expected == 'c') expectedX = 42.52 + 100 - w / 2;
        if (row.expected == 'l') expectedX = 42.52 + 3 + 2.5;
        if (row.expected == 'r') expectedX = 42.52 + 200 - 3 - 2.5 - w;
        EXPECT_NEAR(texts[0].x, expectedX, 1e-9) << row.align;
        EXPECT_EQ(texts[0].turn, 0);
        EXPECT_EQ(texts[0].kind, "Rectangle");
        // Corners of 5 x s both ways, in the preview's box.
        auto box = shapesOf<RoundRectShape>(r).at(0);
        EXPECT_EQ(box->CornerWidth, 20);
        EXPECT_EQ(box->CornerHeight, 20);
        auto text = shapesOf<StringShape>(r).at(0);
        EXPECT_EQ(text->TextSize, 40);
        // Measured at the preview's resolution, so this width is already in shape units and is not
        // multiplied by four.
        const double ws = StringWidth("Total", r.Font.get(), false, false);
        if (row.expected == 'l') {
            // Unlike the export, the preview places a string by its centre: the left edge, 48.02 *
            // 4 = 192.08, plus half the width.
            EXPECT_NEAR(text->X, (42.52 + 5.5) * 4 + ws / 2, 1e-9);
        }
    }
}

// A text holding line ends is one line with blanks for them, placed by the width of that
// line: left-aligned, it starts at its margin, not left of it.
TEST_F(ElementsRectangle, LineEndsInAOneLineTextBecomeBlanks) {
    // The pair "\r\n" must give one blank, not two, or the text and its measured width would
    // differ from the other two cases.
    for (const char* text : {"Zeile 1\r\nZeile 2", "Zeile 1\rZeile 2", "Zeile 1\nZeile 2"}) {
        RectangleElement r;
        r.Width_Pixel = 300;
        r.Height_Pixel = 30;
        r.TextMargin_Pixel = 7;
        r.TextAlign = "left";
        r.Text = QString::fromLatin1(text);
        r.Refresh(false);
        const auto shape = shapesOf<StringShape>(r).at(0);
        EXPECT_EQ(shape->Text, "Zeile 1 Zeile 2") << text;
        const double w = StringWidth("Zeile 1 Zeile 2", r.Font.get(), false, false);
        // Taking half the width off the centre gives the left edge, (42.52 + 7) * 4 = 198.08. Had
        // the width been that of the unreplaced text, the edge would be off.
        EXPECT_NEAR(shape->X - w / 2, (42.52 + 7) * 4, 1e-9) << text;
        RecordingFilter filter;
        r.ExportTo(&filter);
        const auto texts = filter.callsOf("onText");
        ASSERT_EQ(texts.size(), 1u);
        // The filter gets the replaced text too, so preview and export show the same line.
        EXPECT_EQ(texts[0].text, "Zeile 1 Zeile 2");
    }
}

// A box higher than it is wide sets its text letter by letter, one shape each. The square one, 30
// by 30, marks the limit: equal sides still give a single line.
TEST_F(ElementsRectangle, TallBoxesRunTheirTextDownward) {
    struct Row {
        double width, height;
        size_t shapes;
    } rows[] = {{20, 60, 3}, {30, 30, 1}, {60, 20, 1}};
    for (const Row& row : rows) {
        RectangleElement r;
        r.Width_Pixel = row.width;
        r.Height_Pixel = row.height;
        r.Text = "abc";
        r.Refresh(true);
        const auto texts = shapesOf<StringShape>(r);
        ASSERT_EQ(texts.size(), row.shapes) << row.width;
        if (row.shapes == 3) {
            for (int i = 0; i < 3; ++i) {
                // Each letter sits 1.2 text sizes below the one before, 48 shape units at size 40.
                // With the top border of 170.08 the three stand at 218.08, 266.08 and 314.08.
                EXPECT_NEAR(texts[size_t(i)]->Y, 40 * 1.2 * (i + 1) + 4 * 42.52, 1e-9);
                EXPECT_EQ(texts[size_t(i)]->Text, QString(QChar('a' + i)));
            }
        }
    }
}

TEST_F(ElementsRectangle, HitTestsAndCopies) {
    RectangleElement r;
    r.Left_Pixel = 10;
    r.Top_Pixel = 20;
    r.Width_Pixel = 100;
    r.Height_Pixel = 50;
    // The element's left and top with the borders added, since hits are tested in page
    // coordinates.
    const double L = 52.52, T = 62.52;
    // All four corners count as inside, so the edges belong to the box.
    for (auto [x, y] : {std::pair{L, T}, {L + 100, T}, {L, T + 50}, {L + 100, T + 50}}) EXPECT_TRUE(r.InCoordinates(x, y));
    EXPECT_FALSE(r.InCoordinates(L - 0.01, T));
    qint64 corner = 0;
    // The handle reaches 2 pixels around the lower right corner at (L + 100, T + 50), limits
    // included. This point lies at the limit in both directions, and a hit reports corner 4.
    EXPECT_TRUE(r.InResizeCoordinates(L + 102, T + 48, corner));
    EXPECT_EQ(corner, 4);
    // Set to a value no hit here returns, to show that a miss leaves the caller's variable alone.
    corner = 7;
    EXPECT_FALSE(r.InResizeCoordinates(L + 102.01, T + 50, corner));
    EXPECT_EQ(corner, 7);
    r.Width_Pixel = 0;
    // Hits go by the element's own width, not the stretched one it is drawn with: at width 0 only
    // the left edge itself responds.
    EXPECT_TRUE(r.InCoordinates(L, T + 10));
    EXPECT_FALSE(r.InCoordinates(L + 1, T + 10));

    r.Text = "x";
    r.Font->FontName = "Verdana";
    r.TextAlign = "left";
    RectangleElement copy(&r);
    EXPECT_EQ(copy.Text, "x");
    EXPECT_EQ(copy.Font->FontName, "Verdana");
    // The copy owns another font object, so changing one element's font does not reach the other.
    EXPECT_NE(copy.Font, r.Font);
    EXPECT_EQ(copy.TextAlign, "left");
    EXPECT_EQ(copy.Height_Pixel, 50);
    // A copy of nothing has no font: its text is not drawn, the box is, and nothing fails.
    RectangleElement none(nullptr);
    EXPECT_EQ(none.Font, nullptr);
    none.Text = "lost";
    none.Width_Pixel = 10;
    none.Height_Pixel = 10;
    none.Refresh(true);
    // One shape, the box. The missing font has to be noticed before the text is measured.
    EXPECT_EQ(none.Count(), 1);
    // The millimetre constructor.
    RectangleElement mm(10, 20, 30, 15);
    // The arguments are left, top, width and height in millimetres; the factor is 72 / 25.4, so 30
    // becomes about 85.04.
    EXPECT_DOUBLE_EQ(mm.Width_Pixel, 30 * 2.8346456692913);
    EXPECT_DOUBLE_EQ(mm.Top_Pixel, 20 * 2.8346456692913);
    EXPECT_EQ(ElementType(&mm), "Rectangle");
}

TEST_F(ElementsRectangle, BrightnessReachesBoxFillAndText) {
    RectangleElement r;
    r.Width_Pixel = 40;
    r.Height_Pixel = 20;
    r.FillRectangle = true;
    r.FillColor = Color(255, 0, 0);
    r.BorderColor = Color(0, 0, 200);
    r.Font->FontColor = Color(0, 200, 0);
    r.Text = "t";
    // 200 halves every channel and drops the fraction: 255 becomes 127, 200 becomes 100. The test
    // uses a different channel for fill, border and text, so a colour taken from the wrong place
    // shows up.
    r.BrightNess = 200;
    r.Refresh(true);
    auto box = shapesOf<RoundRectShape>(r).at(0);
    EXPECT_EQ(box->FillColor, Color(127, 0, 0));
    // Fill is 100 for a filled box and 0 for an outline, as in the first rectangle test.
    EXPECT_EQ(box->Fill, 100);
    EXPECT_EQ(box->BorderColor, Color(0, 0, 100));
    EXPECT_EQ(shapesOf<StringShape>(r).at(0)->FillColor, Color(0, 100, 0));
}

// A line with no word in Straight runs from its place to its own end point. With a word, a length
// of 0 means as far as the borders allow.
TEST_F(ElementsLine, OrientationsAndDefaultLengths) {
    LineElement plain;
    plain.Left_Pixel = 10;
    plain.Top_Pixel = 5;
    plain.Refresh(true);
    auto c = shapesOf<CurveShape>(plain).at(0);
    EXPECT_EQ(c->BorderWidth, 4);
    EXPECT_DOUBLE_EQ(c->X, 4 * 52.52);
    EXPECT_DOUBLE_EQ(c->Y, 4 * 47.52);
    // The end point was never set, so it is 0 and lands on the border corner, up and to the left
    // of the start.
    EXPECT_DOUBLE_EQ(c->X2, 4 * 42.52);
    EXPECT_DOUBLE_EQ(c->Y2, 4 * 42.52);

    // The millimetre constructor makes a horizontal line: 18 mm down is about 51.02 pixels and 0.5
    // mm thick about 1.42.
    LineElement rule(0, 18, 0, 0.5);
    EXPECT_EQ(rule.Straight, "horizontal");
    EXPECT_EQ(rule.Top_Pixel, 18 * 2.8346456692913);
    EXPECT_EQ(rule.Thickness_Pixel, 0.5 * 2.8346456692913);

    struct Row {
        const char* straight;
        double left, top;
        double endX, endY;   // on the page, element pixels
    } rows[] = {
        {"horizontal", 0, 0, 799.48, 42.52},
        {"vertical", 0, 0, 42.52, 552.48},
        {"diagonal left-right", 0, 0, 42.52 + 509.96, 42.52 + 509.96},
        {"diagonal right-left", 100, 0, 42.52, 142.52 - 42.52 + 42.52},
    };
    // Across ends at 842 - 42.52 = 799.48, down at 595 - 42.52 = 552.48. A diagonal stays at 45
    // degrees and stops at the first border it meets: the left-right one at the bottom after
    // 509.96, the right-left one at the left border after 100.
    for (const Row& row : rows) {
        LineElement l;
        l.Straight = row.straight;
        l.Left_Pixel = row.left;
        l.Top_Pixel = row.top;
        l.Refresh(true);
        auto curve = shapesOf<CurveShape>(l).at(0);
        EXPECT_NEAR(curve->X2 / 4, row.endX, 1e-9) << row.straight;
        EXPECT_NEAR(curve->Y2 / 4, row.endY, 1e-9) << row.straight;
        // The length worked out for drawing is not written back to the element.
        EXPECT_EQ(l.Length_MM(), 0);
    }
}

// DotSpace_Pixel is the distance from one dot's start to the next; 0 stands for twice the
// thickness. The count is the length divided by it with the fraction dropped, so 102 / 4 gives 25,
// but at least one dot: a length of 3 still shows one. The line of 5000 would have 1250 dots
// without the clamp.
TEST_F(ElementsLine, DotsTable) {
    struct Row {
        const char* straight;
        double length, thickness, space;
        qint64 style;
        size_t dots;
    } rows[] = {
        {"horizontal", 100, 2, 0, 2, 25},
        {"horizontal", 102, 2, 4, 2, 25},
        {"horizontal", 3, 2, 4, 2, 1},
        {"horizontal", 100, 0, 0, 2, 0},
        {"vertical", 100, 2, 0, 2, 25},
        {"horizontal", 5000, 2, 0, 2, 189},               // clamped at the border: 757.48 / 4 - 1
        {"diagonal left-right", 100, 2, 0, 2, 0},         // dotted only across or down
        {"horizontal", 100, 2, 0, 3, 0},                  // any other style is solid
        {"Horizontal", 100, 2, 0, 2, 25},                 // words match ignoring case
    };
    for (const Row& row : rows) {
        LineElement l;
        l.Straight = row.straight;
        l.Length_Pixel = row.length;
        l.Thickness_Pixel = row.thickness;
        l.DotSpace_Pixel = row.space;
        l.LineStyle = row.style;
        l.Refresh(true);
        const auto dots = shapesOf<OvalShape>(l);
        EXPECT_EQ(dots.size(), row.dots) << row.straight << " " << row.length;
        // Dots and the solid curve exclude each other, and a thickness of 0 draws neither.
        EXPECT_EQ(shapesOf<CurveShape>(l).size(), row.dots == 0 && row.thickness > 0 ? 1u : 0u) << row.straight;
        // Only the first row gets here, since this comparison, unlike the element's own, minds the
        // case of the word.
        if (row.dots == 25 && QString(row.straight) == "horizontal" && row.length == 100) {
            for (size_t j = 0; j < dots.size(); ++j) {
                // Dots are placed by their centre, so half the width comes off to get the left
                // edge. The last one, j = 24, starts 96 pixels along and ends at 98, inside the
                // length of 100.
                EXPECT_NEAR(dots[j]->X - dots[j]->Width / 2, 4 * (42.52 + 4.0 * double(j)), 1e-9);
                EXPECT_EQ(dots[j]->Width, 8);
                // The upper edge lies on the line's row, so the dots hang below it and are not
                // centred on it.
                EXPECT_NEAR(dots[j]->Y - dots[j]->Height / 2, 4 * 42.52, 1e-9);
            }
        }
    }
    // A solid line with a length of its own is not clamped.
    LineElement solid;
    solid.Straight = "horizontal";
    solid.Length_Pixel = 5000;
    solid.Refresh(true);
    // 42.52 + 5000, far beyond the page width of 842, where a dotted line would have stopped.
    EXPECT_NEAR(shapesOf<CurveShape>(solid).at(0)->X2 / 4, 5042.52, 1e-9);
}

TEST_F(ElementsLine, AtMostTenThousandDotsALine) {
    // Widened so that the clamp at the border does not shorten the line first. Dots 0.002 apart
    // over 90000 pixels would be 45 million, so the limit has to be what ends them.
    globals().mPageWidth = 100000;
    LineElement l;
    l.Straight = "horizontal";
    l.LineStyle = 2;
    l.Thickness_Pixel = 0.001;
    l.Length_Pixel = 90000;
    l.Refresh(true);
    EXPECT_EQ(l.Count(), LineElement::kMaxDots);
}

// A filter gets the start with the borders added, but reads the end from the element. So the
// export adds the borders to the end fields for the length of the call: 110 becomes 152.52 and 70
// becomes 112.52.
TEST_F(ElementsLine, SolidExportPutsTheEndOnThePageForTheCall) {
    LineElement l;
    l.Left_Pixel = 10;
    l.Top_Pixel = 20;
    l.LeftEnd_Pixel = 110;
    l.TopEnd_Pixel = 70;
    RecordingFilter filter;
    double endX = 0, endY = 0;
    int shapes = -1;
    filter.dataHook = [&](ReportItem* item, double, double) {
        auto* line = dynamic_cast<LineElement*>(item);
        endX = line->LeftEnd_Pixel;
        endY = line->TopEnd_Pixel;
        shapes = line->Count();
    };
    l.ExportTo(&filter);
    ASSERT_EQ(filter.callsOf("onData").size(), 1u);
    EXPECT_DOUBLE_EQ(filter.calls[0].x, 52.52);
    EXPECT_DOUBLE_EQ(filter.calls[0].y, 62.52);
    EXPECT_DOUBLE_EQ(endX, 152.52);
    EXPECT_DOUBLE_EQ(endY, 112.52);
    // The shapes are gone while the filter works, so it gets the element and not its preview.
    EXPECT_EQ(shapes, 0);
    // Had the shift stayed, each further export would move the end by another border.
    EXPECT_EQ(l.LeftEnd_Pixel, 110);
    EXPECT_EQ(l.TopEnd_Pixel, 70);
}

TEST_F(ElementsLine, DottedExportComesAsOvalsAndRestoresState) {
    LineElement l;
    l.Straight = "horizontal";
    l.LineStyle = 2;
    l.Length_Pixel = 100;
    l.Thickness_Pixel = 2;
    l.BrightNess = 150;
    RecordingFilter filter;
    // A filter that does what the PDF export does: it asks the line whether it is dotted.
    filter.dataHook = [&](ReportItem* item, double, double) {
        // This calls back into the same filter, so the hook runs again for each dot. The dots
        // arrive as ovals, the cast gives null for them, and the nesting ends there.
        if (auto* line = dynamic_cast<LineElement*>(item); line && line->IsDotted()) line->ExportDottedLineTo(&filter);
    };
    // An unusual value, to show that the export puts back what it found and not some default.
    globals().mPrintDpi = 600;
    l.ExportTo(&filter);
    const auto data = filter.callsOf("onData");
    ASSERT_EQ(data.size(), 26u);   // the line, then its 25 dots
    EXPECT_EQ(data[0].kind, "Line");
    for (size_t j = 1; j < data.size(); ++j) {
        EXPECT_EQ(data[j].kind, "Oval");
        // Entry 0 is the line itself, so dot j stands at step j - 1, the first one right at the
        // border.
        EXPECT_NEAR(data[j].x, 42.52 + 4.0 * double(j - 1), 1e-9);
    }
    EXPECT_EQ(globals().mPrintDpi, 600);
    // The filter belongs to the caller, so the line must not hold on to it once the export has
    // returned.
    EXPECT_EQ(l.currentFilter(), nullptr);
    EXPECT_FALSE(l.isExporting());

    // Not dotted (a diagonal, or style 3): nothing through ExportDottedLineTo.
    for (auto [straight, style] : {std::pair{"diagonal left-right", 2}, {"horizontal", 3}, {"none", 2}}) {
        LineElement other;
        other.Straight = straight;
        other.LineStyle = style;
        other.Length_Pixel = 100;
        other.Refresh(false);
        RecordingFilter f;
        // Called directly, without the IsDotted check the hook makes, so the method itself must
        // refuse.
        other.ExportDottedLineTo(&f);
        EXPECT_TRUE(f.calls.empty()) << straight;
        EXPECT_FALSE(other.IsDotted());
    }
}

TEST_F(ElementsLine, HitTestsAndCopies) {
    LineElement h;
    h.Straight = "horizontal";
    h.Length_Pixel = 100;
    h.Thickness_Pixel = 2;
    qint64 corner = 0;
    // The hit area reaches from the line's row down by its thickness, lower limit included.
    EXPECT_TRUE(h.InCoordinates(42.52 + 50, 42.52 + 2));
    EXPECT_FALSE(h.InCoordinates(42.52 + 50, 42.52 + 2.01));
    // The handle sits at the end of the line, 42.52 + 100, and reaches 2 pixels beyond it.
    EXPECT_TRUE(h.InResizeCoordinates(142.52 + 2, 42.52, corner));
    EXPECT_EQ(corner, 4);
    corner = 1;
    EXPECT_FALSE(h.InResizeCoordinates(142.52 + 2.01, 42.52, corner));
    EXPECT_EQ(corner, 1);
    LineElement d;
    d.Straight = "diagonal left-right";
    d.Length_Pixel = 50;
    EXPECT_TRUE(d.InCoordinates(42.52 + 50, 42.52));   // the square's far corner
    LineElement free;
    free.LeftEnd_Pixel = 30;
    free.TopEnd_Pixel = 40;
    // A line without a word in Straight is not hit even at its own starting point.
    EXPECT_FALSE(free.InCoordinates(42.52, 42.52));
    LineElement freeCopy(&free);
    EXPECT_EQ(freeCopy.LeftEnd_Pixel, 30);
    h.LeftEnd_Pixel = 5;
    LineElement hCopy(&h);
    EXPECT_EQ(hCopy.Length_Pixel, 100);
    // A copy takes over only what its kind of line uses: a horizontal one keeps its length and
    // drops the end point, while the free one above keeps its end point.
    EXPECT_EQ(hCopy.LeftEnd_Pixel, 0);
    EXPECT_EQ(ElementType(&hCopy), "Line");
}

TEST_F(ElementsOval, DrawingExportAndHits) {
    OvalElement o;
    o.Left_Pixel = 5;
    o.Refresh(true);
    auto shape = shapesOf<OvalShape>(o).at(0);
    EXPECT_EQ(shape->BorderWidth, 4);
    // An oval of width 0 stays at 0; only rectangles stretch to the border. Its centre therefore
    // falls on its left edge, 4 * 47.52.
    EXPECT_EQ(shape->Width, 0);
    EXPECT_DOUBLE_EQ(shape->X, 4 * 47.52);
    EXPECT_EQ(shape->Fill, 100);

    OvalElement mm(10, 20, 30, 15, Color(0, 128, 0));
    EXPECT_DOUBLE_EQ(mm.Width_Pixel, 30 * 2.8346456692913);
    EXPECT_DOUBLE_EQ(mm.Height_Pixel, 15 * 2.8346456692913);
    EXPECT_EQ(mm.FillColor, Color(0, 128, 0));
    // The one colour given serves for both the fill and the border.
    EXPECT_EQ(mm.BorderColor, Color(0, 128, 0));
    mm.FillOval = false;
    mm.Refresh(true);
    EXPECT_EQ(shapesOf<OvalShape>(mm).at(0)->Fill, 0);

    RecordingFilter filter;
    int during = -1;
    filter.dataHook = [&](ReportItem* item, double, double) { during = dynamic_cast<OvalElement*>(item)->Count(); };
    mm.ExportTo(&filter);
    // The size is that of all calls, so this also shows that an oval sends no text.
    ASSERT_EQ(filter.calls.size(), 1u);
    EXPECT_DOUBLE_EQ(filter.calls[0].x, mm.Left_Pixel + 42.52);
    EXPECT_EQ(during, 0);

    OvalElement box;
    box.Width_Pixel = 40;
    box.Height_Pixel = 20;
    EXPECT_TRUE(box.InCoordinates(42.52, 42.52));   // a corner, outside the ellipse
    qint64 corner = 0;
    // The lower right corner is (82.52, 62.52); as with the rectangle, 2 pixels beyond it still
    // count and 2.01 do not.
    EXPECT_TRUE(box.InResizeCoordinates(82.52 + 2, 62.52 + 2, corner));
    EXPECT_FALSE(box.InResizeCoordinates(82.52 + 2.01, 62.52, corner));
    OvalElement copy(&box);
    EXPECT_EQ(copy.Width_Pixel, 40);
    EXPECT_EQ(ElementType(&copy), "Oval");
}

TEST_F(ElementsRectangle, AnOutlinedBoxCoversExactlyItsSize) {
    // 20 x 10 element pixels at 72 dpi, a frame 2 wide: the pixels of the box and no more.
    DpiScope dpi(72);
    // Without borders, and with one shape unit to the element pixel at 72 dpi, the element's
    // numbers are the image's pixel numbers.
    globals().mLeftBorder = 0;
    globals().mTopBorder = 0;
    RectangleElement r;
    r.Left_Pixel = 5;
    r.Top_Pixel = 5;
    r.Width_Pixel = 20;
    r.Height_Pixel = 10;
    r.BorderThickness_Pixel = 2;
    r.Refresh(true);
    QImage image(40, 30, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so it has to be filled before the comparison with white
    // means anything.
    image.fill(Qt::white);
    {
        // The painter's own block ends the painting before the pixels are read.
        QPainter p(&image);
        ShapeRenderer::draw(p, r);
    }
    for (int x = 0; x < 40; ++x) {
        for (int y = 0; y < 30; ++y) {
            // Half-open ranges: columns 5 to 24 and rows 5 to 14, exactly 20 by 10. The frame lies
            // wholly inside them and leaves 16 by 6 white. Centred on the edge it would spill one
            // pixel outwards.
            const bool inBox = x >= 5 && x < 25 && y >= 5 && y < 15;
            const bool onFrame = inBox && (x < 7 || x >= 23 || y < 7 || y >= 13);   // white elsewhere
            // The colours must match exactly, so a smoothed grey edge fails as well.
            ASSERT_EQ(image.pixelColor(x, y), onFrame ? QColor(Qt::black) : QColor(Qt::white)) << x << "," << y;
        }
    }
}
