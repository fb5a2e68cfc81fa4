// Pages: the proxy list, the block table of the normal-view page, lookups by vertical
// position, by index and by point, the page's first and last position, dirty marking.

#include "formattedtext/FTPage.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"

#include <algorithm>

using FTUtilities::toInt;

// Holds a page's ordered proxies and turns their heights into positions that can be searched.
// computePositions writes each proxy's top and the block table; findPositionSlot picks a block
// from that table, and findParagraphIndex and findParagraphPosition finish the search with single
// proxy heights. The normal-view drawing uses those two to set the visible range, which
// findParagraph and markVisibleNormalModeParagraphsDirty read back later. Adding to the list or
// emptying it leaves the table as it was, so computePositions must run before the next lookup by
// offset.
FTPage::~FTPage() { paragraphs.clear(); }

void FTPage::audit() {
    for (const auto& proxy : paragraphs) proxy->audit();
}

// ---- proxies ------------------------------------------------------------------------------------------

void FTPage::addParagraph(const std::shared_ptr<FTParagraph>& paragraph, double composePosition) {
    if (!paragraph) throwNilObject("paragraph for a page");
    paragraphs.push_back(std::make_shared<FTParagraphProxy>(getControl(), paragraph, getAbsolutePage(), 0,
                                                            paragraph->getLineCount() - 1, composePosition));
}

void FTPage::addParagraph(const std::shared_ptr<FTParagraphProxy>& proxy) {
    if (!proxy) throwNilObject("proxy for a page");
    paragraphs.push_back(proxy);
    proxy->setPage(*this);
}

// The block table, contentHeight and the visible range keep their old values until the next
// computePositions or drawing.
void FTPage::clear() { paragraphs.clear(); }

void FTPage::removeParagraph(FTInt index) {
    if (index < 0 || index >= getParagraphCount()) throwOutOfBounds(index, getParagraphCount());
    // A copy of the pointer, not a reference into the list: the proxy must outlive its own
    // removal, and a reference would name another entry once the list shifts.
    const auto proxy = paragraphs[size_t(index)];
    proxy->clear();  // takes it off this page when it records this page
    // The list may be shorter by now, so both the bound and the identity are checked again;
    // without them the following proxy would be erased as well.
    if (index < getParagraphCount() && paragraphs[size_t(index)] == proxy) paragraphs.erase(paragraphs.begin() + index);
}

void FTPage::removeProxy(FTInt proxyId, FTInt likely) {
    // The hint may be out of date, so the entry counts only when its id matches. The default of -1
    // goes straight to the search by id.
    if (likely >= 0 && likely < getParagraphCount() && paragraphs[size_t(likely)] &&
        paragraphs[size_t(likely)]->getProxyId() == proxyId) {
        paragraphs.erase(paragraphs.begin() + likely);
        return;
    }
    FTParagraphProxy::removeFrom(paragraphs, proxyId);
}

std::shared_ptr<FTParagraphProxy> FTPage::getParagraph(FTInt index) const {
    if (index < 0 || index >= getParagraphCount()) return nullptr;
    return paragraphs[size_t(index)];
}

FTInt FTPage::getPageLineCount() const {
    FTInt sum = 0;
    for (const auto& proxy : paragraphs) sum += proxy->getLineCount();
    return sum;
}

FTInt FTPage::getFirstLineId() const {
    if (paragraphs.empty()) return -1;
    const auto& proxy = paragraphs.front();
    const auto p = proxy->getParent();
    if (!p || p->getLineCount() == 0) return -1;
    const auto line = p->getLine(proxy->getLineStart());
    return line ? line->getId() : -1;
}

// ---- positions ------------------------------------------------------------------------------------------

double FTPage::proxyHeight(FTInt index, bool spaceBefore) const {
    // The index is not checked here. The placing loops pass false for proxy 0, so the space above
    // the first paragraph adds nothing to the offsets.
    return double(paragraphs[size_t(index)]->getHeight(spaceBefore, control().getDisplayScale()));
}

