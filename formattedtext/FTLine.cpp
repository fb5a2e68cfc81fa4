#include "formattedtext/FTLine.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FormattedText.h"

#include <cmath>

FTLine::FTLine(FormattedText* control, const std::shared_ptr<FTParagraph>& p, FTInt position,
               double spacing)
    : FTBase(control), id(FTUtilities::getNewID()), lineSpacing(spacing), paragraph(p),
      paragraphOffset(position) {
    items.push_back(std::make_shared<FTStyleRun>(control, false));
}

double FTLine::getWidth(double scale) {
    if (scale == 1.0 && width >= 0) return width;
    const double w = getPrefixWidth(length, scale);
    if (scale == 1.0) width = w;
    return w;
}

double FTLine::getPrefixWidth(FTInt characters, double scale) const {
    const FTInt lastPosition = paragraphOffset + characters - 1;
    double w = 0.0;
    for (const auto& item : items) {
        if (item->getLength() <= 0) continue;
        if (item->getStartPosition() > lastPosition) break;
        const FTInt held = std::min(item->getEndPosition(), lastPosition) - item->getStartPosition() + 1;
        if (auto* run = dynamic_cast<FTStyleRun*>(item.get())) w += run->lookupWidth(1, held, scale);
        else w += item->getWidth(scale, w);
    }
    return w;
}

FTInt FTLine::findOffset(FTInt x, double scale) const {
    // The widest prefix whose width, rounded down, does not pass x.
    FTInt lo = 0, hi = length;
    while (lo < hi) {
        const FTInt mid = lo + (hi - lo + 1) / 2;
        if (std::floor(getPrefixWidth(mid, scale)) <= double(x)) lo = mid;
        else hi = mid - 1;
    }
    const double w = getPrefixWidth(lo, scale);
    const double next = lo < length ? getPrefixWidth(lo + 1, scale) - w : 0.0;
    FTInt k = lo;
    if (double(x) - w >= next / 2.0) ++k;
    if (k > length) k = isLastLineOfParagraph() ? length + 1 : length;
    return k;
}

std::shared_ptr<FTObject> FTLine::getItemFromOffset(FTInt position) const {
    for (const auto& item : items)
        if (item->getStartPosition() <= position && position <= item->getEndPosition()) return item;
    return nullptr;
}

bool FTLine::isFirstPositionSelected() const {
    return !items.empty() && items.front()->isFirstPositionSelected();
}

bool FTLine::isLastPositionSelected() const {
    return !items.empty() && items.back()->isLastPositionSelected();
}

bool FTLine::isLineSelected() const {
    for (const auto& item : items)
        if (item->isSelected()) return true;
    if (lineType != 3) return false;
    const auto p = paragraph.lock();
    const auto d = getDocument();
    if (!p || !d || !d->isSelected()) return false;
    std::shared_ptr<FTInsertionOffset> start, end;
    d->getSelectionRange(start, end);
    const FTInt index = p->getAbsoluteIndex();
    return start->paragraph <= index && index < end->paragraph;
}

double FTLine::measureHeight() const {
    double h = 0.0;
    for (const auto& item : items) h = std::max(h, item->getHeight(1.0));
    if (h <= 0.0) {
        const FormattedText& c = control();
        h = FTUtilities::fontTextHeight(c.DefaultFont(), double(c.DefaultFontSize()), false, false);
    }
    return h * (lineSpacing > 0 ? lineSpacing : 1.0);
}

double FTLine::measureAscent() const {
    double a = 0.0;
    for (const auto& item : items) a = std::max(a, item->getAscent(1.0));
    return a;
}
