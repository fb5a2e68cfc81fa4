// Drawing one composed line (DrawLine event, item backgrounds, the paragraph mark, item
// foregrounds on the baseline), and the selection queries and hit tests that read what
// the last drawing recorded.
//
// The proxy places the line (alignment, page); the line adds the first-line indent of a
// left-aligned first line, the space before when it is drawn, and records xPos/yPos in
// the graphics' coordinates and top/bottom in page coordinates.

#include "formattedtext/FTLine.h"

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTObject.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"

#include <algorithm>
#include <climits>
#include <cmath>

using FTUtilities::toInt;

namespace {
const QString kPilcrow = QStringLiteral("\u00B6");
// Same grey that FTObject::getObjectColor uses without focus, so the mark and selected objects
// match; change both together.
const Color kUnfocusedSelection{0xDA, 0xDA, 0xDA};
}  // namespace

// The scale argument counts only when printing; on screen the control's display scale replaces it.
double FTLine::drawScale(bool printing, double scale) const {
    return printing ? scale : control().getDisplayScale();
}

// Paints in two passes, all backgrounds before any foreground, so that no item's background covers
// a neighbour's glyphs. Returns the line height in whole pixels.
FTInt FTLine::draw(FTParagraphProxy* proxy, FTGraphics& g, bool drawSpaceBefore, FTInt firstIndent,
                   FTInt page, double x, double y, FTInt leftEdge, FTInt rightEdge, FTInt lineAlignment,
                   bool printing, double scale, bool endOfDocument, bool pilcrowSelected) {
    FTOwner& c = control();
    if (const auto d = getDocument()) ++d->linesDrawnCount;
    // The event comes before the placing is updated, so a handler still sees the values of the
    // previous drawing.
    c.callDrawLine(proxy, *this, g, drawSpaceBefore, firstIndent, page, x, y, leftEdge, rightEdge,
                   lineAlignment, printing, scale);
    Placing& at = editPlacing();
    // These flags must be set before drawBackgrounds, which reads them to decide whether and how
    // the paragraph mark appears.
    at.drawBeforeSpace = drawSpaceBefore;
    at.selectPilcrow = pilcrowSelected;
    at.endOfDoc = endOfDocument;
    const double s = drawScale(printing, scale);
    // Changing x itself carries the indent into both passes and into the recorded xPos.
    if (isFirstLineOfParagraph() && lineAlignment == 1) x += double(firstIndent);
    // With y 100, an ascent of 12 and a scaled space of 6, the baseline lies at 118.
    double baselineOffset = getAscent(s);
    if (drawSpaceBefore) baselineOffset += FTUtilities::getScaledLength(at.beforeSpace, s, 72.0);
    const FTInt drawn = drawBackgrounds(g, x, y, leftEdge, rightEdge, drawSpaceBefore, printing, scale);
    drawForegrounds(g, page, x, y + baselineOffset, leftEdge, rightEdge, printing, scale);
    FTInt top = toInt(y);
    // Outside page view y is relative to the visible part, so the scroll distance is added,
    // whatever its sign: y 40 at display position -300 gives top 340. yPos stays unscrolled.
    if (!c.isPageViewMode()) top = toInt(double(std::llabs(c.getYDisplayPosition())) + double(top));
    at.xPos = std::int32_t(toInt(x));
    at.yPos = std::int32_t(toInt(y + baselineOffset));
    at.top = std::int32_t(top);
    at.bottom = std::int32_t(top + drawn);
    return drawn;
}

