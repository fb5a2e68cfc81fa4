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
#include "formattedtext/undo/FTKeptRange.h"
#include "formattedtext/undo/FTReplacedRange.h"
#include "formattedtext/undo/FTUndoManager.h"

#include <QCursor>

void FormattedText::recordInsertion(const std::function<void()>& insert) {
    if (ReadOnly) return;
    const bool hadCursor = testAttribute(Qt::WA_SetCursor);
    const QCursor previous = cursor();
    setCursor(Qt::WaitCursor);
    struct Restore {
        QWidget& w;
        bool had;
        QCursor c;
        ~Restore() { had ? w.setCursor(c) : w.unsetCursor(); }
    } restore{*this, hadCursor, previous};
    recordNamedInsertion(QStringLiteral("Paste"), insert);
    callTextChangedEvent();
}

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
        start = d.getInsertionOffset();
        end = d.getInsertionOffset();
    }
    FTUtilities::ParagraphAttributes attributes;
    if (const auto p = d.getParagraph(start->paragraph)) attributes = p->getParagraphAttributes();
    // Over many lines of a code field the replaced paragraphs move into the step: the
    // selection goes now, and the insertion finds none to delete.
    const bool removedFirst = replaced.keepsParagraphs();
    const bool removedWhole = !removedFirst || replaced.remove(d, start, end, true, history.keptParagraphRoom());
    const FTInt revision = d.getRevision();
    {
        FTUndoManager::RecordedAction action(history);
        insert();
    }
    if (removedFirst && removedWhole && d.getRevision() == revision) {
        // Nothing went in: the selection comes back as it stood, the step recorded as ever;
        // a colouring field colours its ends as after an undo, while they stand selected.
        replaced.putBack(d, start, end, false, false);
        replaced = FTReplacedRange(FTKeptRange::of(d, start, end));
        d.selectSegment(start->clone(), end->clone());
        historyStepApplied();
    }
    // A caret left past its paragraph's end (content the document dropped) would make the
    // step's range reach into the next paragraph.
    const auto after = d.getInsertionOffset();
    if (const auto p = d.getParagraph(after->paragraph)) {
        const FTInt beyond = after->offset - p->getLength();
        if (beyond > 0) {
            after->offset -= beyond;
            start->offset = std::max<FTInt>(0, start->offset - beyond);
        }
    }
    if (!removedWhole) {
        // The removal kept only part of the replaced paragraphs: no step could bring them back.
        history.changedOutsideHistory();
        return;
    }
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

void FormattedText::insertTextWithUndo(const QString& text) {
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

void FormattedText::insertCustomObject(const std::shared_ptr<FTCustom>& object, const QString& undoName) {
    if (!object) return;
    recordNamedInsertion(undoName, [&] { insertObject(object); });
}

void FormattedText::insertPageBreak() {
    FTDocument& d = requireDocument();
    FTUndoManager& history = requireUndo();
    history.finishTop();
    std::shared_ptr<FTInsertionOffset> start, end;
    QString removed;
    if (d.isSelected()) {
        d.getSelectionRange(start, end);
        removed = d.getXML(start, end);
        d.deleteSelected();
    } else {
        start = d.getInsertionOffset();
    }
    history.savePageBreak(start, end, removed);
    d.insertPageBreak(start);
    callTextChangedEvent();
    updatePages(true, true);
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

namespace {
// The range's defaults: the document's start and end.
void defaultRange(FTDocument& d, std::shared_ptr<FTInsertionOffset>& start, std::shared_ptr<FTInsertionOffset>& end) {
    const auto self = d.getInsertionOffset()->doc.lock();
    if (!start) start = std::make_shared<FTInsertionOffset>(self, 0, 0, false);
    if (!end) {
        const FTInt last = d.getParagraphCount() - 1;
        end = std::make_shared<FTInsertionOffset>(self, last, d.getParagraph(last)->getLength(), false);
    }
}
}  // namespace

bool FormattedText::search(const QString& text, std::shared_ptr<FTInsertionOffset> start,
                           std::shared_ptr<FTInsertionOffset> end, std::shared_ptr<FTInsertionOffset>& foundStart,
                           std::shared_ptr<FTInsertionOffset>& foundEnd) {
    if (text.isEmpty()) return false;
    FTDocument& d = requireDocument();
    defaultRange(d, start, end);
    if (start->compare(end.get()) >= 0) return false;
    const FTInt length = FTInt(text.size());
    for (FTInt p = start->paragraph; p <= end->paragraph && p < d.getParagraphCount(); ++p) {
        const QString content = d.getParagraph(p)->getText(true);
        const qsizetype w = content.indexOf(text, p == start->paragraph ? start->offset : 0);
        if (w < 0) continue;
        if (p == end->paragraph && w + length > end->offset) break;
        foundStart = d.newInsertionOffset(p, w);
        foundEnd = d.newInsertionOffset(p, w + length);
        return true;
    }
    foundStart.reset();
    foundEnd.reset();
    return false;
}

void FormattedText::replaceAll(const QString& find, const QString& replacement, std::shared_ptr<FTInsertionOffset> start,
                               std::shared_ptr<FTInsertionOffset> end) {
    if (find.isEmpty()) return;
    FTDocument& d = requireDocument();
    defaultRange(d, start, end);
    if (start->compare(end.get()) >= 0) return;
    FTUndoManager& history = requireUndo();
    history.finishTop();
    // The whole paragraphs of the range are recorded as one step.
    const FTInt first = start->paragraph, last = std::min(end->paragraph, d.getParagraphCount() - 1);
    const auto blockStart = d.newInsertionOffset(first, 0);
    const auto blockEnd = d.newInsertionOffset(last, d.getParagraph(last)->getLength());
    const QString before = d.getXML(blockStart, blockEnd);
    FTUtilities::ParagraphAttributes attributes = d.getParagraph(first)->getParagraphAttributes();
    const FTInt findLength = FTInt(find.size()), replacementLength = FTInt(replacement.size());
    FTInt endOffset = end->offset;
    bool changed = false;
    {
        FTUndoManager::RecordedAction action(history);
        for (FTInt p = first; p <= last; ++p) {
            FTInt from = p == first ? start->offset : 0;
            for (;;) {
                const QString content = d.getParagraph(p)->getText(true);
                const qsizetype w = content.indexOf(find, from);
                if (w < 0 || (p == last && w + findLength > endOffset)) break;
                d.selectSegment(p, w, p, w + findLength);
                d.insertString(replacement);
                changed = true;
                if (p == last) endOffset += replacementLength - findLength;
                from = w + replacementLength;
            }
        }
    }
    if (changed) {
        const auto after = d.newInsertionOffset(last, d.getParagraph(last)->getLength());
        history.saveCustomInsertion(QStringLiteral("Replace All"), blockStart, blockEnd, after, before,
                                    d.getXML(blockStart, after), attributes);
    }
    update(true, true);
}
