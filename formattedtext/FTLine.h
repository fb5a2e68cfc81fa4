#pragma once
// One composed line of a paragraph: the items line breaking placed on it (the paragraph's
// own style runs where the line takes a run whole, and pictures; copies of parts of runs
// and of other items, marked lineCopy, which the line alone holds), the paragraph position
// of its first character, its type, the paragraph spacing it carries, metrics cached per
// scale and where it was drawn last.
//
// Line types: 1 first of several (carries the space before), 2 middle, 3 last of several
// (carries the space after), 4 only line (both). Types 1 and 4 take the first-line
// indent; types 3 and 4 end the paragraph and carry its mark.
//
// Invariants: `length` is the sum of the items' lengths (only addObject changes it; the
// splits of trim keep the total); after addObject and trim item k starts at
// paragraphOffset plus the lengths of the items before it; a line holds at least one item
// (the constructor's empty run, replaced by the first addObject).
//
// Caches: ascent and height hold the value at the last scale asked (height before line
// spacing); width holds the width at scale 1 only. They are never cleared: a changed
// paragraph is broken into new lines, and lines kept across a change are checked to hold
// the paragraph's items as they stand (FTParagraph::holdsCurrentItems).
//
// Sharing: the line changes no item it shares with the paragraph (trim works on a copy);
// its shared runs are read as they stand, so between a change of the paragraph and its
// next composition the line reads the changed runs.
//
// Drawn state (FTLineDraw.cpp, kept in Placing with the spacing): xPos and yPos are in
// the coordinates of the graphics drawn into; top and bottom are in page coordinates
// (outside page view the document's, the vertical display position added). Hit tests
// read them; a line never drawn reads zeros.

#include "formattedtext/FTBase.h"
#include "formattedtext/FTItemList.h"

#include <QString>
#include <cstdint>
#include <QStringList>
#include <memory>
#include <vector>

class FTLine : public FTBase {
public:
    // A middle line (type 2) of the paragraph starting at paragraphPosition, holding one
    // empty style run until the first item is added.
    FTLine(FTOwner* control, const std::shared_ptr<FTParagraph>& paragraph,
           FTInt paragraphPosition, double lineSpacing);
    // A line composition fills at once: room for `itemCount` items and no empty run, which
    // the line takes only when nothing is added (finishItems). Without newId the line draws
    // no id (a line made for a moment: the items a line shows).
    FTLine(FTOwner* control, const std::shared_ptr<FTParagraph>& paragraph, FTInt paragraphPosition,
           double lineSpacing, FTInt itemCount, bool newId = true);
    // Gives a line made for filling its empty run when nothing was added to it.
    void finishItems();

    // ---- building -----------------------------------------------------------------------
    // Appends an item at the line's end (replacing the constructor's empty run).
    void addObject(const std::shared_ptr<FTObject>& item);
    // Gives the line's pictures a descent below the baseline: the runs' largest descent,
    // or a twentieth of the tallest picture when the runs have none.
    void computeDecent();
    void setLineSpacing(double factor) { lineSpacing = factor; }
    void setLineType(FTInt type, double spaceBefore, double spaceAfter);
    // Keeps underline, strike-through and mark off the spaces at the line's edges.
    void trim();
    void updateLinePositions();

    // ---- the items as shown (FTParagraphRunTabs.cpp) -----------------------------------------
    // Where the owner keeps tabs in runs at the stops (FTOwner::laysRunTabsAtStops), a run
    // of the line that holds tabs shows as the line of tab items it stands for: copies of
    // the items with the tabs apart (FTParagraph::withTabsApart), from the line's first
    // character to its last, placed as composition placed that line's tabs and trimmed as
    // it trims a line. Every measure, drawing, caret place and hit test of the line reads
    // these; they are made for each and live in `made`. Otherwise the line's own items.
    const FTItemList& shownItems(std::unique_ptr<FTLine>& made) const;
    // Whether a run of the line holds a tab it shows apart.
    bool showsRunTabsApart() const;

