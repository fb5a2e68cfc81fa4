// The chart base's model: point lists, texts with their reserved room, fonts, geometry,
// and the guarded build, drawing and export that the kinds share.

#include "report/charts/AxisChart.h"

#include "platform/Exceptions.h"
#include "report/elements/ReportFont.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"


AxisChart::AxisChart() { initFonts(); }

AxisChart::AxisChart(double leftMM, double topMM, double widthMM, double heightMM) {
    initFonts();
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    setWidth_MM(widthMM);
    setHeight_MM(heightMM);
}

// The title setters measure at once, so the height and both fonts are assigned before them. A null
// title font is accepted only with an empty title; otherwise chartTextHeight throws
// NilObjectException.
AxisChart::AxisChart(double leftMM, double topMM, double widthMM, double heightMM, const QString& xTitle,
                     std::shared_ptr<ReportFont> xFont, const QString& yTitle, std::shared_ptr<ReportFont> yFont) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    setWidth_MM(widthMM);
    setHeight_MM(heightMM);
    AxisX_Title_Font = std::move(xFont);
    AxisY_Title_Font = std::move(yFont);
    setAxisX_Title(xTitle);
    setAxisY_Title(yTitle);
    Axis_Points_Caption_Font = std::make_shared<ReportFont>();
    BuildCaptionFont();
}

AxisChart::~AxisChart() = default;

void AxisChart::initFonts() {
    AxisX_Title_Font = std::make_shared<ReportFont>();
    AxisY_Title_Font = std::make_shared<ReportFont>();
    BuildCaptionFont();
    Axis_Points_Caption_Font = std::make_shared<ReportFont>();
}

// Puts a new font object in place, so a font that was shared through Caption_Font is left
// unchanged. The room reserved for the caption is not measured again until the next setCaption.
void AxisChart::BuildCaptionFont() {
    Caption_Font = std::make_shared<ReportFont>();
    Caption_Font->FontName = QStringLiteral("Arial");
    Caption_Font->FontSize = 7;
    Caption_Font->FontColor = Color(128, 128, 128);
}

// The offset stays 0 until createAxisPoints writes it during a build. Points keep the order of
// appending, which also decides where their ticks stand.
void AxisChart::AxisX_Points_Append(double value, const QString& caption) {
    mAxisX_Points.push_back(ChartAxisPoint{value, caption, 0});
}

void AxisChart::AxisY_Points_Append(double value, const QString& caption) {
    mAxisY_Points.push_back(ChartAxisPoint{value, caption, 0});
}

void AxisChart::AxisX_Points_Remove_Last() {
    if (!mAxisX_Points.empty()) mAxisX_Points.pop_back();
}

void AxisChart::AxisY_Points_Remove_Last() {
    if (!mAxisY_Points.empty()) mAxisY_Points.pop_back();
}

// The pointer leads into the vector, so appending to or clearing the list can leave it dangling;
// fetch it again after such a change.
ChartAxisPoint* AxisChart::AxisX_Points(qint64 index) {
    if (index < 0 || index >= AxisX_Points_Count()) return nullptr;
    return &mAxisX_Points[size_t(index)];
}

ChartAxisPoint* AxisChart::AxisY_Points(qint64 index) {
    if (index < 0 || index >= AxisY_Points_Count()) return nullptr;
    return &mAxisY_Points[size_t(index)];
}

namespace {
// The height of a text in its font at 72 dpi; a missing font with a text fails.
double chartTextHeight(const QString& text, const std::shared_ptr<ReportFont>& font) {
    // An empty text takes no room and never touches the font, so clearing a text works even
    // without one.
    if (text.isEmpty()) return 0;
    if (!font) throw NilObjectException(QStringLiteral("A text of a chart has no font."));
    return ReportUnits::StringHeightWithoutDPI(text, font.get(), false);
}
}  // namespace

