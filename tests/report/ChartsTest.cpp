// Charts: the axis chart's model and layout, axes, ticks and grid, the bar chart's bars and
// colours, the line chart's lines and placement, the horizontal bar chart's geometry and
// bar ends; placement on the ticks' scale.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/ElementsTestSupport.h"
#include "PagesTestSupport.h"
#include "report/charts/AxisChart.h"
#include "report/charts/BarChart.h"
#include "report/charts/HorizontalBarChart.h"
#include "report/charts/LineChart.h"
#include "report/charts/ChartScale.h"
#include "platform/Exceptions.h"
#include "report/pages/ReportPage.h"
#include <QSet>
#include "report/elements/ReportFont.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/TriangleElement.h"
#include "report/pages/ReportGroup.h"

namespace {
// The tests share no chart; each builds its own. What they do share is the print state behind
// globals(): ExportedTwiceDumpsTheSame counts on mPrintDpi being 288, so a test that changes it
// relies on the base fixture for the next one's start.
class Charts : public PrintGlobalsTest {};

// The members of a group of one class, in order.
template <typename T>
std::vector<std::shared_ptr<T>> chartsMembers(const ReportGroup& group) {
    std::vector<std::shared_ptr<T>> out;
    // Element() counts from 1, so the loop runs from 1 up to and including Element_Count().
    // Members of another class fail the cast and are skipped, which means an index into the result
    // is a position among members of type T, not a position in the group.
    for (qint64 i = 1; i <= group.Element_Count(); ++i)
        if (auto t = std::dynamic_pointer_cast<T>(group.Element(i))) out.push_back(t);
    return out;
}

// A bar chart 400 x 300 px at 0, 0 with Y ticks 10, 20, 30 and X ticks 1, 2, 3.
std::shared_ptr<BarChart> chartsBars() {
    auto chart = std::make_shared<BarChart>();
    chart->Width_Pixel = 400;
    chart->Height_Pixel = 300;
    // Three points cut an axis into four equal spacings, since tick i lies at (i + 1) spacings
    // from the start. No tick therefore sits on the origin or on the far end.
    for (int v : {1, 2, 3}) chart->AxisX_Points_Append(v, QString("x%1").arg(v));
    for (int v : {10, 20, 30}) chart->AxisY_Points_Append(v, QString::number(v));
    return chart;
}
}  // namespace

// Checks the plain model without a drawing: defaults, the offsets derived from the caption room,
// access to points by index, and the conversions between pixels and millimetres.
TEST_F(Charts, ModelDefaultsAndGeometry) {
    AxisChart chart;
    EXPECT_EQ(chart.Caption(), "");
    EXPECT_EQ(chart.axisXCaptionHeight(), 20.0);
    EXPECT_EQ(chart.axisYCaptionWidth(), 20.0);
    EXPECT_EQ(chart.Caption_Font->FontSize, 7);
    EXPECT_EQ(chart.Caption_Font->FontColor, Color(128, 128, 128));
    chart.Height_Pixel = 200;
    // Height_Pixel is a plain field, so assigning it moves nothing by itself; a setter such as
    // this one brings the offsets up to date. With the initial caption room of 20 and a gap of 5,
    // the Y axis lands at 20 + 5 = 25 and the X axis at 200 - 20 - 5 = 175.
    chart.setAxisX_Title("");   // any recomputation
    EXPECT_EQ(chart.axisYOffset(), 25);
    EXPECT_EQ(chart.axisXOffset(), 175);
    EXPECT_EQ(chart.AxisX_Points(0), nullptr);
    chart.AxisX_Points_Append(1, "a");
    // Points are indexed from 0, unlike group elements. With one point, index 1 is already past
    // the end and yields null, as does a negative index.
    EXPECT_EQ(chart.AxisX_Points(1), nullptr);
    EXPECT_EQ(chart.AxisX_Points(-1), nullptr);
    EXPECT_EQ(chart.AxisX_Points(0)->Caption, "a");
    chart.AxisX_Points_Remove_Last();
    chart.AxisX_Points_Remove_Last();   // empty: nothing
    EXPECT_EQ(chart.AxisX_Points_Count(), 0);
    chart.setWidth_MM(100);
    // A pixel here is 1/72 inch: 100 mm / 25.4 * 72 = 283.4646. The expected value 28.3465 for 10
    // mm further down follows from the same factor.
    EXPECT_DOUBLE_EQ(chart.Width_Pixel, 283.46456692913);
    EXPECT_NEAR(chart.Width_MM(), 100, 1e-9);
    // Scale is a percentage and leaves Width_Pixel itself alone; only the scaled getter applies
    // it, so 50 halves the result.
    chart.Scale = 50;
    EXPECT_DOUBLE_EQ(chart.Width_Pixel_Scaled(), chart.Width_Pixel / 2);
    chart.setCaption("Title");
    const double h = ReportUnits::StringHeightWithoutDPI("Title", chart.Caption_Font.get(), false);
    // The caption band is one and a half times the measured text height, and collapses to 0 for an
    // empty caption, so an untitled chart loses no plot height.
    EXPECT_DOUBLE_EQ(chart.captionHeight(), 1.5 * h);
    chart.setCaption("");
    EXPECT_EQ(chart.captionHeight(), 0);
    // The base builds nothing.
    EXPECT_EQ(chart.buildDrawing(true), nullptr);
    // Exporting must cope with the null drawing of the base class: the filter simply receives no
    // calls.
    RecordingFilter f;
    chart.ExportElementsTo(&f);
    EXPECT_TRUE(f.calls.empty());
    ChartAxisPoint p;
    p.Offset = 28.346456692913;
    EXPECT_NEAR(p.Offset_MM(), 10, 1e-12);
}