    // ---- reading ------------------------------------------------------------------------
    FTInt getId() const { return id; }
    FTInt getLength() const { return length; }
    FTInt getParagraphOffset() const { return paragraphOffset; }
    FTInt getLineType() const { return lineType; }
    FTInt getYPos() const { return placed().yPos; }
    std::shared_ptr<FTParagraph> getParagraph() const { return paragraph.lock(); }
    bool isLastLineOfParagraph() const { return lineType == 3 || lineType == 4; }
    bool isFirstLineOfParagraph() const { return lineType == 1 || lineType == 4; }
    FTInt getItemCount() const { return FTInt(items.size()); }
    // The item at index; null outside the list.
    std::shared_ptr<FTObject> getItem(FTInt index) const;
    // The first item whose positions cover the paragraph position, or null.
    std::shared_ptr<FTObject> getItemFromOffset(FTInt position) const;
    bool hasTabs() const;
    // The items' texts (tab as TAB, pictures and markers as a space), rebuilt each call.
    QString getText();
    // Strict: no characters. Loose: nothing but white space as well.
    bool isEmpty(bool strict) const;

    // ---- measuring -------------------------------------------------------------------------
    double getAscent(double scale);
    // The tallest item's height times the line spacing.
    double getHeight(double scale);
    // Height minus ascent, never below 0: line spacing adds below the baseline.
    double getDescent(double scale);
    // Height plus the space after, and the space before when asked, at the scale.
    double getLineHeight(bool includeSpaceBefore, double scale);
    // Width of every item, trailing spaces included; kept at scale 1.
    double getWidth(double scale);
    // Width of the line's first `count` characters (clamped to 0..length).
    double getOffsetWidth(FTInt count, double scale);
    // Ascent and descent of the item holding character number `count` of the line.
    double getOffsetAscent(FTInt count, double scale);
    double getOffsetDecent(FTInt count, double scale);

    // ---- drawing, selection and hit testing (FTLineDraw.cpp) ----------------------------------
    // Raises DrawLine, paints backgrounds, the paragraph mark and foregrounds, records where
    // it went and answers the drawn height.
    FTInt draw(FTParagraphProxy* proxy, FTGraphics& g, bool drawSpaceBefore, FTInt firstIndent,
               FTInt page, double x, double y, FTInt leftEdge, FTInt rightEdge, FTInt alignment,
               bool printing, double scale, bool endOfDocument, bool pilcrowSelected);
    FTInt drawBackgrounds(FTGraphics& g, double x, double y, FTInt leftEdge, FTInt rightEdge,
                          bool drawSpaceBefore, bool printing, double scale);
    void drawForegrounds(FTGraphics& g, FTInt page, double x, double baseline, FTInt leftEdge,
                         FTInt rightEdge, bool printing, double scale);
    void handlePilcrow(FTGraphics& g, FTInt x, FTInt y, FTInt lineHeight, double scale);
    bool getSelectionDimensions(FTInt& x, FTInt& y, FTInt& width, FTInt& height) const;
    bool isLineSelected() const;
    bool isFirstPositionSelected() const;
    bool isLastPositionSelected() const;
    void getDrawnPosition(FTInt& x, FTInt& y) const {
        x = placed().xPos;
        y = placed().yPos;
    }
    // Characters of the line left of the caret placed at x (pixels from the line's text
    // start): past the end the length, or length + 1 on a paragraph's last line. The
    // answer is a caret stop (a grapheme boundary), the nearer one to x.
    FTInt findOffset(double x, double scale);
    // Vertically between the last drawn top and bottom (and horizontally within the
    // scale-1 width unless verticalOnly), bounds included.
    bool isPointInLine(FTInt x, FTInt y, bool verticalOnly) const;
    // Where the picture (matched by id) was last drawn: left edge and bottom.
    bool findPictureCoordinates(const FTPicture& picture, FTInt& x, FTInt& y) const;
    bool containsPicture(const FTPicture& picture) const;

