// Inline items in the editor's XML format: the attributes every item shares, and the two
// text items, "FTStyleRun" and "FTTab". Pictures and custom objects are in
// FTPictureXml.cpp.
//
// Writers set an attribute only where the item has something to say ("cuto" always);
// readers take an absent attribute as the empty text and make of it what its decoding
// makes. An item read gets a fresh id; the link's new-window flag is not stored.

#include "formattedtext/FTObject.h"

#include "formattedtext/FTOwner.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTXml.h"

using FTUtilities::stringToBoolean;
using FTUtilities::stringToColor;

namespace {

bool isBlack(const Color& c) { return c.red == 0 && c.green == 0 && c.blue == 0; }

void setTrue(QDomElement& e, const QString& key) { FTXml::setBoolean(e, key, true); }

// Text as a run may hold it: no line ends (a paragraph holds one line), no control
// characters but the tab, nothing that is not a character.
QString runText(const QString& text) {
    QString out = FTUtilities::prepareText(text);
    out.remove(QLatin1Char('\r'));
    return out;
}

}  // namespace

// ---- shared attributes --------------------------------------------------------------------------

FTObject::FTObject(FTOwner* control, const QDomElement& element, bool newId)
    : FTObject(control, FTXmlElementAttributes(element), newId) {}

FTObject::FTObject(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId)
    : FTObject(control, FTXmlListAttributes(attributes), newId) {}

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
    if (auto* owner = getControl(); owner && !tag.isEmpty()) owner->callXmlDecodeTag(tag, *this);
    HyperLink = a.value(QStringLiteral("cushl"));
    hyperLinkColor = stringToColor(a.value(QStringLiteral("cushlc")), Colors::White);
    hyperLinkColorRollover = stringToColor(a.value(QStringLiteral("cushlcr")), Colors::White);
    hyperLinkColorVisited = stringToColor(a.value(QStringLiteral("cushlcv")), Colors::White);
    hyperLinkColorDisabled = stringToColor(a.value(QStringLiteral("cushlcd")), Colors::White);
    hasShadow = stringToBoolean(a.value(QStringLiteral("cuhs")));
    shadowColor = stringToColor(a.value(QStringLiteral("cusc")), Colors::Black);
    shadowBlur = FTXml::readReal(a.value(QStringLiteral("cusb")));
    shadowOffset = FTXml::readReal(a.value(QStringLiteral("cuso")));
    shadowOpacity = FTXml::readReal(a.value(QStringLiteral("cusop")));
    shadowAngle = FTXml::readReal(a.value(QStringLiteral("cusa")));
    colorOpacity = FTXml::readReal(a.value(QStringLiteral("cuto")));
}

void FTObject::getBaseXML(QDomDocument&, QDomElement& e) const {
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
    if (!HyperLink.isEmpty()) {
        e.setAttribute(QStringLiteral("cushl"), HyperLink);
        FTXml::setColor(e, QStringLiteral("cushlc"), hyperLinkColor);
        FTXml::setColor(e, QStringLiteral("cushlcr"), hyperLinkColorRollover);
        FTXml::setColor(e, QStringLiteral("cushlcv"), hyperLinkColorVisited);
        FTXml::setColor(e, QStringLiteral("cushlcd"), hyperLinkColorDisabled);
        FTXml::setBoolean(e, QStringLiteral("cushuln"), noHyperlinkUlNormal);
        FTXml::setBoolean(e, QStringLiteral("cushulr"), noHyperlinkUlRollover);
        FTXml::setBoolean(e, QStringLiteral("cushulv"), noHyperlinkUlVisited);
        FTXml::setBoolean(e, QStringLiteral("cushuld"), noHyperlinkUlDisabled);
        // The run reader takes it back, so a run keeps drawing its link in its own colours.
        FTXml::setBoolean(e, QStringLiteral("cushlucc"), useCustomHyperLinkColor);
    }
    FTXml::setReal(e, QStringLiteral("cuto"), colorOpacity);
    if (hasShadow) {
        setTrue(e, QStringLiteral("cuhs"));
        FTXml::setColor(e, QStringLiteral("cusc"), shadowColor);
        FTXml::setReal(e, QStringLiteral("cusb"), shadowBlur);
        FTXml::setReal(e, QStringLiteral("cuso"), shadowOffset);
        FTXml::setReal(e, QStringLiteral("cusop"), shadowOpacity);
        FTXml::setReal(e, QStringLiteral("cusa"), shadowAngle);
    }
    getXMLTagData(e);
}

