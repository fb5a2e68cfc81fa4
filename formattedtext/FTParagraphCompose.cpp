// Line breaking: a dirty paragraph is broken into composed lines, greedily, line by line.
//
// Widths are points at scale 1 (inches x 72); neither zoom nor resolution moves a break.
// A line is measured item by item from its start until the wrap width is reached; the
// item that crosses it is searched inside (a run's seek: the last character that fits,
// carried over the spaces after it, never fewer than one character); the end then moves
// to a break point by the alignment (trimEndPosition), and the range goes into a new line
// (getSubRun: runs taken whole and pictures shared with the paragraph, runs cut to the line
// and other items copied).
//
// Invariants kept here: consecutive lines cover the paragraph's characters without gap
// or overlap, each line's paragraphOffset being the position of its first character; a
// composed paragraph holds at least one line (an empty one at offset 0 when it has no
// characters); every parse advances by at least one character, and widths below
// kMinWrapWidth are raised to it, so composition always ends.
//
// The compose hint (an insertion's caret offset) lets composition keep the lines before
// the one ahead of the edited line; it is honoured only when the insertion was the one
// change since the last composition (see setComposeLinesHint and makeDirty).

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTOwner.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>

namespace {

bool isSpaceCode(char32_t c) { return c <= 32; }

// Widths from inches: snapped to 1/1024 point, so that decimal inches (6.3 x 72 reads
// 453.59999...) do not lose a whole point when a width is cut to an integer.
double snapped(double points) { return std::round(points * 1024.0) / 1024.0; }

}  // namespace

void FTParagraph::setComposeLinesHint(FTInt offset) {
    if (composeHintBlocked) return;
    // An insertion at the offset: the characters after it are those that followed it in
    // the composed lines.
    setComposeLinesHint(offset, lines().empty() ? -1 : coveredLength() - offset);
}

void FTParagraph::setComposeLinesHint(FTInt offset, FTInt unchangedTail) {
    // A hint speaks of the change that made the paragraph dirty; a clean one has none.
    if (composeHintBlocked || !dirty) return;
    LayoutCaches& caches = layoutCaches();
    // A hint already given for this composition: both changes lie between the two.
    const bool second = caches.characterInsertionPoint >= 0;
    caches.characterInsertionPoint = std::int32_t(second ? std::min<FTInt>(caches.characterInsertionPoint, offset) : offset);
    if (unchangedTail < 0 || (second && caches.keptTail < 0)) caches.keptTail = -1;
    else caches.keptTail = std::int32_t(second ? std::min<FTInt>(caches.keptTail, unchangedTail) : unchangedTail);
}

void FTParagraph::restartComposeLinesHint(FTInt offset, FTInt unchangedTail) {
    composeHintBlocked = false;
    forget(&LayoutCaches::characterInsertionPoint);
    setComposeLinesHint(offset, unchangedTail < 0 ? -1 : unchangedTail);
}

FTParagraph::ComposeHint FTParagraph::composeHint() const {
    ComposeHint h;
    if (mLayoutData) {
        h.offset = mLayoutData->characterInsertionPoint;
        h.tail = mLayoutData->keptTail;
    }
    h.blocked = composeHintBlocked;
    h.dirty = dirty;
    return h;
}

void FTParagraph::restoreComposeHint(const ComposeHint& hint) {
    // Only over the same state of dirt: a composition in between used the hint up.
    if (!dirty || !hint.dirty) return;
    composeHintBlocked = hint.blocked;
    if (hint.offset >= 0 || mLayoutData) {
        LayoutCaches& caches = layoutCaches();
        caches.characterInsertionPoint = hint.offset;
        caches.keptTail = hint.tail;
    }
}

FTInt FTParagraph::coveredLength() const {
    if (lines().empty()) return 0;
    const auto& last = lines().back();
    return last->getParagraphOffset() - 1 + last->getLength();
}

