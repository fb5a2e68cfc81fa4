/*
 * Holds what the element classes share: position, visibility, hit tests on a box, and the frame
 * around each drawing. Refresh clears the old shapes and calls the class's drawSelf; ExportTo runs
 * it twice, first towards the filter and then for the preview, switching the state that drawSelf
 * reads in between.
 */
#include "report/elements/PrintElement.h"

#include "platform/Exceptions.h"
#include "report/elements/PrintGlobals.h"
#include "report/elements/ReportLog.h"
#include "report/elements/ReportUnits.h"
#include "report/util/ReportConvert.h"

using namespace ReportUnits;

PrintElement::PrintElement(const PrintElement* source) {
    if (!source) return;
    Left_Pixel = source->Left_Pixel;
    Top_Pixel = source->Top_Pixel;
    VisibleByPreviewAsString = source->VisibleByPreviewAsString;
    VisibleByPrintingAsString = source->VisibleByPrintingAsString;
    BrightNess = source->BrightNess;
    Section = source->Section;
}

// The text is what is stored; each call converts it anew.
bool PrintElement::VisibleByPreview() const { return ReportConvert::AlphaToBoolean(VisibleByPreviewAsString); }
void PrintElement::setVisibleByPreview(bool visible) { VisibleByPreviewAsString = ReportConvert::BooleanToAlpha(visible); }
bool PrintElement::VisibleByPrinting() const { return ReportConvert::AlphaToBoolean(VisibleByPrintingAsString); }
void PrintElement::setVisibleByPrinting(bool visible) { VisibleByPrintingAsString = ReportConvert::BooleanToAlpha(visible); }

double PrintElement::Left_MM() const { return PixelToMM(Left_Pixel); }
void PrintElement::setLeft_MM(double mm) { Left_Pixel = MMToPixel(mm); }
double PrintElement::Left_Inch() const { return PixelToInch(Left_Pixel); }
void PrintElement::setLeft_Inch(double inches) { Left_Pixel = InchToPixel(inches); }
double PrintElement::Top_MM() const { return PixelToMM(Top_Pixel); }
void PrintElement::setTop_MM(double mm) { Top_Pixel = MMToPixel(mm); }
double PrintElement::Top_Inch() const { return PixelToInch(Top_Pixel); }
void PrintElement::setTop_Inch(double inches) { Top_Pixel = InchToPixel(inches); }

void PrintElement::Refresh(bool forPreview) {
    try {
        // Clearing comes before the visibility test, so an element that has been hidden ends up
        // empty instead of keeping its last shapes.
        RemoveAll();
        mIsPrinting = !forPreview;
        if (forPreview ? !VisibleByPreview() : !VisibleByPrinting()) return;
        drawSelf();
    } catch (...) {
        reportSwallowedFailure("PrintElement.Refresh");
    }
}

void PrintElement::ExportTo(ReportExportFilter* filter) {
    if (!filter) return;
    // Counted before the first refresh, so both drawings of this run see the same number.
    ++mExportRuns;
    {
        RestoreScope<ReportExportFilter*> filterScope(mCurrentFilter, filter);
        {
            // These two scopes end before the preview refresh: with mExporting false again it
            // appends shapes instead of calling the filter, at the former resolution. The filter
            // stays set for both.
            RestoreScope<bool> exporting(mExporting, true);
            DpiScope dpi(72);
            Refresh(false);
        }
        Refresh(true);
    }
}

// Called from a drawSelf, the exception ends in a catch and is logged, not passed to the caller of
// Refresh.
ReportExportFilter& PrintElement::exportFilter() const {
    if (!mCurrentFilter)
        throw NilObjectException(QStringLiteral("An element of the page could not be exported: no export was under way."));
    return *mCurrentFilter;
}

// Only the origin counts; an element that starts outside and reaches into the rectangle is not in
// it.
bool PrintElement::InArea(double x1, double y1, double x2, double y2) const {
    const PrintGlobals& g = PrintGlobals::instance();
    const double x = Left_Pixel + g.mLeftBorder;
    const double y = Top_Pixel + g.mTopBorder;
    return x1 <= x && x <= x2 && y1 <= y && y <= y2;
}

bool PrintElement::boxContains(double x, double y, double w, double h) const {
    const PrintGlobals& g = PrintGlobals::instance();
    const double left = Left_Pixel + g.mLeftBorder, top = Top_Pixel + g.mTopBorder;
    return left <= x && x <= left + w && top <= y && y <= top + h;
}

bool PrintElement::boxCornerHit(double x, double y, double w, double h, qint64& corner) const {
    const PrintGlobals& g = PrintGlobals::instance();
    // With a left of 10, a border of 50 and a width of 100, right is 160 and x from 158 to 162
    // hits.
    const double right = Left_Pixel + g.mLeftBorder + w, bottom = Top_Pixel + g.mTopBorder + h;
    if (right - 2 <= x && x <= right + 2 && bottom - 2 <= y && y <= bottom + 2) {
        corner = 4;
        return true;
    }
    return false;
}

bool PrintElement::InCoordinates(double, double) { return false; }
bool PrintElement::InResizeCoordinates(double, double, qint64&) { return false; }