    // ---- caret stops (FTLineCaret.cpp) ----------------------------------------------------
    // A place the caret can take on the line: the characters before it and its x from the
    // line's text start.
    struct CaretStop {
        FTInt count;
        double x;
    };
    // Whether a style run of the line holds right-to-left text.
    bool hasRightToLeft() const;
    // The plain text by position (tabs as TAB, pictures and custom objects as a space,
    // markers nothing): character k + 1 is the one after count k.
    QString getPositionText() const;
    // Where the caret stands with `count` characters before it. Left-to-right text: the
    // width of those characters. Inside a run holding right-to-left text: where Qt draws
    // that boundary within the run; at the edge between such a run and its neighbour, the
    // run's own place for it (the run before the edge when no run after it holds any).
    double getCaretX(FTInt count, double scale);
    // Every caret stop of the line once (0, the length and the grapheme boundaries
    // between), in ascending x.
    std::vector<CaretStop> getCaretStops(double scale);

    // ---- diagnostics ------------------------------------------------------------------------
    QString dump() const;
    void dumpRuns(QStringList& out) const;

    // Offsets, ids and pixels fit 32 bits, as the items' do (FTObject.h): every laid-out
    // paragraph holds a line. The caches' scales are kept as floats: a scale a float does
    // not hold exactly (never the display's 1) only misses the cache.
    FTItemList items;
    std::weak_ptr<FTParagraph> paragraph;
    double lineSpacing = 1.0;
    double ascent = -1.0;
    double height = -1.0;
    double width = -1.0;
    float ascentScale = 0.0f;
    float heightScale = 0.0f;
    std::int32_t id = 0;
    std::int32_t length = 0;
    std::int32_t paragraphOffset = 0;
    std::int8_t lineType = 2;

    // The paragraph spacing the line carries (inches) and where it was drawn last: kept
    // apart, made when a line gets spacing or is drawn. Most lines carry no spacing, and
    // only those shown (or printed) were ever drawn.
    struct Placing {
        double beforeSpace = 0.0;
        double afterSpace = 0.0;
        std::int32_t bottom = 0;
        std::int32_t top = 0;
        std::int32_t xPos = 0;
        std::int32_t yPos = 0;
        bool drawBeforeSpace = false;
        bool endOfDoc = false;
        bool selectPilcrow = false;
    };
    // The line's values, or zeros for a line without them.
    const Placing& placed() const { return mPlacing ? *mPlacing : kUnplaced; }
    double getBeforeSpace() const { return placed().beforeSpace; }
    double getAfterSpace() const { return placed().afterSpace; }
    FTInt getTop() const { return placed().top; }
    FTInt getBottom() const { return placed().bottom; }
    FTInt getXPos() const { return placed().xPos; }
    // The line's own values, made now when it has none.
    Placing& editPlacing();

    // Whether composition puts the paragraph's own item in a line that takes it whole: a
    // plain style run (a long text is made of them; nothing of a run depends on its line)
    // and a tab (rows of cells hold one per cell; a tab lies on one line only, and its
    // stop is the one its line's layout gave it last: populateTabs runs again for the lines
    // a composition keeps). A line that changes such an item changes a copy (ownItem).
    static bool sharesWhole(const FTObject& item);

private:
    // Each of the line's items takes the selection band its parts drew as shown (their
    // union, widths summed, as getSelectionDimensions sums the items').
    void keepSelectionOf(const FTItemList& shown);
    std::unique_ptr<Placing> mPlacing;
    static const Placing kUnplaced;
    // The item at index as the line's own copy, made now when the line holds the
    // paragraph's item: what the line changes stays off the paragraph.
    FTObject& ownItem(FTInt index);
    bool handleLeadingSpaces(FTInt index);
    bool handleTrailingSpaces(FTInt index);
    // The scale items are drawn at: the given one when printing, else the display scale.
    double drawScale(bool printing, double scale) const;
};
