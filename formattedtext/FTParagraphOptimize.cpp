// The normal form of a paragraph's items, and fitting its pictures to the page.
//
// Normal form: no empty style run stands where a neighbouring run can take its place (a
// run marked to stay, saveRun, is kept); no two neighbouring runs have the same look; a
// paragraph that begins or ends with a picture has a run before or after it; an empty
// paragraph holds one empty run in its paragraph style. Only empty runs come and go and
// text moves only between neighbouring runs, so the text and every offset stay the same.
// Running it twice gives what running it once gives.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"

#include <typeinfo>

namespace {

// The run an item is, found by its exact type (no kind of item derives from a run): the
// tidying looks at every item of a long paragraph on every change.
FTStyleRun* runOf(const std::shared_ptr<FTObject>& item) {
    return item && typeid(*item) == typeid(FTStyleRun) ? static_cast<FTStyleRun*>(item.get()) : nullptr;
}

bool isPicture(const std::shared_ptr<FTObject>& item) {
    return item && typeid(*item) != typeid(FTStyleRun) && dynamic_cast<FTPicture*>(item.get()) != nullptr;
}

// An empty run that may go: not marked to stay.
bool isRemovableEmpty(const std::shared_ptr<FTObject>& item) {
    const auto* run = runOf(item);
    return run && run->getLength() == 0 && !run->isSaved();
}

// Whether an empty run can give way to its neighbours (previous and next, null where there
// is none): a run on either side of it, a run of its style, a picture beside a run, or a
// run beside it as the first or the last item.
bool emptyRunGoes(const std::shared_ptr<FTObject>& item, const std::shared_ptr<FTObject>& previous,
                  const std::shared_ptr<FTObject>& next, bool first, bool last) {
    if (!isRemovableEmpty(item)) return false;
    const auto* x = runOf(item);
    const auto* p = runOf(previous);
    const auto* n = runOf(next);
    return (p && n) || (p && p->isSameStyle(*x)) || (n && n->isSameStyle(*x)) || (isPicture(previous) && n) ||
           (p && isPicture(next)) || (first && n) || (last && p);
}

// The tidying passes below each move the items they keep into place once and cut the rest
// off in one erase: erasing items one at a time would cost a line of many cells (an RTF
// table row, a line of tabs) the square of its items.

// The empty runs among items lo..hi that a neighbour can stand in for go, judged from the
// last towards the first against what is left after them (lastIndex: the last index when
// the pass began). Answers how many went.
FTInt dropEmptyRuns(FTItemList& items, FTInt lo, FTInt hi, FTInt lastIndex) {
    const FTInt n = FTInt(items.size());
    if (lo > hi || lo < 0 || hi >= n) return 0;
    const std::shared_ptr<FTObject> after = hi + 1 < n ? items[size_t(hi + 1)] : nullptr;
    // Kept items are moved to the right end of the window, at write and beyond; the items
    // before i are not touched yet.
    FTInt write = hi;
    for (FTInt i = hi; i >= lo; --i) {
        const auto& previous = i > 0 ? items[size_t(i - 1)] : std::shared_ptr<FTObject>();
        const auto& next = write < hi ? items[size_t(write + 1)] : after;
        if (emptyRunGoes(items[size_t(i)], previous, next, i == 0, i == lastIndex)) continue;
        if (write != i) items[size_t(write)] = std::move(items[size_t(i)]);
        --write;
    }
    const FTInt gone = write - lo + 1;
    if (gone > 0) items.erase(items.begin() + lo, items.begin() + lo + gone);
    return gone;
}

// Every run among items from..hi whose look is that of the run before it joins that run
// (from >= 1; the run before from may take text too): the earlier run survives and keeps
// its start position. Answers how many went.
FTInt joinRuns(FTItemList& items, FTInt from, FTInt hi) {
    if (from < 1 || from > hi || hi >= FTInt(items.size())) return 0;
    FTInt write = from - 1;
    for (FTInt k = from; k <= hi; ++k) {
        auto* current = runOf(items[size_t(k)]);
        auto* before = runOf(items[size_t(write)]);
        if (current && before && current->isSameStyle(*before)) {
            const FTInt start = before->getStartPosition();
            before->appendText(current->getText(false));
            before->setPosition(start);
            continue;
        }
        ++write;
        if (write != k) items[size_t(write)] = std::move(items[size_t(k)]);
    }
    const FTInt gone = hi - write;
    if (gone > 0) items.erase(items.begin() + write + 1, items.begin() + hi + 1);
    return gone;
}

}  // namespace

