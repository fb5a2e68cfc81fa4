// The owner's editing calls. The plain calls change the document without an undo step
// (outside a recorded action the history is emptied, since its positions went stale) and
// do not look at ReadOnly; insertTextWithUndo and insertPictureWithUndo record one "Paste"
// step, insertCustomObject a step of its caller's name, insertPageBreak a "Page Break".

#include "formattedtext/FormattedText.h"
#include "formattedtext/FormattedTextInputSupport.h"

#include "formattedtext/FTCustom.h"
#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTParagraph.h"
#include "formattedtext/FTTab.h"
#include "formattedtext/FTTextSearch.h"
#include "formattedtext/undo/FTKeptRange.h"
#include "formattedtext/undo/FTReplacedRange.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QCursor>

// Runs the given insertion as one "Paste" step through recordNamedInsertion, with the wait cursor
// shown meanwhile. On a read-only control it returns before the callback is called, so the plain
// calls wrapped in it need no check of their own.
void FormattedText::recordInsertion(const std::function<void()>& insert) {
    if (ReadOnly) return;
    const bool hadCursor = testAttribute(Qt::WA_SetCursor);
    const QCursor previous = cursor();
    setCursor(Qt::WaitCursor);
    // The destructor puts the cursor back on every way out, an exception from the insertion
    // included. Without a cursor of its own before, the widget gets unsetCursor, so that it
    // follows its parent's again instead of being pinned to a copy.
    struct Restore {
        QWidget& w;
        bool had;
        QCursor c;
        ~Restore() { had ? w.setCursor(c) : w.unsetCursor(); }
    } restore{*this, hadCursor, previous};
    recordNamedInsertion(QStringLiteral("Paste"), insert);
    callTextChangedEvent();
}

// Notes the range to be replaced, runs the callback inside a recorded action, then saves one step
// reaching from the start to the caret the callback left. The recorded action keeps the
// changedOutsideHistory calls of insertText or insertObject from emptying the history. ReadOnly is
// not looked at here; recordInsertion does that for its callers.
void FormattedText::recordNamedInsertion(const QString& undoName, const std::function<void()>& insert) {
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    history.finishTop();
    std::shared_ptr<FTInsertionOffset> start, end;
    FTReplacedRange replaced;
    if (d.isSelected()) {
        d.getSelectionRange(start, end);
        replaced = FTReplacedRange::of(d, start, end, history.keptParagraphRoom());
    } else {
        // Without a selection the replaced range is empty: both ends are the caret.
        start = d.getInsertionOffset();
        end = d.getInsertionOffset();
    }
    // Read before anything is removed or inserted, while the start paragraph still has its old
    // attributes.
    FTUtilities::ParagraphAttributes attributes;
    if (const auto p = d.getParagraph(start->paragraph)) attributes = p->getParagraphAttributes();
    // Over many lines of a code field the replaced paragraphs move into the step: the
    // selection goes now, and the insertion finds none to delete.
    const bool removedFirst = replaced.keepsParagraphs();
    // When no paragraphs are kept, remove is not called and removedWhole is true; false means only
    // that a removal was tried and stayed incomplete.
    const bool removedWhole = !removedFirst || replaced.remove(d, start, end, true, history.keptParagraphRoom());
    // Taken after the removal, so that a changed number afterwards can only come from the
    // insertion.
    const FTInt revision = d.getRevision();
    {
        FTUndoManager::RecordedAction action(history);
        insert();
    }
    if (removedFirst && removedWhole && d.getRevision() == revision) {
        // Nothing went in: the selection comes back as it stood, the step recorded as ever;
        // a colouring field colours its ends as after an undo, while they stand selected.
        replaced.putBack(d, start, end, false, false);
        // The content stands in the document again, so the step's record of it is taken afresh
        // from there.
        replaced = FTReplacedRange(FTKeptRange::of(d, start, end));
        d.selectSegment(start->clone(), end->clone());
        historyStepApplied();
    }
    // A caret left past its paragraph's end (content the document dropped) would make the
    // step's range reach into the next paragraph.
    const auto after = d.getInsertionOffset();
    if (const auto p = d.getParagraph(after->paragraph)) {
        // With a paragraph of length 5 and a caret at 7, beyond is 2 and the caret goes back to 5.
        // The start moves by the same amount but stops at 0.
        const FTInt beyond = after->offset - p->getLength();
        if (beyond > 0) {
            after->offset -= beyond;
            start->offset = std::max<FTInt>(0, start->offset - beyond);
        }
    }
    // This stands outside the recorded action, so the call empties the history, and no step is
    // saved for the insertion.
    if (!removedWhole) {
        // The removal kept only part of the replaced paragraphs: no step could bring them back.
        history.changedOutsideHistory();
        return;
    }
    // The inserted range is read from the document here, so the caret must already have been
    // pulled back into its paragraph.
    history.saveCustomInsertion(undoName, start, end, after, std::move(replaced), FTKeptRange::of(d, start, after),
                                attributes);
}

