/*
 * Builds a chart whose bars lie one below the other and run right from the Y axis, with their
 * captions on the left. It keeps its own bars, value points and layout, and borrows the size
 * limits of CQULChart. In a bar, PointX is the value, PointY the top edge and BarWidth the
 * thickness; PointXOffset, where the bar ends, is set at each build. The chart's height follows
 * from the bars and is cached. BuildChart lays out the X points, places the bars against them and
 * adds the elements; drawing and export both go through it.
 */
#include "report/charts/CQULChart_Bars_Horizontal.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "report/charts/CQULChart.h"
#include "report/charts/ChartBuild.h"
#include "report/charts/ChartScale.h"
#include "report/controls/modControls.h"
#include "report/elements/CQULFont.h"
#include "report/elements/CQULLine.h"
#include "report/elements/CQULRectangle.h"
#include "report/elements/TextElement.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/pages/CQULGroup.h"


// Unless set otherwise, a bar is 5 mm thick and the caption column 40 mm wide, about 14.2 and
// 113.4 pixels at 72 per inch.
CQULChart_Bars_Horizontal::CQULChart_Bars_Horizontal()
    : edBar_Height_Pixel(modPrintingGlobals::MMToPixel(5)), edCaptionWidth_AxisY_Pixel(modPrintingGlobals::MMToPixel(40)) {}

// Creates points with the values 1 to points; a count of 0 or less adds none. Without captions
// they already carry the scale, but show no tick, text or grid line until they get one.
CQULChart_Bars_Horizontal::CQULChart_Bars_Horizontal(qint64 points, double captionWidthMM, double barHeightMM) {
    for (qint64 i = 1; i <= points; ++i) AxisX_Points_Add(double(i), QString());
    setCaptionWidth_AxisY_MM(captionWidthMM);
    setBar_Height_MM(barHeightMM);
}

CQULChart_Bars_Horizontal::~CQULChart_Bars_Horizontal() = default;

void CQULChart_Bars_Horizontal::AddBar(const QString& caption, double value, const Color& color) {
    CQULChart_Points_Bars bar;
    bar.Caption = caption;
    bar.BarColor = color;
    bar.PointX = value;
    bar.BarWidth = edBar_Height_Pixel;
    // The first bar starts 5 pixels down and each next one 2 pixels below the last, so bars of 14
    // start at 5, 21 and 37. Change_Bar_Heights follows the same rule and has to stay in step with
    // it.
    bar.PointY = eoBars.empty() ? 5 : eoBars.back().PointY + eoBars.back().BarWidth + 2;
    eoBars.push_back(bar);
    ebPlaced.push_back(false);
    // The height follows the bars.
    edChart_Height_Pixel = 0;
}

CQULChart_Points_Bars* CQULChart_Bars_Horizontal::Bar_Last() { return eoBars.empty() ? nullptr : &eoBars.back(); }

// The pointer is good only until the next AddBar, which may move the bars in memory.
CQULChart_Points_Bars* CQULChart_Bars_Horizontal::Bar(qint64 index) {
    if (index < 0 || index >= Bar_Count()) return nullptr;
    return &eoBars[size_t(index)];
}

bool CQULChart_Bars_Horizontal::barPlaced(qint64 index) const {
    return index >= 0 && index < qint64(ebPlaced.size()) && ebPlaced[size_t(index)];
}

// Bars already present take the new height too, so their tops are laid out again and the cached
// chart height is dropped.
void CQULChart_Bars_Horizontal::setBar_Height_Pixel(double pixels) {
    edBar_Height_Pixel = pixels;
    edChart_Height_Pixel = 0;
    Change_Bar_Heights();
}

double CQULChart_Bars_Horizontal::Bar_Height_MM() const { return modPrintingGlobals::PixelToMM(edBar_Height_Pixel); }
void CQULChart_Bars_Horizontal::setBar_Height_MM(double mm) { setBar_Height_Pixel(modPrintingGlobals::MMToPixel(mm)); }
double CQULChart_Bars_Horizontal::Bar_Height_Inch() const { return modPrintingGlobals::PixelToInch(edBar_Height_Pixel); }
void CQULChart_Bars_Horizontal::setBar_Height_Inch(double inches) { setBar_Height_Pixel(modPrintingGlobals::InchToPixel(inches)); }

void CQULChart_Bars_Horizontal::Change_Bar_Heights() {
    double y = 5;
    for (CQULChart_Points_Bars& bar : eoBars) {
        bar.BarWidth = edBar_Height_Pixel;
        bar.PointY = y;
        y = bar.BarWidth + y + 2;
    }
}

// The order of the calls sets the order along the axis, because points are spaced by their place
// in the list and not by value.
void CQULChart_Bars_Horizontal::AxisX_Points_Add(double value, const QString& caption) {
    eoAxisX_Points.push_back(CQULChart_Points_Axis{value, caption, 0});
}

