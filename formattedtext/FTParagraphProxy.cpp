// Paragraph proxies: identity and range, heights, pictures and point tests. Drawing is
// in FTProxyDraw.cpp.

#include "formattedtext/FTParagraphProxy.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTOwner.h"

#include <cmath>
#include <limits>

using FTUtilities::toInt;

namespace {

// The document the proxy belongs to: its paragraph's, else its control's.
std::shared_ptr<FTDocument> documentOf(FTOwner* control, const std::shared_ptr<FTParagraph>& p) {
    // A paragraph without a document of its own falls back to the control's; with no control
    // either, the proxy starts without a document.
    if (p && p->getDocument()) return p->getDocument();
    return control ? control->getDoc() : nullptr;
}

}  // namespace

// The line range is stored as given, unchecked against the paragraph, so the loops over lines
// below bound their index or test the line themselves.
FTParagraphProxy::FTParagraphProxy(FTOwner* control, const std::shared_ptr<FTParagraph>& p,
                                   FTInt pageIndex, FTInt firstLine, FTInt lastLine, double position)
    : FTBase(control, documentOf(control, p)), composePosition(position), parent(p),
      id(std::int32_t(FTUtilities::getNewID())), lineEnd(std::int32_t(lastLine)), lineStart(std::int32_t(firstLine)) {
    if (pageIndex >= 0) page = std::int32_t(pageIndex);
}

// ---- identity and range --------------------------------------------------------------------------

void FTParagraphProxy::clear() {
    // The lists being left share ownership of this proxy, so a caller needs its own reference:
    // parent is still written after both have let go.
    const auto p = getParent();
    if (p) p->removeProxy(id);
    if (const auto d = getDocument())
        if (const auto onPage = d->getPage(page)) onPage->removeProxy(id, p ? p->getAbsoluteIndex() : -1);
    parent.reset();
}

void FTParagraphProxy::audit() {
    // The invariants, for a debugger's eye: a paragraph, an ordered range inside its
    // lines, a page of the document.
    const auto p = getParent();
    const auto d = getDocument();
    // The order matters: p is tested before its lines are counted, and without a document the page
    // has no upper bound to meet. A paragraph of 5 lines allows lineEnd up to 4.
    [[maybe_unused]] const bool sound = p && lineStart <= lineEnd && lineEnd <= p->getLineCount() - 1 &&
                                        page >= 0 && (!d || page <= d->getNumberOfPages() - 1);
}

FTInt FTParagraphProxy::getParentId() const {
    const auto p = getParent();
    return p ? p->getId() : -1;
}

// Only the page's number is kept, so it must be set again when pages are renumbered; the pages'
// own lists are not touched.
void FTParagraphProxy::setPage(const FTPage& onPage) { page = onPage.getAbsolutePage(); }

bool FTParagraphProxy::isFirstParagraphOnPage() const {
    const auto d = getDocument();
    const auto onPage = d ? d->getPage(page) : nullptr;
    // Compared by identity, because a paragraph running over several pages has a separate proxy on
    // each.
    return onPage && onPage->getParagraph(0).get() == this;
}

// ---- heights -----------------------------------------------------------------------------------------

FTInt FTParagraphProxy::getHeight(bool spaceBefore, double scale) {
    const auto p = getParent();
    if (!p) return 0;
    // Flooring comes after scaling, so results do not scale exactly: heights of 10.6 at scale 1
    // and 21.2 at scale 2 answer 10 and 21.
    if (scale != 1.0) return toInt(std::floor(p->getHeight(spaceBefore, lineStart, lineEnd, scale)));
    // Zero is a valid cached height, hence the negative mark for an empty slot. Nothing here
    // resets a slot, so a changed line range or layout needs a new proxy.
    auto& cache = heightCache[spaceBefore ? 1 : 0];
    if (cache >= 0) return cache;
    const FTInt height = toInt(std::floor(p->getHeight(spaceBefore, lineStart, lineEnd, 1.0)));
    // A height past 32 bits (never seen) is measured each time.
    if (height >= 0 && height <= std::numeric_limits<std::int32_t>::max()) cache = std::int32_t(height);
    return height;
}

// Walks the lines, summing lengths and heights. With two lines of lengths 10 and 8, each 12 high,
// offset 10 falls in the second: top 12, bottom 24.
double FTParagraphProxy::findLineHeightToOffset(FTInt offset, bool top, double scale) const {
    const auto p = getParent();
    if (!p || lineEnd < lineStart) return 0.0;
    FTInt position = 0;
    double running = 0.0, lastTop = 0.0, lastBottom = 0.0;
    for (FTInt i = lineStart; i <= lineEnd; ++i) {
        const auto line = p->getLine(i);
        if (!line) break;
        const FTInt n = line->getLength();
        const double bottom = running + line->getHeight(1.0) * scale;
        // The end is exclusive, so an offset on a boundary belongs to the later line, and an empty
        // line matches no offset.
        if (position <= offset && offset < position + n) return top ? running : bottom;
        lastTop = running;
        lastBottom = bottom;
        running = bottom;
        position += n;
    }
    // Reached by a negative offset as well as by one past the range; both get the last line
    // measured.
    return top ? lastTop : lastBottom;
}

// ---- pictures -----------------------------------------------------------------------------------------

bool FTParagraphProxy::containsPicture(const FTPicture& picture) const {
    const auto p = getParent();
    if (!p) return false;
    // The second bound covers a range that reaches past the lines the paragraph now has, since the
    // line is used without a null test.
    for (FTInt i = lineStart; i <= lineEnd && i < p->getLineCount(); ++i)
        if (p->getLine(i)->containsPicture(picture)) return true;
    return false;
}