// Caption sizes are only known after measuring, and the layout depends on them. Were the first
// build to use the initial room of 20 px and the second the measured one, the same chart would
// come out differently each time it is built.
TEST_F(Charts, FirstBuildLaysOutLikeLaterOnes) {
    auto chart = chartsBars();
    chart->AxisY_Points_Append(40, "a long Y caption");
    chart->buildDrawing(true);
    const double y1 = chart->axisYOffset(), x1 = chart->axisXOffset(), h1 = chart->axisXCaptionHeight();
    chart->buildDrawing(true);
    EXPECT_DOUBLE_EQ(chart->axisYOffset(), y1);
    EXPECT_DOUBLE_EQ(chart->axisXOffset(), x1);
    EXPECT_DOUBLE_EQ(chart->axisXCaptionHeight(), h1);
    const double wY = ReportUnits::StringWidthWithoutDPI("a long Y caption", chart->Axis_Points_Caption_Font.get(), false);
    // The Y axis offset is the widest Y caption plus 2 px of padding plus the gap of 5 px. The
    // short captions 10, 20 and 30 play no part.
    EXPECT_DOUBLE_EQ(y1, wY + 2.0 + 5.0);
    // X captions that fit beside the initial Y caption room but not beside the measured one
    // are turned on the first build already.
    BarChart turned;
    const QString yCaption = "a much longer caption of the Y axis";
    const ReportFont* font = turned.Axis_Points_Caption_Font.get();
    const double wX = ReportUnits::StringWidthWithoutDPI("Caption", font, false);
    const double wYLong = ReportUnits::StringWidthWithoutDPI(yCaption, font, false);
    // Guards the premise of this case. Above 60 px, the Y axis moves from 25 to more than 67,
    // which takes over 42 px from the X axis and so over 10.5 px from each of its four spacings.
    // That exceeds the 5 px to spare, so the captions no longer fit.
    ASSERT_GT(wYLong, 60);
    turned.Width_Pixel = 4 * (wX + 5) + 25;   // three X points: spacing wX + 5 beside 20 px of Y captions
    turned.Height_Pixel = 300;
    for (int v : {1, 2, 3}) turned.AxisX_Points_Append(v, "Caption");
    turned.AxisY_Points_Append(10, yCaption);
    turned.buildDrawing(true);
    // For turned captions the band's height comes from the text's width, plus 2 px of padding.
    // This value is therefore the evidence that the captions were turned.
    EXPECT_DOUBLE_EQ(turned.axisXCaptionHeight(), wX + 2.0);
    turned.buildDrawing(true);
    EXPECT_DOUBLE_EQ(turned.axisXCaptionHeight(), wX + 2.0);
    // Without points: the whole axis is one spacing, the caption band 2.
    BarChart empty;
    empty.Width_Pixel = 400;
    empty.Height_Pixel = 300;
    empty.AxisX_Vertical = true;
    empty.buildDrawing(true);
    EXPECT_DOUBLE_EQ(empty.axisXCaptionHeight(), 2.0);
    // With no Y captions to measure, the width is 0 and only the padding and the gap remain: 0 + 2
    // + 5 = 7.
    EXPECT_DOUBLE_EQ(empty.axisYOffset(), 7.0);
}

