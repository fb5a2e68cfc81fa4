// Words and hyperlinks: the word around an offset, the targets of word-wise caret moves,
// whether two offsets lie in one word, the full extent of a hyperlink, the word count,
// reading the selection aloud, and the document's spell checking.
//
// A word is a stretch of characters that are no word dividers (FTUtilities::isWordDivider:
// letters, digits, the apostrophe and everything above code 127). Within a paragraph's
// text tabs and non-text items read as dividers, so a word never spans them or a
// paragraph end; the word-wise move walks the text with items read as code 0 and lets
// them join the word next to them.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTimers.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

namespace {

using Position = std::shared_ptr<FTInsertionOffset>;

using FTUtilities::isWordDividerAt;

// Characters as the word-wise move tells them apart.
bool isSeparator(const QString& c) { return FTUtilities::isWordDivider(c) && c != QChar(0); }
bool isWordCharacter(const QString& c) { return !c.isEmpty() && (c == QChar(0) || !FTUtilities::isWordDivider(c)); }

}  // namespace

bool FTDocument::findWordBoundaryAtOffset(const Position& offset, Position& start, Position& end) const {
    if (!offset || !offset->isSet()) return false;
    if (!start || !start->isSet()) start = offset->clone();
    if (!end || !end->isSet()) end = offset->clone();
    const auto p = getParagraph(offset->paragraph);
    if (!p) return false;
    const std::u32string text = p->getPositionText();
    const FTInt length = FTInt(text.size());
    const FTInt n = offset->offset;
    if (n < 1 || n >= length || isWordDividerAt(text, n) || isWordDividerAt(text, n + 1)) return false;
    start->offset = n;
    end->offset = n;
    for (FTInt i = n; i <= length && !isWordDividerAt(text, i); ++i) end->offset = i;
    for (FTInt k = n; k >= 0; --k) {
        start->offset = k;
        if (isWordDividerAt(text, k)) break;
    }
    return true;
}

bool FTDocument::findWordBoundaryAtInsertion(Position& start, Position& end) const {
    return findWordBoundaryAtOffset(getInsertionOffset(), start, end);
}

Position FTDocument::findWordBoundaryAtInsertion(bool forward, bool skip) const {
    Position p = getInsertionOffset();
    const auto atLimit = [&] { return forward ? p->isEnd() : p->isBeginning(); };
    const auto step = [&] {
        if (auto moved = p->plus(forward ? 1 : -1)) p = moved;
    };
    const auto read = [&] { return getCharacter(*p); };
    // A step onto a paragraph's end steps once more (the end has no character).
    const auto stepOverEnd = [&](QString& c) {
        if (!c.isEmpty()) return false;
        step();
        if (atLimit()) return true;
        c = read();
        return false;
    };
    if (atLimit()) return p;
    if (!forward) step();  // the character read is the one before the caret
    QString c = read();
    if (stepOverEnd(c)) return p;
    while (isSeparator(c)) {
        if (atLimit()) return p;
        step();
        c = read();
        if (stepOverEnd(c)) return p;
    }
    while (isWordCharacter(read())) {
        step();
        if (atLimit()) return p;
    }
    if (skip) {
        c = read();
        if (stepOverEnd(c)) return p;
        while (FTUtilities::isWordDivider(c)) {
            if (atLimit()) return p;
            step();
            c = read();
            if (stepOverEnd(c)) return p;
        }
    }
    if (forward) return p;
    const auto after = p->plus(1);
    return after ? after : p;
}

bool FTDocument::inSameWord(const FTInsertionOffset& first, const FTInsertionOffset& second) const {
    if (!first.isSet() || !second.isSet() || first.paragraph != second.paragraph) return false;
    if (first.offset == second.offset) return true;
    const auto p = getParagraph(first.paragraph);
    if (!p) throwNilObject("paragraph of a position");
    const std::u32string text = p->getPositionText();
    const FTInt lo = std::min(first.offset, second.offset), hi = std::max(first.offset, second.offset);
    for (FTInt i = lo + 1; i <= hi; ++i)
        if (isWordDividerAt(text, i)) return false;
    return true;
}

namespace {

// Walks the runs of one link target from the item at firstItem of paragraph `from`
// onward (forward) or backward, across tabs, pictures, empty runs and paragraph ends, and
// moves `edge` to the far end of every run met with the same target (letter case
// ignored); the first run with another target, or none, ends the walk.
void followLink(const FTDocument& d, FTInt from, FTInt firstItem, const QString& link, bool forward,
                FTInsertionOffset& edge) {
    const FTInt step = forward ? 1 : -1;
    for (FTInt i = from; i >= 0 && i < d.getParagraphCount(); i += step) {
        const auto& p = d.paragraphs[size_t(i)];
        p->updatePositions(false);
        FTInt k = i == from ? std::min(firstItem, p->getItemCount() - 1) : (forward ? 0 : p->getItemCount() - 1);
        for (; k >= 0 && k < p->getItemCount(); k += step) {
            const auto* run = dynamic_cast<const FTStyleRun*>(p->items[size_t(k)].get());
            if (!run || run->getLength() == 0) continue;
            if (run->extras().HyperLink.isEmpty() || !Text::equalsIgnoreCase(run->extras().HyperLink, link)) return;
            edge.paragraph = i;
            edge.offset = forward ? run->getEndPosition() : run->getStartPosition() - 1;
        }
    }
}

}  // namespace

bool FTDocument::findHyperLinkBoundaryAtOffset(const Position& offset, Position& start, Position& end) const {
    if (!offset) throwNilObject("position");
    const auto linkRunAt = [&](FTInt delta) -> std::shared_ptr<FTStyleRun> {
        const auto at = offset->plus(delta);
        auto r = at ? std::dynamic_pointer_cast<FTStyleRun>(getObjectAtOffset(*at)) : nullptr;
        return r && r->isHyperlink() ? r : nullptr;
    };
    std::shared_ptr<FTStyleRun> run = getCurrentStyleRun();
    if (!run || !run->isHyperlink()) run = linkRunAt(1);
    if (!run) run = linkRunAt(-2);
    if (!run) return false;
    start = offset->clone();
    end = offset->clone();
    start->offset = run->getStartPosition() - 1;
    end->offset = run->getEndPosition();
    const auto here = offset->getParagraph();
    if (!here) throwNilObject("paragraph of a position");
    const FTInt a = findParagraphIndex(here->getId());
    const FTInt firstItem = here->findItem(run->getStartPosition(), false);
    followLink(*this, a, firstItem, run->extras().HyperLink, true, *end);
    followLink(*this, a, firstItem, run->extras().HyperLink, false, *start);
    return true;
}

FTInt FTDocument::getWordCount() const {
    FTInt sum = 0;
    for (const auto& p : paragraphs) sum += p->getWordCount();
    return sum;
}

void FTDocument::speak() const {
    if (!isSelected()) return;
    Position start, end;
    getSelectionRange(start, end);
    if (auto* c = getControl()) c->speakText(getText(start, end), true);
}

// ---- spelling ------------------------------------------------------------------------------------------

void FTDocument::checkSpelling(bool inBackground) {
    if (inBackground) {
        if (spellCheckTimer) spellCheckTimer->restart();
        return;
    }
    for (FTInt i = 0; i < getParagraphCount(); ++i) paragraphs[size_t(i)]->spellCheckParagraph(true);
}

void FTDocument::clearMisspelledIndicators() {
    for (const auto& p : paragraphs) p->clearMisspelledIndicators();
}
