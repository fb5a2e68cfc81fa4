/*
 * Carries out the undoable steps for pastes and other insertions, drops and moves, and the manager
 * calls that record them after the change. Each step keeps the positions and content needed to
 * take the change out and put it in again. A paste step may also hold whole paragraphs: undo moves
 * the inserted ones into the step and returns the replaced ones, and redo does the reverse, within
 * the manager's shared budget. Drops and moves work from XML text alone. Because positions are
 * absolute, the removals and insertions must run in the order given.
 */
#include "formattedtext/undo/FTUndoPaste.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Exceptions.h"

namespace {

// For positions a step cannot do without: null throws, anything else is cloned, so the step has
// its own copy.
std::shared_ptr<FTInsertionOffset> required(const std::shared_ptr<FTInsertionOffset>& position, const char* what) {
    if (!position) throwNilObject(what);
    return position->clone();
}

// A paragraph that does not exist gives default attributes instead of an error; setAttributesOf
// likewise passes over a missing one.
FTUtilities::ParagraphAttributes attributesOf(const FTDocument& d, FTInt index) {
    const auto p = d.getParagraph(index);
    return p ? p->getParagraphAttributes() : FTUtilities::ParagraphAttributes{};
}

void setAttributesOf(const FTDocument& d, FTInt index, const FTUtilities::ParagraphAttributes& attributes) {
    if (const auto p = d.getParagraph(index)) {
        p->setParagraphAttributes(attributes);
        // New attributes can alter the layout, so the paragraph is marked for composing again.
        p->makeDirty();
    }
}

}  // namespace

// ---- paste ---------------------------------------------------------------------------------------

FTUndoPaste::FTUndoPaste(const QString& name, FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end, const std::shared_ptr<FTInsertionOffset>& after,
                         FTReplacedRange replaced, const FTKeptRange& inserted,
                         const FTUtilities::ParagraphAttributes& attributes)
    : FTUndoBase(manager, name), firstPa(attributes), newContent(inserted), selectedContent(std::move(replaced)) {
    // undo and positionsExist allow for a missing endPosition, but newOffset is compulsory: it
    // ends the range undo removes and is where redo leaves the caret.
    startPosition = copyOf(start);
    endPosition = copyOf(end);
    newOffset = required(after, "end of an insertion");
}

// Undo removes startPosition..newOffset and redo removes startPosition..endPosition, so each
// direction tests the far end it will use. Once mLost is set both directions are refused, because
// the step no longer holds all it would have to put back.
bool FTUndoPaste::positionsExist(bool undoing) const {
    const FTDocument& d = document();
    if (mLost || !exists(d, startPosition)) return false;
    if (undoing) return !endPosition || exists(d, newOffset);
    return selectedContent.isEmpty() || exists(d, endPosition);
}

// Takes the inserted content out of the document for undo, choosing afresh each time between
// keeping its inner paragraphs and keeping text only. keepsParagraphs records the choice, and redo
// relies on it to know whether newContent is the whole content or just its two ends.
void FTUndoPaste::removeInserted(FTDocument& d) {
    // The number of whole paragraphs strictly between the two ends: from paragraph 2 to paragraph
    // 6 it is 6 - 2 - 1 = 3, namely 3, 4 and 5.
    const FTInt inner = newOffset->paragraph - startPosition->paragraph - 1;
    // Leftovers of an earlier undo are dropped before the room is worked out. If the stacks then
    // hold 24990 paragraphs, 20 of them replaced ones of this step, the limit is 10 + 20 = 30
    // inner paragraphs.
    insertedParagraphs.clear();
    // The replaced range's paragraphs, held now, go back right after.
    if (!parent || !FTKeptRange::canKeepParagraphsBetween(d, startPosition, newOffset) ||
        inner > parent->keptParagraphRoom() + selectedContent.heldCount()) {
        // Kept as text: the whole content again where newContent held only its ends.
        if (keepsParagraphs) newContent = FTKeptRange::of(d, startPosition, newOffset);
        keepsParagraphs = false;
        removeRange(d, startPosition, newOffset);
        return;
    }
    // The ends have to be read before the removal, while both are still in the document.
    newContent = FTKeptRange::endsOf(d, startPosition, newOffset);
    keepsParagraphs = true;
    // The line layout at the time of removal stays with the paragraphs, because redo hands both to
    // restoreParagraphs.
    insertedUnder = d.lineLayout();
    // A removal that did not hand over every inner paragraph: redo could not rebuild it.
    mLost = !removeKeeping(d, insertedParagraphs, size_t(inner), [&] { removeRange(d, startPosition, newOffset); });
}

