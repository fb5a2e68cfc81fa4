/*
 * Turns a JSON description of a page into report elements, then draws them as PNG or PDF or lists
 * their shapes and export calls as text. Factories sit in one table keyed by lower-case kind name,
 * filled during static initialisation, and build looks up each element's kind there. The page size
 * travels through the PrintGlobals singleton, not through Page: build stores it and the writers
 * read it back, so a page should be written before another one is built. The writers take a
 * DpiScope, refresh the elements and only then paint, because the refreshed shapes are in device
 * pixels of the resolution in force.
 */
#include "tests/tools/reportcli/RenderPage.h"

#include <QJsonArray>
#include <QMap>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>

#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/RectangleElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/RecordingFilter.h"
#include "report/elements/ShapeRenderer.h"
#include "report/elements/ReportUnits.h"

namespace {

// The table is a function-local static, so it is constructed on first use. Kinds register from
// static initialisers, whose order across source files is undefined; a plain global map might be
// used before its constructor had run.
QMap<QString, RenderPage::Factory>& renderKinds() {
    static QMap<QString, RenderPage::Factory> kinds;
    return kinds;
}

// Takes only real JSON numbers. A missing key, or a number written as a string such as "12", gives
// the fallback.
double renderNumber(const QJsonObject& o, const char* key, double fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
}

// Sets a millimetre property when given, else its pixel form when given.
template <typename Set>
void renderLength(const QJsonObject& o, const char* name, Set set) {
    // For the name Width the keys are Width_MM and Width_Pixel. Millimetres win when both are
    // numbers; when neither is, set is not called and the element keeps its own default.
    const QString mm = QLatin1String(name) + QStringLiteral("_MM");
    const QString px = QLatin1String(name) + QStringLiteral("_Pixel");
    if (o.value(mm).isDouble()) set(ReportUnits::MMToPixel(o.value(mm).toDouble()));
    else if (o.value(px).isDouble()) set(o.value(px).toDouble());
}

// The dump filter: records, and asks for dots and crosses as the PDF export does.
class RenderDumpFilter : public RecordingFilter {
public:
    RenderDumpFilter() {
        // The hook captures this, so it is valid only while the filter stays at the same address.
        // Items that are neither a dotted line nor a check box fall through both casts and add
        // nothing here.
        dataHook = [this](ReportItem* item, double, double) {
            if (auto* line = dynamic_cast<LineElement*>(item); line && line->IsDotted()) line->ExportDottedLineTo(this);
            if (auto* box = dynamic_cast<CheckboxElement*>(item)) box->ExportValueTo(this);
        };
    }
};

// One line of the shape list, indented two spaces a level. The casts rely on kind() naming the
// real class of the shape. Numbers have two fixed decimals, 3 becoming "3.00", so that two dumps
// can be compared as text.
QString renderShapeLine(const Object2D& s, int depth) {
    const QString pad(depth * 2, QLatin1Char(' '));
    auto n = [](double v) { return QString::number(v, 'f', 2); };
    switch (s.kind()) {
    case Object2D::Kind::String: {
        const auto& t = static_cast<const StringShape&>(s);
        // All four values go into a single arg call, which replaces the markers in one pass. With
        // chained calls a text that itself contains "%1" would have its own characters replaced.
        return pad + QStringLiteral("String %1 %2 size %3 \"%4\"").arg(n(t.X), n(t.Y), n(t.TextSize), t.Text);
    }
    case Object2D::Kind::Rect:
    case Object2D::Kind::RoundRect:
    case Object2D::Kind::Oval: {
        // The three kinds share the RectShape fields, so one cast serves them all and only the
        // printed name differs.
        const auto& r = static_cast<const RectShape&>(s);
        const char* name = s.kind() == Object2D::Kind::Oval ? "Oval" : (s.kind() == Object2D::Kind::Rect ? "Rect" : "RoundRect");
        return pad + QStringLiteral("%1 %2 %3 %4x%5 fill %6 %7").arg(QLatin1String(name), n(r.X), n(r.Y), n(r.Width), n(r.Height),
                                                                   n(r.Fill), r.FillColor.toHex());
    }
    case Object2D::Kind::Curve: {
        const auto& c = static_cast<const CurveShape&>(s);
        return pad + QStringLiteral("Curve %1 %2 to %3 %4 width %5").arg(n(c.X), n(c.Y), n(c.X2), n(c.Y2), n(c.BorderWidth));
    }
    case Object2D::Kind::Figure:
        return pad + QStringLiteral("Figure %1 %2 points %3").arg(n(s.X), n(s.Y)).arg(static_cast<const FigureShape&>(s).Points.size());
    case Object2D::Kind::Pixmap: {
        const auto& p = static_cast<const PixmapShape&>(s);
        return pad + QStringLiteral("Pixmap %1 %2 %3x%4").arg(n(p.X), n(p.Y)).arg(p.Image.width()).arg(p.Image.height());
    }
    case Object2D::Kind::Group:
        return pad + QStringLiteral("Group %1").arg(static_cast<const Group2D&>(s).Count());
    }
    // Reached only by a kind that has no case above; its line then holds nothing but the
    // indentation.
    return pad;
}

// Walks depth first: a group's own line comes before its children, which are indented one level
// more. At depth 1 a group stands two spaces in and its children four.
void renderDumpShapes(const Group2D& group, int depth, QStringList& out) {
    for (const auto& child : group.children()) {
        out << renderShapeLine(*child, depth);
        if (child->kind() == Object2D::Kind::Group) renderDumpShapes(static_cast<const Group2D&>(*child), depth + 1, out);
    }
}

// Sets what a rectangle and a check box have in common. Every read falls back to the element's
// present value, so keys left out keep the defaults of the class that was passed in, which may
// differ between the two.
RenderPage::Element renderRectangleLike(const QJsonObject& o, const std::shared_ptr<RectangleElement>& r) {
    RenderPage::applyBase(*r, o);
    renderLength(o, "Width", [&](double v) { r->Width_Pixel = v; });
    renderLength(o, "Height", [&](double v) { r->Height_Pixel = v; });
    renderLength(o, "BorderThickness", [&](double v) { r->BorderThickness_Pixel = v; });
    renderLength(o, "RoundCornerRadius", [&](double v) { r->RoundCornerRadius_Pixel = v; });
    renderLength(o, "TextMargin", [&](double v) { r->TextMargin_Pixel = v; });
    renderLength(o, "TextMarginTop", [&](double v) { r->TextMarginTop_Pixel = v; });
    r->BorderColor = RenderPage::colorOf(o.value("BorderColor"), r->BorderColor);
    r->FillColor = RenderPage::colorOf(o.value("FillColor"), r->FillColor);
    r->FillRectangle = o.value("FillRectangle").toBool(r->FillRectangle);
    r->Text = o.value("Text").toString(r->Text);
    r->TextAlign = o.value("TextAlign").toString(r->TextAlign);
    // An element may have no font object. When "Font" is absent, applyFont sees an empty object
    // and changes nothing.
    if (r->Font) RenderPage::applyFont(*r->Font, o.value("Font"));
    return r;
}

// The lambda runs once, while static objects are initialised, and the bool exists only to make
// that happen. Its value is not read, hence maybe_unused.
[[maybe_unused]] const bool renderBuiltInKinds = [] {
    RenderPage::registerKind("Rectangle", [](const QJsonObject& o) { return renderRectangleLike(o, std::make_shared<RectangleElement>()); });
    RenderPage::registerKind("Checkbox", [](const QJsonObject& o) {
        auto box = std::make_shared<CheckboxElement>();
        // The call shares ownership of the same box, so the returned pointer can be dropped; the
        // check box's own properties are then added to it.
        renderRectangleLike(o, box);
        // The setters are called only for keys that are present. Without the test a missing
        // "Value" would read as false and overwrite the element's default.
        if (o.contains("Value")) box->setValue(o.value("Value").toBool());
        if (o.contains("AllowUserEdit")) box->setAllowUserEdit(o.value("AllowUserEdit").toBool());
        box->UserEditEnabled = o.value("UserEditEnabled").toBool(box->UserEditEnabled);
        box->CheckColor = RenderPage::colorOf(o.value("CheckColor"), box->CheckColor);
        renderLength(o, "CheckLineThickness", [&](double v) { box->CheckLineThickness_Pixel = v; });
        return RenderPage::Element(box);
    });
    RenderPage::registerKind("Line", [](const QJsonObject& o) {
        auto l = std::make_shared<LineElement>();
        RenderPage::applyBase(*l, o);
        renderLength(o, "Length", [&](double v) { l->Length_Pixel = v; });
        renderLength(o, "Thickness", [&](double v) { l->Thickness_Pixel = v; });
        renderLength(o, "DotSpace", [&](double v) { l->DotSpace_Pixel = v; });
        renderLength(o, "LeftEnd", [&](double v) { l->LeftEnd_Pixel = v; });
        renderLength(o, "TopEnd", [&](double v) { l->TopEnd_Pixel = v; });
        l->Straight = o.value("Straight").toString(l->Straight);
        // The style is read as a double and cut to a whole number, so 2.9 would become 2.
        l->LineStyle = qint64(renderNumber(o, "LineStyle", double(l->LineStyle)));
        l->LineColor = RenderPage::colorOf(o.value("LineColor"), l->LineColor);
        return RenderPage::Element(l);
    });
    RenderPage::registerKind("Oval", [](const QJsonObject& o) {
        auto v = std::make_shared<OvalElement>();
        RenderPage::applyBase(*v, o);
        renderLength(o, "Width", [&](double x) { v->Width_Pixel = x; });
        renderLength(o, "Height", [&](double x) { v->Height_Pixel = x; });
        renderLength(o, "BorderThickness", [&](double x) { v->BorderThickness_Pixel = x; });
        v->BorderColor = RenderPage::colorOf(o.value("BorderColor"), v->BorderColor);
        v->FillColor = RenderPage::colorOf(o.value("FillColor"), v->FillColor);
        v->FillOval = o.value("FillOval").toBool(v->FillOval);
        return RenderPage::Element(v);
    });
    RenderPage::registerKind("Image", [](const QJsonObject& o) {
        auto i = std::make_shared<ImageElement>();
        RenderPage::applyBase(*i, o);
        // An image without a path keeps the picture it was constructed with; an empty string
        // passed to the setter would replace that.
        if (o.contains("PictureFilePath")) i->setPictureFilePath(o.value("PictureFilePath").toString());
        i->ScaleFactor = renderNumber(o, "ScaleFactor", i->ScaleFactor);
        if (o.contains("Align_Horizontal")) i->setAlign_Horizontal(o.value("Align_Horizontal").toString());
        if (o.contains("Align_Vertical")) i->setAlign_Vertical(o.value("Align_Vertical").toString());
        if (o.contains("ScaleTo_MM")) {
            const QJsonArray box = o.value("ScaleTo_MM").toArray();
            i->ScaleTo(box.at(0).toDouble(-1), box.at(1).toDouble(-1));
        }
        return RenderPage::Element(i);
    });
    return true;
}();

}  // namespace