TEST_F(Charts, AxesTicksAndGrid) {
    BarChart chart;
    chart.Height_Pixel = 300;
    // Grid lines are LineElements too, so both directions are switched off to leave only axes and
    // ticks in the counts below.
    chart.GridLinesHorizontal_Visible = false;
    chart.GridLinesVertical_Visible = false;
    for (int v : {1, 2, 3}) chart.AxisX_Points_Append(v, "c");
    chart.AxisX_Points_Append(4, "");
    chart.AxisX_Points_ShowAllTicks = false;
    // The first build is needed to measure axisYOffset(), which the width is then computed from.
    // The second build lays the chart out with that width.
    chart.buildDrawing(true);
    // Width so the X axis is 500 long (five spacings of 100).
    chart.Width_Pixel = chart.axisYOffset() + 500;
    chart.buildDrawing(true);
    // Four points make five spacings: 500 / 5 = 100. The point without a caption still takes its
    // place on the axis even when its tick is not drawn.
    EXPECT_DOUBLE_EQ(chart.axisXSpacing(), 100);
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(chart.AxisX_Points(i)->Offset, chart.axisYOffset() + 100 * (i + 1));
    const auto lines = chartsMembers<LineElement>(*chart.chartGroup());
    // Two axes and three ticks: the point without a caption gets none.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1]->Length_Pixel, 4);
    EXPECT_EQ(lines[1]->LineColor, Color(129, 129, 129));
    chart.AxisX_Points_ShowAllTicks = true;
    chart.buildDrawing(true);
    const auto withAll = chartsMembers<LineElement>(*chart.chartGroup());
    ASSERT_EQ(withAll.size(), 6u);
    // The fourth tick is found at index 4, after one axis and the three captioned ticks, so this
    // check depends on the order in which the group is filled. A tick without a caption is 1 px
    // long instead of 4.
    EXPECT_EQ(withAll[4]->Length_Pixel, 1);
    // Elements carry absolute positions, while the chart's offsets are relative to its group, so
    // the group's top is subtracted before comparing.
    EXPECT_DOUBLE_EQ(withAll[4]->Top_Pixel - chart.chartGroup()->Top_Pixel(), chart.axisXOffset());
}

TEST_F(Charts, GridDashCounts) {
    struct Case {
        double length;
        int dashes;
    };
    // The counts fit a dash starting every 4 px while the start is still short of the end: a
    // length of 10 has starts at 0, 4 and 8, and a length of 12 has the same three because 12 is
    // the end itself. A length of 0 gets no dash.
    for (const Case c : {Case{10, 3}, Case{12, 3}, Case{2, 1}, Case{1.5, 1}, Case{0, 0}}) {
        BarChart chart;
        chart.GridLinesVertical_Visible = false;
        chart.AxisY_Points_Append(1, "y");
        chart.Height_Pixel = 100;
        chart.buildDrawing(true);
        // The grid's length is the plot width, so the axis offset from the build before is added
        // to it. The single Y tick gives one horizontal grid line to count.
        chart.Width_Pixel = chart.axisYOffset() + c.length;
        chart.buildDrawing(true);
        int dashes = 0;
        // Dashes are told from axes and ticks by their thickness of 0.25 alone; changing the
        // grid's thickness means changing this filter.
        for (const auto& line : chartsMembers<LineElement>(*chart.chartGroup()))
            if (line->Thickness_Pixel == 0.25) ++dashes;
        EXPECT_EQ(dashes, c.dashes) << c.length;
    }
}

