// Drawing the document into its owner's display, a rectangle of any painter: the pages in
// view (page view) or the visible band of the one page (the other views), through the
// one clipping page the document owns; outside page view also some paragraphs alone over
// the display as it stands; the page colours and margin-guide settings the page drawing
// reads.
//
// The clipping page is one page at the content's drawing scale in page view (shrunk on
// the copy below 100 %), and the display's size, enlarged below 100 %, in the other
// views. Its size is bounded like every picture the editor makes.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTOwner.h"

#include <QPainter>
#include <cmath>

using FTUtilities::toInt;

void FTDocument::draw(QPainter& painter, const QRect& rect) {
    const auto* c = getControl();
    if (!c || rect.isEmpty()) return;
    if (!c->isPageViewMode()) adjustClippingPage(rect.width(), rect.height());
    painter.save();
    painter.setClipRect(rect);
    painter.translate(rect.topLeft());
    {
        FTGraphics g(painter, rect.width(), rect.height());
        const FTInt x = c->isSingleViewMode() ? c->xDisplayAlignmentOffset
                                              : c->xDisplayPosition + c->xDisplayAlignmentOffset;
        draw(g, x, c->yDisplayPosition, rect.height());
    }
    painter.restore();
}

void FTDocument::draw(FTGraphics& g, FTInt x, FTInt y, FTInt height) {
    const auto* c = getControl();
    if (!c) return;
    if (c->isPageViewMode()) drawPageViewMode(g, x, y, height);
    else drawNormalViewMode(g, x, y);
}

void FTDocument::drawNormalViewMode(FTGraphics& g, FTInt x, FTInt y) {
    if (pages.empty()) return;
    pages.front()->drawNormalViewMode(g, *this, x, y, insertionPoint.get());
}

QRect FTDocument::drawNormalViewParagraphs(FTGraphics& g, FTInt x, FTInt y, FTInt first, FTInt last, bool toBottom) {
    const auto* c = getControl();
    if (!c || c->isPageViewMode() || pages.empty()) return {};
    return pages.front()->drawNormalViewProxies(g, *this, x, y, insertionPoint.get(), first, last, toBottom);
}

void FTDocument::drawPageViewMode(FTGraphics& g, FTInt x, FTInt y, FTInt height) {
    FTOwner& c = control();
    const FTInt scrolled = std::llabs(y);
    const FTInt first = findVisiblePage(scrolled);
    const FTInt last = std::min(findVisiblePage(scrolled + height), getNumberOfPages() - 1);
    const FTInt pitch = toInt(c.getScale() * double(getPageHeightLength()) + double(getPageSpace()));
    FTInt top = pitch == 0 ? y : y % pitch;
    c.firstPageTop = top;
    for (FTInt i = first; i <= last; ++i) {
        pages[size_t(i)]->drawPageViewMode(g, *this, x, top, insertionPoint.get(), false, 1.0);
        top += pitch;
    }
}

void FTDocument::adjustClippingPage() {
    const auto* c = getControl();
    if (!c) return;
    adjustClippingPage(c->getDisplayWidth(), c->getDisplayHeight());
}

void FTDocument::adjustClippingPage(FTInt displayWidth, FTInt displayHeight) {
    const auto* c = getControl();
    if (!c) return;
    const double zoom = c->getScale();
    FTInt width = 1, height = 1;
    if (c->isPageViewMode()) {
        // Content is drawn at the display scale (never below 1) and shrunk on the copy.
        const double factor = std::max(zoom, 1.0);
        width = toInt(std::floor(getPageWidthLength() * factor));
        height = toInt(std::floor(double(getPageHeightLength()) * factor));
    } else {
        const double factor = zoom < 1 ? zoom : 1.0;
        width = toInt(std::max(double(displayWidth) / factor, 1.0));
        height = toInt(std::max(double(displayHeight) / factor, 1.0));
    }
    // On a high-density screen the page is drawn with as many more pixels, in the same
    // logical size.
    const double ratio = std::clamp(c->displayPixelRatio(), 1.0, 4.0);
    const QSize size = FTUtilities::boundedPictureSize(toInt(std::max<FTInt>(width, 1) * ratio),
                                                       toInt(std::max<FTInt>(height, 1) * ratio));
    if (!clippingPage.isNull() && clippingPage.size() == size && clippingPage.devicePixelRatio() == ratio) return;
    clippingPage = FTUtilities::newPicture(size.width(), size.height());
    clippingPage.setDevicePixelRatio(ratio);
}

void FTDocument::computeBorderColors(const Color& c) {
    for (int i = 0; i < 7; ++i) {
        const double f = (i + 1) * 0.125;
        borderColors[i] = Color(toInt(c.red * f), toInt(c.green * f), toInt(c.blue * f));
    }
}

Color FTDocument::getPageBorderColor(FTInt index) const { return borderColors[std::clamp<FTInt>(index, 0, 6)]; }

bool FTDocument::showMarginGuides() const {
    const auto* c = getControl();
    return c && c->ShowMarginGuides;
}