bool FTParagraph::keepLaterLines(std::vector<std::shared_ptr<FTLine>>& earlier, FTInt position, FTInt delta,
                                 FTInt tailStart, FTInt unchangedFrom) {
    // Only from a character of the unchanged end, where an earlier line began, in an item
    // that lies in it whole (the same item as before, measured alike) or in the run the
    // change lies in (see continuesRun).
    if (earlier.empty() || position < tailStart || position <= 1) return false;
    FTInt index = 0, offset = 0;
    findRunItem(position, index, offset);
    if (index < 0) return false;
    const FTObject& item = *items[size_t(index)];
    const bool straddles = item.getStartPosition() < tailStart;
    if (straddles && typeid(item) != typeid(FTStyleRun)) return false;
    const FTInt old = position - delta;
    const auto found = std::lower_bound(earlier.begin(), earlier.end(), old,
                                        [](const std::shared_ptr<FTLine>& line, FTInt p) {
                                            return line->getParagraphOffset() < p;
                                        });
    if (found == earlier.end() || (*found)->getParagraphOffset() != old) return false;
    if (straddles && !continuesRun(**found, static_cast<const FTStyleRun&>(item))) return false;
    if (!holdsCurrentItems(found, earlier.end(), delta, unchangedFrom)) {
        // The rest is laid out anew; no later start is tried again (each try walks the rest).
        earlier.clear();
        return false;
    }
    for (auto it = found; it != earlier.end(); ++it) {
        FTLine& line = **it;
        if (delta != 0) {
            // The paragraph's own runs are numbered already; the line's copies move.
            line.paragraphOffset += std::int32_t(delta);
            for (const auto& item : line.items)
                if (item->lineCopy) item->shiftPosition(delta);
        }
        editLines().push_back(*it);
    }
    // The paragraph's own tabs of the first kept line take their places again, those of the
    // lines after it keep theirs (see restoreTabsAfter).
    PlacedTabs placed;
    populateTabs(index, offset, std::max(getWrapWidth(), kMinWrapWidth), &placed);
    const FTLine& first = **found;
    FTInt lastIndex = -1, lastOffset = -1;
    findRunItem(first.getParagraphOffset() + first.getLength() - 1, lastIndex, lastOffset);
    restoreTabsAfter(placed, lastIndex);
    return true;
}

bool FTParagraph::continuesRun(const FTLine& line, const FTStyleRun& run) {
    // The characters of the unchanged end are those the line was made of; a line is measured
    // from its own start, so only their look can differ: the line's slice of the run it
    // began in keeps the look that run had then. The run typed into (or one recoloured in
    // the same look) goes on alike; one whose look changed lays out the rest anew.
    if (line.items.empty()) return false;
    const FTObject& first = *line.items[0];
    return first.lineCopy && typeid(first) == typeid(FTStyleRun) &&
           run.isSameStyle(static_cast<const FTStyleRun&>(first));
}

bool FTParagraph::holdsCurrentItems(LineIterator first, LineIterator last, FTInt delta, FTInt unchangedFrom) const {
    // The lines share the paragraph's runs: one that left the paragraph, or changed, since
    // they were made (a recolouring replaced it, normal form joined it with another) would
    // be drawn from what it holds now. The items stand in the order of their positions, so
    // one walk along both serves.
    const FTInt n = getItemCount();
    FTInt k = -1;
    for (auto it = first; it != last; ++it) {
        const FTLine& line = **it;
        FTInt expected = line.getParagraphOffset() + delta, covered = 0;
        // From here on the items are those the lines were made of, numbered alike.
        if (expected >= unchangedFrom) return true;
        for (const auto& item : line.items) {
            if (!item->lineCopy) {
                if (k < 0) k = std::max<FTInt>(lastItemStartingBy(expected - 1) + 1, 0);
                while (k < n && items[size_t(k)]->getStartPosition() < expected) ++k;
                while (k < n && items[size_t(k)]->getStartPosition() == expected && items[size_t(k)] != item) ++k;
                if (k >= n || items[size_t(k)] != item) return false;
                ++k;
            }
            expected += item->getLength();
            covered += item->getLength();
        }
        if (covered != line.getLength()) return false;
    }
    return true;
}

