// Hit testing (points of the control to positions, positions to lines, items and
// characters) and caret movement by characters, lines, line ends and document ends.
//
// Points come in the control's own pixels; the control turns them into a page and a
// point on it. The line-wise lookups and moves read the composed layout, which must be
// current. Vertical moves never re-measure the caret's remembered column, so a run of
// Up and Down keeps the column it began at.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTPage.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <algorithm>

namespace {

// The index of the composed line that shows the position (a forward bias at a soft break
// answers the later line).
FTInt lineOf(const FTParagraph& p, const FTInsertionOffset& position) {
    FTInt line = 0, inLine = 0;
    p.findLine(0, position.offset, position.bias, line, inLine);
    return line;
}

}  // namespace

// ---- points to positions -------------------------------------------------------------------------

namespace {

enum class OffPoint { PageEnds, None };

// The lookup the three point forms share. Off text, PageEnds answers the page's start or
// end (above or below its paragraphs) and None answers null.
std::shared_ptr<FTInsertionOffset> lookupPoint(const FTDocument& d, FTInt x, FTInt y, OffPoint off,
                                               bool limitToPageWidth) {
    const FTOwner& c = d.control();
    const double scale = c.getDisplayScale();
    FTInt pageIndex = 0, pageX = 0, pageY = 0;
    c.convertDisplayToPageCoordinates(x, y, pageIndex, pageX, pageY);
    if (limitToPageWidth && double(pageX) > d.getPageWidthLength() * scale) return nullptr;
    if (pageIndex < 0) pageIndex = 0;  // dragged above the first page
    if (pageIndex > FTInt(d.pages.size()) - 1) {
        if (off == OffPoint::None || d.pages.empty()) return nullptr;
        const auto& last = d.pages.back();
        return last->paragraphs.empty() ? nullptr : last->getEndOffset();
    }
    const auto& page = d.pages[size_t(pageIndex)];
    const auto proxy = page->findParagraph(pageX, pageY, scale, true);
    if (!proxy) {
        if (off == OffPoint::None) return nullptr;
        if (page->isPointBeforeParagraphs(pageY)) return page->getBeginOffset();
        if (page->isPointAfterParagraphs(pageY)) return page->getEndOffset();
        return nullptr;
    }
    FTInt first = 0, last = 0;
    proxy->getStartAndEndLines(first, last);
    bool bias = false;
    const FTInt offset = proxy->findOffset(pageX, pageY, first, last, bias);
    const auto p = proxy->getParent();
    if (!p) return nullptr;
    return std::make_shared<FTInsertionOffset>(d.getDocument(), p->getAbsoluteIndex(), offset, bias);
}

}  // namespace

std::shared_ptr<FTInsertionOffset> FTDocument::findInsertionOffset(FTInt x, FTInt y) const {
    return lookupPoint(*this, x, y, OffPoint::PageEnds, false);
}

std::shared_ptr<FTInsertionOffset> FTDocument::findCharacterOffset(FTInt x, FTInt y) const {
    return lookupPoint(*this, x, y, OffPoint::None, false);
}

std::shared_ptr<FTInsertionOffset> FTDocument::findXYOffset(FTInt x, FTInt y) const {
    return lookupPoint(*this, x, y, OffPoint::None, true);
}

bool FTDocument::findInsertionPoint(FTInt x, FTInt y, bool& bias) {
    const auto position = findInsertionOffset(x, y);
    if (!position) return false;
    bias = position->bias;
    insertionPoint->setInsertionPoint(position, true);
    return true;
}

// ---- lines ---------------------------------------------------------------------------------------

FTInt FTDocument::findLineOffset(const std::shared_ptr<FTParagraph>& paragraph, FTInt x, FTInt line,
                                 double scale) const {
    if (!paragraph) throwNilObject("paragraph");
    if (line < 0) return 0;
    if (line >= paragraph->getLineCount()) return paragraph->getLength() + 1;
    const auto l = paragraph->getLine(line);
    if (line == paragraph->getLineCount() - 1 && l->getWidth(scale) <= double(x))
        return paragraph->getLineLength(0, line) + 1;
    return l->getParagraphOffset() + paragraph->findOffsetInLine(line, x, scale) - 1;
}

