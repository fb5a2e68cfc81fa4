#pragma once
// One page of the composed document: the proxies placed on it, top to bottom (shared
// with their paragraphs), and the bookkeeping the normal view uses to find the proxies of
// a visible band (a block table of heights, 25 proxies a block). In the views other than
// page view the whole document is one growing page. Dirty marking and drawing arrive with
// the layout layer.

#include "formattedtext/FTBase.h"

#include <memory>
#include <vector>

class FTPage : public FTBase {
public:
    using FTBase::FTBase;

    FTInt getAbsolutePage() const { return absolutePage; }
    void clear() {
        paragraphs.clear();
        positions.clear();
    }

    // The proxy whose vertical extent (at the scale) holds y, tried top to bottom; null.
    std::shared_ptr<FTParagraphProxy> findParagraph(FTInt x, FTInt y, double scale,
                                                    bool verticalOnly) const;
    // The start of the page's first proxy and the end of its last one, as new positions.
    std::shared_ptr<FTInsertionOffset> getBeginOffset() const;
    std::shared_ptr<FTInsertionOffset> getEndOffset() const;
    bool isPointBeforeParagraphs(FTInt y) const;
    bool isPointAfterParagraphs(FTInt y) const;
    bool containsPicture(const FTPicture& picture) const;

    FTInt absolutePage = 0;
    FTInt endParagraphNormalMode = 0;
    std::vector<std::shared_ptr<FTParagraphProxy>> paragraphs;
    std::vector<FTInt> positions;
    FTInt startParagraphNormalMode = 0;
};