void FTParagraph::composeLines() {
    if (!dirty) return;
    // Every change dropped the texts already; those read since (a code field's colouring
    // reads the whole text) serve the layout as well. Only the items changed since the
    // last composition are brought into normal form where the edits said which they were.
    FTInt unchangedFrom = tidyForComposition();
    // The items are known now: a short list (a line of code) gives back what its edits left
    // spare. A long one keeps its room, which spares it a copy at every edit.
    if (items.capacityLeft() > 0 && getItemCount() <= kExactItemsUpTo) items.shrink_to_fit();
    dirty = false;
    if (spellingDirty) {
        spellCheckParagraph(false);
        dirty = false;  // the marks changed, not the text: nothing more to lay out
    }
    clearProxies(-1);
    // Tabs held in runs: laid out through the paragraph's parts while it is short, taken
    // out into items for good once it is not (FTParagraphRunTabs.cpp).
    if (holdsTabsInRuns()) {
        if (getLength() <= kTabsInRunsUpTo) return composeThroughParts();
        takeTabsOutOfRuns();
        unchangedFrom = kNoneUnchanged;
    }

    // The start line: the one before the hinted line, when the hint can be trusted. The
    // lines after it are kept aside: when the new lines reach a line start of the unchanged
    // end, the rest is what it was, moved by the change in length.
    FTInt startLine = 0, position = 1;
    const FTInt hint = mLayoutData ? mLayoutData->characterInsertionPoint : -1;
    KeptLines kept;
    kept.unchangedFrom = unchangedFrom;
    if (hint >= 0 && !composeHintBlocked && !lines().empty() && hint <= getLength()) {
        FTInt hinted = 0, inLine = 0;
        findLine(0, hint, true, hinted, inLine);
        startLine = std::max<FTInt>(hinted - 1, 0);
        position = getLineLength(0, startLine - 1) + 1;
        const FTInt tail = mLayoutData->keptTail;
        const FTInt before = coveredLength();
        if (tail >= 0 && tail <= before && tail <= getLength() && !(getControl() && getControl()->isSingleViewMode())) {
            kept.delta = getLength() - before;
            kept.tailStart = getLength() - tail + 1;
            kept.earlier.assign(lines().begin() + std::min<FTInt>(startLine + 1, getLineCount()), lines().end());
        }
    }
    FTInt trimFrom = 0, trimTo = -1;
    breakLines(startLine, position, kept, trimFrom, trimTo);
    finishLines(trimFrom, trimTo);
    // The texts served line breaking; a laid-out paragraph of a long document need not keep
    // them, and they are made again when next asked for. A long one keeps them: typing
    // changes them in place, where making them anew would cost the whole line per key.
    if (getItemCount() < kKeepTextsFrom) dropTextCaches();
    forgetTabItemIndexes();
}

void FTParagraph::breakLines(FTInt startLine, FTInt position, KeptLines& kept, FTInt& trimFrom, FTInt& trimTo) {
    clearLines(startLine - 1);
    updatePositions(false);
    // The tabs' indexes serve this composition only: any change after it may move them.
    forgetTabItemIndexes();
    const auto* c = getControl();

    // The lines made now (the one before them may grow): those alone are trimmed.
    trimFrom = std::max<FTInt>(startLine - 1, 0);
    trimTo = -1;
    if (c && c->isSingleViewMode()) {
        editLines().clear();
        trimFrom = 0;
        position = 1;
        if (auto line = items.empty() ? nullptr : parseLine(position, 0.0, true)) editLines().push_back(line);
        return;
    }
    const double firstWidth = std::max(getFirstLineWidth(1.0), kMinWrapWidth);
    const double wrap = std::max(getWrapWidth(), kMinWrapWidth);
    auto line = startLine == 0 ? parseLine(position, firstWidth, true) : parseLine(position, wrap, false);
    if (!line && startLine > 0) {
        // Nothing after the kept lines: the hint was stale. Lay out everything.
        editLines().clear();
        trimFrom = 0;
        position = 1;
        line = parseLine(position, firstWidth, true);
    }
    while (line) {
        const FTInt before = position;
        editLines().push_back(line);
        const FTInt made = getLineCount();
        if (keepLaterLines(kept.earlier, position, kept.delta, kept.tailStart, kept.unchangedFrom)) {
            trimTo = made;
            break;
        }
        line = parseLine(position, wrap, false);
        if (line && position <= before) break;  // no progress: never loop
    }
}

