#pragma once
// One page of the composed document: the proxies placed on it, top to bottom (shared with
// their paragraphs), and the bookkeeping to find, measure and mark them. In page view
// there is one page per printed page; in the other views the whole document is one
// growing page, the document's first.
//
// Frames: page coordinates run from the page's top edge (proxies' yPos include the top
// margin); content offsets run from the top of the first proxy. Vertical quantities are
// pixels at the control's display scale.
//
// Block table (normal-view page only, rebuilt by computePositions): proxies in blocks of
// 25; entry 0 is 0 and entry k the truncated height of block k - 1, so the entries 1..k
// add up to the content offset of proxy 25k. With the table a band of the page is found
// in time of the number of blocks plus one block of proxy heights.
//
// Invariant: every proxy on a page has a paragraph. Drawing is in FTPageDraw.cpp.

#include "formattedtext/FTBase.h"

#include <QRect>
#include <memory>
#include <vector>

class QImage;

class FTPage : public FTBase {
public:
    using FTBase::FTBase;
    // Drops the page's references to its proxies.
    ~FTPage() override;

    void audit() override;
    FTInt getAbsolutePage() const { return absolutePage; }
    void setAbsolutePage(FTInt page) { absolutePage = page; }

    // ---- proxies ---------------------------------------------------------------------------
    // A new proxy covering all of the paragraph's lines, on this page.
    void addParagraph(const std::shared_ptr<FTParagraph>& paragraph, double composePosition);
    // An existing proxy, which then records this page.
    void addParagraph(const std::shared_ptr<FTParagraphProxy>& proxy);
    // Empties the list; the proxies are not told.
    void clear();
    // Clears the proxy at index (which takes it off this list).
    void removeParagraph(FTInt index);
    // Takes the proxy with that id off the page; the entry at `likely` (a paragraph's index,
    // which is its entry's on the one page of normal view) is looked at first.
    void removeProxy(FTInt proxyId, FTInt likely = -1);
    FTInt getParagraphCount() const { return FTInt(paragraphs.size()); }
    // The proxy at index, or null.
    std::shared_ptr<FTParagraphProxy> getParagraph(FTInt index) const;
    FTInt getPageLineCount() const;
    FTInt getFirstLineId() const;

    // ---- positions and lookups ---------------------------------------------------------------
    // Sets the tops of the proxies from the block holding proxy from on, rebuilds the block
    // table from there, answers the height of all proxies. The proxies before that block
    // must stand where the last call put them.
    double computePositions(FTInt from = 0);
    // After the proxies first..last were replaced by proxies of the same heights (a
    // keystroke that kept its paragraph's lines): places them below the proxy before
    // them; the other proxies and the block table stand. Answers the height of all
    // proxies, as the last computePositions found it.
    double placeProxies(FTInt first, FTInt last);
    // The block holding content offset y and the offset of its first proxy.
    FTInt findPositionSlot(FTInt y, double& blockOffset) const;
    // The proxy whose band (top, bottom] holds content offset y.
    FTInt findParagraphIndex(FTInt y) const;
    // The content offset of proxy index's top.
    FTInt findParagraphPosition(FTInt index) const;
    // The proxy holding a page point (only vertically when verticalOnly), or null.
    std::shared_ptr<FTParagraphProxy> findParagraph(FTInt x, FTInt y, double scale, bool verticalOnly) const;
    bool isPointBeforeParagraphs(FTInt y) const;
    bool isPointAfterParagraphs(FTInt y) const;
    // The page's first and last document position.
    std::shared_ptr<FTInsertionOffset> getBeginOffset() const;
    std::shared_ptr<FTInsertionOffset> getEndOffset() const;
    void setInsertionPointToEnd(bool toStart) const;
    bool containsPicture(const FTPicture& picture) const;
    bool findPictureCoordinates(const FTPicture& picture, FTInt& x, FTInt& y) const;

    // ---- dirty marking ---------------------------------------------------------------------------
    void markAllParagraphsDirty() const;
    void markVisibleNormalModeParagraphsDirty() const;

    // ---- drawing (FTPageDraw.cpp) -------------------------------------------------------------
    void drawNormalViewMode(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret);
    // Draws only proxies first..last (and all below them with toBottom) over what g shows,
    // with the rows around them that their ink may reach; returns the rows drawn over.
    QRect drawNormalViewProxies(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret,
                                FTInt first, FTInt last, bool toBottom);
    void drawPageViewMode(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret,
                          bool printing, double scale);
    void drawPage(FTGraphics& g, const QImage& picture, FTInt x, FTInt y, double scale);

    static constexpr FTInt kBlockSize = 25;
    // How far, in pixels, a line's ink may stand outside its rows: a drawing of some
    // lines alone draws over this much around them, with the lines that reach there.
    static constexpr FTInt kInkReach = 8;

    FTInt absolutePage = 0;
    FTInt endParagraphNormalMode = 0;
    std::vector<std::shared_ptr<FTParagraphProxy>> paragraphs;
    std::vector<FTInt> positions;
    FTInt startParagraphNormalMode = 0;
    // The height of all proxies, from the last computePositions.
    double contentHeight = 0.0;

private:
    double proxyHeight(FTInt index, bool spaceBefore) const;
    // The normal-view drawing: of every proxy in view, or (first given) of the proxies
    // first..last and the rows their ink may reach.
    QRect drawNormalView(FTGraphics& g, FTDocument& document, FTInt x, FTInt y, FTInsertionPoint* caret,
                         const FTInt* first, FTInt last, bool toBottom);
};
