// Drawing one page. Normal view (and edit and single-line view): the band of the one
// long page that the display shows, found through the block table, rendered into the
// document's clipping page and copied to the display. Page view: a frame with a stepped
// shadow (only after the display moved), the page rendered into the clipping page and
// copied; when printing, straight onto the printer's graphics at the printing scale.
// PrePageDraw and PostPageDraw bracket the content of every page.

#include "formattedtext/FTPage.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTOwner.h"

#include <QPainter>

#include <cmath>
#include <utility>

using FTUtilities::getScaledLength;
using FTUtilities::toInt;

namespace {

void fillWhole(FTGraphics& g, const Color& c) {
    g.setForeColor(c);
    g.fillRect(0, 0, g.width(), g.height());
}

}  // namespace

void FTPage::drawNormalViewMode(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret) {
    drawNormalView(g, document, x, y, caret, nullptr, -1, false);
}

QRect FTPage::drawNormalViewProxies(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret,
                                    FTInt first, FTInt last, bool toBottom) {
    return drawNormalView(g, document, x, y, caret, &first, last, toBottom);
}

QRect FTPage::drawNormalView(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret,
                             const FTInt* only, FTInt onlyLast, bool toBottom) {
    FTOwner& c = control();
    const double zoom = c.getScale();
    if (document.getClippingPage().isNull()) document.adjustClippingPage();
    QImage& clip = document.clippingPicture();
    if (clip.isNull()) return {};
    QRect rows;
    {
        FTGraphics cg(clip);
        const double s = c.getDisplayScale();
        const FTInt M = toInt(s * getScaledLength(document.getTopMargin(), 1.0, 72.0));
        const FTInt T = M + y;
        const FTInt scrolled = std::llabs(T);
        startParagraphNormalMode = findParagraphIndex(scrolled - M);
        const FTInt e = findParagraphIndex(toInt(double(cg.height()) + double(scrolled) - double(M))) + 2;
        endParagraphNormalMode = std::min(e, getParagraphCount() - 1);
        const FTInt first = std::max<FTInt>(startParagraphNormalMode, 0);
        const FTInt last = std::min<FTInt>(endParagraphNormalMode, getParagraphCount() - 1);
        const double start = double(findParagraphPosition(startParagraphNormalMode)) + double(T);
        FTInt top = 0, bottom = cg.height();
        FTInt reach = 0;
        if (only) {
            // The rows of the proxies asked for, as the walk below places them. A line's ink
            // may stand outside its rows (descenders under a tight line height, marks above
            // a capital): the rows around them are drawn over too, with the lines that
            // reach there, as far as half the tallest line in view (at least kInkReach).
            const FTInt askedFirst = *only, askedLast = toBottom ? getParagraphCount() - 1 : onlyLast;
            if (askedLast < first || askedFirst > last) return {};
            // Rows may lie above the display (negative): found flags, not sentinels.
            bool hasFrom = askedFirst < first;
            FTInt from = 0, to = cg.height();
            FTInt tallest = 0;
            double pos = start;
            for (FTInt i = first; i <= last && pos < double(cg.height()); ++i) {
                const FTInt h = paragraphs[size_t(i)]->getDrawnHeight(i != 0, s, &tallest);
                if (i == askedFirst) {
                    from = toInt(pos);
                    hasFrom = true;
                }
                if (i == askedLast) to = toInt(pos) + h;
                pos += double(h);
            }
            if (!hasFrom) return {};  // the first asked for begins below the display
            // Not reached: the last asked for ends below the display (to stays its bottom).
            reach = std::max<FTInt>(kInkReach, (tallest + 1) / 2);
            top = std::max<FTInt>(from - reach, 0);
            bottom = std::min<FTInt>(to + reach, cg.height());
            if (top >= bottom) return {};
            rows = QRect(0, int(top), int(cg.width()), int(bottom - top));
            cg.painter().setClipRect(rows);
        }
        // Lines outside the display are not drawn, as in a drawing of the whole display.
        document.lineWindowTop = std::max<FTInt>(top - reach, 0);
        document.lineWindowBottom = std::min<FTInt>(bottom + reach, cg.height());
        fillWhole(cg, document.getPageBackgroundColor());
        c.callPrePageDraw(cg, *this, false, 1.0);
        double pos = start;
        // A copy of the visible band only: a handler of DrawLine may not change the list
        // under the loop, and copying the whole list would cost every paragraph a drawing.
        const std::vector<std::shared_ptr<FTParagraphProxy>> shown(
            first <= last ? paragraphs.begin() + first : paragraphs.end(),
            first <= last ? paragraphs.begin() + last + 1 : paragraphs.end());
        // Paragraphs that begin below the visible band are not drawn.
        for (FTInt i = first; i - first < FTInt(shown.size()) && pos < double(document.lineWindowBottom); ++i)
            pos += double(shown[size_t(i - first)]->drawNormalView(cg, i != 0, pos, caret));
        // The caret over every line, its pixels kept (when the owner asked for them).
        if (auto finish = std::exchange(c.caretOverlay.finish, nullptr)) finish();

        if (document.showMarginGuides()) {
            cg.setForeColor(c.MarginGuideColor);
            cg.setPenWidth(1);
            cg.setPenHeight(1);
            FTInt L = toInt(getScaledLength(document.getLeftMargin(), s, 72.0));
            FTInt top = toInt(getScaledLength(document.getTopMargin(), s, 72.0) + double(y));
            const FTInt W = toInt(getScaledLength(document.getMarginWidth(), s, 72.0));
            FTInt H = document.getPageHeightLength();
            if (c.isNormalViewMode()) L += c.getXDisplayPosition();
            if (H > cg.height()) {
                // Keep the rectangle's hidden edges just outside the visible area.
                const FTInt B = top + H;
                if (top < 0) {
                    top = -1;
                    H = B + 1;
                }
                if (B > cg.height()) H = toInt(double(cg.height()) + double(top) + 3.0);
            }
            cg.drawRect(double(L - 2), double(top - 2), double(W + 4), double(H + 4));
        }
        c.callPostPageDraw(cg, *this, false, 1.0);
    }
    if (only) {
        g.painter().save();
        g.painter().setClipRect(rows);
    }
    drawPage(g, clip, x, 0, zoom);
    if (only) g.painter().restore();
    return rows;
}