bool FTDocument::isOffsetBetweenLines(const FTInsertionOffset& position) const {
    if (position.offset == 0) return true;
    const auto p = getParagraph(position.paragraph);
    if (!p) throwNilObject("paragraph of a position");
    FTInt start = 0;
    for (const auto& line : p->lines()) {
        if (position.offset <= start) return position.offset == start;
        start += line->getLength();
    }
    return false;
}

void FTDocument::findSelectionLines(FTInt& startParagraph, FTInt& startLine, FTInt& endParagraph,
                                    FTInt& endLine) const {
    if (!isSelected()) {
        const auto caret = getInsertionOffset();
        const auto p = getParagraph(caret->paragraph);
        if (!p) throwNilObject("paragraph of the caret");
        startParagraph = endParagraph = p->getAbsoluteIndex();
        startLine = endLine = lineOf(*p, *caret);
        return;
    }
    std::shared_ptr<FTInsertionOffset> start, end;
    getSelectionRange(start, end);
    startParagraph = start->paragraph;
    endParagraph = end->paragraph;
    const auto first = getParagraph(startParagraph);
    if (!first) throwNilObject("paragraph of the selection");
    startLine = first->getLineCount() - 1;
    for (FTInt i = 0; i < first->getLineCount(); ++i) {
        if (first->getLine(i)->isLineSelected()) {
            startLine = i;
            break;
        }
    }
    if (!end->isBeginningOfParagraph()) {
        const auto last = getParagraph(endParagraph);
        for (FTInt i = last ? last->getLineCount() - 1 : -1; i >= 0; --i) {
            if (last->getLine(i)->isLineSelected()) {
                endLine = i;
                break;
            }
        }
        return;
    }
    // A selection ending at a paragraph's start ends in the paragraph before it.
    if (endParagraph == 0) {
        endLine = 0;
        return;
    }
    endParagraph -= 1;
    const auto previous = getParagraph(endParagraph);
    endLine = previous ? previous->getLineCount() - 1 : 0;
}

// ---- characters and items ------------------------------------------------------------------------

QString FTDocument::getCharacter(const FTInsertionOffset& position) const {
    const auto p = getParagraph(position.paragraph);
    if (!p) throwNilObject("paragraph of a position");
    // Read through the item holding the position: a marker holds none, so it must not
    // shift the characters after it, and word-wise moves stay linear in the paragraph.
    if (position.offset < 0) return QString();
    p->updatePositions(false);
    FTInt index = -1, offset = -1;
    p->findRunItem(position.offset + 1, index, offset);
    const auto item = index >= 0 ? p->getItem(index) : nullptr;
    if (!item || offset < 1) return QString();
    return CodePoints::mid(item->getText(true), int(offset - 1), 1);
}

std::shared_ptr<FTObject> FTDocument::getObjectAtOffset(const FTInsertionOffset& position) const {
    const auto p = getParagraph(position.paragraph);
    if (!p) return nullptr;
    p->updatePositions(false);
    const auto item = p->getItem(p->findItem(position.offset, false));
    if (!item) return nullptr;
    auto copy = item->clone();
    if (auto* run = dynamic_cast<FTStyleRun*>(copy.get()); run && position.offset <= 0) {
        run->keepRange(1, 0);  // nothing before the paragraph's start
    } else if (run) {
        // Cut to the character before the position with the rest of its grapheme cluster
        // (what one Backspace or Delete removes), as far as the run holds it.
        const FTInt before = position.offset - 1;
        const FTInt first = p->isCaretOffset(before) ? before : p->previousCaretOffset(before);
        const FTInt last = std::max(p->nextCaretOffset(first), first + 1);
        const FTInt s = run->getStartPosition();
        run->keepRange(std::max<FTInt>(first + 2 - s, 1), std::min(last + 1 - s, run->getLength()));
    }
    return copy;
}

