// The chart's layout: the room of the caption, the titles and the tick captions, the axis
// positions that follow from it, the chart group with the caption and the titles, and the
// frame of the plot area.

#include <algorithm>

#include "report/charts/CQULChart.h"
#include "report/elements/CQULFont.h"
#include "report/elements/CQULRectangle.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextMeasure.h"
#include "report/pages/CQULGroup.h"

namespace {
double layoutWidest(const std::vector<CQULChart_Points_Axis>& points, const CQULFont* font) {
    double widest = 0;
    for (const CQULChart_Points_Axis& p : points)
        if (!p.Caption.isEmpty()) widest = std::max(widest, modPrintingGlobals::f_getStringWidthWithoutDPI(p.Caption, font, false));
    return widest;
}
}  // namespace

void CQULChart::CalculateAxisOffset() {
    edAxisY_Offset = (edAxisY_Titel_Width + edAxisY_PointsCaptionWidth) + 5.0;
    edAxisX_Offset = Height_Pixel - edAxisX_Titel_Height - edAxisX_PointsCaptionHeight - 5.0;
}

double CQULChart::CalculateRequiredCaptionHeight_AxisX() const {
    double tallest = 0;
    for (const CQULChart_Points_Axis& p : eoAxisX_Points)
        if (!p.Caption.isEmpty())
            tallest = std::max(tallest, modPrintingGlobals::f_getStringHeightWithOutDPI(p.Caption, Axis_Points_Caption_Font.get(), false));
    return tallest;
}

void CQULChart::CalculateRequiredCaptionSpace() {
    // The Y captions first, so the X axis length of the fit test is the final one on the
    // first build as on every later one.
    const CQULFont* font = Axis_Points_Caption_Font.get();
    setAxisY_PointsCaptionWidth_Pixel(layoutWidest(eoAxisY_Points, font) + 2.0);
    const double widestX = layoutWidest(eoAxisX_Points, font);
    const double spacing = AxisX_Length_Pixel() / double(eoAxisX_Points.size() + 1);
    edAxisX_Points_Spacing = spacing;
    if (AxisX_Points_ShowAlleCaptions)
        setAxisX_PointsCaptionHeight_Pixel(CalculateRequiredCaptionHeight_AxisX() + 2.0);
    else if (AxisX_Vertical || widestX > spacing)
        setAxisX_PointsCaptionHeight_Pixel(widestX + 2.0);
    else
        setAxisX_PointsCaptionHeight_Pixel(CalculateRequiredCaptionHeight_AxisX() + 2.0);
}

void CQULChart::createChartGroup() {
    ChartGroup = std::make_shared<CQULGroup>(Left_MM(), Top_MM());
    if (ShowDebugInfos) {
        auto frame = std::make_shared<CQULRectangle>();
        frame->Width_Pixel = Width_Pixel;
        frame->Height_Pixel = Height_Pixel;
        frame->BorderThickness_Pixel = 0.1;
        ChartGroup->Element_Add(frame);
    }
    ChartGroup->Scale = Scale;
}

namespace {
// A new text of the chart: the text, a copy of the chart's font, the chart's brightness.
std::shared_ptr<CQULText> layoutText(const QString& text, const std::shared_ptr<CQULFont>& font, qint64 brightness) {
    auto element = std::make_shared<CQULText>();
    element->setText(text);
    element->Font->Assign(font.get());
    element->BrightNess = brightness;
    return element;
}
}  // namespace

void CQULChart::CreateCaption() {
    if (!ChartGroup) createChartGroup();
    if (esCaption.isEmpty()) return;
    auto text = layoutText(esCaption, Caption_Font, BrightNess);
    text->Width_Pixel = Width_Pixel;
    text->WrapLines = true;
    text->Align = Caption_Align;
    addToGroup(text);
}

void CQULChart::CreateAxisX_Title() {
    if (!ChartGroup) createChartGroup();
    if (esAxisX_Title.isEmpty()) return;
    auto text = layoutText(esAxisX_Title, AxisX_Title_Font, BrightNess);
    text->Top_Pixel = Height_Pixel - edAxisX_Titel_Height;
    if (AxisX_Title_Center) {
        text->Left_Pixel = edAxisY_Offset;
        text->Width_Pixel = Width_Pixel - edAxisY_Offset;
        text->Align = QStringLiteral("center");
    } else {
        text->Left_Pixel = edAxisY_Offset + 10.0;
    }
    addToGroup(text);
}

void CQULChart::CreateAxisY_Title() {
    if (!ChartGroup) createChartGroup();
    if (esAxisY_Title.isEmpty()) return;
    auto text = layoutText(esAxisY_Title, AxisY_Title_Font, BrightNess);
    if (AxisY_Title_Center) {
        const double w = modPrintingGlobals::f_getStringWidthWithoutDPI(esAxisY_Title, AxisY_Title_Font.get(), false);
        text->setHeight_Pixel(edAxisX_Offset / 2.0 + w / 2.0);
    } else {
        text->setHeight_Pixel(edAxisX_Offset - 10.0);
    }
    text->setRotateAngel(-1.57);
    addToGroup(text);
}

void CQULChart::CreatePlotFrame() {
    auto frame = std::make_shared<CQULRectangle>();
    frame->Left_Pixel = edAxisY_Offset;
    frame->Top_Pixel = edCaption_Height;
    frame->Width_Pixel = AxisX_Length_Pixel();
    frame->Height_Pixel = AxisY_Length_Pixel();
    frame->BorderThickness_Pixel = 0.5;
    frame->BorderColor = Color(192, 192, 192);
    frame->BrightNess = BrightNess;
    addToGroup(frame);
}

bool CQULChart::buildFrame() {
    ChartGroup.reset();
    if (tooLarge()) {
        // Too large to measure and build: the frame alone shows where the chart stands.
        createChartGroup();
        CreatePlotFrame();
        return false;
    }
    CalculateRequiredCaptionSpace();
    CreateCaption();
    CreateAxisX_Title();
    CreateAxisY_Title();
    CreatePlotFrame();
    return !tooLarge();
}
