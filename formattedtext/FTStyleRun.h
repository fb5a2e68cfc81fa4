#pragma once
// A stretch of a paragraph's text in one character style: font, size, bold, italic,
// script level, applied named style, spelling mark, plus the decorations every item has.
//
// Text and length: `text` is a QString; `length` is its number of characters (code
// points, see FT.h) and is kept, not recounted on each access. Inside a run characters
// are numbered 1..length (run index); ranges past the end are cut there.
//
// Caches (kept apart in Measures, made on the first measure), each either "not measured"
// or valid for the scale it records:
// - textAscent, textHeight (-1 = not measured) at textCacheScale;
// - wholeWidth: the whole run's width at wholeWidthScale (wholeWidthKnown), the width
//   line composition asks for most, kept apart so that it costs no table;
// - widthCache: widths of other character ranges keyed by (first, last, scale), at most
//   21 entries until the next reset;
// - the typing cache: textCache holds the characters after the last insertion point and
//   textCacheOffset the paragraph position where the next keystroke lands. The tail is
//   only reused while the run still starts where it started when the tail was taken, so
//   an edit earlier in the paragraph that moves the run cannot misplace typed text.
// - the span table (FTStyleRunMeasure.cpp): the run's advance at block boundaries, for
//   widths of stretches longer than kExactSpan characters at scale 1, which line fitting
//   asks for on every line of a long run;
// - the code-point index: where every kIndexStep-th character starts in `text`, kept
//   only while the text holds characters outside the Basic Multilingual Plane (otherwise
//   run index and QChar index coincide). Cutting and reading characters therefore costs
//   the stretch read, not the way from the run's start.
// reset() empties the measuring caches; setText() also drops the typing cache and the
// code-point index.
//
// Files: FTStyleRun.cpp (text and attributes), FTStyleRunMeasure.cpp (measuring, line
// fitting, named styles, tab splitting), FTStyleRunPaint.cpp, FTStyleRunCompare.cpp,
// FTObjectXml.cpp (the XML format).

#include "formattedtext/FTObject.h"

#include <QHash>
#include <cstdint>
#include <optional>
#include <vector>

// A font name held once for the whole program: runs keep the number of one shared,
// never-freed copy of each name (a document uses a handful of fonts over millions of
// runs), so a run carries 4 bytes for it instead of a string of its own. Empty is 0.
class FTFontName {
public:
    FTFontName() = default;
    FTFontName(const QString& name) { *this = name; }
    FTFontName& operator=(const QString& name);
    const QString& str() const;
    operator const QString&() const { return str(); }
    bool isEmpty() const { return mNumber == 0; }
    void clear() { mNumber = 0; }
    friend bool operator==(const FTFontName& a, const QString& b) { return a.str() == b; }
    friend bool operator==(const FTFontName& a, const FTFontName& b) { return a.mNumber == b.mNumber; }

private:
    std::uint32_t mNumber = 0;
};

class FTStyleRun : public FTObject {
public:
    FTStyleRun(FTOwner* control, bool newId);
    // A negative length has the characters counted.
    FTStyleRun(FTOwner* control, const QString& text, bool newId, FTInt length);
    // Read from an element "FTStyleRun" (FTObjectXml.cpp): the shared attributes, then font,
    // size, named style, link (with the control's link colours as defaults), script level
    // and text ("t", Base64 of UTF-8 when "te" is true). Line ends, control characters and
    // what cannot be a character are left out of the text, as typed text leaves them out.
    FTStyleRun(FTOwner* control, const QDomElement& element, bool newId);
    FTStyleRun(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId);
    FTStyleRun(FTOwner* control, const FTXmlAttributes& attributes, bool newId);
    ~FTStyleRun() override;

    // The element "FTStyleRun": shared attributes, "cs", "b", "i", "sps" or "sbs" where set,
    // then font, size, original size and the text as Base64 always.
    void getXML(QDomDocument& document, QDomElement& parent) override;

    std::shared_ptr<FTObject> clone() override;
    void reset() override;

    // ---- font and size -----------------------------------------------------------------
    // The stored name; an unresolved (empty) one reads as checkFontName("") = "Arial".
    QString font() const;
    void setFont(const QString& name);
    // The stored size; an unresolved (0 or less) one reads as the control's default.
    FTInt fontSize() const;
    void setFontSize(FTInt size);
    FTInt getFontSize() const { return fontSize(); }

