// Live spell check: the owner answers whether a word is misspelled (SpellCheckWord); the
// control asks when the caret leaves a word and marks or clears that word. The control
// has no dictionary of its own.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"

void FormattedText::checkSpellingLive(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                                      const std::shared_ptr<FTInsertionOffset>& newPosition) {
    if (!SpellCheckWhileTyping || !doc || !oldPosition || !oldPosition->isSet()) return;
    if (doc->isSelected()) return;
    if (newPosition && doc->inSameWord(*oldPosition, *newPosition)) return;
    checkSpellingLiveWord(oldPosition->minus(1));
    checkSpellingLiveWord(oldPosition->plus(1));
}

void FormattedText::checkSpellingLiveWord(const std::shared_ptr<FTInsertionOffset>& position) {
    if (!position || !doc || position->paragraph >= doc->getParagraphCount()) return;
    const auto paragraph = position->getParagraph();
    if (!paragraph || paragraph->getLength() == 0) return;
    std::shared_ptr<FTInsertionOffset> start, end;
    if (!doc->findWordBoundaryAtOffset(position, start, end) || !start || !end) return;
    const QString word = doc->getText(start, end);
    const bool misspelled = SpellCheckWord ? SpellCheckWord(word) : false;
    if (const auto p = doc->getParagraph(start->paragraph)) p->changeMisspelledWord(start->offset + 1, end->offset, misspelled);
}
