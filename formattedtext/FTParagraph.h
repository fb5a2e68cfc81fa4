#pragma once
// One paragraph of a document: its inline items in reading order, its attributes and tab
// stops, and what line composition builds from them (lines and per-page proxies).
//
// Counting: characters are numbered from 1 (character positions, inclusive ranges); item
// indexes from 0; offsets within an item from 1; a paragraph offset (a caret place)
// counts the characters before it from 0, so the character after offset o is position
// o + 1. updatePositions numbers the items, the first at 1 and each next one past the
// previous item's endPosition (a zero-length item shares its start with the next item).
// Positions are valid only after updatePositions; operations that change the list set
// positionsChanged (through makeDirty), and the editing operations renumber first. Typing
// into a run, deleting a character from one and replaceItems keep the numbers right
// themselves and say which items they changed (makeDirtyItems): a long paragraph's next
// layout then resets, tidies and checks those alone, not every item.
//
// Item kinds and lengths: style run its text length (0 allowed), tab 1, picture and
// custom object 1 while they hold an image, marker 0. Every item but a style run is
// monolithic: it is never split or typed into.
//
// Invariants: a constructed paragraph holds one empty style run; the list may be empty
// only after clearItems(-1) or clear. Empty style runs may stand anywhere (one holding
// a style chosen at the caret is "saved"; removeEmptyStyleRuns keeps those).
// Caches hold -1 (or an empty text) while not computed; reset puts them back.
//
// Ownership: the paragraph owns its lines, proxies and tab stops and its items (an
// item's back link names the paragraph that last took it); copies own copies.
//
// Files: FTParagraph.cpp (construction, copying, items and lookup), FTParagraphContent.cpp
// (appending), FTParagraphAttributes.cpp (attributes, tab stops, selection state),
// FTParagraphEditing.cpp (insertion, deletion, text), FTParagraphPictures.cpp (pictures
// and spell-check state), FTParagraphCompose.cpp (line breaking), FTParagraphHeight.cpp
// (heights and proxies), FTParagraphLines.cpp (line lookup and the caret),
// FTParagraphTabs.cpp, FTParagraphOptimize.cpp (normal form), FTParagraphSplit.cpp,
// FTParagraphXml.cpp (the XML format).

#include "formattedtext/FTBase.h"
#include "formattedtext/FTItemList.h"
#include "formattedtext/FTLazyList.h"
#include "formattedtext/FTUtilities.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

class FTXmlAttributes;
class QDomDocument;
class QDomElement;
class QXmlStreamAttributes;

// A paragraph's attributes, shared between paragraphs until one of them changes its own:
// the paragraphs of a long text mostly hold the same, and a shared record costs each of
// them a pointer. Read through ->; change through set() or edit(), which first makes the
// paragraph's own copy while others share it; assigning equal values keeps the sharing.
class FTSharedParagraphAttributes {
public:
    using Attributes = FTUtilities::ParagraphAttributes;
    // Every value zero (one record for all).
    FTSharedParagraphAttributes();
    FTSharedParagraphAttributes(const FTSharedParagraphAttributes& other) noexcept : mRecord(other.mRecord) { hold(); }
    FTSharedParagraphAttributes& operator=(const FTSharedParagraphAttributes& other) noexcept {
        FTSharedParagraphAttributes copy(other);
        std::swap(mRecord, copy.mRecord);
        return *this;
    }
    ~FTSharedParagraphAttributes() { release(); }
    const Attributes* operator->() const { return &mRecord->values; }
    const Attributes& operator*() const { return mRecord->values; }
    Attributes& edit();
    template <class T, class V>
    void set(T Attributes::*field, const V& value) {
        if (!(mRecord->values.*field == T(value))) edit().*field = T(value);
    }
    FTSharedParagraphAttributes& operator=(const Attributes& attributes);
    bool operator==(const FTSharedParagraphAttributes& other) const {
        return mRecord == other.mRecord || mRecord->values == other.mRecord->values;
    }
    // The values a new paragraph starts with (one record for all).
    static FTSharedParagraphAttributes forNewParagraph();

private:
    // The values and the number of paragraphs sharing them: a counted record one pointer
    // wide, where a shared pointer would cost every paragraph two.
    struct Record {
        Attributes values;
        std::atomic<long> holders{1};
    };
    explicit FTSharedParagraphAttributes(Record* made) noexcept : mRecord(made) {}
    void hold() noexcept { mRecord->holders.fetch_add(1, std::memory_order_relaxed); }
    void release() noexcept {
        if (mRecord && mRecord->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) delete mRecord;
        mRecord = nullptr;
    }
    Record* mRecord = nullptr;
};

class FTParagraph : public FTBase, public std::enable_shared_from_this<FTParagraph> {
public:
    using ParagraphAttributes = FTUtilities::ParagraphAttributes;
    // A paragraph in the given paragraph style, holding one empty style run.
    static std::shared_ptr<FTParagraph> create(FTOwner* control, FTInt absoluteIndex,
                                               FTInt paragraphStyle);
    // A paragraph taking the source's style, attributes and tab stops; without withRun it
    // holds no items, for a caller that puts its own in at once.
    static std::shared_ptr<FTParagraph> create(FTOwner* control, FTInt absoluteIndex,
                                               const FTParagraph& source, bool withRun = true);
    // The bare object: no items, no attributes set (the factories finish it).
    explicit FTParagraph(FTOwner* control);
    ~FTParagraph() override;

