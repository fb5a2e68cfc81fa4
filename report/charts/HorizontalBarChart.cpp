/*
 * Lays out and draws a chart of horizontal bars, stacked downwards, with captions in a column to
 * their left and a value axis beneath them. Adding a bar fixes its vertical place at once, while
 * its length is found only during a build. The build sets the axis offsets, spaces the axis
 * points, and then uses those points as the scale for the bar ends, so its steps depend on their
 * order. The chart height follows from the bars and is cached, with 0 meaning that it must be
 * worked out again. Drawing and export each start with a fresh build.
 */
#include "report/charts/HorizontalBarChart.h"

#include <algorithm>
#include <cmath>

#include "platform/Exceptions.h"
#include "report/charts/AxisChart.h"
#include "report/charts/ChartBuild.h"
#include "report/charts/ChartScale.h"
#include "report/controls/ReportControls.h"
#include "report/elements/ReportFont.h"
#include "report/elements/LineElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"


HorizontalBarChart::HorizontalBarChart()
    : mBar_Height_Pixel(ReportUnits::MMToPixel(5)), mCaptionWidth_AxisY_Pixel(ReportUnits::MMToPixel(40)) {}

// The points get the values 1 to the given count and no captions, so they scale the bars but show
// no tick, label or grid line until captioned. A count of 0 or less adds none.
HorizontalBarChart::HorizontalBarChart(qint64 points, double captionWidthMM, double barHeightMM) {
    for (qint64 i = 1; i <= points; ++i) AxisX_Points_Add(double(i), QString());
    setCaptionWidth_AxisY_MM(captionWidthMM);
    setBar_Height_MM(barHeightMM);
}

HorizontalBarChart::~HorizontalBarChart() = default;

void HorizontalBarChart::AddBar(const QString& caption, double value, const Color& color) {
    ChartBar bar;
    bar.Caption = caption;
    bar.BarColor = color;
    bar.PointX = value;
    bar.BarWidth = mBar_Height_Pixel;
    // Bars start 5 pixels from the top with gaps of 2: at a height of 20 they begin at 5, 27 and
    // 49. Change_Bar_Heights repeats this spacing, so the two must agree.
    bar.PointY = mBars.empty() ? 5 : mBars.back().PointY + mBars.back().BarWidth + 2;
    mBars.push_back(bar);
    mPlaced.push_back(false);
    // The height follows the bars.
    mChart_Height_Pixel = 0;
}

ChartBar* HorizontalBarChart::Bar_Last() { return mBars.empty() ? nullptr : &mBars.back(); }

// The index counts from 0, and one out of range gives null.
ChartBar* HorizontalBarChart::Bar(qint64 index) {
    if (index < 0 || index >= Bar_Count()) return nullptr;
    return &mBars[size_t(index)];
}

bool HorizontalBarChart::barPlaced(qint64 index) const {
    return index >= 0 && index < qint64(mPlaced.size()) && mPlaced[size_t(index)];
}

void HorizontalBarChart::setBar_Height_Pixel(double pixels) {
    mBar_Height_Pixel = pixels;
    // Clears the cached height, since restacking the bars moves the bottom of the last one.
    mChart_Height_Pixel = 0;
    Change_Bar_Heights();
}

double HorizontalBarChart::Bar_Height_MM() const { return ReportUnits::PixelToMM(mBar_Height_Pixel); }
// Only the pixel value is stored; the millimetre and inch setters go through the pixel setter, so
// they restack the bars too.
void HorizontalBarChart::setBar_Height_MM(double mm) { setBar_Height_Pixel(ReportUnits::MMToPixel(mm)); }
double HorizontalBarChart::Bar_Height_Inch() const { return ReportUnits::PixelToInch(mBar_Height_Pixel); }
void HorizontalBarChart::setBar_Height_Inch(double inches) { setBar_Height_Pixel(ReportUnits::InchToPixel(inches)); }

void HorizontalBarChart::Change_Bar_Heights() {
    double y = 5;
    for (ChartBar& bar : mBars) {
        bar.BarWidth = mBar_Height_Pixel;
        bar.PointY = y;
        y = bar.BarWidth + y + 2;
    }
}

void HorizontalBarChart::AxisX_Points_Add(double value, const QString& caption) {
    mAxisX_Points.push_back(ChartAxisPoint{value, caption, 0});
}

void HorizontalBarChart::AxisX_Points_Remove_Last() {
    if (!mAxisX_Points.empty()) mAxisX_Points.pop_back();
}

