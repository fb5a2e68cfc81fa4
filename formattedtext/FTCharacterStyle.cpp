/*
 * Builds, copies and compares style records. The values sit in plain structs apart from id and
 * name, so one assignment or comparison covers them all. Constructors check the control first,
 * except those taking Unchecked, which cloning uses.
 */
#include "formattedtext/FTCharacterStyle.h"

#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Exceptions.h"

namespace {

// Runs before the base is built, because FTBase itself accepts a null owner without complaint.
FTOwner* required(FTOwner* control) {
    if (!control) throwNilObject("control of a style");
    return control;
}

}  // namespace

FTCharacterStyle::FTCharacterStyle(FTOwner* control) : FTBase(required(control)) {}

FTCharacterStyle::FTCharacterStyle(FTOwner* control, const QString& name)
    : FTCharacterStyle(Unchecked{}, required(control), name) {}

FTCharacterStyle::FTCharacterStyle(Unchecked, FTOwner* control, const QString& name)
    : FTBase(control), id(FTUtilities::getNewID()), styleName(name) {}

FTCharacterStyle::FTCharacterStyle(FTOwner* control, const FTStyleRun& run)
    : FTBase(required(control)) {
    // Value and flag are set directly, since setBackgroundColor would mark the colour defined even
    // for a run that draws none of its own.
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
    // The cast narrows the assignment to the value struct, leaving the target's id, name and links
    // alone.
    static_cast<FTCharacterValues&>(t) = *this;
}

std::shared_ptr<FTCharacterStyle> FTCharacterStyle::clone() const {
    auto c = std::make_shared<FTCharacterStyle>(Unchecked{}, getControl(), styleName);
    copyValuesTo(*c);
    return c;
}

// Not virtual: called on a paragraph style, it drops the paragraph values.
std::unique_ptr<FTCharacterStyle> FTCharacterStyle::cloneCharacterStyle() const {
    auto c = std::make_unique<FTCharacterStyle>(Unchecked{}, getControl(), styleName);
    copyValuesTo(*c);
    return c;
}

bool FTCharacterStyle::hasSameValues(const FTCharacterStyle& o) const {
    // Flags count as well: bold off and defined differs from bold off and undefined.
    return static_cast<const FTCharacterValues&>(*this) == static_cast<const FTCharacterValues&>(o);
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

// A record whose size was never set holds 0, and one step either way brings it to 1.
void FTCharacterStyle::makeFontBigger() { fontSize = std::min(FTUtilities::kLargestFontSize, fontSize + 1); }

void FTCharacterStyle::makeFontSmaller() { fontSize = std::max(FTUtilities::kSmallestFontSize, fontSize - 1); }

// ---- paragraph styles -------------------------------------------------------------------------

FTParagraphStyle::FTParagraphStyle(FTOwner* control) : FTCharacterStyle(control) {}

FTParagraphStyle::FTParagraphStyle(FTOwner* control, const QString& name)
    : FTCharacterStyle(control, name) {}

FTParagraphStyle::FTParagraphStyle(Unchecked, FTOwner* control, const QString& name)
    : FTCharacterStyle(Unchecked{}, control, name) {}

FTParagraphStyle::FTParagraphStyle(const FTParagraph& p) : FTCharacterStyle(p.getControl()) {
    // The base took the control's current document; the paragraph may belong to another, so its
    // own replaces it.
    mDoc = p.getDocument();
    // Assigned as plain fields, not through the setters, which would turn the defined flags on.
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
    // copyValuesTo handles the character part only, so the paragraph values need their own
    // assignment.
    static_cast<FTParagraphValues&>(*c) = *this;
    return c;
}

bool FTParagraphStyle::hasSameValues(const FTCharacterStyle& other) const {
    // A plain character style never equals a paragraph style here. Asked the other way round, the
    // base version compares the character values alone and can answer true.
    const auto* o = dynamic_cast<const FTParagraphStyle*>(&other);
    if (!o || !FTCharacterStyle::hasSameValues(other)) return false;
    return static_cast<const FTParagraphValues&>(*this) == static_cast<const FTParagraphValues&>(*o);
}
