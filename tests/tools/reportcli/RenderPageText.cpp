// The text kinds of a rendered page: "Text", "Rtf" and "Triangle".
//   {"kind": "Text", "Left_MM": 10, "Top_MM": 10, "Text": "Total", "Width_MM": 40,
//    "Height_MM": 0, "Align": "justify", "VerticalAlign": "top", "WrapLines": true,
//    "LineSpace": 1.2, "RotateAngel": -1.57, "CuttingTextWithPoints": true,
//    "Font_AutoSize": 6, "AllowUserEdit": true, "UserEditEnabled": true, "Font": {...}}
//   {"kind": "Rtf", "Left_MM": 10, "Top_MM": 40, "RTF": "{\\rtf1 ...}", "Width_MM": 80}
//   {"kind": "Triangle", ...the rectangle's properties..., "Points_MM": [x1, y1, x2, y2, x3, y3],
//    "FillTriangle": false, "showRectangle": true}

#include <QJsonArray>

#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TriangleElement.h"
#include "report/elements/ReportUnits.h"
#include "tests/tools/reportcli/RenderPage.h"

namespace {

// Millimetres when given, else pixels when given.
template <typename Set>
void renderTextLength(const QJsonObject& o, const char* name, Set set) {
    // The name is a stem: "Width" looks up "Width_MM" and "Width_Pixel". With neither a number,
    // set is not called and the element keeps its size. A callback is taken because some lengths
    // are plain fields and others need a setter.
    const QJsonValue mm = o.value(QLatin1String(name) + QStringLiteral("_MM"));
    const QJsonValue px = o.value(QLatin1String(name) + QStringLiteral("_Pixel"));
    if (mm.isDouble())
        set(ReportUnits::MMToPixel(mm.toDouble()));
    else if (px.isDouble())
        set(px.toDouble());
}

// Most properties pass the element's current value as the default, so a missing or wrongly typed
// entry leaves it as constructed. The rotation is the exception and falls back to 0.
RenderPage::Element renderTextElement(const QJsonObject& o) {
    auto t = std::make_shared<TextElement>();
    RenderPage::applyBase(*t, o);
    RenderPage::applyFont(*t->Font, o.value("Font"));
    t->setText(o.value("Text").toString());
    renderTextLength(o, "Width", [&](double v) { t->Width_Pixel = v; });
    renderTextLength(o, "Height", [&](double v) { t->setHeight_Pixel(v); });
    t->Align = o.value("Align").toString(t->Align);
    t->VerticalAlign = o.value("VerticalAlign").toString(t->VerticalAlign);
    t->WrapLines = o.value("WrapLines").toBool(t->WrapLines);
    t->LineSpace = o.value("LineSpace").toDouble(t->LineSpace);
    t->setRotateAngle(o.value("RotateAngel").toDouble(0));
    t->CuttingTextWithPoints = o.value("CuttingTextWithPoints").toBool(t->CuttingTextWithPoints);
    // Runs after the font, text and lengths are set, and only for a number, which is cut to a
    // whole one: 6.8 becomes 6.
    if (o.value("Font_AutoSize").isDouble())
        t->Font_AutoSize(qint64(o.value("Font_AutoSize").toDouble()));
    if (o.contains("AllowUserEdit"))
        t->setAllowUserEdit(o.value("AllowUserEdit").toBool());
    // Set after setAllowUserEdit, so an explicit UserEditEnabled has the last word over anything
    // that setter does.
    t->UserEditEnabled = o.value("UserEditEnabled").toBool(t->UserEditEnabled);
    return t;
}

// The RTF goes in through the constructor, unlike the plain text's setter; a missing "RTF" gives
// an empty string.
RenderPage::Element renderRtfElement(const QJsonObject& o) {
    auto r = std::make_shared<StyledTextElement>(o.value("RTF").toString());
    RenderPage::applyBase(*r, o);
    renderTextLength(o, "Width", [&](double v) { r->Width_Pixel = v; });
    renderTextLength(o, "Height", [&](double v) { r->setHeight_Pixel(v); });
    return r;
}

RenderPage::Element renderTriangleElement(const QJsonObject& o) {
    auto t = std::make_shared<TriangleElement>();
    RenderPage::applyBase(*t, o);
    renderTextLength(o, "Width", [&](double v) { t->Width_Pixel = v; });
    renderTextLength(o, "Height", [&](double v) { t->Height_Pixel = v; });
    renderTextLength(o, "BorderThickness", [&](double v) { t->BorderThickness_Pixel = v; });
    t->BorderColor = RenderPage::colorOf(o.value("BorderColor"), t->BorderColor);
    t->FillColor = RenderPage::colorOf(o.value("FillColor"), t->FillColor);
    t->FillRectangle = o.value("FillRectangle").toBool(t->FillRectangle);
    t->Text = o.value("Text").toString(t->Text);
    // The font pointer is tested first, so an element without one simply ignores "Font".
    if (t->Font)
        RenderPage::applyFont(*t->Font, o.value("Font"));
    const QJsonArray points = o.value("Points_MM").toArray();
    // Needs exactly six numbers, three x and y pairs; a list of any other length is ignored and
    // the element keeps its own points.
    if (points.size() == 6)
        t->setPoints_MM(points[0].toDouble(), points[1].toDouble(), points[2].toDouble(), points[3].toDouble(),
                        points[4].toDouble(), points[5].toDouble());
    t->FillTriangle = o.value("FillTriangle").toBool(t->FillTriangle);
    t->showRectangle = o.value("showRectangle").toBool(t->showRectangle);
    return t;
}

// The constant exists to run the lambda during static initialisation, which makes the three kinds
// known without a call from elsewhere. registerKind must therefore work that early, and this
// object file has to be linked in explicitly, since nothing in it can be named from outside.
[[maybe_unused]] const bool renderTextKinds = [] {
    RenderPage::registerKind("Text", renderTextElement);
    RenderPage::registerKind("Rtf", renderRtfElement);
    RenderPage::registerKind("Triangle", renderTriangleElement);
    return true;
}();

}  // namespace