// The inserted content must go before the replaced content returns, as both begin at
// startPosition. Without an endPosition neither part runs and only the selection is cleared.
void FTUndoPaste::undo() {
    FTDocument& d = document();
    if (startPosition && endPosition) {
        removeInserted(d);
        // firstPa holds the attributes from before the insertion; removing the inserted text does
        // not by itself bring them back.
        if (const auto p = d.getInsertionPoint()->getCurrentParagraph()) {
            p->setParagraphAttributes(firstPa);
            p->removeEmptyStyleRuns();
            p->makeDirty();
        }
    }
    d.deselectAll();
    if (!selectedContent.isEmpty() && startPosition && endPosition) {
        // The replaced content comes back with its first paragraph's attributes, selected.
        selectedContent.putBack(d, startPosition, endPosition, true, true);
        // With the replaced content back in place, endPosition marks its end again.
        selectRange(d, startPosition, endPosition);
    }
}

// Repeats the insertion: the replaced range goes out, the new content comes in at startPosition,
// and any kept paragraphs follow. The replaced range is taken out first because endPosition is
// measured in the document without the insertion.
void FTUndoPaste::redo() {
    FTDocument& d = document();
    d.deselectAll();
    if (!selectedContent.isEmpty() && endPosition) {
        // The inserted paragraphs, held now, go back right after.
        const FTInt room = parent ? parent->keptParagraphRoom() + FTInt(insertedParagraphs.size()) : 0;
        // A removal that did not hand over every inner paragraph: the redo goes on, but the
        // step could not bring the range back.
        mLost = !selectedContent.remove(d, startPosition, endPosition, false, room);
    }
    d.setInsertionPoint(startPosition->clone(), false);
    // With kept paragraphs this inserts the two ends only. For a paste from paragraph 2 to 6 they
    // become paragraphs 2 and 3; the three kept ones then go in at 3 and push the last end to 6,
    // the paragraph newOffset names.
    newContent.insert(d, true, false);
    // The ends are in, as two paragraphs: the kept ones go back between them.
    if (keepsParagraphs) d.restoreParagraphs(startPosition->paragraph + 1, insertedParagraphs, insertedUnder);
    // The caret after the inserted content, nothing selected: as the insertion itself left
    // it. A selection here would be replaced by the next keystroke.
    d.setInsertionPoint(newOffset->clone(), true);
}

// ---- drop ------------------------------------------------------------------------------------------

FTUndoDrop::FTUndoDrop(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& start,
                       const std::shared_ptr<FTInsertionOffset>& end, const QString& dropped,
                       const std::shared_ptr<FTInsertionOffset>& selectionStart,
                       const std::shared_ptr<FTInsertionOffset>& selectionEnd)
    : FTUndoBase(manager, QStringLiteral("Drop")) {
    // All four positions must be given; a null one throws before the step reaches the stack.
    startPosition = required(start, "start of a drop");
    endPosition = required(end, "end of a drop");
    selectStart = required(selectionStart, "selection of a drop");
    selectEnd = required(selectionEnd, "selection of a drop");
    content = dropped;
}

// Redo only inserts at startPosition, so the end of the dropped range matters for undo alone.
bool FTUndoDrop::positionsExist(bool undoing) const {
    return exists(document(), startPosition) && (!undoing || exists(document(), endPosition));
}

void FTUndoDrop::undo() { removeRange(document(), startPosition, endPosition); }

void FTUndoDrop::redo() {
    FTDocument& d = document();
    d.deselectAll();
    d.setInsertionPoint(startPosition->clone(), false);
    d.insertXml(content, false, false);
}

// ---- move ------------------------------------------------------------------------------------------

FTUndoMove::FTUndoMove(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& oldStart,
                       const std::shared_ptr<FTInsertionOffset>& newStart, const std::shared_ptr<FTInsertionOffset>& newEnd,
                       const QString& moved, const FTUtilities::ParagraphAttributes& firstAttributes,
                       const FTUtilities::ParagraphAttributes& lastAttributes)
    : FTUndoBase(manager, QStringLiteral("Move")), firstPa(firstAttributes), lastPa(lastAttributes) {
    startPosition = required(oldStart, "start of a move");
    selectStart = required(newStart, "place of a move");
    selectEnd = required(newEnd, "place of a move");
    // Read from the document as it is now, so the step must be built after the move; these are the
    // attributes redo gives the destination. Those of the old place come from the caller, since
    // the move has already changed it.
    selectStartPa = attributesOf(document(), selectStart->paragraph);
    selectEndPa = attributesOf(document(), selectEnd->paragraph);
    content = moved;
}

