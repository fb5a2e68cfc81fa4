// The element kinds of the PDF export: each reads its element's own fields and draws on the
// document being filled, with every colour passed through the element's brightness.

#include <QPainter>
#include <functional>

#include "platform/Exceptions.h"
#include "report/charts/AxisChart.h"
#include "report/charts/HorizontalBarChart.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/Shapes2D.h"
#include "report/elements/TriangleElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pdf/PdfFile.h"
#include "report/pdfexport/PdfExportFilter.h"

namespace {

Color drawPct(const Color& color, qint64 brightness) {
    return ReportUnits::getPercentageColor(color, brightness, true);
}

PdfFile& drawDocument(PdfFile* pdf) {
    if (!pdf) throw NilObjectException(QStringLiteral("The PDF export has no open document"));
    return *pdf;
}

template <class T>
T& drawCast(ReportItem* value) {
    T* element = dynamic_cast<T*>(value);
    if (!element)
        throw NilObjectException(QStringLiteral("An element of the page could not be written into the PDF: it is not "
                                                "the kind of element it says it is."));
    return *element;
}

// Puts an element's place back when the picture of it is made, on every path.
template <class Setter>
class DrawPlaceScope {
public:
    DrawPlaceScope(double left, double top, Setter set) : mLeft(left), mTop(top), mSet(std::move(set)) {}
    ~DrawPlaceScope() { mSet(mLeft, mTop); }
    DrawPlaceScope(const DrawPlaceScope&) = delete;
    DrawPlaceScope& operator=(const DrawPlaceScope&) = delete;

private:
    double mLeft;
    double mTop;
    Setter mSet;
};

// A picture of (pw x ph) device pixels with the drawing painted from its corner; null when
// the size is outside the limits of the report's pictures.
QImage drawRaster(qint64 pw, qint64 ph, const std::shared_ptr<Group2D>& drawing) {
    QImage picture = ReportPictures::newTransparent(pw, ph);
    if (picture.isNull()) return picture;
    if (drawing) {
        QPainter painter(&picture);
        ShapeRenderer::draw(painter, *drawing);
    }
    return picture;
}

}  // namespace

void PdfExportFilter::onData(ReportItem* value, double x, double y) {
    if (!value) return;
    ReportExportFilter::onData(value, x, y);
    switch (value->reportKind()) {
    case ElementKind::Checkbox: DrawCheckbox(drawCast<CheckboxElement>(value), x, y); break;
    case ElementKind::Group: DrawGroup(drawCast<ReportGroup>(value), x, y); break;
    case ElementKind::Image: DrawImage(drawCast<ImageElement>(value), x, y); break;
    case ElementKind::Line: DrawLine(drawCast<LineElement>(value), x, y); break;
    case ElementKind::Rectangle: DrawRectangle(drawCast<RectangleElement>(value), x, y); break;
    case ElementKind::Oval: DrawOval(drawCast<OvalElement>(value), x, y); break;
    case ElementKind::Chart: DrawChart(drawCast<AxisChart>(value), x, y); break;
    case ElementKind::Triangle: DrawTriangle(drawCast<TriangleElement>(value), x, y); break;
    case ElementKind::Chart_Horizontal:
        DrawChart_Bars_Horizontal(drawCast<HorizontalBarChart>(value));
        break;
    // Texts and styled texts come as onText and as pictures; an item of no kind draws nothing.
    case ElementKind::Text:
    case ElementKind::Rtf:
    case ElementKind::None: break;
    }
}

void PdfExportFilter::DrawRectangle(RectangleElement& r, double x, double y) {
    if (!mCanAdd) return;
    const bool border = r.BorderThickness_Pixel != 0;
    // Neither border nor fill: nothing to see, so nothing is drawn.
    if (!border && !r.FillRectangle) return;
    PdfFile& pdf = drawDocument(document());
    pdf.ForeColor = drawPct(border ? r.BorderColor : r.FillColor, r.BrightNess);
    pdf.PenWidth = float(r.BorderThickness_Pixel);
    const float corner = float(0.8 * r.RoundCornerRadius_Pixel);
    const float w = float(r.Width_Pixel), h = float(r.Height_Pixel);
    if (!r.FillRectangle) {
        if (r.RoundCornerRadius_Pixel != 0) pdf.drawRoundRect(float(x), float(y), w, h, corner, corner);
        else pdf.drawRect(float(x), float(y), w, h);
        return;
    }
    pdf.FillColor = drawPct(r.FillColor, r.BrightNess);
    if (r.RoundCornerRadius_Pixel != 0) pdf.fillRoundRect(float(x), float(y), w, h, corner, corner);
    else pdf.fillRect(float(x), float(y), w, h);
}

void PdfExportFilter::DrawOval(OvalElement& o, double x, double y) {
    if (!mCanAdd) return;
    PdfFile& pdf = drawDocument(document());
    if (o.BorderThickness_Pixel != 0) pdf.ForeColor = drawPct(o.BorderColor, o.BrightNess);
    else if (o.FillOval) pdf.ForeColor = drawPct(o.FillColor, o.BrightNess);
    else pdf.ForeColor = Colors::White;
    pdf.PenWidth = float(o.BorderThickness_Pixel);
    if (o.FillOval) {
        pdf.FillColor = drawPct(o.FillColor, o.BrightNess);
        pdf.fillOval(float(x), float(y), float(o.Width_Pixel), float(o.Height_Pixel));
    } else {
        pdf.drawOval(float(x), float(y), float(o.Width_Pixel), float(o.Height_Pixel));
    }
}

