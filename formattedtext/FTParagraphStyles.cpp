// Styles on a paragraph: named character styles and style records applied to its runs,
// the paragraph style it follows, copying another paragraph's attributes, and copying the
// character attributes at a position into a run.
//
// A paragraph keeps the id of its paragraph style even when the document has no style of
// that id; it then carries the attributes of the default paragraph style. Applying a
// paragraph style writes the layout values: a first-line indent or margin the style leaves
// undefined becomes 0, an undefined alignment left, and an alignment outside 1 to 3 (as a
// style read from a file may carry) left as well; spaces and line spacing are copied
// whether defined or not. The background colour, page break and tab stops stay.

#include "formattedtext/FTParagraph.h"

#include "formattedtext/FTCharacterStyle.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTStyleRun.h"
#include "formattedtext/FTTabStop.h"
#include "formattedtext/FTOwner.h"

#include <algorithm>

// ---- character styles on the runs ------------------------------------------------------------------

void FTParagraph::changeCharacterStyle(FTInt number) {
    changeItems([&](FTObject& i) { asRun(i)->changeCharacterStyle(number); }, true);
}

void FTParagraph::changeCharacterStyle(FTInt first, FTInt last, FTInt number) {
    changeItems(
        first, last, [&](FTObject& i) { asRun(i)->changeCharacterStyle(number); }, true);
}

void FTParagraph::updateWithStyle(const FTCharacterStyle* style) {
    changeItems([&](FTObject& i) { i.updateWithStyle(style); }, true);
}

void FTParagraph::updateWithStyle(FTInt first, FTInt last, const FTCharacterStyle* style) {
    changeItems(
        first, last, [&](FTObject& i) { i.updateWithStyle(style); }, true);
}

void FTParagraph::copyStyleAtOffset(FTInt position, FTStyleRun& run) {
    FTInt index = -1, offset = -1;
    findRunItem(position, index, offset);
    const auto item = getItem(index);
    if (const auto* source = dynamic_cast<const FTStyleRun*>(item.get())) source->copyStyleData(run);
}

// ---- the paragraph style ------------------------------------------------------------------------------

void FTParagraph::setParagraphStyle(FTInt styleId, bool applyCharacters) {
    const auto d = getControl() ? getControl()->getDoc() : getDocument();
    const auto style = d ? d->getParagraphStyle(styleId) : nullptr;
    pa.set(&ParagraphAttributes::paragraphStyle, styleId);
    if (!style) return;
    if (applyCharacters)
        for (const auto& item : items)
            item->updateWithStyle(style.get());
    setFirstIndent(style->isFirstIndentDefined() ? style->getFirstIndent() : 0.0);
    setLeftMargin(style->isLeftMarginDefined() ? style->getLeftMargin() : 0.0);
    setRightMargin(style->isRightMarginDefined() ? style->getRightMargin() : 0.0);
    setAlignment(style->isAlignmentDefined() ? style->getAlignment() : 1);
    setBeforeSpace(style->getBeforeSpace());
    setAfterSpace(style->getAfterSpace());
    setLineSpacing(style->getLineSpacing());
    makeDirty();
}

void FTParagraph::copyParagraphStyle(const FTParagraph& source, bool flag) {
    if (flag) setParagraphStyle(source.getParagraphStyle(), false);
    pa = source.pa;
    // Own stops are cloned; the document's defaults the source took up are the document's
    // objects, shared as the source shares them (a list of them alone, as it is).
    if (std::all_of(source.tabStops.begin(), source.tabStops.end(), [](const auto& stop) { return stop->isDefault; })) {
        tabStops = source.tabStops;
        return;
    }
    // Built aside first: the source may be this paragraph.
    std::vector<std::shared_ptr<FTTabStop>> stops;
    for (const auto& stop : source.tabStops)
        stops.push_back(stop->isDefault ? stop : stop->clone());
    tabStops = std::move(stops);
}

void FTParagraph::updateSettings(const FTParagraphStyle& style) {
    setAfterSpace(style.getAfterSpace());
    setFirstIndent(style.getFirstIndent());
    setAlignment(style.getAlignment());
    setBeforeSpace(style.getBeforeSpace());
    setLeftMargin(style.getLeftMargin());
    setLineSpacing(style.getLineSpacing());
    setRightMargin(style.getRightMargin());
    if (style.isBackgroundColorDefined()) setBackgroundColor(style.getBackgroundColor());
}
