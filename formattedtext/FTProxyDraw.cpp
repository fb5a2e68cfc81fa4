// Drawing a proxy: the paragraph's background, each line of the range at its aligned
// place (FTParagraph::getLineLeft, the rule hit testing and the caret share), and, when
// the caret stands in this proxy, the caret and the auto-complete hint (and, for a control
// that blinks the caret by itself, the pixels of the caret's rectangle in both states).
//
// Pixels are inches x 72 x the scale: the display scale on screen, the printer's
// resolution / 72 when printing (explicit scale). The page decides which proxies to draw
// and where; the proxy records its left edge (and, in page view, its top).

#include "formattedtext/FTParagraphProxy.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTOwner.h"

#include <QPainter>

using FTUtilities::toInt;

namespace {

const Color kNoBackground{0xFF, 0xFF, 0xFF};
const Color kHintColor{0x66, 0x66, 0x66};

}  // namespace

FTInt FTParagraphProxy::drawNormalView(FTGraphics& g, bool drawSpaceBefore, double y, FTInsertionPoint* caret) {
    drawBeforeSpace = drawSpaceBefore;
    return drawLines(g, y, false, 1.0, caret);
}

FTInt FTParagraphProxy::drawPageView(FTGraphics& g, bool drawSpaceBefore, double y, FTInsertionPoint* caret,
                                     bool explicitScale, double scale) {
    drawBeforeSpace = drawSpaceBefore;
    return drawLines(g, y, explicitScale, scale, caret);
}

FTInt FTParagraphProxy::drawLines(FTGraphics& g, double y, bool explicitScale, double scale,
                                  FTInsertionPoint* caret) {
    const auto p = getParent();
    const auto d = getDocument();
    if (!p || !d || p->getLineCount() == 0) return 0;
    FTOwner& c = control();
    const bool lastParagraph = p->getAbsoluteIndex() == d->getParagraphCount() - 1;
    const double s = explicitScale ? scale : c.getDisplayScale();
    double left = (d->getLeftMarginWidth() + p->getLeftMarginWidth()) * s;
    if (c.isNormalViewMode() || c.isSingleViewMode()) left += double(c.getXDisplayPosition());
    const double indent = p->getFirstIndentWidth(s);
    const double right = (d->getPageWidth() * 72.0 - d->getRightMarginWidth()) * s;
    setXPosition(left);
    if (c.isPageViewMode()) setYPosition(y);
    if (lineStart <= lineEnd) drawBackground(g, toInt(xPos), toInt(y), explicitScale, scale);
    const auto first = p->getLine(lineStart);
    const double ascent = first ? first->getAscent(s) : 0.0;

    // Alignments outside 1..3 are drawn as left: the text never disappears.
    const FTInt alignment = FTUtilities::validAlignment(p->getAlignment());
    const bool pilcrow = p->isPilcrowSelected();
    // On screen outside page view, lines wholly outside the rows the page draws (the
    // display, or the part of it being drawn again) are only measured: a paragraph of
    // thousands of wrapped lines costs its visible ones.
    const bool clip = !explicitScale && !c.isPageViewMode();
    const double windowTop = double(d->lineWindowTop), windowBottom = double(d->lineWindowBottom);
    double lineY = y;
    FTInt total = 0;
    for (FTInt j = lineStart; j <= lineEnd && j < p->getLineCount(); ++j) {
        const auto line = p->getLine(j);
        if (clip) {
            const FTInt h = toInt(line->getLineHeight(drawBeforeSpace, s));
            if (lineY + double(h) <= windowTop || lineY >= windowBottom) {
                lineY += double(h);
                total += h;
                continue;
            }
        }
        // A left-aligned first line takes its indent itself (FTLine::draw).
        const double ownIndent = alignment == 1 && line->isFirstLineOfParagraph() ? indent : 0.0;
        const double x = left + p->getLineLeft(j, s) - ownIndent;
        const FTInt h = line->draw(this, g, drawBeforeSpace, toInt(indent), page, x, lineY, toInt(left),
                                   toInt(right), alignment, explicitScale, scale, lastParagraph, pilcrow);
        lineY += double(h);
        total += h;
    }
    drawInsertionPoint(g, left + 1.0, y + ascent, right, caret);
    return total;
}

FTInt FTParagraphProxy::getDrawnHeight(bool spaceBefore, double scale, FTInt* tallest) const {
    const auto p = getParent();
    if (!p) return 0;
    FTInt total = 0;
    for (FTInt j = lineStart; j <= lineEnd && j < p->getLineCount(); ++j) {
        const FTInt h = toInt(p->getLine(j)->getLineHeight(spaceBefore, scale));
        if (tallest) *tallest = std::max(*tallest, h);
        total += h;
    }
    return total;
}

