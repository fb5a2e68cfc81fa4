/*
 * Swaps a range of the document between two stored XML texts and records such changes for the
 * manager. A character change arrives complete through saveContent. A paragraph change takes two
 * calls around the edit: saveOriginalParagraph stores the text before it, and saveNewParagraph
 * finds that step again and adds the text after it. Until the second call the step's new text is
 * empty.
 */
#include "formattedtext/undo/FTUndoContent.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "formattedtext/undo/FTUndoTyping.h"
#include "platform/Exceptions.h"

FTUndoContent::FTUndoContent(FTUndoManager* manager, const QString& name) : FTUndoBase(manager, name) {}

FTUndoContent::FTUndoContent(FTUndoManager* manager, const QString& name,
                             const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end, const QString& before,
                             const QString& after)
    : FTUndoBase(manager, name), originalContent(before), newContent(after) {
    if (!start || !end) throwNilObject("range of a content change");
    startPosition = start->clone();
    endPosition = end->clone();
}

bool FTUndoContent::positionsExist(bool) const {
    return exists(document(), startPosition) && exists(document(), endPosition);
}

// The order matters: removeRange puts the caret at the start, insertXml fills in there, and only
// then do both stored ends lie in the document again for the selection.
void FTUndoContent::changeContent(const QString& text, bool withAttributes) {
    FTDocument& d = document();
    removeRange(d, startPosition, endPosition);
    d.insertXml(text, withAttributes, false);
    selectRange(d, startPosition, endPosition);
}

FTUndoParagraph::FTUndoParagraph(FTUndoManager* manager, const QString& name,
                                 const std::shared_ptr<FTInsertionOffset>& start,
                                 const std::shared_ptr<FTInsertionOffset>& end)
    : FTUndoContent(manager, name) {
    if (!start || !end) throwNilObject("range of a paragraph change");
    const FTDocument& d = document();
    // Start and end are cloned separately because the caller may pass one object for both. A caret
    // at offset 4 of a 10-character paragraph becomes the range 0 to 10; with a shared object the
    // second offset would overwrite the first.
    startPosition = start->clone();
    startPosition->offset = 0;
    endPosition = end->clone();
    const auto last = d.getParagraph(endPosition->paragraph);
    if (!last || !d.getParagraph(startPosition->paragraph)) throwOutOfBounds(endPosition->paragraph, d.getParagraphCount());
    endPosition->offset = last->getLength();
    originalContent = d.getXML(startPosition, endPosition);
}

// Reads through the positions fixed at construction, so the edit in between must leave the
// paragraph count and the last paragraph's length as they were.
void FTUndoParagraph::setNewContent() { newContent = document().getXML(startPosition, endPosition); }

// ---- the manager's side ------------------------------------------------------------------------

void FTUndoManager::saveContent(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                                const std::shared_ptr<FTInsertionOffset>& end, const QString& before,
                                const QString& after) {
    appendItem(std::make_shared<FTUndoContent>(this, name, start, end, before, after));
}

void FTUndoManager::saveOriginalParagraph(const QString& name) {
    FTDocument& d = document();
    std::shared_ptr<FTInsertionOffset> start, end;
    if (d.isSelected())
        d.getSelectionRange(start, end);
    else
        start = end = d.getInsertionOffset();
    appendItem(std::make_shared<FTUndoParagraph>(this, name, start, end));
}

void FTUndoManager::saveOriginalParagraph(const QString& name, FTInt firstParagraph, FTInt lastParagraph) {
    FTDocument& d = document();
    // Offset 0 is enough for both ends, as the step's constructor widens them to whole paragraphs.
    appendItem(std::make_shared<FTUndoParagraph>(this, name, d.newInsertionOffset(firstParagraph, 0),
                                                 d.newInsertionOffset(lastParagraph, 0)));
}

void FTUndoManager::saveNewParagraph() {
    // With a selection the paragraph step is on top; without one, appendItem has put an empty
    // typing step above it, so it is at depth 1. If neither place holds one, nothing is recorded.
    for (FTInt depth = 0; depth < 2; ++depth)
        if (auto* item = dynamic_cast<FTUndoParagraph*>(peek(depth).get())) {
            item->setNewContent();
            return;
        }
}
