/*
 * Shared plumbing of the undo steps: binding to the manager's control and helpers that edit a
 * document between stored positions. A replacing step clears its range with removeRange, which
 * leaves the caret at the range's start, inserts there and shows the result with selectRange.
 * Caret and selection are given clones, so later caret moves cannot shift the positions a step
 * keeps for its next undo or redo.
 */
#include "formattedtext/undo/FTUndoBase.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTObject.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FormattedText.h"
#include "formattedtext/undo/FTUndoManager.h"

FTUndoBase::FTUndoBase(FTUndoManager* manager, const QString& name)
    : FTBase(manager ? manager->getControl() : nullptr), parent(manager), undoName(name) {}

FTUndoBase::~FTUndoBase() = default;

FTDocument& FTUndoBase::document() const { return *requireDoc(); }

std::shared_ptr<FTInsertionOffset> FTUndoBase::copyOf(const std::shared_ptr<FTInsertionOffset>& position) {
    if (!position) return nullptr;
    auto copy = position->clone();
    if (!position->isSet()) copy->clear();  // clone would place it at the start
    return copy;
}

// An offset equal to the paragraph's length passes, since a caret can stand at the end: with
// length 5, offsets 0 to 5 exist and 6 does not.
bool FTUndoBase::exists(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& position) {
    if (!position || !position->isSet() || position->offset < 0) return false;
    const auto p = d.getParagraph(position->paragraph);
    return p && position->offset <= p->getLength();
}

void FTUndoBase::removeRange(FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end) {
    d.deselectAll();
    d.setResizePicture();
    auto first = start, last = end;
    if (first->compare(last.get()) > 0) std::swap(first, last);
    // Equal ends delete nothing, but the caret is still placed below, because callers insert at it
    // next.
    if (first->compare(last.get()) < 0) d.deleteSegment(first, last);
    d.setInsertionPoint(first->clone(), false);
}

bool FTUndoBase::removeKeeping(FTDocument& d, std::vector<std::shared_ptr<FTParagraph>>& kept, size_t expected,
                               const std::function<void()>& remove) {
    kept.clear();
    // The destructor detaches the keeper even when remove throws; otherwise the document would
    // keep a pointer to the caller's vector.
    struct Release {
        FTDocument& d;
        ~Release() { d.setParagraphKeeper(nullptr); }
    } release{d};
    d.setParagraphKeeper(&kept);
    remove();
    if (kept.size() == expected) return true;
    kept.clear();
    return false;
}

void FTUndoBase::selectRange(FTDocument& d, const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end) {
    d.selectSegment(start->clone(), end->clone());
}

void FTUndoBase::restoreObject(FTDocument& d, const std::shared_ptr<FTBase>& object) {
    if (const auto paragraph = std::dynamic_pointer_cast<FTParagraph>(object)) {
        if (const auto second = d.insertNewParagraph(d.getInsertionOffset())) {
            second->copyParagraphStyle(*paragraph, false);
            d.getInsertionPoint()->setInsertionPoint(second, 0, false, false);
        }
        return;
    }
    const auto item = std::dynamic_pointer_cast<FTObject>(object);
    if (!item) return;
    // Inserting a clone keeps the step's own object out of the document, so later edits cannot
    // change what another undo puts back.
    const auto copy = item->clone();
    if (auto* picture = dynamic_cast<FTPicture*>(copy.get())) picture->setResizeMode(false);
    d.insertObject(copy);
}
