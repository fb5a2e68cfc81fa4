// The chart's layout: the room of the caption, the titles and the tick captions, the axis
// positions that follow from it, the chart group with the caption and the titles, and the
// frame of the plot area.

#include <algorithm>

#include "report/charts/AxisChart.h"
#include "report/elements/ReportFont.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TextMeasure.h"
#include "report/pages/ReportGroup.h"

namespace {
double layoutWidest(const std::vector<ChartAxisPoint>& points, const ReportFont* font) {
    double widest = 0;
    for (const ChartAxisPoint& p : points)
        if (!p.Caption.isEmpty()) widest = std::max(widest, ReportUnits::StringWidthWithoutDPI(p.Caption, font, false));
    return widest;
}
}  // namespace

void AxisChart::CalculateAxisOffset() {
    mAxisY_Offset = (mAxisY_Title_Width + mAxisY_PointsCaptionWidth) + 5.0;
    mAxisX_Offset = Height_Pixel - mAxisX_Title_Height - mAxisX_PointsCaptionHeight - 5.0;
}

double AxisChart::CalculateRequiredCaptionHeight_AxisX() const {
    double tallest = 0;
    for (const ChartAxisPoint& p : mAxisX_Points)
        if (!p.Caption.isEmpty())
            tallest = std::max(tallest, ReportUnits::StringHeightWithoutDPI(p.Caption, Axis_Points_Caption_Font.get(), false));
    return tallest;
}

void AxisChart::CalculateRequiredCaptionSpace() {
    // The Y captions first, so the X axis length of the fit test is the final one on the
    // first build as on every later one.
    const ReportFont* font = Axis_Points_Caption_Font.get();
    setAxisY_PointsCaptionWidth_Pixel(layoutWidest(mAxisY_Points, font) + 2.0);
    const double widestX = layoutWidest(mAxisX_Points, font);
    const double spacing = AxisX_Length_Pixel() / double(mAxisX_Points.size() + 1);
    mAxisX_Points_Spacing = spacing;
    if (AxisX_Points_ShowAllCaptions)
        setAxisX_PointsCaptionHeight_Pixel(CalculateRequiredCaptionHeight_AxisX() + 2.0);
    else if (AxisX_Vertical || widestX > spacing)
        setAxisX_PointsCaptionHeight_Pixel(widestX + 2.0);
    else
        setAxisX_PointsCaptionHeight_Pixel(CalculateRequiredCaptionHeight_AxisX() + 2.0);
}

void AxisChart::createChartGroup() {
    mChartGroup = std::make_shared<ReportGroup>(Left_MM(), Top_MM());
    if (ShowDebugInfos) {
        auto frame = std::make_shared<RectangleElement>();
        frame->Width_Pixel = Width_Pixel;
        frame->Height_Pixel = Height_Pixel;
        frame->BorderThickness_Pixel = 0.1;
        mChartGroup->Element_Add(frame);
    }
    mChartGroup->Scale = Scale;
}

namespace {
// A new text of the chart: the text, a copy of the chart's font, the chart's brightness.
std::shared_ptr<TextElement> layoutText(const QString& text, const std::shared_ptr<ReportFont>& font, qint64 brightness) {
    auto element = std::make_shared<TextElement>();
    element->setText(text);
    element->Font->Assign(font.get());
    element->BrightNess = brightness;
    return element;
}
}  // namespace

void AxisChart::CreateCaption() {
    if (!mChartGroup) createChartGroup();
    if (mChartCaption.isEmpty()) return;
    auto text = layoutText(mChartCaption, Caption_Font, BrightNess);
    text->Width_Pixel = Width_Pixel;
    text->WrapLines = true;
    text->Align = Caption_Align;
    addToGroup(text);
}

void AxisChart::CreateAxisX_Title() {
    if (!mChartGroup) createChartGroup();
    if (mAxisX_Title.isEmpty()) return;
    auto text = layoutText(mAxisX_Title, AxisX_Title_Font, BrightNess);
    text->Top_Pixel = Height_Pixel - mAxisX_Title_Height;
    if (AxisX_Title_Center) {
        text->Left_Pixel = mAxisY_Offset;
        text->Width_Pixel = Width_Pixel - mAxisY_Offset;
        text->Align = QStringLiteral("center");
    } else {
        text->Left_Pixel = mAxisY_Offset + 10.0;
    }
    addToGroup(text);
}

void AxisChart::CreateAxisY_Title() {
    if (!mChartGroup) createChartGroup();
    if (mAxisY_Title.isEmpty()) return;
    auto text = layoutText(mAxisY_Title, AxisY_Title_Font, BrightNess);
    if (AxisY_Title_Center) {
        const double w = ReportUnits::StringWidthWithoutDPI(mAxisY_Title, AxisY_Title_Font.get(), false);
        text->setHeight_Pixel(mAxisX_Offset / 2.0 + w / 2.0);
    } else {
        text->setHeight_Pixel(mAxisX_Offset - 10.0);
    }
    text->setRotateAngle(-1.57);
    addToGroup(text);
}

void AxisChart::CreatePlotFrame() {
    auto frame = std::make_shared<RectangleElement>();
    frame->Left_Pixel = mAxisY_Offset;
    frame->Top_Pixel = mCaption_Height;
    frame->Width_Pixel = AxisX_Length_Pixel();
    frame->Height_Pixel = AxisY_Length_Pixel();
    frame->BorderThickness_Pixel = 0.5;
    frame->BorderColor = Color(192, 192, 192);
    frame->BrightNess = BrightNess;
    addToGroup(frame);
}

bool AxisChart::buildFrame() {
    mChartGroup.reset();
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