void FTParagraph::layoutLines(const std::vector<FTInt>& lineLengths) {
    updatePositions(false);
    editLines().clear();
    const FTInt total = getLength();
    FTInt position = 1;
    for (size_t k = 0; k < lineLengths.size() && position <= total; ++k) {
        const bool last = k + 1 == lineLengths.size();
        const FTInt end = last ? total : std::min(total, position + std::max<FTInt>(lineLengths[k], 1) - 1);
        FTInt si = 0, so = 0, ei = 0, eo = 0;
        getIndexOffsetFromPosition(position, si, so);
        getIndexOffsetFromPosition(end, ei, eo);
        if (si < 0 || ei < 0) break;
        auto line = getSubRun(position, si, so, ei, eo);
        editLines().push_back(line);
        position += std::max<FTInt>(line->getLength(), 1);
    }
    dirty = false;
    finishLines();
    // The lines changed without a change of content: the next composition places them.
    if (const auto d = getDocument()) d->setDirtyParagraph(absoluteIndex);
}

void FTParagraph::finishLines(FTInt trimFrom, FTInt trimTo) {
    if (lines().empty()) {
        trimFrom = 0;
        trimTo = -1;
        // No character to place: one empty line carrying the first item's style.
        auto empty = std::make_shared<FTLine>(getControl(), self(), 0, getLineSpacing());
        if (!items.empty()) {
            auto copy = items.front()->clone();
            copy->lineCopy = true;
            empty->addObject(copy);
        }
        empty->computeDecent();
        editLines().push_back(empty);
    }
    setLineTypes();
    trimLines(trimFrom, trimTo);
    computeHeight();
    forget(&LayoutCaches::characterInsertionPoint);
    forget(&LayoutCaches::keptTail);
    composeHintBlocked = false;
}

void FTParagraph::setLineTypes() {
    for (const auto& line : lines()) line->setLineType(2, 0.0, 0.0);
    if (lines().size() == 1) {
        lines().front()->setLineType(4, getBeforeParagraphSpace(), getAfterParagraphSpace());
    } else if (!lines().empty()) {
        lines().front()->setLineType(1, getBeforeParagraphSpace(), 0.0);
        lines().back()->setLineType(3, 0.0, getAfterParagraphSpace());
    }
}

// ---- one line ---------------------------------------------------------------------------------------

std::shared_ptr<FTLine> FTParagraph::parseLine(FTInt& position, double wrapWidth, bool firstLine) {
    const auto* c = getControl();
    if (c && c->isSingleViewMode()) {
        if (items.empty()) return nullptr;
        const FTInt last = getItemCount() - 1;
        return getSubRun(1, 0, 1, last, items.back()->getLength());
    }
    if (wrapWidth <= 0) return nullptr;
    FTInt si = 0, so = 0;
    findRunItem(position, si, so);
    if (si < 0) return nullptr;
    if (!firstLine) {
        // Spaces skipped at the start of this line end the previous line instead, so the
        // lines stay contiguous; the line is then measured from its visible start.
        const FTInt start = position;
        trimStartPosition(si, so);
        if (si < 0) return nullptr;
        const FTInt moved = getPosition(si, so);
        if (moved > start && !lines().empty()) {
            auto previous = lines().back();
            FTInt pi = 0, po = 0, ei = 0, eo = 0;
            getIndexOffsetFromPosition(previous->getParagraphOffset(), pi, po);
            getIndexOffsetFromPosition(moved - 1, ei, eo);
            if (pi >= 0 && ei >= 0) {
                auto extended = getSubRun(previous->getParagraphOffset(), pi, po, ei, eo);
                extended->setLineType(previous->getLineType(), previous->getBeforeSpace(), previous->getAfterSpace());
                editLines().back() = extended;
                position = moved;
            } else {
                getIndexOffsetFromPosition(start, si, so);
            }
        } else if (moved != start) {
            getIndexOffsetFromPosition(start, si, so);
        }
    }
    PlacedTabs placed;
    populateTabs(si, so, wrapWidth, &placed);
    FTInt ei = si, eo = so;
    findEndPosition(si, so, ei, eo, wrapWidth);
    trimEndPosition(si, so, ei, eo);
    // The line ends with item ei unless it takes none of it (getSubRun).
    restoreTabsAfter(placed, ei > si && eo < 1 ? ei - 1 : ei);
    auto line = getSubRun(position, si, so, ei, eo);
    position += line->getLength();
    return line;
}