namespace RenderPage {

// Stores the kind in lower case, matching the lookup in build, so "Line" and "LINE" are one kind.
// Registering a kind again replaces the earlier factory. The constant true lets a call initialise
// a static bool.
bool registerKind(const QString& kind, Factory factory) {
    renderKinds().insert(kind.toLower(), std::move(factory));
    return true;
}

// The fallback covers a missing value, one that is not a string and a string that fromHex rejects,
// so a mistyped colour leaves the element's colour as it was and reports nothing.
Color colorOf(const QJsonValue& value, const Color& fallback) {
    if (!value.isString()) return fallback;
    bool ok = false;
    const Color c = Color::fromHex(value.toString(), &ok);
    return ok ? c : fallback;
}

// Changes only the properties given. With {"FontColor": "#FFFFFF"} the family, size and styles
// stay as they are.
void applyFont(ReportFont& font, const QJsonValue& value) {
    const QJsonObject f = value.toObject();
    font.FontName = f.value("FontName").toString(font.FontName);
    font.FontSize = qint64(renderNumber(f, "FontSize", double(font.FontSize)));
    font.Bold = f.value("Bold").toBool(font.Bold);
    font.Italic = f.value("Italic").toBool(font.Italic);
    font.Underline = f.value("Underline").toBool(font.Underline);
    font.FontColor = colorOf(f.value("FontColor"), font.FontColor);
}

void applyBase(PrintElement& e, const QJsonObject& o) {
    // A Left_MM of 0 still counts as given, since the test is for the type and not for the value.
    // The pixel key is read only when there is no numeric millimetre value.
    if (o.value("Left_MM").isDouble()) e.setLeft_MM(o.value("Left_MM").toDouble());
    else e.Left_Pixel = renderNumber(o, "Left_Pixel", e.Left_Pixel);
    if (o.value("Top_MM").isDouble()) e.setTop_MM(o.value("Top_MM").toDouble());
    else e.Top_Pixel = renderNumber(o, "Top_Pixel", e.Top_Pixel);
    e.BrightNess = qint64(renderNumber(o, "BrightNess", double(e.BrightNess)));
    e.Name = o.value("Name").toString(e.Name);
    // Tested for presence, because toBool on a missing key would give false and hide the element.
    if (o.contains("VisibleByPreview")) e.setVisibleByPreview(o.value("VisibleByPreview").toBool());
    if (o.contains("VisibleByPrinting")) e.setVisibleByPrinting(o.value("VisibleByPrinting").toBool());
}

Page build(const QJsonObject& document) {
    PrintGlobals& g = PrintGlobals::instance();
    const QJsonObject page = document.value("page").toObject();
    // Keys left out keep what the globals hold at this moment, which can be the size set by an
    // earlier build. The same goes for the four borders below.
    g.mPageWidth = qint64(renderNumber(page, "width", double(g.mPageWidth)));
    g.mPageHeight = qint64(renderNumber(page, "height", double(g.mPageHeight)));
    if (page.value("border_mm").isDouble()) {
        const double mm = page.value("border_mm").toDouble();
        ReportUnits::setLeftBorder_MM(mm);
        ReportUnits::setTopBorder_MM(mm);
        ReportUnits::setRightBorder_MM(mm);
        ReportUnits::setBottomBorder_MM(mm);
    }
    Page out;
    const QJsonArray elements = document.value("elements").toArray();
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const QJsonObject o = elements[i].toObject();
        const QString kind = o.value("kind").toString();
        // constFind leaves the table unchanged when the kind is unknown; operator[] would insert
        // an empty factory under that name.
        const auto it = renderKinds().constFind(kind.toLower());
        if (it == renderKinds().constEnd()) {
            // The index counts from 0, so the third element is reported as "element 2". The
            // remaining elements are still built, and it is for the caller to look at errors.
            out.errors << QStringLiteral("element %1: unknown kind \"%2\"").arg(i).arg(kind);
            continue;
        }
        // A factory may return null; such an element is left out without an error, so positions in
        // out.elements need not match those in the JSON.
        if (Element e = (*it)(o)) out.elements.push_back(std::move(e));
    }
    return out;
}

