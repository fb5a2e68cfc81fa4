#pragma once
// A page of report elements described in JSON, built into elements, drawn through the shape
// renderer to PNG or to PDF (Qt's printer), or dumped as shapes and export calls. Used by
// `reportcli render` and by the gallery's page of element kinds.
//
//   {"page": {"width": 842, "height": 595, "border_mm": 15},     (all optional)
//    "elements": [{"kind": "Rectangle", "Left_MM": 10, "Top_MM": 10, "Width_MM": 40,
//                  "Height_MM": 20, "FillRectangle": true, "FillColor": "#FF0000",
//                  "BrightNess": 200, "Text": "Total", "Font": {"FontName": "Helvetica",
//                  "FontSize": 10, "Bold": true}}, ...]}
//
// Every element takes Left_MM, Top_MM (or Left_Pixel, Top_Pixel), BrightNess, Name,
// VisibleByPreview, VisibleByPrinting; each kind its own properties by their names. More
// kinds register themselves from their own file:
//     static const bool reg = RenderPage::registerKind("Text", [](const QJsonObject& o) {...});

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/Color.h"

class ReportFont;
class PrintElement;
class QPainter;

namespace RenderPage {

using Element = std::shared_ptr<PrintElement>;
using Factory = std::function<Element(const QJsonObject&)>;

bool registerKind(const QString& kind, Factory factory);

// Helpers for factories.
Color colorOf(const QJsonValue& value, const Color& fallback);
void applyFont(ReportFont& font, const QJsonValue& value);
void applyBase(PrintElement& element, const QJsonObject& o);

struct Page {
    std::vector<Element> elements;
    QStringList errors;
};

// Sets the page globals from "page" and builds the elements; unknown kinds are errors.
Page build(const QJsonObject& document);
// Refreshes every element for the preview or for printing at the resolution in force.
void refresh(const Page& page, bool preview);
// Draws the refreshed elements, in device pixels of the resolution in force.
void paint(QPainter& painter, const Page& page);
// A page of the page globals' size at dpi (held by the caller), painted in device pixels by
// paint: as PNG, or as PDF through QPrinter. Every kind of rendered page writes through these.
bool writePngWith(const QString& path, int dpi, const std::function<void(QPainter&)>& paint, QString* error);
bool writePdfWith(const QString& path, int dpi, const std::function<void(QPainter&)>& paint, QString* error);
// PNG of the whole page at dpi; preview or print.
bool writePng(const Page& page, const QString& path, int dpi, bool preview, QString* error);
// PDF through QPrinter, one page of the page's size, drawn for printing at dpi.
bool writePdf(const Page& page, const QString& path, int dpi, QString* error);
// The shapes of a printed refresh, then the export calls (the filter asks a dotted line for
// its dots and a check box for its cross, as the PDF export does).
QStringList dump(const Page& page, int dpi);

// The page of every element kind the gallery shows.
QJsonObject kindsPage();

}  // namespace RenderPage
