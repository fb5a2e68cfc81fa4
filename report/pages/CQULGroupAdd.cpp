// The group's add operations: each grows the summary size to cover the element (measured
// from the group's corner, with the position the caller gave relative to the group), turns
// that position into a page position and files the element object under the next key.
// A group holds an element once: an element it already holds is left as it is.

#include <algorithm>

#include "platform/Exceptions.h"
#include "report/elements/CQULCheckbox.h"
#include "report/elements/CQULImage.h"
#include "report/elements/CQULLine.h"
#include "report/elements/CQULOval.h"
#include "report/elements/StyledTextElement.h"
#include "report/elements/TextElement.h"
#include "report/elements/TriangleElement.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/pages/CQULGroup.h"
#include "report/pages/ReportChartItem.h"

namespace {
// Has to come first in an add, since the lines after it dereference the element; the exception
// text names the add that was called.
template <typename T>
void addRequire(const std::shared_ptr<T>& element, const char* where) {
    if (!element) throw NilObjectException(QStringLiteral("CQULGroup.%1: no element").arg(QLatin1String(where)));
}
}  // namespace

// Chooses the add operation from the kind the element reports, then casts to the matching class.
// If the kind and the real class disagree, the cast yields null and the add throws
// NilObjectException instead of answering 0.
qint64 CQULGroup::Element_Add(const std::shared_ptr<ReportItem>& element) {
    // The first call works out the paper point again, so borders set after the group was
    // constructed are taken in. This happens even when the element is null.
    if (!ebPropertyTranslated) {
        Translate_Property_To_PropertyPX();
        ebPropertyTranslated = true;
    }
    if (!element) return 0;
    switch (element->reportKind()) {
    case ElementKind::Checkbox: return AddCheckbox(std::dynamic_pointer_cast<CQULCheckbox>(element));
    case ElementKind::Group: return AddGroup(std::dynamic_pointer_cast<CQULGroup>(element));
    case ElementKind::Image: return AddImage(std::dynamic_pointer_cast<CQULImage>(element));
    case ElementKind::Line: return AddLine(std::dynamic_pointer_cast<CQULLine>(element));
    case ElementKind::Rectangle: return AddRectangle(std::dynamic_pointer_cast<CQULRectangle>(element));
    case ElementKind::Text: return AddText(std::dynamic_pointer_cast<CQULText>(element));
    case ElementKind::Oval: return AddOval(std::dynamic_pointer_cast<CQULOval>(element));
    case ElementKind::Chart: return AddChart(std::dynamic_pointer_cast<ReportChartItem>(element));
    case ElementKind::Triangle: return AddTriangle(std::dynamic_pointer_cast<CQULTriangle>(element));
    case ElementKind::Rtf: return AddRtf(std::dynamic_pointer_cast<CQULRtf>(element));
    case ElementKind::Chart_Horizontal:
        return AddChart_Bar_Horizontal(std::dynamic_pointer_cast<ReportChartItem>(element));
    case ElementKind::None: return 0;
    }
    // Reached only by a kind value that none of the cases names.
    return 0;
}

// Expects a position relative to the group, so it must see the element's coordinates before they
// are shifted. With a summary width of 80, an element at 10 that is 50 wide reaches 60 and changes
// nothing; one at 40 reaches 90 and raises it.
void CQULGroup::cover(double relLeft, double relTop, double width, double height) {
    edSummaryHeight = std::max(edSummaryHeight, relTop + height);
    edSummaryWidth = std::max(edSummaryWidth, relLeft + width);
}

qint64 CQULGroup::file(const std::shared_ptr<ReportItem>& element) {
    // Read before the add, while it is still the key the new element is about to get.
    const qint64 key = eoGroupElements.nextKey();
    eoGroupElements.add(element);
    return key;
}

// Covers first and shifts afterwards, as both steps use the same fields. In a group at 100, an
// element given at 10 counts as 10 for the summary and ends up at 110 on the page. Callers must
// already have ruled out null and an element the group holds.
qint64 CQULGroup::placeElement(const std::shared_ptr<CQULPrintElement>& element, double width, double height) {
    cover(element->Left_Pixel, element->Top_Pixel, width, height);
    element->Left_Pixel = Calculate_RelativeLeftPosition(element->Left_Pixel);
    element->Top_Pixel = Calculate_RelativeTopPosition(element->Top_Pixel);
    return file(element);
}

