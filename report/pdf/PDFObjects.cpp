/*
 * Writes the structural part of a PDF body: catalog, page tree and pages, each framed as a
 * numbered indirect object. A new page is asked of the catalog, which passes the request to its
 * tree; the tree has the file create the page and then its stream, and records the page's number.
 * On writing, dataStream puts the frame around whatever getData supplies, and links between
 * objects go out as object numbers. An object must therefore have its number before another that
 * refers to it is written, and must be written before its memory is freed.
 */
#include "report/pdf/PDFObjects.h"

#include <QIODevice>

#include "platform/Exceptions.h"
#include "report/pdf/PdfFile.h"
#include "report/pdf/PdfSyntax.h"

using namespace PdfSyntax;

void PDF_Write(QIODevice& out, const QByteArray& bytes) {
    if (bytes.isEmpty()) return;
    if (out.write(bytes) != bytes.size()) throw IOException(QStringLiteral("The PDF file could not be written: ") + out.errorString());
}

// ---- body ----------------------------------------------------------------------------

void PdfObject::dataStream(QIODevice& out) {
    // The content goes straight to the device, so if getData throws, the opening of the object has
    // already been written.
    QByteArray head = QByteArray::number(objectNumber);
    head += ' ';
    head += QByteArray::number(generationNumber);
    head += " obj ";
    PDF_Write(out, head);
    getData(out);
    PDF_Write(out, QByteArrayLiteral(" endobj\r\n"));
}

QByteArray PdfObject::indirectReference() const {
    return QByteArray::number(objectNumber) + ' ' + QByteArray::number(generationNumber) + " R";
}

QByteArray PdfRectangle::dataStream() const {
    return '[' + PDF_FormatSingle(lowerLeftX) + ' ' + PDF_FormatSingle(lowerLeftY) + ' ' + PDF_FormatSingle(upperRightX) +
           ' ' + PDF_FormatSingle(upperRightY) + ']';
}

// ---- catalog -------------------------------------------------------------------------

PdfCatalog::PdfCatalog(PdfFile& file) : PdfObject(file) {
    type = "/Catalog ";
}

PdfPage* PdfCatalog::addNewPage(float width, float height) {
    if (!pageTreeDictionary) throw NilObjectException(QStringLiteral("The catalog has no page tree"));
    return pageTreeDictionary->addNewPage(width, height);
}

void PdfCatalog::getData(QIODevice& out) {
    if (!pageTreeDictionary) return;
    PDF_Write(out, "<< /Type " + type + "/Pages " + pageTreeDictionary->indirectReference() + " >>");
}

// ---- pages ---------------------------------------------------------------------------

std::optional<PdfRectangle> PdfPageNode::getMediaBox() const {
    // The parent's own field is read, not its getMediaBox, so the search ends one level up.
    if (mediaBox) return mediaBox;
    if (parent) return parent->mediaBox;
    return std::nullopt;
}

PdfResources* PdfPageNode::getResources() const {
    if (resources) return resources;
    return parent ? parent->resources : nullptr;
}

// The shared links are dropped before freePage runs, so an override already finds parent null
// there.
void PdfPageNode::freeObject() {
    mediaBox.reset();
    parent = nullptr;
    resources = nullptr;
    freePage();
}

PdfPageTree::PdfPageTree(PdfFile& file, PdfPageTree* parentTree) : PdfPageNode(file) {
    parent = parentTree;
    type = "/Pages ";
}

PdfPage* PdfPageTree::addNewPage(float width, float height) {
    PdfPage* page = file().create<PdfPage>(width, height, this);
    // Every page's stream takes the number right after the page.
    page->contents = file().create<PdfContents>();
    // create must have given the page its number by now; a number copied too early would leave a
    // wrong entry in /Kids.
    kids.push_back(page->objectNumber);
    return page;
}

PdfResources& PdfPageTree::ensureResources() {
    if (!resources) resources = file().create<PdfResources>();
    return *resources;
}

void PdfPageTree::getData(QIODevice& out) {
    QByteArray s = "<< /Type " + type;
    if (parent) s += "/Parent " + parent->indirectReference() + ' ';
    if (!kids.empty()) {
        s += "/Kids [ ";
        // Kids 4 and 6 give "/Kids [ 4 0 R 6 0 R ] /Count 2". Generation 0 is assumed, as the list
        // keeps the numbers alone.
        for (const qint64 kid : kids) s += QByteArray::number(kid) + " 0 R ";
        s += "] ";
    }
    // PDF counts leaf pages here, so the list's size is right as long as no kid is itself a tree.
    s += "/Count " + QByteArray::number(qint64(kids.size())) + " >>";
    PDF_Write(out, s);
}

void PdfPageTree::freePage() {
    kids.clear();
    parent = nullptr;
}

PdfPage::PdfPage(PdfFile& file, float width, float height, PdfPageTree* tree)
    : PdfPageNode(file) {
    type = QByteArrayLiteral("/Page ");
    parent = tree;
    mediaBox = PdfRectangle{0, 0, width, height};
}

PdfContents& PdfPage::stream() const {
    if (!contents) throw NilObjectException(QStringLiteral("The page has no content stream"));
    return *contents;
}

void PdfPage::getData(QIODevice& out) {
    // freeObject clears parent, so a page written after its memory was freed ends here.
    if (!parent) throw NilObjectException(QStringLiteral("The page has no page tree"));
    QByteArray s = "<< /Type " + type + "/Parent  " + parent->indirectReference();
    if (const auto box = getMediaBox()) s += "/MediaBox " + box->dataStream() + ' ';
    // A page without fonts or images names no resource object: an empty dictionary with
    // the procedure set stands in its place.
    if (const PdfResources* res = getResources()) s += "/Resources " + res->indirectReference() + ' ';
    else s += "/Resources << /ProcSet [/PDF] >> ";
    if (contents) s += "/Contents " + contents->indirectReference() + ' ';
    s += " >>";
    PDF_Write(out, s);
}

void PdfPage::freePage() {
    // This just drops the link; the stream object belongs to the file.
    contents = nullptr;
    mediaBox.reset();
}
