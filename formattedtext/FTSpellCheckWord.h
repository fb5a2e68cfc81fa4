#pragma once
// One misspelled word as the owner's spell checker reports it: the 1-based positions of
// its first and last character within the paragraph text it was given.

#include "formattedtext/FTForward.h"

struct FTSpellCheckWord {
    FTSpellCheckWord() = default;
    FTSpellCheckWord(FTInt start, FTInt end) : wordStart(start), wordEnd(end) {}
    FTInt wordStart = 0;
    FTInt wordEnd = 0;
};
