/*
 * Searches paragraph by paragraph, and replaces through the document's own selection and
 * insertion. Both functions first fill in missing range ends and refuse a range whose start is not
 * before its end. replaceAll also takes the XML of the affected paragraphs before and after its
 * edits, and hands both to the undo history.
 */
#include "formattedtext/FTTextSearch.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <algorithm>

namespace {

using FTTextSearch::Position;

// The range's defaults: the document's start and end.
void defaultRange(FTDocument& d, Position& start, Position& end) {
    // Positions need a shared pointer to the document, and d is only a reference, so it comes from
    // the insertion offset's weak one.
    const auto self = d.getInsertionOffset()->doc.lock();
    if (!start) start = std::make_shared<FTInsertionOffset>(self, 0, 0, false);
    if (!end) {
        const FTInt last = d.getParagraphCount() - 1;
        end = std::make_shared<FTInsertionOffset>(self, last, d.getParagraph(last)->getLength(), false);
    }
}

}  // namespace

bool FTTextSearch::find(FTDocument& d, const QString& text, Position start, Position end, Position& foundStart,
                        Position& foundEnd) {
    if (text.isEmpty()) return false;
    defaultRange(d, start, end);
    if (start->compare(end.get()) >= 0) return false;
    const FTInt length = FTInt(text.size());
    for (FTInt p = start->paragraph; p <= end->paragraph && p < d.getParagraphCount(); ++p) {
        const QString content = d.getParagraph(p)->getText(true);
        const qsizetype w = content.indexOf(text, p == start->paragraph ? start->offset : 0);
        if (w < 0) continue;
        // This is the earliest match in the last paragraph, so later ones would end even further
        // on. With the end at 10, a match of 3 at 8 ends at 11 and is refused.
        if (p == end->paragraph && w + length > end->offset) break;
        foundStart = d.newInsertionOffset(p, w);
        foundEnd = d.newInsertionOffset(p, w + length);
        return true;
    }
    foundStart.reset();
    foundEnd.reset();
    return false;
}

bool FTTextSearch::replaceAll(FTDocument& d, FTUndoManager& history, const QString& text, const QString& replacement,
                              Position start, Position end) {
    if (text.isEmpty()) return false;
    defaultRange(d, start, end);
    if (start->compare(end.get()) >= 0) return false;
    history.finishTop();
    // The whole paragraphs of the range are recorded as one step.
    const FTInt first = start->paragraph, last = std::min(end->paragraph, d.getParagraphCount() - 1);
    const auto blockStart = d.newInsertionOffset(first, 0);
    const auto blockEnd = d.newInsertionOffset(last, d.getParagraph(last)->getLength());
    // Must be taken before the loop, while the paragraphs still hold their old text; the same goes
    // for the attributes below.
    const QString before = d.getXML(blockStart, blockEnd);
    FTUtilities::ParagraphAttributes attributes = d.getParagraph(first)->getParagraphAttributes();
    const FTInt findLength = FTInt(text.size()), replacementLength = FTInt(replacement.size());
    FTInt endOffset = end->offset;
    bool changed = false;
    {
        FTUndoManager::RecordedAction action(history);
        for (FTInt p = first; p <= last; ++p) {
            FTInt from = p == first ? start->offset : 0;
            for (;;) {
                // Read again on each round, because the previous replacement changed the
                // paragraph.
                const QString content = d.getParagraph(p)->getText(true);
                const qsizetype w = content.indexOf(text, from);
                if (w < 0 || (p == last && w + findLength > endOffset)) break;
                d.selectSegment(p, w, p, w + findLength);
                d.insertString(replacement);
                changed = true;
                // The range's end moves with the text before it: replacing 1 character by 3 turns
                // an end of 5 into 7.
                if (p == last) endOffset += replacementLength - findLength;
                // Without this step, replacing "a" by "aa" would find its own result for ever.
                from = w + replacementLength;
            }
        }
    }
    if (changed) {
        // The end is measured anew, since the last paragraph's length may have changed; blockEnd
        // keeps the old one.
        const auto after = d.newInsertionOffset(last, d.getParagraph(last)->getLength());
        history.saveCustomInsertion(QStringLiteral("Replace All"), blockStart, blockEnd, after, before,
                                    d.getXML(blockStart, after), attributes);
    }
    return true;
}