// Each tick pairs a value with an offset, and origin is the offset of the axis start, which stands
// for the value 0. Rising, 14: 180 - 4 * 2 = 172. Below the first tick, 5 lies halfway from 200 to
// 180, at 190. Past the last tick the final spacing is carried on: 140 - 5 * 2 = 130.
TEST_F(Charts, PlacementOnTheTicksScale) {
    struct Case {
        const char* axis;
        std::vector<ChartTick> ticks;
        double origin;
        double value;
        double expected;
    };
    const std::vector<ChartTick> rising = {{10, 180}, {20, 160}, {30, 140}};
    const std::vector<ChartTick> falling = {{30, 180}, {20, 160}, {10, 140}};
    const std::vector<ChartTick> horizontal = {{10, 157}, {20, 207}, {30, 257}};
    // In the unsorted case several neighbouring pairs enclose 30; the expected value comes from
    // the first, 10 to 40, giving about 190.33. In the equal ticks case the pair spans no values,
    // so there is nothing to divide by and the first tick's offset is returned.
    const std::vector<Case> cases = {
        {"rising", rising, 200, 14, 172},      {"rising", rising, 200, 15, 170},
        {"rising", rising, 200, 16, 168},      {"rising", rising, 200, 20, 160},
        {"rising", rising, 200, 35, 130},      {"rising", rising, 200, 5, 190},
        {"falling", falling, 200, 15, 150},    {"falling", falling, 200, 35, 190},
        {"horizontal", horizontal, 107, 5, 132}, {"horizontal", horizontal, 107, 25, 232},
        {"horizontal", horizontal, 107, 35, 282}, {"horizontal", horizontal, 107, 0, 107},
        {"one tick", {{10, 150}}, 200, 5, 175}, {"unsorted", {{10, 157}, {40, 207}, {20, 257}, {50, 307}}, 107, 30,
                                                 157 + 20.0 / 30 * 50},
        {"equal ticks", {{10, 150}, {10, 100}}, 200, 15, 150},
    };
    for (const Case& c : cases) {
        const auto at = ChartScale::place(c.ticks, c.value, c.origin);
        ASSERT_TRUE(at) << c.axis;
        EXPECT_NEAR(*at, c.expected, 1e-9) << c.axis << " " << c.value;
    }
    // Without ticks there is no scale, so the result is empty rather than a made-up offset.
    // Callers have to test it before use.
    EXPECT_FALSE(ChartScale::place({}, 5, 0));
}

TEST_F(Charts, BarsMergeColourAndPlace) {
    BarChart chart;
    const Color red(255, 0, 0), blue(0, 0, 255);
    chart.AddBar(2, 5, red);
    chart.AddBar(2, 3, blue);
    // Bars with the same X are merged: the Y values add up, 5 + 3 = 8, and the first colour wins.
    ASSERT_EQ(chart.ChartBars_Count(), 1);
    EXPECT_EQ(chart.ChartBars(0)->PointY, 8);
    EXPECT_EQ(chart.ChartBars(0)->BarColor, red);
    EXPECT_EQ(chart.ChartBars(-1), nullptr);
    EXPECT_EQ(chart.ChartBars(1), nullptr);

    auto bars = chartsBars();
    bars->AddBar(1, 10, BarChart::kNoColor);
    bars->AddBar(2, 20, BarChart::kNoColor);
    bars->AddBar(3, 30, red);
    // A bar needs an X tick of exactly its value. Neither 7 nor 1.5 has one, so both stay in the
    // model but are not drawn; bars are not interpolated between ticks as line points are.
    bars->AddBar(7, 20, blue);   // matches no X tick
    bars->AddBar(1.5, -4, blue);
    bars->buildDrawing(true);
    const Color first = bars->ChartBars(0)->BarColor;
    EXPECT_FALSE(first == BarChart::kNoColor);
    EXPECT_FALSE(first == Color(0, 0, 0));
    EXPECT_FALSE(first == bars->ChartBars(1)->BarColor);
    bars->buildDrawing(true);
    // A colour chosen by a build is stored in the bar, so building again must not pick a new one,
    // or the chart would change between two outputs.
    EXPECT_EQ(bars->ChartBars(0)->BarColor, first);
    const auto group = bars->chartGroup();
    std::vector<std::shared_ptr<RectangleElement>> drawn;
    // The chart's frame is a rectangle as well; FillRectangle separates the bars from it.
    for (const auto& r : chartsMembers<RectangleElement>(*group))
        if (r->FillRectangle) drawn.push_back(r);
    ASSERT_EQ(drawn.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const ChartBar& bar = *bars->ChartBars(i);
        const double groupTop = group->Top_Pixel(), groupLeft = group->Left_Pixel();
        // The bar values 10, 20 and 30 equal the Y ticks in order, so bar i must reach exactly the
        // height of tick i.
        EXPECT_DOUBLE_EQ(drawn[i]->Top_Pixel - groupTop, bars->AxisY_Points(i)->Offset);
        EXPECT_DOUBLE_EQ(drawn[i]->Left_Pixel - groupLeft + drawn[i]->Width_Pixel / 2, bars->AxisX_Points(i)->Offset);
        EXPECT_DOUBLE_EQ(drawn[i]->Width_Pixel, 0.7 * bars->axisXSpacing());
        // The bar ends 1 px above the X axis, so it does not cover the axis line.
        EXPECT_DOUBLE_EQ(drawn[i]->Height_Pixel, bars->axisXOffset() - bar.PointYOffset - 1);
        EXPECT_EQ(drawn[i]->BorderColor, bar.BarColor);
    }
    EXPECT_FALSE(bars->barPlaced(3));
    bars->BarBorder_Color = Color(0, 0, 0);
    bars->buildDrawing(true);
    for (const auto& r : chartsMembers<RectangleElement>(*bars->chartGroup()))
        if (r->FillRectangle) {
            // Until a border colour is given, the border takes the bar's own colour, as checked
            // above. With one set, it is drawn 0.1 px thick.
            EXPECT_DOUBLE_EQ(r->BorderThickness_Pixel, 0.1);
        }
}

