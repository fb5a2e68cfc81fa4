// Paragraphs in the editor's XML format: the element "FTParagraph" with the paragraph's
// attributes, its tab stops as one text ("ts": "type:position" entries separated by
// single blanks) and one child element per item.
//
// The paragraph style travels by name ("ps") and is looked up in the document the
// paragraph belongs to, so the styles must be in place before the paragraphs are read
// (the envelope puts them first). Only the style's id is taken, not its values.
//
// Readers check nothing and report nothing: an absent attribute is the empty text and
// reads as 0, false, white, left alignment, the default style or no tab stops. Two things
// are kept sound: a line spacing of 0 or less reads as 1, and "ts" gives at most
// kMaxXmlTabStops stops.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FTXml.h"

using FTUtilities::stringToBoolean;

void FTParagraph::setParent(FTOwner* control, const std::shared_ptr<FTDocument>& document) {
    FTBase::setParent(control, document);
    for (const auto& item : items) item->setParent(control, document);
    for (const auto& stop : tabStops)
        if (!stop->isDefault) stop->setParent(control, document);
}

// ---- writing --------------------------------------------------------------------------------------

void FTParagraph::getXML(QDomDocument& document, QDomElement& e) {
    optimizeParagraph();
    if (pa->afterSpace != 0) FTXml::setReal(e, QStringLiteral("as"), pa->afterSpace);
    if (pa->beforeSpace != 0) FTXml::setReal(e, QStringLiteral("bs"), pa->beforeSpace);
    FTXml::setReal(e, QStringLiteral("ls"), pa->lineSpacing);
    FTXml::setInteger(e, QStringLiteral("a"), pa->alignment);
    if (pa->leftMargin != 0) FTXml::setReal(e, QStringLiteral("lm"), pa->leftMargin);
    if (pa->rightMargin != 0) FTXml::setReal(e, QStringLiteral("rm"), pa->rightMargin);
    const Color& bc = pa->backgroundColor;
    if (bc.red != 255 || bc.green != 255 || bc.blue != 255) FTXml::setColor(e, QStringLiteral("bc"), bc);
    if (pa->firstIndent != 0) FTXml::setReal(e, QStringLiteral("fi"), pa->firstIndent);
    if (pa->pageBreak) e.setAttribute(QStringLiteral("pb"), QStringLiteral("True"));
    if (const auto d = getDocument())
        if (const auto style = d->getParagraphStyle(pa->paragraphStyle))
            e.setAttribute(QStringLiteral("ps"), style->getStyleName());
    // The list as it stands: once composed it holds the document's default stops as well,
    // which then come back as the paragraph's own.
    if (!tabStops.empty()) {
        QStringList entries;
        for (const auto& stop : tabStops)
            entries << FTXml::integerText(stop->getTabType()) + QLatin1Char(':') + FTXml::realText(stop->getTabStop());
        e.setAttribute(QStringLiteral("ts"), entries.join(QLatin1Char(' ')));
    }
    for (const auto& item : itemsAsWritten()) item->getXML(document, e);
    getXMLTagData(e);
}

// ---- reading ----------------------------------------------------------------------------------------

void FTParagraph::addXMLParagraphAttributes(const QDomElement& element) {
    readXmlParagraphAttributes(FTXmlElementAttributes(element));
}

void FTParagraph::readXmlParagraphAttributes(const FTXmlAttributes& a) {
    ParagraphAttributes read = *pa;
    read.afterSpace = FTXml::readReal(a.value(QStringLiteral("as")));
    read.beforeSpace = FTXml::readReal(a.value(QStringLiteral("bs")));
    const double spacing = FTXml::readReal(a.value(QStringLiteral("ls")));
    read.lineSpacing = spacing > 0 ? spacing : 1.0;
    read.alignment = FTUtilities::validAlignment(FTXml::readInteger(a.value(QStringLiteral("a"))));
    read.leftMargin = FTXml::readReal(a.value(QStringLiteral("lm")));
    read.rightMargin = FTXml::readReal(a.value(QStringLiteral("rm")));
    read.firstIndent = FTXml::readReal(a.value(QStringLiteral("fi")));
    if (const auto style = requireDoc()->getParagraphStyle(a.value(QStringLiteral("ps"))))
        read.paragraphStyle = style->getId();
    read.backgroundColor = FTUtilities::stringToColor(a.value(QStringLiteral("bc")), Colors::White);
    read.pageBreak = stringToBoolean(a.value(QStringLiteral("pb")));
    pa = read;
    makeDirty();
}

void FTParagraph::addXMLTabstops(const QDomElement& element) {
    addXMLTabstops(element.attribute(QStringLiteral("ts")).trimmed());
}

void FTParagraph::addXMLTabstops(const QString& text) {
    tabStops.clear();
    addDefaultTabStops = true;
    makeDirty();
    if (text.isEmpty()) return;
    FTInt count = 0;
    for (const QString& entry : text.split(QLatin1Char(' '))) {
        if (++count > kMaxXmlTabStops) break;
        const QStringList parts = entry.split(QLatin1Char(':'));
        const FTInt type = FTXml::readInteger(parts.value(0));
        const double position = FTXml::readReal(parts.value(1));
        addTabStop(type, position);
    }
}

std::vector<std::shared_ptr<FTObject>> FTParagraph::readXmlItems(FTOwner* control, const QDomElement& element) {
    std::vector<std::shared_ptr<FTObject>> out;
    for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
        std::shared_ptr<FTObject> item;
        if (FTXml::isNamed(child, QStringLiteral("FTStyleRun"))) item = std::make_shared<FTStyleRun>(control, child, true);
        else if (FTXml::isNamed(child, QStringLiteral("FTTab"))) item = std::make_shared<FTTab>(control, child, true);
        else if (FTXml::isNamed(child, QStringLiteral("FTPicture"))) item = std::make_shared<FTPicture>(control, child, true);
        else if (control) item = control->callXmlObjectCreate(child);
        if (item) out.push_back(item);
        else if (control) control->callUnrecognizedXmlObject(child);
    }
    return out;
}

void FTParagraph::addXmlNode(const QDomElement& element) {
    addXMLParagraphAttributes(element);
    const QString tag = element.attribute(QStringLiteral("tg"));
    if (auto* owner = getControl(); owner && !tag.isEmpty()) owner->callXmlDecodeTag(tag, *this);
    addXMLTabstops(element);
    appendObjects(readXmlItems(getControl(), element));
    updatePositions(false);
}

FTInt FTParagraph::insertXmlNode(const QDomElement& element, FTInt offset, bool copyAttributes) {
    return insertXmlNode(element, offset, copyAttributes, readXmlItems(getControl(), element));
}

FTInt FTParagraph::insertXmlNode(const QDomElement& element, FTInt offset, bool copyAttributes,
                                 const std::vector<std::shared_ptr<FTObject>>& newItems) {
    if (copyAttributes) addXMLParagraphAttributes(element);
    // An empty paragraph's only content is its empty run: what comes replaces it. With
    // nothing coming it stays, so the paragraph keeps a run to type into.
    if (getLength() == 0 && !newItems.empty()) clearItems(-1);
    const QString tag = element.attribute(QStringLiteral("tg"));
    if (auto* owner = getControl(); owner && !tag.isEmpty()) owner->callXmlDecodeTag(tag, *this);
    addXMLTabstops(element);
    const FTInt before = getLength();
    // Counted from the paragraph, not from the items: pictures a control does not allow
    // are left out, and the caret must not pass beyond what went in.
    insertObjects(std::clamp<FTInt>(offset, 0, before), newItems);
    updatePositions(true);
    return getLength() - before;
}
