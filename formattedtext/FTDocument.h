#pragma once
// The document of one owner (the editor control, or a headless owner: FTOwner.h): the
// paragraph list, the pages composition places them on, the caret and the selection,
// named styles, page geometry and the timers. It is the editing model the control
// delegates to; it needs no widget: what it reads of its owner (view settings, display
// origin, focus) and tells it (changed, events) goes through FTOwner.
//
// Positions: a place in the document is an FTInsertionOffset (paragraph index from 0,
// offset = characters before the place within the paragraph, bias). Document-wide
// offsets are sums of paragraph lengths: a paragraph end counts nothing there, while
// moving by characters (position + n) counts each paragraph end as one step.
//
// Invariants: every paragraph's absoluteIndex equals its place in `paragraphs`
// (insertParagraph and removeParagraph leave that to updateParagraphIndexes, every
// other operation keeps it); a document in use holds at least one paragraph (deleteAll
// leaves one; the list is empty only between construction or clearParagraphs and the
// paragraphs their callers add at once); the first paragraph carries no page break once
// composed (checkFirstParagraph).
//
// Selection: selectStart..selectEnd, stored in document order with normalised biases;
// unset (paragraph -1) when nothing is selected. A picture in resize mode is the
// selection, covering exactly that picture. `anchor` says at which end the caret stands
// while the selection is extended from the keyboard: left (the start moves), right (the
// end moves), none (nothing extended). Every change of the stored range is reported to
// the control (SelectionChanged); caret moves are reported by the caret.
//
// Dirty bookkeeping: edits mark paragraphs (dirtyIndexes) instead of laying them out;
// composition lays out the marked ones. Only deleteSelected and deleteAll compose at
// once; deleteSelected then lists the line it left again, so that an owner that reads the
// marks (a code field's colouring) sees it. A mark follows its paragraph wherever the list
// renumbers it (paragraphs put in or taken out before it, FollowingParagraphs), so an owner
// reading the marks never finds one on another paragraph. The editing operations record no undo steps:
// the control records them around its calls.
//
// Revision: a counter raised by every change of content, formatting, styles or page
// geometry, never by layout, drawing, caret or selection (owners that cache compare it).
//
// Geometry is in inches: page size 8.5 x 11, margins 1 inch, page gap 10 pixels, unless
// set otherwise. The resolution is 72 pixels per inch (144 on a high-density display).
//
// Files: FTDocument.cpp (object, paragraph list), FTDocumentEditing.cpp (insertion and
// deletion), FTSegment.cpp (segments), FTDocumentSelection.cpp (selection, extension by characters),
// FTDocumentLines.cpp (extension by lines), FTDocumentHitTest.cpp (hit testing, caret
// movement), FTDocumentWords.cpp (words, hyperlinks, spelling), FTDocumentPictures.cpp
// (picture resize mode), FTDocumentCompose.cpp (composition driver),
// FTDocumentPages.cpp (proxies and pages per view mode), FTDocumentGeometry.cpp (page
// geometry, page lookup, default tab stops), FTDocumentDraw.cpp (drawing), FTPrinting.cpp,
// FTDocumentText.cpp (plain text), FTDocumentXml.cpp (the XML format: writing, loading),
// FTDocumentXmlInsert.cpp (XML at the caret, copies, appending).

#include "formattedtext/FTBase.h"
#include "formattedtext/FTIndexSet.h"
#include "formattedtext/FTLazyList.h"
#include "formattedtext/FTPrinterSetup.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Color.h"
#include "platform/Text.h"

#include <QImage>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

class FTPrintSurface;
class QDomDocument;
class QDomElement;
class QXmlStreamAttributes;
class QPainter;
class QRect;
class FTSegment;
class FTSpellCheckTimer;
class FTUpdateDataTimer;

class FTDocument : public FTBase {
public:
    enum class AnchorTag { left = 0, right = 1, none = 2 };

    // A document for the control; borderColor seeds the page border shades. It has no
    // paragraph and no page until deleteAll.
    static std::shared_ptr<FTDocument> create(FTOwner* control, const Color& borderColor);
    explicit FTDocument(FTOwner* control);
    ~FTDocument() override;

    // Drops paragraphs, pages, styles and the timers (stopped first); leaves the caret and
    // the selection without a place and the document bound to no control.
    void dispose();
    // Moves the document to another control; only the document's own link changes.
    void setParentControl(FTOwner* control);
    void audit() override;
    QString dump() const;
    // 0 when both hold equal paragraphs, -1 otherwise.
    FTInt compare(FTDocument* other);
    // Takes copies of another document's paragraphs (bound to this document's owner), its
    // styles, default tab stops and page geometry; the caret goes to the start, nothing is
    // selected, everything is to be laid out.
    void copyFrom(const FTDocument& other);

    // ---- revision ----------------------------------------------------------------------------
    // Raised by every change of content, formatting, styles or page geometry (marking a
    // paragraph or the pages for layout, adding or removing paragraphs), never by
    // composition, drawing, caret moves or selection: an owner that caches a layout or a
    // drawing compares it.
    FTInt getRevision() const { return revision; }
    void raiseRevision() { ++revision; }