void FTParagraph::optimizeParagraph(bool keepTexts) {
    // Runs may join anywhere: the items to tidy next are not known any more.
    forget(&LayoutCaches::untidyFirst);
    // 1. The run an empty paragraph ends up with.
    std::shared_ptr<FTStyleRun> templateRun;
    for (const auto& item : items)
        if (auto run = std::dynamic_pointer_cast<FTStyleRun>(item)) {
            templateRun = run;
            break;
        }
    if (!templateRun) templateRun = newStyledRun();

    // 2. Empty runs a neighbour can stand in for.
    dropEmptyRuns(items, 0, getItemCount() - 1, getItemCount() - 1);

    // 3. Neighbouring runs of one look become one; the earlier run survives.
    joinRuns(items, 1, getItemCount() - 1);

    // 4. The ends of the paragraph.
    if (items.empty()) {
        templateRun->setText(QString(), 0);
        insertItemAt(0, templateRun);
    } else {
        if (isPicture(items.front())) insertItemAt(0, newStyledRun());
        if (isPicture(items.back())) insertItemAt(getItemCount(), newStyledRun());
    }

    // 5. A left-over empty run at either end beside a run.
    if (getItemCount() >= 2 && isRemovableEmpty(items.back()) && runOf(items[items.size() - 2]))
        items.pop_back();
    if (getItemCount() >= 2 && isRemovableEmpty(items.front()) && runOf(items[1])) items.erase(items.begin());

    // 6. Positions and the cached length (the numbering sums the lengths).
    if (!keepTexts) dropTextCaches();
    updatePositions(true);
}

FTInt FTParagraph::tidyForComposition() {
    LayoutCaches& caches = layoutCaches();
    const FTInt n = getItemCount();
    const bool narrow = caches.untidyFirst != kUntidyAll && !positionsChanged && length >= 0 && n > 0;
    FTInt unchangedFrom = kNoneUnchanged;
    if (!narrow) {
        optimizeParagraph(true);
    } else if (caches.untidyFirst <= caches.untidyLast) {
        // Steps 2 and 3 of optimizeParagraph over the window and one item on either side:
        // the rest was in normal form and has not changed, so nothing else can go or join.
        // Only empty runs go and text moves only into the run before, so the positions stay
        // but for the runs that grew.
        FTInt lo = std::clamp<FTInt>(FTInt(caches.untidyFirst) - 1, 0, n - 1);
        FTInt hi = std::clamp<FTInt>(FTInt(caches.untidyLast) + 1, 0, n - 1);
        const FTInt lastIndex = n - 1;
        // The first item past the window: neither it nor any after it changed since the
        // last composition, and the passes below leave it alone.
        const std::shared_ptr<FTObject> firstKept = hi + 1 < n ? items[size_t(hi + 1)] : nullptr;
        hi -= dropEmptyRuns(items, lo, hi, lastIndex);
        joinRuns(items, std::max<FTInt>(lo, 1), std::min(hi, getItemCount() - 1));
        // The ends, as optimizeParagraph leaves them; any change there is numbered anew.
        const FTInt count = getItemCount();
        const bool endsTidy = count > 0 && !isPicture(items.front()) && !isPicture(items.back()) &&
                              !(count >= 2 && isRemovableEmpty(items.back()) && runOf(items[size_t(count - 2)])) &&
                              !(count >= 2 && isRemovableEmpty(items.front()) && runOf(items[1]));
        if (!endsTidy) optimizeParagraph(true);
        else if (firstKept) unchangedFrom = firstKept->getStartPosition();
    }
    caches.untidyFirst = 0;
    caches.untidyLast = -1;
    return unchangedFrom;
}

void FTParagraph::checkPictureSizes() {
    const auto d = getDocument();
    if (!d) return;
    const FTInt maxWidth = FTUtilities::toInt(d->getMarginWidth() * 72.0);
    const FTInt maxHeight = FTUtilities::toInt(d->getMarginHeight() * 72.0);
    if (maxWidth <= 0 || maxHeight <= 0) return;
    for (const auto& item : items) {
        auto* picture = dynamic_cast<FTPicture*>(item.get());
        if (!picture) continue;
        FTInt w = 0, h = 0;
        picture->getCurrentSize(w, h);
        if (w <= maxWidth && h <= maxHeight) continue;
        if (w < 3 || h < 3) {
            picture->checkDimensions(w, h, maxWidth, maxHeight, true);
        } else {
            // Both sides must fit: the smaller of the two ratios scales the picture.
            const double ratio = std::min(double(maxWidth) / double(w), double(maxHeight) / double(h));
            w = std::clamp<FTInt>(FTUtilities::roundToInt(double(w) * ratio), 1, maxWidth);
            h = std::clamp<FTInt>(FTUtilities::roundToInt(double(h) * ratio), 1, maxHeight);
        }
        picture->setPictureSize(std::max<FTInt>(w, 1), std::max<FTInt>(h, 1));
    }
}