void FormattedText::insertText(const QString& text) {
    FTDocument& d = requireDocument();
    d.insertString(text);
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

// The lambda can hold the text by reference because recordInsertion calls it before returning.
void FormattedText::insertTextWithUndo(const QString& text) {
    recordInsertion([&] { insertText(text); });
}

// A count below 1 leaves the document and the history alone. A count of 3 inserts three tab
// objects but reports one text change.
void FormattedText::insertTab(FTInt count) {
    if (count < 1) return;
    FTDocument& d = requireDocument();
    for (FTInt i = 0; i < count; ++i) d.insertObject(std::make_shared<FTTab>(this, true));
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

// Without a selection it returns early, so a call that deletes nothing does not cost the user the
// undo history.
void FormattedText::deleteSelected() {
    FTDocument& d = requireDocument();
    if (!d.isSelected()) return;
    d.deleteSelected();
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

// Unlike deleteSelected this has no early return: the history is emptied and the change reported
// even if the document was already empty.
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

// A null position is ignored. Unlike selectSegment, this does not call update itself.
void FormattedText::setInsertionPoint(const std::shared_ptr<FTInsertionOffset>& position, bool recompute) {
    if (position) requireDocument().setInsertionPoint(position, recompute);
}

void FormattedText::setInsertionPoint(const std::shared_ptr<FTParagraph>& paragraph, FTInt offset, bool recompute) {
    if (paragraph) requireDocument().setInsertionPoint(paragraph, offset, recompute);
}

void FormattedText::setInsertionPoint(FTInt paragraph, FTInt offset, bool recompute) {
    requireDocument().setInsertionPoint(paragraph, offset, recompute);
}

void FormattedText::selectSegment(FTInt startParagraph, FTInt startOffset, FTInt endParagraph, FTInt endOffset) {
    requireDocument().selectSegment(startParagraph, startOffset, endParagraph, endOffset);
    update(true, true);
}

void FormattedText::insertPictureWithUndo(const QImage& image) {
    recordInsertion([&] { insertPicture(image); });
}

void FormattedText::insertObject(const std::shared_ptr<FTObject>& object) {
    if (!object) return;
    requireDocument().insertObject(object);
    requireUndo().changedOutsideHistory();
    callTextChangedEvent();
    update(true, true);
}

// The null check must come before recordNamedInsertion, which would otherwise handle the selection
// and save a step although insertObject puts nothing in.
void FormattedText::insertCustomObject(const std::shared_ptr<FTCustom>& object, const QString& undoName) {
    if (!object) return;
    recordNamedInsertion(undoName, [&] { insertObject(object); });
}

// Records its step directly instead of through recordNamedInsertion: the selection is removed
// first, the step is saved, and only then does the break go in at the start. ReadOnly is not
// looked at.
void FormattedText::insertPageBreak() {
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    history.finishTop();
    std::shared_ptr<FTInsertionOffset> start, end;
    QString removed;
    if (d.isSelected()) {
        d.getSelectionRange(start, end);
        // The XML has to be read before deleteSelected, since it is what the step keeps of the
        // removed content.
        removed = d.getXML(start, end);
        d.deleteSelected();
    } else {
        start = d.getInsertionOffset();
    }
    // Without a selection, end is still null and removed is empty.
    history.savePageBreak(start, end, removed);
    d.insertPageBreak(start);
    callTextChangedEvent();
    updatePages(true, true);
}

FTInt FormattedText::getWordCount() const { return requireDocument().getWordCount(); }

// Setting the present value again does nothing. On turning read-only, the resize selection of
// pictures is dropped too; the document may still be missing here, hence the check instead of
// requireDocument.
void FormattedText::setReadOnly(bool readOnly) {
    if (readOnly == ReadOnly) return;
    if (readOnly) {
        setVisibleCursorState(true);
        if (mDoc) mDoc->deselectResizePictures();
    }
    ReadOnly = readOnly;
    updateFull();
}

// An empty search text finds nothing and leaves foundStart and foundEnd as the caller passed them.
bool FormattedText::search(const QString& text, std::shared_ptr<FTInsertionOffset> start,
                           std::shared_ptr<FTInsertionOffset> end, std::shared_ptr<FTInsertionOffset>& foundStart,
                           std::shared_ptr<FTInsertionOffset>& foundEnd) {
    if (text.isEmpty()) return false;
    return FTTextSearch::find(requireDocument(), text, std::move(start), std::move(end), foundStart, foundEnd);
}

// The history is handed to the search along with the document, and the view is updated only when
// the search returns true. An empty search text returns before either is touched.
void FormattedText::replaceAll(const QString& find, const QString& replacement, std::shared_ptr<FTInsertionOffset> start,
                               std::shared_ptr<FTInsertionOffset> end) {
    if (find.isEmpty()) return;
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    if (FTTextSearch::replaceAll(d, history, find, replacement, std::move(start), std::move(end))) update(true, true);
}
