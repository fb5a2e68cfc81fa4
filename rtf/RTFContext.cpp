/*
 * Turns a tree of attribute-bearing contexts into RTF bytes. findColors and findFontNames walk the
 * tree and enter what it uses into key lists; getRTF walks the same tree and asks the writer for
 * the font, colour and style words. The conditions under which a key is entered and under which
 * its word is written must therefore stay the same. Apart from this output, copyAttributes and
 * compare work on one shared set of attributes, and dump gives a listing for people.
 */
#include "rtf/RTFContext.h"

#include "platform/Text.h"
#include "rtf/RTFKeyList.h"
#include "rtf/RTFWriter.h"

namespace {

// The closing blank ends the control word, so digits in the text that follows cannot join the
// number: 0.5 inch with "\li" gives "\li720 ".
void appendTwips(QByteArray& out, const char* word, double inches) {
    out += word;
    out += QByteArray::number(RTFUtilities::inchesToTWIPS(inches));
    out += ' ';
}

}  // namespace

RTFContext& RTFContext::newSubcontext() {
    // The list holds pointers, so the returned reference stays valid when later groups make the
    // vector grow; it lives as long as this context.
    mContextList.push_back(std::make_unique<RTFContext>());
    return *mContextList.back();
}

void RTFContext::findColors(RTFKeyList& colorList) const {
    // The order here, background, foreground, paragraph background, then the groups depth first,
    // decides the position of each new colour in the list. Entering a colour again keeps its place
    // but resets its value to empty.
    if (useBackgroundColor) colorList.set(RTFUtilities::colorToString(backgroundColor), QByteArray());
    if (useForegroundColor) colorList.set(RTFUtilities::colorToString(foregroundColor), QByteArray());
    if (useParagraphBackgroundColor)
        colorList.set(RTFUtilities::colorToString(paragraphBackgroundColor), QByteArray());
    for (const auto& group : mContextList) group->findColors(colorList);
}

void RTFContext::findFontNames(RTFKeyList& fontList) const {
    if (!font.isEmpty()) fontList.set(font, QByteArray());
    for (const auto& group : mContextList) group->findFontNames(fontList);
}

void RTFContext::paragraphWords(QByteArray& out, RTFWriter& writer) const {
    // The blank after \pagebb keeps a following word or text from running into it.
    if (pageBreak) out += "\\pagebb ";
    // Style words precede the direct ones: a reader applies words in order, so attributes set on
    // the context itself win over those of the style.
    if (!paragraphStyleName.isEmpty()) out += writer.getParagraphStyle(paragraphStyleName);
    if (!characterStyleName.isEmpty()) out += writer.getCharacterStyle(characterStyleName);
    switch (alignment) {
        case RTFUtilities::Left: out += "\\ql "; break;
        case RTFUtilities::Center: out += "\\qc "; break;
        case RTFUtilities::Right: out += "\\qr "; break;
        case RTFUtilities::Full: out += "\\qj "; break;
        default: break;
    }
    if (beforeSpace > 0) appendTwips(out, "\\sb", beforeSpace);
    if (afterSpace > 0) appendTwips(out, "\\sa", afterSpace);
    // With \slmult1 the number counts 240ths of a line instead of an absolute height: a spacing of
    // 1.5 becomes "\sl360 \slmult1 ".
    if (lineSpacing > 0) out += "\\sl" + RTFWriter::lineSpacingTwips(lineSpacing) + " \\slmult1 ";
    // Margins and the first indent may be negative, so they are tested against zero: a hanging
    // indent of -0.25 inch gives "\fi-360 ". A zero writes nothing and so cannot cancel a value
    // inherited from an enclosing group.
    if (leftMargin != 0) appendTwips(out, "\\li", leftMargin);
    if (rightMargin != 0) appendTwips(out, "\\ri", rightMargin);
    if (firstIndent != 0) appendTwips(out, "\\fi", firstIndent);
    if (useParagraphBackgroundColor)
        out += "\\cbpat" + writer.getColorNumber(paragraphBackgroundColor) + ' ';
}

void RTFContext::characterWords(QByteArray& out, RTFWriter& writer) const {
    // A link without text would be a field with an empty result, which readers fill with
    // text of their own: such a context is written as plain, empty, text.
    if (!HyperLink.isEmpty() && !text.isEmpty()) {
        // The field's result carries the text with its own look, so that it reads back as
        // it was; an editor shows a link in its link colours whatever the text's own are.
        out += "{\\field{\\*\\fldinst{HYPERLINK \"";
        out += RTFWriter::escapeLinkTarget(HyperLink);
        out += "\"}}{\\fldrslt ";
        // The look is written inside the result's braces, so it ends with the link and does not
        // reach what follows.
        ownCharacterWords(out, writer);
        out += text;
        out += "}}";
        return;
    }
    ownCharacterWords(out, writer);
}

