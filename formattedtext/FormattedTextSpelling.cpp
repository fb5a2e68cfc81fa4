// Live spell check: the owner answers whether a word is misspelled (SpellCheckWord); the
// control asks when the caret leaves a word, and FTSpellMarks marks or clears that word.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTSpellMarks.h"

namespace {
// The owner's judge; a word is spelled right while it has none.
FTSpellMarks::Judge judgeOf(const FormattedText& control) {
    return [&control](const QString& word) { return control.SpellCheckWord ? control.SpellCheckWord(word) : false; };
}
}  // namespace

void FormattedText::checkSpellingLive(const std::shared_ptr<FTInsertionOffset>& oldPosition,
                                      const std::shared_ptr<FTInsertionOffset>& newPosition) {
    if (!SpellCheckWhileTyping || !mDoc) return;
    FTSpellMarks::caretMoved(*mDoc, oldPosition, newPosition, judgeOf(*this));
}
