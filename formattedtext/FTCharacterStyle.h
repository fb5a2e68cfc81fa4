#pragma once
// Character and paragraph style records: for each attribute a value and a flag that says
// whether the style sets it. Applying a style to a run copies only what it defines, so a
// style can add bold without touching the font.
//
// Records are plain data shared by reference (shared_ptr): a change made through one
// holder is seen by every other at once, but reaches the runs only when a command applies
// the record again. Setters store what they are given (no range checks) and mark the
// attribute defined; only makeFontBigger/makeFontSmaller bound the size (1 to 1000).
// clone gives an independent copy with a new number.
//
// Numbers: a record made with a name takes a fresh id (FTUtilities::getNewID); one made
// with the control only, or as a snapshot of a run or paragraph, has id 0, which for
// character styles means "no named style" and is the default paragraph style's number.
//
// Every constructor binds the record to a control and throws NilObjectException without
// one; clone does not, so that a record whose control has gone can still be copied.

#include "formattedtext/FTBase.h"
#include "platform/Color.h"

#include <QString>
#include <memory>

class FTXmlAttributes;
class QDomElement;
class QXmlStreamAttributes;

// The values a style carries, each with its defined flag. Kept apart from the record's
// number and name so that copying and comparing take every value at once.
struct FTCharacterValues {
    Color backgroundColor{0, 0, 0};
    bool backgroundColorDefined = false;
    bool bold = false;
    bool boldDefined = false;
    QString fontName;
    bool fontNameDefined = false;
    FTInt fontSize = 0;
    bool fontSizeDefined = false;
    bool italic = false;
    bool italicDefined = false;
    Color markColor{0, 0, 0};
    bool markColorDefined = false;
    bool markOn = false;
    FTInt scriptLevel = 0;
    bool scriptLevelDefined = false;
    bool strikeThrough = false;
    bool strikeThroughDefined = false;
    Color textColor{0, 0, 0};
    bool textColorDefined = false;
    bool underline = false;
    bool underlineDefined = false;
    bool operator==(const FTCharacterValues&) const = default;
};

struct FTParagraphValues {
    double afterSpace = 0.0;
    bool afterSpaceDefined = false;
    FTInt alignment = -1;
    bool alignmentDefined = false;
    double beforeSpace = 0.0;
    bool beforeSpaceDefined = false;
    double firstIndent = 0.0;
    bool firstIndentDefined = false;
    double leftMargin = 0.0;
    bool leftMarginDefined = false;
    double lineSpacing = 1.0;
    bool lineSpacingDefined = false;
    double rightMargin = 0.0;
    bool rightMarginDefined = false;
    bool operator==(const FTParagraphValues&) const = default;
};

class FTCharacterStyle : public FTBase, public FTCharacterValues {
public:
    // Nothing defined, id 0, no name.
    explicit FTCharacterStyle(FTOwner* control);
    // Nothing defined, that name and a fresh id.
    FTCharacterStyle(FTOwner* control, const QString& name);
    // A snapshot of the run's look: everything defined but the background colour (defined
    // when the run draws its own) and the mark (defined when the run is marked).
    FTCharacterStyle(FTOwner* control, const FTStyleRun& run);

    // Read from an element of the XML format ("FTCharacterStyle", FTStyleXml.cpp): the id
    // is the one written ("sid"), the name, colours and flags as written; bold, font name,
    // font size, italic, strike-through and underline are defined whatever they were.
    // The element form and the attribute-list form read alike.
    FTCharacterStyle(FTOwner* control, const QDomElement& element);
    FTCharacterStyle(FTOwner* control, const QXmlStreamAttributes& attributes);
    FTCharacterStyle(FTOwner* control, const FTXmlAttributes& attributes);
    // Sets the element's seventeen attributes, all of them always.
    virtual void getXML(QDomElement& element) const;
    // From an RTF stylesheet entry (FTRtfReader.cpp): number, name and every value with
    // its flag; strike-through always defined, the mark never.
    FTCharacterStyle(FTOwner* control, const RTFCharacterStyle& entry);
    // As an RTF style record (FTRtfWriting.cpp): with no record a new character style added
    // to the writer; with one, that record filled and nothing added.
    void getRTF(RTFWriter& writer, RTFParagraphStyle* record) const;

    // A copy of every attribute and flag with the same name and a new id.
    virtual std::shared_ptr<FTCharacterStyle> clone() const;
    // The same as a plain character style held by one owner (a run's saved attributes).
    std::unique_ptr<FTCharacterStyle> cloneCharacterStyle() const;
    // Whether both carry the same values and flags (ids and names not compared).
    virtual bool hasSameValues(const FTCharacterStyle& other) const;

    FTInt getId() const { return id; }
    void setId(FTInt value) { id = value; }
    QString getStyleName() const { return styleName; }

    // ---- character attributes: value, flag query, setter ---------------------------------
    Color getBackgroundColor() const { return backgroundColor; }
    bool isBackgroundColorDefined() const { return backgroundColorDefined; }
    void setBackgroundColor(const Color& v) { backgroundColor = v; backgroundColorDefined = true; }
    // Removes the background colour from the style: white, undefined.
    void setBackgroundColor() { backgroundColor = Colors::White; backgroundColorDefined = false; }

    bool getBold() const { return bold; }
    bool isBoldDefined() const { return boldDefined; }
    void setBold(bool v) { bold = v; boldDefined = true; }

    QString getFontName() const { return fontName; }
    bool isFontNameDefined() const { return fontNameDefined; }
    void setFontName(const QString& v) { fontName = v; fontNameDefined = true; }