    // ---- paragraph list (FTDocument.cpp) -------------------------------------------------------
    std::shared_ptr<FTParagraph> getParagraph(FTInt index) const;
    std::shared_ptr<FTParagraph> getNextParagraph(FTInt index) const { return getParagraph(index + 1); }
    std::shared_ptr<FTParagraph> getPreviousParagraph(FTInt index) const { return getParagraph(index - 1); }
    FTInt getParagraphCount() const { return FTInt(paragraphs.size()); }
    // Room for count paragraphs in all, so that a long text put in at once does not move
    // the list as it grows.
    // The list still grows by doubling: small insertions one after another stay cheap.
    void reserveParagraphs(FTInt count) {
        if (count > FTInt(paragraphs.capacity())) paragraphs.reserve(std::max(size_t(count), 2 * paragraphs.capacity()));
    }
    FTInt getNextAbsoluteIndex() const { return getParagraphCount(); }
    // A new paragraph after previous (taking its style and settings), or at the end in the
    // default paragraph style; marked dirty.
    // With itemsFollow a new paragraph after previous holds no items yet.
    std::shared_ptr<FTParagraph> addNewParagraph(const std::shared_ptr<FTParagraph>& previous = nullptr,
                                                 bool itemsFollow = false);
    // A new empty paragraph in front of all others.
    std::shared_ptr<FTParagraph> insertNewParagraph();
    // Splits the paragraph at the position (null when it does not exist).
    std::shared_ptr<FTParagraph> insertNewParagraph(const std::shared_ptr<FTInsertionOffset>& position);
    // Splits paragraph at offset and answers the second half; the caret goes to its start.
    // With itemsFollow the caller puts runs into the second half at once: a split at the end
    // then leaves it without the empty run that would continue the style (a run made only
    // to be dropped, a million times over when a long text is read). Without moveCaret the
    // caret stays: a reader splitting a million times places it once, when done.
    std::shared_ptr<FTParagraph> insertNewParagraph(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset,
                                                    bool itemsFollow = false,
                                                    bool moveCaret = true);
    // Inserts a copy of paragraph at index; indexes are left to updateParagraphIndexes.
    std::shared_ptr<FTParagraph> insertParagraph(const std::shared_ptr<FTParagraph>& paragraph, FTInt index);
    // Clears and removes the paragraph at index; indexes are left to updateParagraphIndexes.
    void removeParagraph(FTInt index);
    // Clears and removes the paragraphs first..last, taking their proxies off the pages in
    // one pass (one at a time, each would search and shift a page's whole list); indexes
    // are left to updateParagraphIndexes.
    void dropParagraphs(FTInt first, FTInt last);
    // While set, the paragraphs dropParagraphs takes out go to keeper whole (items,
    // attributes and lines; proxies dropped), in order, instead of being cleared: an undo
    // step that holds a removed range keeps them to put back (restoreParagraphs).
    void setParagraphKeeper(std::vector<std::shared_ptr<FTParagraph>>* keeper) { paragraphKeeper = keeper; }
    // What line breaking follows besides a paragraph's own content: a kept paragraph's
    // lines, composed under one layout, stand under an equal one. Without wrapping (a
    // paragraph is one line) the width plays no part.
    struct LineLayout {
        double marginWidth = -1.0;  // negative: not known
        bool singleView = false;
        bool operator==(const LineLayout& o) const {
            return singleView == o.singleView && (singleView || marginWidth == o.marginWidth);
        }
    };
    LineLayout lineLayout() const;
    // Puts kept paragraphs back in front of the paragraph at index (at the end for the
    // count) and renumbers them. Those composed under keptUnder, when it is the layout
    // now, are only placed again; the others have their lines made again
    // (FTParagraph::makeLinesDirty). kept is left empty.
    void restoreParagraphs(FTInt index, std::vector<std::shared_ptr<FTParagraph>>& kept,
                           const LineLayout& keptUnder);
    // Removes the paragraph with that id and renumbers.
    void deleteParagraph(FTInt id);
    // Appends the next paragraph's items to the one at index and removes the next one.
    void combineParagraphs(FTInt index);
    void clearParagraphs();
    // Puts an empty paragraph in front of a first paragraph that carries a page break.
    void checkFirstParagraph();
    void updateParagraphIndexes(FTInt start);
    // The paragraphs from an index on, taken out of the list and put back at its end,
    // renumbered once (restore, or leaving the scope, an error included). Meanwhile every
    // paragraph an insertion adds goes at the list's end: put in before them, each would
    // move and renumber all of them (a long text put in near the top of a long document:
    // quadratic). Nothing that reads paragraphs by index may look past the insertion then.
    // Those of them listed for layout (dirtyIndexes) are listed again under their new
    // numbers.
    class FollowingParagraphs {
    public:
        FollowingParagraphs(FTDocument& document, FTInt first);
        FollowingParagraphs(const FollowingParagraphs&) = delete;
        FollowingParagraphs& operator=(const FollowingParagraphs&) = delete;
        ~FollowingParagraphs() { restore(); }
        void restore();

    private:
        FTDocument& mDoc;
        std::vector<std::shared_ptr<FTParagraph>> mTaken;
        FTInt mFirst = 0;
        std::vector<FTInt> mListed;
    };
    FTInt findParagraphIndex(FTInt id) const;
    // The document offset at which the paragraph with that id starts; -1 when none has it.
    FTInt findParagraphOffset(FTInt id) const;
    // The document offset at which the paragraph starts (the whole length when it is not
    // in the list).
    FTInt getParagraphStart(const std::shared_ptr<FTParagraph>& paragraph) const;
    FTInt getParagraphStart(FTInt index) const;
    FTInt getLength() const;
    FTInt getLineCount() const;
    // Whether any paragraph has content.
    bool hasContent() const;

