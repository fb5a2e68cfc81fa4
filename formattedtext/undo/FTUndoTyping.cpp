/*
 * Turns keystrokes into undo steps and replays them. The manager's saveTyping functions decide
 * whether a key joins the step on top of the undo stack or starts a new one, and addKey then files
 * it in a span of that step. Spans hold positions only until completeLastItem reads their text
 * from the document, so that read has to come before undo deletes the text. Undo works from the
 * recorded positions, while redo works from the kept text and the caret.
 */
#include "formattedtext/undo/FTUndoTyping.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/undo/FTKeptRange.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "formattedtext/undo/FTUndoPaste.h"
#include "platform/Text.h"

namespace {
// Only a text equal to this one character makes a Return span; a longer text that merely contains
// it is filed as ordinary text.
const QString kReturn = QStringLiteral("\r");
}  // namespace

// ---- spans ---------------------------------------------------------------------------------------

FTUndoContentItem::FTUndoContentItem(const std::shared_ptr<FTInsertionOffset>& offset, bool isReturn)
    : startOffset(offset ? offset->clone() : nullptr), isReturn(isReturn) {}

void FTUndoContentItem::setContent(const FTKeptRange& text) {
    content = text;
    hasTyping = true;
    captured = true;
}

// Keeps the latest insertion, not the span's total length. Typing "abc" key by key from offset 5
// ends with endOffset 7 and endLength 1, so getEnd gives 8. Clearing captured makes
// completeLastItem read the grown text again.
void FTUndoContentItem::setEndPosition(const std::shared_ptr<FTInsertionOffset>& offset, FTInt insertedLength) {
    endOffset = offset ? offset->clone() : nullptr;
    endLength = std::max<FTInt>(insertedLength, 1);
    hasTyping = true;
    captured = false;
}

std::shared_ptr<FTInsertionOffset> FTUndoContentItem::getEnd() const {
    return endOffset ? endOffset->plus(endLength) : nullptr;
}

// ---- the step ------------------------------------------------------------------------------------

FTUndoTyping::FTUndoTyping(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& offset)
    : FTUndoBase(manager, QStringLiteral("Typing")) {
    contents.push_back(std::make_shared<FTUndoContentItem>(offset, false));
}

// A non-null replacedStart is what marks the step as replacing a selection, so with either end
// missing nothing is set at all.
void FTUndoTyping::setReplaced(const std::shared_ptr<FTInsertionOffset>& start,
                               const std::shared_ptr<FTInsertionOffset>& end, FTReplacedRange range) {
    if (!start || !end) return;
    replacedStart = start->clone();
    replacedEnd = end->clone();
    replaced = std::move(range);
}

// A new step holds one text span without typing and is not undoable; startNewInsertion discards
// such a step instead of finishing it.
bool FTUndoTyping::isUndoable() const {
    if (replacesSelection()) return true;
    if (contents.empty()) return false;
    if (contents.size() > 1) return true;
    return contents.front()->isReturn || contents.front()->hasContent();
}

// A Return first closes the text span before it, which also drops the untouched span a new step
// begins with. Keys "a", "b", Return, "c" give the spans "ab", Return, "c"; a step opened by
// Return starts with a Return span.
void FTUndoTyping::addKey(const std::shared_ptr<FTInsertionOffset>& offset, const QString& text, FTInt length) {
    if (text == kReturn) {
        completeLastItem();
        contents.push_back(std::make_shared<FTUndoContentItem>(offset, true));
    } else if (contents.empty() || contents.back()->isReturn) {
        contents.push_back(std::make_shared<FTUndoContentItem>(offset, false));
    }
    contents.back()->setEndPosition(offset, length);
}

// A step that has received no key has no end point, so this is false for it even at its own start
// position.
bool FTUndoTyping::continuesAt(const FTInsertionOffset& offset) const {
    if (contents.empty()) return false;
    const auto& last = *contents.back();
    // A Return went in at its start: the next character comes at the new paragraph's start.
    const auto next = last.isReturn ? (last.startOffset ? last.startOffset->plus(1) : nullptr) : last.getEnd();
    return next && next->paragraph == offset.paragraph && next->offset == offset.offset;
}