ChartAxisPoint* HorizontalBarChart::AxisX_Point(qint64 index) {
    if (index < 0 || index >= AxisX_Points_Count()) return nullptr;
    return &mAxisX_Points[size_t(index)];
}

// Compares for exact equality and returns the first match, so a later point with the same value is
// out of reach here.
const ChartAxisPoint* HorizontalBarChart::AxisX_Points_Find(double value) const {
    for (const ChartAxisPoint& p : mAxisX_Points)
        if (p.Point == value) return &p;
    return nullptr;
}

// An empty result means either that no point has this value or that its caption is empty.
QString HorizontalBarChart::AxisX_PointsCaption(double value) const {
    const ChartAxisPoint* p = AxisX_Points_Find(value);
    return p ? p->Caption : QString();
}

void HorizontalBarChart::setAxisX_PointsCaption(double value, const QString& caption) {
    // The const_cast is legitimate because this method is not const and the point belongs to this
    // chart. An unknown value changes nothing.
    if (auto* p = const_cast<ChartAxisPoint*>(AxisX_Points_Find(value))) p->Caption = caption;
}

// Removes the whole point, not just its caption, which also changes the spacing and the scale at
// the next build.
void HorizontalBarChart::AxisX_PointsCaption_Delete(double value) {
    const auto it = std::find_if(mAxisX_Points.begin(), mAxisX_Points.end(),
                                 [value](const ChartAxisPoint& p) { return p.Point == value; });
    if (it != mAxisX_Points.end()) mAxisX_Points.erase(it);
}

double HorizontalBarChart::CaptionWidth_AxisY_MM() const { return ReportUnits::PixelToMM(mCaptionWidth_AxisY_Pixel); }
void HorizontalBarChart::setCaptionWidth_AxisY_MM(double mm) { setCaptionWidth_AxisY_Pixel(ReportUnits::MMToPixel(mm)); }
double HorizontalBarChart::CaptionWidth_AxisY_Inch() const { return ReportUnits::PixelToInch(mCaptionWidth_AxisY_Pixel); }
void HorizontalBarChart::setCaptionWidth_AxisY_Inch(double inches) {
    setCaptionWidth_AxisY_Pixel(ReportUnits::InchToPixel(inches));
}
double HorizontalBarChart::Left_MM() const { return ReportUnits::PixelToMM(Left_Pixel); }
void HorizontalBarChart::setLeft_MM(double mm) { Left_Pixel = ReportUnits::MMToPixel(mm); }
double HorizontalBarChart::Left_Inch() const { return ReportUnits::PixelToInch(Left_Pixel); }
void HorizontalBarChart::setLeft_Inch(double inches) { Left_Pixel = ReportUnits::InchToPixel(inches); }
double HorizontalBarChart::Top_MM() const { return ReportUnits::PixelToMM(Top_Pixel); }
void HorizontalBarChart::setTop_MM(double mm) { Top_Pixel = ReportUnits::MMToPixel(mm); }
double HorizontalBarChart::Top_Inch() const { return ReportUnits::PixelToInch(Top_Pixel); }
void HorizontalBarChart::setTop_Inch(double inches) { Top_Pixel = ReportUnits::InchToPixel(inches); }
double HorizontalBarChart::Width_MM() const { return ReportUnits::PixelToMM(Width_Pixel); }
void HorizontalBarChart::setWidth_MM(double mm) { Width_Pixel = ReportUnits::MMToPixel(mm); }
double HorizontalBarChart::Width_Inch() const { return ReportUnits::PixelToInch(Width_Pixel); }
void HorizontalBarChart::setWidth_Inch(double inches) { Width_Pixel = ReportUnits::InchToPixel(inches); }

double HorizontalBarChart::Chart_Height_Pixel() {
    if (mChart_Height_Pixel != 0) return mChart_Height_Pixel;
    const double sum = mBars.empty() ? 0 : mBars.back().PointY + mBars.back().BarWidth;
    // Adds 5 pixels below the last bar and 15 for the axis captions. Three bars of height 20 end
    // at 69, giving 89; without bars the height is 20.
    mChart_Height_Pixel = sum + 5 + 15;
    return mChart_Height_Pixel;
}
double HorizontalBarChart::Chart_Height_MM() { return ReportUnits::PixelToMM(Chart_Height_Pixel()); }
double HorizontalBarChart::Chart_Height_Inch() { return ReportUnits::PixelToInch(Chart_Height_Pixel()); }

// The Y axis stands 7 pixels right of the caption column, and the X axis 15 pixels above the
// chart's bottom, at 74 for a height of 89.
void HorizontalBarChart::CalculateAxisOffset() {
    mAxisY_Offset = CaptionWidth_AxisY_Pixel() + 7;
    mAxisX_Offset = Chart_Height_Pixel() - 15;
}

