// Style runs: when two runs look alike (the paragraph merges neighbours that do), when a
// run matches a named character style, and the diagnostic listings.
//
// Texts compare without regard to letter case (font names, links, run texts); reals
// compare exactly. characterStyle, originalFontSize, saveRun, ids, positions, the
// rollover/visited/disabled link colours, the no-underline switches and extras().inNewWindow are
// deliberately not compared: runs that differ only there are merged.

#include "formattedtext/FTStyleRun.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTUtilities.h"
#include "platform/Text.h"

using FTUtilities::boolText;
using FTUtilities::colorText;

// Compares field by field and leaves at the first mismatch, so the cheap flags run before the font
// names are looked at. isSame builds on this test and adds the texts. isSameCharacterStyle is
// one-sided instead: the named style decides which fields are looked at. findDifference and dump
// decide nothing; they turn the same fields into text, one for a pair of runs and one for a single
// run.
bool FTStyleRun::isSameStyle(const FTStyleRun& o) const {
    // The colour first: coloured code's neighbouring runs differ in it, and it costs
    // no font name.
    if (textColor != o.textColor) return false;
    if (marked != o.marked) return false;
    if (bold != o.bold) return false;
    // One number stands for one spelling of a name: equal numbers need no comparison.
    if (!(mfont == o.mfont && !mfont.isEmpty()) && !Text::equalsIgnoreCase(font(), o.font())) return false;
    if (italic != o.italic) return false;
    if (fontSize() != o.fontSize()) return false;
    if (underline != o.underline) return false;
    if (scriptLevel != o.scriptLevel) return false;
    // Both runs have the same marked flag by now, so testing one is enough. A mark colour left
    // over on two unmarked runs does not keep them apart.
    if (marked && markColor != o.markColor) return false;
    if (misspelled != o.misspelled) return false;
    if (strikeThrough != o.strikeThrough) return false;
    if (getBackgroundColor() != o.getBackgroundColor()) return false;
    if (!Text::equalsIgnoreCase(extras().HyperLink, o.extras().HyperLink)) return false;
    // Unlike the mark colour, the shadow values below count even when neither run has a shadow, so
    // runs with different leftover settings stay separate.
    if (extras().hasShadow != o.extras().hasShadow) return false;
    if (extras().shadowBlur != o.extras().shadowBlur) return false;
    if (extras().shadowColor != o.extras().shadowColor) return false;
    if (extras().shadowOffset != o.extras().shadowOffset) return false;
    if (extras().shadowOpacity != o.extras().shadowOpacity) return false;
    if (extras().shadowAngle != o.extras().shadowAngle) return false;
    // Painting turns an opacity above 0 into the colour's transparency byte (40 becomes 102), so
    // runs that differ here can't share one drawing call.
    return colorOpacity() == o.colorOpacity();
}

// An object that is not a style run makes the cast null and the answer false. With equal styles,
// "Tab" and "tab" count as the same.
bool FTStyleRun::isSame(const FTObject& other) const {
    const auto* run = dynamic_cast<const FTStyleRun*>(&other);
    return run && isSameStyle(*run) && Text::equalsIgnoreCase(text, run->text);
}

// A field the style leaves undefined is skipped: a style defining only bold matches a bold run in
// whatever font, and one defining nothing matches every run.
bool FTStyleRun::isSameCharacterStyle(const FTCharacterStyle& s) const {
    if (s.isBackgroundColorDefined() && getBackgroundColor() != s.getBackgroundColor()) return false;
    if (s.isBoldDefined() && bold != s.getBold()) return false;
    if (s.isFontNameDefined() && !Text::equalsIgnoreCase(font(), s.getFontName())) return false;
    if (s.isFontSizeDefined() && fontSize() != s.getFontSize()) return false;
    if (s.isItalicDefined() && italic != s.getItalic()) return false;
    bool markOn = false;
    // isMarkDefined fills markOn, so it must be called before the comparison reads it. The colour
    // counts even when the mark is off; updateWithStyle copies both, so a run just given the style
    // agrees here.
    if (s.isMarkDefined(markOn) && (marked != markOn || markColor != s.getMarkColor())) return false;
    if (s.isScriptLevelDefined() && scriptLevel != s.getScriptLevel()) return false;
    if (s.isStrikeThroughDefined() && strikeThrough != s.getStrikeThrough()) return false;
    if (s.isTextColorDefined() && textColor != s.getTextColor()) return false;
    if (s.isUnderlineDefined() && underline != s.getUnderline()) return false;
    return true;
}

// Equal values are listed too, so the reader has to compare each pair. Marks, shadow and opacity
// are not listed, though isSameStyle tests them.
QString FTStyleRun::findDifference(const FTStyleRun& o) const {
    QStringList l;
    // Sizes 12 and 14 give "fontSize: 12 14", this run's value first. Only a space parts the
    // values, so font names containing spaces run together.
    auto line = [&](const char* label, const QString& mine, const QString& theirs) {
        l << QLatin1String(label) + mine + QLatin1Char(' ') + theirs;
    };
    line("bold: ", boolText(bold), boolText(o.bold));
    line("font: ", font(), o.font());
    line("italic: ", boolText(italic), boolText(o.italic));
    line("fontSize: ", QString::number(fontSize()), QString::number(o.fontSize()));
    line("textColor: ", colorText(textColor), colorText(o.textColor));
    line("underline: ", boolText(underline), boolText(o.underline));
    line("scriptLevel: ", QString::number(scriptLevel), QString::number(o.scriptLevel));
    line("misspelled: ", boolText(misspelled), boolText(o.misspelled));
    line("strikeThrough: ", boolText(strikeThrough), boolText(o.strikeThrough));
    line("backgroundColor: ", colorText(getBackgroundColor()), colorText(o.getBackgroundColor()));
    line("hyperlink: ", extras().HyperLink, o.extras().HyperLink);
    line("hyperlinkcolor: ", colorText(extras().hyperLinkColor), colorText(o.extras().hyperLinkColor));
    return l.join(QLatin1Char('\n'));
}

// Appends to the caller's list and leaves what is already there; the empty strings become blank
// separator lines.
void FTStyleRun::dump(QStringList& lines) const {
    lines << QStringLiteral("Style Run") << QString();
    // The class name is needed: a plain dump(lines) would call this method again without end.
    FTObject::dump(lines);
    // The quotes make leading and trailing spaces visible. The length below counts code points, so
    // a character stored as a surrogate pair counts once.
    lines << QStringLiteral("text: \"") + text + QLatin1Char('"')
          << QStringLiteral("text length: %1").arg(CodePoints::length(text))
          << QStringLiteral("bold: ") + boolText(bold) << QStringLiteral("font: ") + font()
          << QStringLiteral("italic: ") + boolText(italic)
          << QStringLiteral("fontSize: %1").arg(fontSize())
          << QStringLiteral("textColor: ") + colorText(textColor)
          << QStringLiteral("underline: ") + boolText(underline)
          << QStringLiteral("scriptLevel: %1").arg(scriptLevel)
          << QStringLiteral("misspelled: ") + boolText(misspelled)
          << QStringLiteral("strikeThrough: ") + boolText(strikeThrough)
          << QStringLiteral("backgroundColor: ") + colorText(getBackgroundColor()) << QString();
}