// The band is half as high again as the text: a height of 8 reserves 12, and the plot area starts
// at 12. An empty caption reserves nothing.
void AxisChart::setCaption(const QString& text) {
    mChartCaption = text;
    mCaption_Height = 1.5 * chartTextHeight(text, Caption_Font);
    CalculateAxisOffset();
}

void AxisChart::setAxisX_Title(const QString& text) {
    mAxisX_Title = text;
    mAxisX_Title_Height = chartTextHeight(text, AxisX_Title_Font);
    CalculateAxisOffset();
}

// This title is drawn turned, so the height of its text is what it takes from the chart's width.
void AxisChart::setAxisY_Title(const QString& text) {
    mAxisY_Title = text;
    mAxisY_Title_Width = chartTextHeight(text, AxisY_Title_Font);
    CalculateAxisOffset();
}

void AxisChart::setAxisX_PointsCaptionHeight_Pixel(double pixels) {
    mAxisX_PointsCaptionHeight = pixels;
    CalculateAxisOffset();
}

void AxisChart::setAxisY_PointsCaptionWidth_Pixel(double pixels) {
    mAxisY_PointsCaptionWidth = pixels;
    CalculateAxisOffset();
}

// Width_Pixel and the other size fields are public and can change without a setter, so the offsets
// are worked out again before use. With a width of 400, a Y title of 10 and Y captions of 20, the
// axis stands at 10 + 20 + 5 = 35 and the length is 365.
double AxisChart::AxisX_Length_Pixel() {
    CalculateAxisOffset();
    return Width_Pixel - mAxisY_Offset;
}

// With a height of 300, an X title of 10, X captions of 20 and a caption band of 12, the X axis
// lies at 300 - 10 - 20 - 5 = 265 and the length is 253.
double AxisChart::AxisY_Length_Pixel() {
    CalculateAxisOffset();
    return mAxisX_Offset - mCaption_Height;
}

// Only pixels are stored; the millimetre properties convert on each call. Their setters leave the
// axis offsets alone, which the length functions refresh.
double AxisChart::Left_MM() const { return ReportUnits::PixelToMM(Left_Pixel); }
void AxisChart::setLeft_MM(double mm) { Left_Pixel = ReportUnits::MMToPixel(mm); }
double AxisChart::Top_MM() const { return ReportUnits::PixelToMM(Top_Pixel); }
void AxisChart::setTop_MM(double mm) { Top_Pixel = ReportUnits::MMToPixel(mm); }
double AxisChart::Width_MM() const { return ReportUnits::PixelToMM(Width_Pixel); }
void AxisChart::setWidth_MM(double mm) { Width_Pixel = ReportUnits::MMToPixel(mm); }
double AxisChart::Height_MM() const { return ReportUnits::PixelToMM(Height_Pixel); }
void AxisChart::setHeight_MM(double mm) { Height_Pixel = ReportUnits::MMToPixel(mm); }
double AxisChart::Width_MM_Scaled() const { return ReportUnits::PixelToMM(Width_Pixel_Scaled()); }
double AxisChart::Height_MM_Scaled() const { return ReportUnits::PixelToMM(Height_Pixel_Scaled()); }

std::shared_ptr<Group2D> AxisChart::buildDrawing(bool) { return nullptr; }

void AxisChart::ExportElementsTo(ReportExportFilter*) {}

// The group comes from createChartGroup. The caption, title and axis steps create a missing one
// themselves, but CreatePlotFrame and CreateGridLines rely on an earlier step having done so.
void AxisChart::addToGroup(const std::shared_ptr<ReportItem>& element) {
    if (!mChartGroup) throw NilObjectException(QStringLiteral("A chart was drawn before it was laid out."));
    mChartGroup->Element_Add(element);
}

// The points of both axes count together, and the limits themselves still pass: 6,000 X and 4,000
// Y points are accepted, one more is not.
bool AxisChart::tooLarge() const {
    return Width_Pixel > kMaxSidePixels || Height_Pixel > kMaxSidePixels ||
           AxisX_Points_Count() + AxisY_Points_Count() > kMaxPoints;
}