void RTFContext::ownCharacterWords(QByteArray& out, RTFWriter& writer) const {
    if (!font.isEmpty()) out += writer.getFontNumber(font) + ' ';
    if (fontSize > 0) out += "\\fs" + QByteArray::number(fontSize * 2) + ' ';
    // A switch that is off writes no "\b0" or the like, so a group cannot turn off what its
    // enclosing context turned on.
    if (bold) out += "\\b ";
    if (italic) out += "\\i ";
    if (underline) out += "\\ul ";
    if (strikeThrough) out += "\\strike ";
    if (useForegroundColor) out += "\\cf" + writer.getColorNumber(foregroundColor) + ' ';
    if (useBackgroundColor) {
        const QByteArray n = writer.getColorNumber(backgroundColor);
        // The background goes out both as character shading and as \cb, because readers differ in
        // which of the two they honour.
        out += "\\chshdng0\\chcbpat" + n + " \\cb" + n + ' ';
    }
    // Just the sign of the level counts.
    if (scriptLevel > 0) out += "\\super ";
    else if (scriptLevel < 0) out += "\\sub ";
}

QByteArray RTFContext::getRTF(RTFWriter& writer) const {
    QByteArray out;
    paragraphWords(out, writer);
    characterWords(out, writer);
    for (const double stop : tabstops) appendTwips(out, "\\tx", stop);
    // A picture takes the place of plain text. Linked text has already gone out inside its field
    // in characterWords, and writing it here too would double it.
    if (!pictData.isEmpty()) out += pictData;
    else if (!text.isEmpty() && HyperLink.isEmpty()) out += text;
    // The context's own text comes before its groups, and each closing brace drops the attributes
    // set within that group.
    for (const auto& group : mContextList) {
        out += '{';
        out += group->getRTF(writer);
        out += '}';
    }
    return out;
}

// Text, picture, link, tab stops, margins, first indent, line spacing, script level and groups
// keep their present values. A field added here belongs in compare as well, so that a copy still
// compares equal to its source.
void RTFContext::copyAttributes(const RTFContext& source) {
    afterSpace = source.afterSpace;
    alignment = source.alignment;
    backgroundColor = source.backgroundColor;
    beforeSpace = source.beforeSpace;
    bold = source.bold;
    characterStyleName = source.characterStyleName;
    font = source.font;
    fontSize = source.fontSize;
    paragraphBackgroundColor = source.paragraphBackgroundColor;
    foregroundColor = source.foregroundColor;
    italic = source.italic;
    pageBreak = source.pageBreak;
    paragraphStyleName = source.paragraphStyleName;
    plain = source.plain;
    strikeThrough = source.strikeThrough;
    underline = source.underline;
    useBackgroundColor = source.useBackgroundColor;
    useForegroundColor = source.useForegroundColor;
    useParagraphBackgroundColor = source.useParagraphBackgroundColor;
}

int RTFContext::compare(const RTFContext& other) const {
    // A tab (as written, or a raw tab character) matches any look.
    const auto isTab = [](const QByteArray& t) { return t == "\\tab " || t == "\t"; };
    // One tab is enough, whatever the other text is. Equality is thus not transitive: bold "a" and
    // plain "b" both match a tab but not each other.
    if (isTab(text) || isTab(other.text)) return 0;
    // Lengths are compared exactly, without tolerance, and colours count even when their use flags
    // are off.
    const bool equal =
        afterSpace == other.afterSpace && alignment == other.alignment &&
        backgroundColor == other.backgroundColor && beforeSpace == other.beforeSpace &&
        bold == other.bold && Text::equalsIgnoreCase(characterStyleName, other.characterStyleName) &&
        Text::equalsIgnoreCase(font, other.font) && fontSize == other.fontSize &&
        paragraphBackgroundColor == other.paragraphBackgroundColor &&
        foregroundColor == other.foregroundColor && italic == other.italic &&
        pageBreak == other.pageBreak &&
        Text::equalsIgnoreCase(paragraphStyleName, other.paragraphStyleName) &&
        plain == other.plain && strikeThrough == other.strikeThrough &&
        underline == other.underline && useBackgroundColor == other.useBackgroundColor &&
        useForegroundColor == other.useForegroundColor &&
        useParagraphBackgroundColor == other.useParagraphBackgroundColor;
    // The -1 means different, not smaller, so the result cannot serve for sorting.
    return equal ? 0 : -1;
}

QString RTFContext::dump() const {
    QStringList lines;
    if (bold) lines << QStringLiteral("  bold");
    if (italic) lines << QStringLiteral("  italic");
    if (plain) lines << QStringLiteral("  plain");
    if (strikeThrough) lines << QStringLiteral("  strikethrough");
    if (underline) lines << QStringLiteral("  underline");
    if (!pictData.isEmpty()) lines << QStringLiteral("  picture");
    lines << QStringLiteral("  font = ") + font;
    lines << QStringLiteral("  font size = ") + Text::formatIntegerC(fontSize);
    lines << QStringLiteral("  before space = ") + Text::formatNumberC(beforeSpace);
    lines << QStringLiteral("  after space = ") + Text::formatNumberC(afterSpace);
    lines << QStringLiteral("  alignment = ") + Text::formatIntegerC(alignment);
    lines << QStringLiteral("  character style name = ") + characterStyleName;
    lines << QStringLiteral("  paragraph style name = ") + paragraphStyleName;
    // Latin-1 maps each byte to one character, so the escaped RTF shows up as stored.
    lines << QStringLiteral("  text = ") + QString::fromLatin1(text);
    return lines.join(u'\n') + u'\n';
}