double FTPage::computePositions(FTInt from) {
    const FTInt u = getParagraphCount() - 1;
    // One entry per block begun: 60 proxies give 59 / 25 = 2, plus 1, so 3 entries. The last
    // block's height is in no entry. An empty page still gets entry 0.
    positions.resize(size_t(toInt(double(u) / double(kBlockSize)) + 1));
    if (u < 0) positions[0] = 0;
    const double top = FTUtilities::getScaledLength(requireDoc()->getTopMargin(), control().getDisplayScale(), 72.0);
    // From the start of from's block: the blocks before it and the tops of the proxies
    // before it stand.
    const FTInt start = std::clamp<FTInt>(from, 0, std::max<FTInt>(u, 0)) / kBlockSize * kBlockSize;
    // When starting at a later block, the running sum is recovered from the proxy just above it;
    // the top margin comes off because sum is a content offset.
    double sum = start > 0 ? paragraphs[size_t(start - 1)]->getYPosition() - top + proxyHeight(start - 1, start - 1 != 0)
                           : 0.0;
    double blockSum = 0.0;
    size_t k = size_t(start / kBlockSize);
    if (u >= start) requireDoc()->placedProxyCount += u - start + 1;
    for (FTInt j = start; j <= u; ++j) {
        if (j % kBlockSize == 0) {
            // The entry at a block's start holds the height of the block before. With from = 30
            // the walk starts at proxy 25, where blockSum is still 0: writing it would wipe the
            // valid entry 1, so the first write is entry 2, at proxy 50.
            if (j != start || start == 0) positions[k] = toInt(blockSum);
            ++k;
            blockSum = 0.0;
        }
        paragraphs[size_t(j)]->setYPosition(top + sum);
        const double h = proxyHeight(j, j != 0);
        sum += h;
        blockSum += h;
    }
    contentHeight = sum;
    return sum;
}

double FTPage::placeProxies(FTInt first, FTInt last) {
    first = std::max<FTInt>(first, 0);
    last = std::min<FTInt>(last, getParagraphCount() - 1);
    double y = FTUtilities::getScaledLength(requireDoc()->getTopMargin(), control().getDisplayScale(), 72.0);
    // y is a page coordinate and already includes the top margin, unlike the sum in
    // computePositions.
    if (first > 0) y = paragraphs[size_t(first - 1)]->getYPosition() + proxyHeight(first - 1, first - 1 != 0);
    if (last >= first) requireDoc()->placedProxyCount += last - first + 1;
    for (FTInt j = first; j <= last; ++j) {
        paragraphs[size_t(j)]->setYPosition(y);
        y += proxyHeight(j, j != 0);
    }
    // Nothing is added up again: the total holds only because the replaced proxies kept their
    // heights.
    return contentHeight;
}

FTInt FTPage::findPositionSlot(FTInt y, double& blockOffset) const {
    blockOffset = 0.0;
    const FTInt last = FTInt(positions.size()) - 1;
    for (FTInt i = 1; i <= last; ++i) {
        blockOffset += double(positions[size_t(i)]);
        // With entries 0, 500, 480 and y = 600, the sum passes y at 980, so 480 comes off again
        // and block 1 at offset 500 is the answer. A y beyond all entries gives the last block.
        if (blockOffset > double(y)) {
            blockOffset -= double(positions[size_t(i)]);
            return std::max<FTInt>(i - 1, 0);
        }
    }
    return std::max<FTInt>(last, 0);
}

FTInt FTPage::findParagraphIndex(FTInt y) const {
    double offset = 0.0;
    const FTInt block = findPositionSlot(y, offset);
    const FTInt u = getParagraphCount() - 1;
    for (FTInt i = block * kBlockSize; i <= u; ++i) {
        // A y exactly on a boundary belongs to the proxy above: if block 1 starts at 500, y = 500
        // gives proxy 24. A y of 0 or less gives 0, and so does an empty page, so callers must
        // check the count.
        if (double(y) <= offset) return std::max<FTInt>(i - 1, 0);
        offset += proxyHeight(i, true);
    }
    return std::max<FTInt>(u, 0);
}

// Adds whole blocks from the table, then single heights: index 30 is entry 1 plus proxies 25 to
// 29. Throws when the table or the list is too short for the index.
FTInt FTPage::findParagraphPosition(FTInt index) const {
    const FTInt block = toInt(double(index) / double(kBlockSize));
    double sum = 0.0;
    for (FTInt i = 1; i <= block; ++i) {
        if (i >= FTInt(positions.size())) throwOutOfBounds(i, FTInt(positions.size()));
        sum += double(positions[size_t(i)]);
    }
    for (FTInt i = block * kBlockSize; i < index; ++i) {
        if (i >= getParagraphCount()) throwOutOfBounds(i, getParagraphCount());
        sum += proxyHeight(i, i != 0);
    }
    return toInt(sum);
}

