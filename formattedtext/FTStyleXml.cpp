// Named styles in the editor's XML format: the elements "FTCharacterStyle" and
// "FTParagraphStyle", written whole (every attribute, defined or not) and read straight
// into the fields, keeping the id written so that the runs' "cs" still name their style.

#include "formattedtext/FTCharacterStyle.h"

#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTXml.h"

using FTUtilities::stringToBoolean;
using FTUtilities::stringToColor;

// ---- character styles ---------------------------------------------------------------------------

FTCharacterStyle::FTCharacterStyle(FTOwner* control, const QDomElement& element)
    : FTCharacterStyle(control, FTXmlElementAttributes(element)) {}

// Both XML forms wrap their source in an adapter and delegate, so the DOM and the stream share one
// list of attributes. The adapter is a temporary that lives only until the delegated constructor
// returns, so the style must not keep a reference to it.
FTCharacterStyle::FTCharacterStyle(FTOwner* control, const QXmlStreamAttributes& attributes)
    : FTCharacterStyle(control, FTXmlListAttributes(attributes)) {}

FTCharacterStyle::FTCharacterStyle(FTOwner* control, const FTXmlAttributes& attributes)
    : FTCharacterStyle(control) {
    // The control-only constructor has finished by now, so the values read here replace what it
    // set, the id included.
    readCharacterXml(attributes);
}

// Assigns the fields directly, one key each. The keys must match those in getXML below: one
// renamed on a single side would no longer be found on reading.
void FTCharacterStyle::readCharacterXml(const FTXmlAttributes& a) {
    id = FTXml::readInteger(a.value(QStringLiteral("sid")));
    backgroundColor = stringToColor(a.value(QStringLiteral("bc")), Colors::White);
    // A colour and its flag are read independently: when bcd reads false, the colour in bc is
    // still stored, and getXML writes it out again.
    backgroundColorDefined = stringToBoolean(a.value(QStringLiteral("bcd")));
    bold = stringToBoolean(a.value(QStringLiteral("b")));
    // The format has no flag for bold, font, size, italic, strikethrough or underline, so a style
    // read from XML defines all six. A false b gives a style that defines bold as off, not one
    // that leaves bold open.
    boldDefined = true;
    fontName = a.value(QStringLiteral("f"));
    fontNameDefined = true;
    fontSize = FTXml::readInteger(a.value(QStringLiteral("s")));
    fontSizeDefined = true;
    italic = stringToBoolean(a.value(QStringLiteral("i")));
    italicDefined = true;
    markColor = stringToColor(a.value(QStringLiteral("mc")), Colors::White);
    markOn = stringToBoolean(a.value(QStringLiteral("mo")));
    markColorDefined = stringToBoolean(a.value(QStringLiteral("md")));
    strikeThrough = stringToBoolean(a.value(QStringLiteral("st")));
    strikeThroughDefined = true;
    styleName = a.value(QStringLiteral("n"));
    // Below 0 is subscript, above 0 superscript and 0 neither, as in FTUtilities::flipScriptLevel.
    scriptLevel = FTXml::readInteger(a.value(QStringLiteral("sl")));
    scriptLevelDefined = stringToBoolean(a.value(QStringLiteral("sld")));
    textColor = stringToColor(a.value(QStringLiteral("tc")), Colors::White);
    textColorDefined = stringToBoolean(a.value(QStringLiteral("tcd")));
    underline = stringToBoolean(a.value(QStringLiteral("u")));
    underlineDefined = true;
}