qint64 CQULGroup::AddChart(const std::shared_ptr<ReportChartItem>& chart) {
    addRequire(chart, "AddChart");
    // keyOf answers 0 for an element not in the list, so a nonzero key ends the call here. Going
    // on would shift the position a second time: in a group at 100, a chart already at 110 would
    // land at 210.
    if (const qint64 key = eoGroupElements.keyOf(chart.get())) return key;
    // A chart is not handled as a CQULPrintElement here, so the cover, shift and file steps of
    // placeElement are repeated for its own fields.
    cover(chart->Left_Pixel, chart->Top_Pixel, chart->extentWidth(), chart->extentHeight());
    chart->Left_Pixel = Calculate_RelativeLeftPosition(chart->Left_Pixel);
    chart->Top_Pixel = Calculate_RelativeTopPosition(chart->Top_Pixel);
    return file(chart);
}

qint64 CQULGroup::AddChart_Bar_Horizontal(const std::shared_ptr<ReportChartItem>& chart) { return AddChart(chart); }

// Files the box through AddRectangle, so the null check, the duplicate check and the measuring are
// done there, and a null box is reported under that name.
qint64 CQULGroup::AddCheckbox(const std::shared_ptr<CQULCheckbox>& box) { return AddRectangle(box); }

qint64 CQULGroup::AddRectangle(const std::shared_ptr<CQULRectangle>& rectangle) {
    addRequire(rectangle, "AddRectangle");
    if (const qint64 key = eoGroupElements.keyOf(rectangle.get())) return key;
    return placeElement(rectangle, rectangle->Width_Pixel, rectangle->Height_Pixel);
}

qint64 CQULGroup::AddImage(const std::shared_ptr<CQULImage>& image) {
    addRequire(image, "AddImage");
    if (const qint64 key = eoGroupElements.keyOf(image.get())) return key;
    // A picture-less image measures 0 x 0.
    const bool hasPicture = bool(image->Picture);
    // Even at size 0 x 0 the image's position counts: placed at 30, 40 it raises the summary to at
    // least 30 wide and 40 high.
    return placeElement(image, hasPicture ? image->Width_Pixel_Scaled() : 0,
                        hasPicture ? image->Height_Pixel_Scaled() : 0);
}

// Measures the line while its start and end are both still relative to the group, then shifts the
// end here and leaves the start to placeElement. In a group at 100, a free line from 10 to 50
// measures 40 wide, covers up to 50 and ends up running from 110 to 150.
qint64 CQULGroup::AddLine(const std::shared_ptr<CQULLine>& line) {
    addRequire(line, "AddLine");
    if (const qint64 key = eoGroupElements.keyOf(line.get())) return key;
    double width = 0;
    double height = 0;
    const QString& straight = line->Straight;
    if (straight == QLatin1String("horizontal")) {
        height = line->Thickness_Pixel;
        width = line->Length_Pixel;
    } else if (straight == QLatin1String("vertical")) {
        height = line->Length_Pixel;
        width = line->Thickness_Pixel;
    } else if (straight == QLatin1String("diagonal left-right") || straight == QLatin1String("diagonal right-left")) {
        // A diagonal reserves its full length in both directions, which is at least as much as a
        // slanted line of that length can span.
        height = line->Length_Pixel;
        width = line->Length_Pixel;
    } else {
        // A free line reaches to its end point where that lies right of or below the start.
        height = std::max(0.0, line->TopEnd_Pixel - line->Top_Pixel);
        width = std::max(0.0, line->LeftEnd_Pixel - line->Left_Pixel);
    }
    // Must follow the measuring above: a shifted end against an unshifted start would add the
    // group's position to a free line's size.
    line->LeftEnd_Pixel = Calculate_RelativeLeftPosition(line->LeftEnd_Pixel);
    line->TopEnd_Pixel = Calculate_RelativeTopPosition(line->TopEnd_Pixel);
    return placeElement(line, width, height);
}

qint64 CQULGroup::AddOval(const std::shared_ptr<CQULOval>& oval) {
    addRequire(oval, "AddOval");
    if (const qint64 key = eoGroupElements.keyOf(oval.get())) return key;
    return placeElement(oval, oval->Width_Pixel, oval->Height_Pixel);
}

qint64 CQULGroup::AddRtf(const std::shared_ptr<CQULRtf>& rtf) {
    addRequire(rtf, "AddRtf");
    if (const qint64 key = eoGroupElements.keyOf(rtf.get())) return key;
    return placeElement(rtf, rtf->Text_WidthPixel(), rtf->Height_Pixel());
}