    // ---- copying and clearing ---------------------------------------------------------------
    // A copy of the whole paragraph: index -1, a new id, the same tag, copies of the items.
    std::shared_ptr<FTParagraph> clone();
    // A copy holding the characters at positions from..to.
    std::shared_ptr<FTParagraph> clone(FTInt from, FTInt to);
    // The item to put in a copy: a picture itself, any other item's clone.
    std::shared_ptr<FTObject> cloneItem(const std::shared_ptr<FTObject>& item) const;
    // Drops items, proxies and lines.
    void clear();
    // Cuts the item list to upperBound (-1 empties it); drops the text caches.
    void clearItems(FTInt upperBound);
    void setParent(FTOwner* control) override;
    // Binds the paragraph, its items and tab stops to the owner and the document.
    void setParent(FTOwner* control, const std::shared_ptr<FTDocument>& document) override;

    // ---- identity and items ---------------------------------------------------------------------
    FTInt getAbsoluteIndex() const { return absoluteIndex; }
    void setAbsoluteIndex(FTInt index) { absoluteIndex = index; }
    FTInt getId() const { return id; }
    FTInt getLength();
    FTInt getItemCount() const { return FTInt(items.size()); }
    // The item at a 0-based index, or null outside the list.
    std::shared_ptr<FTObject> getItem(FTInt index) const;

    // ---- lookup -----------------------------------------------------------------------------------
    // The highest item index holding the position (with includeEmpty also a zero-length
    // item standing right after it); the item count past the end; 0 when none matches;
    // -1 for an empty list.
    FTInt findItem(FTInt position, bool includeEmpty) const;
    // As findItem, but 0 (not the item count) for a position past the end.
    FTInt findItemReverse(FTInt position, bool includeEmpty) const;
    // The first item of length > 0 holding the position, and the position's offset in it;
    // (0, 0) below 1, (-1, -1) when none holds it.
    void findRunItem(FTInt position, FTInt& itemIndex, FTInt& offset) const;
    void getIndexOffsetFromPosition(FTInt position, FTInt& itemIndex, FTInt& offset) const;
    // Cuts the style run holding the position so that an item begins there; answers that
    // item's index.
    FTInt findAndSplitSegment(FTInt position);
    // Cuts the style run at itemIndex so that its character at offset begins a new run.
    // Other items are never split.
    void splitItem(FTInt itemIndex, FTInt offset);
    // The whole width of the nearest tab before itemIndex (passing empty runs, pictures and
    // markers); 0 when text or the start comes first.
    FTInt isPreviousItemTab(FTInt itemIndex) const;
    static bool isSpace(const QString& character);
    FTInt getWordCount();
    bool hasContent();
    void removeEmptyStyleRuns();
    void removeMarkers();

    // ---- text --------------------------------------------------------------------------------------
    // Plain text (tabs as TAB, other items as a space) or, with the flag, text with
    // pictures (pictures, custom objects and markers as NUL). Cached.
    QString getText(bool withPictures);
    // The plain text by position: items holding no position (markers, pictures without an
    // image) give nothing, so that character k + 1 is the one after offset k.
    std::u32string getPositionText() const;
    // The characters at positions first..last; runs to the end when last lies past it.
    QString getText(FTInt first, FTInt last);
    // Appends getText(false) to out without keeping it: a text taken once (a range kept
    // for undo) costs no cache in each paragraph.
    void appendPlainText(QString& out) const;

    // ---- editing (FTParagraphEditing.cpp) ------------------------------------------------------
    // Text at a caret offset, into the run chosen there (see the file's comment).
    void insertString(FTInt offset, const QString& text);
    // A tab at a caret offset, followed by an empty run continuing the style before it.
    void insertTabCharacter(FTInt offset);
    // Items at a caret offset, in order; pictures only while the control allows them.
    void insertObjects(FTInt offset, const std::vector<std::shared_ptr<FTObject>>& objects);
    // The same, taking the list: into an empty paragraph the list itself becomes its items.
    void insertObjects(FTInt offset, std::vector<std::shared_ptr<FTObject>>&& objects);
    // The same for a list in the paragraph's own form, which an empty paragraph takes
    // whole: a list holding one item moves in without an allocation.
    void insertItems(FTInt offset, FTItemList&& objects);
    void insertObject(FTInt index, const std::shared_ptr<FTObject>& object, bool updatePositions);
    // Items first..last - 1 replaced by the given ones (which take the paragraph as theirs),
    // as one change: composition keeps the lines before and after it where it can (a code
    // field recolouring the tokens around a keystroke). Answers the items taken out.
    std::vector<std::shared_ptr<FTObject>> replaceItems(FTInt first, FTInt last,
                                                        std::vector<std::shared_ptr<FTObject>>&& replacement);
    void deleteCharacter(FTInt position);
    void deleteSegment(FTInt first, FTInt last);
    // The items from position on (a run spanning it cut in two), removed from the
    // paragraph; one empty run continuing the last style when nothing follows, unless
    // itemsFollow and that run would be a loose one, which the caller's items replace
    // (FTParagraphSplit.cpp).
    std::vector<std::shared_ptr<FTObject>> getLeftOvers(FTInt position, bool itemsFollow = false);
    // Brings the items into normal form: no removable empty runs, no neighbouring runs of
    // one look, a run beside a picture at either end; renumbers (FTParagraphOptimize.cpp).
    // The text reads the same after it: with keepTexts the cached texts (made since the last
    // change) stay.
    void optimizeParagraph(bool keepTexts = false);
    // Marks (flag true) or unmarks the runs covering positions first..last as misspelled;
    // splits and marks the paragraph dirty only when some run from there on differs
    // (FTParagraphFormatting.cpp).
    void changeMisspelledWord(FTInt first, FTInt last, bool flag);