    // ---- positions and caret (FTDocument.cpp) ---------------------------------------------------
    std::shared_ptr<FTInsertionOffset> newInsertionOffset(const FTInsertionOffset& position);
    std::shared_ptr<FTInsertionOffset> newInsertionOffset(FTInt paragraph, FTInt offset);
    std::shared_ptr<FTInsertionPoint> getInsertionPoint() const { return insertionPoint; }
    // A copy of the caret's position.
    std::shared_ptr<FTInsertionOffset> getInsertionOffset() const;
    void setInsertionPoint(const std::shared_ptr<FTInsertionOffset>& position, bool recompute);
    void setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset, bool recompute);
    void setInsertionPoint(FTInt paragraph, FTInt offset, bool recompute);
    // The caret without a place, then at the document's start when there is a paragraph.
    void resetInsertionCaret();
    void blinkCaret(bool phase);

    // ---- insertion and deletion (FTDocumentEditing.cpp) -------------------------------------------
    // Typed or pasted text at the caret, replacing the selection; CR splits paragraphs and
    // TAB inserts tab items. A style, when given, is placed at the caret for the text.
    // The tabs of text of more than a tab go into the runs as characters where the owner
    // takes them so (FTOwner::takesTabsIntoRuns): its colouring would put them there.
    void insertString(const QString& text, const std::shared_ptr<FTCharacterStyle>& style = nullptr);
    // The text cut into chunks: "\r", "\t" (unless tabsApart is false) and runs holding neither.
    static QStringList segmentString(const QString& text, bool tabsApart = true);
    // The text cut at the delimiter, each delimiter a chunk of its own, no empty chunks.
    static QStringList splitString(const QString& text, const QString& delimiter);
    void insertTabCharacter(const std::shared_ptr<FTInsertionOffset>& position);
    void insertPageBreak(const std::shared_ptr<FTInsertionOffset>& position);
    void insertObject(const std::shared_ptr<FTObject>& object);
    void insertPicture(const std::shared_ptr<FTPicture>& picture);
    void insertPicture(const QImage& image);
    // Deletes the character after (forward) or before the caret, with the rest of its
    // grapheme cluster (a letter's combining marks, an emoji's modifiers, a flag's other
    // half); at a paragraph border joins two paragraphs, answers true and hands back an
    // empty paragraph carrying the attributes of the one that went.
    bool deleteCharacter(bool forward, std::shared_ptr<FTParagraph>& removedParagraph);
    // Removes caret offsets from..to of the paragraph (one character as deleteCharacter does).
    void deleteCluster(FTParagraph& paragraph, FTInt from, FTInt to);
    // Removes everything between two positions (taken in document order).
    void deleteSegment(const std::shared_ptr<FTInsertionOffset>& start,
                       const std::shared_ptr<FTInsertionOffset>& end);
    void deleteSelected();
    // One empty paragraph on one page, no selection, the caret at the start.
    void deleteAll();
    // The plain text between two positions, paragraphs joined by CR.
    QString getText(const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end) const;

    // ---- segments (FTSegment.cpp) ---------------------------------------------------------------------
    // A copy of the range; empty for unusable or unordered positions.
    std::shared_ptr<FTSegment> getSegment(const std::shared_ptr<FTInsertionOffset>& start,
                                          const std::shared_ptr<FTInsertionOffset>& end) const;
    // Copies of the segment's paragraphs at the caret, replacing the selection; the
    // segment itself is left as it was.
    void insertSegment(const FTSegment& segment);
    void selectSegment(std::shared_ptr<FTInsertionOffset> start, std::shared_ptr<FTInsertionOffset> end);
    void selectSegment(FTInt startParagraph, FTInt startOffset, FTInt endParagraph, FTInt endOffset);

    // ---- selection (FTDocumentSelection.cpp) ------------------------------------------------------
    bool isSelected() const;
    // Copies of the selection's ends (copies of unset positions read as (0, 0) without a
    // selection); around the picture in resize mode.
    void getSelectionRange(std::shared_ptr<FTInsertionOffset>& start,
                           std::shared_ptr<FTInsertionOffset>& end) const;
    void setSelectionRange();
    // Stores copies (cleared when either is missing or start lies after end).
    void setSelectionRange(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end);
    void setSelectionRange(FTInt startParagraph, FTInt startOffset, FTInt endParagraph, FTInt endOffset);
    void selectAll();
    void deselectAll();
    // Characters selected; an empty paragraph's mark counts one.
    FTInt getSelectionLength() const;
    bool isPositionSelected(const FTInsertionOffset& position) const;
    void getSelectedParagraphIndexes(FTInt& first, FTInt& last) const;
    std::vector<std::shared_ptr<FTParagraph>> getSelectedParagraphs() const;
    void reselect();
    // From the caret's place relative to the selection: left at or before its start.
    void setAnchor();
    void updateSelectionAndAnchor(bool keep, const std::shared_ptr<FTInsertionOffset>& start,
                                  const std::shared_ptr<FTInsertionOffset>& end);
    // Shift+Left/Right: grows or shrinks the selection by n characters at the caret's end.
    void addToSelection(FTInt n);
    bool addToSelectionAnchorLeft(FTInt n, FTInt length, std::shared_ptr<FTInsertionOffset>& start,
                                  std::shared_ptr<FTInsertionOffset>& end);
    bool addToSelectionAnchorNone(FTInt n, FTInt length, std::shared_ptr<FTInsertionOffset>& start,
                                  std::shared_ptr<FTInsertionOffset>& end);
    bool addToSelectionAnchorRight(FTInt n, FTInt length, std::shared_ptr<FTInsertionOffset>& start,
                                   std::shared_ptr<FTInsertionOffset>& end);

    // ---- extending by lines (FTDocumentLines.cpp) -------------------------------------------------
    // Shift+Up/Down: moves the caret's end of the selection by n lines, keeping the column.
    void addToSelectionByLine(FTInt n);
    bool addToSelectionByLineAnchorLeft(FTInt n, std::shared_ptr<FTInsertionOffset>& start,
                                        std::shared_ptr<FTInsertionOffset>& end);
    bool addToSelectionByLineAnchorNone(FTInt n, std::shared_ptr<FTInsertionOffset>& start,
                                        std::shared_ptr<FTInsertionOffset>& end);
    bool addToSelectionByLineAnchorRight(FTInt n, std::shared_ptr<FTInsertionOffset>& start,
                                         std::shared_ptr<FTInsertionOffset>& end);
    // Moves a line index that ran off its paragraph onto the neighbouring paragraph.
    bool addToSelectionByLineRangeCheck(FTInt& paragraph, FTInt& line) const;
    // False (and a plain caret at the meeting point) when the two ends meet.
    bool addToSelectionCheck(FTInt startParagraph, FTInt startOffset, FTInt endParagraph,
                             FTInt endOffset, double caretOffset);

    // ---- hit testing (FTDocumentHitTest.cpp) ------------------------------------------------------
    // The position under a point of the control: over text the character edge nearest to
    // it; above or below a page's paragraphs that page's start or end; null in a gap.
    std::shared_ptr<FTInsertionOffset> findInsertionOffset(FTInt x, FTInt y) const;
    // As findInsertionOffset, but null for any point not over a paragraph.
    std::shared_ptr<FTInsertionOffset> findCharacterOffset(FTInt x, FTInt y) const;
    // As findCharacterOffset, and null right of the page's width.
    std::shared_ptr<FTInsertionOffset> findXYOffset(FTInt x, FTInt y) const;
    // Moves the caret to findInsertionOffset's position; false when there is none.
    bool findInsertionPoint(FTInt x, FTInt y, bool& bias);
    FTInt findLineOffset(const std::shared_ptr<FTParagraph>& paragraph, FTInt x, FTInt line,
                         double scale) const;
    bool isOffsetBetweenLines(const FTInsertionOffset& position) const;
    void findSelectionLines(FTInt& startParagraph, FTInt& startLine, FTInt& endParagraph,
                            FTInt& endLine) const;
    // The character after the position (pictures as NUL); empty at a paragraph's end.
    QString getCharacter(const FTInsertionOffset& position) const;
    // A copy of the item before the position; a run is cut to the character before the
    // position with the rest of its grapheme cluster (what one Backspace removes).
    std::shared_ptr<FTObject> getObjectAtOffset(const FTInsertionOffset& position) const;
    std::shared_ptr<FTPicture> getPictureAtOffset(const FTInsertionOffset& position) const;
    FTInt insertionPointToOffset(FTInt paragraph, FTInt offset) const;
    FTInt findStartParagraph(FTInt page) const;

    // ---- caret movement (FTDocumentHitTest.cpp) ---------------------------------------------------
    // Left (n < 0) or Right by |n| caret stops: grapheme clusters in reading order, and on a
    // line holding right-to-left text the stops in the order they are seen.
    void moveInsertionPoint(FTInt n, bool recompute);
    // One grapheme cluster forward or back; a paragraph's end counts one step. Null when
    // the position's paragraph is gone.
    std::shared_ptr<FTInsertionOffset> caretStep(const FTInsertionOffset& from, bool forward) const;
    // One stop right or left as the line is seen, when the position's line holds
    // right-to-left text; null otherwise.
    std::shared_ptr<FTInsertionOffset> visualCaretStep(const FTInsertionOffset& from, bool right) const;
    void moveInsertionPointByLine(FTInt n, FTInt x, double scale);
    void moveInsertionPointInCurrentLine(FTInt x, double scale);
    void moveToLine(const std::shared_ptr<FTParagraph>& paragraph, FTInt line, FTInt x, double scale);
    void moveInsertionPointToBeginning(bool recompute);
    void moveInsertionPointToEnd(bool recompute);
    void moveInsertionPointToLineStart(bool recompute);
    void moveInsertionPointToLineEnd(bool recompute);
    // Scrolls the view to the page's top; the caret stays.
    void moveToPage(FTInt page);

    // ---- words, hyperlinks and spelling (FTDocumentWords.cpp) -------------------------------------
    // The word around the offset (strictly inside it): start and end offsets.
    bool findWordBoundaryAtOffset(const std::shared_ptr<FTInsertionOffset>& offset,
                                  std::shared_ptr<FTInsertionOffset>& start,
                                  std::shared_ptr<FTInsertionOffset>& end) const;
    bool findWordBoundaryAtInsertion(std::shared_ptr<FTInsertionOffset>& start,
                                     std::shared_ptr<FTInsertionOffset>& end) const;
    // The target of a word-wise caret move; skip also passes the dividers beyond the word.
    std::shared_ptr<FTInsertionOffset> findWordBoundaryAtInsertion(bool forward, bool skip) const;
    bool inSameWord(const FTInsertionOffset& first, const FTInsertionOffset& second) const;
    // The extent of the hyperlink at the offset, across runs and paragraphs of one target.
    bool findHyperLinkBoundaryAtOffset(const std::shared_ptr<FTInsertionOffset>& offset,
                                       std::shared_ptr<FTInsertionOffset>& start,
                                       std::shared_ptr<FTInsertionOffset>& end) const;
    FTInt getWordCount() const;
    // Reads the selection aloud.
    void speak() const;
    void checkSpelling(bool inBackground);
    void clearMisspelledIndicators();

    // ---- picture resize mode (FTDocumentPictures.cpp) ---------------------------------------------
    std::shared_ptr<FTPicture> getResizePicture() const { return resizePicture.lock(); }
    std::shared_ptr<FTParagraph> getResizeParagraph() const { return resizeParagraph.lock(); }
    FTInt getResizeHandle() const { return resizeHandle; }
    bool isInResizeMode() const { return getResizePicture() != nullptr; }
    void clearResizePicture();
    void setResizePicture();
    void setResizePicture(const std::shared_ptr<FTPicture>& picture, const std::shared_ptr<FTParagraph>& paragraph);
    void setResizePicture(const std::shared_ptr<FTPicture>& picture, const std::shared_ptr<FTParagraph>& paragraph,
                          FTInt x, FTInt y);
    void setResizePicture(const std::shared_ptr<FTParagraph>& paragraph, FTInt position, FTInt x, FTInt y);
    void setResizePictureAtOffset(const FTInsertionOffset& offset);
    void findResizeModePicture(FTInt x, FTInt y);
    void deselectResizePictures();
    bool isPointInPicture(FTInt x, FTInt y, FTInt scrollPosition, FTInt visibleHeight,
                          std::shared_ptr<FTParagraph>& paragraph, std::shared_ptr<FTPicture>& picture) const;
    // Scales a picture down to the printable area unless the owner has dealt with it.
    void checkPicture(const std::shared_ptr<FTPicture>& picture);
    std::shared_ptr<FTPage> findPageContainingPicture(const std::shared_ptr<FTPicture>& picture) const;
    std::shared_ptr<FTParagraph> findParagraphContainingPicture(const std::shared_ptr<FTPicture>& picture) const;

    // ---- styles ------------------------------------------------------------------------------------
    std::shared_ptr<FTCharacterStyle> getCharacterStyle(FTInt id) const;
    // The paragraph style with that id, else the default paragraph style.
    std::shared_ptr<FTParagraphStyle> getParagraphStyle(FTInt id) const;
    // Registries and the default paragraph style (FTDocumentStyles.cpp). Character styles
    // are registered by number, paragraph styles by name (letter case ignored, as in every
    // name lookup); a record renamed or renumbered later stays under its old key.
    void addCharacterStyle(const std::shared_ptr<FTCharacterStyle>& style);
    void addParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style);
    void clearCharacterStyles() { characterStyles.clear(), raiseRevision(); }
    void clearParagraphStyles() { paragraphStyles.clear(), raiseRevision(); }
    // The first registered character style of that name; null when none has it.
    std::shared_ptr<FTCharacterStyle> getCharacterStyle(const QString& name) const;
    bool hasCharacterStyle(const QString& name) const;
    // The paragraph style registered under the name, else the default paragraph style.
    std::shared_ptr<FTParagraphStyle> getParagraphStyle(const QString& name) const;
    bool hasParagraphStyle(const QString& name) const;
    // The control's answer to DefaultParagraphStyle, else one built from its default font,
    // size and text colour with space after 0.15; numbered 0. Not stored.
    std::shared_ptr<FTParagraphStyle> createDefaultParagraphStyle() const;
    void setDefaultParagraphStyle(const std::shared_ptr<FTParagraphStyle>& style) {
        defaultParagraphStyle = style;
        raiseRevision();
    }
    // Copies the character attributes of the run at the caret into run.
    void copyStyleAtInsertion(FTStyleRun& run) const;
    // Places an empty run carrying the style at the offset, unless the run there has it.
    void insertStyleAtInsertion(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset,
                                const std::shared_ptr<FTCharacterStyle>& style);
    // The style run at the caret (or the one before it); null in resize mode.
    std::shared_ptr<FTStyleRun> getCurrentStyleRun() const;

    // ---- character formatting over a range (FTDocumentFormatting.cpp) ---------------------------
    // start..end, start not after end. A range inside one paragraph takes the paragraph's
    // range form; over several, the first and last paragraphs take the range form (the
    // whole form where the range covers them from the start or to the end) and those
    // between the whole form; then the selection is applied again. A missing position
    // throws NilObjectException; a paragraph index outside the document changes nothing.
    // No undo, no event, no composition (the paragraphs are marked dirty).
    // Style codes: 0 plain, 1 bold, 2 italic, 3 underline, 4 strike-through, 5 superscript,
    // 6 subscript.
    void changeStyle(const std::shared_ptr<FTInsertionOffset>& start,
                     const std::shared_ptr<FTInsertionOffset>& end, FTInt code, bool value);
    void changePlainStyle(const std::shared_ptr<FTInsertionOffset>& start,
                          const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void changeBoldStyle(const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void changeItalicStyle(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void changeUnderlineStyle(const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void changeStrikeThrough(const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void changeSuperscript(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void changeSubscript(const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end, bool value);
    void changeFont(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end);
    void changeSize(FTInt size, const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end);
    void changeTextColor(const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end, const Color& color);
    void changeBackgroundColor(const std::shared_ptr<FTInsertionOffset>& start,
                               const std::shared_ptr<FTInsertionOffset>& end, const Color& color);
    // Removes the background colour; the end paragraphs always take the range form.
    void changeBackgroundColor(const std::shared_ptr<FTInsertionOffset>& start,
                               const std::shared_ptr<FTInsertionOffset>& end);
    void changeMark(const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end, const Color& color);
    void changeMark(const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end);
    void changeOpacity(double opacity, const std::shared_ptr<FTInsertionOffset>& start,
                       const std::shared_ptr<FTInsertionOffset>& end);
    void changeShadow(bool on, const Color& color, double offset, double blur, double opacity,
                      double angle, const std::shared_ptr<FTInsertionOffset>& start,
                      const std::shared_ptr<FTInsertionOffset>& end);
    void makeFontBigger(const std::shared_ptr<FTInsertionOffset>& start,
                        const std::shared_ptr<FTInsertionOffset>& end);
    void makeFontSmaller(const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end);
    // The named character style of that number (0: the runs' saved look back).
    void changeCharacterStyle(const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end, FTInt number);
    // The style's defined attributes; the selection is not applied again.
    void updateWithStyle(const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end,
                         const std::shared_ptr<FTCharacterStyle>& style);
    // Letter case. A conversion that changes the number of characters moves end (and the
    // selection's end, when the range is the selection) by as many characters.
    void changeToLowerCase(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end);
    void changeToUpperCase(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end);
    void changeToTitleCase(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end);
    // Hyperlinks: every kind of item in the range carries them.
    void changeHyperLink(const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end, const QString& link,
                         bool newWindow);
    void changeHyperLinkColor(const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end, const Color& normal,
                              const Color& rollover, const Color& visited, const Color& disabled,
                              bool ulNormal, bool ulRollover, bool ulVisited, bool ulDisabled);
    void removeHyperLink(const std::shared_ptr<FTInsertionOffset>& start,
                         const std::shared_ptr<FTInsertionOffset>& end);

    // ---- paragraph formatting (FTDocumentFormatting.cpp) ---------------------------------------
    // The paragraphs of the selection, else the caret's paragraph.
    void setParagraphAlignment(FTInt alignment);
    // setParagraphStyle(id, true) on each selected paragraph; the selection is applied again.
    void setParagraphStyle(FTInt styleId);
    // The paragraphs from start's to end's take the colour (none: FFFFFF, no background).
    void changeParagraphBackgroundColor(const std::shared_ptr<FTInsertionOffset>& start,
                                        const std::shared_ptr<FTInsertionOffset>& end);
    void changeParagraphBackgroundColor(const std::shared_ptr<FTInsertionOffset>& start,
                                        const std::shared_ptr<FTInsertionOffset>& end,
                                        const Color& color);

    // ---- selection queries (FTDocumentQueries.cpp) ------------------------------------------------
    // They read copies of the selection (getSegment) or, without one, the caret. Flag
    // queries answer mixedAnswer where the read items differ, its opposite where there is
    // nothing to read. Value queries answer soughtValue where a paragraph or run carries
    // it, else the selection's common value, else the attribute's zero.
    bool selectionBold(bool mixedAnswer) const;
    bool selectionItalic(bool mixedAnswer) const;
    bool selectionUnderline(bool mixedAnswer) const;
    bool selectionStrikethrough(bool mixedAnswer) const;
    bool selectionSuperscript(bool mixedAnswer) const;
    bool selectionSubscript(bool mixedAnswer) const;
    bool selectionMarked(bool mixedAnswer) const;
    FTInt selectionAlignment(FTInt soughtValue) const;
    double selectionLineSpacing(double soughtValue) const;
    QString selectionFontName(const QString& soughtValue) const;
    FTInt selectionFontSize(FTInt soughtValue) const;
    FTInt selectionOpacity(FTInt soughtValue) const;
    Color selectionFontColor(bool& allSame) const;
    Color selectionBackgroundColor(bool& allSame) const;
    bool selectionHasBackgroundColor(bool& allSame) const;
    // The shadow settings of the item it decided on (or the last one read).
    bool selectionShadow(Color& color, double& blur, double& offset, double& angle,
                         double& opacity, bool mixedAnswer) const;
    // The link of the first run read (linked or not); empty when none.
    QString selectionHyperLink(bool& newWindow) const;
    // The stored colours and underlines of the first linked run; false when none.
    bool selectionHyperLinkColor(Color& normal, Color& rollover, Color& visited, Color& disabled,
                                 bool& ulNormal, bool& ulRollover, bool& ulVisited,
                                 bool& ulDisabled) const;

    // ---- plain text (FTDocumentText.cpp) --------------------------------------------------------
    // The whole document as text: paragraphs joined by CR (none after the last), a tab as
    // TAB, a picture or other object as a blank. Callers that hand text on to the engine,
    // files or the clipboard convert the line ends once (Text::toPlatformLineEndings).
    QString getText() const;
    // Replaces the paragraphs by the text (prepared as typed text is: any line end splits,
    // control characters go), one paragraph a line in the default paragraph style; the caret
    // goes to the start. A line's tabs are held as a paste holds them (lineKeepsTabsInRuns):
    // in its run where the owner keeps them so, tab items otherwise. Styles, margins and page
    // stay; nothing is composed and no undo step is recorded.
    void setText(const QString& text);
    // Whether the tabs of text put into a paragraph that then holds length characters stay
    // in its runs as characters: always where the owner's colouring takes them so, where the
    // owner keeps them so while the paragraph is short enough to be laid out through its
    // parts (FTParagraph::kTabsInRunsUpTo); otherwise each tab is a tab item.
    bool lineKeepsTabsInRuns(qsizetype length) const;

    // ---- the XML format (FTDocumentXml.cpp) ---------------------------------------------------------
    // The envelope: "root" (the document's tag), "version" (the four XML texts),
    // "FTDocument" (margins, page size, page colour), "ParagraphStyles" (the default
    // paragraph style first), "CharacterStyles", then "Paragraphs".
    // The whole document; SaveXML may add to the tree before it is written.
    QString getXML();
    // The paragraphs between two positions (the first and last cut to the range) in the
    // same envelope, with every style and the page of the whole document.
    QString getXML(const std::shared_ptr<FTInsertionOffset>& start,
                   const std::shared_ptr<FTInsertionOffset>& end) const;
    void createXmlDocument(QDomDocument& document, QDomElement& root) const;
    void getXMLVersionAttributes(QDomElement& element) const;
    void getXMLDocumentAttributes(QDomElement& element) const;
    void getXMLParagraphStyleAttributes(QDomDocument& document, QDomElement& container) const;
    void getXMLCharacterStyleAttributes(QDomDocument& document, QDomElement& container) const;
    // Replaces the content by the document in the text: the paragraphs always, the XML
    // texts, page and styles where their element is there (an element without children
    // changes nothing). Element names compare without regard to letter case; an element
    // of another name goes to LoadXMLItem. The document keeps at least one paragraph; the
    // caret goes to the start. A text that cannot be read (malformed, a DOCTYPE, nested too
    // deeply) leaves one empty paragraph and throws XMLException; so does any error of a
    // reader or an owner's handler, after what was read before it. Nothing is composed.
    void setXML(const QString& text);
    void xmlHandleVersion(const QDomElement& element);
    void xmlHandleDocument(const QDomElement& element);
    void xmlHandleParagraphStyle(const QDomElement& element);
    void xmlHandleCharacterStyle(const QDomElement& element);
    void xmlHandleAddParagraphs(const QDomElement& element);
    QString getXMLCreator() const { return xmlCreator; }
    QString getXMLFileType() const { return xmlFileType; }
    QString getXMLFileVersion() const { return xmlFileVersion; }
    QString getXMLDocumentTag() const { return xmlDocumentTag; }
    void setXMLCreator(const QString& text) { xmlCreator = text; }
    void setXMLFileType(const QString& text) { xmlFileType = text; }
    void setXMLFileVersion(const QString& text) { xmlFileVersion = text; }
    void setXMLDocumentTag(const QString& text) { xmlDocumentTag = text; }
    // Raises LoadXMLItemFromAttributeList (for owners that read with a streaming reader).
    void callXMLItemFromAttributeList(const QXmlStreamAttributes& attributes);

    // Events of the format; nothing happens without a handler.
    std::function<void()> EndXMLLoad;
    std::function<void(const QDomElement& element)> LoadXMLItem;
    std::function<void(const QXmlStreamAttributes& attributes)> LoadXMLItemFromAttributeList;
    std::function<void(QDomDocument& document, QDomElement& root)> SaveXML;

    // ---- RTF (FTDocumentRtf.cpp) ---------------------------------------------------------------------
    // The document, or the range start..end (its styles and page settings, no paragraph for
    // an empty or unusable range), as RTF text (7-bit).
    QByteArray getRTF();
    QByteArray getRTF(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end);
    // Reads RTF in at the caret with the RTF page size and margins, then puts the caret at
    // the start; the caller empties the document first. A text that cannot be read throws
    // after the document has been left with one empty paragraph.
    void setRTF(const QByteArray& rtf);
    // Replaces the selection by the RTF content at the caret; page size and margins stay.
    // False for an empty text. The whole text is read before anything changes: a text that
    // cannot be read throws and leaves the selection and the content as they were.
    bool insertRtfString(const QByteArray& rtf);

    // ---- inserting and moving XML (FTDocumentXmlInsert.cpp) ----------------------------------------
    // Inserts the paragraphs of a text in the format at the caret, replacing the selection;
    // the caret ends after the inserted content, with the text that followed it after
    // that. The first paragraph's content joins the caret's paragraph, whose attributes it
    // takes when secondFlag is set, else (several paragraphs) when the caret is at its
    // start, else (one paragraph) when firstFlag is set; every further paragraph starts a
    // paragraph of its own with its attributes. No styles, page or XML texts are taken.
    // The whole text is read before anything changes: a text that cannot be read throws
    // XMLException and leaves the selection and the content as they were.
    void insertXml(const QString& text, bool firstFlag, bool secondFlag);
    // A new document for the control holding copies of this document's paragraphs, bound
    // to that control and the new document; page, margins and styles are the new
    // document's own.
    std::shared_ptr<FTDocument> clone(FTOwner* control) const;
    // Appends the whole document of another owner (or a text in the format) at the end:
    // its first paragraph joins the last one, which takes its attributes. The selection is
    // dropped first, not deleted.
    void appendFT(FTOwner* other);
    void appendXML(const QString& text);
    // The selection's XML and its ends; without a selection the empty text and the caret's
    // position twice.
    QString getSelectedXML(std::shared_ptr<FTInsertionOffset>& start, std::shared_ptr<FTInsertionOffset>& end) const;

    // ---- composition driver and dirty tracking (FTDocumentCompose.cpp) ----------------------------
    // Lays out the dirty paragraphs and the proxies and pages that depend on them for the
    // view mode, at scale 1, and re-binds the caret. Draws nothing.
    void compose();
    // Breaks every dirty paragraph into lines, empties the dirty set and reports the range
    // of paragraphs broken (0, 0 when none) and whether a line count or height changed.
    void composeParagraphs(FTInt& first, FTInt& last, bool& heightsChanged);
    void clearDirtyParagraphs() { dirtyIndexes.clear(); }
    std::vector<FTInt> getDirtyIndexes() const;
    bool hasDirtyParagraphs() const { return !dirtyIndexes.empty(); }
    // Adds (removes) a paragraph index to (from) the dirty set; indexes outside the list
    // are ignored.
    void setDirtyParagraph(FTInt index);
    void setCleanParagraph(FTInt index) { dirtyIndexes.erase(index); }
    void scanForDirtyParagraphs();
    void markAllPagesDirty() { allPagesDirty = true; }
    void markAllParagraphsDirty();
    // After a change of the width lines wrap at: every paragraph's lines are made again
    // from its items' kept measures (FTParagraph::makeLinesDirty), which no width changes.
    void markAllParagraphLinesDirty();
    void markDirtySelectedParagraphs();
    // The paragraphs on the visible pages and that many pages around them.
    void markAllVisibleParagraphsDirty(FTInt pagesBefore, FTInt pagesAfter);
    // While the control checks spelling as the user types: the dirty paragraphs need a check.
    void markDirtyParagraphsForSpellCheck();
    // After a zoom change: every paragraph dirty, every item told.
    void scale();
    void notifyChangeScale();
    // Restarts the update timer, which has each paragraph rebuild its pictures' data.
    void restartUpdateData();
    void startThreads();
    void releaseThreads();
    // Paragraphs broken into lines since the document was made (a diagnostic counter).
    FTInt composedParagraphCount = 0;
    // Lines drawn, on screen or on paper, since the document was made (a diagnostic counter).
    FTInt linesDrawnCount = 0;
    // What composition changed since the owner last drew the display, for a drawing of the
    // changed paragraphs alone: the range of paragraphs laid out again, whether one of
    // them changed height (everything below moved), and whether the pages were rebuilt
    // (everything may have changed). The owner clears it when it draws.
    struct DrawDamage {
        FTInt first = -1, last = -1;
        bool moved = false;
        bool everything = false;
    };
    DrawDamage drawDamage;
    // Proxies put on a page or given their position there since the document was made (a
    // diagnostic counter): an edit should cost its own paragraphs, not the document's.
    FTInt placedProxyCount = 0;

    // ---- pages in normal and page view (FTDocumentPages.cpp) ---------------------------------------
    void composeNormalViewPages();
    // Set by composeNormalViewPages when it changed the normal page in place: the proxies
    // compose then places (-1: none, every proxy is placed).
    FTInt normalPlacedFirst = -1;
    FTInt normalPlacedLast = -1;
    // Set by composeNormalViewPages when it put the paragraphs from this one to the end on
    // the normal page again, or changed the heights of entries from this one in place (the
    // entries before stand): compose places them (-1: none).
    FTInt normalRefilledFrom = -1;
    // Whether the normal page's entries before first are still their paragraphs' proxies.
    bool normalPageHoldsBefore(FTInt first) const;
    bool refillNormalPageFrom(FTInt first);
    void composeNormalProxies(FTInt first, FTInt last);
    void composeNormalPages();
    void composePageViewPages();
    void composePageProxies(FTInt first, FTInt last, bool toEnd);
    void composePagePages(FTInt startPage, FTInt endPage, bool toEnd);
    // The page at index: a new one (NewPage may supply it) past the end, else the page
    // emptied when reuse is set or index is 0; null when the page after it already begins
    // with the content that follows the page's predecessor.
    std::shared_ptr<FTPage> addNewPage(FTInt index, bool reuse);
    void clearPages();

    // ---- geometry and page lookup (FTDocumentGeometry.cpp) ----------------------------------------
    double getResolution() const { return resolution; }
    void setResolution(double dotsPerInch) { resolution = dotsPerInch; }
    FTUtilities::DocumentMargins getDocumentMargins() const { return docMargins; }
    void setDocumentMargins(const FTUtilities::DocumentMargins& m);
    FTUtilities::DisplayMargins getDisplayMargins() const { return margins; }
    void setDisplayMargins(const FTUtilities::DisplayMargins& m) {
        margins = m;
        raiseRevision();
    }
    // Page sizes are kept within 0..kMaxPageInches; setPageSize also sizes the clipping page.
    static constexpr double kMaxPageInches = 200.0;
    void setPageSize(double width, double height);
    void setPageWidth(double width);
    double getPageWidth() const { return docMargins.width; }
    double getPageHeight() const { return docMargins.height; }
    double getTopMargin() const { return margins.top; }
    double getBottomMargin() const { return margins.bottom; }
    double getLeftMargin() const { return margins.left; }
    double getRightMargin() const { return margins.right; }
    void setTopMargin(double v) { margins.top = v, raiseRevision(); }
    void setBottomMargin(double v) { margins.bottom = v, raiseRevision(); }
    void setLeftMargin(double v) { margins.left = v, raiseRevision(); }
    void setRightMargin(double v) { margins.right = v, raiseRevision(); }
    // All four margins, then every paragraph dirty. Note the order left, right, top, bottom.
    void setMargins(const FTUtilities::DisplayMargins& m);
    void setMargins(double left, double right, double top, double bottom);
    // Margins in points (72 per inch, scale 1).
    double getTopMarginWidth() const { return margins.top * 72.0; }
    double getLeftMarginWidth() const { return margins.left * 72.0; }
    double getRightMarginWidth() const { return margins.right * 72.0; }
    // The text area, inches.
    double getMarginWidth() const { return docMargins.width - margins.left - margins.right; }
    double getMarginHeight() const { return docMargins.height - margins.top - margins.bottom; }
    FTInt getDocumentWidth() const { return FTUtilities::toInt(getMarginWidth()); }
    // Page width and height in pixels at the control's resolution, unzoomed; outside page
    // view the height is that of the one composed page.
    double getPageWidthLength() const;
    FTInt getPageHeightLength() const;
    FTInt getPageSpace() const { return pageSpace; }
    void setPageSpace(FTInt gap) { pageSpace = gap, raiseRevision(); }
    void setNormalViewLength(double inches) { normalViewPageHeight = inches; }
    FTInt getNumberOfPages() const { return FTInt(pages.size()); }
    // The page at index, or null.
    std::shared_ptr<FTPage> getPage(FTInt index) const;
    FTInt getPageTop(FTInt page, double scale) const;
    FTInt getStartOfPageDistance(FTInt page) const;
    // The length vertical scrolling covers, display pixels.
    double getTotalPageLength() const;
    FTInt findVisiblePage(FTInt verticalPosition) const;
    bool isPageVisible(FTInt page, FTInt position, FTInt height) const;
    // The page holding the paragraph's line at the offset; hintPage (or -1) narrows the
    // first search to it and its neighbours. 0 when no page holds it.
    FTInt findParagraphPage(const FTParagraph& paragraph, FTInt offset, bool bias, FTInt hintPage) const;
    // Height of the paragraphs before the one with that id; -1 when none has it.
    FTInt findParagraphHeightOffset(FTInt paragraphId) const;
    // Line spacing of the selected paragraphs, or of the caret's.
    void setLineSpacing(double spacing);

    // ---- default tab stops (FTDocumentGeometry.cpp) ------------------------------------------------
    // Evenly spaced default stops (spacing kept at least kMinTabSpacing); nothing happens
    // when the list already has that spacing and count. A rebuild reaches every paragraph.
    static constexpr double kMinTabSpacing = 0.05;
    void addDefaultTabStops(FTInt tabType, double spacing);
    void addDefaultTabStop(FTInt tabType, double position);
    const std::vector<std::shared_ptr<FTTabStop>>& getDefaultTabStops() const { return defaultTabStops.get(); }
    // Shrinks the pictures larger than the page's text area.
    void checkPictureSizes();

    // ---- drawing (FTDocumentDraw.cpp) -----------------------------------------------------------
    // Draws what is in view into the rectangle of the painter, which stands for the
    // owner's display: from the owner's display origin, as tall as the rectangle. Nothing
    // is composed here.
    void draw(QPainter& painter, const QRect& rect);
    // The same into a graphics: x and y are the display positions (y 0 or negative when
    // scrolled), height the display's height.
    void draw(FTGraphics& g, FTInt x, FTInt y, FTInt height);
    void drawNormalViewMode(FTGraphics& g, FTInt x, FTInt y);
    // Outside page view: redraws paragraphs first..last (and everything below them with
    // toBottom) over what the graphics shows, leaving every other row as it is. Returns the
    // rows it drew over (empty when none of them is in view).
    QRect drawNormalViewParagraphs(FTGraphics& g, FTInt x, FTInt y, FTInt first, FTInt last, bool toBottom);
    // During a drawing outside page view: the rows of the clipping page whose lines are
    // drawn (the others are only measured).
    FTInt lineWindowTop = 0, lineWindowBottom = 0;
    void drawPageViewMode(FTGraphics& g, FTInt x, FTInt y, FTInt height);
    // Sizes the clipping page for the view mode and zoom (one page, or the owner's
    // display, or a display of the given size).
    void adjustClippingPage();
    void adjustClippingPage(FTInt displayWidth, FTInt displayHeight);
    void computeBorderColors(const Color& c);
    Color getPageBorderColor(FTInt index) const;
    Color getPageBackgroundColor() const { return pageBackgroundColor; }
    void setPageBackgroundColor(const Color& c) { pageBackgroundColor = c, raiseRevision(); }
    const QImage& getClippingPage() const { return clippingPage; }
    QImage& clippingPicture() { return clippingPage; }
    bool showMarginGuides() const;

    // ---- printing (FTPrinting.cpp) ---------------------------------------------------------------
    // Prints pages first..last (0-based, clamped) onto the surface once per copy, laid
    // out once for the printable area at the printer's resolution (the pages counted,
    // ranged and drawn are those of that one composition); the screen geometry, scale and
    // update state come back on every exit path, and the document is left marked for a
    // new layout, which the owner's changed notification asks for.
    void print(FTPrintSurface& surface, const FTPrinterSetup& setup, FTInt firstPage, FTInt lastPage);
    const FTPrinterSetup* getPrinterSetup() const { return printer ? &*printer : nullptr; }
    void setPrintMarginOffsets(double left, double right, double top, double bottom);

    // ---- fields ---------------------------------------------------------------------------------------
    std::vector<std::shared_ptr<FTParagraph>> paragraphs;
    std::vector<std::shared_ptr<FTPage>> pages;
    FTInt revision = 0;
    std::shared_ptr<FTInsertionPoint> insertionPoint;
    std::shared_ptr<FTInsertionOffset> selectStart;
    std::shared_ptr<FTInsertionOffset> selectEnd;
    AnchorTag anchor = AnchorTag::none;
    double resolution = 72.0;
    double normalViewPageHeight = 0.0;
    FTUtilities::PrintMarginOffset printOffset;
    std::optional<FTPrinterSetup> printer;
    // Shared by the paragraphs that took them up without stops of their own (FTLazyList).
    FTLazyList<std::shared_ptr<FTTabStop>> defaultTabStops;
    std::shared_ptr<FTParagraphStyle> defaultParagraphStyle;
    std::map<QString, std::shared_ptr<FTParagraphStyle>, Text::LessIgnoreCase> paragraphStyles;
    std::map<FTInt, std::shared_ptr<FTCharacterStyle>> characterStyles;
    QImage clippingPage;
    FTUtilities::DocumentMargins docMargins;
    FTUtilities::DisplayMargins margins;
    FTInt pageSpace = 0;
    Color pageBackgroundColor = Colors::White;
    Color borderColors[7];
    FTIndexSet dirtyIndexes;
    std::vector<std::shared_ptr<FTParagraph>>* paragraphKeeper = nullptr;
    bool allPagesDirty = false;
    std::weak_ptr<FTPicture> resizePicture;
    std::weak_ptr<FTParagraph> resizeParagraph;
    FTInt resizeHandle = 0;
    std::unique_ptr<FTUpdateDataTimer> updateDataTimer;
    std::unique_ptr<FTSpellCheckTimer> spellCheckTimer;
    bool isTyping = false;
    QString xmlCreator;
    QString xmlFileType;
    QString xmlFileVersion;
    QString xmlDocumentTag;

private:
    // The walk of the character formatting commands (FTDocumentFormatting.cpp): whole on
    // the paragraphs the range covers whole, range (first, last positions) on the others.
    // With endsAsRanges the end paragraphs always take the range form.
    using ParagraphChange = std::function<void(FTParagraph&)>;
    using ParagraphRangeChange = std::function<void(FTParagraph&, FTInt first, FTInt last)>;
    bool walkRange(const std::shared_ptr<FTInsertionOffset>& start,
                   const std::shared_ptr<FTInsertionOffset>& end, const ParagraphChange& whole,
                   const ParagraphRangeChange& range, bool endsAsRanges = false,
                   bool reselectAfter = true);
    void changeCase(const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end, const ParagraphChange& whole,
                    const ParagraphRangeChange& range);

    std::shared_ptr<FTDocument> self() const;
    // Around replacing every paragraph (setText, setXML): no selection, resize picture or
    // pages before; every page to be laid out and the caret at the start after.
    void beginReplacingContent();
    void endReplacingContent();
    // One paragraph element, its items already read, at the caret: the first of its
    // "Paragraphs" joins the caret's paragraph, a further one splits it and goes first in
    // the new paragraph, taking the element's attributes. The caret follows.
    void insertXmlParagraph(const QDomElement& element, const std::vector<std::shared_ptr<FTObject>>& items,
                            bool first, bool copyAttributes);
    // The selection is deleted before something is inserted in its place.
    void deleteSelectionIfAny();
    // Moves the caret on by the characters just inserted; it stays when none went in.
    void advanceCaretBy(FTInt characters, bool recompute);
};
