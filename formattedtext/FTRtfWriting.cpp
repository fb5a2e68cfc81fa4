// The editor's objects written as RTF: each hands its values to the RTF writer in the
// editor's own units (inches, points, line spacing as a factor); the writer builds the
// tables and turns lengths into twips. The document's entry points are in
// FTDocumentRtf.cpp.
//
// Alignment codes differ between the two paths on purpose: a paragraph passes the
// writer's codes (0 left, 1 centre, 2 right), a paragraph style its own (1, 2, 3), which
// the writer's style record expects.

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTPicture.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTabStop.h"
#include "rtf/RTFStyles.h"
#include "rtf/RTFWriter.h"

namespace {

bool writerAlignment(FTInt alignment, RTFUtilities::RTFAlignment& code) {
    switch (alignment) {
    case 1: code = RTFUtilities::Left; return true;
    case 2: code = RTFUtilities::Center; return true;
    case 3: code = RTFUtilities::Right; return true;
    default: return false;
    }
}

// Black text is the writer's default and is not written, whatever its transparency.
bool hasTextColor(const Color& c) { return c.red != 0 || c.green != 0 || c.blue != 0; }

}  // namespace

// ---- inline items ------------------------------------------------------------------------------

void FTObject::getRTF(RTFWriter& writer) {
    if (useBackgroundColor()) writer.setBackgroundColor(backgroundColor);
    if (strikeThrough) writer.setStrikeThrough();
    if (underline) writer.setUnderline();
    if (hasTextColor(textColor)) writer.setForegroundColor(textColor);
}

void FTStyleRun::getRTF(RTFWriter& writer) {
    // An empty run shows nothing and reads back as nothing; written, it would only differ
    // between one writing and the next (and, holding a link, be an empty link field). An
    // empty paragraph's look goes with the paragraph (FTParagraph::getRTF).
    if (text.isEmpty()) return;
    writer.startGroup();
    if (getCharacterStyle() != 0) {
        if (const auto d = getDocument())
            if (const auto style = d->getCharacterStyle(getCharacterStyle()))
                writer.setCharacterStyle(style->getStyleName());
    }
    writer.setFont(font());
    writer.setFontSize(fontSize());
    if (bold) writer.setBold();
    if (italic) writer.setItalic();
    if (scriptLevel > 0) writer.setSuperscript(FTUtilities::toInt(originalFontSize));
    if (scriptLevel < 0) writer.setSubscript(FTUtilities::toInt(originalFontSize));
    if (!extras().HyperLink.isEmpty()) writer.setHyperLink(extras().HyperLink);
    FTObject::getRTF(writer);
    writer.setText(text);
    writer.endGroup();
}

void FTTab::getRTF(RTFWriter& writer) {
    writer.startGroup();
    FTObject::getRTF(writer);
    writer.setText(QStringLiteral("\t"));
    writer.endGroup();
}

void FTPicture::getRTF(RTFWriter& writer) {
    if (callSaveRTF(&writer)) return;
    writer.startGroup();
    FTObject::getRTF(writer);
    writer.setPicture(getPictureRTFData().toLatin1());
    writer.endGroup();
}

// ---- paragraphs ------------------------------------------------------------------------------------

void FTParagraph::getRTF(RTFWriter& writer) {
    writer.newParagraph();
    if (getPageBreak()) writer.setPageBreak();
    if (getParagraphStyle() > 0)
        if (const auto d = getDocument())
            if (const auto style = d->getParagraphStyle(getParagraphStyle()))
                writer.setParagraphStyle(style->getStyleName());
    if (RTFUtilities::RTFAlignment code; writerAlignment(getAlignment(), code)) writer.setAlignment(code);
    writer.setBeforeSpace(getBeforeParagraphSpace());
    writer.setAfterSpace(getAfterParagraphSpace());
    writer.setLineSpacing(getLineSpacing());
    writer.setLeftMargin(getLeftMargin());
    writer.setRightMargin(getRightMargin());
    writer.setFirstIndent(getFirstIndent());
    writer.setParagraphBackgroundColor(getBackgroundColor());
    // The paragraph's own stops: the document's default stops are every reader's default
    // too (and would repeat in every paragraph).
    for (const auto& stop : tabStops)
        if (!stop->isDefault) writer.addTabStop(stop->getTabStop());

    // An empty paragraph carries the font of its empty run, onto the paragraph itself.
    if (getLength() == 0 && !items.empty())
        if (const FTStyleRun* run = asRun(items.front())) {
            writer.setFont(run->font());
            writer.setFontSize(run->fontSize());
            if (run->bold) writer.setBold();
            if (run->italic) writer.setItalic();
            if (run->strikeThrough) writer.setStrikeThrough();
            if (run->underline) writer.setUnderline();
            if (run->scriptLevel < 0) writer.setSubscript(run->fontSize());
            if (run->scriptLevel > 0) writer.setSuperscript(run->fontSize());
        }
    // Items may write through an owner's handler: iterate over a copy of the list (runs
    // holding tabs written as their parts and tab items).
    const auto list = itemsAsWritten();
    for (const auto& item : list) item->getRTF(writer);
}

// ---- named styles -------------------------------------------------------------------------------

void FTCharacterStyle::getRTF(RTFWriter& writer, RTFParagraphStyle* record) const {
    std::shared_ptr<RTFCharacterStyle> own;
    RTFCharacterStyle* target = record;
    if (!target) {
        own = std::make_shared<RTFCharacterStyle>(styleName);
        target = own.get();
    }
    target->setBold(bold);
    target->setFontName(fontName);
    target->setFontSize(fontSize);
    target->setItalic(italic);
    target->setStrikeThrough(strikeThrough);
    target->setUnderline(underline);
    if (backgroundColorDefined) target->setBackgroundColor(backgroundColor);
    if (textColorDefined) target->setTextColor(textColor);
    if (own) writer.addCharacterStyle(own);
}

void FTParagraphStyle::getRTF(RTFWriter& writer) const {
    auto record = std::make_shared<RTFParagraphStyle>(getStyleName());
    FTCharacterStyle::getRTF(writer, record.get());
    record->setAfterSpace(afterSpace);
    record->setAlignment(alignment);
    record->setBeforeSpace(beforeSpace);
    if (firstIndentDefined) record->setFirstIndent(firstIndent);
    if (leftMarginDefined) record->setLeftMargin(leftMargin);
    if (rightMarginDefined) record->setRightMargin(rightMargin);
    record->setLineSpacing(lineSpacing);
    writer.addParagraphStyle(record);
    // Paragraphs of no named style (id 0) take the style that holds id 0; written as \s0, it
    // is the style a reader gives paragraphs without a style word, ours included.
    if (const auto d = getDocument(); d && d->getParagraphStyle(FTInt(0)).get() == this)
        writer.setNormalParagraphStyle(getStyleName());
}