TEST_F(Charts, NoYTicksPlacesNothingAndFailsNothing) {
    BarChart chart;
    chart.Width_Pixel = 300;
    chart.Height_Pixel = 200;
    chart.AxisX_Points_Append(1, "a");
    chart.AddBar(1, 5, Color(255, 0, 0));
    auto drawing = chart.buildDrawing(true);
    ASSERT_TRUE(drawing);
    EXPECT_FALSE(chart.barPlaced(0));
    int frames = 0;
    // A filled rectangle adds 100 and an unfilled one 1, so a total of 1 proves both at once: a
    // single frame and no bar.
    for (const auto& r : chartsMembers<RectangleElement>(*chart.chartGroup())) frames += r->FillRectangle ? 100 : 1;
    EXPECT_EQ(frames, 1);
}

TEST_F(Charts, AFailedBuildKeepsWhatItMadeAndTheStateComesBack) {
    auto chart = chartsBars();
    chart->setCaption("Sales");
    chart->Caption_Font.reset();   // copying the caption's font fails inside the build
    chart->AddBar(1, 10, Color(200, 0, 0));
    // 600 differs from the usual 288, so the check after the export shows that the previous value
    // is put back, not a fixed default, even when the build fails midway.
    globals().mPrintDpi = 600;
    RecordingFilter f;
    EXPECT_NO_THROW(chart->ExportElementsTo(&f));
    EXPECT_EQ(globals().mPrintDpi, 600);
    // The group was made before the failing step; nothing after it was built.
    ASSERT_TRUE(chart->chartGroup());
    EXPECT_EQ(chart->chartGroup()->Element_Count(), 0);
    EXPECT_TRUE(f.calls.empty());
    // The failure stays inside the build here too; a direct caller sees no exception.
    EXPECT_NO_THROW(chart->buildDrawing(true));
}

TEST_F(Charts, ExportedTwiceDumpsTheSame) {
    auto chart = chartsBars();
    chart->setCaption("Sales");
    chart->AddBar(1, 10, Color(200, 0, 0));
    chart->AddBar(2, 20, Color(0, 200, 0));
    RecordingFilter once, twice;
    chart->ExportElementsTo(&once);
    chart->ExportElementsTo(&twice);
    // Each export must start from a fresh group. If a second one added to the members of the
    // first, its dump would be longer.
    EXPECT_EQ(once.dump(), twice.dump());
    EXPECT_FALSE(once.calls.empty());
    EXPECT_EQ(globals().mPrintDpi, 288);
    // Handed over as a whole, then member by member by a filter that asks.
    RecordingFilter memberFilter;
    takeMembers(memberFilter);
    ReportPage page;
    page.Element_Add(chart);
    page.ExportTo(&memberFilter);
    EXPECT_EQ(memberFilter.calls.front().kind, "Chart");
    // The page first offers the chart as a whole, then passes on the same members as a direct
    // export, hence one call more.
    EXPECT_EQ(memberFilter.calls.size(), once.calls.size() + 1);
}