void FTParagraph::findEndPosition(FTInt startIndex, FTInt startOffset, FTInt& endIndex, FTInt& endOffset,
                                  double wrapWidth) {
    const auto& start = items[size_t(startIndex)];
    // The rest of the first item. A long run's rest comes from its span table; a rest
    // anywhere near the line width is measured directly.
    double x = 0.0;
    auto* run = asRun(start);
    FTInt counted = 0;
    if (run) x = run->getWidthToEndAtLeast(startOffset, wrapWidth + kSpanSlack, counted);
    if (!run || x < wrapWidth + kSpanSlack) x = start->getWidth(startOffset, start->getLength(), 1.0, 0.0);
    if (x >= wrapWidth) {
        // The rest of the first item alone reaches the width: a run is cut where the width
        // runs out; any other item (a picture, a tab) is one character and stays whole.
        endIndex = startIndex;
        endOffset = run ? start->seekEndPosition(startOffset, FTUtilities::toInt(wrapWidth)) : start->getLength();
        return;
    }
    const FTInt last = getItemCount() - 1;
    for (FTInt i = startIndex + 1;; ++i) {
        if (i > last) {
            endIndex = last;
            endOffset = items[size_t(last)]->getLength();
            return;
        }
        const auto& item = items[size_t(i)];
        const double t = x + item->getWidth(1.0, x);
        if (t >= wrapWidth) {
            endIndex = i;
            if (t == wrapWidth) {
                endOffset = item->getLength();
            } else {
                endOffset = item->seekEndPosition(1, FTUtilities::toInt(wrapWidth - x));
                if (endOffset == 0) {
                    // An item that cannot be split starts the next line.
                    endIndex = i - 1;
                    endOffset = items[size_t(i - 1)]->getLength();
                }
            }
            return;
        }
        x = t;
    }
}

void FTParagraph::trimStartPosition(FTInt& startIndex, FTInt& startOffset) {
    if (startIndex == 0 && startOffset == 0) return;
    // A right-aligned line keeps the spaces that begin it; its start could only move back
    // onto the previous line, which would take characters twice.
    if (getAlignment() == 3) return;
    // The characters are read one at a time from the items holding them: a line's start
    // moves past a few spaces at most.
    const FTInt n = getLength();
    FTInt p = getPosition(startIndex, startOffset);
    while (p <= n) {
        const char32_t c = characterCodeAt(p);
        if (c < 1 || c > 32 || c == 9) break;
        ++p;
    }
    if (p > n) return;  // only spaces to the end: the start stays
    getIndexOffsetFromPosition(p, startIndex, startOffset);
}

FTInt FTParagraph::characterCodeAt(FTInt position) const {
    FTInt index = -1, offset = -1;
    findRunItem(position, index, offset);
    if (index < 0 || index >= getItemCount()) return 0;
    const FTObject& item = *items[size_t(index)];
    const FTInt inItem = position - item.getStartPosition() + 1;
    const QString character = typeid(item) == typeid(FTStyleRun) ? item.getCharacter(inItem)
                              : inItem == 1                      ? item.getText(true)
                                                                 : QString();
    return character.isEmpty() ? 0 : FTInt(character.front().unicode());
}

void FTParagraph::trimEndPosition(FTInt startIndex, FTInt startOffset, FTInt& endIndex, FTInt& endOffset) {
    // The characters around the line's end are read one at a time from the items holding
    // them, not from the paragraph's whole text: on a long generated line that text is
    // half a megabyte, and a keystroke would make it anew for each composition.
    struct Characters {
        const FTParagraph& paragraph;
        char32_t operator[](size_t index) const { return char32_t(paragraph.characterCodeAt(FTInt(index) + 1)); }
    } const text{*this};
    const FTInt n = getLength();
    const FTInt j = getPosition(endIndex, endOffset);
    if (j >= n || j < 1) return;
    if (text[size_t(j)] == 0) return;  // a picture follows
    const FTInt alignment = getAlignment();
    const char32_t cj = text[size_t(j - 1)];
    if (isSpaceCode(cj) && alignment == 1) {
        if (cj == 9) return;
        FTInt k = j;
        while (k + 1 <= n && isSpaceCode(text[size_t(k)])) ++k;
        if (k >= n) return;  // spaces to the paragraph's end stay on the next line's side
        getIndexOffsetFromPosition(k, endIndex, endOffset);
        return;
    }
    const FTInt t = std::max<FTInt>(getPosition(startIndex, startOffset), 1);
    for (FTInt k = j; k >= t; --k) {
        if (!isSpaceCode(text[size_t(k - 1)])) continue;
        FTInt end = k;
        if (alignment == 3) {
            FTInt m = k;
            while (m >= t && isSpaceCode(text[size_t(m - 1)])) --m;
            if (m >= t) end = m;
        }
        getIndexOffsetFromPosition(end, endIndex, endOffset);
        return;
    }
}

