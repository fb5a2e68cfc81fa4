#pragma once
// The measuring caches behind FTUtilities' font functions (FTUtilities.cpp): the metrics
// of fonts and the advances of short texts. Read by tests and diagnostics.

#include <QtGlobal>

namespace FTUtilities {
// Advances held now, both generations together; never more than twice the generation.
qsizetype cachedAdvanceCount();
// Entries of one generation, and the longest text (QChars) whose advance is kept.
qsizetype advanceGenerationSize();
qsizetype longestCachedAdvanceText();
// Empties the font and advance caches; done by itself when the font database changes.
void clearFontCaches();
}  // namespace FTUtilities
