// Page geometry (inches, turned into pixels on demand through the control's resolution
// and zoom), page lookup by position and by line, the default tab stops, and the few
// document-wide settings of paragraphs (line spacing, picture fitting).
//
// Page pitch in page view: trunc(zoom x page height in pixels + page space). Outside page
// view the document is one page whose height composition records (normalViewPageHeight).
// Page sizes are clamped to 0..kMaxPageInches and tab spacing to at least kMinTabSpacing,
// so neither a picture nor a stop list grows without bound from a document's values.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FTOwner.h"

#include <cmath>

using FTUtilities::toInt;

namespace {

double clampPageInches(double inches) {
    // NaN is caught first because std::clamp compares with less-than, which is false for NaN, and
    // would hand it back unchanged. An infinite size needs no such test: it clamps to one of the
    // two bounds.
    if (std::isnan(inches)) return 0.0;
    return std::clamp(inches, 0.0, FTDocument::kMaxPageInches);
}

}  // namespace

// ---- sizes and margins --------------------------------------------------------------------------------

void FTDocument::setDocumentMargins(const FTUtilities::DocumentMargins& m) { setPageSize(m.width, m.height); }

void FTDocument::setPageSize(double width, double height) {
    docMargins.width = clampPageInches(width);
    docMargins.height = clampPageInches(height);
    raiseRevision();
    adjustClippingPage();
}

void FTDocument::setPageWidth(double width) {
    docMargins.width = clampPageInches(width);
    raiseRevision();
}

void FTDocument::setMargins(const FTUtilities::DisplayMargins& m) { setMargins(m.left, m.right, m.top, m.bottom); }

void FTDocument::setMargins(double left, double right, double top, double bottom) {
    setLeftMargin(left);
    setRightMargin(right);
    setTopMargin(top);
    setBottomMargin(bottom);
    markAllParagraphsDirty();
}

// The width is unzoomed, so callers multiply by their own scale, as the point lookup does. At a
// resolution of 96, 8.5 inches give 816.
double FTDocument::getPageWidthLength() const {
    const auto* c = getControl();
    return docMargins.width * (c ? c->GetResolution() : resolution);
}

FTInt FTDocument::getPageHeightLength() const {
    const auto* c = getControl();
    const double res = c ? c->GetResolution() : resolution;
    // Without a control the document counts as page view here, so the height comes from docMargins
    // and not from the height composition recorded.
    const bool pageView = !c || c->isPageViewMode();
    return toInt((pageView ? docMargins.height : normalViewPageHeight) * res);
}

// ---- pages ---------------------------------------------------------------------------------------------

std::shared_ptr<FTPage> FTDocument::getPage(FTInt index) const {
    // The range is tested while the index is still signed; cast to size_t first, -1 would become a
    // huge subscript.
    if (index < 0 || index >= getNumberOfPages()) return nullptr;
    return pages[size_t(index)];
}

FTInt FTDocument::getPageTop(FTInt page, double scale) const {
    // The scale applies to the page height only; the space between pages keeps its size at every
    // zoom.
    return toInt(double(page) * (double(getPageHeightLength()) * scale + double(getPageSpace())));
}

FTInt FTDocument::getStartOfPageDistance(FTInt page) const {
    const double zoom = getControl() ? getControl()->getScale() : 1.0;
    // Truncation comes after the multiplication, so fractions of a pixel add up over the pages.
    // With a zoomed height of 791.25 and a space of 10, page 4 starts at 3205, not at 4 x 801 =
    // 3204.
    return toInt((zoom * double(getPageHeightLength()) + double(getPageSpace())) * double(page));
}

double FTDocument::getTotalPageLength() const {
    const auto* c = getControl();
    const double zoom = c ? c->getScale() : 1.0;
    if (c && c->isPageViewMode())
        return (zoom * double(getPageHeightLength()) + double(getPageSpace())) * double(getNumberOfPages());
    // Here the height shrinks with a zoom below 1 but does not grow above it, while the margins
    // follow the zoom both ways. A height of 1000 with two margins of 1 gives 572 at zoom 0.5 and
    // 1288 at zoom 2.
    return double(getPageHeightLength()) * std::min(zoom, 1.0) + (margins.top + margins.bottom) * 72.0 * zoom;
}

FTInt FTDocument::findVisiblePage(FTInt verticalPosition) const {
    const auto* c = getControl();
    if (!c || !c->isPageViewMode()) return 0;
    const FTInt pitch = toInt(c->getScale() * double(getPageHeightLength()) + double(getPageSpace()));
    // With a pitch of 1066, position 2500 is on page 2. The zero test keeps a page of no height
    // and no space from dividing by zero.
    return pitch == 0 ? verticalPosition : verticalPosition / pitch;
}

bool FTDocument::isPageVisible(FTInt page, FTInt position, FTInt height) const {
    const auto* c = getControl();
    if (!c || !c->isPageViewMode()) return page == 0;
    // The sign of the scroll position is dropped, so -1000 and 1000 mean the same. With a pitch of
    // 1066 and a height of 800, the span 1000 to 1800 shows pages 0 and 1.
    const FTInt scrolled = std::llabs(position);
    if (page < findVisiblePage(scrolled)) return false;
    return page <= findVisiblePage(toInt(double(scrolled) + double(height)));
}