// Fills an element made by the caller and leaves its tag name alone. Two styles that differ only
// in boldDefined give the same attributes, as that flag has no key.
void FTCharacterStyle::getXML(QDomElement& e) const {
    e.setAttribute(QStringLiteral("n"), styleName);
    FTXml::setInteger(e, QStringLiteral("sid"), id);
    FTXml::setColor(e, QStringLiteral("bc"), backgroundColor);
    FTXml::setBoolean(e, QStringLiteral("bcd"), backgroundColorDefined);
    FTXml::setBoolean(e, QStringLiteral("b"), bold);
    e.setAttribute(QStringLiteral("f"), fontName);
    FTXml::setInteger(e, QStringLiteral("s"), fontSize);
    FTXml::setBoolean(e, QStringLiteral("i"), italic);
    FTXml::setColor(e, QStringLiteral("mc"), markColor);
    FTXml::setBoolean(e, QStringLiteral("mo"), markOn);
    FTXml::setBoolean(e, QStringLiteral("md"), markColorDefined);
    FTXml::setInteger(e, QStringLiteral("sl"), scriptLevel);
    FTXml::setBoolean(e, QStringLiteral("sld"), scriptLevelDefined);
    FTXml::setBoolean(e, QStringLiteral("st"), strikeThrough);
    FTXml::setColor(e, QStringLiteral("tc"), textColor);
    FTXml::setBoolean(e, QStringLiteral("tcd"), textColorDefined);
    FTXml::setBoolean(e, QStringLiteral("u"), underline);
}

// ---- paragraph styles ---------------------------------------------------------------------------

FTParagraphStyle::FTParagraphStyle(FTOwner* control, const QDomElement& element)
    : FTParagraphStyle(control, FTXmlElementAttributes(element)) {}

FTParagraphStyle::FTParagraphStyle(FTOwner* control, const QXmlStreamAttributes& attributes)
    : FTParagraphStyle(control, FTXmlListAttributes(attributes)) {}

FTParagraphStyle::FTParagraphStyle(FTOwner* control, const FTXmlAttributes& a) : FTParagraphStyle(control) {
    // A delegating constructor may not also choose a base constructor, so the inherited fields are
    // filled by this call instead.
    readCharacterXml(a);
    afterSpace = FTXml::readReal(a.value(QStringLiteral("as")));
    alignment = FTXml::readInteger(a.value(QStringLiteral("a")));
    beforeSpace = FTXml::readReal(a.value(QStringLiteral("bs")));
    firstIndent = FTXml::readReal(a.value(QStringLiteral("fi")));
    firstIndentDefined = stringToBoolean(a.value(QStringLiteral("fid")));
    leftMargin = FTXml::readReal(a.value(QStringLiteral("lm")));
    leftMarginDefined = stringToBoolean(a.value(QStringLiteral("lmd")));
    rightMargin = FTXml::readReal(a.value(QStringLiteral("rm")));
    rightMarginDefined = stringToBoolean(a.value(QStringLiteral("rmd")));
    // A spacing of 0 or less (or none written) would collapse every line of the style.
    const double spacing = FTXml::readReal(a.value(QStringLiteral("ls")));
    // 1.5 stays 1.5, while 0 and -2 become 1.0; a NaN also fails the comparison and becomes 1.0.
    lineSpacing = spacing > 0 ? spacing : 1.0;
}

void FTParagraphStyle::getXML(QDomElement& e) const {
    // The qualified name is needed, since a plain getXML(e) would call this method again without
    // end. Both sets of keys share one element, where setting a name twice replaces the first
    // value, so a new paragraph key must differ from the character keys.
    FTCharacterStyle::getXML(e);
    FTXml::setReal(e, QStringLiteral("as"), afterSpace);
    FTXml::setInteger(e, QStringLiteral("a"), alignment);
    FTXml::setReal(e, QStringLiteral("bs"), beforeSpace);
    FTXml::setReal(e, QStringLiteral("fi"), firstIndent);
    FTXml::setBoolean(e, QStringLiteral("fid"), firstIndentDefined);
    FTXml::setReal(e, QStringLiteral("lm"), leftMargin);
    FTXml::setBoolean(e, QStringLiteral("lmd"), leftMarginDefined);
    FTXml::setReal(e, QStringLiteral("rm"), rightMargin);
    FTXml::setBoolean(e, QStringLiteral("rmd"), rightMarginDefined);
    FTXml::setReal(e, QStringLiteral("ls"), lineSpacing);
}
