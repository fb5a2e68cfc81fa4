/*
 * Turns a JSON page description into a ReportPage and writes that page as PNG, PDF or a text dump.
 * build hands each element object to groupsItem, which calls itself for groups, sends charts to
 * groupsChart and leaves other kinds to RenderPage::build. Complaints gather in Built::errors
 * while the remaining elements are still added, so a caller has to look at both the page and the
 * errors. The writers and the first part of the dump create a DpiScope before they ask the page
 * for its drawing, and that order has to stay.
 */
#include "tests/tools/reportcli/RenderPageGroups.h"

#include <QJsonArray>
#include <QPainter>

#include "report/charts/BarChart.h"
#include "report/charts/HorizontalBarChart.h"
#include "report/charts/LineChart.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/PrintElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/RecordingFilter.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportPage.h"
#include "report/pages/GroupDrawing.h"
#include "report/pages/ReportElementWalks.h"
#include "tests/tools/reportcli/RenderPage.h"

namespace {

// The fallback covers a missing key and also a value of another type: "Width_MM": "80" is a
// string, so the caller's default is used and not 80.
double groupsNumber(const QJsonObject& o, const char* key, double fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
}

// Shared by the bar and line charts, whose setters have the same names. The horizontal chart fills
// its axis through AxisX_Points_Add and so is set up separately in groupsChart.
template <typename Chart>
void groupsAxisChart(Chart& chart, const QJsonObject& o) {
    chart.setLeft_MM(groupsNumber(o, "Left_MM", 0));
    chart.setTop_MM(groupsNumber(o, "Top_MM", 0));
    chart.setWidth_MM(groupsNumber(o, "Width_MM", 100));
    chart.setHeight_MM(groupsNumber(o, "Height_MM", 60));
    // Scale and BrightNess fall back to the chart's current value, so leaving them out of the JSON
    // keeps what the constructor set. BrightNess is cut to a whole number, 50.9 becoming 50.
    chart.Scale = groupsNumber(o, "Scale", chart.Scale);
    chart.BrightNess = qint64(groupsNumber(o, "BrightNess", double(chart.BrightNess)));
    chart.ShowDebugInfos = o.value("ShowDebugInfos").toBool(false);
    chart.setCaption(o.value("Caption").toString());
    chart.setAxisX_Title(o.value("AxisX_Title").toString());
    chart.setAxisY_Title(o.value("AxisY_Title").toString());
    // Each point is a [position, label] pair. QJsonArray::at answers an undefined value past the
    // end, so [5] gives position 5 with an empty label instead of failing.
    for (const QJsonValue& p : o.value("AxisX_Points").toArray())
        chart.AxisX_Points_Append(p.toArray().at(0).toDouble(), p.toArray().at(1).toString());
    for (const QJsonValue& p : o.value("AxisY_Points").toArray())
        chart.AxisY_Points_Append(p.toArray().at(0).toDouble(), p.toArray().at(1).toString());
}

std::shared_ptr<ReportItem> groupsItem(const QJsonObject& o, int index, QStringList& errors);

// Expects kind in lower case and already checked by groupsItem: whatever is neither "chart_bars"
// nor "chart_lines" is built as a horizontal chart.
std::shared_ptr<ReportItem> groupsChart(const QString& kind, const QJsonObject& o) {
    if (kind == "chart_bars") {
        auto chart = std::make_shared<BarChart>();
        groupsAxisChart(*chart, o);
        for (const QJsonValue& b : o.value("Bars").toArray()) {
            const QJsonArray bar = b.toArray();
            chart->AddBar(bar.at(0).toDouble(), bar.at(1).toDouble(),
                          RenderPage::colorOf(bar.at(2), BarChart::kNoColor));
        }
        return chart;
    }
    if (kind == "chart_lines") {
        auto chart = std::make_shared<LineChart>();
        groupsAxisChart(*chart, o);
        for (const QJsonValue& l : o.value("Lines").toArray()) {
            const QJsonObject line = l.toObject();
            // AddLine answers the number of the new line, and the points below are attached
            // through it, so the line has to be added before its points.
            const qint64 n = chart->AddLine(groupsNumber(line, "Thickness", 1),
                                            RenderPage::colorOf(line.value("Color"), Color(0, 0, 255)),
                                            line.value("ShowPoints").toBool(true));
            for (const QJsonValue& p : line.value("Points").toArray()) {
                const QJsonArray point = p.toArray();
                // The third entry is the point's type and defaults to 1, so [2, 26] equals [2, 26,
                // 1]. The empty text and the red colour are fixed here and cannot be set from the
                // JSON.
                chart->AddLinePoint(n, point.at(0).toDouble(), point.at(1).toDouble(), QString(), Color(255, 0, 0),
                                    qint64(point.at(2).toDouble(1)));
            }
        }
        return chart;
    }
    // Height_MM, Scale, Caption and the axis titles are not read for this kind.
    auto chart = std::make_shared<HorizontalBarChart>();
    chart->setLeft_MM(groupsNumber(o, "Left_MM", 0));
    chart->setTop_MM(groupsNumber(o, "Top_MM", 0));
    chart->setWidth_MM(groupsNumber(o, "Width_MM", 100));
    // The setters run only when the key is present, which keeps the chart's own defaults
    // otherwise. The 40 and the 5 therefore matter only for a key whose value is not a number.
    if (o.contains("CaptionWidth_MM")) chart->setCaptionWidth_AxisY_MM(groupsNumber(o, "CaptionWidth_MM", 40));
    if (o.contains("Bar_Height_MM")) chart->setBar_Height_MM(groupsNumber(o, "Bar_Height_MM", 5));
    chart->BrightNess = qint64(groupsNumber(o, "BrightNess", double(chart->BrightNess)));
    for (const QJsonValue& p : o.value("AxisX_Points").toArray())
        chart->AxisX_Points_Add(p.toArray().at(0).toDouble(), p.toArray().at(1).toString());
    for (const QJsonValue& b : o.value("Bars").toArray()) {
        // The first entry is the caption and must be a string, as toString does not convert:
        // [2024, 12] would give a bar with an empty caption.
        const QJsonArray bar = b.toArray();
        chart->AddBar(bar.at(0).toString(), bar.at(1).toDouble(), RenderPage::colorOf(bar.at(2), Color(80, 120, 200)));
    }
    return chart;
}

// Returns null when no element could be made, and callers then skip it. The index is the
// zero-based place in the list that directly holds the element, so a complaint about a group's
// second member says "element 1" wherever the group itself stands.
std::shared_ptr<ReportItem> groupsItem(const QJsonObject& o, int index, QStringList& errors) {
    const QString kind = o.value("kind").toString().toLower();
    if (kind == "group") {
        auto group = std::make_shared<ReportGroup>(groupsNumber(o, "Left_MM", 0), groupsNumber(o, "Top_MM", 0));
        group->Scale = groupsNumber(o, "Scale", group->Scale);
        const QJsonArray members = o.value("elements").toArray();
        // Members are built by the same function, which is how groups nest to any depth. A member
        // that fails is left out, its complaint goes into the shared list, and the group is kept.
        for (qsizetype i = 0; i < members.size(); ++i)
            if (auto member = groupsItem(members[i].toObject(), int(i), errors)) group->Element_Add(member);
        return group;
    }
    if (kind == "chart_bars" || kind == "chart_lines" || kind == "chart_horizontal") return groupsChart(kind, o);
    // Print elements are made by the element kinds' own factories.
    const RenderPage::Page one = RenderPage::build(QJsonObject{{"elements", QJsonArray{o}}});
    // The element was built as a page of its own, so its messages are prefixed here with the place
    // it has in the real list.
    for (const QString& e : one.errors) errors << QStringLiteral("element %1: %2").arg(index).arg(e);
    return one.elements.empty() ? nullptr : one.elements.front();
}

// Records, asks dotted lines for their dots and check boxes for their crosses (as the dump
// of single elements does), and takes groups and charts member by member.
class GroupsDumpFilter : public RecordingFilter {
public:
    GroupsDumpFilter() {
        // The hook captures this, so a copy of the filter would still send its calls to the
        // original; keep one filter in place for the whole export. The casts give null for other
        // items, which then go straight on to exportMembers.
        dataHook = [this](ReportItem* item, double, double) {
            if (auto* line = dynamic_cast<LineElement*>(item); line && line->IsDotted()) line->ExportDottedLineTo(this);
            if (auto* box = dynamic_cast<CheckboxElement*>(item)) box->ExportValueTo(this);
            ReportWalks::exportMembers(item, this);
        };
    }
};

// Writes one line a child in the order children() holds them, indented two spaces a level, and
// descends into groups. Children that are neither print elements nor groups get no line.
void groupsDrawingOrder(const Group2D& drawing, int depth, QStringList& out) {
    const QString pad(depth * 2, QLatin1Char(' '));
    for (const auto& child : drawing.children()) {
        if (const auto* element = dynamic_cast<const PrintElement*>(child.get())) {
            out << pad + QStringLiteral("%1 \"%2\" %3 shapes")
                             .arg(ReportUnits::ElementType(element), element->Name)
                             .arg(element->Count());
        } else if (const auto* group = dynamic_cast<const GroupDrawing*>(child.get())) {
            out << pad + QStringLiteral("Group at %1 %2 scale %3")
                             .arg(group->RefX, 0, 'f', 2)
                             .arg(group->RefY, 0, 'f', 2)
                             .arg(group->Scale, 0, 'f', 2);
            groupsDrawingOrder(*group, depth + 1, out);
        }
    }
}

}  // namespace

