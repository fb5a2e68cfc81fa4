#pragma once
// A report page described in JSON (RenderPage.h's format) whose elements may also be groups
// and charts, built into a ReportPage and drawn through the page's own drawing, to PNG, to PDF
// (Qt's printer) or to a dump of the drawing order, the export calls (groups and charts
// handed over member by member, as the PDF export takes them at scale 100) and hit tests.
//
//   {"kind": "Group", "Left_MM": 10, "Top_MM": 20, "Scale": 50, "elements": [...]}
//        members at positions relative to the group; groups nest
//   {"kind": "Chart_Bars" | "Chart_Lines", "Left_MM", "Top_MM", "Width_MM", "Height_MM",
//    "Caption", "AxisX_Title", "AxisY_Title", "Scale", "BrightNess",
//    "AxisX_Points": [[1, "Jan"], ...], "AxisY_Points": [[10, "10"], ...],
//    "Bars": [[x, y, "#RRGGBB"], ...],                                     (bars)
//    "Lines": [{"Thickness": 1, "Color": "#0000FF", "ShowPoints": true,
//               "Points": [[x, y, type], ...]}, ...]}                      (lines)
//   {"kind": "Chart_Horizontal", "Left_MM", "Top_MM", "Width_MM", "CaptionWidth_MM",
//    "Bar_Height_MM", "AxisX_Points": [[10, "10"], ...], "Bars": [["caption", value, "#RRGGBB"]]}
//   "page": {..., "brightness": 50} hands a brightness to the page.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

class ReportPage;

namespace RenderPageGroups {

struct Built {
    std::shared_ptr<ReportPage> page;
    QStringList errors;
};

Built build(const QJsonObject& document);
bool writePng(const ReportPage& page, const QString& path, int dpi, bool preview, QString* error);
bool writePdf(const ReportPage& page, const QString& path, int dpi, QString* error);
// The drawing order at dpi (printing), the export calls, then for each probe point the
// elements Element_Find_Pos steps through, topmost first, "none" at the end.
QStringList dump(const ReportPage& page, int dpi, const std::vector<std::pair<double, double>>& probes = {});
// A page with a scaled group holding a nested group, and the three charts, for the gallery.
QJsonObject groupsPage();

}  // namespace RenderPageGroups