void refresh(const Page& page, bool preview) {
    // The page is const but its elements are shared pointers, so this does change the elements
    // themselves.
    for (const Element& e : page.elements) e->Refresh(preview);
}

// Draws in the order of the JSON array, so a later element covers an earlier one where they
// overlap.
void paint(QPainter& painter, const Page& page) {
    for (const Element& e : page.elements) ShapeRenderer::draw(painter, *e);
}

// The size in pixels comes from printScale(), not from dpi, which only marks the file and words
// the error. The caller must therefore hold a DpiScope for the same dpi while this runs, or the
// image and its stated resolution disagree.
bool writePngWith(const QString& path, int dpi, const std::function<void(QPainter&)>& paint, QString* error) {
    const PrintGlobals& g = PrintGlobals::instance();
    const double s = printScale();
    // Adding 0.5 before the cut to int rounds to the nearest pixel: at a scale of 1.5 a height of
    // 595 gives 892.5 and so 893.
    QImage image(int(g.mPageWidth * s + 0.5), int(g.mPageHeight * s + 0.5), QImage::Format_RGB32);
    if (image.isNull()) {
        if (error) *error = QStringLiteral("page too large at %1 dpi").arg(dpi);
        return false;
    }
    // A new QImage holds uninitialised memory, so the paper has to be filled before anything is
    // drawn.
    image.fill(Qt::white);
    // PNG stores dots per metre and an inch is 0.0254 m: 144 dpi is 5669.29, stored as 5669.
    image.setDotsPerMeterX(int(dpi / 0.0254 + 0.5));
    image.setDotsPerMeterY(int(dpi / 0.0254 + 0.5));
    {
        // The block ends the painter before the image is saved; a painter still active on the
        // image could leave drawing unfinished.
        QPainter p(&image);
        paint(p);
    }
    if (!image.save(path, "PNG")) {
        if (error) *error = QStringLiteral("cannot write %1").arg(path);
        return false;
    }
    return true;
}

