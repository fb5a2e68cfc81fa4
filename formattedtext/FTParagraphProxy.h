#pragma once
// The part of one paragraph that lies on one page: a range of the paragraph's composed
// lines (lineStart..lineEnd, inclusive; lineEnd < lineStart holds no lines), the page
// that shows it, the position the composer gave it and where it was last drawn. It owns
// no lines and reads them from its paragraph by index every time; the paragraph owns its
// proxies, the page shares them, the proxy links to the paragraph weakly.
//
// Positions are pixels (inches x 72 x the scale in use). yPos is the proxy's top in page
// coordinates (set by the page's position computation and, in page view, by drawing);
// xPos its left edge at the last drawing. Hit tests read the last drawing's geometry: the
// proxy's edges and drawBeforeSpace, and each line's recorded top and bottom.
//
// The height at scale 1 (floored, as getHeight answers it) is cached for the proxy's
// life, once for each value of the space-before flag. Drawing, hit testing and the caret
// place a line by one function (FTParagraph::getLineLeft), so they agree for every
// alignment; an alignment outside 1..3 reads as left.
//
// Drawing is in FTProxyDraw.cpp.

#include "formattedtext/FTBase.h"
#include "formattedtext/FTUtilities.h"

#include <algorithm>
#include <memory>
#include <vector>

class FTParagraphProxy : public FTBase {
public:
    // A page below 0 leaves the page at 0.
    FTParagraphProxy(FTOwner* control, const std::shared_ptr<FTParagraph>& paragraph,
                     FTInt page, FTInt firstLine, FTInt lastLine, double composePosition);

    // ---- identity and range -------------------------------------------------------------------
    // Leaves the paragraph's and the page's lists and drops the paragraph.
    void clear();
    // Forgets its paragraph, leaving the lists that hold it to their owner.
    void detach() { parent.reset(); }
    // Takes the first proxy with the id out of a list (a paragraph's or a page's).
    template <class List>
    static void removeFrom(List& list, FTInt proxyId) {
        const auto it = std::find_if(list.begin(), list.end(), [proxyId](const auto& q) { return q->getProxyId() == proxyId; });
        if (it != list.end()) list.erase(it);
    }
    void audit() override;
    std::shared_ptr<FTParagraph> getParent() const { return parent.lock(); }
    FTInt getParentId() const;
    FTInt getProxyId() const { return id; }
    FTInt getPage() const { return page; }
    FTInt getAbsolutePage() const { return page; }
    void setPage(const FTPage& onPage);
    FTInt getLineStart() const { return lineStart; }
    FTInt getLineEnd() const { return lineEnd; }
    FTInt getLineCount() const { return lineEnd - lineStart + 1; }
    void getStartAndEndLines(FTInt& first, FTInt& last) const {
        first = lineStart;
        last = lineEnd;
    }
    double getComposePosition() const { return composePosition; }
    double getYPosition() const { return yPos; }
    FTInt getParagraphStart() const { return FTUtilities::toInt(yPos); }
    void setXPosition(double x) { xPos = x; }
    void setYPosition(double y) { yPos = y; }
    bool isFirstParagraphOnPage() const;

    // ---- heights ----------------------------------------------------------------------------
    // The range's height (space before when asked, space after on the paragraph's last
    // line) at the scale, floored.
    FTInt getHeight(bool spaceBefore, double scale);
    // Top (or bottom) of the range's line holding the offset, counted from the range's
    // first line; the last line's when none holds it.
    double findLineHeightToOffset(FTInt offset, bool top, double scale) const;

    // ---- pictures -------------------------------------------------------------------------
    bool containsPicture(const FTPicture& picture) const;
    bool findPictureCoordinates(const FTPicture& picture, FTInt& x, FTInt& y) const;
    std::shared_ptr<FTPicture> isPointInPicture(FTInt x, FTInt y, double scale) const;

    // ---- points ------------------------------------------------------------------------------
    bool isPointBeforeParagraph(FTInt y) const { return double(y) < yPos; }
    bool isPointAfterParagraph(bool spaceBefore, FTInt y);
    bool isPointInParagraph(bool spaceBefore, FTInt x, FTInt y, bool ignoreX, double scale);
    // The offset in the paragraph of the character edge nearest to a page point (lines
    // first..last, -1 for the paragraph's last line), and the bias a caret there takes.
    FTInt findOffset(FTInt x, FTInt y, FTInt firstLine, FTInt lastLine, bool& bias);

    // ---- drawing (FTProxyDraw.cpp) --------------------------------------------------------------
    FTInt drawNormalView(FTGraphics& g, bool drawSpaceBefore, double y, FTInsertionPoint* caret);
    FTInt drawPageView(FTGraphics& g, bool drawSpaceBefore, double y, FTInsertionPoint* caret,
                       bool explicitScale, double scale);
    FTInt drawLines(FTGraphics& g, double y, bool explicitScale, double scale, FTInsertionPoint* caret);
    // The height drawLines gives the range on screen (each line's in whole pixels), and the
    // tallest of its lines when asked.
    FTInt getDrawnHeight(bool drawSpaceBefore, double scale, FTInt* tallest = nullptr) const;
    void drawBackground(FTGraphics& g, FTInt x, FTInt y, bool explicitScale, double scale);
    void drawInsertionPoint(FTGraphics& g, double x, double y, double rightEdge, FTInsertionPoint* caret);

    double composePosition = 0.0;
    std::weak_ptr<FTParagraph> parent;
    double xPos = 0.0;
    double yPos = 0.0;
    // Narrow like the lines' fields (FTLine.h): every laid-out paragraph holds a proxy.
    std::int32_t id = 0;
    std::int32_t lineEnd = 0;
    std::int32_t lineStart = 0;
    std::int32_t page = 0;
    // getHeight's answer at scale 1, without and with the space before; -1 until asked.
    std::int32_t heightCache[2] = {-1, -1};
    bool drawBeforeSpace = false;
};
