#pragma once
// Named character and paragraph styles: for each attribute a value and a flag that says
// whether the style sets it. Applying a style to a run copies only what it defines.
// Records are shared by reference (shared_ptr); clone gives an independent copy.

#include "formattedtext/FTBase.h"
#include "platform/Color.h"

#include <QString>
#include <memory>

class FTCharacterStyle : public FTBase {
public:
    // A style for the control with that name and a fresh id; nothing defined.
    FTCharacterStyle(FormattedText* control, const QString& name);

    virtual std::shared_ptr<FTCharacterStyle> clone() const;

    FTInt getId() const { return id; }
    QString getStyleName() const { return styleName; }

    void setBold(bool v) { bold = v; boldDefined = true; }
    void setItalic(bool v) { italic = v; italicDefined = true; }
    void setUnderline(bool v) { underline = v; underlineDefined = true; }
    void setStrikeThrough(bool v) { strikeThrough = v; strikeThroughDefined = true; }
    void setScriptLevel(FTInt v) { scriptLevel = v; scriptLevelDefined = true; }
    void setFontName(const QString& v) { fontName = v; fontNameDefined = true; }
    void setFontSize(FTInt v) { fontSize = v; fontSizeDefined = true; }
    void setTextColor(const Color& v) { textColor = v; textColorDefined = true; }
    void setBackgroundColor(const Color& v) { backgroundColor = v; backgroundColorDefined = true; }
    void setMark(bool on, const Color& c) { markOn = on; markColor = c; markColorDefined = true; }

    bool isBoldDefined() const { return boldDefined; }
    bool isItalicDefined() const { return italicDefined; }
    bool isUnderlineDefined() const { return underlineDefined; }
    bool isStrikeThroughDefined() const { return strikeThroughDefined; }
    bool isScriptLevelDefined() const { return scriptLevelDefined; }
    bool isFontNameDefined() const { return fontNameDefined; }
    bool isFontSizeDefined() const { return fontSizeDefined; }
    bool isTextColorDefined() const { return textColorDefined; }
    bool isBackgroundColorDefined() const { return backgroundColorDefined; }
    // Whether the mark is defined; hands back whether the style turns it on.
    bool isMarkDefined(bool& on) const { on = markOn; return markColorDefined; }

    bool getBold() const { return bold; }
    bool getItalic() const { return italic; }
    bool getUnderline() const { return underline; }
    bool getStrikeThrough() const { return strikeThrough; }
    FTInt getScriptLevel() const { return scriptLevel; }
    QString getFontName() const { return fontName; }
    FTInt getFontSize() const { return fontSize; }
    Color getTextColor() const { return textColor; }
    Color getBackgroundColor() const { return backgroundColor; }
    Color getMarkColor() const { return markColor; }

    Color backgroundColor{0, 0, 0};
    bool backgroundColorDefined = false;
    bool bold = false;
    bool boldDefined = false;
    QString fontName;
    bool fontNameDefined = false;
    FTInt fontSize = 0;
    bool fontSizeDefined = false;
    FTInt id = 0;
    bool italic = false;
    bool italicDefined = false;
    Color markColor{0, 0, 0};
    bool markColorDefined = false;
    bool markOn = false;
    FTInt scriptLevel = 0;
    bool scriptLevelDefined = false;
    bool strikeThrough = false;
    bool strikeThroughDefined = false;
    QString styleName;
    Color textColor{0, 0, 0};
    bool textColorDefined = false;
    bool underline = false;
    bool underlineDefined = false;

protected:
    void copyValuesTo(FTCharacterStyle& target) const;
};

// A character style that also carries paragraph attributes (inches, as the paragraph
// keeps them). A run takes only the character attributes from it.
class FTParagraphStyle : public FTCharacterStyle {
public:
    FTParagraphStyle(FormattedText* control, const QString& name);

    std::shared_ptr<FTCharacterStyle> clone() const override;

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
};
