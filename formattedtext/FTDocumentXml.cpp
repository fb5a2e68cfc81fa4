// The editor's XML format for a whole document: the envelope, the writers of the whole
// document and of a range, and the loader that replaces a document.
//
//   root (tg)
//     version (c, ft, fv, dt)            the four XML texts, uninterpreted
//     FTDocument (bm lm pbc ph pw rm tm)  margins and page size in inches, page colour
//     ParagraphStyles                     the default paragraph style first
//     CharacterStyles
//     Paragraphs                          one FTParagraph per paragraph
//
// The writer builds the tree and serialises it once (FTXml::serialize); the loader reads
// the whole text first (FTXml::parse: elements only, no DOCTYPE, bounded depth) and then
// walks the root's children in the order of the text, so the styles, which the writer puts
// first, are in place when the paragraphs name theirs. Loading replaces the paragraphs
// always and the other parts only where their element is there with content.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTOwner.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTSegment.h"
#include "formattedtext/FTXml.h"

namespace {

const QString kRoot = QStringLiteral("root");
const QString kVersion = QStringLiteral("version");
const QString kDocument = QStringLiteral("FTDocument");
const QString kParagraphStyles = QStringLiteral("ParagraphStyles");
const QString kCharacterStyles = QStringLiteral("CharacterStyles");
const QString kParagraphs = QStringLiteral("Paragraphs");
const QString kParagraph = QStringLiteral("FTParagraph");

QDomElement appendElement(QDomDocument& document, QDomNode& parent, const QString& name) {
    QDomElement e = document.createElement(name);
    parent.appendChild(e);
    return e;
}

void decodeTag(FTOwner* owner, const QDomElement& element, FTBase& object) {
    const QString tag = element.attribute(QStringLiteral("tg"));
    if (owner && !tag.isEmpty()) owner->callXmlDecodeTag(tag, object);
}

}  // namespace

// ---- writing ------------------------------------------------------------------------------------

void FTDocument::createXmlDocument(QDomDocument& document, QDomElement& root) const {
    document = QDomDocument();
    root = document.createElement(kRoot);
    document.appendChild(root);
    QDomElement version = appendElement(document, root, kVersion);
    getXMLVersionAttributes(version);
    QDomElement page = appendElement(document, root, kDocument);
    getXMLDocumentAttributes(page);
    QDomElement paragraphStyleList = appendElement(document, root, kParagraphStyles);
    getXMLParagraphStyleAttributes(document, paragraphStyleList);
    QDomElement characterStyleList = appendElement(document, root, kCharacterStyles);
    getXMLCharacterStyleAttributes(document, characterStyleList);
}

void FTDocument::getXMLVersionAttributes(QDomElement& e) const {
    e.setAttribute(QStringLiteral("c"), xmlCreator);
    e.setAttribute(QStringLiteral("ft"), xmlFileType);
    e.setAttribute(QStringLiteral("fv"), xmlFileVersion);
    e.setAttribute(QStringLiteral("dt"), xmlDocumentTag);
}

void FTDocument::getXMLDocumentAttributes(QDomElement& e) const {
    FTXml::setReal(e, QStringLiteral("bm"), margins.bottom);
    FTXml::setReal(e, QStringLiteral("lm"), margins.left);
    FTXml::setColor(e, QStringLiteral("pbc"), pageBackgroundColor);
    FTXml::setReal(e, QStringLiteral("ph"), docMargins.height);
    FTXml::setReal(e, QStringLiteral("pw"), docMargins.width);
    FTXml::setReal(e, QStringLiteral("rm"), margins.right);
    FTXml::setReal(e, QStringLiteral("tm"), margins.top);
}

void FTDocument::getXMLParagraphStyleAttributes(QDomDocument& document, QDomElement& container) const {
    const auto add = [&](const FTParagraphStyle& style) {
        QDomElement e = appendElement(document, container, QStringLiteral("FTParagraphStyle"));
        style.getXML(e);
        style.getXMLTagData(e);
    };
    if (defaultParagraphStyle) add(*defaultParagraphStyle);
    for (const auto& [name, style] : paragraphStyles)
        if (style) add(*style);
}

void FTDocument::getXMLCharacterStyleAttributes(QDomDocument& document, QDomElement& container) const {
    for (const auto& [id, style] : characterStyles) {
        if (!style) continue;
        QDomElement e = appendElement(document, container, QStringLiteral("FTCharacterStyle"));
        style->getXML(e);
        style->getXMLTagData(e);
    }
}

namespace {

// The envelope as a tree, the paragraphs written one at a time into its Paragraphs element:
// a paragraph's elements are dropped once written, so the memory a text needs stays that of
// one paragraph, however many there are.
template <typename Paragraphs>
QString serializeParagraphs(QDomDocument& document, const QDomElement& list, const Paragraphs& each) {
    return FTXml::serialize(document, list, [&](QXmlStreamWriter& writer) {
        each([&](FTParagraph& paragraph) {
            QDomElement e = document.createElement(kParagraph);
            paragraph.getXML(document, e);
            FTXml::writeElement(writer, e);
        });
    });
}

}  // namespace