bool FTParagraphProxy::findPictureCoordinates(const FTPicture& picture, FTInt& x, FTInt& y) const {
    const auto p = getParent();
    for (FTInt i = lineStart; p && i <= lineEnd && i < p->getLineCount(); ++i) {
        const auto line = p->getLine(i);
        if (line->containsPicture(picture)) return line->findPictureCoordinates(picture, x, y);
    }
    // A failed search still gives both outputs a defined value.
    x = 0;
    y = 0;
    return false;
}

std::shared_ptr<FTPicture> FTParagraphProxy::isPointInPicture(FTInt x, FTInt y, double scale) const {
    const auto p = getParent();
    if (!p) return nullptr;
    const FTOwner& c = control();
    for (FTInt i = lineStart; i <= lineEnd && i < p->getLineCount(); ++i) {
        const auto line = p->getLine(i);
        for (const auto& item : line->items) {
            auto picture = std::dynamic_pointer_cast<FTPicture>(item);
            if (!picture) continue;
            FTInt drawnPage = 0, drawnX = 0, drawnY = 0;
            picture->getLastDrawnCoordinates(drawnPage, drawnX, drawnY);
            // The drawn place is the picture's bottom-left corner; both the point and the
            // picture's shown size are display pixels.
            const FTInt py = toInt(double(y) - (double(drawnY) - picture->getHeight(scale)));
            // Both distances run from the picture's top-left corner: with its bottom at 300 and a
            // shown height of 80, y = 250 gives py = 30.
            FTInt px = x - drawnX;
            if (scale >= 1.0 && !c.isPageViewMode()) px = x + c.getXDisplayPosition() - drawnX;
            if (picture->isPointWithin(px, py)) return picture;
        }
    }
    return nullptr;
}

// ---- points --------------------------------------------------------------------------------------------

bool FTParagraphProxy::isPointAfterParagraph(bool spaceBefore, FTInt y) {
    const auto p = getParent();
    if (!p) return false;
    const double h = double(toInt(p->getHeight(spaceBefore, lineStart, lineEnd, control().getDisplayScale())));
    // Strictly below: with yPos 100 and height 40, y = 140 is not yet after the paragraph, 141 is.
    return double(y) > yPos + h;
}

bool FTParagraphProxy::isPointInParagraph(bool spaceBefore, FTInt x, FTInt y, bool ignoreX, double scale) {
    const auto p = getParent();
    if (!p) return false;
    const double h = double(FTUtilities::roundToInt(p->getHeight(spaceBefore, lineStart, lineEnd, scale)));
    // Both edges count as inside, so two proxies that touch can both claim the shared y.
    const bool vertical = yPos <= double(y) && double(y) <= yPos + h;
    if (ignoreX || !vertical) return vertical;
    // The wrap width is tested, not the text's, so the blank area beside a short line still hits.
    // It is unscaled, hence the factor.
    return xPos <= double(x) && double(x) <= xPos + p->getWrapWidth() * scale;
}

// Settles points below and above the paragraph first, then takes the first line that contains the
// point and turns its local offset into a paragraph offset.
FTInt FTParagraphProxy::findOffset(FTInt x, FTInt y, FTInt firstLine, FTInt lastLine, bool& bias) {
    bias = false;
    const auto p = getParent();
    if (!p || p->getLineCount() == 0) return 0;
    // Uses the space-before flag of the last drawing, so the height tested matches what is on
    // screen.
    if (isPointAfterParagraph(drawBeforeSpace, y)) {
        const auto last = p->getLine(p->getLineCount() - 1);
        return last->getParagraphOffset() + last->getLength();
    }
    const FTOwner& c = control();
    const double scale = c.getDisplayScale();
    // Outside page view the horizontal scroll is added before the proxy's left edge is taken off.
    const FTInt X = c.isPageViewMode() ? toInt(double(x) - xPos)
                                       : toInt(double(x + c.getXDisplayPosition()) - xPos);
    const FTInt Y = toInt(double(y) - yPos);
    // Applies only when the search starts at the first line; a later starting line goes on to the
    // scan.
    if (firstLine == 0 && Y < 0) {
        bias = true;
        return 0;
    }
    if (lastLine == -1) lastLine = p->getLineCount() - 1;
    for (FTInt i = std::max<FTInt>(firstLine, 0); i <= lastLine && i < p->getLineCount(); ++i) {
        const auto line = p->getLine(i);
        // Adding yPos back returns to page coordinates, in which the lines' tops and bottoms were
        // recorded.
        if (!line->isPointInLine(X, toInt(double(Y) + yPos), true)) continue;
        // The same placement as drawing: alignment and the first line's indent.
        const FTInt L = toInt(double(X) - p->getLineLeft(i, scale));
        const FTInt inLine = line->findOffset(double(L), scale);
        // Paragraph offsets of lines count from 1 and caret offsets from 0, hence the -1: a line
        // starting at 11 with inLine 3 gives 13.
        FTInt result = inLine + line->getParagraphOffset() - 1;
        if (line->hasRightToLeft()) {
            // The stop nearest to the point, on this line: its start leans forward.
            bias = inLine == 0;
        } else if (L < 0) {
            // Left of the text means the line's start. For a line starting at 11 that is offset
            // 10, also the end of the line before; the bias tells the two apart.
            result = line->getParagraphOffset() - 1;
            bias = true;
        }
        return std::max<FTInt>(result, 0);
    }
    // No line in the range took the point: the paragraph's start, with bias still false.
    return 0;
}
