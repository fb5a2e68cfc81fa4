/*
 * Turns style objects into RTF control words. A character style can be filled from a run's
 * attributes, lists its colours by string key, and asks the writer for font and colour numbers as
 * it builds its words. A paragraph style puts its own words first and then appends the same
 * character words.
 */
#include "rtf/RTFStyles.h"

#include "rtf/RTFAttributes.h"
#include "rtf/RTFKeyList.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"

namespace {

// Lengths are held in inches and written in twips, 1440 to the inch: 0.5 with "\li" gives "\li720
// ". The closing blank ends the control word.
void appendLength(QByteArray& out, const char* word, double inches) {
    out += word;
    out += QByteArray::number(RTFUtilities::inchesToTWIPS(inches));
    out += ' ';
}

}  // namespace

RTFCharacterStyle::RTFCharacterStyle(const QString& name) : mStyleName(name) {}

RTFCharacterStyle::RTFCharacterStyle(const RTFStyleAttributes& attributes) {
    if (attributes.useBackgroundColor) setBackgroundColor(attributes.backgroundColor);
    setBold(attributes.bold);
    setFontName(attributes.font.font);
    setFontSize(attributes.fontSize);
    setItalic(attributes.italic);
    setScriptLevel(attributes.scriptLevel);
    setStrikeThrough(attributes.strikeThrough);
    if (attributes.useForegroundColor) setTextColor(attributes.textColor);
    setUnderline(attributes.underline);
}

// Equal text and background colours give the same key.
void RTFCharacterStyle::findColors(RTFKeyList& colorList) const {
    if (mBackgroundColorDefined) colorList.set(RTFUtilities::colorToString(mBackgroundColor), QByteArray());
    if (mTextColorDefined) colorList.set(RTFUtilities::colorToString(mTextColor), QByteArray());
}

QByteArray RTFCharacterStyle::getAttributes(RTFWriter& writer) const { return characterWords(writer); }

QByteArray RTFCharacterStyle::characterWords(RTFWriter& writer) const {
    // Font, size and the four switches test their values; the colours test their flags.
    QByteArray out;
    if (!mFontName.isEmpty()) out += writer.getFontNumber(mFontName) + ' ';
    // Sizes are whole points but "\fs" counts half-points, so 11 gives "\fs22"; zero or less
    // writes nothing.
    if (mFontSize > 0) out += "\\fs" + QByteArray::number(mFontSize * 2) + ' ';
    if (mBold) out += "\\b ";
    if (mItalic) out += "\\i ";
    if (mUnderline) out += "\\ul ";
    if (mStrikeThrough) out += "\\strike ";
    if (mTextColorDefined) out += "\\cf" + writer.getColorNumber(mTextColor) + ' ';
    if (mBackgroundColorDefined) out += "\\cb" + writer.getColorNumber(mBackgroundColor) + ' ';
    return out;
}

QByteArray RTFParagraphStyle::getAttributes(RTFWriter& writer) const {
    QByteArray out;
    if (mAlignmentDefined) {
        switch (mAlignment) {
            case 2: out += "\\qc "; break;
            case 3: out += "\\qr "; break;
            // Code 1 and any unlisted code come out as left.
            default: out += "\\ql "; break;
        }
    }
    // A defined indent or margin is written even when zero, while zero spacing is left out.
    if (mFirstIndentDefined) appendLength(out, "\\fi", mFirstIndent);
    if (mBeforeSpace != 0) appendLength(out, "\\sb", mBeforeSpace);
    if (mAfterSpace != 0) appendLength(out, "\\sa", mAfterSpace);
    if (mLeftMarginDefined) appendLength(out, "\\li", mLeftMargin);
    if (mRightMarginDefined) appendLength(out, "\\ri", mRightMargin);
    // On reading, "\slmult1" keeps the "\sl" value given before it.
    if (mLineSpacing != 0) out += "\\sl" + RTFWriter::lineSpacingTwips(mLineSpacing) + " \\slmult1 ";
    out += characterWords(writer);
    return out;
}