    // ---- pictures (FTParagraphPictures.cpp) -----------------------------------------------------
    void insertPicture(FTInt offset, const std::shared_ptr<FTPicture>& picture);
    void insertPicture(FTInt offset, const QImage& image);
    bool containsPicture(const FTPicture& picture) const;
    FTInt findOffsetOfPicture(const FTPicture& picture) const;
    // The first item whose endPosition is at least n; the item count when none.
    FTInt findPictureItem(FTInt n) const;
    // The first picture whose last drawn area holds the display point.
    std::shared_ptr<FTPicture> findPictureItem(FTInt x, FTInt y) const;
    std::shared_ptr<FTPicture> hasResizeModePicture() const;
    void deselectResizePictures();
    bool isOffsetPicture(FTInt position) const;

    // ---- spell-check state (FTParagraphPictures.cpp) -------------------------------------------
    void spellCheckParagraph(bool redraw);
    void clearMisspelledIndicators();
    void makeSpellingDirty();
    bool isSpellingDirty() const { return spellingDirty; }

    // ---- selection state (FTParagraphAttributes.cpp) ---------------------------------------------
    bool hasSelection() const;
    FTInt getSelectionStartOffset();
    FTInt getSelectionEndOffset();
    bool isFirstPositionSelected();
    bool isLastPositionSelected();
    bool isAllSelected();

    // ---- attributes (FTParagraphAttributes.cpp) ------------------------------------------------
    FTInt getAlignment() const { return pa->alignment; }
    double getLineSpacing() const { return pa->lineSpacing; }
    double getAfterParagraphSpace() const { return pa->afterSpace; }
    double getBeforeParagraphSpace() const { return pa->beforeSpace; }
    double getFirstIndent() const { return pa->firstIndent; }
    double getLeftMargin() const { return pa->leftMargin; }
    double getRightMargin() const { return pa->rightMargin; }
    Color getBackgroundColor() const { return pa->backgroundColor; }
    bool getPageBreak() const { return pa->pageBreak; }
    void setAlignment(FTInt alignment);
    void setLineSpacing(double factor);
    void setAfterSpace(double inches);
    void setBeforeSpace(double inches);
    void setFirstIndent(double inches);
    void setLeftMargin(double inches);
    void setRightMargin(double inches);
    void setBackgroundColor() { pa.set(&ParagraphAttributes::backgroundColor, Colors::White); }
    void setBackgroundColor(const Color& c) { pa.set(&ParagraphAttributes::backgroundColor, c); }
    void setPageBreak(bool on) { pa.set(&ParagraphAttributes::pageBreak, on); }
    FTUtilities::ParagraphAttributes getParagraphAttributes() const { return *pa; }
    void setParagraphAttributes(const FTUtilities::ParagraphAttributes& attributes) { pa = attributes; }
    // Keeps the margins from leaving no room for text: the margin away from the alignment
    // goes first, then both.
    void verifyAttributes();
    FTInt getParagraphStyle() const { return pa->paragraphStyle; }
    // Follows the paragraph style with that id (FTParagraphStyles.cpp): stores the id and
    // takes the style's layout values (with applyCharacters also its character attributes
    // on every item). An unknown id takes the document's default paragraph style.
    void setParagraphStyle(FTInt styleId, bool applyCharacters);
    // Takes the source's style id (with the flag), attributes and tab stops (clones).
    void copyParagraphStyle(const FTParagraph& source, bool flag);
    // Copies the style's layout values through the setters, defined or not.
    void updateSettings(const FTParagraphStyle& style);

    // ---- formatting (FTParagraphFormatting.cpp, FTParagraphStyles.cpp) -------------------------
    // Each command comes whole (every item, then makeDirty) and over the characters at
    // positions first..last (runs split at the range's ends by setupChange, which marks
    // the paragraph dirty). Commands on text attributes pass over items that are no runs.
    bool setupChange(FTInt first, FTInt last, FTInt& firstItem, FTInt& lastItem);
    void changeBackgroundColor();
    void changeBackgroundColor(FTInt first, FTInt last);
    void changeBackgroundColor(const Color& c);
    void changeBackgroundColor(FTInt first, FTInt last, const Color& c);
    void changeColor(const Color& c);
    void changeColor(FTInt first, FTInt last, const Color& c);
    void changeFont(const QString& name);
    void changeFont(FTInt first, FTInt last, const QString& name);
    void changeMark();
    void changeMark(FTInt first, FTInt last);
    void changeMark(const Color& c);
    void changeMark(FTInt first, FTInt last, const Color& c);
    void changeOpacity(double opacity);
    void changeOpacity(FTInt first, FTInt last, double opacity);
    void changeShadow(bool on, const Color& color, double offset, double blur, double opacity,
                      double angle);
    void changeShadow(FTInt first, FTInt last, bool on, const Color& color, double offset,
                      double blur, double opacity, double angle);
    void changeSize(FTInt size);
    void changeSize(FTInt first, FTInt last, FTInt size);
    // Codes 0 plain, 1 bold, 2 italic, 3 underline, 4 strike-through, 5 superscript,
    // 6 subscript.
    void changeStyle(FTInt code, bool value);
    void changeStyle(FTInt first, FTInt last, FTInt code, bool value);
    void makeFontBigger();
    void makeFontBigger(FTInt first, FTInt last);
    void makeFontSmaller();
    void makeFontSmaller(FTInt first, FTInt last);
    // Named character style by number (0 gives the runs their saved look back).
    void changeCharacterStyle(FTInt number);
    void changeCharacterStyle(FTInt first, FTInt last, FTInt number);
    // The style's defined attributes, without naming it.
    void updateWithStyle(const FTCharacterStyle* style);
    void updateWithStyle(FTInt first, FTInt last, const FTCharacterStyle* style);
    void changeHyperLink(const QString& link, bool newWindow);
    void changeHyperLink(FTInt first, FTInt last, const QString& link, bool newWindow);
    void changeHyperLinkColor(const Color& normal, const Color& rollover, const Color& visited,
                              const Color& disabled, bool ulNormal, bool ulRollover,
                              bool ulVisited, bool ulDisabled);
    void changeHyperLinkColor(FTInt first, FTInt last, const Color& normal, const Color& rollover,
                              const Color& visited, const Color& disabled, bool ulNormal,
                              bool ulRollover, bool ulVisited, bool ulDisabled);
    void removeHyperlinks();
    void removeHyperlinks(FTInt first, FTInt last);
    // Letter case of the style runs; a conversion may change the number of characters.
    void changeToLowerCase();
    void changeToLowerCase(FTInt first, FTInt last);
    void changeToUpperCase();
    void changeToUpperCase(FTInt first, FTInt last);
    void changeToTitleCase();
    void changeToTitleCase(FTInt first, FTInt last);
    // Copies the character attributes of the run holding the position into run.
    void copyStyleAtOffset(FTInt position, FTStyleRun& run);
    // Moves the paragraph and its items to another control (ownership only).
    void changeParent(FTOwner* control);

