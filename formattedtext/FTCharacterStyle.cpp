#include "formattedtext/FTCharacterStyle.h"

#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Exceptions.h"

namespace {

FormattedText* required(FormattedText* control) {
    if (!control) throwNilObject("control of a style");
    return control;
}

}  // namespace

FTCharacterStyle::FTCharacterStyle(FormattedText* control) : FTBase(required(control)) {}

FTCharacterStyle::FTCharacterStyle(FormattedText* control, const QString& name)
    : FTCharacterStyle(Unchecked{}, required(control), name) {}

FTCharacterStyle::FTCharacterStyle(Unchecked, FormattedText* control, const QString& name)
    : FTBase(control), id(FTUtilities::getNewID()), styleName(name) {}

FTCharacterStyle::FTCharacterStyle(FormattedText* control, const FTStyleRun& run)
    : FTBase(required(control)) {
    backgroundColor = run.getBackgroundColor();
    backgroundColorDefined = run.useBackgroundColor();
    setBold(run.bold);
    setFontName(run.font());
    setFontSize(run.fontSize());
    setItalic(run.italic);
    // An unmarked run gives a style that leaves marking alone.
    markColor = run.markColor;
    markOn = run.marked;
    markColorDefined = run.marked;
    setStrikeThrough(run.strikeThrough);
    setScriptLevel(run.scriptLevel);
    setTextColor(run.textColor);
    setUnderline(run.underline);
}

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
    t.italic = italic;
    t.italicDefined = italicDefined;
    t.markColor = markColor;
    t.markColorDefined = markColorDefined;
    t.markOn = markOn;
    t.scriptLevel = scriptLevel;
    t.scriptLevelDefined = scriptLevelDefined;
    t.strikeThrough = strikeThrough;
    t.strikeThroughDefined = strikeThroughDefined;
    t.textColor = textColor;
    t.textColorDefined = textColorDefined;
    t.underline = underline;
    t.underlineDefined = underlineDefined;
}

std::shared_ptr<FTCharacterStyle> FTCharacterStyle::clone() const {
    auto c = std::make_shared<FTCharacterStyle>(Unchecked{}, getControl(), styleName);
    copyValuesTo(*c);
    return c;
}

bool FTCharacterStyle::hasSameValues(const FTCharacterStyle& o) const {
    return backgroundColor == o.backgroundColor && backgroundColorDefined == o.backgroundColorDefined &&
           bold == o.bold && boldDefined == o.boldDefined && fontName == o.fontName &&
           fontNameDefined == o.fontNameDefined && fontSize == o.fontSize &&
           fontSizeDefined == o.fontSizeDefined && italic == o.italic && italicDefined == o.italicDefined &&
           markColor == o.markColor && markColorDefined == o.markColorDefined && markOn == o.markOn &&
           scriptLevel == o.scriptLevel && scriptLevelDefined == o.scriptLevelDefined &&
           strikeThrough == o.strikeThrough && strikeThroughDefined == o.strikeThroughDefined &&
           textColor == o.textColor && textColorDefined == o.textColorDefined && underline == o.underline &&
           underlineDefined == o.underlineDefined;
}

void FTCharacterStyle::setPlain() {
    setBackgroundColor(Colors::White);
    setBold(false);
    setItalic(false);
    setStrikeThrough(false);
    setUnderline(false);
    setScriptLevel(0);
    setTextColor(Colors::Black);
}

void FTCharacterStyle::makeFontBigger() { fontSize = std::min(FTUtilities::kLargestFontSize, fontSize + 1); }

void FTCharacterStyle::makeFontSmaller() { fontSize = std::max(FTUtilities::kSmallestFontSize, fontSize - 1); }

// ---- paragraph styles -------------------------------------------------------------------------

FTParagraphStyle::FTParagraphStyle(FormattedText* control) : FTCharacterStyle(control) {}

FTParagraphStyle::FTParagraphStyle(FormattedText* control, const QString& name)
    : FTCharacterStyle(control, name) {}

FTParagraphStyle::FTParagraphStyle(Unchecked, FormattedText* control, const QString& name)
    : FTCharacterStyle(Unchecked{}, control, name) {}

FTParagraphStyle::FTParagraphStyle(const FTParagraph& p) : FTCharacterStyle(p.getControl()) {
    doc = p.getDocument();
    afterSpace = p.getAfterParagraphSpace();
    alignment = p.getAlignment();
    beforeSpace = p.getBeforeParagraphSpace();
    firstIndent = p.getFirstIndent();
    leftMargin = p.getLeftMargin();
    lineSpacing = p.getLineSpacing();
    rightMargin = p.getRightMargin();
    setBackgroundColor(p.getBackgroundColor());
}

std::shared_ptr<FTCharacterStyle> FTParagraphStyle::clone() const {
    auto c = std::make_shared<FTParagraphStyle>(Unchecked{}, getControl(), styleName);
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

bool FTParagraphStyle::hasSameValues(const FTCharacterStyle& other) const {
    const auto* o = dynamic_cast<const FTParagraphStyle*>(&other);
    return o && FTCharacterStyle::hasSameValues(other) && afterSpace == o->afterSpace &&
           afterSpaceDefined == o->afterSpaceDefined && alignment == o->alignment &&
           alignmentDefined == o->alignmentDefined && beforeSpace == o->beforeSpace &&
           beforeSpaceDefined == o->beforeSpaceDefined && firstIndent == o->firstIndent &&
           firstIndentDefined == o->firstIndentDefined && leftMargin == o->leftMargin &&
           leftMarginDefined == o->leftMarginDefined && lineSpacing == o->lineSpacing &&
           lineSpacingDefined == o->lineSpacingDefined && rightMargin == o->rightMargin &&
           rightMarginDefined == o->rightMarginDefined;
}
