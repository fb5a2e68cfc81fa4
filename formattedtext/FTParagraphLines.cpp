// The bridge between caret offsets and composed lines inside one paragraph: which line
// holds an offset (and where in it), where the caret is drawn for it, and back from a
// horizontal position to an offset; plus small accessors over the line list.
//
// A line of length n starting at paragraphOffset covers the caret offsets
// paragraphOffset - 1 .. paragraphOffset - 1 + n, so the offset at a soft break belongs
// to two lines; the bias decides (true: the start of the later line).
//
// Horizontal placement of a line's text (getLineLeft) is the one rule drawing, hit
// testing and the caret share.
//
// Caret stops are grapheme-cluster boundaries. They are found in a window of text around
// the offset, so that stepping through a long paragraph does not read all of it: the
// window is trusted from its first to its last ASCII character (no cluster runs across
// the start of an ASCII character) or to the paragraph's ends, and grows until the offset
// has a trusted stop on either side. Text without ASCII (long CJK or emoji runs) grows the
// window to the paragraph at worst.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTObject.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTOwner.h"
#include "platform/Exceptions.h"
#include "platform/Text.h"

#include <algorithm>

std::shared_ptr<FTLine> FTParagraph::getLine(FTInt index) const {
    if (index < 0 || index >= getLineCount()) return nullptr;
    return lines()[size_t(index)];
}

FTInt FTParagraph::getLineLength(FTInt first, FTInt last) const {
    if (last < first) return 0;
    if (first < 0 || last >= getLineCount()) throwOutOfBounds(first < 0 ? first : last, getLineCount());
    FTInt sum = 0;
    for (FTInt i = first; i <= last; ++i) sum += lines()[size_t(i)]->getLength();
    return sum;
}

void FTParagraph::findLine(FTInt startLine, FTInt offset, bool bias, FTInt& line, FTInt& offsetInLine) const {
    if (lines().empty()) {
        line = 0;
        offsetInLine = 0;
        return;
    }
    const FTInt last = getLineCount() - 1;
    for (FTInt i = std::max<FTInt>(startLine, 0); i <= last; ++i) {
        const FTInt start = lines()[size_t(i)]->getParagraphOffset() - 1;
        const FTInt end = start + lines()[size_t(i)]->getLength();
        if (start <= offset && offset <= end) {
            line = (offset == end && bias) ? std::min(i + 1, last) : i;
            offsetInLine = offset - start;
            return;
        }
    }
    line = last;
    offsetInLine = lines()[size_t(last)]->getLength();
}

FTInt FTParagraph::getCaretOffset(FTInt offset, bool bias) const {
    FTInt line = 0, inLine = 0;
    findLine(0, offset, bias, line, inLine);
    const auto l = getLine(line);
    if (!l) return 0;
    return FTUtilities::toInt(l->getCaretX(inLine, control().getDisplayScale()));
}

void FTParagraph::getInsertionPoint(FTInt startLine, const FTInsertionPoint& caret, double& x, double& y,
                                    double& ascent, double& descent) {
    if (lines().empty()) return;
    const double given = x;
    getInsertionPointOnLines(startLine, caret, x, y, ascent, descent);
    if (dirty && holdsTabsInRuns()) x = caretXLaidOutNow(caret, given);
}

void FTParagraph::getInsertionPointOnLines(FTInt startLine, const FTInsertionPoint& caret, double& x, double& y,
                                           double& ascent, double& descent) {
    const double scale = control().getDisplayScale();
    const auto position = caret.getOffset();
    FTInt index = 0, inLine = 0;
    findLine(startLine, position->offset, position->bias, index, inLine);
    const auto line = lines()[size_t(index)];
    const auto first = getLine(startLine) ? getLine(startLine) : lines().front();
    if (!caret.getBias() || line->hasRightToLeft()) x = line->getCaretX(inLine, scale);
    y = double(line->getYPos() - first->getYPos());
    // The proxy's first baseline is handed over without the space before; add it when
    // that line was drawn with it.
    if (startLine <= 0 && first->placed().drawBeforeSpace)
        y += FTUtilities::getScaledLength(first->getBeforeSpace(), scale, 72.0);
    x += getLineLeft(index, scale);
    ascent = line->getOffsetAscent(inLine, scale);
    descent = line->getOffsetDecent(inLine, scale);
}

FTInt FTParagraph::findOffsetInLine(FTInt line, FTInt x, double scale) const {
    const auto l = getLine(line);
    if (!l) throwOutOfBounds(line, getLineCount());
    return l->findOffset(double(x), scale);
}