void FTPage::drawPageViewMode(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret,
                              bool printing, double scale) {
    FTOwner& c = control();
    const double zoom = printing ? scale : c.getScale();
    const double s = printing ? scale : c.getDisplayScale();
    if (c.displayMoved() && !printing) {
        const double w = document.getPageWidthLength();
        const double h = double(document.getPageHeightLength());
        g.setPenWidth(2);
        g.setPenHeight(2);
        for (int i = 0; i < 7; ++i) {
            g.setForeColor(document.getPageBorderColor(i));
            g.drawRect(double(x), double(y), double(i) + w * zoom, double(i) + h * zoom);
        }
        g.setPenWidth(1);
        g.setPenHeight(1);
    }
    std::unique_ptr<FTGraphics> own;
    if (!printing) {
        if (document.getClippingPage().isNull()) document.adjustClippingPage();
        if (document.getClippingPage().isNull()) return;
        own = std::make_unique<FTGraphics>(document.clippingPicture());
    }
    FTGraphics& cg = printing ? g : *own;
    fillWhole(cg, document.getPageBackgroundColor());
    c.callPrePageDraw(cg, *this, printing, scale);
    double pos = getScaledLength(document.getTopMargin(), s, 72.0);
    const auto shown = paragraphs;
    for (size_t i = 0; i < shown.size(); ++i)
        pos += double(shown[i]->drawPageView(cg, i != 0, pos, caret, printing, s));
    if (auto finish = std::exchange(c.caretOverlay.finish, nullptr)) finish();
    if (document.showMarginGuides() && !printing) {
        cg.setForeColor(c.MarginGuideColor);
        cg.setPenWidth(1);
        cg.setPenHeight(1);
        const double L = getScaledLength(document.getLeftMargin(), s, 72.0);
        const double T = getScaledLength(document.getTopMargin(), s, 72.0);
        const double W = getScaledLength(document.getMarginWidth(), s, 72.0);
        const double H = getScaledLength(document.getMarginHeight(), s, 72.0);
        cg.drawRect(L - 2, T - 2, W + 4, H + 4);
    }
    c.callPostPageDraw(cg, *this, printing, scale);
    if (printing) return;
    own.reset();  // the clipping page's painter ends before the page is copied out
    drawPage(g, document.getClippingPage(), x, y, zoom);
}

void FTPage::drawPage(FTGraphics& g, const QImage& picture, FTInt x, FTInt y, double scale) {
    if (picture.isNull()) return;
    // Source in the picture's pixels, destination in logical ones (a high-density
    // picture has more pixels than its logical size).
    const double pw = picture.width(), ph = picture.height();
    const double w = picture.deviceIndependentSize().width(), h = picture.deviceIndependentSize().height();
    if (control().isPageViewMode()) {
        if (scale < 1) g.drawPicture(picture, double(x), double(y), w * scale, h * scale, 0, 0, pw, ph);
        else g.drawPicture(picture, double(x), double(y));
        return;
    }
    const auto d = getDocument();
    fillWhole(g, d ? d->getPageBackgroundColor() : Colors::White);
    if (scale < 1) g.drawPicture(picture, double(x), 0, g.width(), g.height(), 0, 0, pw, ph);
    else g.drawPicture(picture, double(x), 0);
}