void FTParagraphProxy::drawBackground(FTGraphics& g, FTInt x, FTInt y, bool explicitScale, double scale) {
    const auto p = getParent();
    if (!p) return;
    const Color color = p->getBackgroundColor();
    if (color == kNoBackground) return;
    FTOwner& c = control();
    g.setForeColor(color);
    const double s = explicitScale ? scale : c.getDisplayScale();
    double w = 0.0;
    if (c.isSingleViewMode()) {
        const auto d = getDocument();
        x = d ? toInt(d->getLeftMarginWidth()) : 0;
        w = double(c.getDisplayWidth());
    } else {
        w = double(toInt(p->getWrapWidth()));
    }
    const FTInt h = getHeight(drawBeforeSpace, s);
    g.fillRect(double(x), double(y), w * s, double(h));
}

void FTParagraphProxy::drawInsertionPoint(FTGraphics& g, double x, double y, double rightEdge,
                                          FTInsertionPoint* caret) {
    FTOwner& c = control();
    const auto d = getDocument();
    const auto p = getParent();
    if (c.ReadOnly || !caret || !d || !p || d->isInResizeMode() || !c.getFocusState()) return;
    // The caret's own record of its proxy: drawing never recomposes to find it.
    if (caret->currentProxyParagraph != id || caret->getCurrentParagraph() != p) return;
    if (d->isSelected()) return;

    double dx = 0.0, dy = 0.0, ascent = 0.0, descent = 0.0;
    p->getInsertionPoint(lineStart, *caret, dx, dy, ascent, descent);
    x = x + dx - 1.0;
    y = y + dy;
    if (x > rightEdge - 1.0) x = rightEdge - 1.0;
    c.caretLeft = toInt(x);
    c.caretTop = toInt(y - ascent);

    const auto position = caret->getOffset();
    FTInt index = 0, inLine = 0;
    p->findLine(lineStart, position->offset, position->bias, index, inLine);
    const auto line = p->getLine(index);
    const bool atLineEnd = line && line->getLength() <= position->offset - line->getParagraphOffset() + 1;
    bool hint = false;
    if (line && c.AutoComplete && atLineEnd) {
        QString prefix;
        QStringList options;
        c.getAutoCompleteOptions(prefix, options);
        hint = !options.isEmpty();
    }
    const double pen = c.isDoubleDensity() ? 2.0 : 1.0;
    const bool withHint = line && hint;
    const Color caretColor = c.CaretColor;
    const auto drawCaret = [x, y, ascent, descent, pen, caretColor](FTGraphics& on) {
        on.setForeColor(caretColor);
        on.setPenWidth(pen);
        on.setPenHeight(pen);
        on.drawLine(x, y + descent, x, y - ascent);
    };
    const auto drawHint = [x, y](FTGraphics& on) {
        on.setForeColor(kHintColor);
        on.drawString(QStringLiteral("..."), x, y);
    };
    auto* picture = c.caretOverlay.wanted && g.painter().worldTransform().isIdentity()
                        ? dynamic_cast<QImage*>(g.painter().device())
                        : nullptr;
    if (picture) {
        // Both states of the caret's rectangle, each drawn as below; the picture is left in
        // the caret's present state. Put off until the page has drawn every line: the
        // lines below this one would cover the rectangle's lower edge, and the kept pixels
        // would lack them.
        const QRect around =
            QRectF(x - pen - 1.0, y - ascent - pen - 1.0, 2.0 * pen + 3.0, ascent + descent + 2.0 * pen + 3.0)
                .toAlignedRect()
                .intersected(picture->rect());
        const bool shownNow = caret->getCaretState();
        const FTInt paragraph = position->paragraph, offset = position->offset;
        const bool bias = position->bias;
        FTOwner* owner = &c;
        c.caretOverlay.finish = [owner, picture, &g, around, shownNow, paragraph, offset, bias, withHint, drawCaret,
                                 drawHint] {
            auto& o = owner->caretOverlay;
            const auto putBack = [&](const QImage& pixels) {
                g.painter().save();
                g.painter().setCompositionMode(QPainter::CompositionMode_Source);
                g.painter().drawImage(around.topLeft(), pixels);
                g.painter().restore();
            };
            if (around.isEmpty()) {
                if (shownNow) drawCaret(g);
                if (withHint) drawHint(g);
                return;
            }
            const QImage under = picture->copy(around);
            if (withHint) drawHint(g);
            o.hidden = picture->copy(around);
            putBack(under);
            drawCaret(g);
            if (withHint) drawHint(g);
            o.shown = picture->copy(around);
            if (!shownNow) putBack(o.hidden);
            o.rect = around;
            o.placed = true;
            o.paragraph = paragraph;
            o.offset = offset;
            o.bias = bias;
        };
    } else {
        c.caretOverlay.drawnDirectly = c.caretOverlay.wanted;
        if (caret->getCaretState()) drawCaret(g);
        if (withHint) drawHint(g);
    }
    if (!line) return;
    if (c.isDoubleDensity()) c.positionAutoCompleteWindow(toInt(x * 0.5), toInt(y * 0.5 - ascent));
    else c.positionAutoCompleteWindow(toInt(x), toInt(y - ascent));
}