FTInt FTDocument::findParagraphPage(const FTParagraph& paragraph, FTInt offset, bool bias, FTInt hintPage) const {
    FTInt line = 0, inLine = 0;
    paragraph.findLine(0, offset, bias, line, inLine);
    // Paragraphs can be split over pages, so a matching id is not enough: the proxy must also
    // cover the line. The subscripts are unchecked, so callers pass bounds inside the page list;
    // an empty range finds nothing.
    const auto holds = [&](FTInt from, FTInt to, FTInt& found) {
        for (FTInt pageIndex = from; pageIndex <= to; ++pageIndex) {
            const auto& page = pages[size_t(pageIndex)];
            for (FTInt j = 0; j < page->getParagraphCount(); ++j) {
                const auto proxy = page->getParagraph(j);
                const auto parent = proxy->getParent();
                FTInt first = 0, last = 0;
                proxy->getStartAndEndLines(first, last);
                if (parent && parent->getId() == paragraph.getId() && first <= line && line <= last) {
                    found = pageIndex;
                    return true;
                }
            }
        }
        return false;
    };
    const FTInt lastPage = getNumberOfPages() - 1;
    FTInt found = 0;
    // A hint of 5 tries pages 4 to 6 first.
    const FTInt from = hintPage == -1 ? 0 : std::max<FTInt>(hintPage - 1, 0);
    const FTInt to = hintPage == -1 ? lastPage : std::min(hintPage + 1, lastPage);
    // A stale hint costs only time, because a miss near it falls back to the whole document.
    if (holds(from, to, found) || holds(0, lastPage, found)) return found;
    // Page 0 also answers for a line that no page holds, so callers can't tell that case from a
    // real hit.
    return 0;
}

FTInt FTDocument::findParagraphHeightOffset(FTInt paragraphId) const {
    if (paragraphs.empty()) return -1;
    if (paragraphs.front()->getId() == paragraphId) return 0;
    // The first paragraph's height is asked for with false and the later ones with true.
    FTInt sum = toInt(paragraphs.front()->getHeight(false));
    for (size_t i = 1; i < paragraphs.size(); ++i) {
        if (paragraphs[i]->getId() == paragraphId) return sum;
        // The sum is cut to a whole number at each step: three heights of 10.6 put the third
        // paragraph at 20, not 21.
        sum = toInt(double(sum) + paragraphs[i]->getHeight(true));
    }
    return -1;
}

// ---- paragraph settings ---------------------------------------------------------------------------------

void FTDocument::setLineSpacing(double spacing) {
    if (isSelected()) {
        std::shared_ptr<FTInsertionOffset> start, end;
        getSelectionRange(start, end);
        // Both ends are included, even an end paragraph whose selection stops at offset 0.
        for (FTInt i = start->paragraph; i <= end->paragraph; ++i)
            if (const auto p = getParagraph(i)) p->setLineSpacing(spacing);
        return;
    }
    if (const auto p = insertionPoint->getCurrentParagraph()) p->setLineSpacing(spacing);
}

void FTDocument::checkPictureSizes() {
    for (const auto& p : paragraphs) p->checkPictureSizes();
}

// ---- default tab stops -----------------------------------------------------------------------------------

void FTDocument::addDefaultTabStops(FTInt tabType, double spacing) {
    // A spacing that is not finite is treated as 0, which like a negative one gives a count of 0
    // and empties the list.
    if (!std::isfinite(spacing)) spacing = 0.0;
    if (spacing > 0 && spacing < kMinTabSpacing) spacing = kMinTabSpacing;
    // The count reaches five stops past the page width, but is at least 200: a width of 8.5 at
    // spacing 0.5 gives 22, raised to 200.
    const FTInt count =
        spacing > 0 ? std::max<FTInt>(200, toInt(getPageWidth() / spacing + 5.0)) : 0;
    // The same list again: nothing to rebuild, nothing to lay out again.
    if (FTInt(defaultTabStops.size()) == count &&
        (count == 0 || (defaultTabStops.front()->getTabStop() == spacing &&
                        defaultTabStops.front()->getTabType() == tabType)))
        return;
    defaultTabStops.clear();
    // Every paragraph merges the new list, including those that merged the old one.
    for (const auto& p : paragraphs) p->addDefaultTabStops = true;
    markAllParagraphsDirty();
    double position = 0.0;
    for (FTInt i = 0; i < count; ++i) {
        // Adding before storing puts the first stop at the spacing itself, not at 0, and the test
        // for an unchanged list relies on that.
        position += spacing;
        defaultTabStops.push_back(std::make_shared<FTTabStop>(getControl(), tabType, position, true));
    }
}

void FTDocument::addDefaultTabStop(FTInt tabType, double position) {
    // A stop added here lasts until addDefaultTabStops next rebuilds the list, which clears it
    // first.
    FTTabStop::insertInOrder(defaultTabStops.edit(), std::make_shared<FTTabStop>(getControl(), tabType, position, true));
}
