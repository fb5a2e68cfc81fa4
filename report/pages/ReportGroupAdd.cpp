// The group's add operations: each grows the summary size to cover the element (measured
// from the group's corner, with the position the caller gave relative to the group), turns
// that position into a page position and files the element object under the next key.
// A group holds an element once: an element it already holds is left as it is.

#include <algorithm>

#include "platform/Exceptions.h"
#include "report/elements/CheckboxElement.h"
#include "report/elements/ImageElement.h"
#include "report/elements/LineElement.h"
#include "report/elements/OvalElement.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TriangleElement.h"
#include "report/elements/ReportUnits.h"
#include "report/pages/ReportGroup.h"
#include "report/pages/ReportChartItem.h"

namespace {
template <typename T>
void addRequire(const std::shared_ptr<T>& element, const char*) {
    // Each typed add calls this before it looks up or changes anything, directly or through the
    // add it forwards to. A null pointer therefore throws while the summary size and the element
    // list are still as they were. That includes the null Element_Add passes on when a cast there
    // does not match the object.
    if (!element) throw NilObjectException(QStringLiteral("An empty element was added to a group of the report."));
}
}  // namespace

// Picks the typed add by the element's own kind and casts the pointer to match. The typed add does
// the measuring, moving and filing and gives back the key. The answer 0 means nothing was filed:
// for null, for the kind None, or for a kind not listed.
qint64 ReportGroup::Element_Add(const std::shared_ptr<ReportItem>& element) {
    // The translation comes ahead of the null test, so a null element triggers it too. While the
    // flag stays set, later calls skip it.
    if (!mPropertyTranslated) {
        Translate_Property_To_PropertyPX();
        mPropertyTranslated = true;
    }
    if (!element) return 0;
    switch (element->reportKind()) {
    case ElementKind::Checkbox: return AddCheckbox(std::dynamic_pointer_cast<CheckboxElement>(element));
    case ElementKind::Group: return AddGroup(std::dynamic_pointer_cast<ReportGroup>(element));
    case ElementKind::Image: return AddImage(std::dynamic_pointer_cast<ImageElement>(element));
    case ElementKind::Line: return AddLine(std::dynamic_pointer_cast<LineElement>(element));
    case ElementKind::Rectangle: return AddRectangle(std::dynamic_pointer_cast<RectangleElement>(element));
    case ElementKind::Text: return AddText(std::dynamic_pointer_cast<TextElement>(element));
    case ElementKind::Oval: return AddOval(std::dynamic_pointer_cast<OvalElement>(element));
    case ElementKind::Chart: return AddChart(std::dynamic_pointer_cast<ReportChartItem>(element));
    case ElementKind::Triangle: return AddTriangle(std::dynamic_pointer_cast<TriangleElement>(element));
    case ElementKind::Rtf: return AddRtf(std::dynamic_pointer_cast<StyledTextElement>(element));
    case ElementKind::Chart_Horizontal:
        return AddChart_Bar_Horizontal(std::dynamic_pointer_cast<ReportChartItem>(element));
    case ElementKind::None: return 0;
    }
    return 0;
}

// Grows the size to the element's right and bottom edge and never shrinks it. With a summary width
// of 200, an element at 150 that is 80 wide raises it to 230; one at 10 that is 50 wide ends at 60
// and changes nothing. The position must be the one relative to the group, not the page position.
void ReportGroup::cover(double relLeft, double relTop, double width, double height) {
    mSummaryHeight = std::max(mSummaryHeight, relTop + height);
    mSummaryWidth = std::max(mSummaryWidth, relLeft + width);
}

qint64 ReportGroup::file(const std::shared_ptr<ReportItem>& element) {
    // The key is read before the add, because adding moves the next key on.
    const qint64 key = mGroupElements.nextKey();
    mGroupElements.add(element);
    return key;
}

// Shared last step for print elements. Callers must have ruled out null and an element already
// held, since this converts the position whatever it was before.
qint64 ReportGroup::placeElement(const std::shared_ptr<PrintElement>& element, double width, double height) {
    // The size must be covered first: the next two lines overwrite the relative position with the
    // page position.
    cover(element->Left_Pixel, element->Top_Pixel, width, height);
    element->Left_Pixel = Calculate_RelativeLeftPosition(element->Left_Pixel);
    element->Top_Pixel = Calculate_RelativeTopPosition(element->Top_Pixel);
    return file(element);
}