std::shared_ptr<FTObject> FTParagraph::lineItem(FTInt index, FTInt startOffset, FTInt endOffset) const {
    const auto& item = items[size_t(index)];
    const FTInt n = item->getLength();
    const bool whole = startOffset <= 1 && endOffset >= n;
    if (whole && FTLine::sharesWhole(*item)) return item;
    auto slice = cloneItem(item);
    if (slice == item) return slice;  // a picture: the paragraph's own
    slice->lineCopy = true;
    if (whole) return slice;
    if (auto* run = asRun(slice)) {
        run->keepRange(std::max<FTInt>(startOffset, 1), std::min(endOffset, n));
    } else {
        slice->deleteRight(endOffset);
        slice->deleteLeft(startOffset);
    }
    return slice;
}

std::shared_ptr<FTLine> FTParagraph::getSubRun(FTInt paragraphOffset, FTInt startIndex, FTInt startOffset,
                                               FTInt endIndex, FTInt endOffset) {
    const bool inside = startIndex >= 0 && startIndex < getItemCount();
    auto line = std::make_shared<FTLine>(getControl(), self(), paragraphOffset, getLineSpacing(),
                                         inside ? std::min(endIndex, getItemCount() - 1) - startIndex + 1 : 1);
    fillLine(*line, startIndex, startOffset, endIndex, endOffset);
    return line;
}

void FTParagraph::fillLine(FTLine& line, FTInt startIndex, FTInt startOffset, FTInt endIndex, FTInt endOffset) {
    const bool inside = startIndex >= 0 && startIndex < getItemCount();
    endIndex = std::min(endIndex, getItemCount() - 1);
    if (!inside) {
        line.finishItems();
        return;
    }
    if (startIndex == endIndex) {
        line.addObject(lineItem(startIndex, startOffset, endOffset));
    } else {
        line.addObject(lineItem(startIndex, startOffset, items[size_t(startIndex)]->getLength()));
        for (FTInt i = startIndex + 1; i < endIndex; ++i)
            line.addObject(lineItem(i, 0, items[size_t(i)]->getLength()));
        if (endOffset >= 1) line.addObject(lineItem(endIndex, 0, endOffset));
    }
    line.finishItems();
}

void FTParagraph::clearLines(FTInt upperBound) {
    const FTInt keep = std::max<FTInt>(upperBound, -1) + 1;
    if (keep < getLineCount()) editLines().resize(size_t(keep));
}

void FTParagraph::trimLines(FTInt from, FTInt to) {
    const FTInt end = to < 0 ? getLineCount() : std::min(to, getLineCount());
    for (FTInt i = std::max<FTInt>(from, 0); i < end; ++i) lines()[size_t(i)]->trim();
}

// ---- widths --------------------------------------------------------------------------------------------

// Made each time, as the first line's is: a few products cost less than a cache in every
// laid-out paragraph.
double FTParagraph::getWrapWidth() {
    const FTDocument* d = mDoc.peek();
    const double text = d ? d->getMarginWidth() : 0.0;
    return snapped((text - pa->leftMargin - pa->rightMargin) * 72.0);
}

double FTParagraph::getFirstLineWidth(double scale) {
    const auto d = getDocument();
    const double text = d ? d->getMarginWidth() : 0.0;
    return snapped((text - pa->leftMargin - pa->rightMargin - pa->firstIndent) * 72.0 * scale);
}

double FTParagraph::getSingleLineWidth() {
    LayoutCaches& caches = layoutCaches();
    if (caches.singleLineWidth >= 0) return caches.singleLineWidth;
    double width = 0.0;
    const FTItemList apart = holdsTabsInRuns() ? withTabsApart(items, true) : FTItemList();
    for (const auto& item : apart.empty() ? items : apart) width += item->getWidth(1.0, 0.0);
    caches.singleLineWidth = width;
    return width;
}
