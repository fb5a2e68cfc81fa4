/*
 * Records removals and reverses them, either as runs of single key presses or as one whole range.
 * For key presses, saveRemoval first lets a pending typing step finish, then extends the run below
 * the empty typing step or appends a new one. Undo reinserts the collected objects at the stored
 * caret, and redo deletes forward from it once per object. A range step instead relies on its kept
 * content, its two ends and the attributes of the paragraphs there.
 */
#include "formattedtext/undo/FTUndoDeletion.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "formattedtext/undo/FTUndoTyping.h"
#include "platform/Exceptions.h"

// ---- single removals ---------------------------------------------------------------------------

FTUndoBackspace::FTUndoBackspace(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& offset,
                                 const QString& name)
    : FTUndoBase(manager, name) {
    paragraphPosition = copyOf(offset);
}

bool FTUndoBackspace::positionsExist(bool) const { return exists(document(), paragraphPosition); }

// Two Backspaces at the end of "abc" store c, then b, with the caret at 1. Going backwards inserts
// b at 1 and c at 2, giving "abc" again.
void FTUndoBackspace::undo() {
    FTDocument& d = document();
    d.deselectAll();
    d.setInsertionPoint(paragraphPosition->clone(), false);
    // The last removed first, at an advancing caret: the order they had comes back.
    for (auto it = obj.rbegin(); it != obj.rend(); ++it) restoreObject(d, *it);
}

void FTUndoBackspace::redo() {
    FTDocument& d = document();
    d.deselectAll();
    d.setInsertionPoint(paragraphPosition->clone(), false);
    d.setResizePicture();
    // The objects serve only as a count here; a joined paragraph break counts as one deletion like
    // a character. Composing after each one brings the layout up to date before the next.
    for (size_t i = 0; i < obj.size(); ++i) {
        std::shared_ptr<FTParagraph> joined;
        d.deleteCharacter(true, joined);
        d.markDirtyParagraphsForSpellCheck();
        d.compose();
    }
}

FTUndoForwardDelete::FTUndoForwardDelete(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& offset)
    : FTUndoBackspace(manager, offset, QStringLiteral("Forward Delete")) {}

// Forward deletion removes in reading order, so the objects go back first to last: two presses at
// the start of "abc" store a, then b. The stored caret is the same for the whole run, and the
// inherited redo deletes forward from it.
void FTUndoForwardDelete::undo() {
    FTDocument& d = document();
    d.deselectAll();
    d.setInsertionPoint(paragraphPosition->clone(), false);
    for (const auto& o : obj) restoreObject(d, o);
    // The caret goes back in front of the restored text, where the Delete presses left it.
    d.setInsertionPoint(paragraphPosition->clone(), false);
}

// ---- a removed range ------------------------------------------------------------------------------

namespace {

// A null position or a paragraph that does not exist gives default attributes instead of an error.
FTUtilities::ParagraphAttributes attributesAt(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& at) {
    const auto p = at ? d.getParagraph(at->paragraph) : nullptr;
    return p ? p->getParagraphAttributes() : FTUtilities::ParagraphAttributes{};
}

void setAttributesAt(const FTDocument& d, const std::shared_ptr<FTInsertionOffset>& at,
                     const FTUtilities::ParagraphAttributes& attributes) {
    if (const auto p = d.getParagraph(at->paragraph)) {
        p->setParagraphAttributes(attributes);
        p->makeDirty();
    }
}

}  // namespace

FTUndoDelete::FTUndoDelete(FTUndoManager* manager, const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end, const FTKeptRange& range)
    : FTUndoBase(manager, name), kept(range) {
    if (!start || !end) throwNilObject("range of a deletion");
    startPosition = start->clone();
    endPosition = end->clone();
    // Both reads must happen before the range is removed, because joining its paragraphs can take
    // the last one, with its attributes, out of the document.
    firstPa = attributesAt(document(), start);
    lastPa = attributesAt(document(), end);
}

// Before an undo the range is still out of the document, so its end may not exist yet: after
// removing paragraph 0 offset 2 to paragraph 3 offset 1, paragraph 3 may be gone. Redo needs both
// ends.
bool FTUndoDelete::positionsExist(bool undoing) const {
    return exists(document(), startPosition) && (undoing || exists(document(), endPosition));
}

