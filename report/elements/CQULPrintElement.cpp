/*
 * Base behaviour for a printable element: a position in pixels, visibility for preview and for
 * print, drawing and hit tests. Refresh empties the element, notes the mode in ebIsPrinting,
 * checks the matching visibility and then calls drawSelf, which builds the content. ExportTo runs
 * Refresh twice with the filter set, first for the filter at 72 dpi, then for the preview. Hit
 * tests add the page borders to the stored position, which does not include them.
 */
#include "report/elements/CQULPrintElement.h"

#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/modPrintingGlobals.h"
#include "report/util/modConvert.h"

using namespace modPrintingGlobals;

CQULPrintElement::CQULPrintElement(const CQULPrintElement* source) {
    if (!source) return;
    Left_Pixel = source->Left_Pixel;
    Top_Pixel = source->Top_Pixel;
    VisibleByPreviewAsString = source->VisibleByPreviewAsString;
    VisibleByPrintingAsString = source->VisibleByPrintingAsString;
    BrightNess = source->BrightNess;
    Section = source->Section;
}

bool CQULPrintElement::VisibleByPreview() const { return modConvert::AlphaToBoolean(VisibleByPreviewAsString); }
void CQULPrintElement::setVisibleByPreview(bool visible) { VisibleByPreviewAsString = modConvert::BooleanToAlpha(visible); }
bool CQULPrintElement::VisibleByPrinting() const { return modConvert::AlphaToBoolean(VisibleByPrintingAsString); }
void CQULPrintElement::setVisibleByPrinting(bool visible) { VisibleByPrintingAsString = modConvert::BooleanToAlpha(visible); }

double CQULPrintElement::Left_MM() const { return PixelToMM(Left_Pixel); }
void CQULPrintElement::setLeft_MM(double mm) { Left_Pixel = MMToPixel(mm); }
double CQULPrintElement::Left_Inch() const { return PixelToInch(Left_Pixel); }
void CQULPrintElement::setLeft_Inch(double inches) { Left_Pixel = InchToPixel(inches); }
double CQULPrintElement::Top_MM() const { return PixelToMM(Top_Pixel); }
void CQULPrintElement::setTop_MM(double mm) { Top_Pixel = MMToPixel(mm); }
double CQULPrintElement::Top_Inch() const { return PixelToInch(Top_Pixel); }
void CQULPrintElement::setTop_Inch(double inches) { Top_Pixel = InchToPixel(inches); }

void CQULPrintElement::Refresh(bool forPreview) {
    try {
        // Emptied before the visibility test, so that an element which has become hidden leaves
        // none of its old shapes behind.
        RemoveAll();
        ebIsPrinting = !forPreview;
        if (forPreview ? !VisibleByPreview() : !VisibleByPrinting()) return;
        drawSelf();
    } catch (...) {
        reportSwallowedFailure("CQULPrintElement.Refresh");
    }
}

void CQULPrintElement::ExportTo(CQULExport_Filter* filter) {
    if (!filter) return;
    ++eiExportRuns;
    {
        RestoreScope<CQULExport_Filter*> filterScope(eoCurFilter, filter);
        {
            RestoreScope<bool> exporting(ebExporting, true);
            DpiScope dpi(72);
            Refresh(false);
        }
        // The first pass emptied the element and drew for the filter, so the shapes are now
        // rebuilt for the preview. The inner block has ended, so the exporting flag is back, while
        // eoCurFilter is still set.
        Refresh(true);
    }
}

bool CQULPrintElement::InArea(double x1, double y1, double x2, double y2) const {
    const PrintGlobals& g = PrintGlobals::instance();
    const double x = Left_Pixel + g.gdPrint_LeftBorder_Pixel;
    const double y = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    // Tests just the upper left corner, edges included; x1 must not exceed x2, nor y1 exceed y2,
    // or nothing matches.
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool CQULPrintElement::boxContains(double x, double y, double w, double h) const {
    const PrintGlobals& g = PrintGlobals::instance();
    const double left = Left_Pixel + g.gdPrint_LeftBorder_Pixel, top = Top_Pixel + g.gdPrint_TopBorder_Pixel;
    return left <= x && x <= left + w && top <= y && y <= top + h;
}

bool CQULPrintElement::boxCornerHit(double x, double y, double w, double h, qint64& corner) const {
    const PrintGlobals& g = PrintGlobals::instance();
    const double right = Left_Pixel + g.gdPrint_LeftBorder_Pixel + w, bottom = Top_Pixel + g.gdPrint_TopBorder_Pixel + h;
    // With the lower right corner at (100, 50), x from 98 to 102 and y from 48 to 52 hit; on a
    // miss corner keeps the caller's value.
    if (right - 2 <= x && x <= right + 2 && bottom - 2 <= y && y <= bottom + 2) {
        corner = 4;
        return true;
    }
    return false;
}

bool CQULPrintElement::InCoordinates(double, double) { return false; }
bool CQULPrintElement::InResizeCoordinates(double, double, qint64&) { return false; }
