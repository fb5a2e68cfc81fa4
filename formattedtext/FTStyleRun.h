#pragma once
// A stretch of a paragraph's text in one character style: font, size, bold, italic,
// script level, applied named style, spelling mark, plus the decorations every item has.
//
// Text and length: `text` is a QString; `length` is its number of characters (code
// points, see FT.h) and is kept, not recounted on each access. Inside a run characters
// are numbered 1..length (run index); ranges past the end are cut there.
//
// Caches, each either "not measured" or valid for the scale it records:
// - textAscent, textHeight (-1 = not measured) at textCacheScale;
// - widthCache: widths of character ranges keyed by (first, last, scale), at most 21
//   entries until the next reset;
// - the typing cache: textCache holds the characters after the last insertion point and
//   textCacheOffset the paragraph position where the next keystroke lands. The tail is
//   only reused while the run still starts where it started when the tail was taken, so
//   an edit earlier in the paragraph that moves the run cannot misplace typed text.
// reset() empties the measuring caches; setText() also drops the typing cache.
//
// Files: FTStyleRun.cpp (text and attributes), FTStyleRunMeasure.cpp (measuring, line
// fitting, named styles, tab splitting), FTStyleRunPaint.cpp, FTStyleRunCompare.cpp.

#include "formattedtext/FTObject.h"

#include <QHash>
#include <vector>

class FTStyleRun : public FTObject {
public:
    FTStyleRun(FormattedText* control, bool newId);
    // A negative length has the characters counted.
    FTStyleRun(FormattedText* control, const QString& text, bool newId, FTInt length);
    ~FTStyleRun() override;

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
    void setText(const QString& newText, FTInt newLength);
    void appendText(const QString& addition);
    void insertText(FTInt position, const QString& addition) override;
    void deleteLeft(FTInt index) override;
    void deleteMid(FTInt first, FTInt last) override;
    void deleteRight(FTInt count) override;
    void deleteText(FTInt position) override;
    void removeLineEndings();
    QString getText(bool withPictures) const override { return text; }
    QString getText(FTInt first, FTInt last) const override;
    QString getCharacter(FTInt index) const override;
    FTInt getLength() const override { return length; }
    bool isEmpty(bool lengthOnly) const override;
    bool isMonolithic() const override { return false; }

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
    FTInt getCharacterStyle() const { return characterStyle; }
    bool isHyperlink() const { return !HyperLink.isEmpty(); }
    bool isSaved() const { return saveRun; }
    void setSaveState(bool on) { saveRun = on; }

    // ---- measuring and line fitting (FTStyleRunMeasure.cpp) ------------------------------------
    void checkScale(double scale);
    double lookupWidth(FTInt first, FTInt last, double scale);
    double getOriginalAscent(double scale);
    double getOriginalDescent(double scale);
    FTInt seekEndPosition(FTInt first, FTInt available) override;

    // ---- named styles and splitting (FTStyleRunMeasure.cpp) ---------------------------------
    void updateWithStyle(const FTCharacterStyle* style) override;
    void changeCharacterStyle(FTInt styleId);
    void saveDefaultCharacterStyle();
    void copyStyleData(FTCharacterStyle& target) const;
    void copyStyleData(FTStyleRun& target) const;
    std::vector<std::shared_ptr<FTObject>> splitOnTabs();

    // ---- comparison and diagnostics (FTStyleRunCompare.cpp) ---------------------------------
    bool isSameStyle(const FTStyleRun& other) const;
    bool isSame(const FTObject& other) const override;
    bool isSameCharacterStyle(const FTCharacterStyle& style) const;
    QString findDifference(const FTStyleRun& other) const;
    void dump(QStringList& lines) const override;

    // ---- painting (FTStyleRunPaint.cpp) ------------------------------------------------------
    void drawMispelledIndicator(FTGraphics& g, FTInt x, FTInt y, bool printing, double scale);

    // ---- fields -------------------------------------------------------------------------------
    bool bold = false;
    FTInt characterStyle = 0;
    std::shared_ptr<FTCharacterStyle> defaultCharacterStyle;
    bool italic = false;
    FTInt length = 0;
    mutable QString mfont;
    mutable FTInt mfontSize = 0;
    bool misspelled = false;
    double originalFontSize = 0.0;
    bool saveRun = false;
    FTInt scriptLevel = 0;  // 1 superscript, -1 subscript
    QString text;
    double textAscent = -1.0;
    QString textCache;
    FTInt textCacheOffset = -1;
    FTInt textCacheStart = 0;  // startPosition when textCache was taken
    double textCacheScale = 0.0;
    double textHeight = -1.0;

    // Width cache key: a range of run indexes and the scale it was measured at.
    struct WidthKey {
        quint64 range;
        double scale;
        bool operator==(const WidthKey& o) const { return range == o.range && scale == o.scale; }
    };
    QHash<WidthKey, double> widthCache;
    static constexpr int kWidthCacheLimit = 20;  // stored while the cache holds 20 or fewer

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
    double measureWidth(FTInt first, FTInt last, double scale) const;
};

size_t qHash(const FTStyleRun::WidthKey& key, size_t seed = 0);

// The item as a style run; null for tabs, pictures and markers.
inline FTStyleRun* asRun(FTObject& item) { return dynamic_cast<FTStyleRun*>(&item); }
inline FTStyleRun* asRun(const std::shared_ptr<FTObject>& item) { return dynamic_cast<FTStyleRun*>(item.get()); }