    // ---- line breaking (FTParagraphCompose.cpp) -------------------------------------------------
    // Breaks the paragraph into lines when it is dirty (tidying and spell checking first),
    // from the line before the hinted one when a hint is valid. A composed paragraph holds
    // at least one line.
    void composeLines();
    // Lines of the given lengths in characters (the last takes what is left), typed and
    // trimmed as composition would; the paragraph is registered for placement on pages
    // at the next composition. For tools and tests that need known line breaks.
    void layoutLines(const std::vector<FTInt>& lineLengths);
    // The caret offset of an insertion, so that composition can keep the lines before it.
    // Only an insertion into a composed paragraph leaves a usable hint; any other change
    // before the next composition cancels it.
    void setComposeLinesHint(FTInt offset);
    // The same for any one change: the characters before offset and the last unchangedTail
    // characters are as composed (-1: the end unknown). A second hint before the
    // composition widens the changed range to hold both.
    void setComposeLinesHint(FTInt offset, FTInt unchangedTail);
    // The same for a paragraph that was clean before the one edit that has just changed it
    // in several steps (an empty run for the typing style, then the text, at one place).
    void restartComposeLinesHint(FTInt offset, FTInt unchangedTail);
    // The hint as it stands, to be put back after a change that is taken back at once
    // (undo writing down typed text puts a removed character back for a moment).
    struct ComposeHint {
        std::int32_t offset = -1;
        std::int32_t tail = -1;
        bool blocked = false;
        bool dirty = false;
    };
    ComposeHint composeHint() const;
    void restoreComposeHint(const ComposeHint& hint);
    // Characters the composed lines cover (the length at the last composition).
    FTInt coveredLength() const;
    // The line starting at position (1-based), which advances past it; null at the end.
    std::shared_ptr<FTLine> parseLine(FTInt& position, double wrapWidth, bool firstLine);
    // Composition from position on reached the start of a line of the unchanged end (as it
    // was before the change, delta characters earlier): that line and the ones after it are
    // moved by delta and appended. False, changing no line, where they cannot be kept; when
    // they no longer hold the paragraph's items (holdsCurrentItems), none of earlier is kept.
    // Items from position unchangedFrom on are known to be those the last composition left
    // (tidyForComposition): lines from there on need no check.
    bool keepLaterLines(std::vector<std::shared_ptr<FTLine>>& earlier, FTInt position, FTInt delta,
                        FTInt tailStart, FTInt unchangedFrom);
    // Whether a kept line that begins inside run (which holds changed characters before the
    // line) was made of characters in run's look.
    static bool continuesRun(const FTLine& line, const FTStyleRun& run);
    void findEndPosition(FTInt startIndex, FTInt startOffset, FTInt& endIndex, FTInt& endOffset,
                         double wrapWidth);
    void trimStartPosition(FTInt& startIndex, FTInt& startOffset);
    void trimEndPosition(FTInt startIndex, FTInt startOffset, FTInt& endIndex, FTInt& endOffset);
    // A line of the characters from item startIndex at startOffset to item endIndex at
    // endOffset. A style run the line takes whole is the paragraph's own run; parts of
    // runs and other items (pictures aside) are copies made for the line.
    std::shared_ptr<FTLine> getSubRun(FTInt paragraphOffset, FTInt startIndex, FTInt startOffset,
                                      FTInt endIndex, FTInt endOffset);
    // Puts those characters into an empty line (getSubRun's filling).
    void fillLine(FTLine& line, FTInt startIndex, FTInt startOffset, FTInt endIndex, FTInt endOffset);
    // What a line holds of item index from startOffset to endOffset (see getSubRun).
    std::shared_ptr<FTObject> lineItem(FTInt index, FTInt startOffset, FTInt endOffset) const;
    // Whether the kept lines still hold, in the place each takes on its line, only items
    // that stand at that place in the paragraph (their own copies aside).
    using LineIterator = std::vector<std::shared_ptr<FTLine>>::const_iterator;
    // Lines that start at unchangedFrom or later are not looked at.
    bool holdsCurrentItems(LineIterator first, LineIterator last, FTInt delta, FTInt unchangedFrom) const;
    // The lines of the last composition from the unchanged end on, which a composition may
    // keep (keepLaterLines): moved by delta, the end starting at tailStart.
    struct KeptLines {
        std::vector<std::shared_ptr<FTLine>> earlier;
        FTInt delta = 0;
        FTInt tailStart = std::numeric_limits<std::int32_t>::max();
        FTInt unchangedFrom = std::numeric_limits<std::int32_t>::max();
    };
    // Breaks the items into lines from line startLine (at position) on, the lines before it
    // kept; lines trimFrom..trimTo - 1 are the new ones (see finishLines).
    void breakLines(FTInt startLine, FTInt position, KeptLines& kept, FTInt& trimFrom, FTInt& trimTo);
    // Keeps lines 0..upperBound (below -1 counts as -1: none).
    void clearLines(FTInt upperBound);
    // Ends a layout: an empty line when there is none, then types, trims and the height;
    // the compose hint is used up.
    // Lines trimFrom..trimTo - 1 are new and trimmed (-1: to the end); the others were
    // trimmed when they were made.
    void finishLines(FTInt trimFrom = 0, FTInt trimTo = -1);
    // Types the lines by place (4 alone; else 1, 2..., 3) with the paragraph's spacing.
    void setLineTypes();
    // Trims lines from..to - 1 (-1: to the end).
    void trimLines(FTInt from = 0, FTInt to = -1);
    // Widths in points at scale 1 unless a scale is given.
    double getWrapWidth();
    double getFirstLineWidth(double scale);
    double getFirstIndentWidth(double scale) const { return pa->firstIndent * 72.0 * scale; }
    double getLeftMarginWidth() const { return pa->leftMargin * 72.0; }
    double getRightMarginWidth() const { return pa->rightMargin * 72.0; }
    double getSingleLineWidth();
    // Smallest width a line is broken to: composition always advances.
    static constexpr double kMinWrapWidth = 1.0;
    // How far above the line width a long run's summed rest must lie to be taken without
    // a direct measure.
    static constexpr double kSpanSlack = 64.0;
    // Item lists up to this long are sized exactly at composition (see composeLines).
    static constexpr FTInt kExactItemsUpTo = 64;
    // Items from which a laid-out paragraph keeps its texts (see composeLines).
    static constexpr FTInt kKeepTextsFrom = 256;

