/*
 * Carries out three undoable steps, for page margins, page size and page breaks, and the manager
 * calls that record them. Margins and page size are recorded as a pair around the change: the
 * first call stores the old values in a new step, the second finds that step on the stack and adds
 * the new ones. Undo and redo then apply one set or the other. A page break takes a single call
 * and keeps its positions and the removed XML, from which both directions rebuild the document.
 */
#include "formattedtext/undo/FTUndoPage.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FormattedText.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Exceptions.h"

// ---- margins and page size -------------------------------------------------------------------

FTUndoMargins::FTUndoMargins(FTUndoManager* manager, const QString& name, const FTUtilities::DisplayMargins& margins)
    : FTUndoBase(manager, name), oldMargins(margins) {}

// Margins change the width available to the lines, so every paragraph and page is marked for new
// layout; the manager recomposes once the step has run.
void FTUndoMargins::apply(const FTUtilities::DisplayMargins& margins) {
    document().setDisplayMargins(margins);
    parent->document().markAllParagraphsDirty();
    parent->document().markAllPagesDirty();
}

FTUndoPage::FTUndoPage(FTUndoManager* manager, const QString& name, const FTUtilities::DocumentMargins& size)
    : FTUndoBase(manager, name), oldDocMargins(size) {}

void FTUndoPage::apply(const FTUtilities::DocumentMargins& size) {
    document().setDocumentMargins(size);
    parent->document().markAllParagraphsDirty();
    parent->document().markAllPagesDirty();
    if (auto* control = parent->getControl()) control->invalidateBackground();
}

// ---- page break -----------------------------------------------------------------------------------

FTUndoPageBreak::FTUndoPageBreak(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& start,
                                 const std::shared_ptr<FTInsertionOffset>& end, const QString& removed)
    : FTUndoBase(manager, QStringLiteral("Page Break")) {
    if (!start) throwNilObject("position of a page break");
    startPosition = copyOf(start);
    endPosition = copyOf(end);
    content = removed;
}

// Each direction is checked for the places it is about to use, before anything changes.
bool FTUndoPageBreak::positionsExist(bool undoing) const {
    if (!startPosition->isSet()) return true;  // such a step changes nothing
    const FTDocument& d = document();
    if (!exists(d, startPosition)) return false;
    // Undo joins the break's paragraph with the next; redo removes the replaced text first.
    if (undoing) return d.getParagraph(startPosition->paragraph + 1) != nullptr;
    return content.isEmpty() || exists(d, endPosition);
}

void FTUndoPageBreak::redo() {
    if (!startPosition->isSet()) return;
    FTDocument& d = document();
    d.deselectAll();
    // The selected text goes first, while endPosition still describes the document; after the
    // break is in, it would point elsewhere.
    if (!content.isEmpty() && endPosition) removeRange(d, startPosition, endPosition);
    d.setInsertionPoint(startPosition->clone(), false);
    d.insertPageBreak(startPosition->clone());
    d.markAllPagesDirty();
}

// Reverses redo in opposite order: the paragraphs are joined before the content returns at
// startPosition. With a selection from paragraph 2 to 3, the break leaves paragraphs 2 and 3;
// joining them gives 2, and inserting the content makes 2 and 3 again, so endPosition fits for
// selecting it.
void FTUndoPageBreak::undo() {
    if (!startPosition->isSet()) return;
    FTDocument& d = document();
    d.deselectAll();
    d.combineParagraphs(startPosition->paragraph);
    d.setInsertionPoint(startPosition->clone(), false);
    if (!content.isEmpty()) {
        d.insertXml(content, true, false);
        if (endPosition) selectRange(d, startPosition, endPosition);
    }
    d.markAllPagesDirty();
}

// ---- the manager's side -------------------------------------------------------------------------------

void FTUndoManager::saveOriginalMargins(const QString& name) {
    appendItem(std::make_shared<FTUndoMargins>(this, name, document().getDisplayMargins()));
}

void FTUndoManager::saveNewMargins() {
    // Looks at the top step and the one below, since appendItem may have put an empty typing step
    // over the margins step. Without a match nothing is stored.
    for (FTInt depth = 0; depth < 2; ++depth)
        if (auto* item = dynamic_cast<FTUndoMargins*>(peek(depth).get())) {
            item->setNewContent(document().getDisplayMargins());
            return;
        }
}

void FTUndoManager::saveOriginalPage(const QString& name) {
    appendItem(std::make_shared<FTUndoPage>(this, name, document().getDocumentMargins()));
}

void FTUndoManager::saveNewPage() {
    // The same two-step search as in saveNewMargins, for the page size step.
    for (FTInt depth = 0; depth < 2; ++depth)
        if (auto* item = dynamic_cast<FTUndoPage*>(peek(depth).get())) {
            item->setNewContent(document().getDocumentMargins());
            return;
        }
}

void FTUndoManager::savePageBreak(const std::shared_ptr<FTInsertionOffset>& start,
                                  const std::shared_ptr<FTInsertionOffset>& end, const QString& content) {
    appendItem(std::make_shared<FTUndoPageBreak>(this, start, end, content));
}
