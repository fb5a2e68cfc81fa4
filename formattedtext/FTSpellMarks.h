#pragma once
// Marks of misspelled words while the user types: when the caret leaves a word, the word
// before and the word after the place it left are judged (true: misspelled) and their runs
// marked or cleared. The judge is the owner's; the editor has no dictionary of its own.
// Nothing is judged while text is selected or while the caret stays within one word.

#include "formattedtext/FTForward.h"

#include <QString>
#include <functional>
#include <memory>

namespace FTSpellMarks {

using Judge = std::function<bool(const QString& word)>;

// The caret moved from oldPosition (unset or null: from nowhere) to newPosition (null:
// nowhere in particular).
void caretMoved(FTDocument& doc, const std::shared_ptr<FTInsertionOffset>& oldPosition,
                const std::shared_ptr<FTInsertionOffset>& newPosition, const Judge& misspelled);
// The word around position judged and marked or cleared; nothing outside a word, in an
// empty paragraph or past the document's end.
void checkWordAt(FTDocument& doc, const std::shared_ptr<FTInsertionOffset>& position, const Judge& misspelled);

}  // namespace FTSpellMarks
