// The chart base's model: point lists, texts with their reserved room, fonts, geometry,
// and the guarded build, drawing and export that the kinds share.

#include "report/charts/CQULChart.h"

#include "platform/Exceptions.h"
#include "report/elements/CQULFont.h"
#include "report/elements/TextMeasure.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/pages/CQULGroup.h"


CQULChart::CQULChart() { initFonts(); }

CQULChart::CQULChart(double leftMM, double topMM, double widthMM, double heightMM) {
    initFonts();
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    setWidth_MM(widthMM);
    setHeight_MM(heightMM);
}

// Sizes and fonts have to be in place before the titles: the title setters measure at once, and a
// text with a null font throws NilObjectException. A null font with an empty title passes, since
// nothing is measured then.
CQULChart::CQULChart(double leftMM, double topMM, double widthMM, double heightMM, const QString& xTitle,
                     std::shared_ptr<CQULFont> xFont, const QString& yTitle, std::shared_ptr<CQULFont> yFont) {
    setLeft_MM(leftMM);
    setTop_MM(topMM);
    setWidth_MM(widthMM);
    setHeight_MM(heightMM);
    AxisX_Title_Font = std::move(xFont);
    AxisY_Title_Font = std::move(yFont);
    setAxisX_Title(xTitle);
    setAxisY_Title(yTitle);
    Axis_Points_Caption_Font = std::make_shared<CQULFont>();
    BuildCaptionFont();
}

CQULChart::~CQULChart() = default;

void CQULChart::initFonts() {
    AxisX_Title_Font = std::make_shared<CQULFont>();
    AxisY_Title_Font = std::make_shared<CQULFont>();
    BuildCaptionFont();
    Axis_Points_Caption_Font = std::make_shared<CQULFont>();
}

// Replaces the font object instead of changing it, so a pointer to the former caption font no
// longer affects the chart. The caption band keeps its measured height until setCaption runs
// again.
void CQULChart::BuildCaptionFont() {
    Caption_Font = std::make_shared<CQULFont>();
    Caption_Font->FontName = QStringLiteral("Arial");
    Caption_Font->FontSize = 7;
    Caption_Font->FontColor = Color(128, 128, 128);
}

// Nothing is measured here; the captions get their room in buildFrame.
void CQULChart::AxisX_Points_Append(double value, const QString& caption) {
    eoAxisX_Points.push_back(CQULChart_Points_Axis{value, caption, 0});
}

void CQULChart::AxisY_Points_Append(double value, const QString& caption) {
    eoAxisY_Points.push_back(CQULChart_Points_Axis{value, caption, 0});
}

void CQULChart::AxisX_Points_Remove_Last() {
    if (!eoAxisX_Points.empty()) eoAxisX_Points.pop_back();
}

void CQULChart::AxisY_Points_Remove_Last() {
    if (!eoAxisY_Points.empty()) eoAxisY_Points.pop_back();
}

// The pointer leads into the vector's own storage, so it must not be kept across an append, a
// clear or the removal of that point.
CQULChart_Points_Axis* CQULChart::AxisX_Points(qint64 index) {
    if (index < 0 || index >= AxisX_Points_Count()) return nullptr;
    return &eoAxisX_Points[size_t(index)];
}

CQULChart_Points_Axis* CQULChart::AxisY_Points(qint64 index) {
    if (index < 0 || index >= AxisY_Points_Count()) return nullptr;
    return &eoAxisY_Points[size_t(index)];
}

namespace {
// The height of a text in its font at 72 dpi; a missing font with a text fails.
double chartTextHeight(const QString& text, const std::shared_ptr<CQULFont>& font) {
    if (text.isEmpty()) return 0;
    if (!font) throw NilObjectException(QStringLiteral("chart text without a font"));
    return modPrintingGlobals::f_getStringHeightWithOutDPI(text, font.get(), false);
}
}  // namespace

