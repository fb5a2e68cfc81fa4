// Inline items in the editor's XML format: the attributes every item shares, and the two
// text items, "FTStyleRun" and "FTTab". Pictures and custom objects are in
// FTPictureXml.cpp.
//
// Writers set an attribute only where the item has something to say ("cuto" always);
// readers take an absent attribute as the empty text and make of it what its decoding
// makes. An item read gets a fresh id; the link's new-window flag is not stored.

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTObject.h"

#include "formattedtext/FTOwner.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTXml.h"

using FTUtilities::stringToBoolean;
using FTUtilities::stringToColor;

namespace {

// Looks at red, green and blue only; transparency plays no part. getBaseXML can leave out "tc" for
// such a colour because readBaseXml falls back to Colors::Black.
bool isBlack(const Color& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }

// For flags the caller has already found set, so that an unset one leaves no attribute behind;
// "te" is the exception, written for every run.
void setTrue(QDomElement& e, const QString& key) { FTXml::setBoolean(e, key, true); }

// Text as a run may hold it: no line ends (a paragraph holds one line), no control
// characters but the tab, nothing that is not a character.
QString runText(const QString& text) {
    // A carriage return still present after prepareText is dropped, not replaced by a space, so
    // the text on both sides of it joins up.
    QString out = FTUtilities::prepareText(text);
    out.remove(QLatin1Char('\r'));
    return out;
}

}  // namespace

// ---- shared attributes --------------------------------------------------------------------------

FTObject::FTObject(FTOwner* control, const QDomElement& element, bool newId)
    : FTObject(control, FTXmlElementAttributes(element), newId) {}

// The temporary adapter lives until the constructor it is passed to has finished. That is long
// enough, since the values are read during construction.
FTObject::FTObject(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId)
    : FTObject(control, FTXmlListAttributes(attributes), newId) {}

// The DOM and the stream form both end here and see their attributes through the same
// FTXmlAttributes interface, so a key added to readBaseXml works for both.
FTObject::FTObject(FTOwner* control, const FTXmlAttributes& attributes, bool newId)
    : FTObject(control, newId) {
    readBaseXml(attributes);
}

void FTObject::readBaseXml(const FTXmlAttributes& a) {
    backgroundColor = stringToColor(a.value(QStringLiteral("bc")), Colors::White);
    useBackgroundColorFlag = stringToBoolean(a.value(QStringLiteral("bcd")));
    markColor = stringToColor(a.value(QStringLiteral("mc")), Colors::White);
    marked = stringToBoolean(a.value(QStringLiteral("m")));
    strikeThrough = stringToBoolean(a.value(QStringLiteral("st")));
    textColor = stringToColor(a.value(QStringLiteral("tc")), Colors::Black);
    underline = stringToBoolean(a.value(QStringLiteral("u")));
    const QString tag = a.value(QStringLiteral("tg"));
    // The owner gets the tag while the item is half read: background, mark, strikethrough, text
    // colour and underline are in place, but link, shadow and opacity are assigned below and
    // replace whatever the handler set there. For a style run the font, the sizes and the text
    // also come later. Without an owner the tag is skipped.
    if (auto* owner = getControl(); owner && !tag.isEmpty()) owner->callXmlDecodeTag(tag, *this);
    editExtras().HyperLink = a.value(QStringLiteral("cushl"));
    editExtras().hyperLinkColor = stringToColor(a.value(QStringLiteral("cushlc")), Colors::White);
    editExtras().hyperLinkColorRollover = stringToColor(a.value(QStringLiteral("cushlcr")), Colors::White);
    editExtras().hyperLinkColorVisited = stringToColor(a.value(QStringLiteral("cushlcv")), Colors::White);
    editExtras().hyperLinkColorDisabled = stringToColor(a.value(QStringLiteral("cushlcd")), Colors::White);
    editExtras().hasShadow = stringToBoolean(a.value(QStringLiteral("cuhs")));
    editExtras().shadowColor = stringToColor(a.value(QStringLiteral("cusc")), Colors::Black);
    editExtras().shadowBlur = FTXml::readReal(a.value(QStringLiteral("cusb")));
    editExtras().shadowOffset = FTXml::readReal(a.value(QStringLiteral("cuso")));
    editExtras().shadowOpacity = FTXml::readReal(a.value(QStringLiteral("cusop")));
    editExtras().shadowAngle = FTXml::readReal(a.value(QStringLiteral("cusa")));
    changeOpacity(FTXml::readReal(a.value(QStringLiteral("cuto"))));
    // Has to follow the last editExtras call, because the link and shadow values above are
    // assigned even when their attributes are absent.
    compactExtras();
}