void PdfExportFilter::DrawTriangle(TriangleElement& t, double x, double y) {
    if (!mCanAdd) return;
    PdfFile& pdf = drawDocument(document());
    const QVector<float> points{0.0f,
                                float(t.PointX1_Pixel + x), float(t.PointY1_Pixel + y),
                                float(t.PointX2_Pixel + x), float(t.PointY2_Pixel + y),
                                float(t.PointX3_Pixel + x), float(t.PointY3_Pixel + y)};
    if (t.showRectangle) DrawRectangle(t, x, y);
    pdf.ForeColor = drawPct(t.BorderColor, t.BrightNess);
    pdf.PenWidth = float(t.BorderThickness_Pixel);
    if (t.FillTriangle) {
        pdf.FillColor = drawPct(t.FillColor, t.BrightNess);
        pdf.fillPolygon(points);
    } else {
        pdf.drawPolygon(points);
    }
}

void PdfExportFilter::DrawCheckbox(CheckboxElement& box, double x, double y) {
    if (!mCanAdd) return;
    if (box.BorderThickness_Pixel != 0) DrawRectangle(box, x, y);
    // The cross comes back as two line elements.
    box.ExportValueTo(this);
}

void PdfExportFilter::DrawLine(LineElement& line, double x, double y) {
    if (!mCanAdd) return;
    if (line.IsDotted()) {
        // The dots come back as oval elements.
        line.ExportDottedLineTo(this);
        return;
    }
    PdfFile& pdf = drawDocument(document());
    pdf.ForeColor = drawPct(line.LineColor, line.BrightNess);
    pdf.PenWidth = float(line.Thickness_Pixel);
    pdf.drawLine(float(x), float(y), float(line.LeftEnd_Pixel), float(line.TopEnd_Pixel));
}

void PdfExportFilter::DrawImage(ImageElement& image, double x, double y) {
    if (!mCanAdd) return;
    PdfFile& pdf = drawDocument(document());
    const float w = float(image.Width_Pixel_Scaled()), h = float(image.Height_Pixel_Scaled());
    // A picture read from a file is decoded once per document however often it is drawn.
    // Whether the file is there, the element's drawing has looked already.
    const QString path = image.PictureFilePath();
    if (image.PathIsPictureFile()) {
        pdf.drawPicture(FolderItem::fromNative(path), float(x), float(y), w, h);
        return;
    }
    if (!image.Picture || image.Picture->image.isNull()) throw NilObjectException(QStringLiteral("No picture to draw"));
    // A picture read from JPEG data goes in as that data, never encoded again.
    if (!image.Picture->jpeg.isEmpty()) {
        pdf.drawJpeg(image.Picture->jpeg, float(x), float(y), w, h);
        return;
    }
    pdf.drawPicture(image.Picture->image, float(x), float(y), w, h);
}

namespace {

// A group or chart not at scale 100 as one picture: drawn at 288 dpi from the picture's
// corner (place moves it there, and back on every path), placed into the box at x, y of
// w x h points. A picture beyond the limits is counted and left out.
void drawAsPicture(PdfFile& pdf, double pw, double ph, const std::function<void(double, double)>& place,
                   double left, double top, double drawLeft, double drawTop,
                   const std::function<std::shared_ptr<Group2D>()>& drawing, float x, float y, float w, float h) {
    if (pw < 1 || ph < 1) return;
    QImage picture;
    {
        DrawPlaceScope<std::function<void(double, double)>> back(left, top, place);
        place(drawLeft, drawTop);
        picture = drawRaster(qint64(pw), qint64(ph), drawing());
    }
    if (picture.isNull()) {
        pdf.countRefusedPicture();
        return;
    }
    pdf.drawPicture(picture, x, y, w, h);
}

}  // namespace

void PdfExportFilter::DrawGroup(ReportGroup& group, double x, double y) {
    if (!mCanAdd) return;
    if (group.Scale == 100) {
        group.ExportElementsTo(this);
        return;
    }
    PdfFile& pdf = drawDocument(document());
    const PrintGlobals& g = PrintGlobals::instance();
    // Drawn at four times the export's resolution, then placed at its shown size.
    DpiScope dpi(288);
    const double w = ReportUnits::MMToPixel(group.Width_MM_Scaled());
    const double h = ReportUnits::MMToPixel(group.Height_MM_Scaled());
    drawAsPicture(
        pdf, (w + 2) * 4, (h + 2) * 4,
        [&group](double left, double top) {
            group.setLeft_Pixel(left);
            group.setTop_Pixel(top);
        },
        group.Left_Pixel(), group.Top_Pixel(), -g.mLeftBorder, -g.mTopBorder,
        [&group] { return group.GetDrawGroupObject(false); }, float(x), float(y), float(w), float(h));
}

void PdfExportFilter::DrawChart(AxisChart& chart, double x, double y) {
    if (!mCanAdd) return;
    if (chart.Scale == 100) {
        chart.ExportElementsTo(this);
        return;
    }
    PdfFile& pdf = drawDocument(document());
    const PrintGlobals& g = PrintGlobals::instance();
    DpiScope dpi(288);
    const double w = ReportUnits::MMToPixel(chart.Width_MM_Scaled());
    const double h = ReportUnits::MMToPixel(chart.Height_MM_Scaled());
    // A chart's picture starts 2 points above and left of its place.
    drawAsPicture(
        pdf, w * 4 + 2, h * 4 + 2,
        [&chart](double left, double top) {
            chart.Left_Pixel = left;
            chart.Top_Pixel = top;
        },
        chart.Left_Pixel, chart.Top_Pixel, -g.mLeftBorder, 2 - g.mTopBorder,
        [&chart] { return chart.buildDrawing(true); }, float(x - 2), float(y - 2), float(w), float(h));
}

void PdfExportFilter::DrawChart_Bars_Horizontal(HorizontalBarChart& chart) {
    if (!mCanAdd) return;
    chart.ExportElementsTo(this);
}
