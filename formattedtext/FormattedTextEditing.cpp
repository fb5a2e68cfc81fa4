// The owner's editing calls. The plain calls change the document without an undo step
// (outside a recorded action the history is emptied, since its positions went stale) and
// do not look at ReadOnly; InsertTextWithUndo records one "Paste" step.

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QCursor>

void FormattedText::recordInsertion(const std::function<void()>& insert) {
    if (ReadOnly) return;
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    const bool hadCursor = testAttribute(Qt::WA_SetCursor);
    const QCursor previous = cursor();
    setCursor(Qt::WaitCursor);
    struct Restore {
        QWidget& w;
        bool had;
        QCursor c;
        ~Restore() { had ? w.setCursor(c) : w.unsetCursor(); }
    } restore{*this, hadCursor, previous};
    history.finishTop();
    std::shared_ptr<FTInsertionOffset> start, end;
    const QString replaced = d.getSelectedXML(start, end);
    FTUtilities::ParagraphAttributes attributes;
    if (const auto p = d.getParagraph(start->paragraph)) attributes = p->getParagraphAttributes();
    {
        FTUndoManager::RecordedAction action(history);
        insert();
    }
    const auto after = d.getInsertionOffset();
    if (const auto p = d.getParagraph(after->paragraph)) {
        const FTInt beyond = after->offset - p->getLength();
        if (beyond > 0) {
            after->offset -= beyond;
            start->offset = std::max<FTInt>(0, start->offset - beyond);
        }
    }
    history.savePaste(start, end, after, replaced, d.getXML(start, after), attributes);
    callTextChangedEvent();
}

void FormattedText::insertText(const QString& text) {
    FTDocument& d = requireDocument();
    d.insertString(text);
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::InsertTextWithUndo(const QString& text) {
    recordInsertion([&] { insertText(text); });
}

void FormattedText::insertTab(FTInt count) {
    if (count < 1) return;
    FTDocument& d = requireDocument();
    for (FTInt i = 0; i < count; ++i) d.insertObject(std::make_shared<FTTab>(this, true));
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::deleteSelected() {
    FTDocument& d = requireDocument();
    if (!d.isSelected()) return;
    d.deleteSelected();
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::deleteAll() {
    FTDocument& d = requireDocument();
    d.deleteAll();
    setStyleBinding(nullptr);
    requireUndo().changedOutsideHistory();
    vScrollTo(0);
    callTextChangedEvent();
    updateFull();
}

void FormattedText::selectAll() {
    requireDocument().selectAll();
    update(true, true);
}

void FormattedText::deselectAll() {
    FTDocument& d = requireDocument();
    if (!d.isSelected()) return;
    d.deselectAll();
    update(true, true);
}

void FormattedText::selectSegment(const std::shared_ptr<FTInsertionOffset>& start,
                                  const std::shared_ptr<FTInsertionOffset>& end) {
    requireDocument().selectSegment(start, end);
    update(true, true);
}

void FormattedText::setInsertionPoint(const std::shared_ptr<FTInsertionOffset>& position, bool recompute) {
    if (position) requireDocument().setInsertionPoint(position, recompute);
}

void FormattedText::moveCaretToBeginning() { requireDocument().setInsertionPoint(0, 0, true); }

FTInt FormattedText::getWordCount() const { return requireDocument().getWordCount(); }

void FormattedText::setReadOnly(bool readOnly) {
    if (readOnly == ReadOnly) return;
    if (readOnly) {
        setVisibleCursorState(true);
        if (doc) doc->deselectResizePictures();
    }
    ReadOnly = readOnly;
    updateFull();
}