TEST_F(Charts, BoundsBuildTheFrameOnly) {
    BarChart wide;
    wide.Width_Pixel = 20000;
    wide.Height_Pixel = 100;
    wide.buildDrawing(true);
    // At 20000 px wide the chart is over its size bound, and the only element left is the frame.
    EXPECT_EQ(wide.chartGroup()->Element_Count(), 1);
    LineChart many;
    many.Width_Pixel = 300;
    many.Height_Pixel = 200;
    const qint64 line = many.AddLine(1, Color(0, 0, 0), true);
    // The loop includes kMaxPoints, so it adds kMaxPoints + 1 points, one more than the bound
    // allows.
    for (qint64 i = 0; i <= AxisChart::kMaxPoints; ++i) many.AddLinePoint(line, i, i, "", Color(255, 0, 0), 1);
    many.buildDrawing(true);
    EXPECT_EQ(many.chartGroup()->Element_Count(), 1);
}

TEST_F(Charts, BarColoursEndEvenWhenTheRandomDrawsRunOut) {
    BarChart chart;
    chart.Width_Pixel = 300;
    chart.Height_Pixel = 200;
    // The X values 0 to 49 differ, so no bars merge and 50 colours are needed. There are no ticks,
    // so this also shows that colours are given to bars that cannot be placed.
    for (int i = 0; i < 50; ++i) chart.AddBar(i, 1, BarChart::kNoColor);
    chart.buildDrawing(true);
    QSet<quint32> seen;
    for (int i = 0; i < 50; ++i) seen.insert(chart.ChartBars(i)->BarColor.toInteger());
    EXPECT_EQ(seen.size(), 50);
}

TEST_F(Charts, LinesNumberingAndSorting) {
    LineChart chart;
    EXPECT_EQ(chart.ChartLine_Count(), 0);
    // AddLinePoint takes the number returned by AddLine, which starts at 1, whereas ChartLine,
    // ChartLine_Color and ChartLine_Thickness take an index from 0. The line numbered 2 is thus
    // ChartLine(1).
    chart.AddLinePoint(1, 1, 1, "", Color(255, 0, 0), 1);   // no line: nothing
    EXPECT_EQ(chart.ChartLine(0), nullptr);
    EXPECT_EQ(chart.AddLine(1, Color(1, 2, 3), true), 1);
    EXPECT_EQ(chart.AddLine(2, Color(4, 5, 6), false), 2);
    EXPECT_EQ(chart.ChartLine_Color(1), Color(4, 5, 6));
    // Index 2 is past the two lines. The getters then answer black and a thickness of 0 instead of
    // failing.
    EXPECT_EQ(chart.ChartLine_Color(2), Color(0, 0, 0));
    EXPECT_EQ(chart.ChartLine_Thickness(2), 0);
    chart.AddLinePoint(1, 4, 7, "p", Color(0, 0, 255), 2);
    ASSERT_EQ(chart.ChartLine(0)->size(), 1u);
    EXPECT_EQ(chart.ChartLine(0)->at(0).PointY, 7);
    // Numbers 0 and 3 lie outside 1 to 2, so both points are dropped without an error.
    chart.AddLinePoint(0, 1, 1, "", Color(), 1);
    chart.AddLinePoint(3, 1, 1, "", Color(), 1);
    EXPECT_EQ(chart.ChartLine(1)->size(), 0u);
    chart.AddLinePoint(2, 5, 0, "A", Color(), 1);
    chart.AddLinePoint(2, 5, 0, "B", Color(), 1);
    chart.AddLinePoint(2, 1, 0, "C", Color(), 1);
    // The sort has to be stable: A and B share X = 5 and keep the order they were added in, while
    // C with X = 1 moves to the front.
    chart.LinePointSortByX();
    const auto& points = *chart.ChartLine(1);
    ASSERT_EQ(points.size(), 3u);
    EXPECT_EQ(points[0].Caption, "C");
    EXPECT_EQ(points[1].Caption, "A");
    EXPECT_EQ(points[2].Caption, "B");
}

