// The control's undo and redo entry points and its recording of a selection before it is
// removed. The history itself is the manager's (undo/FTUndoManager.h).

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTKeptRange.h"
#include "formattedtext/undo/FTUndoManager.h"

bool FormattedText::isUndoActionAvailable() const { return !ReadOnly && mUndo && mUndo->isUndoable(); }

bool FormattedText::isRedoActionAvailable() const { return !ReadOnly && mUndo && mUndo->isRedoable(); }

void FormattedText::editUndoAction() {
    if (ReadOnly) return;
    hideAutoComplete();
    requireUndo().undo();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::editRedoAction() {
    if (ReadOnly) return;
    hideAutoComplete();
    requireUndo().redo();
    callTextChangedEvent();
    update(true, true);
    // As after the paste it makes again: the view follows the caret.
    scrollToCaret();
}

bool FormattedText::EditUndo_Action() {
    editUndoAction();
    return true;
}

bool FormattedText::EditRedo_Action() {
    editRedoAction();
    return true;
}

namespace {

// The selection's ends as a removal records them: a start past its paragraph's end (a
// selected paragraph mark) is taken back by one.
void recordedSelection(const FTDocument& d, std::shared_ptr<FTInsertionOffset>& start,
                       std::shared_ptr<FTInsertionOffset>& end) {
    d.getSelectionRange(start, end);
    if (const auto p = d.getParagraph(start->paragraph); p && start->offset > p->getLength())
        start->offset = std::max<FTInt>(start->offset - 1, 0);
}

}  // namespace

void FormattedText::saveUndoDelete(const QString& name) {
    FTDocument& d = requireDocument();
    if (!d.isSelected()) return;
    std::shared_ptr<FTInsertionOffset> start, end;
    recordedSelection(d, start, end);
    requireUndo().saveDelete(name, FTKeptRange::of(d, start, end), start, end);
}

std::shared_ptr<FTInsertionOffset> FormattedText::saveTypingOverSelection(const QString& text) {
    FTDocument& d = requireDocument();
    if (!d.isSelected()) return d.getInsertionOffset();
    std::shared_ptr<FTInsertionOffset> start, end;
    recordedSelection(d, start, end);
    // The text goes in where the selection starts.
    std::shared_ptr<FTInsertionOffset> at, unused;
    d.getSelectionRange(at, unused);
    // Over many lines of a code field the step takes the removed paragraphs themselves,
    // and the selection goes now; the insertion that follows finds none.
    if (requireUndo().saveTypingOverRemoving(text, start, end)) return at;
    requireUndo().saveTypingOver(text, start, end, FTKeptRange::of(d, start, end));
    return at;
}