void FTUndoDelete::undo() {
    FTDocument& d = document();
    d.deselectAll();
    d.setInsertionPoint(startPosition->clone(), false);
    kept.insert(d, false, false);
    selectRange(d, startPosition, endPosition);
    // Attributes can be set only after the insertion, when the end position's paragraph is there
    // again. If both ends share a paragraph, the last call decides.
    setAttributesAt(d, startPosition, firstPa);
    setAttributesAt(d, endPosition, lastPa);
    d.markAllParagraphsDirty();
}

void FTUndoDelete::redo() { removeRange(document(), startPosition, endPosition); }

// ---- the manager's side ---------------------------------------------------------------------------------

template <typename Item>
void FTUndoManager::saveRemoval(const std::shared_ptr<FTBase>& removed, const std::shared_ptr<FTInsertionPoint>& caret) {
    if (!caret) throwNilObject("caret of a removal");
    FTDocument& d = document();
    const auto at = caret->getOffset();
    // Backspace right after typing removed typed text before the typing step could write
    // it down: the step is written with the removed text put back for a moment.
    if (auto* typing = dynamic_cast<FTUndoTyping*>(peek(0).get());
        typing && typing->isUndoable() && removed && !std::is_same_v<Item, FTUndoForwardDelete>) {
        // The paragraph ends as it was: its layout hint stays that of the removal.
        const auto paragraph = d.getParagraph(at->paragraph);
        // The hint is read before the temporary reinsertion changes the paragraph, and is given
        // back only if the same paragraph object still stands at that index.
        const auto hint = paragraph ? paragraph->composeHint() : FTParagraph::ComposeHint{};
        FTUndoBase::restoreObject(d, removed);
        typing->finish();
        FTUndoBase::removeRange(d, at, d.getInsertionOffset());
        d.setInsertionPoint(at->clone(), false);
        if (paragraph && d.getParagraph(at->paragraph) == paragraph) paragraph->restoreComposeHint(hint);
    }
    // A run goes on only over the empty typing step that follows each of its removals.
    const auto top = peek(0);
    auto* candidate = dynamic_cast<Item*>(peek(1).get());
    const bool overEmptyTyping = dynamic_cast<FTUndoTyping*>(top.get()) && !top->isUndoable();
    // The exact type is compared because a forward-delete step also passes the cast to
    // FTUndoBackspace, which would let the two keys share a run. The null test comes first, as
    // typeid on a null pointer's target throws. A typing step that holds text also ends the run.
    if (!candidate || typeid(*candidate) != typeid(Item) || !overEmptyTyping || newInsertionFlag) {
        auto item = std::make_shared<Item>(this, at);
        appendItem(item);
        candidate = item.get();
    } else {
        // The run keeps only its latest caret: each Backspace moves it back, and undo and redo
        // both start from there.
        candidate->paragraphPosition = at->clone();
    }
    if (removed) candidate->obj.push_back(removed);
}

void FTUndoManager::saveBackspace(const std::shared_ptr<FTBase>& removed, const std::shared_ptr<FTInsertionPoint>& caret) {
    saveRemoval<FTUndoBackspace>(removed, caret);
}

void FTUndoManager::saveForwardDelete(const std::shared_ptr<FTBase>& removed,
                                      const std::shared_ptr<FTInsertionPoint>& caret) {
    saveRemoval<FTUndoForwardDelete>(removed, caret);
}

void FTUndoManager::saveDelete(const QString& name, const QString& content, const std::shared_ptr<FTInsertionOffset>& start,
                               const std::shared_ptr<FTInsertionOffset>& end) {
    saveDelete(name, FTKeptRange::fromXml(content), start, end);
}

void FTUndoManager::saveDelete(const QString& name, const FTKeptRange& content,
                               const std::shared_ptr<FTInsertionOffset>& start,
                               const std::shared_ptr<FTInsertionOffset>& end) {
    // Must run while the range is still in the document, since the step's constructor reads the
    // paragraph attributes from it.
    appendItem(std::make_shared<FTUndoDelete>(this, name, start, end, content));
}
