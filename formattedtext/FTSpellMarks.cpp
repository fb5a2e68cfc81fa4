/*
 * Rejudges the words around a place the caret has left, passing each word's text to the caller's
 * judge and storing the verdict on its paragraph, so a corrected word loses its mark.
 */
#include "formattedtext/FTSpellMarks.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"

void FTSpellMarks::caretMoved(FTDocument& doc, const std::shared_ptr<FTInsertionOffset>& oldPosition,
                              const std::shared_ptr<FTInsertionOffset>& newPosition, const Judge& misspelled) {
    if (!oldPosition || !oldPosition->isSet()) return;
    if (doc.isSelected()) return;
    // A null new position counts as leaving the word, so the check still runs.
    if (newPosition && doc.inSameWord(*oldPosition, *newPosition)) return;
    // One step to each side reaches both words when the caret stood between them; inside one word,
    // both steps may judge it twice, harmlessly.
    checkWordAt(doc, oldPosition->minus(1), misspelled);
    checkWordAt(doc, oldPosition->plus(1), misspelled);
}

void FTSpellMarks::checkWordAt(FTDocument& doc, const std::shared_ptr<FTInsertionOffset>& position,
                               const Judge& misspelled) {
    if (!position || position->paragraph >= doc.getParagraphCount()) return;
    const auto paragraph = position->getParagraph();
    if (!paragraph || paragraph->getLength() == 0) return;
    std::shared_ptr<FTInsertionOffset> start, end;
    if (!doc.findWordBoundaryAtOffset(position, start, end) || !start || !end) return;
    const bool marked = misspelled(doc.getText(start, end));
    // Offsets count the characters before a position, while the marked range is 1-based and
    // inclusive: offsets 4 and 8 mark characters 5 to 8.
    if (const auto p = doc.getParagraph(start->paragraph))
        p->changeMisspelledWord(start->offset + 1, end->offset, marked);
}