    // ---- text ---------------------------------------------------------------------------
    // The text as a string shared with the texts of this form handed out before, while it
    // is short (at most kSharedTextLength characters): the tokens of code (keywords, signs,
    // the spaces between them) recur on every line, and runs made of the answer share one
    // copy of each instead of a block apiece. Longer texts come back as a copy of their own.
    // A run changing its text gets a string of its own, as any QString does.
    static QString sharedText(QStringView text);
    static constexpr qsizetype kSharedTextLength = 24;
    void setText(const QString& newText, FTInt newLength);
    void appendText(const QString& addition);
    void insertText(FTInt position, const QString& addition) override;
    void deleteLeft(FTInt index) override;
    void deleteMid(FTInt first, FTInt last) override;
    void deleteRight(FTInt count) override;
    void deleteText(FTInt position) override;
    // Keeps the characters first..last, as deleteRight(last) then deleteLeft(first) would,
    // in one cut: a line taken from a long run costs the line, not the run.
    void keepRange(FTInt first, FTInt last);
    void removeLineEndings();
    QString getText(bool withPictures) const override { return text; }
    QString getText(FTInt first, FTInt last) const override;
    QString getCharacter(FTInt index) const override;
    FTInt getLength() const override { return length; }
    bool isEmpty(bool lengthOnly) const override;
    bool isMonolithic() const override { return false; }
    bool remembersDrawnPlace() const override { return false; }

    // ---- character attributes --------------------------------------------------------------
    void changeStyle(FTInt code, bool value) override;
    void changeFont(const QString& name);
    void changeSize(FTInt size);
    void makeFontBigger();
    void makeFontSmaller();
    void changeToLowerCase();
    void changeToUpperCase();
    // precedingText stands before the run, so a run continuing a word gets no capital.
    void changeToTitleCase(const QString& precedingText);
    void changeMisspelledWord(bool on) { misspelled = on; }
    // The named character style's number (0: none). Few runs have one, so it is kept on
    // the side: a run without one carries nothing for it.
    FTInt getCharacterStyle() const { return mSide && mSide->rare ? mSide->rare->characterStyle : 0; }
    void setCharacterStyle(FTInt styleId);
    bool isHyperlink() const { return !extras().HyperLink.isEmpty(); }
    bool isSaved() const { return saveRun; }
    void setSaveState(bool on) { saveRun = on; }

    // ---- measuring and line fitting (FTStyleRunMeasure.cpp) ------------------------------------
    void checkScale(double scale);
    double lookupWidth(FTInt first, FTInt last, double scale);
    double getOriginalAscent(double scale);
    double getOriginalDescent(double scale);
    FTInt seekEndPosition(FTInt first, FTInt available) override;
    // The width of characters first..length at scale 1, as getWidth measures it. A rest
    // of more than kExactSpan characters is summed from the span table (each block
    // measured whole, neighbouring blocks joined by the kerning between their edge
    // characters), so every line of a long run costs a line's measuring, not the rest's.
    double getWidthToEnd(FTInt first);
    static constexpr FTInt kExactSpan = 2048;
    // The same where it is below bound; otherwise a width of at least bound, that of the
    // first `counted` characters from first. A long run just edited has no span table, and
    // building it measures the whole run: a key typed into a line of a megabyte would cost
    // that. A stretch from first that reaches the bound tells all that line fitting asks;
    // past kStretchesBeforeTable such answers (many lines laid out) the table is built.
    static constexpr FTInt kStretchesBeforeTable = 8;
    double getWidthToEndAtLeast(FTInt first, double bound, FTInt& counted);

    // ---- named styles and splitting (FTStyleRunMeasure.cpp) ---------------------------------
    void updateWithStyle(const FTCharacterStyle* style) override;
    void changeCharacterStyle(FTInt styleId);
    void saveDefaultCharacterStyle();
    void copyStyleData(FTCharacterStyle& target) const;
    void copyStyleData(FTStyleRun& target) const;
    std::vector<std::shared_ptr<FTObject>> splitOnTabs();

    // ---- RTF (FTRtfWriting.cpp, FTRtfReader.cpp) ------------------------------------------------
    void getRTF(RTFWriter& writer) override;
    using FTObject::getRTF;
    // The RTF reader's character attributes: font, size (0 or less: the default size;
    // a raised or lowered run at 0.66 of its size), faces, named style number, link, then
    // the shared part.
    void copyStyleData(const RTFStyleAttributes& attributes);

    // ---- comparison and diagnostics (FTStyleRunCompare.cpp) ---------------------------------
    bool isSameStyle(const FTStyleRun& other) const;
    bool isSame(const FTObject& other) const override;
    bool isSameCharacterStyle(const FTCharacterStyle& style) const;
    QString findDifference(const FTStyleRun& other) const;
    void dump(QStringList& lines) const override;
    // Whether the span table is built (tests: a key typed into a long run builds none).
    bool hasSpanTable() const { return scratch() && !scratch()->spanStarts.empty(); }