    // ---- heights and proxies (FTParagraphHeight.cpp) --------------------------------------------
    double getBeforeParagraphSpaceLength() const;
    double getAfterParagraphSpaceLength() const;
    void computeHeight();
    // The stored height, less the space before when spaceBefore is false.
    double getHeight(bool spaceBefore);
    // Lines first..last (space before when asked, space after when last is the last line)
    // at the scale.
    double getHeight(bool spaceBefore, FTInt firstLine, FTInt lastLine, double scale);
    // Baseline of line first - 1 to the baseline of line last, at the display scale.
    double getBaseLineOffset(FTInt firstLine, FTInt lastLine);
    void addFullProxy(FTInt page, double composePosition);
    void addPartialProxy(FTInt page, FTInt firstLine, FTInt lastLine, double composePosition);
    // Clears every proxy on that page or later (-1: all).
    void clearProxies(FTInt page);
    // Lets go of every proxy without taking it off its page: for a caller that has taken
    // them off the pages already, all at once (FTDocument::dropParagraphs).
    void detachProxies();
    void removeProxy(FTInt proxyId);
    FTInt getProxyItemCount() const { return FTInt(proxies().size()); }
    // The proxy at index; OutOfBoundsException when there is none.
    std::shared_ptr<FTParagraphProxy> getProxyItem(FTInt index) const;
    std::shared_ptr<FTParagraphProxy> getProxyById(FTInt id) const;
    // Pages of the first and last proxy; OutOfBoundsException without proxies.
    FTInt getFirstProxyPage() const;
    FTInt getLastProxyPage() const;
    bool hasPageProxy(FTInt page) const;
    // The next run of unplaced lines whose heights stay below the available height.
    bool getProxyLines(FTInt availableHeight, FTInt& firstLine, FTInt& lastLine, bool clear);
    std::shared_ptr<FTParagraphProxy> getProxy(FTInt firstLine, FTInt availableHeight, bool spaceBefore,
                                               double composePosition);

    // ---- lines and the caret (FTParagraphLines.cpp) ------------------------------------------------
    FTInt getLineCount() const { return FTInt(lines().size()); }
    std::shared_ptr<FTLine> getLine(FTInt index) const;
    // Characters in lines first..last, both included; 0 when last < first.
    FTInt getLineLength(FTInt first, FTInt last) const;
    // The line holding a caret offset (searching from startLine) and the offset counted
    // from the start of the line it was found in; at a soft break a true bias answers the
    // later line.
    void findLine(FTInt startLine, FTInt offset, bool bias, FTInt& line, FTInt& offsetInLine) const;
    FTInt getCaretOffset(FTInt offset, bool bias) const;
    // The caret's place relative to the first drawn line of a proxy (x untouched for a
    // caret leaning forward before the alignment is added) and the metrics at it. Writes
    // nothing without lines. A paragraph holding tabs in runs that changed since it was
    // laid out takes x from a copy laid out now: its lines of before share runs of whole
    // rows, which the change cut or grew (caretXLaidOutNow).
    void getInsertionPoint(FTInt startLine, const FTInsertionPoint& caret, double& x, double& y,
                           double& ascent, double& descent);
    // The same from the lines as they stand.
    void getInsertionPointOnLines(FTInt startLine, const FTInsertionPoint& caret, double& x, double& y,
                                  double& ascent, double& descent);
    FTInt findOffsetInLine(FTInt line, FTInt x, double scale) const;
    // Where line `index`'s text begins relative to the text column's left edge at the
    // scale: alignment, and the first-line indent on the paragraph's first line. An
    // alignment outside 1..3 reads as left. Drawing, hit testing and the caret use it.
    double getLineLeft(FTInt index, double scale);
    FTInt getPosition(FTInt itemIndex, FTInt offsetInItem) const;
    bool hasLineId(FTInt lineId) const;
    // ---- caret stops (FTParagraphLines.cpp) ------------------------------------------------------
    // The caret stands only between grapheme clusters (a letter with its combining marks,
    // an emoji with its modifiers, a flag): 0, the length and the cluster boundaries
    // between. Read from a window of text around the offset, so a step costs the window.
    bool isCaretOffset(FTInt offset);
    // The next (previous) caret stop after (before) offset, at most the length (at least 0).
    FTInt nextCaretOffset(FTInt offset);
    FTInt previousCaretOffset(FTInt offset);
    QString dumpLines() const;
    // Whether the document's selection runs past this paragraph's end.
    bool isPilcrowSelected() const;

