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

// Whether the item at i is an empty run a neighbour can stand in for: a run on either side
// of it, a run of its style, a picture beside a run, or a run beside it as the first or the
// last item (lastIndex: the last index when the pass began).
bool emptyRunGoes(const FTItemList& items, FTInt i, FTInt lastIndex) {
    if (!isRemovableEmpty(items[size_t(i)])) return false;
    const auto* x = runOf(items[size_t(i)]);
    const auto previous = i > 0 ? items[size_t(i - 1)] : nullptr;
    const auto next = i + 1 < FTInt(items.size()) ? items[size_t(i + 1)] : nullptr;
    const auto* p = runOf(previous);
    const auto* n = runOf(next);
    return (p && n) || (p && p->isSameStyle(*x)) || (n && n->isSameStyle(*x)) || (isPicture(previous) && n) ||
           (p && isPicture(next)) || (i == 0 && n) || (i == lastIndex && p);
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
    const FTInt startIndex = getItemCount() - 1;
    for (FTInt i = startIndex; i >= 0; --i) {
        if (i < getItemCount() && emptyRunGoes(items, i, startIndex)) items.erase(items.begin() + i);
    }

    // 3. Neighbouring runs of one look become one; the earlier run survives.
    for (FTInt n = getItemCount() - 1; n >= 1; --n) {
        if (n >= getItemCount()) continue;
        auto* current = runOf(items[size_t(n)]);
        auto* before = runOf(items[size_t(n - 1)]);
        if (!current || !before || !current->isSameStyle(*before)) continue;
        before->appendText(current->getText(false));
        items.erase(items.begin() + n);
    }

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
        for (FTInt i = hi; i >= lo; --i) {
            if (emptyRunGoes(items, i, lastIndex)) {
                items.erase(items.begin() + i);
                --hi;
            }
        }
        for (FTInt k = std::min(hi, getItemCount() - 1); k >= std::max<FTInt>(lo, 1); --k) {
            auto* current = runOf(items[size_t(k)]);
            auto* before = runOf(items[size_t(k - 1)]);
            if (!current || !before || !current->isSameStyle(*before)) continue;
            const FTInt start = before->getStartPosition();
            before->appendText(current->getText(false));
            before->setPosition(start);
            items.erase(items.begin() + k);
        }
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