// ---- style runs ----------------------------------------------------------------------------------

FTStyleRun::FTStyleRun(FTOwner* control, const QDomElement& element, bool newId)
    : FTStyleRun(control, FTXmlElementAttributes(element), newId) {}

FTStyleRun::FTStyleRun(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId)
    : FTStyleRun(control, FTXmlListAttributes(attributes), newId) {}

FTStyleRun::FTStyleRun(FTOwner* control, const FTXmlAttributes& a, bool newId) : FTObject(control, newId) {
    reset();
    readBaseXml(a);
    bold = stringToBoolean(a.value(QStringLiteral("b")));
    setFont(a.value(QStringLiteral("f")));
    italic = stringToBoolean(a.value(QStringLiteral("i")));
    setFontSize(FTXml::readInteger(a.value(QStringLiteral("s"))));
    originalFontSize = FTXml::readReal(a.value(QStringLiteral("os")));
    characterStyle = FTXml::readInteger(a.value(QStringLiteral("cs")));
    // The link once more, now with the control's link colours for the missing ones.
    const FTOwner& c = this->control();
    HyperLink = a.value(QStringLiteral("cushl"));
    hyperLinkColor = stringToColor(a.value(QStringLiteral("cushlc")), c.defaultHyperLinkColor);
    hyperLinkColorRollover = stringToColor(a.value(QStringLiteral("cushlcr")), c.defaultHyperLinkColorRollover);
    hyperLinkColorVisited = stringToColor(a.value(QStringLiteral("cushlcv")), c.defaultHyperLinkColorVisited);
    hyperLinkColorDisabled = stringToColor(a.value(QStringLiteral("cushlcd")), c.defaultHyperLinkColorDisabled);
    useCustomHyperLinkColor = stringToBoolean(a.value(QStringLiteral("cushlucc")));
    noHyperlinkUlNormal = stringToBoolean(a.value(QStringLiteral("cushuln")));
    noHyperlinkUlRollover = stringToBoolean(a.value(QStringLiteral("cushulr")));
    noHyperlinkUlVisited = stringToBoolean(a.value(QStringLiteral("cushulv")));
    noHyperlinkUlDisabled = stringToBoolean(a.value(QStringLiteral("cushuld")));
    if (stringToBoolean(a.value(QStringLiteral("sps")))) scriptLevel = 1;
    else if (stringToBoolean(a.value(QStringLiteral("sbs")))) scriptLevel = -1;
    const QString t = a.value(QStringLiteral("t"));
    const bool encoded = stringToBoolean(a.value(QStringLiteral("te")));
    setText(runText(encoded ? QString::fromUtf8(FTXml::fromBase64(t)) : t), -1);
}

void FTStyleRun::getXML(QDomDocument& document, QDomElement& parent) {
    QDomElement e = document.createElement(QStringLiteral("FTStyleRun"));
    getBaseXML(document, e);
    if (characterStyle != 0) FTXml::setInteger(e, QStringLiteral("cs"), characterStyle);
    if (bold) setTrue(e, QStringLiteral("b"));
    if (italic) setTrue(e, QStringLiteral("i"));
    if (scriptLevel > 0) setTrue(e, QStringLiteral("sps"));
    if (scriptLevel < 0) setTrue(e, QStringLiteral("sbs"));
    e.setAttribute(QStringLiteral("f"), font());
    FTXml::setInteger(e, QStringLiteral("s"), fontSize());
    FTXml::setReal(e, QStringLiteral("os"), originalFontSize);
    setTrue(e, QStringLiteral("te"));
    e.setAttribute(QStringLiteral("t"), FTXml::base64(text.toUtf8()));
    parent.appendChild(e);
}

// ---- tabs ---------------------------------------------------------------------------------------

FTTab::FTTab(FTOwner* control, const QDomElement& element, bool newId)
    : FTTab(control, FTXmlElementAttributes(element), newId) {}

FTTab::FTTab(FTOwner* control, const QXmlStreamAttributes& attributes, bool newId)
    : FTTab(control, FTXmlListAttributes(attributes), newId) {}

FTTab::FTTab(FTOwner* control, const FTXmlAttributes& attributes, bool newId) : FTTab(control, newId) {
    readBaseXml(attributes);
}

void FTTab::getXML(QDomDocument& document, QDomElement& parent) {
    QDomElement e = document.createElement(QStringLiteral("FTTab"));
    getBaseXML(document, e);
    parent.appendChild(e);
}
