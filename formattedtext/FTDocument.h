#pragma once
// The document of one editor control: the paragraph list, the pages composition places
// them on, the caret and the selection, named styles, page geometry and the timers.
//
// Positions: a place in the document is an FTInsertionOffset (paragraph index from 0,
// offset = characters before the place within the paragraph). Invariants: every
// paragraph's absoluteIndex equals its place in `paragraphs` (updateParagraphIndexes
// restores it after insertions and removals); a document in use holds at least one
// paragraph (the editing layer's deleteAll leaves one).
//
// Dirty bookkeeping: edits mark paragraphs (setDirtyParagraph) instead of laying them out;
// composition lays out the marked ones when the control next updates.
//
// Geometry is in inches: page size 8.5 x 11, margins 1 inch, page gap 10 pixels, unless
// set otherwise. The resolution is 72 pixels per inch (144 on a high-density display).
//
// This is the model's skeleton: the editing operations, selection moves, hit testing,
// composition and drawing join it in the editing, layout and control layers.

#include "formattedtext/FTBase.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Color.h"
#include "platform/Text.h"

#include <QImage>
#include <map>
#include <memory>
#include <set>
#include <vector>

class FTUpdateDataTimer;

class FTDocument : public FTBase {
public:
    enum class AnchorTag { left = 0, right = 1, none = 2 };

    // A document for the control; borderColor seeds the page border shades.
    static std::shared_ptr<FTDocument> create(FormattedText* control, const Color& borderColor);
    explicit FTDocument(FormattedText* control);
    ~FTDocument() override;

    // ---- paragraphs ----------------------------------------------------------------------------
    std::shared_ptr<FTParagraph> getParagraph(FTInt index) const;
    FTInt getParagraphCount() const { return FTInt(paragraphs.size()); }
    FTInt getNextAbsoluteIndex() const { return getParagraphCount(); }
    // A new paragraph after previous (taking its style and settings), or at the end in the
    // default paragraph style; marked dirty.
    std::shared_ptr<FTParagraph> addNewParagraph(const std::shared_ptr<FTParagraph>& previous = nullptr);
    void updateParagraphIndexes(FTInt start);
    // Appends the next paragraph's items to the one at index and removes the next one.
    void combineParagraphs(FTInt index);

    // ---- caret and selection ---------------------------------------------------------------------
    std::shared_ptr<FTInsertionPoint> getInsertionPoint() const { return insertionPoint; }
    // Copies of the selection's ends, start first; both the caret's place when nothing is
    // selected; both null when there is no caret either.
    void getSelectionRange(std::shared_ptr<FTInsertionOffset>& start,
                           std::shared_ptr<FTInsertionOffset>& end) const;
    // Stores copies of start and end as the selection (cleared when either is missing or
    // start lies after end) and tells the control.
    void setSelectionRange(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end);
    void setSelectionRange();
    bool isSelected() const;

    // ---- picture resize mode -------------------------------------------------------------------
    std::shared_ptr<FTPicture> getResizePicture() const { return resizePicture.lock(); }
    bool isInResizeMode() const { return getResizePicture() != nullptr; }

    // ---- styles ------------------------------------------------------------------------------------
    std::shared_ptr<FTCharacterStyle> getCharacterStyle(FTInt id) const;
    // The paragraph style with that id, else the default paragraph style.
    std::shared_ptr<FTParagraphStyle> getParagraphStyle(FTInt id) const;

    // ---- geometry -----------------------------------------------------------------------------------
    double getResolution() const { return resolution; }
    void setResolution(double dotsPerInch) { resolution = dotsPerInch; }
    FTUtilities::DocumentMargins getDocumentMargins() const { return docMargins; }
    void setDocumentMargins(const FTUtilities::DocumentMargins& m);
    FTUtilities::DisplayMargins getDisplayMargins() const { return margins; }
    void setDisplayMargins(const FTUtilities::DisplayMargins& m) { margins = m; }
    void setPageSize(double width, double height);
    void setPageWidth(double width) { setPageSize(width, docMargins.height); }
    void setPageHeight(double height) { setPageSize(docMargins.width, height); }
    double getPageWidth() const { return docMargins.width; }
    double getPageHeight() const { return docMargins.height; }
    double getTopMargin() const { return margins.top; }
    double getBottomMargin() const { return margins.bottom; }
    double getLeftMargin() const { return margins.left; }
    double getRightMargin() const { return margins.right; }
    void setTopMargin(double v) { margins.top = v; }
    void setBottomMargin(double v) { margins.bottom = v; }
    void setLeftMargin(double v) { margins.left = v; }
    void setRightMargin(double v) { margins.right = v; }
    // The text area, inches.
    double getMarginWidth() const { return docMargins.width - margins.left - margins.right; }
    double getMarginHeight() const { return docMargins.height - margins.top - margins.bottom; }
    double getPageWidthLength() const { return docMargins.width * resolution; }
    FTInt getPageHeightLength() const { return FTUtilities::toInt(docMargins.height * resolution); }
    FTInt getPageSpace() const { return pageSpace; }
    void setPageSpace(FTInt gap) { pageSpace = gap; }
    void setPageBackgroundColor(const Color& c) { pageBackgroundColor = c; }
    void computeBorderColors(const Color& c);
    const QImage& getClippingPage() const { return clippingPage; }

    // ---- dirty bookkeeping and timers -----------------------------------------------------------
    void setDirtyParagraph(FTInt index);
    void markAllPagesDirty() { allPagesDirty = true; }
    // Restarts the update timer, which has each paragraph rebuild its pictures' data.
    void restartUpdateData();
    void startThreads();
    void releaseThreads();

    // ---- fields ---------------------------------------------------------------------------------------
    std::vector<std::shared_ptr<FTParagraph>> paragraphs;
    std::vector<std::shared_ptr<FTPage>> pages;
    std::shared_ptr<FTInsertionPoint> insertionPoint;
    std::shared_ptr<FTInsertionOffset> selectStart;
    std::shared_ptr<FTInsertionOffset> selectEnd;
    AnchorTag anchor = AnchorTag::none;
    double resolution = 72.0;
    std::vector<std::shared_ptr<FTTabStop>> defaultTabStops;
    std::shared_ptr<FTParagraphStyle> defaultParagraphStyle;
    std::map<QString, std::shared_ptr<FTParagraphStyle>, Text::LessIgnoreCase> paragraphStyles;
    std::map<FTInt, std::shared_ptr<FTCharacterStyle>> characterStyles;
    QImage clippingPage;
    FTUtilities::DocumentMargins docMargins;
    FTUtilities::DisplayMargins margins;
    FTInt pageSpace = 0;
    Color pageBackgroundColor = Colors::White;
    Color borderColors[7];
    std::set<FTInt> dirtyIndexes;
    bool allPagesDirty = false;
    std::weak_ptr<FTPicture> resizePicture;
    std::weak_ptr<FTParagraph> resizeParagraph;
    FTInt resizeHandle = 0;
    std::unique_ptr<FTUpdateDataTimer> updateDataTimer;
    bool isTyping = false;
    QString xmlCreator;
    QString xmlFileType;
    QString xmlFileVersion;
    QString xmlDocumentTag;
};