qint64 CQULGroup::AddText(const std::shared_ptr<CQULText>& text) {
    addRequire(text, "AddText");
    if (const qint64 key = eoGroupElements.keyOf(text.get())) return key;
    // The relative position is kept because the fields hold page positions by the time the text is
    // measured.
    const double relLeft = text->Left_Pixel;
    const double relTop = text->Top_Pixel;
    text->Left_Pixel = Calculate_RelativeLeftPosition(relLeft);
    text->Top_Pixel = Calculate_RelativeTopPosition(relTop);
    const qint64 key = file(text);
    // Measured after filing, as a text computes its measures on first use.
    cover(relLeft, relTop, text->TextWidth_Pixel(), modPrintingGlobals::MMToPixel(text->TextHeight_MM()));
    return key;
}

qint64 CQULGroup::AddTriangle(const std::shared_ptr<CQULTriangle>& triangle) {
    addRequire(triangle, "AddTriangle");
    if (const qint64 key = eoGroupElements.keyOf(triangle.get())) return key;
    const double relLeft = triangle->Left_Pixel;
    const double relTop = triangle->Top_Pixel;
    // Height comes from the millimetre measure alone, while the width is raised by both the
    // millimetre measure and Width_Pixel, so the larger of the two decides.
    edSummaryHeight = std::max(edSummaryHeight, relTop + modPrintingGlobals::MMToPixel(triangle->Height_MM()));
    edSummaryWidth = std::max(edSummaryWidth, relLeft + modPrintingGlobals::MMToPixel(triangle->Width_MM()));
    edSummaryWidth = std::max(edSummaryWidth, relLeft + triangle->Width_Pixel);
    triangle->Left_Pixel = Calculate_RelativeLeftPosition(relLeft);
    triangle->Top_Pixel = Calculate_RelativeTopPosition(relTop);
    return file(triangle);
}

// Builds a new group at the shifted position and moves the given group's members into it through
// Element_Add, so each one is measured and placed again. With this group at 100 and the given one
// at 20, the copy stands at 120; a member at 25 goes back to offset 5 and then to 125. The member
// objects are shared, so the given group sees their new positions too.
qint64 CQULGroup::AddGroup(const std::shared_ptr<CQULGroup>& given) {
    addRequire(given, "AddGroup");
    auto copy = std::make_shared<CQULGroup>(0, 0);
    // Positioned while still empty, so no member is moved by these setters; the adds below rely on
    // the copy's final position.
    copy->setLeft_Pixel(Calculate_RelativeLeftPosition(given->Left_Pixel()));
    copy->setTop_Pixel(Calculate_RelativeTopPosition(given->Top_Pixel()));
    const double lg = given->Left_Pixel();
    const double tg = given->Top_Pixel();
    const ReportElementList& members = given->eoGroupElements;
    for (qint64 i = 1; i <= members.Count(); ++i) {
        const std::shared_ptr<ReportItem> item = members.at(i);
        // Back to offsets within the given group; the copy's add shifts them to its place.
        if (auto* nested = dynamic_cast<CQULGroup*>(item.get())) {
            // The setter takes the nested group's members along, so they keep their distance from
            // its corner. Element_Add then makes a copy of the nested group as well.
            nested->setLeft_Pixel(nested->Left_Pixel() - lg);
            nested->setTop_Pixel(nested->Top_Pixel() - tg);
        } else if (auto* chart = dynamic_cast<ReportChartItem*>(item.get())) {
            chart->Left_Pixel -= lg;
            chart->Top_Pixel -= tg;
        } else if (auto* element = dynamic_cast<CQULPrintElement*>(item.get())) {
            element->Left_Pixel -= lg;
            element->Top_Pixel -= tg;
            if (auto* line = dynamic_cast<CQULLine*>(element)) {
                line->LeftEnd_Pixel -= lg;
                line->TopEnd_Pixel -= tg;
            }
        }
        copy->Element_Add(item);
    }
    // Read after the loop, because the copy's size grows with each member added. A copy 50 high
    // with the given top at 20 makes this group reach at least 70.
    edSummaryHeight = std::max(edSummaryHeight, tg + copy->edSummaryHeight);
    edSummaryWidth = std::max(edSummaryWidth, lg + copy->edSummaryWidth);
    // The key belongs to the copy, not to the group that was passed in.
    return file(copy);
}