void CQULChart_Bars_Horizontal::AxisX_Points_Remove_Last() {
    if (!eoAxisX_Points.empty()) eoAxisX_Points.pop_back();
}

CQULChart_Points_Axis* CQULChart_Bars_Horizontal::AxisX_Point(qint64 index) {
    if (index < 0 || index >= AxisX_Points_Count()) return nullptr;
    return &eoAxisX_Points[size_t(index)];
}

// Of several points with exactly the same value the first is found, so the caption methods reach
// only that one.
const CQULChart_Points_Axis* CQULChart_Bars_Horizontal::AxisX_Points_Find(double value) const {
    for (const CQULChart_Points_Axis& p : eoAxisX_Points)
        if (p.Point == value) return &p;
    return nullptr;
}

QString CQULChart_Bars_Horizontal::AxisX_PointsCaption(double value) const {
    const CQULChart_Points_Axis* p = AxisX_Points_Find(value);
    return p ? p->Caption : QString();
}

// The const_cast lets this method share the const search; the points themselves are not const. A
// value without a point changes nothing.
void CQULChart_Bars_Horizontal::setAxisX_PointsCaption(double value, const QString& caption) {
    if (auto* p = const_cast<CQULChart_Points_Axis*>(AxisX_Points_Find(value))) p->Caption = caption;
}

// Removes the whole point, not just its caption, so the remaining ones are spaced wider at the
// next build and the bars' scale changes with them.
void CQULChart_Bars_Horizontal::AxisX_PointsCaption_Delete(double value) {
    const auto it = std::find_if(eoAxisX_Points.begin(), eoAxisX_Points.end(),
                                 [value](const CQULChart_Points_Axis& p) { return p.Point == value; });
    if (it != eoAxisX_Points.end()) eoAxisX_Points.erase(it);
}

double CQULChart_Bars_Horizontal::CaptionWidth_AxisY_MM() const { return modPrintingGlobals::PixelToMM(edCaptionWidth_AxisY_Pixel); }
void CQULChart_Bars_Horizontal::setCaptionWidth_AxisY_MM(double mm) { setCaptionWidth_AxisY_Pixel(modPrintingGlobals::MMToPixel(mm)); }
double CQULChart_Bars_Horizontal::CaptionWidth_AxisY_Inch() const { return modPrintingGlobals::PixelToInch(edCaptionWidth_AxisY_Pixel); }
void CQULChart_Bars_Horizontal::setCaptionWidth_AxisY_Inch(double inches) {
    setCaptionWidth_AxisY_Pixel(modPrintingGlobals::InchToPixel(inches));
}
double CQULChart_Bars_Horizontal::Left_MM() const { return modPrintingGlobals::PixelToMM(Left_Pixel); }
void CQULChart_Bars_Horizontal::setLeft_MM(double mm) { Left_Pixel = modPrintingGlobals::MMToPixel(mm); }
double CQULChart_Bars_Horizontal::Left_Inch() const { return modPrintingGlobals::PixelToInch(Left_Pixel); }
void CQULChart_Bars_Horizontal::setLeft_Inch(double inches) { Left_Pixel = modPrintingGlobals::InchToPixel(inches); }
double CQULChart_Bars_Horizontal::Top_MM() const { return modPrintingGlobals::PixelToMM(Top_Pixel); }
void CQULChart_Bars_Horizontal::setTop_MM(double mm) { Top_Pixel = modPrintingGlobals::MMToPixel(mm); }
double CQULChart_Bars_Horizontal::Top_Inch() const { return modPrintingGlobals::PixelToInch(Top_Pixel); }
void CQULChart_Bars_Horizontal::setTop_Inch(double inches) { Top_Pixel = modPrintingGlobals::InchToPixel(inches); }
double CQULChart_Bars_Horizontal::Width_MM() const { return modPrintingGlobals::PixelToMM(Width_Pixel); }
void CQULChart_Bars_Horizontal::setWidth_MM(double mm) { Width_Pixel = modPrintingGlobals::MMToPixel(mm); }
double CQULChart_Bars_Horizontal::Width_Inch() const { return modPrintingGlobals::PixelToInch(Width_Pixel); }
void CQULChart_Bars_Horizontal::setWidth_Inch(double inches) { Width_Pixel = modPrintingGlobals::InchToPixel(inches); }

