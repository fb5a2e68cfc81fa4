// The control's printing entry: a copy of its document, owned by a headless owner with
// the control's settings in page view, is laid out once for the printer and printed;
// the control's own layout and view are not touched, so nothing is laid out again for
// the screen afterwards. The layout events reach the control's handlers while printing.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTHeadlessOwner.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTPrinting.h"

#include <QPrinter>
#include <climits>

void FormattedText::setPrintMarginOffsets(double left, double right, double top, double bottom) {
    if (doc) doc->setPrintMarginOffsets(left, right, top, bottom);
}

bool FormattedText::print(QPrinter& printer, FTInt firstPage, FTInt lastPage) {
    if (!doc) return false;
    FTQPrinterSurface surface(printer);
    if (!surface.begin()) return false;
    const FTInt first = firstPage > 0 ? firstPage - 1 : (printer.fromPage() > 0 ? printer.fromPage() - 1 : 0);
    const FTInt last = lastPage > 0 ? lastPage - 1 : (printer.toPage() > 0 ? printer.toPage() - 1 : INT_MAX);
    FTHeadlessOwner copy(0);
    copy.copySettings(*this);
    copy.Mode = 0;
    copy.copyDocument(*doc);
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
    copy.getDoc()->print(surface, printerSetupOf(printer), first, last);
    return surface.end();
}