qint64 ReportGroup::AddChart(const std::shared_ptr<ReportChartItem>& chart) {
    addRequire(chart, "AddChart");
    // keyOf answers 0 for an element not held, so the branch is taken only for a held one.
    // Returning here keeps a second add from converting a position that is already a page
    // position.
    if (const qint64 key = mGroupElements.keyOf(chart.get())) return key;
    // The same order as in placeElement, with the chart's own extent as its size: cover, convert,
    // then file.
    cover(chart->Left_Pixel, chart->Top_Pixel, chart->extentWidth(), chart->extentHeight());
    chart->Left_Pixel = Calculate_RelativeLeftPosition(chart->Left_Pixel);
    chart->Top_Pixel = Calculate_RelativeTopPosition(chart->Top_Pixel);
    return file(chart);
}

// The bars' direction makes no difference to placing, so both chart kinds share one path.
qint64 ReportGroup::AddChart_Bar_Horizontal(const std::shared_ptr<ReportChartItem>& chart) { return AddChart(chart); }

// A checkbox converts to a RectangleElement, so the null test, the lookup and the measuring are
// the rectangle's.
qint64 ReportGroup::AddCheckbox(const std::shared_ptr<CheckboxElement>& box) { return AddRectangle(box); }

qint64 ReportGroup::AddRectangle(const std::shared_ptr<RectangleElement>& rectangle) {
    addRequire(rectangle, "AddRectangle");
    if (const qint64 key = mGroupElements.keyOf(rectangle.get())) return key;
    return placeElement(rectangle, rectangle->Width_Pixel, rectangle->Height_Pixel);
}

qint64 ReportGroup::AddImage(const std::shared_ptr<ImageElement>& image) {
    addRequire(image, "AddImage");
    if (const qint64 key = mGroupElements.keyOf(image.get())) return key;
    // A picture-less image measures 0 x 0.
    const bool hasPicture = bool(image->Picture);
    // Even at 0 x 0 the corner counts: an image without a picture at left 40 still brings the
    // summary width to at least 40.
    return placeElement(image, hasPicture ? image->Width_Pixel_Scaled() : 0,
                        hasPicture ? image->Height_Pixel_Scaled() : 0);
}

// Works out the covered size from the line's direction, then moves both ends: the end point here,
// the start in placeElement.
qint64 ReportGroup::AddLine(const std::shared_ptr<LineElement>& line) {
    addRequire(line, "AddLine");
    if (const qint64 key = mGroupElements.keyOf(line.get())) return key;
    double width = 0;
    double height = 0;
    const QString& straight = line->Straight;
    if (straight == QLatin1String("horizontal")) {
        // Thickness counts across the line: a horizontal line of length 100 and thickness 2 covers
        // 100 x 2, a vertical one 2 x 100.
        height = line->Thickness_Pixel;
        width = line->Length_Pixel;
    } else if (straight == QLatin1String("vertical")) {
        height = line->Length_Pixel;
        width = line->Thickness_Pixel;
    } else if (straight == QLatin1String("diagonal left-right") || straight == QLatin1String("diagonal right-left")) {
        // A diagonal is taken as crossing a square with Length_Pixel as its side, so length 50
        // covers 50 x 50. Its thickness is not counted.
        height = line->Length_Pixel;
        width = line->Length_Pixel;
    } else {
        // A free line reaches to its end point where that lies right of or below the start.
        height = std::max(0.0, line->TopEnd_Pixel - line->Top_Pixel);
        // From left 30 to 80 the width is 50; from 30 back to 10 it is 0 instead of -20, so only
        // the start point counts.
        width = std::max(0.0, line->LeftEnd_Pixel - line->Left_Pixel);
    }
    // The end point is converted only now, as the free line's size above needs both ends relative
    // to the group.
    line->LeftEnd_Pixel = Calculate_RelativeLeftPosition(line->LeftEnd_Pixel);
    line->TopEnd_Pixel = Calculate_RelativeTopPosition(line->TopEnd_Pixel);
    return placeElement(line, width, height);
}

qint64 ReportGroup::AddOval(const std::shared_ptr<OvalElement>& oval) {
    addRequire(oval, "AddOval");
    if (const qint64 key = mGroupElements.keyOf(oval.get())) return key;
    return placeElement(oval, oval->Width_Pixel, oval->Height_Pixel);
}

qint64 ReportGroup::AddRtf(const std::shared_ptr<StyledTextElement>& rtf) {
    addRequire(rtf, "AddRtf");
    if (const qint64 key = mGroupElements.keyOf(rtf.get())) return key;
    // Both measures are taken while the position is still relative, before placeElement runs.
    // AddText does it the other way round.
    return placeElement(rtf, rtf->Text_WidthPixel(), rtf->Height_Pixel());
}

