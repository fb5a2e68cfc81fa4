// Printing: the document laid out once for the printer's printable area at scale 1 and
// drawn page by page at the printer's resolution, once per copy the program makes; then
// the screen geometry, scale and update state are put back, on every exit path, and the
// owner is told to lay the document out for its display again.

#include "formattedtext/FTPrinting.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTOwner.h"

#include <QPageLayout>
#include <QPrinter>
#include <climits>
#include <cmath>

// ---- the printer ---------------------------------------------------------------------------------

FTPrinterSetup printerSetupOf(const QPrinter& printer) {
    FTPrinterSetup s;
    const int res = std::max(1, printer.resolution());
    const QPageLayout layout = printer.pageLayout();
    const QRect paint = layout.paintRectPixels(res);
    const QRect full = layout.fullRectPixels(res);
    s.HorizontalResolution = res;
    s.Width = paint.width();
    s.Height = paint.height();
    s.PageWidth = full.width();
    s.PageHeight = full.height();
    s.PageLeft = full.left() - paint.left();
    s.PageTop = full.top() - paint.top();
    return s;
}

FTQPrinterSurface::FTQPrinterSurface(QPrinter& p) : mPrinter(p) {}

FTQPrinterSurface::~FTQPrinterSurface() {
    mGraphics.reset();
    if (mPainter.isActive()) mPainter.end();
}

bool FTQPrinterSurface::begin() {
    if (!mPainter.begin(&mPrinter)) return false;
    const FTPrinterSetup s = printerSetupOf(mPrinter);
    mGraphics = std::make_unique<FTGraphics>(mPainter, int(s.Width), int(s.Height));
    return true;
}

bool FTQPrinterSurface::end() {
    mGraphics.reset();
    return mPainter.isActive() ? mPainter.end() : false;
}

FTGraphics& FTQPrinterSurface::graphics() { return *mGraphics; }

FTInt FTQPrinterSurface::Copies() const { return mPrinter.supportsMultipleCopies() ? 1 : mPrinter.copyCount(); }

bool FTQPrinterSurface::NextPage() { return mPrinter.newPage(); }

// ---- the document --------------------------------------------------------------------------------

void FTDocument::setPrintMarginOffsets(double left, double right, double top, double bottom) {
    printOffset = {left, right, top, bottom};
}

void FTDocument::print(FTPrintSurface& surface, const FTPrinterSetup& setup, FTInt firstPage, FTInt lastPage) {
    FTOwner& c = control();
    printer = setup;
    const bool previousInhibit = c.setInhibitUpdates(true);
    const double res = double(std::max<FTInt>(setup.HorizontalResolution, 1));
    const double savedWidth = getPageWidth(), savedHeight = getPageHeight(), savedScale = c.getScale();
    const FTUtilities::DisplayMargins saved = getDisplayMargins();
    const auto restore = [&]() {
        printer.reset();
        setPageSize(savedWidth, savedHeight);
        setMargins(saved.left, saved.right, saved.top, saved.bottom);
        markAllPagesDirty();
        c.setInhibitUpdates(previousInhibit);
        // The scale's notification lays the document out for the owner's display again.
        c.setScale(savedScale, true);
    };
    try {
        c.setScale(1.0, false);
        setPageSize(double(setup.Width) / res, double(setup.Height) / res);
        const double pageLeft = std::abs(double(setup.PageLeft)), pageTop = std::abs(double(setup.PageTop));
        setMargins(saved.left - pageLeft / res + printOffset.left,
                   saved.right - (double(setup.PageWidth - setup.Width) - pageLeft) / res + printOffset.right,
                   saved.top - pageTop / res + printOffset.top,
                   saved.bottom - (double(setup.PageHeight - setup.Height) - pageTop) / res + printOffset.bottom);
        const double printScale = res / 72.0;
        // Pictures wider or taller than the printed column are fitted to it.
        checkPictureSizes();
        markAllParagraphsDirty();
        compose();
        const FTInt first = std::max<FTInt>(firstPage, 0);
        const FTInt last = std::min(lastPage, getNumberOfPages() - 1);
        const FTInt copies = surface.Copies();
        bool printing = true;
        for (FTInt copy = 1; copy <= copies && printing; ++copy) {
            for (FTInt j = first; j <= last && printing; ++j) {
                if (j != first && !surface.NextPage()) printing = false;
                else pages[size_t(j)]->drawPageViewMode(surface.graphics(), *this, setup.PageLeft, setup.PageTop,
                                                        nullptr, true, printScale);
            }
            if (copy < copies && printing && !surface.NextPage()) printing = false;
        }
    } catch (...) {
        restore();
        throw;
    }
    restore();
}