std::shared_ptr<FTPicture> FTDocument::getPictureAtOffset(const FTInsertionOffset& position) const {
    const auto p = getParagraph(position.paragraph);
    if (!p) throwNilObject("paragraph of a position");
    p->updatePositions(false);
    return std::dynamic_pointer_cast<FTPicture>(p->getItem(p->findPictureItem(position.offset)));
}

FTInt FTDocument::insertionPointToOffset(FTInt paragraph, FTInt offset) const {
    if (paragraph < 0) return 0;
    FTInt sum = 0;
    for (FTInt i = 0; i < std::min(paragraph, getParagraphCount()); ++i) sum += paragraphs[size_t(i)]->getLength();
    if (const auto p = getParagraph(paragraph))
        sum += std::min(std::max<FTInt>(offset, 0), p->getLength());
    return sum;
}

FTInt FTDocument::findStartParagraph(FTInt page) const {
    if (paragraphs.empty()) return 0;
    FTInt low = 0, high = getParagraphCount() - 1, probe = high / 2;
    while (low <= high) {
        const auto& p = paragraphs[size_t(probe)];
        if (p->hasPageProxy(page)) break;
        const FTInt firstPage = p->getProxyItemCount() > 0 ? p->getFirstProxyPage() : -1;
        if (page < firstPage) high = probe - 1;
        else low = probe + 1;
        probe = (high - low) / 2 + low;
        if (probe < 0 || probe >= getParagraphCount()) break;
    }
    probe = std::clamp<FTInt>(probe, -1, getParagraphCount() - 1);
    while (probe >= 0 && paragraphs[size_t(probe)]->hasPageProxy(page)) --probe;
    return std::max<FTInt>(probe, 0);
}

// ---- caret movement --------------------------------------------------------------------------------

void FTDocument::moveInsertionPoint(FTInt n, bool recompute) {
    if (n == 0) return;
    auto p = getInsertionOffset();
    bool visual = false;
    for (FTInt i = 0; i < std::llabs(n); ++i) {
        auto next = visualCaretStep(*p, n > 0);
        visual = next != nullptr;
        if (!next) next = caretStep(*p, n > 0);
        if (!next) return;
        p = next;
    }
    // A caret arriving on a soft break shows at the start of the later line; a visual step
    // has chosen the line already.
    if (!visual && isOffsetBetweenLines(*p)) p->bias = true;
    insertionPoint->setInsertionPoint(p, recompute);
}

std::shared_ptr<FTInsertionOffset> FTDocument::caretStep(const FTInsertionOffset& from, bool forward) const {
    const auto p = getParagraph(from.paragraph);
    if (!p) return nullptr;
    // A paragraph's end is one step, as position arithmetic counts it.
    if (forward && from.offset >= p->getLength()) return from.plus(1);
    if (!forward && from.offset <= 0) return from.minus(1);
    const FTInt offset = forward ? p->nextCaretOffset(from.offset) : p->previousCaretOffset(from.offset);
    return std::make_shared<FTInsertionOffset>(self(), from.paragraph, offset, offset == 0);
}

std::shared_ptr<FTInsertionOffset> FTDocument::visualCaretStep(const FTInsertionOffset& from, bool right) const {
    const auto p = getParagraph(from.paragraph);
    if (!p || p->lines().empty()) return nullptr;
    FTInt lineIndex = 0, inLine = 0;
    p->findLine(0, from.offset, from.bias, lineIndex, inLine);
    const auto line = p->getLine(lineIndex);
    if (!line || !line->hasRightToLeft()) return nullptr;
    const auto stops = line->getCaretStops(1.0);
    const auto here = std::find_if(stops.begin(), stops.end(), [&](const FTLine::CaretStop& s) { return s.count == inLine; });
    if (here == stops.end()) return nullptr;
    const FTInt lineStart = line->getParagraphOffset() - 1;
    const auto at = [&](FTInt offset, bool bias) {
        return std::make_shared<FTInsertionOffset>(self(), from.paragraph, offset, bias);
    };
    if (right && std::next(here) != stops.end()) {
        const FTInt count = std::next(here)->count;
        return at(lineStart + count, count == 0);
    }
    if (!right && here != stops.begin()) {
        const FTInt count = std::prev(here)->count;
        return at(lineStart + count, count == 0);
    }
    // Past the line's visual end: the next line's start, or the previous line's end; at
    // the document's ends the caret stays.
    if (right) {
        if (lineIndex + 1 < p->getLineCount()) return at(lineStart + line->getLength(), true);
        if (from.paragraph + 1 >= getParagraphCount()) return from.clone();
        return caretStep(*at(p->getLength(), false), true);
    }
    if (lineIndex > 0) return at(lineStart, false);
    if (from.paragraph == 0) return from.clone();
    return caretStep(*at(0, true), false);
}