FTInt FTLine::drawBackgrounds(FTGraphics& g, double x, double y, FTInt leftEdge, FTInt rightEdge,
                              bool drawSpaceBefore, bool printing, double scale) {
    const double s = drawScale(printing, scale);
    const double lineHeight = getLineHeight(drawSpaceBefore, s);
    // The position is summed as a fraction and converted per item, so errors do not add up: after
    // four items of 10.25 the next starts at 41, not 40.
    double running = x;
    std::unique_ptr<FTLine> made;
    const FTItemList& shown = shownItems(made);
    for (const auto& item : shown) {
        item->drawBackground(g, toInt(running), toInt(y), leftEdge, rightEdge, y, lineHeight, printing, scale);
        // The second argument is the distance from the line's start, for items whose width depends
        // on where they stand.
        running += item->getWidth(s, running - x);
    }
    // Selection queries read the line's own items, so what a temporary line's items recorded must
    // be carried over before made is destroyed.
    if (made) keepSelectionOf(shown);
    if (!placed().endOfDoc && !printing) handlePilcrow(g, toInt(running), toInt(y), toInt(lineHeight), s);
    return toInt(lineHeight);
}

// Advances by the same widths as drawBackgrounds, which keeps each item on its own background; y
// is now the baseline instead of the line's top.
void FTLine::drawForegrounds(FTGraphics& g, FTInt page, double x, double baseline, FTInt leftEdge,
                             FTInt rightEdge, bool printing, double scale) {
    const double s = drawScale(printing, scale);
    double running = x;
    std::unique_ptr<FTLine> made;
    for (const auto& item : shownItems(made)) {
        item->drawForeground(g, page, toInt(running), toInt(baseline), leftEdge, rightEdge,
                             getBeforeSpace(), getAfterSpace(), printing, scale);
        running += item->getWidth(s, running - x);
    }
}

void FTLine::handlePilcrow(FTGraphics& g, FTInt x, FTInt y, FTInt lineHeight, double scale) {
    if (!isLastLineOfParagraph()) return;
    const FTOwner& c = control();
    // The font must be set before stringWidth measures the mark. It is left set on the graphics
    // afterwards.
    g.setTextFont(QStringLiteral("Arial"));
    g.setTextSize(10.0 * scale);
    g.setBold(false);
    g.setItalic(false);
    // The selection band is painted even when the mark itself is hidden, and before it so that the
    // glyph stays visible.
    if (placed().selectPilcrow) {
        g.setForeColor(c.getFocusState() ? FTGraphics::highlightColor() : kUnfocusedSelection);
        g.fillRect(double(x), double(y), g.stringWidth(kPilcrow) + 1.0, double(lineHeight));
    }
    if (c.ShowPilcrows && (c.ShowInvisibles || placed().selectPilcrow)) {
        // Moved only after the band is filled, so the band still covers the space before while the
        // mark drops to the text's baseline.
        if (lineType == 4 && placed().drawBeforeSpace)
            y += toInt(FTUtilities::getScaledLength(getBeforeSpace(), scale, 72.0));
        g.setForeColor(c.InvisiblesColor);
        g.drawString(kPilcrow, double(x), double(y) + getAscent(scale));
    }
}

// ---- selection ------------------------------------------------------------------------------------

bool FTLine::getSelectionDimensions(FTInt& x, FTInt& y, FTInt& w, FTInt& h) const {
    // Start values for the minimum search. They remain INT_MAX when nothing is selected, so
    // callers must check the result first.
    x = INT_MAX;
    y = INT_MAX;
    w = 0;
    h = 0;
    bool any = false;
    for (const auto& item : items) {
        if (!item->isSelected()) continue;
        FTInt ix = 0, iy = 0, iw = 0, ih = 0;
        item->getSelectionDimensions(ix, iy, iw, ih);
        x = std::min(x, ix);
        y = std::min(y, iy);
        // Bands lie side by side: widths add up while the greatest height wins, so selected items
        // 30 and 20 wide give 50.
        w += iw;
        h = std::max(h, ih);
        any = true;
    }
    return any;
}

// A last line can count as selected through its paragraph mark alone, which is the only way for a
// line without items.
bool FTLine::isLineSelected() const {
    if (isLastLineOfParagraph()) {
        // The mark as the last drawing saw it, or as the selection stands now.
        const auto p = paragraph.lock();
        if (placed().selectPilcrow || (p && p->isPilcrowSelected())) return true;
    }
    for (const auto& item : items)
        if (item->isSelected()) return true;
    return false;
}