qint64 ReportGroup::AddText(const std::shared_ptr<TextElement>& text) {
    addRequire(text, "AddText");
    if (const qint64 key = mGroupElements.keyOf(text.get())) return key;
    // The relative position is kept aside, because cover needs it after the fields already hold
    // the page position.
    const double relLeft = text->Left_Pixel;
    const double relTop = text->Top_Pixel;
    text->Left_Pixel = Calculate_RelativeLeftPosition(relLeft);
    text->Top_Pixel = Calculate_RelativeTopPosition(relTop);
    const qint64 key = file(text);
    // Measured after filing, as a text computes its measures on first use.
    cover(relLeft, relTop, text->TextWidth_Pixel(), ReportUnits::MMToPixel(text->TextHeight_MM()));
    return key;
}

qint64 ReportGroup::AddTriangle(const std::shared_ptr<TriangleElement>& triangle) {
    addRequire(triangle, "AddTriangle");
    if (const qint64 key = mGroupElements.keyOf(triangle.get())) return key;
    const double relLeft = triangle->Left_Pixel;
    const double relTop = triangle->Top_Pixel;
    mSummaryHeight = std::max(mSummaryHeight, relTop + ReportUnits::MMToPixel(triangle->Height_MM()));
    mSummaryWidth = std::max(mSummaryWidth, relLeft + ReportUnits::MMToPixel(triangle->Width_MM()));
    // The width is taken twice, from the millimetres and from Width_Pixel, and the larger one
    // counts: with relLeft 10, 95 converted pixels and a Width_Pixel of 100, the summary width
    // becomes at least 110.
    mSummaryWidth = std::max(mSummaryWidth, relLeft + triangle->Width_Pixel);
    triangle->Left_Pixel = Calculate_RelativeLeftPosition(relLeft);
    triangle->Top_Pixel = Calculate_RelativeTopPosition(relTop);
    return file(triangle);
}

// Files a new group in place of the given one, and the key returned is the copy's. The member
// objects are shared, not cloned: their positions are rewritten in place, so the given group's
// list refers to the moved objects afterwards.
qint64 ReportGroup::AddGroup(const std::shared_ptr<ReportGroup>& given) {
    addRequire(given, "AddGroup");
    auto copy = std::make_shared<ReportGroup>(0, 0);
    // The corner has to be set before members are added, because the copy's own adds convert
    // positions by it.
    copy->setLeft_Pixel(Calculate_RelativeLeftPosition(given->Left_Pixel()));
    copy->setTop_Pixel(Calculate_RelativeTopPosition(given->Top_Pixel()));
    const double lg = given->Left_Pixel();
    const double tg = given->Top_Pixel();
    const ReportElementList& members = given->mGroupElements;
    // List positions run from 1 to Count inclusive.
    for (qint64 i = 1; i <= members.Count(); ++i) {
        const std::shared_ptr<ReportItem> item = members.at(i);
        // Back to offsets within the given group; the copy's add shifts them to its place.
        if (auto* nested = dynamic_cast<ReportGroup*>(item.get())) {
            nested->setLeft_Pixel(nested->Left_Pixel() - lg);
            nested->setTop_Pixel(nested->Top_Pixel() - tg);
        } else if (auto* chart = dynamic_cast<ReportChartItem*>(item.get())) {
            chart->Left_Pixel -= lg;
            chart->Top_Pixel -= tg;
        } else if (auto* element = dynamic_cast<PrintElement*>(item.get())) {
            element->Left_Pixel -= lg;
            element->Top_Pixel -= tg;
            // A line has a second point in page position, which must shift by the same amount or
            // the line would change its length and direction.
            if (auto* line = dynamic_cast<LineElement*>(element)) {
                line->LeftEnd_Pixel -= lg;
                line->TopEnd_Pixel -= tg;
            }
        }
        // Going through Element_Add also builds the copy's summary size, which is read after the
        // loop.
        copy->Element_Add(item);
    }
    // Here tg and lg serve as the given group's offset within this group: at lg 100 with a copy 80
    // wide, the summary width becomes at least 180.
    mSummaryHeight = std::max(mSummaryHeight, tg + copy->mSummaryHeight);
    mSummaryWidth = std::max(mSummaryWidth, lg + copy->mSummaryWidth);
    return file(copy);
}