    // ---- tab stops (FTParagraphTabs.cpp) ---------------------------------------------------------
    // The paragraph's own stops, then (merged once after each change of its own stops) the
    // document's default stops beyond the last own one.
    const std::vector<std::shared_ptr<FTTabStop>>& getTabStops();
    void addTabStop(FTInt tabType, double position);
    void clearTabStops();
    // The first stop beyond a position in points, inches; the text width when none is.
    double findTabStop(double position);
    // Gives every tab from item index on its stop, as if the rest followed on one line; with
    // a wrap width, only those the line starting there can reach (later lines place theirs).
    // placed, when given, gets each tab placed (item index) with the stop it had before.
    using PlacedTabs = std::vector<std::pair<std::int32_t, double>>;
    void populateTabs(FTInt itemIndex, FTInt offsetInItem, double wrapWidth = 0.0, PlacedTabs* placed = nullptr);
    // The tabs placed past item lastItem get the stops they had back: a line is measured
    // ahead of its end, and a tab on a later line keeps the stop of its own line, which a
    // line kept from the last layout shares with the paragraph.
    void restoreTabsAfter(const PlacedTabs& placed, FTInt lastItem);
    // The same over any list of items from index on (a line's items as it shows them).
    void placeTabs(const FTItemList& list, FTInt itemIndex, FTInt offsetInItem, double wrapWidth, PlacedTabs* placed);
    // The indexes of the paragraph's tabs, ascending; made on first use after a change.
    const std::vector<std::int32_t>& tabItemIndexes();
    void forgetTabItemIndexes();

    // ---- tabs held in runs (FTParagraphRunTabs.cpp) ------------------------------------------------
    // Where the owner keeps pasted tabs in runs (FTOwner::keepsTabsInRuns), a paragraph of at
    // most kTabsInRunsUpTo characters holds them so, and stands for the paragraph of tab
    // items it would otherwise be: it is laid out through those items, each of its lines
    // shows them (FTLine::shownItems) and the writers write them. A longer one takes its
    // tabs out into items when it is next laid out.
    static constexpr FTInt kTabsInRunsUpTo = 2048;
    // Whether a run holds a tab that stands at the stops (FTOwner::laysRunTabsAtStops).
    bool holdsTabsInRuns() const;
    // The items with every run that holds a tab cut at its tabs: a copy of each stretch
    // between them, empty ones included, and a new tab item for each. The other runs are
    // copies too, pictures and other objects themselves. forLine: the copies are a line's
    // own (the items it shows), tab items copied as well; otherwise (a composition) the
    // paragraph's tab items themselves.
    static FTItemList withTabsApart(const FTItemList& from, bool forLine);
    // The items as the writers write them: with their tabs apart where runs hold tabs.
    FTItemList itemsAsWritten() const;
    // Places the tabs of a line's items as shown (the line's first character first) as
    // composition placed them on that line: the first line of the paragraph or a later one.
    void placeShownTabs(const FTItemList& shown, bool firstLine);
    // The caret's x (getInsertionPoint, given the x it starts from) on a copy of the
    // paragraph laid out now.
    double caretXLaidOutNow(const FTInsertionPoint& caret, double given);

    // ---- normal form and pictures (FTParagraphOptimize.cpp) --------------------------------------
    // Shrinks every picture larger than the page's text area, keeping its proportions.
    void checkPictureSizes();

    // ---- changes seen by a client ----------------------------------------------------------------
    // What changed since the last markChangesSeen (a code field colours the characters
    // around it alone): the first head and the last tail characters are as they were then,
    // in items that kept their text and look; head -1 when that is not known. Typing into a
    // run, a character deleted from one and replaceItems narrow it; any other change of the
    // items (reset, an item put in, the list cut) makes it unknown.
    void changesSinceSeen(FTInt& head, FTInt& tail) const;
    void markChangesSeen();

    // ---- caches and bookkeeping --------------------------------------------------------------------
    void reset();
    void makeDirty();
    // As makeDirty for a paragraph whose items are as they were when last composed (put
    // back whole by an undo step): the lines are made again from the items' kept measures
    // and normal form, and what a client saw of it (changesSinceSeen) stays.
    void makeLinesDirty();
    void updatePositions(bool force);
    void notifyChangeScale();
    void updateData();
    bool isDirty() const { return dirty; }

