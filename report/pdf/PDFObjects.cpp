#include "report/pdf/PDFObjects.h"

#include <QIODevice>

#include "platform/Exceptions.h"
#include "report/pdf/CQULPDF_File.h"
#include "report/pdf/modPDFGlobals.h"

using namespace modPDFGlobals;

void PDF_Write(QIODevice& out, const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    if (out.write(bytes) != bytes.size()) throw IOException(QStringLiteral("The PDF file could not be written: ") + out.errorString());
}

// ---- body ----------------------------------------------------------------------------

void CQULPDF_Body::dataStream(QIODevice& out) {
    QByteArray head = QByteArray::number(objectNumber);
    head += ' ';
    head += QByteArray::number(generationNumber);
    head += " obj ";
    PDF_Write(out, head);
    getData(out);
    PDF_Write(out, QByteArrayLiteral(" endobj\r\n"));
}

QByteArray CQULPDF_Body::indirectReference() const {
    return QByteArray::number(objectNumber) + ' ' + QByteArray::number(generationNumber) + " R";
}

QByteArray CQULPDF_Rectangle::dataStream() const {
    return '[' + PDF_FormatSingle(lowerLeftX) + ' ' + PDF_FormatSingle(lowerLeftY) + ' ' + PDF_FormatSingle(upperRightX) +
           ' ' + PDF_FormatSingle(upperRightY) + ']';
}

// ---- catalog -------------------------------------------------------------------------

CQULPDF_Catalog::CQULPDF_Catalog(CQULPDF_File& file) : CQULPDF_Body(file) {
    type = "/Catalog ";
}

CQULPDF_Page_Object* CQULPDF_Catalog::addNewPage(float width, float height) {
    if (!pageTreeDictionary) throw NilObjectException(QStringLiteral("The catalog has no page tree"));
    return pageTreeDictionary->addNewPage(width, height);
}

void CQULPDF_Catalog::getData(QIODevice& out) {
    if (!pageTreeDictionary) return;
    PDF_Write(out, "<< /Type " + type + "/Pages " + pageTreeDictionary->indirectReference() + " >>");
}

// ---- pages ---------------------------------------------------------------------------

std::optional<CQULPDF_Rectangle> CQULPDF_Page::getMediaBox() const {
    if (mediaBox) return mediaBox;
    if (parent) return parent->mediaBox;
    return std::nullopt;
}

CQULPDF_Resources* CQULPDF_Page::getResources() const {
    if (resources) return resources;
    return parent ? parent->resources : nullptr;
}

void CQULPDF_Page::freeObject() {
    mediaBox.reset();
    parent = nullptr;
    resources = nullptr;
    freePage();
}

CQULPDF_Page_Tree::CQULPDF_Page_Tree(CQULPDF_File& file, CQULPDF_Page_Tree* parentTree) : CQULPDF_Page(file) {
    parent = parentTree;
    type = "/Pages ";
}

CQULPDF_Page_Object* CQULPDF_Page_Tree::addNewPage(float width, float height) {
    CQULPDF_Page_Object* page = file().create<CQULPDF_Page_Object>(width, height, this);
    // Every page's stream takes the number right after the page.
    page->contents = file().create<CQULPDF_Contents>();
    kids.push_back(page->objectNumber);
    return page;
}

CQULPDF_Resources& CQULPDF_Page_Tree::ensureResources() {
    if (!resources) resources = file().create<CQULPDF_Resources>();
    return *resources;
}

void CQULPDF_Page_Tree::getData(QIODevice& out) {
    QByteArray s = "<< /Type " + type;
    if (parent) s += "/Parent " + parent->indirectReference() + ' ';
    if (!kids.empty()) {
        s += "/Kids [ ";
        for (const qint64 kid : kids) s += QByteArray::number(kid) + " 0 R ";
        s += "] ";
    }
    s += "/Count " + QByteArray::number(qint64(kids.size())) + " >>";
    PDF_Write(out, s);
}

void CQULPDF_Page_Tree::freePage() {
    kids.clear();
    parent = nullptr;
}

CQULPDF_Page_Object::CQULPDF_Page_Object(CQULPDF_File& file, float width, float height, CQULPDF_Page_Tree* tree)
    : CQULPDF_Page(file) {
    type = QByteArrayLiteral("/Page ");
    parent = tree;
    mediaBox = CQULPDF_Rectangle{0, 0, width, height};
}

CQULPDF_Contents& CQULPDF_Page_Object::stream() const {
    if (!contents) throw NilObjectException(QStringLiteral("The page has no content stream"));
    return *contents;
}

void CQULPDF_Page_Object::getData(QIODevice& out) {
    if (!parent) throw NilObjectException(QStringLiteral("The page has no page tree"));
    QByteArray s = "<< /Type " + type + "/Parent  " + parent->indirectReference();
    if (const auto box = getMediaBox()) s += "/MediaBox " + box->dataStream() + ' ';
    // A page without fonts or images names no resource object: an empty dictionary with
    // the procedure set stands in its place.
    if (const CQULPDF_Resources* res = getResources()) s += "/Resources " + res->indirectReference() + ' ';
    else s += "/Resources << /ProcSet [/PDF] >> ";
    if (contents) s += "/Contents " + contents->indirectReference() + ' ';
    s += " >>";
    PDF_Write(out, s);
}

void CQULPDF_Page_Object::freePage() {
    contents = nullptr;
    mediaBox.reset();
}
