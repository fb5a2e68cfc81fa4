// The control's printing entry: a copy of its document, owned by a headless owner with
// the control's settings in page view, is laid out once for the printer and printed;
// the control's own view mode, margins, page size and layout are not touched, so they
// are as they were on every exit and nothing is laid out again for the screen
// afterwards. The layout events reach the control's handlers while printing.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTPrinting.h"

#include <QPrinter>
#include <climits>

void FormattedText::setPrintMarginOffsets(double left, double right, double top, double bottom) {
    if (mDoc) mDoc->setPrintMarginOffsets(left, right, top, bottom);
}

bool FormattedText::print(QPrinter& printer, FTInt firstPage, FTInt lastPage) {
    if (!mDoc) return false;
    // Updates are held back for the whole print and given back on every exit.
    struct HoldUpdates {
        FormattedText& c;
        bool previous;
        explicit HoldUpdates(FormattedText& control) : c(control), previous(control.setInhibitUpdates(true)) {}
        ~HoldUpdates() { c.setInhibitUpdates(previous); }
    } hold(*this);
    FTQPrinterSurface surface(printer);
    if (!surface.begin()) return false;
    FTHeadlessOwner copy(0);
    copy.copySettings(*this);
    copy.Mode = 0;
    copy.copyDocument(*mDoc);
    // Edit and single view have no page margins of their own on paper.
    if (isEditViewMode() || isSingleViewMode())
        copy.getDoc()->setMargins(EditViewPrintMargin, EditViewPrintMargin, EditViewPrintMargin, EditViewPrintMargin);
    copy.DrawLine = [this](FTParagraphProxy* proxy, FTLine& line, FTGraphics& g, bool drawSpaceBefore,
                           FTInt firstIndent, FTInt page, double x, double y, FTInt leftEdge, FTInt rightEdge,
                           FTInt alignment, bool printing, double scaleUsed) {
        callDrawLine(proxy, line, g, drawSpaceBefore, firstIndent, page, x, y, leftEdge, rightEdge, alignment,
                     printing, scaleUsed);
    };
    copy.NewPage = [this, &copy] {
        auto page = callNewPage();
        if (page) page->setParent(&copy);  // a page the handler made belongs to the copy
        return page;
    };
    copy.PrePageDraw = [this](FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
        callPrePageDraw(g, page, printing, scaleUsed);
    };
    copy.PostPageDraw = [this](FTGraphics& g, FTPage& page, bool printing, double scaleUsed) {
        callPostPageDraw(g, page, printing, scaleUsed);
    };
    // Pages from 1: below 0 the range chosen on the printer (0 there: from the first, to
    // the last); a last page below 0 runs to the end. The document cuts the range to its
    // pages once it is laid out for the printer.
    if (firstPage < 0) {
        firstPage = printer.fromPage();
        lastPage = printer.toPage();
    }
    const FTInt first = std::max<FTInt>(firstPage - 1, 0);
    const FTInt last = lastPage <= 0 ? INT_MAX : lastPage - 1;
    copy.getDoc()->print(surface, printerSetupOf(printer), first, last);
    return surface.end();
}
