// The control's paragraph formatting commands: alignment, line spacing, background
// colour, margins and paragraph style of whole paragraphs.
//
// They act on the paragraphs from the one holding the selection's start to the one
// holding its end, else on the caret's paragraph (the margin commands on the paragraphs
// their caller names), split no runs, and are recorded for undo as a paragraph change:
// the record is opened over exactly the paragraphs the command changes before the change
// and closed after it. Nothing happens while ReadOnly (the margins included). TextChanged
// reaches the owner only when a paragraph's attributes or look really changed.

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTSegment.h"
#include "formattedtext/undo/FTUndoManager.h"
#include "platform/Exceptions.h"

#include <cmath>

namespace {

// Copies of the paragraphs first..last, to tell afterwards whether they changed.
FTSegment copyOf(const FTDocument& d, FTInt first, FTInt last) {
    FTSegment copies;
    for (FTInt i = first; i <= last; ++i)
        if (const auto p = d.getParagraph(i)) copies.addParagraph(*p);
    return copies;
}

struct Margins {
    double firstIndent, left, right, before, after;
};

void setParagraphMargins(FTParagraph& p, const Margins& m) {
    p.setFirstIndent(m.firstIndent);
    p.setLeftMargin(m.left);
    p.setRightMargin(m.right);
    p.setBeforeSpace(m.before);
    p.setAfterSpace(m.after);
}

}  // namespace

void FormattedText::applyParagraphCommand(const QString& undoName,
                                          const std::function<void(FTDocument&)>& change, bool full) {
    if (ReadOnly) return;
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    FTInt first = 0, last = -1;
    d.getSelectedParagraphIndexes(first, last);
    const FTSegment before = copyOf(d, first, last);
    history.saveOriginalParagraph(undoName, first, last);
    change(d);
    history.saveNewParagraph();
    if (!before.looksLike(copyOf(d, first, last))) callTextChangedEvent();
    if (full)
        updateFull();
    else
        update(true, true);
}

void FormattedText::changeLeftAlignment() {
    applyParagraphCommand(QStringLiteral("Left Alignment"),
                          [](FTDocument& d) { d.setParagraphAlignment(1); });
}

void FormattedText::changeCenterAlignment() {
    applyParagraphCommand(QStringLiteral("Center Alignment"),
                          [](FTDocument& d) { d.setParagraphAlignment(2); });
}

void FormattedText::changeRightAlignment() {
    applyParagraphCommand(QStringLiteral("Right Alignment"),
                          [](FTDocument& d) { d.setParagraphAlignment(3); });
}

void FormattedText::changeLineSpacing(double spacing) {
    applyParagraphCommand(QStringLiteral("Line Spacing"),
                          [spacing](FTDocument& d) { d.setLineSpacing(spacing); });
}

void FormattedText::changeParagraphBackgroundColor() {
    applyParagraphCommand(QStringLiteral("Paragraph Color"), [](FTDocument& d) {
        std::shared_ptr<FTInsertionOffset> start, end;
        if (d.isSelected())
            d.getSelectionRange(start, end);
        else
            start = end = d.getInsertionOffset();
        d.changeParagraphBackgroundColor(start, end);
    });
}

void FormattedText::changeParagraphBackgroundColor(const Color& color) {
    applyParagraphCommand(QStringLiteral("Paragraph Color"), [&color](FTDocument& d) {
        std::shared_ptr<FTInsertionOffset> start, end;
        if (d.isSelected())
            d.getSelectionRange(start, end);
        else
            start = end = d.getInsertionOffset();
        d.changeParagraphBackgroundColor(start, end, color);
    });
}

void FormattedText::setParagraphStyle(FTInt styleId) {
    applyParagraphCommand(
        QStringLiteral("Paragraph Style"), [styleId](FTDocument& d) { d.setParagraphStyle(styleId); },
        true);
}

// ---- margins -----------------------------------------------------------------------------------------

bool FormattedText::isValidParagraphMargins(double leftMargin, double rightMargin,
                                            double firstIndent) const {
    if (!std::isfinite(leftMargin) || !std::isfinite(rightMargin) || !std::isfinite(firstIndent))
        return false;
    const FTDocument& d = requireDocument();
    const double L = d.getLeftMargin();
    const double textEnd = d.getPageWidth() - d.getRightMargin() - rightMargin;
    if (L + leftMargin >= textEnd) return false;
    if (L + firstIndent + leftMargin >= textEnd) return false;
    return L + firstIndent + leftMargin >= 0;
}

void FormattedText::changeParagraphMargins(const std::shared_ptr<FTParagraph>& paragraph,
                                           double firstIndent, double leftMargin, double rightMargin,
                                           double beforeSpace, double afterSpace) {
    if (ReadOnly) return;
    if (!paragraph) throwNilObject("paragraph");
    if (!isValidParagraphMargins(leftMargin, rightMargin, firstIndent)) return;
    FTDocument& d = requireDocument();
    const FTInt index = paragraph->getAbsoluteIndex();
    const bool inDocument = d.getParagraph(index) == paragraph;
    FTSegment before;
    before.addParagraph(*paragraph);
    if (inDocument) requireUndo().saveOriginalParagraph(QStringLiteral("Paragraph Margins"), index, index);
    setParagraphMargins(*paragraph, {firstIndent, leftMargin, rightMargin, beforeSpace, afterSpace});
    if (inDocument) requireUndo().saveNewParagraph();
    FTSegment after;
    after.addParagraph(*paragraph);
    if (!before.looksLike(after)) callTextChangedEvent();
    update(true, true);
}

void FormattedText::changeParagraphMargins(FTInt firstParagraph, FTInt lastParagraph, double firstIndent,
                                           double leftMargin, double rightMargin, double beforeSpace,
                                           double afterSpace) {
    if (ReadOnly) return;
    if (!isValidParagraphMargins(leftMargin, rightMargin, firstIndent)) return;
    FTDocument& d = requireDocument();
    // The paragraphs that exist from the first index on; the first missing one ends them.
    FTInt last = firstParagraph - 1;
    if (firstParagraph >= 0)
        while (last < lastParagraph && d.getParagraph(last + 1))
            ++last;
    if (last >= firstParagraph) {
        const FTSegment before = copyOf(d, firstParagraph, last);
        requireUndo().saveOriginalParagraph(QStringLiteral("Paragraph Margins"), firstParagraph, last);
        for (FTInt i = firstParagraph; i <= last; ++i)
            setParagraphMargins(*d.getParagraph(i), {firstIndent, leftMargin, rightMargin, beforeSpace, afterSpace});
        requireUndo().saveNewParagraph();
        if (!before.looksLike(copyOf(d, firstParagraph, last))) callTextChangedEvent();
    }
    update(true, true);
}