bool writePdfWith(const QString& path, int dpi, const std::function<void(QPainter&)>& paint, QString* error) {
    const PrintGlobals& g = PrintGlobals::instance();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setResolution(dpi);
    // Puts the origin at the corner of the paper, not at the margins, so that element positions
    // count from the page edge.
    printer.setFullPage(true);
    // The globals are taken as points. ExactMatch keeps Qt from swapping the size for a standard
    // one that is merely close.
    const QPageSize size(QSizeF(double(g.mPageWidth), double(g.mPageHeight)), QPageSize::Point,
                         QStringLiteral("Report"), QPageSize::ExactMatch);
    // Portrait means the size is used as it stands: 842 by 595 is already wide, and Landscape
    // would turn it upright.
    printer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter p;
    if (!p.begin(&printer)) {
        if (error) *error = QStringLiteral("cannot open %1 for PDF").arg(path);
        return false;
    }
    // The printer's device pixels are dots of its resolution, the scene's too.
    const double deviceScale = double(printer.resolution()) / double(dpi);
    // The printer may settle on another resolution than the one asked for. If it reported 600 for
    // a dpi of 300, the scale would be 2 and the scene would still fill the page.
    if (deviceScale != 1) p.scale(deviceScale, deviceScale);
    paint(p);
    // Ended by hand because end() reports whether the output was finished; the painter's
    // destructor would discard that result.
    const bool ok = p.end();
    if (!ok && error) *error = QStringLiteral("the printer failed on %1").arg(path);
    return ok;
}