TEST_F(Charts, LinesPlacedSegmentsAndMarkers) {
    LineChart chart;
    chart.Width_Pixel = 400;
    chart.Height_Pixel = 300;
    for (int v : {1, 2, 3}) chart.AxisX_Points_Append(v, QString::number(v));
    for (int v : {10, 20, 30}) chart.AxisY_Points_Append(v, QString::number(v));
    const qint64 thin = chart.AddLine(0.25, Color(0, 0, 200), true);
    chart.AddLinePoint(thin, 1, 20, "", Color(255, 0, 0), 1);
    // The last argument selects the marker: 1 draws an oval, 2 a triangle. X = 2.5 and Y = -5
    // match no tick, which exercises interpolation and the part of the scale below zero.
    chart.AddLinePoint(thin, 2.5, -5, "", Color(255, 0, 0), 2);
    chart.AddLinePoint(thin, 3, 99, "", Color(255, 0, 0), 1);
    const qint64 hidden = chart.AddLine(10, Color(0, 0, 0), false);
    // This point asks for an oval, so if the invisible line were drawn, the count of ovals below
    // would be 3 instead of 2.
    chart.AddLinePoint(hidden, 1, 10, "", Color(), 1);
    chart.buildDrawing(true);
    const auto& p = *chart.ChartLine(0);
    EXPECT_DOUBLE_EQ(p[0].PointXOffset, chart.AxisX_Points(0)->Offset);
    EXPECT_DOUBLE_EQ(p[0].PointYOffset, chart.AxisY_Points(1)->Offset);
    // Between X ticks: interpolated; a negative value on a rising axis lies below the X axis.
    EXPECT_DOUBLE_EQ(p[1].PointXOffset, (chart.AxisX_Points(1)->Offset + chart.AxisX_Points(2)->Offset) / 2);
    EXPECT_GT(p[1].PointYOffset, chart.axisXOffset());
    // Beyond the top tick: kept at the plot area's top.
    EXPECT_DOUBLE_EQ(p[2].PointYOffset, chart.captionHeight());
    const auto group = chart.chartGroup();
    const auto segments = [&] {
        std::vector<std::shared_ptr<LineElement>> out;
        // Axes, ticks and grid lines are LineElements as well; only the segments between points
        // have Straight set to "none". Three points give two segments.
        for (const auto& l : chartsMembers<LineElement>(*group))
            if (l->Straight == "none") out.push_back(l);
        return out;
    }();
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_DOUBLE_EQ(segments[0]->LeftEnd_Pixel - segments[0]->Left_Pixel, p[1].PointXOffset - p[0].PointXOffset);
    const auto ovals = chartsMembers<OvalElement>(*group);
    const auto triangles = chartsMembers<TriangleElement>(*group);
    ASSERT_EQ(ovals.size(), 2u);
    ASSERT_EQ(triangles.size(), 1u);
    EXPECT_EQ(ovals[0]->Width_Pixel, 3);
    EXPECT_EQ(ovals[0]->BorderThickness_Pixel, 0.25);
    // No Y ticks: nothing placed, nothing drawn.
    LineChart bare;
    bare.Width_Pixel = 300;
    bare.Height_Pixel = 200;
    bare.AxisX_Points_Append(1, "a");
    bare.AddLinePoint(bare.AddLine(1, Color(), true), 1, 1, "", Color(), 1);
    bare.buildDrawing(true);
    EXPECT_FALSE(bare.pointPlaced(0, 0));
    EXPECT_TRUE(chartsMembers<OvalElement>(*bare.chartGroup()).empty());
}