// A stored 0 means not yet worked out. Three bars of 14 pixels end at 51; 5 below them and 15 for
// the axis texts make 71, and a chart without bars is 20 high. AddBar and setBar_Height_Pixel
// reset the value; changing a bar through its pointer does not.
double CQULChart_Bars_Horizontal::Chart_Height_Pixel() {
    if (edChart_Height_Pixel != 0) return edChart_Height_Pixel;
    const double sum = eoBars.empty() ? 0 : eoBars.back().PointY + eoBars.back().BarWidth;
    edChart_Height_Pixel = sum + 5 + 15;
    return edChart_Height_Pixel;
}
double CQULChart_Bars_Horizontal::Chart_Height_MM() { return modPrintingGlobals::PixelToMM(Chart_Height_Pixel()); }
double CQULChart_Bars_Horizontal::Chart_Height_Inch() { return modPrintingGlobals::PixelToInch(Chart_Height_Pixel()); }

// The 15 is the strip that Chart_Height_Pixel added under the axis, so both numbers belong
// together: a height of 71 puts the axis at 56. The 7 separates the captions from the Y axis.
void CQULChart_Bars_Horizontal::CalculateAxisOffset() {
    edAxisY_Offset = CaptionWidth_AxisY_Pixel() + 7;
    edAxisX_Offset = Chart_Height_Pixel() - 15;
}

double CQULChart_Bars_Horizontal::AxisX_Length_Pixel() {
    CalculateAxisOffset();
    return Width_Pixel - edAxisY_Offset;
}

double CQULChart_Bars_Horizontal::AxisY_Length_Pixel() {
    CalculateAxisOffset();
    return edAxisX_Offset;
}

// Reads the point offsets, so CreateAxisX has to come first. With points 10 at 200 and 20 at 300,
// a value of 15 ends at 250. If the scale gives no position, the bar stays unplaced with its end
// on the Y axis.
void CQULChart_Bars_Horizontal::CalculateBarOffset() {
    std::vector<ChartTick> ticks;
    for (const CQULChart_Points_Axis& p : eoAxisX_Points) ticks.push_back(ChartTick{p.Point, p.Offset});
    // When the caption column is wider than the chart, the right limit moves to the Y axis, since
    // std::clamp needs an upper bound not below the lower one; the bars then have no length.
    const double right = std::max(edAxisY_Offset, Width_Pixel);
    for (size_t b = 0; b < eoBars.size(); ++b) {
        CQULChart_Points_Bars& bar = eoBars[b];
        bar.PointXOffset = edAxisY_Offset;
        ebPlaced[b] = false;
        const auto x = ChartScale::place(ticks, bar.PointX, edAxisY_Offset);
        if (!x) continue;
        bar.PointXOffset = std::clamp(*x, edAxisY_Offset, right);
        ebPlaced[b] = true;
    }
}

void CQULChart_Bars_Horizontal::createChartGroup() { ChartGroup = std::make_shared<CQULGroup>(Left_MM(), Top_MM()); }

void CQULChart_Bars_Horizontal::addToGroup(const std::shared_ptr<ReportItem>& element) {
    if (!ChartGroup) throw NilObjectException(QStringLiteral("chart without its group"));
    ChartGroup->Element_Add(element);
}

namespace {
const Color kHorizontalGrey(129, 129, 129);

}  // namespace

void CQULChart_Bars_Horizontal::CreateAxisX() {
    if (!ChartGroup) createChartGroup();
    addToGroup(ChartBuild::line(QStringLiteral("horizontal"), edAxisY_Offset, edAxisX_Offset, AxisX_Length_Pixel(), 0.5,
                              BrightNess));
    CreateAxisX_Points();
}

void CQULChart_Bars_Horizontal::CreateAxisX_Points() {
    if (eoAxisX_Points.empty()) return;
    // Dividing by one more than the count leaves a free step after the last point: 300 pixels and
    // two points give steps of 100, with points at 100 and 200 from the Y axis.
    const double s = AxisX_Length_Pixel() / double(eoAxisX_Points.size() + 1);
    edAxisX_Points_Spacing = s;
    for (size_t k = 1; k <= eoAxisX_Points.size(); ++k) {
        CQULChart_Points_Axis& p = eoAxisX_Points[k - 1];
        p.Offset = edAxisY_Offset + double(k) * s;
        // The offset is set before this test because points without a caption still serve to place
        // the bars.
        if (p.Caption.isEmpty()) continue;
        auto tick = ChartBuild::line(QStringLiteral("vertical"), p.Offset, edAxisX_Offset - 2, 4, 0.5, BrightNess);
        tick->LineColor = kHorizontalGrey;
        addToGroup(tick);
        auto text = std::make_shared<CQULText>();
        text->setText(p.Caption);
        text->WrapLines = false;
        // The text ends at its tick and takes 85 percent of the step, which leaves a gap to the
        // previous tick: step 100 and tick 220 give 135 to 220.
        text->Left_Pixel = p.Offset - 0.85 * s;
        text->Width_Pixel = 0.85 * s;
        text->setHeight_Pixel(15);
        text->BrightNess = BrightNess;
        text->Top_Pixel = edAxisX_Offset + 3;
        text->Align = QStringLiteral("right");
        text->Font->FontSize = 6;
        text->CuttingTextWithPoints = true;
        addToGroup(text);
    }
}