    // ---- content (FTParagraphContent.cpp) ---------------------------------------------------------
    void addObject(const std::shared_ptr<FTObject>& item);
    void addObjectFast(const std::shared_ptr<FTObject>& item);
    void addObjects(const std::vector<std::shared_ptr<FTObject>>& newItems);
    // addObject of each item in turn, the paragraph marked dirty once after the last: the
    // cost stays linear in the items (a line of many tabs).
    void appendObjects(const std::vector<std::shared_ptr<FTObject>>& newItems);
    void addParagraph(const FTParagraph& other);
    // The text (line ends dropped) as one run in the paragraph style's look, its tabs kept in
    // it when tabsInRun is true, otherwise each a tab item between the run's stretches.
    void addText(const QString& text, FTInt length, bool tabsInRun = false);
    void addTestItems(bool simple, const QString& prefix, FTInt count);

    // ---- RTF (FTRtfWriting.cpp) ---------------------------------------------------------------------
    // One writer paragraph: the attributes (alignment in the writer's codes, the
    // paragraph's own tab stops), an empty paragraph's font from its empty run, then every
    // item.
    void getRTF(RTFWriter& writer);

    // ---- the XML format (FTParagraphXml.cpp) --------------------------------------------------------
    // Writes the paragraph (in normal form first) into its element "FTParagraph": the
    // attributes that differ from a new paragraph's ("ls" and "a" always), its paragraph
    // style by name, its tab-stop list as "type:position" entries, one child per item,
    // and the owner's tag.
    void getXML(QDomDocument& document, QDomElement& element);
    // Reads an element into this new paragraph: attributes, tag, tab stops, then the items
    // appended (addObject's rules apply).
    void addXmlNode(const QDomElement& element);
    // Puts the element's items in at a caret offset and answers how many characters went
    // in; with copyAttributes the element's paragraph attributes replace this paragraph's.
    // The tab stops are replaced either way. An empty paragraph gives up its empty run to
    // the items that come.
    FTInt insertXmlNode(const QDomElement& element, FTInt offset, bool copyAttributes);
    // The same with the element's items already read (readXmlItems).
    FTInt insertXmlNode(const QDomElement& element, FTInt offset, bool copyAttributes,
                        const std::vector<std::shared_ptr<FTObject>>& items);
    // The items of an element's children in order: style runs, tabs and pictures by name
    // (letter case ignored), anything else from the owner (XmlObjectCreate); an element
    // nobody makes an item of goes to the owner's UnrecognizedXmlObject.
    static std::vector<std::shared_ptr<FTObject>> readXmlItems(FTOwner* control, const QDomElement& element);
    // Reads "as", "bs", "ls", "a", "lm", "rm", "fi", "ps", "bc", "pb". A line spacing of 0
    // or less reads as 1; "ps" names a style of the document (else the default style),
    // whose id the paragraph takes without its values.
    void addXMLParagraphAttributes(const QDomElement& element);
    // Replaces every tab stop (defaults included) by those of "ts" (trimmed); at most
    // kMaxXmlTabStops are taken.
    void addXMLTabstops(const QDomElement& element);
    void addXMLTabstops(const QString& text);
    static constexpr FTInt kMaxXmlTabStops = 4096;

    // ---- comparison and diagnostics ----------------------------------------------------------------
    // 0 when both hold the same content (after tidying both), -1 otherwise.
    FTInt compare(FTParagraph& other);
    void audit() override;
    // A rule, "Paragraph index: n", a rule, an empty line, the items' lines, an empty line.
    QString dump() const;