bool FTUndoMove::positionsExist(bool undoing) const {
    const FTDocument& d = document();
    if (undoing) return exists(d, selectStart) && exists(d, selectEnd);
    return exists(d, startPosition) && exists(d, endPosition);
}

// Positions refer to the document without the moved text, so it is removed from one place before
// it enters the other. Moving three characters from 10 to a place that then starts at 17 gives
// 17..20: undo removes that range and inserts at 10, making endPosition 13.
void FTUndoMove::undo() {
    FTDocument& d = document();
    d.deselectAll();
    setAttributesOf(d, selectStart->paragraph, selectStartPa);
    setAttributesOf(d, selectEnd->paragraph, selectEndPa);
    removeRange(d, selectStart, selectEnd);
    d.markDirtyParagraphsForSpellCheck();
    d.compose();
    d.setInsertionPoint(startPosition->clone(), false);
    d.insertXml(content, true, false);
    // The caret after the insertion gives the end of the text at its old place. The constructor
    // leaves endPosition unset; redo needs it, and a step reaches the redo stack only through
    // undo.
    endPosition = d.getInsertionOffset();
    selectRange(d, startPosition, endPosition);
    // Attributes are set last, when the insertion has recreated the paragraphs they belong to.
    setAttributesOf(d, startPosition->paragraph, firstPa);
    setAttributesOf(d, endPosition->paragraph, lastPa);
}

// Mirrors undo: the text leaves startPosition..endPosition, then enters at selectStart, with the
// document composed in between. The destination's attributes follow the insertion for the same
// reason as in undo.
void FTUndoMove::redo() {
    FTDocument& d = document();
    d.deselectAll();
    removeRange(d, startPosition, endPosition);
    d.markDirtyParagraphsForSpellCheck();
    d.compose();
    d.setInsertionPoint(selectStart->clone(), false);
    d.insertXml(content, false, false);
    selectRange(d, selectStart, d.getInsertionOffset());
    setAttributesOf(d, selectStart->paragraph, selectStartPa);
    setAttributesOf(d, selectEnd->paragraph, selectEndPa);
}

// ---- the manager's side ------------------------------------------------------------------------------

void FTUndoManager::savePaste(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end,
                              const std::shared_ptr<FTInsertionOffset>& after, const QString& replaced,
                              const QString& inserted, const FTUtilities::ParagraphAttributes& attributes) {
    saveCustomInsertion(QStringLiteral("Paste"), start, end, after, replaced, inserted, attributes);
}

void FTUndoManager::saveCustomInsertion(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                                        const std::shared_ptr<FTInsertionOffset>& end,
                                        const std::shared_ptr<FTInsertionOffset>& after, const QString& replaced,
                                        const QString& inserted, const FTUtilities::ParagraphAttributes& attributes) {
    // Wraps both XML texts as ranges, so callers with plain XML get the same kind of step as those
    // that pass kept ranges.
    saveCustomInsertion(name, start, end, after, FTReplacedRange(FTKeptRange::fromXml(replaced)),
                        FTKeptRange::fromXml(inserted), attributes);
}

void FTUndoManager::saveCustomInsertion(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                                        const std::shared_ptr<FTInsertionOffset>& end,
                                        const std::shared_ptr<FTInsertionOffset>& after, FTReplacedRange replaced,
                                        const FTKeptRange& inserted,
                                        const FTUtilities::ParagraphAttributes& attributes) {
    // The replaced range is moved on into the step, which from then on holds any paragraphs in it.
    appendItem(std::make_shared<FTUndoPaste>(name, this, start, end, after, std::move(replaced), inserted, attributes));
}

void FTUndoManager::saveDrop(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end,
                             const QString& dropped, const std::shared_ptr<FTInsertionOffset>& selectionStart,
                             const std::shared_ptr<FTInsertionOffset>& selectionEnd) {
    appendItem(std::make_shared<FTUndoDrop>(this, start, end, dropped, selectionStart, selectionEnd));
}

void FTUndoManager::saveMove(const std::shared_ptr<FTInsertionOffset>& oldStart,
                             const std::shared_ptr<FTInsertionOffset>& newStart,
                             const std::shared_ptr<FTInsertionOffset>& newEnd, const QString& moved,
                             const FTUtilities::ParagraphAttributes& firstAttributes,
                             const FTUtilities::ParagraphAttributes& lastAttributes) {
    appendItem(std::make_shared<FTUndoMove>(this, oldStart, newStart, newEnd, moved, firstAttributes, lastAttributes));
}