void FTUndoTyping::completeLastItem() {
    if (contents.empty()) return;
    const auto& last = contents.back();
    if (last->isReturn) return;
    if (!last->hasEndPoint()) {
        contents.pop_back();
        return;
    }
    // Nothing was typed since the last capture, so the kept text still matches and the document
    // need not be read again.
    if (last->captured) return;
    const auto d = getDocument();
    if (!d) return;
    last->setContent(FTKeptRange::of(*d, last->startOffset, last->getEnd()));
}

namespace {

// The spans' extent: Return spans before the first text span (lead) and after the last (trail).
struct Extent {
    size_t lead = 0, trail = 0;
    bool hasText = false;
};

// For the spans Return, Return, "ab", Return, "c", Return this gives lead 2 and trail 1; the
// Return between the texts is in neither count. With Returns alone, lead covers them all and trail
// stays 0, so lead + trail never counts a span twice.
Extent extentOf(const std::vector<std::shared_ptr<FTUndoContentItem>>& spans) {
    Extent e;
    while (e.lead < spans.size() && spans[e.lead]->isReturn) ++e.lead;
    e.hasText = e.lead < spans.size();
    if (e.hasText)
        while (e.trail < spans.size() && spans[spans.size() - 1 - e.trail]->isReturn) ++e.trail;
    return e;
}

}  // namespace

// The two directions need different positions. The replaced range's end is checked only for redo,
// because before an undo that range is out of the document; the typed text's ends are checked only
// for undo, because before a redo the text is not there yet.
bool FTUndoTyping::positionsExist(bool undoing) const {
    if (mLost) return false;
    const FTDocument& d = document();
    if (replacesSelection()) {
        if (!exists(d, replacedStart)) return false;
        if (!undoing && !exists(d, replacedEnd)) return false;
    }
    if (contents.empty()) return true;
    if (!exists(d, contents.front()->startOffset)) return false;
    if (!undoing) return true;
    const Extent e = extentOf(contents);
    if (!e.hasText) return true;
    const auto& first = contents[e.lead];
    const auto& last = contents[contents.size() - 1 - e.trail];
    return exists(d, first->startOffset) && exists(d, last->endOffset) && last->getEnd();
}

void FTUndoTyping::undo() {
    FTDocument& d = document();
    d.deselectAll();
    // The spans can be empty: a selection replaced by no text leaves only the unused first span,
    // which completeLastItem drops.
    if (!contents.empty()) {
        const Extent e = extentOf(contents);
        if (e.hasText) {
            const auto& first = contents[e.lead];
            const auto& last = contents[contents.size() - 1 - e.trail];
            d.deleteSegment(first->startOffset->clone(), last->getEnd());
        }
        const FTInt at = contents.front()->startOffset->paragraph;
        // The index stays the same for every join, since each one draws the following paragraph
        // into this one. With lead 2 and trail 1 from paragraph 3, three joins at 3 leave a single
        // paragraph there.
        for (size_t i = 0; i < e.lead + e.trail; ++i) d.combineParagraphs(at);
        if (const auto p = d.getParagraph(at)) d.setInsertionPoint(p, contents.front()->startOffset->offset, false);
    }
    if (!replacesSelection()) return;
    // The selection the typing replaced comes back where it stood, selected.
    replaced.putBack(d, replacedStart, replacedEnd, false, false);
    selectRange(d, replacedStart, replacedEnd);
}

void FTUndoTyping::removeReplaced(FTDocument& d, bool selected) {
    // Paragraphs this step already holds are added to the free room, so they do not count against
    // their own removal. Without a manager the room is 0.
    const FTInt room = parent ? parent->keptParagraphRoom() + replaced.heldCount() : 0;
    mLost = !replaced.remove(d, replacedStart, replacedEnd, selected, room);
}

void FTUndoTyping::redo() {
    FTDocument& d = document();
    d.deselectAll();
    // The range has to go first: the spans were typed with it gone, and their start position
    // refers to that state.
    if (replacesSelection()) removeReplaced(d, false);
    if (contents.empty()) return;
    // Only the first span's position is used; each later span goes in at the caret the one before
    // it left.
    d.setInsertionPoint(contents.front()->startOffset->clone(), false);
    for (size_t i = 0; i < contents.size(); ++i) redoItem(i);
}