namespace RenderPageGroups {

Built build(const QJsonObject& document) {
    Built out;
    // The page's settings, through the element page's own reading of them.
    RenderPage::build(QJsonObject{{"page", document.value("page")}});
    // The call above is made for its side effect alone, its returned page being dropped, and it
    // comes before the ReportPage is created.
    out.page = std::make_shared<ReportPage>();
    const QJsonObject page = document.value("page").toObject();
    if (page.value("brightness").isDouble()) out.page->setBrightNess(qint64(page.value("brightness").toDouble()));
    const QJsonArray elements = document.value("elements").toArray();
    // An element that cannot be built leaves no gap: the others are added in their JSON order. The
    // page itself is never null, even for an empty document.
    for (qsizetype i = 0; i < elements.size(); ++i)
        if (auto item = groupsItem(elements[i].toObject(), int(i), out.errors)) out.page->Element_Add(item);
    return out;
}

// The scope object lives until the return, so both the building of the drawing and the painting
// happen under it. The lambda holds the drawing by reference and must be run before this function
// ends.
bool writePng(const ReportPage& page, const QString& path, int dpi, bool preview, QString* error) {
    DpiScope scope(dpi);
    const auto drawing = const_cast<ReportPage&>(page).GetDrawPageObject(preview);
    return RenderPage::writePngWith(path, dpi, [&](QPainter& p) { ShapeRenderer::draw(p, *drawing); }, error);
}

// Takes no preview flag: the drawing is requested with false, the same printing form the dump
// lists.
bool writePdf(const ReportPage& page, const QString& path, int dpi, QString* error) {
    DpiScope scope(dpi);
    const auto drawing = const_cast<ReportPage&>(page).GetDrawPageObject(false);
    return RenderPage::writePdfWith(path, dpi, [&](QPainter& p) { ShapeRenderer::draw(p, *drawing); }, error);
}

QStringList dump(const ReportPage& page, int dpi, const std::vector<std::pair<double, double>>& probes) {
    QStringList out;
    {
        // The inner block ends the scope before the export calls are recorded, so the dpi argument
        // applies to the drawing order only.
        DpiScope scope(dpi);
        out << QStringLiteral("# drawing at %1 dpi, printing").arg(dpi);
        groupsDrawingOrder(*const_cast<ReportPage&>(page).GetDrawPageObject(false), 0, out);
    }
    out << QStringLiteral("# export calls");
    GroupsDumpFilter filter;
    const_cast<ReportPage&>(page).ExportTo(&filter);
    out << filter.dump();
    for (const auto& [x, y] : probes) {
        out << QStringLiteral("# find at %1 %2").arg(x).arg(y);
        const PrintElement* after = nullptr;
        // The limit keeps the loop finite should the search go on returning hits: a page of 4
        // elements allows at most 1005 rounds.
        for (int step = 0; step <= page.Element_Count() + 1000; ++step) {
            // A null after starts the search afresh, and passing the previous hit makes it
            // continue from there. Forgetting to update after would find the same element again
            // and again.
            const auto hit = page.Element_Find_Pos(x, y, after);
            if (!hit) break;
            out << QStringLiteral("%1 \"%2\"").arg(ReportUnits::ElementType(hit.get()), hit->Name);
            after = hit.get();
        }
        out << QStringLiteral("none");
    }
    return out;
}

QJsonObject groupsPage() {
    const QJsonArray months{QJsonArray{1, "Jan"}, QJsonArray{2, "Feb"}, QJsonArray{3, "Mar"}};
    // Serves as the vertical axis of the bar and line charts and as the horizontal axis of the
    // third chart.
    const QJsonArray scale{QJsonArray{10, "10"}, QJsonArray{20, "20"}, QJsonArray{30, "30"}};
    // A nested group takes its members, not its scale, into the group it joins: the outer
    // group is the one scaled, and the nested group shrinks with it.
    const QJsonObject inner{{"kind", "Group"}, {"Left_MM", 10}, {"Top_MM", 25},
                            {"elements", QJsonArray{QJsonObject{{"kind", "Rectangle"}, {"Left_MM", 0}, {"Top_MM", 0},
                                                                {"Width_MM", 80}, {"Height_MM", 25}, {"FillRectangle", true},
                                                                {"FillColor", "#D6E6FA"}, {"Text", "nested group"}}}}};
    // At Scale 50 the 140 by 60 mm rectangle takes 70 by 30 mm, which keeps it clear of the bar
    // chart starting at 80 mm.
    const QJsonObject outer{{"kind", "Group"}, {"Left_MM", 0}, {"Top_MM", 0}, {"Scale", 50},
                            {"elements", QJsonArray{QJsonObject{{"kind", "Rectangle"}, {"Left_MM", 0}, {"Top_MM", 0},
                                                                {"Width_MM", 140}, {"Height_MM", 60},
                                                                {"Text", "group at Scale 50"}, {"TextAlign", "left"}},
                                                    inner}}};
    const QJsonObject bars{{"kind", "Chart_Bars"}, {"Left_MM", 80}, {"Top_MM", 0}, {"Width_MM", 90}, {"Height_MM", 60},
                           {"Caption", "Bars"}, {"AxisX_Title", "month"}, {"AxisY_Title", "sales"},
                           {"AxisX_Points", months}, {"AxisY_Points", scale},
                           {"Bars", QJsonArray{QJsonArray{1, 10, "#D04040"}, QJsonArray{2, 20, "#40A040"},
                                               QJsonArray{3, 30, "#4060D0"}}}};
    const QJsonObject lines{{"kind", "Chart_Lines"}, {"Left_MM", 175}, {"Top_MM", 0}, {"Width_MM", 90},
                            {"Height_MM", 60}, {"Caption", "Lines"}, {"AxisX_Points", months}, {"AxisY_Points", scale},
                            {"Lines", QJsonArray{QJsonObject{{"Thickness", 1}, {"Color", "#2060C0"},
                                                             {"Points", QJsonArray{QJsonArray{1, 12, 1}, QJsonArray{2, 26, 2},
                                                                                   QJsonArray{3, 18, 1}}}}}}};
    // Placed at 70 mm, below the 60 mm high charts. The value 35 lies beyond the last axis point,
    // 30, so the sample also shows a bar that passes the marked range.
    const QJsonObject horizontal{{"kind", "Chart_Horizontal"}, {"Left_MM", 0}, {"Top_MM", 70}, {"Width_MM", 120},
                                 {"CaptionWidth_MM", 30}, {"AxisX_Points", scale},
                                 {"Bars", QJsonArray{QJsonArray{"north", 12, "#D08040"}, QJsonArray{"south", 27, "#40A0A0"},
                                                     QJsonArray{"west", 35, "#8060C0"}}}};
    return QJsonObject{{"page", QJsonObject{{"width", 842}, {"height", 595}}},
                       {"elements", QJsonArray{outer, bars, lines, horizontal}}};
}

}  // namespace RenderPageGroups
