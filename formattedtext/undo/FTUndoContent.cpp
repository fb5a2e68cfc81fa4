#include "formattedtext/undo/FTUndoContent.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FormattedText.h"

FTUndoContent::FTUndoContent(FormattedText* control, const QString& name,
                             const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end, const QString& before,
                             const QString& after)
    : FTUndoBase(control),
      startOffset(start ? start->clone() : nullptr),
      endOffset(end ? end->clone() : nullptr),
      contentBefore(before),
      contentAfter(after) {
    undoName = name;
}

FTUndoParagraph::FTUndoParagraph(FormattedText* control, const QString& name, FTInt first, FTInt last)
    : FTUndoBase(control), firstParagraph(first), lastParagraph(last) {
    undoName = name;
    contentBefore = currentContent();
}

QString FTUndoParagraph::currentContent() const {
    const auto d = getControl() ? getControl()->getDoc() : nullptr;
    const auto last = d ? d->getParagraph(lastParagraph) : nullptr;
    if (!d || !last || !d->getParagraph(firstParagraph)) return QString();
    return d->getXML(d->newInsertionOffset(firstParagraph, 0),
                     d->newInsertionOffset(lastParagraph, last->getLength()));
}

// ---- the manager's side ------------------------------------------------------------------------

void FTUndoManager::saveContent(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                                const std::shared_ptr<FTInsertionOffset>& end, const QString& before,
                                const QString& after) {
    appendItem(std::make_shared<FTUndoContent>(control, name, start, end, before, after));
}

void FTUndoManager::saveOriginalParagraph(const QString& name, FTInt firstParagraph, FTInt lastParagraph) {
    appendItem(std::make_shared<FTUndoParagraph>(control, name, firstParagraph, lastParagraph));
}

void FTUndoManager::saveOriginalParagraph(const QString& name) {
    const auto d = control ? control->getDoc() : nullptr;
    FTInt first = 0, last = 0;
    if (d) d->getSelectedParagraphIndexes(first, last);
    saveOriginalParagraph(name, first, last);
}

void FTUndoManager::saveNewParagraph() {
    for (auto it = undoStack.rbegin(); it != undoStack.rend() && it - undoStack.rbegin() < 2; ++it) {
        if (auto* record = dynamic_cast<FTUndoParagraph*>(it->get())) {
            record->contentAfter = record->currentContent();
            record->closed = true;
            return;
        }
    }
}