bool writePng(const Page& page, const QString& path, int dpi, bool preview, QString* error) {
    // Has to outlive both the refresh and the writing: the shapes are made at this resolution, and
    // writePngWith sizes the image by it.
    DpiScope scope(dpi);
    refresh(page, preview);
    return writePngWith(path, dpi, [&](QPainter& p) { paint(p, page); }, error);
}

bool writePdf(const Page& page, const QString& path, int dpi, QString* error) {
    DpiScope scope(dpi);
    refresh(page, false);
    return writePdfWith(path, dpi, [&](QPainter& p) { paint(p, page); }, error);
}

QStringList dump(const Page& page, int dpi) {
    QStringList out;
    {
        DpiScope scope(dpi);
        refresh(page, false);
        out << QStringLiteral("# shapes at %1 dpi, printing").arg(dpi);
        for (const Element& e : page.elements) {
            out << QStringLiteral("%1 \"%2\" %3 shapes").arg(ReportUnits::ElementType(e.get()), e->Name).arg(e->Count());
            renderDumpShapes(*e, 1, out);
        }
    }
    out << QStringLiteral("# export calls");
    RenderDumpFilter filter;
    // Elements hidden from printing are skipped here, while the shape list above has a line for
    // every element, hidden or not.
    for (const Element& e : page.elements)
        if (e->VisibleByPrinting()) e->ExportTo(&filter);
    out << filter.dump();
    return out;
}

