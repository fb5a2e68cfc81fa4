#pragma once
// The part of one paragraph that lies on one page: a range of the paragraph's composed
// lines (lineStart..lineEnd, inclusive), the page, the position the composer gave it and
// where it was last drawn. It owns no lines and reads them from its paragraph, to which
// it links weakly (the paragraph owns its proxies; the page shares them).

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