// Refreshes both offsets before measuring, which is why this getter and AxisY_Length_Pixel are not
// const.
double HorizontalBarChart::AxisX_Length_Pixel() {
    CalculateAxisOffset();
    return Width_Pixel - mAxisY_Offset;
}

double HorizontalBarChart::AxisY_Length_Pixel() {
    CalculateAxisOffset();
    return mAxisX_Offset;
}

// Needs the offsets that CreateAxisX_Points writes. With the Y axis at 100, a width of 400 and
// points 10 at 200 and 20 at 300, a bar of 15 ends at 250, while one of 45 would reach 550 and is
// cut to 400.
void HorizontalBarChart::CalculateBarOffset() {
    std::vector<ChartTick> ticks;
    for (const ChartAxisPoint& p : mAxisX_Points) ticks.push_back(ChartTick{p.Point, p.Offset});
    // Keeps the clamp's bounds in order even when the chart is narrower than its caption column.
    const double right = std::max(mAxisY_Offset, Width_Pixel);
    for (size_t b = 0; b < mBars.size(); ++b) {
        ChartBar& bar = mBars[b];
        bar.PointXOffset = mAxisY_Offset;
        mPlaced[b] = false;
        const auto x = ChartScale::place(ticks, bar.PointX, mAxisY_Offset);
        // With no axis points there is no scale, so the bar keeps zero length and stays marked as
        // unplaced.
        if (!x) continue;
        bar.PointXOffset = std::clamp(*x, mAxisY_Offset, right);
        mPlaced[b] = true;
    }
}

// Replaces any earlier group, so repeated builds do not pile up elements.
void HorizontalBarChart::createChartGroup() { mChartGroup = std::make_shared<ReportGroup>(Left_MM(), Top_MM()); }

void HorizontalBarChart::addToGroup(const std::shared_ptr<ReportItem>& element) {
    if (!mChartGroup) throw NilObjectException(QStringLiteral("A chart was drawn before it was laid out."));
    mChartGroup->Element_Add(element);
}

namespace {
const Color kHorizontalGrey(129, 129, 129);

}  // namespace

void HorizontalBarChart::CreateAxisX() {
    if (!mChartGroup) createChartGroup();
    addToGroup(ChartBuild::line(QStringLiteral("horizontal"), mAxisY_Offset, mAxisX_Offset, AxisX_Length_Pixel(), 0.5,
                              BrightNess));
    CreateAxisX_Points();
}

void HorizontalBarChart::CreateAxisX_Points() {
    if (mAxisX_Points.empty()) return;
    // Points are spaced evenly by list position, not by value, and the extra share leaves room
    // after the last. A length of 300 with two points gives steps of 100.
    const double s = AxisX_Length_Pixel() / double(mAxisX_Points.size() + 1);
    mAxisX_Points_Spacing = s;
    for (size_t k = 1; k <= mAxisX_Points.size(); ++k) {
        ChartAxisPoint& p = mAxisX_Points[k - 1];
        // Written before the caption test, because points without a caption still scale the bars.
        p.Offset = mAxisY_Offset + double(k) * s;
        if (p.Caption.isEmpty()) continue;
        auto tick = ChartBuild::line(QStringLiteral("vertical"), p.Offset, mAxisX_Offset - 2, 4, 0.5, BrightNess);
        tick->LineColor = kHorizontalGrey;
        addToGroup(tick);
        auto text = std::make_shared<TextElement>();
        text->setText(p.Caption);
        text->WrapLines = false;
        // The label ends at its tick and takes 85% of the step: for a tick at 200 and a step of
        // 100 it spans 115 to 200, clear of the tick before.
        text->Left_Pixel = p.Offset - 0.85 * s;
        text->Width_Pixel = 0.85 * s;
        text->setHeight_Pixel(15);
        text->BrightNess = BrightNess;
        text->Top_Pixel = mAxisX_Offset + 3;
        text->Align = QStringLiteral("right");
        text->Font->FontSize = 6;
        text->CuttingTextWithPoints = true;
        addToGroup(text);
    }
}

void HorizontalBarChart::CreateGridLines() {
    // Dashes of 2 pixels start every 4, as j grows by 2 and is doubled. For an axis length of 74
    // the limit is 36, so the last dash runs from 72 to 74 and ends on the axis.
    const qint64 limit = qint64(std::trunc(AxisY_Length_Pixel() / 2 - 1));
    for (const ChartAxisPoint& p : mAxisX_Points) {
        if (p.Caption.isEmpty()) continue;
        for (qint64 j = 0; j <= limit; j += 2) {
            auto dash = ChartBuild::line(QStringLiteral("vertical"), p.Offset, double(2 * j), 2, 0.25, BrightNess);
            dash->LineColor = kHorizontalGrey;
            addToGroup(dash);
        }
    }
}