std::shared_ptr<FTParagraphProxy> FTPage::findParagraph(FTInt x, FTInt y, double scale, bool verticalOnly) const {
    const FTInt count = getParagraphCount();
    if (count == 0) return nullptr;
    const bool pageView = control().isPageViewMode();
    // Outside page view the search starts with the range the last drawing showed, where a point on
    // the display most likely falls, and leaves it only when the point lies above or below.
    const FTInt first = pageView ? 0 : startParagraphNormalMode;
    const FTInt last = pageView ? count - 1 : endParagraphNormalMode;
    // A remembered range that no longer fits the list finds nothing.
    if (first < 0 || last >= count || first >= count) return nullptr;
    const auto holds = [&](FTInt i) {
        return paragraphs[size_t(i)]->isPointInParagraph(i != 0, x, y, verticalOnly, scale);
    };
    for (FTInt i = first; i <= last; ++i)
        if (holds(i)) return paragraphs[size_t(i)];
    if (paragraphs[size_t(first)]->isPointBeforeParagraph(y)) {
        for (FTInt i = first - 1; i >= 0; --i)
            if (holds(i)) return paragraphs[size_t(i)];
        return nullptr;
    }
    if (last >= 0 && paragraphs[size_t(last)]->isPointAfterParagraph(true, y)) {
        for (FTInt i = last + 1; i < count; ++i)
            if (holds(i)) return paragraphs[size_t(i)];
    }
    return nullptr;
}

// An empty page answers false here and in isPointAfterParagraphs, so false from both does not mean
// a proxy is there.
bool FTPage::isPointBeforeParagraphs(FTInt y) const {
    return !paragraphs.empty() && paragraphs.front()->isPointBeforeParagraph(y);
}

bool FTPage::isPointAfterParagraphs(FTInt y) const {
    if (paragraphs.empty()) return false;
    const FTInt last = getParagraphCount() - 1;
    return paragraphs.back()->isPointAfterParagraph(last != 0, y);
}

std::shared_ptr<FTInsertionOffset> FTPage::getBeginOffset() const {
    if (paragraphs.empty()) throwOutOfBounds(0, 0);
    const auto& proxy = paragraphs.front();
    const auto p = proxy->getParent();
    if (!p) throwNilObject("paragraph of a proxy");
    return std::make_shared<FTInsertionOffset>(requireDoc(), p->getAbsoluteIndex(),
                                               p->getLineLength(0, proxy->getLineStart() - 1), false);
}

std::shared_ptr<FTInsertionOffset> FTPage::getEndOffset() const {
    if (paragraphs.empty()) throwOutOfBounds(0, 0);
    const auto& proxy = paragraphs.back();
    const auto p = proxy->getParent();
    if (!p) throwNilObject("paragraph of a proxy");
    const FTInt last = std::min(proxy->getLineEnd(), p->getLineCount() - 1);
    FTInt offset = p->getLineLength(0, last);
    // The full length would be the first position of the next line, which is on the later page. If
    // the lines up to here hold 200 positions, 199 stays on this page.
    if (last < p->getLineCount() - 1) offset -= 1;  // the paragraph goes on on a later page
    return std::make_shared<FTInsertionOffset>(requireDoc(), p->getAbsoluteIndex(), offset, false);
}

// Despite the name, toStart moves the insertion point to the page's beginning. An empty page
// throws, from either offset method.
void FTPage::setInsertionPointToEnd(bool toStart) const {
    requireDoc()->setInsertionPoint(toStart ? getBeginOffset() : getEndOffset(), true);
}

bool FTPage::containsPicture(const FTPicture& picture) const {
    for (const auto& proxy : paragraphs)
        if (proxy->containsPicture(picture)) return true;
    return false;
}

bool FTPage::findPictureCoordinates(const FTPicture& picture, FTInt& x, FTInt& y) const {
    for (const auto& proxy : paragraphs)
        if (proxy->containsPicture(picture)) return proxy->findPictureCoordinates(picture, x, y);
    x = 0;
    y = 0;
    return false;
}

// ---- dirty marking -----------------------------------------------------------------------------------------

void FTPage::markAllParagraphsDirty() const {
    for (const auto& proxy : paragraphs)
        if (const auto p = proxy->getParent()) p->makeDirty();
}

void FTPage::markVisibleNormalModeParagraphsDirty() const {
    // The range dates from the last drawing and the list may have shrunk since, so both ends are
    // bounded. Before the first drawing it is 0 to 0, which marks the first paragraph alone.
    for (FTInt i = std::max<FTInt>(startParagraphNormalMode, 0);
         i <= endParagraphNormalMode && i < getParagraphCount(); ++i)
        if (const auto p = paragraphs[size_t(i)]->getParent()) p->makeDirty();
}