    FTInt getFontSize() const { return fontSize; }
    bool isFontSizeDefined() const { return fontSizeDefined; }
    void setFontSize(FTInt v) { fontSize = v; fontSizeDefined = true; }

    bool getItalic() const { return italic; }
    bool isItalicDefined() const { return italicDefined; }
    void setItalic(bool v) { italic = v; italicDefined = true; }

    Color getMarkColor() const { return markColor; }
    // Whether the mark is defined; hands back whether the style turns it on.
    bool isMarkDefined(bool& on) const { on = markOn; return markColorDefined; }
    void setMarkColor(const Color& c) { markColor = c; markOn = true; markColorDefined = true; }
    // Makes the style remove marking: white, off, and defined (unlike the background).
    void setMarkColor() { markColor = Colors::White; markOn = false; markColorDefined = true; }

    FTInt getScriptLevel() const { return scriptLevel; }
    bool isScriptLevelDefined() const { return scriptLevelDefined; }
    void setScriptLevel(FTInt v) { scriptLevel = v; scriptLevelDefined = true; }

    bool getStrikeThrough() const { return strikeThrough; }
    bool isStrikeThroughDefined() const { return strikeThroughDefined; }
    void setStrikeThrough(bool v) { strikeThrough = v; strikeThroughDefined = true; }

    Color getTextColor() const { return textColor; }
    bool isTextColorDefined() const { return textColorDefined; }
    void setTextColor(const Color& v) { textColor = v; textColorDefined = true; }

    bool getUnderline() const { return underline; }
    bool isUnderlineDefined() const { return underlineDefined; }
    void setUnderline(bool v) { underline = v; underlineDefined = true; }

    // Plain text: white background, black text, no bold, italic, underline, strike-through
    // or script level, all seven defined; font, size and mark stay.
    void setPlain();
    // One size step within 1 to 1000, on the stored size; the flag stays as it is.
    void makeFontBigger();
    void makeFontSmaller();

    // ---- fields ----------------------------------------------------------------------------
    FTInt id = 0;
    QString styleName;

protected:
    // Lets clone make a record for a control that may have gone.
    struct Unchecked {};

public:
    FTCharacterStyle(Unchecked, FTOwner* control, const QString& name);

protected:
    // Every character value and flag, and the tag (not the id or the name).
    void copyValuesTo(FTCharacterStyle& target) const;
    void readCharacterXml(const FTXmlAttributes& attributes);
};

// A character style that also carries paragraph attributes, in the units the paragraph
// keeps (inches; alignment 1 left, 2 centre, 3 right, -1 before any is given). A run
// takes only the character attributes from it.
class FTParagraphStyle : public FTCharacterStyle, public FTParagraphValues {
public:
    explicit FTParagraphStyle(FTOwner* control);
    FTParagraphStyle(FTOwner* control, const QString& name);
    // A snapshot of the paragraph's seven layout values (left undefined) and its
    // background colour (defined), bound to the paragraph's control.
    explicit FTParagraphStyle(const FTParagraph& paragraph);
    FTParagraphStyle(Unchecked, FTOwner* control, const QString& name);

    // Read from an element of the XML format ("FTParagraphStyle"): the character part as
    // above, then the paragraph values; the four paragraph flags the format does not carry
    // (after space, alignment, before space, line spacing) stay undefined. A line
    // spacing of 0 or less reads as 1.
    FTParagraphStyle(FTOwner* control, const QDomElement& element);
    FTParagraphStyle(FTOwner* control, const QXmlStreamAttributes& attributes);
    FTParagraphStyle(FTOwner* control, const FTXmlAttributes& attributes);
    // The character attributes, then the ten paragraph attributes: 27 in all.
    void getXML(QDomElement& element) const override;
    // From an RTF stylesheet entry: the character part, then the paragraph values as the
    // entry holds them (inches; line spacing twips over 240).
    FTParagraphStyle(FTOwner* control, const RTFParagraphStyle& entry);
    // A paragraph style record added to the writer.
    void getRTF(RTFWriter& writer) const;
    using FTCharacterStyle::getRTF;

    // Keeps the paragraph attributes as well.
    std::shared_ptr<FTCharacterStyle> clone() const override;
    bool hasSameValues(const FTCharacterStyle& other) const override;

    double getAfterSpace() const { return afterSpace; }
    bool isAfterSpaceDefined() const { return afterSpaceDefined; }
    void setAfterSpace(double v) { afterSpace = v; afterSpaceDefined = true; }

    FTInt getAlignment() const { return alignment; }
    bool isAlignmentDefined() const { return alignmentDefined; }
    void setAlignment(FTInt v) { alignment = v; alignmentDefined = true; }

    double getBeforeSpace() const { return beforeSpace; }
    bool isBeforeSpaceDefined() const { return beforeSpaceDefined; }
    void setBeforeSpace(double v) { beforeSpace = v; beforeSpaceDefined = true; }

    double getFirstIndent() const { return firstIndent; }
    bool isFirstIndentDefined() const { return firstIndentDefined; }
    void setFirstIndent(double v) { firstIndent = v; firstIndentDefined = true; }

    double getLeftMargin() const { return leftMargin; }
    bool isLeftMarginDefined() const { return leftMarginDefined; }
    void setLeftMargin(double v) { leftMargin = v; leftMarginDefined = true; }

    double getLineSpacing() const { return lineSpacing; }
    bool isLineSpacingDefined() const { return lineSpacingDefined; }
    void setLineSpacing(double v) { lineSpacing = v; lineSpacingDefined = true; }

    double getRightMargin() const { return rightMargin; }
    bool isRightMarginDefined() const { return rightMarginDefined; }
    void setRightMargin(double v) { rightMargin = v; rightMarginDefined = true; }
};