QString FTDocument::getXML() {
    QDomDocument document;
    QDomElement root;
    createXmlDocument(document, root);
    const QDomElement list = appendElement(document, root, kParagraphs);
    getXMLTagData(root);
    if (SaveXML) SaveXML(document, root);
    return serializeParagraphs(document, list, [&](const auto& write) {
        for (const auto& p : paragraphs) write(*p);
    });
}

QString FTDocument::getXML(const std::shared_ptr<FTInsertionOffset>& start,
                           const std::shared_ptr<FTInsertionOffset>& end) const {
    QDomDocument document;
    QDomElement root;
    createXmlDocument(document, root);
    const QDomElement list = appendElement(document, root, kParagraphs);
    getXMLTagData(root);
    const auto segment = getSegment(start, end);
    return serializeParagraphs(document, list, [&](const auto& write) {
        for (FTInt i = 0; i < segment->getNumberOfParagraphs(); ++i) write(*segment->getParagraph(i));
    });
}

// ---- loading ------------------------------------------------------------------------------------

void FTDocument::beginReplacingContent() {
    deselectAll();
    clearResizePicture();
    dirtyIndexes.clear();
    clearParagraphs();
    clearPages();
    addNewPage(0, false);
}

void FTDocument::endReplacingContent() {
    if (paragraphs.empty()) addNewParagraph(nullptr);
    markAllPagesDirty();
    resetInsertionCaret();
}

void FTDocument::setXML(const QString& text) {
    FTXmlReadScope budget(getControl());
    beginReplacingContent();
    if (text.trimmed().isEmpty()) {
        endReplacingContent();
        return;
    }
    try {
        const QDomDocument document = FTXml::parse(text);
        const QDomElement root = document.documentElement();
        for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (FTXml::isNamed(child, kVersion)) xmlHandleVersion(child);
            else if (FTXml::isNamed(child, kDocument)) xmlHandleDocument(child);
            else if (FTXml::isNamed(child, kParagraphStyles)) xmlHandleParagraphStyle(child);
            else if (FTXml::isNamed(child, kCharacterStyles)) xmlHandleCharacterStyle(child);
            else if (FTXml::isNamed(child, kParagraphs)) xmlHandleAddParagraphs(child);
            else if (LoadXMLItem) LoadXMLItem(child);
        }
        if (EndXMLLoad) EndXMLLoad();
    } catch (...) {
        // A defined state for the caller, which gets the error: one empty paragraph.
        clearParagraphs();
        endReplacingContent();
        throw;
    }
    endReplacingContent();
}

void FTDocument::xmlHandleVersion(const QDomElement& e) {
    setXMLCreator(e.attribute(QStringLiteral("c")));
    setXMLFileType(e.attribute(QStringLiteral("ft")));
    setXMLFileVersion(e.attribute(QStringLiteral("fv")));
    setXMLDocumentTag(e.attribute(QStringLiteral("dt")));
}

void FTDocument::xmlHandleDocument(const QDomElement& e) {
    const auto real = [&](const char* key) { return FTXml::readReal(e.attribute(QLatin1String(key))); };
    margins.bottom = real("bm");
    margins.left = real("lm");
    setPageBackgroundColor(FTUtilities::stringToColor(e.attribute(QStringLiteral("pbc")), Colors::White));
    const double height = real("ph");
    const double width = real("pw");
    margins.right = real("rm");
    margins.top = real("tm");
    // The page within the bounds every page size keeps; the clipping page follows it.
    setPageSize(width, height);
    decodeTag(getControl(), e, *this);
}

void FTDocument::xmlHandleParagraphStyle(const QDomElement& container) {
    const QDomElement first = container.firstChildElement();
    if (first.isNull()) return;  // no style at all: the document keeps its own
    paragraphStyles.clear();
    setDefaultParagraphStyle(std::make_shared<FTParagraphStyle>(getControl(), first));
    for (QDomElement e = first.nextSiblingElement(); !e.isNull(); e = e.nextSiblingElement()) {
        auto style = std::make_shared<FTParagraphStyle>(getControl(), e);
        addParagraphStyle(style);
        decodeTag(getControl(), e, *style);
    }
}

void FTDocument::xmlHandleCharacterStyle(const QDomElement& container) {
    if (container.firstChildElement().isNull()) return;
    characterStyles.clear();
    for (QDomElement e = container.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        auto style = std::make_shared<FTCharacterStyle>(getControl(), e);
        addCharacterStyle(style);
        decodeTag(getControl(), e, *style);
    }
}

void FTDocument::xmlHandleAddParagraphs(const QDomElement& container) {
    for (QDomElement e = container.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        addNewParagraph(nullptr)->addXmlNode(e);
}

void FTDocument::callXMLItemFromAttributeList(const QXmlStreamAttributes& attributes) {
    if (LoadXMLItemFromAttributeList) LoadXMLItemFromAttributeList(attributes);
}