// A text measured at 8 pixels reserves a band of 12, an empty one reserves 0. A later change of
// Caption_Font does not alter the band until the text is set again.
void CQULChart::setCaption(const QString& text) {
    esCaption = text;
    edCaption_Height = 1.5 * chartTextHeight(text, Caption_Font);
    CalculateAxisOffset();
}

void CQULChart::setAxisX_Title(const QString& text) {
    esAxisX_Title = text;
    edAxisX_Titel_Height = chartTextHeight(text, AxisX_Title_Font);
    CalculateAxisOffset();
}

// The title stands turned along the axis, so the height of its text is the width it takes from the
// plot area.
void CQULChart::setAxisY_Title(const QString& text) {
    esAxisY_Title = text;
    edAxisY_Titel_Width = chartTextHeight(text, AxisY_Title_Font);
    CalculateAxisOffset();
}

void CQULChart::setAxisX_PointsCaptionHeight_Pixel(double pixels) {
    edAxisX_PointsCaptionHeight = pixels;
    CalculateAxisOffset();
}

void CQULChart::setAxisY_PointsCaptionWidth_Pixel(double pixels) {
    edAxisY_PointsCaptionWidth = pixels;
    CalculateAxisOffset();
}

// The offsets are worked out anew because Width_Pixel and Height_Pixel are public and can change
// without a setter. With a width of 400, a 10 pixel title and 30 pixels of captions, the offset is
// 45 and the axis 355 long.
double CQULChart::AxisX_Length_Pixel() {
    CalculateAxisOffset();
    return Width_Pixel - edAxisY_Offset;
}

// Height 300, an X title of 10 and captions of 20 put the X axis at 265; a caption band of 12 then
// leaves 253. The result turns negative when the texts need more room than the chart has.
double CQULChart::AxisY_Length_Pixel() {
    CalculateAxisOffset();
    return edAxisX_Offset - edCaption_Height;
}

double CQULChart::Left_MM() const { return modPrintingGlobals::PixelToMM(Left_Pixel); }
void CQULChart::setLeft_MM(double mm) { Left_Pixel = modPrintingGlobals::MMToPixel(mm); }
double CQULChart::Top_MM() const { return modPrintingGlobals::PixelToMM(Top_Pixel); }
void CQULChart::setTop_MM(double mm) { Top_Pixel = modPrintingGlobals::MMToPixel(mm); }
double CQULChart::Width_MM() const { return modPrintingGlobals::PixelToMM(Width_Pixel); }
void CQULChart::setWidth_MM(double mm) { Width_Pixel = modPrintingGlobals::MMToPixel(mm); }
double CQULChart::Height_MM() const { return modPrintingGlobals::PixelToMM(Height_Pixel); }
void CQULChart::setHeight_MM(double mm) { Height_Pixel = modPrintingGlobals::MMToPixel(mm); }
double CQULChart::Width_MM_Scaled() const { return modPrintingGlobals::PixelToMM(Width_Pixel_Scaled()); }
double CQULChart::Height_MM_Scaled() const { return modPrintingGlobals::PixelToMM(Height_Pixel_Scaled()); }

std::shared_ptr<Group2D> CQULChart::getDrawChartObjekt(bool) { return nullptr; }

void CQULChart::ExportElementsTo(CQULExport_Filter*) {}

void CQULChart::addToGroup(const std::shared_ptr<ReportItem>& element) {
    if (!ChartGroup) throw NilObjectException(QStringLiteral("chart without its group"));
    ChartGroup->Element_Add(element);
}

// A side of exactly 14,400 pixels still passes. The points of the two axes count together, so
// 6,000 and 4,000 pass and one more does not.
bool CQULChart::tooLarge() const {
    return Width_Pixel > kMaxSidePixels || Height_Pixel > kMaxSidePixels ||
           AxisX_Points_Count() + AxisY_Points_Count() > kMaxPoints;
}

