// A paragraph's composed lines and its proxies on pages, and the lookups the editing
// model asks of them (which line holds an offset, where the caret stands in it).
//
// STAND-IN: line breaking is not here yet. composeLines puts the whole paragraph on one
// line (layoutLines with one length); layoutLines builds lines of any given lengths, so
// the lookups below and the model's line-wise moves work for wrapped paragraphs as well.
// Lines are left aligned without indents. The layout layer replaces composeLines and the
// caret's horizontal placement by alignment and indent.
//
// A line covers the paragraph offsets from its start (paragraphOffset - 1) to its start
// plus its length; an offset at a soft break belongs to both lines, and the bias says
// which: true the later line.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraphProxy.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FormattedText.h"
#include "platform/Exceptions.h"

void FTParagraph::composeLines() {
    if (!dirty && !lines.empty()) return;
    if (dirty) {
        optimizeParagraph();
        dirty = false;
        if (spellingDirty) spellCheckParagraph(false);
        dirty = false;
    }
    layoutLines({getLength()});
}

void FTParagraph::layoutLines(const std::vector<FTInt>& lineLengths) {
    updatePositions(false);
    clearLines(-1);
    const FTInt total = getLength();
    const std::vector<FTInt> lengths = lineLengths.empty() ? std::vector<FTInt>{total} : lineLengths;
    FTInt position = 1;
    double top = 0.0;
    for (size_t k = 0; k < lengths.size(); ++k) {
        FTInt n = std::max<FTInt>(lengths[k], 0);
        const bool last = k + 1 == lengths.size() || position + n - 1 >= total;
        if (last) n = std::max<FTInt>(total - position + 1, 0);
        auto line = std::make_shared<FTLine>(getControl(), self(), position, pa.lineSpacing);
        line->items.clear();
        const FTInt end = position + n - 1;
        for (const auto& item : items) {
            const FTInt s = item->getStartPosition(), e = item->getEndPosition();
            if (item->getLength() == 0) {
                if (s >= position && (s <= end || last)) line->items.push_back(item);
                continue;
            }
            const FTInt from = std::max(s, position), to = std::min(e, end);
            if (from > to) continue;
            if (auto* run = dynamic_cast<FTStyleRun*>(item.get())) {
                // The line holds its own copy of the part of the run it shows.
                auto part = std::static_pointer_cast<FTStyleRun>(run->clone());
                part->setText(run->getText(from - s + 1, to - s + 1), to - from + 1);
                part->setPosition(from);
                part->setParagraph(self());
                line->items.push_back(part);
            } else {
                line->items.push_back(item);
            }
        }
        line->length = n;
        line->lineType = lengths.size() == 1 || (k == 0 && last) ? 4 : k == 0 ? 1 : last ? 3 : 2;
        line->top = FTUtilities::toInt(top);
        line->height = line->measureHeight();
        line->ascent = line->measureAscent();
        top += line->height;
        lines.push_back(line);
        position += n;
        if (last) break;
    }
    height = top;
}

void FTParagraph::clearLines(FTInt upperBound) {
    const FTInt keep = std::max<FTInt>(upperBound, -1) + 1;
    if (keep < getLineCount()) lines.resize(size_t(keep));
}

void FTParagraph::clearProxies(FTInt upperBound) {
    const FTInt keep = std::max<FTInt>(upperBound, -1) + 1;
    if (keep < getProxyItemCount()) proxies.resize(size_t(keep));
}

std::shared_ptr<FTLine> FTParagraph::getLine(FTInt index) const {
    if (index < 0 || index >= getLineCount()) return nullptr;
    return lines[size_t(index)];
}

FTInt FTParagraph::getLineLength(FTInt first, FTInt last) const {
    FTInt sum = 0;
    for (FTInt i = std::max<FTInt>(first, 0); i <= std::min(last, getLineCount() - 1); ++i)
        sum += lines[size_t(i)]->getLength();
    return sum;
}

void FTParagraph::findLine(FTInt startLine, FTInt offset, bool bias, FTInt& line,
                           FTInt& offsetInLine) const {
    if (lines.empty()) {
        line = 0;
        offsetInLine = 0;
        return;
    }
    const FTInt last = getLineCount() - 1;
    for (FTInt i = std::max<FTInt>(startLine, 0); i <= last; ++i) {
        const FTInt start = lines[size_t(i)]->getParagraphOffset() - 1;
        const FTInt end = start + lines[size_t(i)]->getLength();
        if (start <= offset && offset <= end) {
            line = (offset == end && bias && i < last) ? i + 1 : i;
            offsetInLine = offset - start;
            return;
        }
    }
    line = last;
    offsetInLine = lines[size_t(last)]->getLength();
}

std::shared_ptr<FTLine> FTParagraph::getInsertionLine(FTInt offset, bool bias, FTInt& offsetInLine) const {
    FTInt line = 0;
    findLine(0, offset, bias, line, offsetInLine);
    return getLine(line);
}

FTInt FTParagraph::findOffsetInLine(FTInt line, FTInt x, double scale) const {
    const auto l = getLine(line);
    return l ? l->findOffset(x, scale) : 0;
}

void FTParagraph::getInsertionPoint(FTInt startLine, const FTInsertionPoint& caret, double& x,
                                    double& y, double& ascent, double& descent) const {
    if (lines.empty()) return;
    const auto position = caret.getOffset();
    FTInt index = 0, inLine = 0;
    findLine(startLine, position->offset, position->bias, index, inLine);
    const auto line = getLine(index);
    const double scale = control().getDisplayScale();
    if (!position->bias) x = line->getPrefixWidth(std::min(inLine, line->getLength()), scale);
    y = double(line->top) * scale;
    ascent = line->ascent * scale;
    descent = (line->height - line->ascent) * scale;
}

double FTParagraph::getHeight() const {
    double h = 0.0;
    for (const auto& line : lines) h += line->height;
    return h;
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyItem(FTInt index) const {
    if (index < 0 || index >= getProxyItemCount()) throwOutOfBounds(index, getProxyItemCount());
    return proxies[size_t(index)];
}

std::shared_ptr<FTParagraphProxy> FTParagraph::getProxyById(FTInt proxyId) const {
    for (const auto& proxy : proxies)
        if (proxy->getProxyId() == proxyId) return proxy;
    return nullptr;
}

FTInt FTParagraph::getFirstProxyPage() const { return proxies.empty() ? -1 : proxies.front()->getPage(); }

bool FTParagraph::hasPageProxy(FTInt page) const {
    for (const auto& proxy : proxies)
        if (proxy->getPage() == page) return true;
    return false;
}