void FTDocument::moveInsertionPointByLine(FTInt n, FTInt x, double scale) {
    if (n == 0) return;
    const auto position = getInsertionOffset();
    if ((n < 0 && position->isBeginning()) || (n > 0 && position->isEnd())) return;
    const auto p = insertionPoint->getCurrentParagraph();
    if (!p) return;
    const FTInt target = lineOf(*p, *position) + n;
    if (target < 0) {
        if (const auto previous = getPreviousParagraph(p->getAbsoluteIndex()))
            moveToLine(previous, previous->getLineCount() - 1, x, scale);
        else
            insertionPoint->setInsertionPoint(std::shared_ptr<FTInsertionOffset>(), false);
    } else if (target > p->getLineCount() - 1) {
        if (const auto next = getNextParagraph(p->getAbsoluteIndex())) moveToLine(next, 0, x, scale);
        else moveInsertionPointToEnd(false);
    } else {
        moveToLine(p, target, x, scale);
    }
}

void FTDocument::moveToLine(const std::shared_ptr<FTParagraph>& paragraph, FTInt line, FTInt x, double scale) {
    if (!paragraph) throwNilObject("paragraph");
    const auto l = paragraph->getLine(line);
    if (!l) throwOutOfBounds(line, paragraph->getLineCount());
    const FTInt offset = double(x) >= l->getWidth(scale) ? paragraph->getLineLength(0, line)
                                                         : findLineOffset(paragraph, x, line, scale);
    insertionPoint->setInsertionPoint(paragraph, offset, false, false);
    insertionPoint->setBias(x == 0);
}

void FTDocument::moveInsertionPointInCurrentLine(FTInt x, double scale) {
    const auto position = getInsertionOffset();
    const auto p = getParagraph(position->paragraph);
    if (!p) return;
    moveToLine(p, lineOf(*p, *position), x, scale);
}

void FTDocument::moveInsertionPointToBeginning(bool recompute) {
    insertionPoint->setInsertionPoint(FTInt(0), FTInt(0), recompute, false);
}

void FTDocument::moveInsertionPointToEnd(bool recompute) {
    if (paragraphs.empty()) throwNilObject("paragraph");
    const auto& last = paragraphs.back();
    insertionPoint->setInsertionPoint(last, last->getLength(), recompute, false);
}

void FTDocument::moveInsertionPointToLineStart(bool recompute) {
    const auto p = insertionPoint->getCurrentParagraph();
    if (!p) return;
    const auto position = getInsertionOffset();
    if (position->bias) return;  // already shown at its line's start
    const FTInt line = lineOf(*p, *position);
    const FTInt start = line == 0 ? 0 : p->getLineLength(0, line - 1);
    insertionPoint->setInsertionPoint(p, start, recompute, false);
    insertionPoint->setBias(true);
}

void FTDocument::moveInsertionPointToLineEnd(bool recompute) {
    const auto p = insertionPoint->getCurrentParagraph();
    if (!p) return;
    const FTInt line = lineOf(*p, *getInsertionOffset());
    const FTInt offset = line >= p->getLineCount() - 1 ? p->getLength() : p->getLineLength(0, line);
    insertionPoint->setInsertionPoint(p->getAbsoluteIndex(), offset, recompute, false);
}

void FTDocument::moveToPage(FTInt page) {
    // The owner clamps to what it can scroll (the control to its scroll bar's range).
    control().scrollToVerticalPosition(page * (getPageHeightLength() + getPageSpace()));
}
