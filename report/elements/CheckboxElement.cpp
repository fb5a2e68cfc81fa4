/*
 * Adds a ticked or unticked value to a rectangle and shows the ticked state as a cross of two line
 * elements. makeCheckLines works out the lines from the current value and size, and drawCheckLines
 * either appends them or exports them. On a normal redraw rectangleDrawSelf calls it; during an
 * export the cross waits for ExportValueTo, which first sets the filter, the flag and the
 * resolution.
 */
#include "report/elements/CheckboxElement.h"

#include <cmath>

#include "report/elements/ReportExportFilter.h"
#include "report/elements/LineElement.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportUnits.h"
#include "report/util/ReportConvert.h"

using namespace ReportUnits;

CheckboxElement::CheckboxElement() { AllowUserEditAsString = QStringLiteral("0"); }

CheckboxElement::CheckboxElement(const CheckboxElement* source) : RectangleElement(static_cast<const RectangleElement*>(source)) {
    if (!source) {
        Font = std::make_shared<ReportFont>();   // the plain constructor's
        return;
    }
    AllowUserEditAsString = source->AllowUserEditAsString;
    CheckColor = source->CheckColor;
    CheckLineThickness_Pixel = source->CheckLineThickness_Pixel;
    UserEditEnabled = source->UserEditEnabled;
    ValueAsString = source->ValueAsString;
    setCheckGroup(source->CheckGroup());
}

CheckboxElement::CheckboxElement(double leftMM, double topMM, double widthMM, double heightMM)
    : RectangleElement(leftMM, topMM, widthMM, heightMM) {
    AllowUserEditAsString = QStringLiteral("0");
}

bool CheckboxElement::Value() const { return ReportConvert::AlphaToBoolean(ValueAsString); }
void CheckboxElement::setValue(bool value) { ValueAsString = ReportConvert::BooleanToAlpha(value); }
bool CheckboxElement::AllowUserEdit() const { return ReportConvert::AlphaToBoolean(AllowUserEditAsString); }
void CheckboxElement::setAllowUserEdit(bool allow) { AllowUserEditAsString = ReportConvert::BooleanToAlpha(allow); }

// Sets the two user marks along with the value; setValue alone leaves them as they were.
void CheckboxElement::SetUserValue(bool value) {
    setHasUserchanged(true);
    setUserInput_Available(true);
    setValue(value);
}

double CheckboxElement::CheckLineThickness_MM() const { return PixelToMM(CheckLineThickness_Pixel); }
void CheckboxElement::setCheckLineThickness_MM(double v) { CheckLineThickness_Pixel = MMToPixel(v); }
double CheckboxElement::CheckLineThickness_Inch() const { return PixelToInch(CheckLineThickness_Pixel); }
void CheckboxElement::setCheckLineThickness_Inch(double v) { CheckLineThickness_Pixel = InchToPixel(v); }

void CheckboxElement::rectangleDrawSelf() {
    // The highlight needs both the stored permission and the enabled flag, and is left out of
    // print and export.
    if (AllowUserEdit() && UserEditEnabled && !mIsPrinting) {
        auto highlight = boxShape(Color(190, 226, 255));
        if (!mExporting) Append(highlight);
    }
    // While exporting, the filter has asked for the cross (ExportValueTo) when it wanted it.
    if (!mExporting) drawCheckLines();
    // rectangleDrawSelf is final, so a subclass adds its own drawing through this call, after the
    // cross.
    checkboxDrawSelf();
}

std::vector<std::shared_ptr<LineElement>> CheckboxElement::makeCheckLines() const {
    if (!Value()) return {};
    const PrintGlobals& g = PrintGlobals::instance();
    // The drawn box, extended to the borders where its size is 0, as the rectangle drew it.
    const double left = Left_Pixel, top = Top_Pixel;
    double width = Width_Pixel, height = Height_Pixel;
    const double pageLeft = left + g.mLeftBorder, pageTop = top + g.mTopBorder;
    // Left_Pixel lacks the page border, so pageLeft is used here: page width 600, right border 20,
    // left border 30, Left_Pixel 50 and thickness 1 give 600 - 20 - 80 - 2 = 498.
    if (width == 0) width = double(g.mPageWidth) - g.mRightBorder - pageLeft - 2 * BorderThickness_Pixel;
    if (height == 0) height = double(g.mPageHeight) - g.mBottomBorder - pageTop - 2 * BorderThickness_Pixel;
    // Inset by half the line width, so the ends of a wide line stay inside the box.
    const double inset = std::clamp(CheckLineThickness_Pixel / 2, 0.0, std::max(0.0, std::min(width, height) / 2));
    const Color colour = getPercentageColor(CheckColor, BrightNess, true);
    auto line = [&](double x1, double y1, double x2, double y2) {
        auto l = std::make_shared<LineElement>();
        l->Thickness_Pixel = CheckLineThickness_Pixel;
        l->LineColor = colour;
        l->Straight = QStringLiteral("none");
        l->Left_Pixel = x1;
        l->Top_Pixel = y1;
        l->LeftEnd_Pixel = x2;
        l->TopEnd_Pixel = y2;
        return l;
    };
    // With an inset of 1 and a box of 20 by 20 at (0, 0), the lines run from (1, 1) to (19, 19)
    // and from (19, 1) to (1, 19).
    return {line(left + inset, top + inset, left + width - inset, top + height - inset),
            line(left + width - inset, top + inset, left + inset, top + height - inset)};
}

void CheckboxElement::drawCheckLines() {
    for (const auto& l : makeCheckLines()) {
        if (mExporting) {
            l->ExportTo(mCurrentFilter);
        } else {
            l->Refresh(true);
            Append(l);
        }
    }
}

void CheckboxElement::ExportValueTo(ReportExportFilter* filter) {
    if (!filter) return;
    RestoreScope<ReportExportFilter*> filterScope(mCurrentFilter, filter);
    RestoreScope<bool> exporting(mExporting, true);
    DpiScope dpi(72);
    // Goes straight to the lines, so neither the box nor the text is sent a second time; an
    // unticked box sends nothing.
    drawCheckLines();
}