void FTUndoTyping::redoItem(size_t index) {
    FTDocument& d = document();
    const auto& span = contents[index];
    if (span->isReturn)
        d.insertString(kReturn);
    else
        span->getContent().insert(d, true, false);
}

// ---- the manager's side ---------------------------------------------------------------------------

void FTUndoManager::saveTyping(const QString& text, const std::shared_ptr<FTInsertionOffset>& offset) {
    saveTyping(text, offset, nullptr, FTReplacedRange());
}

void FTUndoManager::saveTypingOver(const QString& text, const std::shared_ptr<FTInsertionOffset>& start,
                                   const std::shared_ptr<FTInsertionOffset>& end, const FTKeptRange& replaced) {
    if (!start || !end) return;
    saveTyping(text, start, end, FTReplacedRange(replaced));
}

// False means the caller still has the selection to deal with; true means it is already out of the
// document. The range is captured and recorded before removal, because afterwards there would be
// nothing left to read.
bool FTUndoManager::saveTypingOverRemoving(const QString& text, const std::shared_ptr<FTInsertionOffset>& start,
                                           const std::shared_ptr<FTInsertionOffset>& end) {
    FTDocument& d = document();
    if (!start || !end || !d.isSelected() || !FTReplacedRange::canKeep(d, start, end, keptParagraphRoom())) return false;
    saveTyping(text, start, end, FTReplacedRange::of(d, start, end, keptParagraphRoom()));
    auto* top = dynamic_cast<FTUndoTyping*>(peek(0).get());
    if (!top || !top->replacesSelection()) {
        // No step holds the ends: a step that kept only them could not bring the range back.
        clear();
        return false;
    }
    top->removeReplaced(d, true);
    return true;
}

// Counts over both stacks, since undone steps hold paragraphs too. Typing steps hold replaced
// ones; paste steps can hold replaced and inserted ones.
FTInt FTUndoManager::keptParagraphCount() const {
    FTInt count = 0;
    for (const auto* stack : {&undoStack, &redoStack})
        for (const auto& item : *stack)
            if (const auto* typing = dynamic_cast<const FTUndoTyping*>(item.get()))
                count += typing->replaced.heldCount();
            else if (const auto* paste = dynamic_cast<const FTUndoPaste*>(item.get()))
                count += paste->selectedContent.heldCount() + FTInt(paste->insertedParagraphs.size());
    return count;
}

void FTUndoManager::saveTyping(const QString& text, const std::shared_ptr<FTInsertionOffset>& offset,
                               const std::shared_ptr<FTInsertionOffset>& replacedEnd, FTReplacedRange replaced) {
    if (!offset) return;
    const QString prepared = FTUtilities::prepareText(text);
    // Empty text still counts when a selection is replaced: the step then records the removal
    // alone, and no key is added below.
    if (prepared.isEmpty() && !replacedEnd) return;
    const FTInt length = prepared == QStringLiteral("\r") ? 1 : CodePoints::length(prepared);
    auto* top = dynamic_cast<FTUndoTyping*>(peek(0).get());
    // Typing over a selection always starts a step of its own, which keeps the selection.
    if (replacedEnd || !top || !top->isUndoable() || !top->continuesAt(*offset)) {
        startNewInsertion(offset);
        top = dynamic_cast<FTUndoTyping*>(peek(0).get());
        if (top && replacedEnd) top->setReplaced(offset, replacedEnd, std::move(replaced));
    }
    if (top && !prepared.isEmpty()) top->addKey(offset, prepared, length);
    // Redoing a later step after this typing would replay it at positions the typing moved.
    redoStack.clear();
}

// The finished top step reads its text now, while its positions still fit the document. An unused
// one is popped, so two caret moves in a row do not pile up empty steps.
void FTUndoManager::startNewInsertion(const std::shared_ptr<FTInsertionOffset>& offset) {
    if (const auto top = peek(0)) {
        if (top->isUndoable())
            top->finish();
        else
            pop();
    }
    appendItem(std::make_shared<FTUndoTyping>(this, offset));
    newInsertionFlag = true;
}

// The zero position is only a placeholder. The next key finds this step not undoable, and
// saveTyping replaces it with one at the key's real position.
void FTUndoManager::startNewInsertion() { startNewInsertion(document().newInsertionOffset(0, 0)); }
