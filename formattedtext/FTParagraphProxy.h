#pragma once
// The part of one paragraph that lies on one page: a range of the paragraph's composed
// lines (lineStart..lineEnd, inclusive), the page, the position the composer gave it
// (xPos, yPos: its top-left corner on the page, in page units at the display scale) and
// where it was last drawn. It owns no lines and reads them from its paragraph, to which
// it links weakly (the paragraph owns its proxies; the page shares them).
//
// The lookups assume the STAND-IN layout of FTParagraphLayout.cpp: lines left aligned,
// without indents. The layout layer replaces them together with composition.

#include "formattedtext/FTBase.h"
#include "formattedtext/FTUtilities.h"

#include <memory>

class FTParagraphProxy : public FTBase {
public:
    FTParagraphProxy(FormattedText* control, const std::shared_ptr<FTParagraph>& paragraph,
                     FTInt page, FTInt firstLine, FTInt lastLine, double composePosition);

    std::shared_ptr<FTParagraph> getParent() const { return parent.lock(); }
    FTInt getPage() const { return page; }
    FTInt getProxyId() const { return id; }
    FTInt getLineStart() const { return lineStart; }
    void getStartAndEndLines(FTInt& first, FTInt& last) const {
        first = lineStart;
        last = lineEnd;
    }
    void clear() { parent.reset(); }

    // The floor of the height of the proxy's lines at the scale.
    FTInt getHeight(double scale) const;
    // The offset in the paragraph of the character edge nearest to a page point (lines
    // first..last, -1 for the paragraph's last line): 0 with bias true above the first
    // line, length + 1 below the proxy, a line's start with bias true left of it.
    FTInt findOffset(FTInt x, FTInt y, FTInt firstLine, FTInt lastLine, bool& bias) const;
    // Heights of the proxy's lines down to the line holding the offset (counted from the
    // proxy's first line), including it unless stopBefore.
    double findLineHeightToOffset(FTInt offset, bool stopBefore, double scale) const;
    std::shared_ptr<FTPicture> isPointInPicture(FTInt x, FTInt y, double scale) const;
    bool containsPicture(const FTPicture& picture) const;

    double composePosition = 0.0;
    bool drawBeforeSpace = false;
    FTUtilities::DoubleCache heightCache;
    FTInt id = 0;
    FTInt lineEnd = 0;
    FTInt lineStart = 0;
    FTInt my = 0;
    FTInt page = 0;
    std::weak_ptr<FTParagraph> parent;
    double xPos = 0.0;
    double yPos = 0.0;
};