void CQULChart_Bars_Horizontal::CreateGridLines() {
    // j runs in steps of 2 and is doubled for the position, so dashes of 2 pixels start every 4.
    // For an axis of 56 the limit is 27, and the last dash runs from 52 to 54, short of the X
    // axis.
    const qint64 limit = qint64(std::trunc(AxisY_Length_Pixel() / 2 - 1));
    for (const CQULChart_Points_Axis& p : eoAxisX_Points) {
        if (p.Caption.isEmpty()) continue;
        for (qint64 j = 0; j <= limit; j += 2) {
            auto dash = ChartBuild::line(QStringLiteral("vertical"), p.Offset, double(2 * j), 2, 0.25, BrightNess);
            dash->LineColor = kHorizontalGrey;
            addToGroup(dash);
        }
    }
}

void CQULChart_Bars_Horizontal::CreateBars() {
    for (size_t b = 0; b < eoBars.size(); ++b) {
        const CQULChart_Points_Bars& bar = eoBars[b];
        // The caption is added even when the bar itself is not placed or has no length.
        if (!bar.Caption.isEmpty()) {
            auto text = std::make_shared<CQULText>(0.0, modPrintingGlobals::PixelToMM(bar.PointY), bar.Caption,
                                                   qint64(std::trunc(edFontSize_Default)), QStringLiteral("Arial"));
            text->Width_Pixel = CaptionWidth_AxisY_Pixel();
            text->CuttingTextWithPoints = true;
            text->Font_AutoSize(6);
            text->WrapLines = false;
            // Centres the caption on the bar, so it comes after the font calls that the text
            // height depends on: a bar at 21, 14 thick, with a text of 8, gives 24.
            text->Top_Pixel = text->Top_Pixel + bar.BarWidth / 2 - text->TextHeight_Pixel() / 2;
            addToGroup(text);
        }
        if (!ebPlaced[b] || bar.PointXOffset == edAxisY_Offset) continue;
        auto rect = std::make_shared<CQULRectangle>();
        rect->Top_Pixel = bar.PointY;
        rect->Left_Pixel = edAxisY_Offset;
        rect->Width_Pixel = bar.PointXOffset - edAxisY_Offset;
        rect->Height_Pixel = bar.BarWidth;
        rect->FillColor = bar.BarColor;
        rect->BrightNess = BrightNess;
        rect->BorderColor = modControls::Color_Gray(50);
        rect->BorderThickness_Pixel = 0.5;
        rect->FillRectangle = true;
        addToGroup(rect);
    }
}

void CQULChart_Bars_Horizontal::CreateAxisY() {
    if (!ChartGroup) createChartGroup();
    addToGroup(ChartBuild::line(QStringLiteral("vertical"), edAxisY_Offset, 0, AxisY_Length_Pixel(), 0.5, BrightNess));
}

bool CQULChart_Bars_Horizontal::tooLarge() const {
    // The cached height is read directly, as this method is const; BuildChart has it filled
    // through CalculateAxisOffset beforehand.
    return Width_Pixel > CQULChart::kMaxSidePixels || edChart_Height_Pixel > CQULChart::kMaxSidePixels ||
           AxisX_Points_Count() > CQULChart::kMaxPoints || Bar_Count() > CQULChart::kMaxPoints;
}

void CQULChart_Bars_Horizontal::BuildChart() {
    ChartBuild::guarded("CQULChart_Bars_Horizontal.BuildChart", [this] {
        createChartGroup();
        CalculateAxisOffset();
        auto frame = std::make_shared<CQULRectangle>();
        frame->Left_Pixel = edAxisY_Offset;
        frame->Top_Pixel = 0;
        frame->Width_Pixel = AxisX_Length_Pixel();
        frame->Height_Pixel = AxisY_Length_Pixel();
        frame->BorderThickness_Pixel = 0.5;
        frame->BorderColor = Color(192, 192, 192);
        frame->BrightNess = BrightNess;
        addToGroup(frame);
        // Beyond the limits only the frame remains; the test comes before the steps whose number
        // of elements grows with points and bars.
        if (tooLarge()) return;
        CreateAxisX();
        CreateGridLines();
        CalculateBarOffset();
        CreateBars();
        CreateAxisY();
    });
}

std::shared_ptr<Group2D> CQULChart_Bars_Horizontal::getDrawChartObjekt(bool preview) {
    return ChartBuild::draw(preview, [this] { BuildChart(); }, [this] { return ChartGroup; });
}

// Builds anew instead of exporting the group of the last drawing, so changes made since then are
// included.
void CQULChart_Bars_Horizontal::ExportElementsTo(CQULExport_Filter* filter) {
    ChartBuild::exportMembers(filter, [this] { BuildChart(); }, [this] { return ChartGroup; });
}
