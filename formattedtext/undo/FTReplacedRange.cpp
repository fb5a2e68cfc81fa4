/*
 * Takes a range out of the document and brings it back, moving whole paragraphs where it can and
 * falling back to text. The form is chosen on creation, but paragraphs are held only from remove
 * until putBack. Each remove captures the range afresh and may switch to text for good, so the two
 * calls can alternate through undo and redo.
 */
#include "formattedtext/undo/FTReplacedRange.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoBase.h"

namespace {

FTInt innerCount(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end) {
    // Paragraphs 2 to 6 have 3 between them; a range within one paragraph would give -1 and is
    // raised to 0.
    return std::max<FTInt>(end->paragraph - start->paragraph - 1, 0);
}

}  // namespace

bool FTReplacedRange::canKeep(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end, FTInt room) {
    // The first test also rejects null ends, so it must stay ahead of innerCount, which
    // dereferences them.
    return FTKeptRange::canKeepParagraphsBetween(d, start, end) && innerCount(start, end) <= room;
}

FTReplacedRange FTReplacedRange::of(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                                    const std::shared_ptr<FTInsertionOffset>& end, FTInt room) {
    FTReplacedRange range;
    if (!start || !end) return range;
    range.mKeeps = canKeep(d, start, end, room);
    range.mKept = range.mKeeps ? FTKeptRange::endsOf(d, start, end) : FTKeptRange::of(d, start, end);
    return range;
}

bool FTReplacedRange::remove(FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end, bool selected, FTInt room) {
    const auto removeIt = [&] {
        if (selected) d.deleteSelected();
        else FTUndoBase::removeRange(d, start, end);
    };
    mParagraphs.clear();
    mLastLook.reset();
    if (mKeeps && !canKeep(d, start, end, room)) {
        // No room left in the history (or ends that no longer allow it): its text instead.
        mKeeps = false;
        // Has to be read before removeIt, while the range is still in the document.
        mKept = FTKeptRange::of(d, start, end);
    }
    if (!mKeeps) {
        removeIt();
        return true;
    }
    mKept = FTKeptRange::endsOf(d, start, end);
    // Copied before the removal joins this paragraph to the first and its attributes are lost.
    if (const auto last = d.getParagraph(end->paragraph)) mLastLook = FTParagraph::create(d.getControl(), -1, *last, false);
    mHeldUnder = d.lineLayout();
    return FTUndoBase::removeKeeping(d, mParagraphs, size_t(innerCount(start, end)), removeIt);
}

void FTReplacedRange::putBack(FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end, bool firstFlag, bool secondFlag) {
    // The document gets clones, so the step's own positions are not shared with its caret.
    d.setInsertionPoint(start->clone(), false);
    mKept.insert(d, firstFlag, secondFlag);
    if (!mKeeps) return;
    // The two ends are in, as two paragraphs: the kept ones go back between them, and the
    // last one takes its own attributes back (the split gave it the first one's).
    d.restoreParagraphs(start->paragraph + 1, mParagraphs, mHeldUnder);
    // For a range from 2 to 6, the ends went in as 2 and 3 and the three kept paragraphs took 3 to
    // 5, so the last one is at 6 again.
    if (const auto last = d.getParagraph(end->paragraph); last && mLastLook) {
        last->copyParagraphStyle(*mLastLook, false);
        last->makeDirty();
    }
    // The insertion left the caret before the kept paragraphs were back, so it is set to the
    // range's end here.
    d.setInsertionPoint(end->clone(), false);
}
