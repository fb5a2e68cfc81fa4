#include "rtf/RTFStyles.h"

#include "rtf/RTFAttributes.h"
#include "rtf/RTFKeyList.h"
#include "rtf/RTFUtilities.h"
#include "rtf/RTFWriter.h"

namespace {

void appendLength(QByteArray& out, const char* word, double inches) {
    out += word;
    out += QByteArray::number(RTFUtilities::inchesToTWIPS(inches));
    out += ' ';
}

}  // namespace

RTFCharacterStyle::RTFCharacterStyle(const QString& name) : styleName(name) {}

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

void RTFCharacterStyle::findColors(RTFKeyList& colorList) const {
    if (backgroundColorDefined) colorList.set(RTFUtilities::colorToString(backgroundColor), QByteArray());
    if (textColorDefined) colorList.set(RTFUtilities::colorToString(textColor), QByteArray());
}

QByteArray RTFCharacterStyle::getAttributes(RTFWriter& writer) const { return characterWords(writer); }

QByteArray RTFCharacterStyle::characterWords(RTFWriter& writer) const {
    // Font, size and the four switches test their values; the colours test their flags.
    QByteArray out;
    if (!fontName.isEmpty()) out += writer.getFontNumber(fontName) + ' ';
    if (fontSize > 0) out += "\\fs" + QByteArray::number(fontSize * 2) + ' ';
    if (bold) out += "\\b ";
    if (italic) out += "\\i ";
    if (underline) out += "\\ul ";
    if (strikeThrough) out += "\\strike ";
    if (textColorDefined) out += "\\cf" + writer.getColorNumber(textColor) + ' ';
    if (backgroundColorDefined) out += "\\cb" + writer.getColorNumber(backgroundColor) + ' ';
    return out;
}

QByteArray RTFParagraphStyle::getAttributes(RTFWriter& writer) const {
    QByteArray out;
    if (alignmentDefined) {
        switch (alignment) {
            case 2: out += "\\qc "; break;
            case 3: out += "\\qr "; break;
            default: out += "\\ql "; break;
        }
    }
    if (firstIndentDefined) appendLength(out, "\\fi", firstIndent);
    if (beforeSpace != 0) appendLength(out, "\\sb", beforeSpace);
    if (afterSpace != 0) appendLength(out, "\\sa", afterSpace);
    if (leftMarginDefined) appendLength(out, "\\li", leftMargin);
    if (rightMarginDefined) appendLength(out, "\\ri", rightMargin);
    if (lineSpacing != 0) out += "\\sl" + RTFWriter::lineSpacingTwips(lineSpacing) + " \\slmult1 ";
    out += characterWords(writer);
    return out;
}