    // ---- painting (FTStyleRunPaint.cpp) ------------------------------------------------------
    void drawMispelledIndicator(FTGraphics& g, FTInt x, FTInt y, bool printing, double scale);
    // The selection bands of a run holding right-to-left text, where its characters are drawn.
    void drawReversedSelection(FTGraphics& g, FTInt x, double top, double height);

    // ---- fields -------------------------------------------------------------------------------
    // Narrow like the item's positions (FTObject.h). The flags and the script level share
    // one byte, which with the size and the measures at scale 1 fills the space the item's
    // own fields leave at their end (sizes 1 to 1000 and script levels -1 to 1 fit).
    std::int8_t scriptLevel : 2 = 0;  // 1 superscript, -1 subscript
    bool bold : 1 = false;
    bool italic : 1 = false;
    bool misspelled : 1 = false;
    bool saveRun : 1 = false;
    // Measures or spans may be held since the last reset: a paragraph resets every run on
    // each change, and runs never measured since are passed without reaching their side.
    mutable bool maybeMeasured : 1 = false;
    // The scale the ascent and height were last asked at is 1; at any other scale the side
    // holds it (Measures::textCacheScale), and before the first request it reads as 0.
    mutable bool unitScale : 1 = false;
    mutable std::int16_t mfontSize = 0;
    // The measures at scale 1, the scale of layout and of an unzoomed screen: the whole
    // run's width, its ascent and its height, whole pixels there. Every laid-out run needs
    // them, so they sit in the run itself, in the 4 bytes its other fields leave; all ones
    // is "not measured". A measure too large for its field, and every measure at another
    // scale, is kept on the side (Measures) as before. reset() drops both.
    static constexpr std::uint32_t kNoUnitWidth = 0xFFFF;
    static constexpr std::uint32_t kNoUnitMetric = 0xFF;
    mutable std::uint32_t unitWidth : 16 = kNoUnitWidth;
    mutable std::uint32_t unitAscent : 8 = kNoUnitMetric;
    mutable std::uint32_t unitHeight : 8 = kNoUnitMetric;
    std::int32_t length = 0;
    mutable FTFontName mfont;
    // A script level as a run keeps it: raised (1), lowered (-1) or neither.
    static std::int8_t scriptSign(FTInt level) { return std::int8_t(level > 0 ? 1 : level < 0 ? -1 : 0); }
    double originalFontSize = 0.0;
    QString text;
    // The attributes saved when a named style was applied (one owner: a copied run copies
    // it); null while none was.
    FTCharacterStyle* defaultCharacterStyle() const {
        return mSide && mSide->rare ? mSide->rare->defaultStyle.get() : nullptr;
    }

    // Width cache key: a range of run indexes and the scale it was measured at.
    struct WidthKey {
        quint64 range;
        double scale;
        bool operator==(const WidthKey& o) const { return range == o.range && scale == o.scale; }
    };
    // The widths a run has measured, by range and scale. A run measures a handful of ranges
    // (at most kWidthCacheLimit + 1 are kept), so a short list searched in order serves,
    // at a fraction of a hash table's memory: a long text holds a measured run per token.
    class WidthCache {
    public:
        struct Entry {
            WidthKey key;
            double width;
        };
        struct const_iterator {
            const Entry* entry;
            double value() const { return entry->width; }
            bool operator==(const const_iterator& other) const { return entry == other.entry; }
            bool operator!=(const const_iterator& other) const { return entry != other.entry; }
        };
        const_iterator constFind(const WidthKey& key) const {
            if (mEntries)
                for (const Entry& e : *mEntries)
                    if (e.key == key) return {&e};
            return constEnd();
        }
        const_iterator constEnd() const { return {mEntries ? mEntries->data() + mEntries->size() : nullptr}; }
        // A key not yet held (the callers look first).
        void insert(const WidthKey& key, double width) {
            if (!mEntries) mEntries = std::make_unique<std::vector<Entry>>();
            mEntries->push_back({key, width});
        }
        void clear() {
            if (mEntries) mEntries->clear();
        }
        qsizetype size() const { return mEntries ? qsizetype(mEntries->size()) : 0; }
        bool isEmpty() const { return size() == 0; }

