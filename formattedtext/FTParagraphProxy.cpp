#include "formattedtext/FTParagraphProxy.h"

#include "formattedtext/FTLine.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FormattedText.h"

#include <cmath>

FTParagraphProxy::FTParagraphProxy(FormattedText* control, const std::shared_ptr<FTParagraph>& p,
                                   FTInt pageIndex, FTInt firstLine, FTInt lastLine, double position)
    : FTBase(control), composePosition(position), id(FTUtilities::getNewID()), lineEnd(lastLine),
      lineStart(firstLine), page(pageIndex), parent(p) {}

FTInt FTParagraphProxy::getHeight(double scale) const {
    const auto p = getParent();
    if (!p) return 0;
    double h = 0.0;
    for (FTInt i = lineStart; i <= lineEnd; ++i)
        if (const auto line = p->getLine(i)) h += line->height;
    return FTUtilities::toInt(std::floor(h * scale));
}

FTInt FTParagraphProxy::findOffset(FTInt x, FTInt y, FTInt firstLine, FTInt lastLine, bool& bias) const {
    bias = false;
    const auto p = getParent();
    if (!p || p->getLineCount() == 0) return 0;
    const FormattedText& c = control();
    const double scale = c.getDisplayScale();
    if (lastLine == -1) lastLine = p->getLineCount() - 1;
    if (double(y) > yPos + double(getHeight(scale))) return p->getLength() + 1;
    double rx = double(x) - xPos;
    if (!c.isPageViewMode()) rx += double(c.getXDisplayPosition());
    const double ry = double(y) - yPos;
    if (lineStart == 0 && ry < 0) {
        bias = true;
        return 0;
    }
    FTInt chosen = std::max<FTInt>(firstLine, 0);
    double top = 0.0;
    for (FTInt i = std::max<FTInt>(firstLine, 0); i <= lastLine; ++i) {
        const auto line = p->getLine(i);
        if (!line) break;
        chosen = i;
        top += line->height * scale;
        if (ry < top) break;
    }
    const auto line = p->getLine(chosen);
    if (!line) return 0;
    if (rx < 0) {
        bias = true;
        return line->getParagraphOffset() - 1;
    }
    const FTInt result = line->getParagraphOffset() - 1 + line->findOffset(FTUtilities::toInt(rx), scale);
    return std::max<FTInt>(result, 0);
}

double FTParagraphProxy::findLineHeightToOffset(FTInt offset, bool stopBefore, double scale) const {
    const auto p = getParent();
    if (!p) return 0.0;
    double h = 0.0;
    FTInt start = 0;
    for (FTInt i = lineStart; i <= lineEnd; ++i) {
        const auto line = p->getLine(i);
        if (!line) break;
        const FTInt end = start + line->getLength();
        if (start <= offset && offset < end) return stopBefore ? h : h + line->height * scale;
        h += line->height * scale;
        start = end;
    }
    return h;
}

std::shared_ptr<FTPicture> FTParagraphProxy::isPointInPicture(FTInt x, FTInt y, double scale) const {
    const auto p = getParent();
    if (!p) return nullptr;
    for (FTInt i = lineStart; i <= lineEnd; ++i) {
        const auto line = p->getLine(i);
        if (!line) break;
        for (const auto& item : line->items) {
            auto picture = std::dynamic_pointer_cast<FTPicture>(item);
            if (!picture) continue;
            FTInt drawnPage = 0, px = 0, py = 0;
            picture->getLastDrawnCoordinates(drawnPage, px, py);
            // The last drawn place is the picture's bottom-left corner.
            const FTInt top = FTUtilities::toInt(double(py) - picture->getHeight(scale));
            if (picture->isPointWithin(x - px, y - top)) return picture;
        }
    }
    return nullptr;
}

bool FTParagraphProxy::containsPicture(const FTPicture& picture) const {
    const auto p = getParent();
    if (!p) return false;
    for (FTInt i = lineStart; i <= lineEnd; ++i)
        if (const auto line = p->getLine(i))
            for (const auto& item : line->items)
                if (item.get() == &picture) return true;
    return false;
}
