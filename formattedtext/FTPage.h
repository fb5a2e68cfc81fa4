#pragma once
// One page of the composed document: the proxies placed on it, top to bottom (shared
// with their paragraphs), and the bookkeeping the normal view uses to find the proxies of
// a visible band (a block table of heights, 25 proxies a block). In the views other than
// page view the whole document is one growing page. Lookups, dirty marking and drawing
// arrive with the layout layer.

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

    FTInt absolutePage = 0;
    FTInt endParagraphNormalMode = 0;
    std::vector<std::shared_ptr<FTParagraphProxy>> paragraphs;
    std::vector<FTInt> positions;
    FTInt startParagraphNormalMode = 0;
};
