// The control's undo and redo entry points and its recording of a selection before it is
// removed. The history itself is the manager's (undo/FTUndoManager.h).

#include "formattedtext/FormattedText.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/undo/FTUndoManager.h"

bool FormattedText::isUndoActionAvailable() const { return !ReadOnly && undo && undo->isUndoable(); }

bool FormattedText::isRedoActionAvailable() const { return !ReadOnly && undo && undo->isRedoable(); }

void FormattedText::editUndoAction() {
    if (ReadOnly) return;
    requireUndo().undo();
    callTextChangedEvent();
    update(true, true);
}

void FormattedText::editRedoAction() {
    if (ReadOnly) return;
    requireUndo().redo();
    callTextChangedEvent();
    update(true, true);
}

bool FormattedText::_EditUndo_Action() {
    editUndoAction();
    return true;
}

bool FormattedText::_EditRedo_Action() {
    editRedoAction();
    return true;
}

void FormattedText::saveUndoDelete(const QString& name) {
    FTDocument& d = requireDocument();
    if (!d.isSelected()) return;
    std::shared_ptr<FTInsertionOffset> start, end;
    d.getSelectionRange(start, end);
    if (const auto p = d.getParagraph(start->paragraph); p && start->offset > p->getLength())
        start->offset = std::max<FTInt>(start->offset - 1, 0);
    requireUndo().saveDelete(name, d.getXML(start, end), start, end);
}