// Captions are added even for bars that cannot be placed, so such a row still shows its name.
void HorizontalBarChart::CreateBars() {
    for (size_t b = 0; b < mBars.size(); ++b) {
        const ChartBar& bar = mBars[b];
        if (!bar.Caption.isEmpty()) {
            auto text = std::make_shared<TextElement>(0.0, ReportUnits::PixelToMM(bar.PointY), bar.Caption,
                                                   qint64(std::trunc(mFontSize_Default)), QStringLiteral("Arial"));
            text->Width_Pixel = CaptionWidth_AxisY_Pixel();
            text->CuttingTextWithPoints = true;
            text->Font_AutoSize(6);
            text->WrapLines = false;
            // Centres the caption on its bar: a bar at 27 of height 20 with text 8 high puts the
            // top at 33. The text height is read last, after width, font and wrapping are set.
            text->Top_Pixel = text->Top_Pixel + bar.BarWidth / 2 - text->TextHeight_Pixel() / 2;
            addToGroup(text);
        }
        // A bar ending on the Y axis has no length and gets no rectangle; this includes values
        // that the clamp pulled back to the axis.
        if (!mPlaced[b] || bar.PointXOffset == mAxisY_Offset) continue;
        auto rect = std::make_shared<RectangleElement>();
        rect->Top_Pixel = bar.PointY;
        rect->Left_Pixel = mAxisY_Offset;
        rect->Width_Pixel = bar.PointXOffset - mAxisY_Offset;
        rect->Height_Pixel = bar.BarWidth;
        rect->FillColor = bar.BarColor;
        rect->BrightNess = BrightNess;
        rect->BorderColor = ReportControls::Color_Gray(50);
        rect->BorderThickness_Pixel = 0.5;
        rect->FillRectangle = true;
        addToGroup(rect);
    }
}

void HorizontalBarChart::CreateAxisY() {
    if (!mChartGroup) createChartGroup();
    addToGroup(ChartBuild::line(QStringLiteral("vertical"), mAxisY_Offset, 0, AxisY_Length_Pixel(), 0.5, BrightNess));
}

// Reads the cached height directly, so Chart_Height_Pixel must have run since the last change;
// BuildChart sees to that through CalculateAxisOffset.
bool HorizontalBarChart::tooLarge() const {
    return Width_Pixel > AxisChart::kMaxSidePixels || mChart_Height_Pixel > AxisChart::kMaxSidePixels ||
           AxisX_Points_Count() > AxisChart::kMaxPoints || Bar_Count() > AxisChart::kMaxPoints;
}

void HorizontalBarChart::BuildChart() {
    ChartBuild::guarded("HorizontalBarChart.BuildChart", [this] {
        // Comes first so that a later failure still leaves a group, which can be drawn with the
        // elements added so far.
        createChartGroup();
        // Needed before the frame, which reads mAxisY_Offset directly.
        CalculateAxisOffset();
        auto frame = std::make_shared<RectangleElement>();
        frame->Left_Pixel = mAxisY_Offset;
        frame->Top_Pixel = 0;
        frame->Width_Pixel = AxisX_Length_Pixel();
        frame->Height_Pixel = AxisY_Length_Pixel();
        frame->BorderThickness_Pixel = 0.5;
        frame->BorderColor = Color(192, 192, 192);
        frame->BrightNess = BrightNess;
        addToGroup(frame);
        // An oversized chart stops here and shows just its frame.
        if (tooLarge()) return;
        CreateAxisX();
        CreateGridLines();
        // Must follow CreateAxisX, which sets the tick offsets, and precede CreateBars, which
        // reads the bar ends and flags.
        CalculateBarOffset();
        CreateBars();
        CreateAxisY();
    });
}

std::shared_ptr<Group2D> HorizontalBarChart::buildDrawing(bool preview) {
    // The second callable is evaluated after BuildChart, which replaces mChartGroup; a group read
    // earlier would be the old one.
    return ChartBuild::draw(preview, [this] { BuildChart(); }, [this] { return mChartGroup; });
}

void HorizontalBarChart::ExportElementsTo(ReportExportFilter* filter) {
    ChartBuild::exportMembers(filter, [this] { BuildChart(); }, [this] { return mChartGroup; });
}