// Adds the shared attributes to an element that the caller has created and appends itself. A key
// added here needs its counterpart in readBaseXml, or in the reader of the item kind that uses it.
void FTObject::getBaseXML(QDomDocument&, QDomElement& e) const {
    // The colour travels only with its flag: an item whose background is switched off reads back
    // with white, not with the colour it held. The mark colour below follows the same rule.
    if (useBackgroundColorFlag) {
        FTXml::setColor(e, QStringLiteral("bc"), backgroundColor);
        setTrue(e, QStringLiteral("bcd"));
    }
    if (marked) {
        setTrue(e, QStringLiteral("m"));
        FTXml::setColor(e, QStringLiteral("mc"), markColor);
    }
    if (strikeThrough) setTrue(e, QStringLiteral("st"));
    if (!isBlack(textColor)) FTXml::setColor(e, QStringLiteral("tc"), textColor);
    if (underline) setTrue(e, QStringLiteral("u"));
    // The link's colours and underline flags hang on its target. With an empty target none of them
    // is written, and a run read back takes the control's link colours.
    if (!extras().HyperLink.isEmpty()) {
        e.setAttribute(QStringLiteral("cushl"), extras().HyperLink);
        FTXml::setColor(e, QStringLiteral("cushlc"), extras().hyperLinkColor);
        FTXml::setColor(e, QStringLiteral("cushlcr"), extras().hyperLinkColorRollover);
        FTXml::setColor(e, QStringLiteral("cushlcv"), extras().hyperLinkColorVisited);
        FTXml::setColor(e, QStringLiteral("cushlcd"), extras().hyperLinkColorDisabled);
        // These flags are written in both states, unlike the ones set through setTrue, so a stored
        // link states each of them outright.
        FTXml::setBoolean(e, QStringLiteral("cushuln"), extras().noHyperlinkUlNormal);
        FTXml::setBoolean(e, QStringLiteral("cushulr"), extras().noHyperlinkUlRollover);
        FTXml::setBoolean(e, QStringLiteral("cushulv"), extras().noHyperlinkUlVisited);
        FTXml::setBoolean(e, QStringLiteral("cushuld"), extras().noHyperlinkUlDisabled);
        // The run reader takes it back, so a run keeps drawing its link in its own colours.
        FTXml::setBoolean(e, QStringLiteral("cushlucc"), extras().useCustomHyperLinkColor);
    }
    FTXml::setReal(e, QStringLiteral("cuto"), colorOpacity());
    if (extras().hasShadow) {
        setTrue(e, QStringLiteral("cuhs"));
        FTXml::setColor(e, QStringLiteral("cusc"), extras().shadowColor);
        FTXml::setReal(e, QStringLiteral("cusb"), extras().shadowBlur);
        FTXml::setReal(e, QStringLiteral("cuso"), extras().shadowOffset);
        FTXml::setReal(e, QStringLiteral("cusop"), extras().shadowOpacity);
        FTXml::setReal(e, QStringLiteral("cusa"), extras().shadowAngle);
    }
    getXMLTagData(e);
}

// ---- style runs ----------------------------------------------------------------------------------

FTStyleRun::FTStyleRun(FTOwner* control, const QDomElement& element, bool newId)
    : FTStyleRun(control, FTXmlElementAttributes(element), newId) {}

FTStyleRun::FTStyleRun(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId)
    : FTStyleRun(control, FTXmlListAttributes(attributes), newId) {}

