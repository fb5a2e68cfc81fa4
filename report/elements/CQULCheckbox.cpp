/*
 * Draws a box that shows a cross when its value is true; the value and the edit permission are
 * kept as text and converted at each access. makeCheckLines works out the two diagonals for both
 * ways out: normal drawing adds them to the element's own shapes, while ExportValueTo switches the
 * global export state and hands them to a filter. During an export normal drawing leaves the cross
 * out, so it has to be asked for separately.
 */
#include "report/elements/CQULCheckbox.h"

#include <cmath>

#include "report/elements/CQULExport_Filter.h"
#include "report/elements/CQULLine.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/util/modConvert.h"

using namespace modPrintingGlobals;

CQULCheckbox::CQULCheckbox() { AllowUserEditAsString = QStringLiteral("0"); }

CQULCheckbox::CQULCheckbox(const CQULCheckbox* source) : CQULRectangle(static_cast<const CQULRectangle*>(source)) {
    if (!source) {
        Font = std::make_shared<CQULFont>();   // the plain constructor's
        return;
    }
    AllowUserEditAsString = source->AllowUserEditAsString;
    CheckColor = source->CheckColor;
    CheckLineThickness_Pixel = source->CheckLineThickness_Pixel;
    UserEditEnabled = source->UserEditEnabled;
    ValueAsString = source->ValueAsString;
    setCheckGroup(source->CheckGroup());
}

CQULCheckbox::CQULCheckbox(double leftMM, double topMM, double widthMM, double heightMM)
    : CQULRectangle(leftMM, topMM, widthMM, heightMM) {
    AllowUserEditAsString = QStringLiteral("0");
}

bool CQULCheckbox::Value() const { return modConvert::AlphaToBoolean(ValueAsString); }
void CQULCheckbox::setValue(bool value) { ValueAsString = modConvert::BooleanToAlpha(value); }
bool CQULCheckbox::AllowUserEdit() const { return modConvert::AlphaToBoolean(AllowUserEditAsString); }
void CQULCheckbox::setAllowUserEdit(bool allow) { AllowUserEditAsString = modConvert::BooleanToAlpha(allow); }

// For input by the user: unlike plain setValue, it also marks the field as changed and its input
// as available.
void CQULCheckbox::SetUserValue(bool value) {
    setHasUserchanged(true);
    setUserInput_Available(true);
    setValue(value);
}

double CQULCheckbox::CheckLineThickness_MM() const { return PixelToMM(CheckLineThickness_Pixel); }
void CQULCheckbox::setCheckLineThickness_MM(double v) { CheckLineThickness_Pixel = MMToPixel(v); }
double CQULCheckbox::CheckLineThickness_Inch() const { return PixelToInch(CheckLineThickness_Pixel); }
void CQULCheckbox::setCheckLineThickness_Inch(double v) { CheckLineThickness_Pixel = InchToPixel(v); }

void CQULCheckbox::rectangleDrawSelf() {
    // The pale blue marking of an editable box is for the screen only, and needs both the field's
    // permission and the enabled switch.
    if (AllowUserEdit() && UserEditEnabled && !ebIsPrinting) {
        auto highlight = boxShape(Color(190, 226, 255));
        if (!ebExporting) Append(highlight);
    }
    // While exporting, the filter has asked for the cross (ExportValueTo) when it wanted it.
    if (!ebExporting) drawCheckLines();
    checkboxDrawSelf();
}

std::vector<std::shared_ptr<CQULLine>> CQULCheckbox::makeCheckLines() const {
    if (!Value()) return {};
    const PrintGlobals& g = PrintGlobals::instance();
    // The drawn box, extended to the borders where its size is 0, as the rectangle drew it.
    const double left = Left_Pixel, top = Top_Pixel;
    double width = Width_Pixel, height = Height_Pixel;
    const double pageLeft = left + g.gdPrint_LeftBorder_Pixel, pageTop = top + g.gdPrint_TopBorder_Pixel;
    // With Left_Pixel 30, left and right page borders of 20, page width 600 and border thickness
    // 1, the width becomes 600 - 20 - 50 - 2 = 528.
    if (width == 0) width = double(g.giPrint_PageWidth) - g.gdPrint_RightBorder_Pixel - pageLeft - 2 * BorderThickness_Pixel;
    if (height == 0) height = double(g.giPrint_PageHeight) - g.gdPrint_BottomBorder_Pixel - pageTop - 2 * BorderThickness_Pixel;
    // Inset by half the line width, so the ends of a wide line stay inside the box.
    const double inset = std::clamp(CheckLineThickness_Pixel / 2, 0.0, std::max(0.0, std::min(width, height) / 2));
    const Color colour = getPercentageColor(CheckColor, BrightNess, true);
    auto line = [&](double x1, double y1, double x2, double y2) {
        auto l = std::make_shared<CQULLine>();
        l->Thickness_Pixel = CheckLineThickness_Pixel;
        l->LineColor = colour;
        l->Straight = QStringLiteral("none");
        l->Left_Pixel = x1;
        l->Top_Pixel = y1;
        l->LeftEnd_Pixel = x2;
        l->TopEnd_Pixel = y2;
        return l;
    };
    // A box at 10, 10 of 20 by 20 with line thickness 4 has inset 2: lines run from 12, 12 to 28,
    // 28 and from 28, 12 to 12, 28. A thickness above 20 still gives inset 10, and both lines
    // shrink to the centre.
    return {line(left + inset, top + inset, left + width - inset, top + height - inset),
            line(left + width - inset, top + inset, left + inset, top + height - inset)};
}

void CQULCheckbox::drawCheckLines() {
    for (const auto& l : makeCheckLines()) {
        if (ebExporting) {
            l->ExportTo(eoCurFilter);
        } else {
            l->Refresh(true);
            Append(l);
        }
    }
}

void CQULCheckbox::ExportValueTo(CQULExport_Filter* filter) {
    if (!filter) return;
    RestoreScope<CQULExport_Filter*> filterScope(eoCurFilter, filter);
    RestoreScope<bool> exporting(ebExporting, true);
    // Has to be in force before the lines are made and exported: at 72 dots per inch one pixel is
    // one point.
    DpiScope dpi(72);
    drawCheckLines();
}