    // ---- fields -------------------------------------------------------------------------------------
    FTItemList items;
    FTLazyList<std::shared_ptr<FTTabStop>> tabStops;
    // The texts getText answers, made when first asked and dropped with
    // any change: a paragraph nobody reads as text carries none.
    static constexpr std::int32_t kUntidyAll = -1;
    struct TextCaches {
        QString plain;
        QString withPictures;
        // Whether plain's k-th unit is the character at position k + 1 (every item reads
        // as many units as it has characters, no surrogate pair): then typing updates
        // plain in place instead of dropping it.
        bool plainByPosition = false;
        // getWordCount's answer; -1 until counted, and again after any change.
        std::int32_t wordCount = -1;
    };
    // What layout, text reading and word counting keep: made on first use, so a paragraph
    // loaded and not yet laid out carries one pointer for all. reset() empties the caches
    // and the texts; the height stays until the next computeHeight.
    using LineList = FTInlineList<std::shared_ptr<FTLine>>;
    using ProxyList = FTInlineList<std::shared_ptr<FTParagraphProxy>>;
    struct LayoutCaches {
        double height = -1.0;  // see computeHeight
        double singleLineWidth = -1.0;
        // The caret offset of the last insertion, which composition may start from (see
        // setComposeLinesHint); -1 when none.
        std::int32_t characterInsertionPoint = -1;
        // With it, the characters at the end that no change since the last composition
        // touched; -1 when unknown.
        std::int32_t keptTail = -1;
        // The items outside untidyFirst..untidyLast (item indexes) were in normal form at
        // the last tidying and have changed since only through the edits that report their
        // items (typing into a run, a recolouring's replaceItems); composition then tidies
        // that window alone. untidyFirst kUntidyAll: unknown, the whole list is tidied.
        std::int32_t untidyFirst = kUntidyAll;
        std::int32_t untidyLast = -1;
        // Characters unchanged since markChangesSeen at the start and at the end; -1: unknown.
        std::int32_t seenHead = -1;
        std::int32_t seenTail = -1;
        std::unique_ptr<TextCaches> textCaches;
        // The composed lines and the paragraph's parts on the pages: a laid-out paragraph
        // mostly has one of each, held in place.
        LineList lines;
        ProxyList proxies;
        // The item indexes of the tabs while composition runs (tabItemIndexes); known
        // while the paragraph's tabIndexesKnown is set.
        FTLazyList<std::int32_t> tabIndexes;
    };
    LayoutCaches& layoutCaches();
    // The paragraph's parts on the pages (none before it is placed).
    const ProxyList& proxies() const { return mLayoutData ? mLayoutData->proxies : kNoProxies; }
    ProxyList& editProxies() { return layoutCaches().proxies; }
    // The composed lines (none before the paragraph is laid out).
    const LineList& lines() const { return mLayoutData ? mLayoutData->lines : kNoLines; }
    LineList& editLines() { return layoutCaches().lines; }
    // Narrow like the items' positions (FTObject.h): a long text holds millions of these.
    std::int32_t length = -1;
    std::int32_t absoluteIndex = 0;
    std::int32_t id = 0;
    // The flags share one byte.
    bool addDefaultTabStops : 1 = true;
    bool composeHintBlocked : 1 = false;
    bool dirty : 1 = false;
    bool positionsChanged : 1 = false;
    bool spellingDirty : 1 = false;
    bool selected : 1 = false;
    bool selectPilcrow : 1 = false;
    bool tabIndexesKnown : 1 = false;
    FTSharedParagraphAttributes pa;

private:
    // freshAttributes: the values of a new paragraph; without, the caller gives the
    // paragraph its values at once (taking a record only to drop it costs two counts).
    void construct(FTInt index, bool withRun, bool freshAttributes = true);
    // addObject without marking anything: true when the item went in as an item of its
    // own (false when it was dropped or folded into the last run as text).
    bool appendObject(const std::shared_ptr<FTObject>& item);
    // What addObject marks after appended items went in (nothing for none).
    void markAppended(FTInt appended);
    void readXmlParagraphAttributes(const FTXmlAttributes& attributes);
    // The index of the last item starting at or before the position (-1 before all).
    FTInt lastItemStartingBy(FTInt position) const;
    // The highest item holding the position or, with includeEmpty, a zero-length item
    // standing right after it; 0 when none does (findItem's answer inside the paragraph).
    FTInt findHighestMatch(FTInt position, bool includeEmpty) const;
    // The character at the position as composition's trimming reads it: its first UTF-16
    // unit, TAB for a tab, 0 for a picture, past the end or where no item holds it.
    FTInt characterCodeAt(FTInt position) const;
    // Drops the cached texts (plain, with pictures, code points).
    void dropTextCaches();
    // Composition of a paragraph holding tabs in runs: its lines broken as those of its
    // items with the tabs apart, then made of its own items over the same characters.
    void composeThroughParts();
    // The runs that hold tabs replaced by their parts for good (a paragraph grown long).
    void takeTabsOutOfRuns();
    // The cached texts after count characters went in (text) or out (empty text) at the
    // caret offset: the plain text is changed in place where it reads by position, the
    // others go.
    void editTextCaches(FTInt offset, FTInt removed, const QString& inserted);
    // makeDirty for a change of items first..last alone (changed in place or put in;
    // the rest kept as they were): only they drop their measures, the normal form is
    // sought around them alone, and the caller keeps the positions and length right.
    void makeDirtyItems(FTInt first, FTInt last);
    // The paragraph's own layout caches (spacing, widths, word count), not its items'.
    void resetOwnCaches();
    // What makeDirty and makeLinesDirty share: the paragraph is marked and listed with the
    // document for the next composition.
    void listForLayout();
    // An edit that kept the first head and the last tail characters (changesSinceSeen).
    void noteChange(FTInt head, FTInt tail);
    // Widens the window of items to tidy (see LayoutCaches::untidyFirst) by first..last,
    // after the items from `from` on moved by shift places.
    void widenUntidy(FTInt first, FTInt last, FTInt from = 0, FTInt shift = 0);
    // Normal form for composition: around the changed items where only reported edits
    // happened since the last tidying, else optimizeParagraph(true). Answers the position
    // from which every item is one the last composition left as it was (kNoneUnchanged
    // when that is not known).
    FTInt tidyForComposition();
    static constexpr FTInt kNoneUnchanged = std::numeric_limits<std::int32_t>::max();
    // Renumbers items first..last from the position of the item before them and moves the
    // items after them by delta: the numbers of an edit that kept the rest.
    void renumberAround(FTInt first, FTInt last, FTInt delta);
    // The caret stops around offset: at least one before it (unless it is 0) and one after
    // it (unless it is the length), ascending.
    std::vector<FTInt> caretStopsAround(FTInt offset);
    std::shared_ptr<FTParagraph> self();
    std::unique_ptr<LayoutCaches> mLayoutData;
    static const ProxyList kNoProxies;
    static const LineList kNoLines;
    // Forgets one cached value, making no caches for it.
    template <class T>
    void forget(T LayoutCaches::*field) {
        if (mLayoutData) (*mLayoutData).*field = T(-1);
    }
    // Inserts an item at index (appends past the end) and takes it into the paragraph.
    void insertItemAt(FTInt index, const std::shared_ptr<FTObject>& item);
    // The items in order at index, moved into place at once (no null among them).
    void insertItemsAt(FTInt index, const std::vector<std::shared_ptr<FTObject>>& list);
    // A new empty run (fresh id) in the character attributes of the paragraph's style.
    std::shared_ptr<FTStyleRun> newStyledRun() const;
    // A new empty run (fresh id) with no attributes of its own.
    std::shared_ptr<FTStyleRun> newPlainRun() const;
    // The change on every item (or every style run), then makeDirty; or on the items of
    // positions first..last after setupChange.
    using ItemChange = std::function<void(FTObject&)>;
    void changeItems(const ItemChange& change, bool runsOnly);
    void changeItems(FTInt first, FTInt last, const ItemChange& change, bool runsOnly);
};