TEST_F(Charts, HorizontalGeometry) {
    HorizontalBarChart chart;
    // The defaults are whole millimetres in pixels of 1/72 inch: 40 mm is 113.386 and 5 mm is
    // 14.173.
    EXPECT_NEAR(chart.CaptionWidth_AxisY_Pixel(), 113.385826771652, 1e-9);
    EXPECT_NEAR(chart.Bar_Height_Pixel(), 14.1732283464565, 1e-9);
    EXPECT_EQ(chart.Chart_Height_Pixel(), 20);
    EXPECT_EQ(chart.Bar_Last(), nullptr);
    // The first argument creates that many X ticks, valued from 1 upwards, so index 3 holds the
    // value 4. The third is the bar height in millimetres.
    HorizontalBarChart three(4, 30, 6);
    ASSERT_EQ(three.AxisX_Points_Count(), 4);
    EXPECT_EQ(three.AxisX_Point(3)->Point, 4);
    EXPECT_NEAR(three.Bar_Height_MM(), 6, 1e-9);

    HorizontalBarChart bars;
    bars.setBar_Height_Pixel(10);
    bars.AddBar("a", 1, Color());
    // The height is a 5 px top margin, the bars with 2 px between them, and 20 px below. One bar
    // of 10: 5 + 10 + 20 = 35. Three: 5 + 30 + 4 + 20 = 59.
    EXPECT_EQ(bars.Chart_Height_Pixel(), 35);
    bars.AddBar("b", 1, Color());
    bars.AddBar("c", 1, Color());
    // Adding a bar clears the kept height.
    EXPECT_EQ(bars.Chart_Height_Pixel(), 59);
    EXPECT_EQ(bars.Bar(1)->PointY, 17);
    EXPECT_EQ(bars.Bar(2)->PointY, 29);
    // A new bar height has to move the bars already added: bar 1 goes to 5 + 20 + 2 = 27 and bar 2
    // to 49. The chart's height follows, 5 + 60 + 4 + 20 = 89.
    bars.setBar_Height_Pixel(20);
    EXPECT_EQ(bars.Bar(1)->PointY, 27);
    EXPECT_EQ(bars.Bar(2)->PointY, 49);
    EXPECT_EQ(bars.Chart_Height_Pixel(), 89);
    bars.AxisX_Points_Add(2, "two");
    // Ticks of equal value are kept side by side, and lookups use the first match. Deleting by
    // value removes just that one, which is why "again" appears afterwards.
    bars.AxisX_Points_Add(2, "again");
    EXPECT_EQ(bars.AxisX_PointsCaption(2), "two");
    EXPECT_EQ(bars.AxisX_PointsCaption(2.5), "");
    bars.setAxisX_PointsCaption(2.5, "none");
    bars.AxisX_PointsCaption_Delete(2);
    EXPECT_EQ(bars.AxisX_PointsCaption(2), "again");
    bars.AxisX_Points_Clear();
    bars.AxisX_Points_Remove_Last();
    EXPECT_EQ(bars.AxisX_Points_Count(), 0);
}

TEST_F(Charts, HorizontalBarEnds) {
    struct Case {
        double value;
        double end;
    };
    HorizontalBarChart chart;
    chart.setCaptionWidth_AxisY_Pixel(100);
    // The Y axis lies at 100 + 2 + 5 = 107, the caption width plus padding and gap, which leaves
    // 200 px for the four spacings.
    chart.Width_Pixel = 107 + 200;   // X axis of 200: spacing 50, ticks at 157, 207, 257
    for (int v : {10, 20, 30}) chart.AxisX_Points_Add(v, QString::number(v));
    // Between ticks the end is interpolated, 15 giving 157 + 25 = 182, and 35 runs on past the
    // last tick to 282. The ends stay within the plot: -3 is held at the Y axis, and 90, which
    // would reach 557, stops at the right edge, 307.
    const std::vector<Case> cases = {{5, 132}, {10, 157}, {15, 182}, {25, 232}, {30, 257}, {35, 282},
                                     {0, 107},  {-3, 107}, {90, 307}};
    for (const Case& c : cases) chart.AddBar(QString::number(c.value), c.value, Color(0, 0, 200));
    chart.buildDrawing(true);
    EXPECT_DOUBLE_EQ(chart.axisXSpacing(), 50);
    for (size_t i = 0; i < cases.size(); ++i)
        EXPECT_NEAR(chart.Bar(qint64(i))->PointXOffset, cases[i].end, 1e-9) << cases[i].value;
    // A bar on the Y axis keeps its caption and draws no rectangle.
    int filled = 0;
    for (const auto& r : chartsMembers<RectangleElement>(*chart.chartGroup())) filled += r->FillRectangle;
    // The values 0 and -3 both end on the Y axis and have no length, so two of the nine bars have
    // no filled rectangle.
    EXPECT_EQ(filled, int(cases.size()) - 2);
    // Nothing but the frame and two axes for an empty chart.
    HorizontalBarChart empty;
    empty.Width_Pixel = 300;
    empty.buildDrawing(true);
    EXPECT_EQ(empty.chartGroup()->Element_Count(), 3);
    // A descending axis interpolates around the value.
    HorizontalBarChart down;
    down.setCaptionWidth_AxisY_Pixel(100);
    down.Width_Pixel = 307;
    for (int v : {30, 20, 10}) down.AxisX_Points_Add(v, QString::number(v));
    down.AddBar("", 25, Color());
    down.buildDrawing(true);
    // The ticks 30, 20 and 10 lie at 157, 207 and 257. The value 25 is halfway between the first
    // two, so the bar ends at 182.
    EXPECT_NEAR(down.Bar(0)->PointXOffset, 182, 1e-9);
}