QJsonObject kindsPage() {
    // Turns a list of key and value pairs into one JSON object; if a key came twice, the later
    // value would stay.
    auto el = [](std::initializer_list<std::pair<const char*, QJsonValue>> props) {
        QJsonObject o;
        for (const auto& [k, v] : props) o.insert(QLatin1String(k), v);
        return QJsonValue(o);
    };
    QJsonObject font{{"FontName", "Helvetica"}, {"FontSize", 10}};
    // The elements stand in rows that start 0, 20, 35, 50, 85 and 120 mm from the top. Text, Rtf
    // and Triangle are not among the kinds registered above, so their factories must be linked in
    // as well, or build reports them as unknown.
    QJsonArray elements{
        el({{"kind", "Rectangle"}, {"Left_MM", 0}, {"Top_MM", 0}, {"Width_MM", 60}, {"Height_MM", 12}, {"Text", "Rectangle, left"},
            {"TextAlign", "left"}, {"TextMargin_MM", 2}, {"Font", font}}),
        el({{"kind", "Rectangle"}, {"Left_MM", 65}, {"Top_MM", 0}, {"Width_MM", 60}, {"Height_MM", 12}, {"Text", "filled, rounded"},
            {"FillRectangle", true}, {"FillColor", "#FFD27F"}, {"RoundCornerRadius_MM", 3}, {"Font", font}}),
        el({{"kind", "Rectangle"}, {"Left_MM", 130}, {"Top_MM", 0}, {"Width_MM", 40}, {"Height_MM", 12}, {"Text", "BrightNess 200"},
            {"FillRectangle", true}, {"FillColor", "#FF0000"}, {"BrightNess", 200}, {"Font", QJsonObject{{"FontColor", "#FFFFFF"}}}}),
        el({{"kind", "Rectangle"}, {"Left_MM", 175}, {"Top_MM", 0}, {"Width_MM", 6}, {"Height_MM", 30}, {"Text", "Down"}}),
        el({{"kind", "Checkbox"}, {"Left_MM", 0}, {"Top_MM", 20}, {"Width_Pixel", 40}, {"Height_Pixel", 20}}),
        el({{"kind", "Checkbox"}, {"Left_MM", 20}, {"Top_MM", 20}, {"Width_Pixel", 20}, {"Height_Pixel", 20}, {"Value", false}}),
        el({{"kind", "Checkbox"}, {"Left_MM", 35}, {"Top_MM", 20}, {"Width_Pixel", 20}, {"Height_Pixel", 20}, {"AllowUserEdit", true},
            {"UserEditEnabled", true}, {"CheckColor", "#C00000"}}),
        el({{"kind", "Line"}, {"Left_MM", 0}, {"Top_MM", 35}, {"Length_MM", 80}, {"Straight", "horizontal"}}),
        el({{"kind", "Line"}, {"Left_MM", 0}, {"Top_MM", 40}, {"Length_Pixel", 100}, {"Thickness_Pixel", 2}, {"Straight", "horizontal"},
            {"LineStyle", 2}, {"LineColor", "#2F6FD0"}}),
        el({{"kind", "Line"}, {"Left_MM", 90}, {"Top_MM", 20}, {"Length_MM", 25}, {"Thickness_Pixel", 2}, {"Straight", "vertical"},
            {"LineStyle", 2}}),
        el({{"kind", "Line"}, {"Left_MM", 100}, {"Top_MM", 20}, {"Length_MM", 25}, {"Straight", "diagonal left-right"}}),
        el({{"kind", "Line"}, {"Left_MM", 150}, {"Top_MM", 20}, {"Length_MM", 25}, {"Straight", "diagonal right-left"}}),
        el({{"kind", "Line"}, {"Left_MM", 160}, {"Top_MM", 20}, {"LeftEnd_MM", 200}, {"TopEnd_MM", 40}, {"Thickness_Pixel", 3},
            {"LineColor", "#2E9E5B"}}),
        el({{"kind", "Oval"}, {"Left_MM", 0}, {"Top_MM", 50}, {"Width_MM", 30}, {"Height_MM", 15}, {"FillColor", "#D6E6FA"},
            {"BorderColor", "#1D4FA3"}}),
        el({{"kind", "Oval"}, {"Left_MM", 35}, {"Top_MM", 50}, {"Width_MM", 15}, {"Height_MM", 15}, {"FillOval", false},
            {"BorderThickness_Pixel", 2}}),
        el({{"kind", "Image"}, {"Left_MM", 60}, {"Top_MM", 50}}),
        el({{"kind", "Image"}, {"Left_MM", 90}, {"Top_MM", 50}, {"PictureFilePath", "[symbol.pfeil.rechts]"}}),
        el({{"kind", "Image"}, {"Left_MM", 115}, {"Top_MM", 50}, {"PictureFilePath", "symbol.pfeil.unten"}}),
        el({{"kind", "Image"}, {"Left_MM", 140}, {"Top_MM", 50}, {"PictureFilePath", "symbol.schere.rechts"}}),
        el({{"kind", "Image"}, {"Left_MM", 165}, {"Top_MM", 50}, {"PictureFilePath", "symbol.schere.links"},
            {"ScaleTo_MM", QJsonArray{10, 10}}, {"Align_Horizontal", "center"}, {"Align_Vertical", "middle"}}),
        el({{"kind", "Text"}, {"Left_MM", 0}, {"Top_MM", 85}, {"Width_MM", 60}, {"Align", "justify"}, {"WrapLines", true},
            {"Text", "A justified text wraps its words into lines that end at the right edge of its box."}, {"Font", font}}),
        el({{"kind", "Text"}, {"Left_MM", 65}, {"Top_MM", 85}, {"Width_MM", 30}, {"CuttingTextWithPoints", true},
            {"Text", "A cell cut to its width"}, {"Font", font}}),
        el({{"kind", "Text"}, {"Left_MM", 100}, {"Top_MM", 85}, {"Height_MM", 30}, {"RotateAngel", -1.57},
            {"Text", "Turned"}, {"Font", font}}),
        el({{"kind", "Text"}, {"Left_MM", 110}, {"Top_MM", 85}, {"Width_MM", 40}, {"Align", "center"},
            {"AllowUserEdit", true}, {"UserEditEnabled", true}, {"Text", "Editable"}, {"Font", font}}),
        el({{"kind", "Rtf"}, {"Left_MM", 0}, {"Top_MM", 120}, {"Width_MM", 90},
            {"RTF", "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs20 Styled text: \\b bold\\b0 , "
                    "\\i italic\\i0 .\\par\\qc A centred paragraph.\\par}"}}),
        el({{"kind", "Triangle"}, {"Left_MM", 100}, {"Top_MM", 120}, {"Width_MM", 30}, {"Height_MM", 20},
            {"Points_MM", QJsonArray{0, 20, 15, 0, 30, 20}}, {"FillTriangle", true}, {"FillColor", "#9FC5E8"},
            {"showRectangle", false}}),
    };
    // As points this is A4 on its side. There is no border_mm, so building this page leaves the
    // borders as they were.
    return QJsonObject{{"page", QJsonObject{{"width", 842}, {"height", 595}}}, {"elements", elements}};
}

}  // namespace RenderPage
