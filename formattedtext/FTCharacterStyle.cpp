#include "formattedtext/FTCharacterStyle.h"

#include "formattedtext/FTUtilities.h"

FTCharacterStyle::FTCharacterStyle(FormattedText* control, const QString& name)
    : FTBase(control), id(FTUtilities::getNewID()), styleName(name) {}

void FTCharacterStyle::copyValuesTo(FTCharacterStyle& t) const {
    FTBase::copy(t);
    t.backgroundColor = backgroundColor;
    t.backgroundColorDefined = backgroundColorDefined;
    t.bold = bold;
    t.boldDefined = boldDefined;
    t.fontName = fontName;
    t.fontNameDefined = fontNameDefined;
    t.fontSize = fontSize;
    t.fontSizeDefined = fontSizeDefined;
    t.id = id;
    t.italic = italic;
    t.italicDefined = italicDefined;
    t.markColor = markColor;
    t.markColorDefined = markColorDefined;
    t.markOn = markOn;
    t.scriptLevel = scriptLevel;
    t.scriptLevelDefined = scriptLevelDefined;
    t.strikeThrough = strikeThrough;
    t.strikeThroughDefined = strikeThroughDefined;
    t.styleName = styleName;
    t.textColor = textColor;
    t.textColorDefined = textColorDefined;
    t.underline = underline;
    t.underlineDefined = underlineDefined;
}

std::shared_ptr<FTCharacterStyle> FTCharacterStyle::clone() const {
    auto c = std::make_shared<FTCharacterStyle>(getControl(), styleName);
    copyValuesTo(*c);
    return c;
}

FTParagraphStyle::FTParagraphStyle(FormattedText* control, const QString& name)
    : FTCharacterStyle(control, name) {}

std::shared_ptr<FTCharacterStyle> FTParagraphStyle::clone() const {
    auto c = std::make_shared<FTParagraphStyle>(getControl(), styleName);
    copyValuesTo(*c);
    c->afterSpace = afterSpace;
    c->afterSpaceDefined = afterSpaceDefined;
    c->alignment = alignment;
    c->alignmentDefined = alignmentDefined;
    c->beforeSpace = beforeSpace;
    c->beforeSpaceDefined = beforeSpaceDefined;
    c->firstIndent = firstIndent;
    c->firstIndentDefined = firstIndentDefined;
    c->leftMargin = leftMargin;
    c->leftMarginDefined = leftMarginDefined;
    c->lineSpacing = lineSpacing;
    c->lineSpacingDefined = lineSpacingDefined;
    c->rightMargin = rightMargin;
    c->rightMarginDefined = rightMarginDefined;
    return c;
}