bool FTLine::isFirstPositionSelected() const {
    return !items.empty() && items.front()->isFirstPositionSelected();
}

bool FTLine::isLastPositionSelected() const {
    return !items.empty() && items.back()->isLastPositionSelected();
}

// ---- hit testing ----------------------------------------------------------------------------------

FTInt FTLine::findOffset(double x, double scale) {
    if (hasRightToLeft()) {
        // Prefix widths do not say where reordered text stands: the nearest stop does.
        FTInt best = 0;
        // A negative distance means no stop has been seen yet. Of two equally near stops the first
        // is kept, and without stops the answer is 0.
        double distance = -1.0;
        for (const auto& stop : getCaretStops(scale)) {
            const double d = std::abs(stop.x - x);
            if (distance < 0 || d < distance) {
                best = stop.count;
                distance = d;
            }
        }
        return best;
    }
    const FTInt n = length;
    FTInt low = 0, high = n, probe = 0;
    // Binary search over prefix widths. With four characters 10 wide and x 27, it probes 2, 4 and
    // 3 and ends with high 2; 27 lies past the middle of 20 to 30, so the result is 3.
    double mid = double(n) / 2.0;
    while (true) {
        probe = FTUtilities::roundToInt(mid);
        if (low > high) break;
        const double w = std::floor(getOffsetWidth(probe, scale));
        if (x < w) high = probe - 1;
        else if (x == w) break;
        else low = probe + 1;
        mid = double(low + high) / 2.0;
    }
    // The last probe may lie beyond high, and high is -1 when x is left of the line; both are
    // brought back into range here.
    const FTInt candidate = std::max<FTInt>(std::min(probe, high), 0);
    const double w0 = getOffsetWidth(candidate, scale);
    const double w1 = getOffsetWidth(candidate + 1, scale);
    FTInt result = (x - w0 >= (w1 - w0) / 2.0) ? candidate + 1 : candidate;
    // Only the paragraph's last line may answer n + 1, so callers must be ready for an offset one
    // past its length.
    if (result > n && !isLastLineOfParagraph()) result = n;
    if (result <= 0 || result >= n) return result;
    // Inside a cluster (a letter and its marks, an emoji and its modifiers): the nearer edge.
    const auto stops = FTUtilities::graphemeBoundaries(getPositionText());
    const auto next = std::lower_bound(stops.begin(), stops.end(), result);
    if (next == stops.end() || *next == result || next == stops.begin()) return result;
    const FTInt before = *std::prev(next), after = *next;
    // For a cluster from offset 3 to 5 with edges at 30 and 50, x 38 gives 3 and x 42 gives 5.
    const double middle = (getOffsetWidth(before, scale) + getOffsetWidth(after, scale)) / 2.0;
    return x < middle ? before : after;
}

// Takes x in the graphics' coordinates but y in page coordinates, as draw recorded them. Edges
// count as inside, so a y on the border of two touching lines matches both.
bool FTLine::isPointInLine(FTInt x, FTInt y, bool verticalOnly) const {
    const Placing& at = placed();
    const bool vertical = at.top <= y && y <= at.bottom;
    if (verticalOnly) return vertical;
    return vertical && double(at.xPos) <= double(x) && double(x) <= double(at.xPos) + width;
}

bool FTLine::findPictureCoordinates(const FTPicture& picture, FTInt& x, FTInt& y) const {
    for (const auto& item : items) {
        // Matched by id rather than by address, so a copy that kept the id is found too.
        if (item->getId() != picture.getId()) continue;
        FTInt page = 0;
        // The page is dropped, and y is the baseline. A picture not yet drawn still answers true,
        // with its default place.
        item->getLastDrawnCoordinates(page, x, y);
        return true;
    }
    x = 0;
    y = 0;
    return false;
}

bool FTLine::containsPicture(const FTPicture& picture) const {
    for (const auto& item : items)
        if (item->getId() == picture.getId()) return true;
    return false;
}