double FTParagraph::getLineLeft(FTInt index, double scale) {
    const auto line = getLine(index);
    if (!line) return 0.0;
    const FTInt alignment = getAlignment();
    const double indent = line->isFirstLineOfParagraph() ? getFirstIndentWidth(scale) : 0.0;
    if (alignment == 2) {
        const double x = indent + (getWrapWidth() * scale - indent - line->getWidth(scale)) / 2.0;
        return std::max(0.0, x);
    }
    if (alignment == 3) return getWrapWidth() * scale - line->getWidth(scale);
    return indent;  // left, and any unknown alignment
}

FTInt FTParagraph::getPosition(FTInt itemIndex, FTInt offsetInItem) const {
    const auto item = getItem(itemIndex);
    if (!item) throwNilObject("item of a paragraph position");
    return item->getStartPosition() + offsetInItem - 1;
}

// ---- caret stops -----------------------------------------------------------------------------

std::vector<FTInt> FTParagraph::caretStopsAround(FTInt offset) {
    const FTInt n = getLength();
    offset = std::clamp<FTInt>(offset, 0, n);
    for (FTInt reach = 32;; reach *= 4) {
        const FTInt from = std::max<FTInt>(0, offset - reach);
        const FTInt to = std::min(n, offset + reach);
        const QString window = to > from ? getText(from + 1, to) : QString();
        const std::u32string cps = window.toStdU32String();
        const FTInt size = FTInt(cps.size());
        // The trusted part: from the first ASCII character (or the paragraph's start) to the
        // last one (or the paragraph's end).
        FTInt lo = from == 0 ? 0 : -1, hi = to == n ? size : -1;
        for (FTInt i = 0; lo < 0 && i < size; ++i)
            if (cps[size_t(i)] < 128) lo = i;
        for (FTInt i = size - 1; hi < 0 && i >= 0; --i)
            if (cps[size_t(i)] < 128) hi = i;
        const bool whole = from == 0 && to == n;
        if (whole || (lo >= 0 && hi >= 0 && (from + lo < offset || offset == 0) && (from + hi > offset || offset == n))) {
            if (whole) {
                lo = 0;
                hi = size;
            }
            std::vector<FTInt> stops;
            for (const FTInt b : FTUtilities::graphemeBoundaries(CodePoints::mid(window, int(lo), int(hi - lo))))
                stops.push_back(from + lo + b);
            return stops;
        }
    }
}

bool FTParagraph::isCaretOffset(FTInt offset) {
    if (offset <= 0 || offset >= getLength()) return true;
    const auto stops = caretStopsAround(offset);
    return std::binary_search(stops.begin(), stops.end(), offset);
}

FTInt FTParagraph::nextCaretOffset(FTInt offset) {
    const FTInt n = getLength();
    if (offset >= n) return n;
    const auto stops = caretStopsAround(std::max<FTInt>(offset, 0));
    const auto it = std::upper_bound(stops.begin(), stops.end(), offset);
    return it == stops.end() ? n : *it;
}

FTInt FTParagraph::previousCaretOffset(FTInt offset) {
    if (offset <= 0) return 0;
    const auto stops = caretStopsAround(std::min(offset, getLength()));
    const auto it = std::lower_bound(stops.begin(), stops.end(), offset);
    return it == stops.begin() ? 0 : *std::prev(it);
}

bool FTParagraph::hasLineId(FTInt lineId) const {
    for (const auto& proxy : proxies()) {
        const auto line = getLine(proxy->getLineStart());
        if (!line) throwNilObject("first line of a proxy");
        if (line->getId() == lineId) return true;
    }
    return false;
}

QString FTParagraph::dumpLines() const {
    const QString rule(39, QLatin1Char('-')), shortRule(16, QLatin1Char('-'));
    QStringList out{rule, QStringLiteral("Paragraph index: %1").arg(absoluteIndex), rule, QString()};
    for (FTInt i = 0; i < getLineCount(); ++i) {
        out << shortRule << QStringLiteral("Line index: %1").arg(i) << shortRule << QString();
        lines()[size_t(i)]->dumpRuns(out);
    }
    out << QString();
    return out.join(QLatin1Char('\n'));
}

bool FTParagraph::isPilcrowSelected() const {
    const auto d = getDocument();
    if (!d || !d->isSelected()) return false;
    std::shared_ptr<FTInsertionOffset> start, end;
    d->getSelectionRange(start, end);
    return start && end && start->paragraph <= absoluteIndex && absoluteIndex < end->paragraph;
}
