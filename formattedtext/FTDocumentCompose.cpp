// The composition driver: lays out exactly the dirty paragraphs, then the proxies and
// pages that depend on them for the view mode, and re-binds the caret.
//
// States: the dirty set (paragraph indexes, each at most once) and allPagesDirty (page
// view must rebuild every proxy and page). Edits fill the set through makeDirty; every
// composeParagraphs empties it. Keys are positions, so a paragraph that moved by an
// insertion or deletion before composition may be listed under its old position: the
// paragraphs' own dirty flags are therefore taken in as well, and keys past the last
// paragraph are ignored.
//
// Composition runs at scale 1 (the control's zoom is set aside and put back on every
// exit); positions of the normal-view page are computed at the display scale afterwards.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTOwner.h"

namespace {

// Sets the control's zoom to 1 for the time of a composition.
class ScaleOne {
public:
    explicit ScaleOne(FTOwner* control) : mOwner(control), mKept(control ? control->getScale() : 1.0) {
        if (mOwner) mOwner->setScale(1.0, false);
    }
    ~ScaleOne() { restore(); }
    void restore() {
        if (mOwner) mOwner->setScale(mKept, false);
        mOwner = nullptr;
    }
    ScaleOne(const ScaleOne&) = delete;
    ScaleOne& operator=(const ScaleOne&) = delete;

private:
    FTOwner* mOwner;
    double mKept;
};

}  // namespace

void FTDocument::compose() {
    FTOwner* c = getControl();
    const FTInt upperBound = getNumberOfPages() - 1;
    // A first page (or, in page view, pages rebuilt) may change anything drawn.
    if (pages.empty() || (c && c->isPageViewMode() && allPagesDirty)) drawDamage.everything = true;
    ScaleOne scaleOne(c);
    if (c && c->isPageViewMode()) {
        composePageViewPages();
        scaleOne.restore();
    } else {
        normalPlacedFirst = normalPlacedLast = normalRefilledFrom = -1;
        composeNormalViewPages();
        scaleOne.restore();
        if (pages.empty()) {
            composeNormalPages();
            normalPlacedFirst = normalRefilledFrom = -1;
        }
        const double height = normalPlacedFirst >= 0  ? pages.front()->placeProxies(normalPlacedFirst, normalPlacedLast)
                              : normalRefilledFrom > 0 ? pages.front()->computePositions(normalRefilledFrom)
                                                       : pages.front()->computePositions();
        normalPlacedFirst = normalPlacedLast = normalRefilledFrom = -1;
        setNormalViewLength(resolution > 0 ? height / resolution : 0.0);
    }
    if (getNumberOfPages() - 1 != upperBound && c) c->invalidateBackground();
    if (!insertionPoint->getCurrentParagraph() && !paragraphs.empty())
        insertionPoint->setInsertionPoint(FTInt(0), FTInt(0), true, false);
    insertionPoint->findProxy();
}

void FTDocument::composeParagraphs(FTInt& first, FTInt& last, bool& heightsChanged) {
    heightsChanged = false;
    checkFirstParagraph();
    for (const auto& p : paragraphs)
        if (p->isDirty()) dirtyIndexes.insert(p->getAbsoluteIndex());
    const std::vector<FTInt> keys = dirtyIndexes.ascending();
    const FTInt lastIndex = getParagraphCount() - 1;
    first = -1;
    last = -1;
    for (const FTInt key : keys) {
        if (key < 0 || key > lastIndex) continue;
        const auto& p = paragraphs[size_t(key)];
        const FTInt lineCount = p->getLineCount();
        const double height = p->getHeight(true);
        if (p->isDirty()) ++composedParagraphCount;
        p->composeLines();
        if (lineCount != p->getLineCount() || height != p->getHeight(true)) heightsChanged = true;
        const FTInt index = p->getAbsoluteIndex();
        first = first < 0 ? index : std::min(first, index);
        last = std::max(last, index);
    }
    if (first >= 0) {
        drawDamage.first = drawDamage.first < 0 ? first : std::min(drawDamage.first, first);
        drawDamage.last = std::max(drawDamage.last, last);
        drawDamage.moved = drawDamage.moved || heightsChanged;
    }
    dirtyIndexes.clear();
    if (first < 0) first = 0;
    if (last < 0) last = first;
}

std::vector<FTInt> FTDocument::getDirtyIndexes() const { return dirtyIndexes.ascending(); }

void FTDocument::markDirtySelectedParagraphs() {
    FTInt first = 0, last = -1;
    getSelectedParagraphIndexes(first, last);
    for (FTInt i = first; i <= last; ++i)
        if (const auto p = getParagraph(i)) p->makeDirty();
}

void FTDocument::markAllVisibleParagraphsDirty(FTInt pagesBefore, FTInt pagesAfter) {
    const auto* c = getControl();
    if (!c || pages.empty()) return;
    if (!c->isPageViewMode()) {
        pages.front()->markVisibleNormalModeParagraphsDirty();
        return;
    }
    const FTInt y = std::llabs(c->getYDisplayPosition());
    const FTInt firstVisible = findVisiblePage(y);
    const FTInt lastVisible = findVisiblePage(c->getDisplayHeight() + y);
    const FTInt from = std::max<FTInt>(firstVisible - pagesBefore, 0);
    const FTInt to = std::min(lastVisible + pagesAfter, getNumberOfPages() - 1);
    for (FTInt i = from; i <= to; ++i) pages[size_t(i)]->markAllParagraphsDirty();
}

void FTDocument::scale() {
    markAllParagraphsDirty();
    notifyChangeScale();
}

void FTDocument::notifyChangeScale() {
    for (const auto& p : paragraphs) p->notifyChangeScale();
}
