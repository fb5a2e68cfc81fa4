// RTF out of and into a whole document. Writing drives an RTF writer through the
// objects' getRTF (FTRtfWriting.cpp); reading goes through the reader bridge
// (FTRtfReader.h), which reads the whole text before the document changes.

#include "formattedtext/FTDocument.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTRtfReader.h"
#include "formattedtext/FTSegment.h"
#include "rtf/RTFWriter.h"

namespace {

// Steps shared by both forms: the named styles and the page.
void writeStylesAndPage(FTDocument& d, RTFWriter& writer) {
    for (const auto& [id, style] : d.characterStyles)
        if (style) style->getRTF(writer, nullptr);
    for (const auto& [name, style] : d.paragraphStyles)
        if (style) style->getRTF(writer);
    writer.setPageSize(d.getPageWidth(), d.getPageHeight());
    writer.setDocumentMargins(d.getLeftMargin(), d.getRightMargin(), d.getTopMargin(), d.getBottomMargin());
}

}  // namespace

QByteArray FTDocument::getRTF() {
    RTFWriter writer;
    writeStylesAndPage(*this, writer);
    const auto list = paragraphs;
    for (const auto& p : list) p->getRTF(writer);
    return writer.getRTF();
}

QByteArray FTDocument::getRTF(const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end) {
    RTFWriter writer;
    writeStylesAndPage(*this, writer);
    if (const auto segment = getSegment(start, end))
        for (FTInt i = 0; i < segment->getNumberOfParagraphs(); ++i)
            if (const auto p = segment->getParagraph(i)) p->getRTF(writer);
    return writer.getRTF();
}

void FTDocument::setRTF(const QByteArray& rtf) {
    try {
        FTRtfReader reader(*this, true, true);
        reader.read(rtf);
        reader.apply();
    } catch (...) {
        // A defined state for the caller, which gets the error: one empty paragraph.
        beginReplacingContent();
        endReplacingContent();
        throw;
    }
    setInsertionPoint(0, 0, false);
}

bool FTDocument::insertRtfString(const QByteArray& rtf) {
    if (rtf.isEmpty()) return false;
    if (insertionPoint->getCurrentParagraph()) {
        FTRtfReader reader(*this, false, false);
        reader.read(rtf);  // everything read before the selection goes
        deleteSelectionIfAny();
        reader.apply();
    }
    markDirtyParagraphsForSpellCheck();
    return true;
}
