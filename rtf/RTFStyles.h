#pragma once
// Named RTF styles: a value and a "defined" flag per attribute. The reader makes one per
// stylesheet entry; the formatted-text styles make one per style they export and hand it
// to the writer, which numbers it and writes its control words twice (in the stylesheet
// and wherever a paragraph or run names it).
//
// Every setter stores its value and sets the attribute's flag, whatever the value; no
// operation clears a flag. Lengths are inches; alignment counts 1 left, 2 centred,
// 3 right (one more than RTFUtilities::RTFAlignment); line spacing is twips (240 is one
// single line). Styles are shared by reference (std::shared_ptr) between their makers and
// the reader or writer that lists them.

#include "platform/Color.h"

#include <QByteArray>
#include <QString>

class RTFKeyList;
class RTFWriter;
struct RTFStyleAttributes;

class RTFCharacterStyle {
public:
    explicit RTFCharacterStyle(const QString& name);
    // A style holding the reader's current character attributes: bold, font name, size,
    // italic, script level, strike-through and underline are always defined; the colours
    // only where the record uses them. The name is empty and the number 0.
    explicit RTFCharacterStyle(const RTFStyleAttributes& attributes);
    virtual ~RTFCharacterStyle() = default;

    // Enters the defined colours into a colour list (key: RTFUtilities::colorToString).
    virtual void findColors(RTFKeyList& colorList) const;
    // The style's control words, asking the writer for font and colour numbers.
    virtual QByteArray getAttributes(RTFWriter& writer) const;

    Color getBackgroundColor() const { return backgroundColor; }
    bool getBold() const { return bold; }
    QString getFontName() const { return fontName; }
    qint64 getFontSize() const { return fontSize; }
    bool getItalic() const { return italic; }
    qint64 getScriptLevel() const { return scriptLevel; }
    bool getStrikeThrough() const { return strikeThrough; }
    QString getStyleName() const { return styleName; }
    qint64 getStyleNumber() const { return styleNumber; }
    Color getTextColor() const { return textColor; }
    bool getUnderline() const { return underline; }

    bool isBackgroundColorDefined() const { return backgroundColorDefined; }
    bool isBoldDefined() const { return boldDefined; }
    bool isFontNameDefined() const { return fontNameDefined; }
    bool isFontSizeDefined() const { return fontSizeDefined; }
    bool isItalicDefined() const { return italicDefined; }
    bool isScriptLevelDefined() const { return scriptLevelDefined; }
    bool isStrikeThroughDefined() const { return strikeThroughDefined; }
    bool isTextColorDefined() const { return textColorDefined; }
    bool isUnderlineDefined() const { return underlineDefined; }

    void setBackgroundColor(const Color& value) { backgroundColor = value; backgroundColorDefined = true; }
    void setBold(bool value) { bold = value; boldDefined = true; }
    void setFontName(const QString& value) { fontName = value; fontNameDefined = true; }
    void setFontSize(qint64 value) { fontSize = value; fontSizeDefined = true; }
    void setItalic(bool value) { italic = value; italicDefined = true; }
    void setScriptLevel(qint64 value) { scriptLevel = value; scriptLevelDefined = true; }
    void setStrikeThrough(bool value) { strikeThrough = value; strikeThroughDefined = true; }
    void SetStyleName(const QString& value) { styleName = value; }
    void setStyleNumber(qint64 value) { styleNumber = value; }
    void setTextColor(const Color& value) { textColor = value; textColorDefined = true; }
    void setUnderline(bool value) { underline = value; underlineDefined = true; }

protected:
    RTFCharacterStyle() = default;
    // The character words alone (what getAttributes of a character style returns).
    QByteArray characterWords(RTFWriter& writer) const;

private:
    Color backgroundColor;
    bool bold = false;
    QString fontName;
    qint64 fontSize = 0;
    bool italic = false;
    qint64 scriptLevel = 0;
    bool strikeThrough = false;
    QString styleName;
    qint64 styleNumber = 0;
    Color textColor;
    bool underline = false;

    bool backgroundColorDefined = false;
    bool boldDefined = false;
    bool fontNameDefined = false;
    bool fontSizeDefined = false;
    bool italicDefined = false;
    bool scriptLevelDefined = false;
    bool strikeThroughDefined = false;
    bool textColorDefined = false;
    bool underlineDefined = false;
};

class RTFParagraphStyle : public RTFCharacterStyle {
public:
    using RTFCharacterStyle::RTFCharacterStyle;

    // The paragraph words, then the character words of the same style.
    QByteArray getAttributes(RTFWriter& writer) const override;

    double getAfterSpace() const { return afterSpace; }
    qint64 getAlignment() const { return alignment; }
    double getBeforeSpace() const { return beforeSpace; }
    double getFirstIndent() const { return firstIndent; }
    double getLeftMargin() const { return leftMargin; }
    double getLineSpacing() const { return lineSpacing; }
    Color getParagraphBackgroundColor() const { return paragraphBackgroundColor; }
    double getRightMargin() const { return rightMargin; }

    bool isAfterSpaceDefined() const { return afterSpaceDefined; }
    bool isAlignmentDefined() const { return alignmentDefined; }
    bool isBeforeSpaceDefined() const { return beforeSpaceDefined; }
    bool isFirstIndentDefined() const { return firstIndentDefined; }
    bool isLeftMarginDefined() const { return leftMarginDefined; }
    bool isLineSpacingDefined() const { return lineSpacingDefined; }
    bool isParagraphBackgroundColorDefined() const { return paragraphBackgroundColorDefined; }
    bool isRightMarginDefined() const { return rightMarginDefined; }

    void setAfterSpace(double value) { afterSpace = value; afterSpaceDefined = true; }
    void setAlignment(qint64 value) { alignment = value; alignmentDefined = true; }
    void setBeforeSpace(double value) { beforeSpace = value; beforeSpaceDefined = true; }
    void setFirstIndent(double value) { firstIndent = value; firstIndentDefined = true; }
    void setLeftMargin(double value) { leftMargin = value; leftMarginDefined = true; }
    void setLineSpacing(double value) { lineSpacing = value; lineSpacingDefined = true; }
    void setParagraphBackgroundColor(const Color& value) {
        paragraphBackgroundColor = value;
        paragraphBackgroundColorDefined = true;
    }
    void setRightMargin(double value) { rightMargin = value; rightMarginDefined = true; }

private:
    double afterSpace = 0;
    qint64 alignment = 0;
    double beforeSpace = 0;
    double firstIndent = 0;
    double leftMargin = 0;
    double lineSpacing = 0;
    Color paragraphBackgroundColor;
    double rightMargin = 0;

    bool afterSpaceDefined = false;
    bool alignmentDefined = false;
    bool beforeSpaceDefined = false;
    bool firstIndentDefined = false;
    bool leftMarginDefined = false;
    bool lineSpacingDefined = false;
    bool paragraphBackgroundColorDefined = false;
    bool rightMarginDefined = false;
};