    private:
        // Made on the first width of a part of the run: most runs are only measured whole.
        std::unique_ptr<std::vector<Entry>> mEntries;
    };
    // The measures the run keeps on its side: those at a scale other than 1 (a zoomed or
    // printed page), those too large for the fields in the run, and the widths of parts
    // of the run. Made on the first of them, so that a run measured only whole at scale 1
    // (most runs of a long text) carries none.
    struct Measures {
        double textCacheScale = 0.0;
        double textHeight = -1.0;
        double wholeWidth = 0.0;
        double wholeWidthScale = 0.0;
        WidthCache widthCache;
        std::int32_t textAscent = -1;
        bool wholeWidthKnown = false;
        bool made = false;  // measures() was called since the side was made
    };
    // The run's side caches, made when it has none.
    Measures& measures();
    // The run's side caches, or null while it has none.
    const Measures* measured() const { return mSide && mSide->measures.made ? &mSide->measures : nullptr; }
    // Whether the run holds any measure, in itself or on its side, since its last reset.
    bool hasMeasures() const;
    static constexpr int kWidthCacheLimit = 20;  // stored while the cache holds 20 or fewer
    static constexpr FTInt kSpanBlock = 256;
    static constexpr int kIndexStep = 256;

    // The typing cache as it stands: the characters after the last insertion point and
    // the paragraph position where the next keystroke lands (-1: none).
    QString textCache() const { return scratch() ? scratch()->textCache : QString(); }
    FTInt textCacheOffset() const { return scratch() ? scratch()->textCacheOffset : -1; }

protected:
    double Event_Ascent(double scale) override;
    double Event_Height(double scale) override;
    double Event_Width(double scale, double xOffset) override;
    double Event_PartialWidth(FTInt first, FTInt last, double scale, double xOffset) override;
    void Event_ScaleChanged() override { reset(); }
    void Event_PaintBackground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                               double top, double height, bool printing, double scale) override;
    void Event_PaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt leftEdge, FTInt rightEdge,
                               double spaceBefore, double spaceAfter, bool printing,
                               double scale) override;

private:
    // The scale the ascent and height were last asked at (0 before the first request).
    double cacheScale() const;
    double measureWidth(FTInt first, FTInt last, double scale) const;
    // The QChar index of run index `index` (1-based; length + 1 is the text's end).
    int utf16Index(FTInt index) const;
    // The characters first..last (clamped) as a view on `text`.
    QStringView textView(FTInt first, FTInt last) const;
    // Unfloored advance of first..last at scale 1 (the exact measure, uncached).
    double advanceOf(FTInt first, FTInt last) const;
    // The kerning (or other shaping) between the character before `index` and the one at it.
    double joinAt(FTInt index) const;
    void buildSpanTable();

    // What only a run typed into, measured in long stretches or holding characters outside
    // the Basic Multilingual Plane needs: made on first use, dropped with the text.
    struct Scratch {
        // The typing cache.
        QString textCache;
        FTInt textCacheOffset = -1;
        FTInt textCacheStart = 0;  // startPosition when textCache was taken
        // The span table: block starts (run indexes, 1-based; the last entry is length + 1)
        // and the joined advance from the run's start to each (unfloored pixels, scale 1).
        std::vector<FTInt> spanStarts;
        std::vector<double> spanAdvances;
        // Rests answered by a stretch since the table went (getWidthToEndAtLeast).
        FTInt stretchesMeasured = 0;
        // The last rest measured with the table (getWidthToEnd from restFrom; 0: none): a
        // line's fitting asks for it twice, and measuring a block holding tabs costs Qt a
        // shaping per tab.
        FTInt restFrom = 0;
        double restWidth = 0.0;
        // The code-point index: QChar index of run index 1 + k * kIndexStep.
        std::vector<int> codePointIndex;
    };
    Scratch& scratchData() const;
    // The scratch data without making it (null while there is none).
    Scratch* scratch() const { return mSide && mSide->rare ? mSide->rare->scratch.get() : nullptr; }
    // Everything only some runs have, behind one pointer: the side measures (a run measured
    // in parts or at another scale), and one pointer further what fewer runs need (the
    // scratch data, a named style, the attributes saved when it was applied). A run
    // measured only whole at scale 1 carries 8 bytes for all of it.
    struct Rare {
        std::unique_ptr<Scratch> scratch;
        std::unique_ptr<FTCharacterStyle> defaultStyle;
        std::int32_t characterStyle = 0;
    };
    struct Side {
        Measures measures;
        std::unique_ptr<Rare> rare;
    };
    Side& sideData() const;
    Rare& rareData() const;
    mutable std::unique_ptr<Side> mSide;
};

size_t qHash(const FTStyleRun::WidthKey& key, size_t seed = 0);

// The item as a style run; null for tabs, pictures and markers.
inline FTStyleRun* asRun(FTObject& item) { return dynamic_cast<FTStyleRun*>(&item); }
inline FTStyleRun* asRun(const std::shared_ptr<FTObject>& item) { return dynamic_cast<FTStyleRun*>(item.get()); }