// The base is built without its attributes, so that reset runs before anything is read and cannot
// undo a value from the XML. The control must be a live owner, because its link colours are needed
// further down.
FTStyleRun::FTStyleRun(FTOwner* control, const FTXmlAttributes& a, bool newId) : FTObject(control, newId) {
    reset();
    readBaseXml(a);
    bold = stringToBoolean(a.value(QStringLiteral("b")));
    setFont(a.value(QStringLiteral("f")));
    italic = stringToBoolean(a.value(QStringLiteral("i")));
    setFontSize(FTXml::readInteger(a.value(QStringLiteral("s"))));
    // Assigned after setFontSize, so the stored value stands whatever the setter does. "s" is a
    // whole number, while "os" may carry a fraction.
    originalFontSize = FTXml::readReal(a.value(QStringLiteral("os")));
    setCharacterStyle(FTXml::readInteger(a.value(QStringLiteral("cs"))));
    // The link once more, now with the control's link colours for the missing ones.
    const FTOwner& c = this->control();
    editExtras().HyperLink = a.value(QStringLiteral("cushl"));
    // readBaseXml has already put white here for a missing colour, and this second pass replaces
    // it. A link without "cushlc" thus gets the control's defaultHyperLinkColor, which is 0000FF
    // unless the owner changed it.
    editExtras().hyperLinkColor = stringToColor(a.value(QStringLiteral("cushlc")), c.defaultHyperLinkColor);
    editExtras().hyperLinkColorRollover = stringToColor(a.value(QStringLiteral("cushlcr")), c.defaultHyperLinkColorRollover);
    editExtras().hyperLinkColorVisited = stringToColor(a.value(QStringLiteral("cushlcv")), c.defaultHyperLinkColorVisited);
    editExtras().hyperLinkColorDisabled = stringToColor(a.value(QStringLiteral("cushlcd")), c.defaultHyperLinkColorDisabled);
    editExtras().useCustomHyperLinkColor = stringToBoolean(a.value(QStringLiteral("cushlucc")));
    editExtras().noHyperlinkUlNormal = stringToBoolean(a.value(QStringLiteral("cushuln")));
    editExtras().noHyperlinkUlRollover = stringToBoolean(a.value(QStringLiteral("cushulr")));
    editExtras().noHyperlinkUlVisited = stringToBoolean(a.value(QStringLiteral("cushulv")));
    editExtras().noHyperlinkUlDisabled = stringToBoolean(a.value(QStringLiteral("cushuld")));
    // Only the direction of the level is stored. getXML writes "sps" for any positive level and
    // "sbs" for any negative one, so a level of 2 comes back as 1. When both are set, "sps" wins;
    // with neither, the level stays as it was before.
    if (stringToBoolean(a.value(QStringLiteral("sps")))) scriptLevel = 1;
    else if (stringToBoolean(a.value(QStringLiteral("sbs")))) scriptLevel = -1;
    const QString t = a.value(QStringLiteral("t"));
    const bool encoded = stringToBoolean(a.value(QStringLiteral("te")));
    // Cleaning comes after decoding, because Base64 hides the characters it must catch: "YQ1i"
    // decodes to a, carriage return, b, and only then can runText find the line end. Text without
    // "te" is taken literally, so t="abc" gives the run abc.
    setText(runText(encoded ? QString::fromUtf8(FTXml::fromBase64(t)) : t), -1);
    // Needed again although readBaseXml has already done it, since the link block above went
    // through editExtras afterwards.
    compactExtras();
}

// Font, both sizes and text go out for every run; character style, bold, italic and script level
// only when they differ from the plain state.
void FTStyleRun::getXML(QDomDocument& document, QDomElement& parent) {
    QDomElement e = document.createElement(QStringLiteral("FTStyleRun"));
    getBaseXML(document, e);
    if (getCharacterStyle() != 0) FTXml::setInteger(e, QStringLiteral("cs"), getCharacterStyle());
    if (bold) setTrue(e, QStringLiteral("b"));
    if (italic) setTrue(e, QStringLiteral("i"));
    if (scriptLevel > 0) setTrue(e, QStringLiteral("sps"));
    if (scriptLevel < 0) setTrue(e, QStringLiteral("sbs"));
    e.setAttribute(QStringLiteral("f"), font());
    FTXml::setInteger(e, QStringLiteral("s"), fontSize());
    FTXml::setReal(e, QStringLiteral("os"), originalFontSize);
    setTrue(e, QStringLiteral("te"));
    // In Base64 the text is out of reach of XML's attribute normalisation, which turns an
    // unescaped tab into a space.
    e.setAttribute(QStringLiteral("t"), FTXml::base64(text.toUtf8()));
    parent.appendChild(e);
}

// ---- tabs ---------------------------------------------------------------------------------------

FTTab::FTTab(FTOwner* control, const QDomElement& element, bool newId)
    : FTTab(control, FTXmlElementAttributes(element), newId) {}

FTTab::FTTab(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId)
    : FTTab(control, FTXmlListAttributes(attributes), newId) {}

// A tab has nothing to read beyond the shared attributes. It goes through its own plain
// constructor first, so its setup is complete before they are applied.
FTTab::FTTab(FTOwner* control, const FTXmlAttributes& attributes, bool newId) : FTTab(control, newId) {
    readBaseXml(attributes);
}

// The element name alone marks the item as a tab; no text is written for it.
void FTTab::getXML(QDomDocument& document, QDomElement& parent) {
    QDomElement e = document.createElement(QStringLiteral("FTTab"));
    getBaseXML(document, e);
    parent.appendChild(e);
}
