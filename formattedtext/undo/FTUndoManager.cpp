// The manager's stacks: pushing and appending with the empty typing step, the bound, undo
// and redo under held-off updates, names and availability, and the history emptied when
// the content changes outside it.

#include "formattedtext/undo/FTUndoManager.h"

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTInsertionOffset.h"
#include "formattedtext/FTInsertionPoint.h"
#include "formattedtext/FormattedText.h"
#include "formattedtext/undo/FTUndoTyping.h"
#include "platform/Exceptions.h"

namespace {

bool isEmptyTyping(const std::shared_ptr<UndoItemInterface>& item) {
    return item && dynamic_cast<FTUndoTyping*>(item.get()) && !item->isUndoable();
}

}  // namespace

FTUndoManager::FTUndoManager(FormattedText* control, FTInt limit) : mParentControl(control) {
    setStackLimit(limit == 0 ? 1 : limit);
}

FTUndoManager::~FTUndoManager() { dispose(); }

FTDocument& FTUndoManager::document() const {
    const auto d = mParentControl ? mParentControl->getDoc() : nullptr;
    if (!d) throwNilObject("document of the undo history");
    return *d;
}

// ---- the stacks ---------------------------------------------------------------------------------

std::shared_ptr<UndoItemInterface> FTUndoManager::peek(FTInt depth) const {
    if (depth < 0 || depth >= FTInt(undoStack.size())) return nullptr;
    return undoStack[undoStack.size() - 1 - size_t(depth)];
}

void FTUndoManager::pop() {
    if (!undoStack.empty()) undoStack.pop_back();
}

void FTUndoManager::push(const std::shared_ptr<UndoItemInterface>& item) {
    if (!item) return;
    if (const auto top = peek(0)) {
        top->finish();
        if (!top->isUndoable()) pop();
    }
    // The bound applies to the highest index: a limit of L keeps L + 1 steps.
    if (mStackLimit != -1 && !undoStack.empty() && FTInt(undoStack.size()) - 1 >= mStackLimit)
        undoStack.erase(undoStack.begin());
    undoStack.push_back(item);
}

void FTUndoManager::appendItem(const std::shared_ptr<UndoItemInterface>& item) {
    if (!item) return;
    if (const auto top = peek(0); top && !top->isUndoable()) pop();
    push(item);
    if (item->isUndoable()) redoStack.clear();
    newInsertionFlag = false;
    if (dynamic_cast<FTUndoTyping*>(item.get()) || document().isSelected()) return;
    // Whatever comes next (typing above all) starts a step of its own above this one.
    push(std::make_shared<FTUndoTyping>(this, document().getInsertionOffset()));
}

void FTUndoManager::setStackLimit(FTInt limit) {
    mStackLimit = limit < -1 ? -1 : limit;
    if (mStackLimit == -1) return;
    while (!undoStack.empty() && FTInt(undoStack.size()) - 1 > mStackLimit) undoStack.erase(undoStack.begin());
}

void FTUndoManager::clear() {
    undoStack.clear();
    redoStack.clear();
    startNewInsertion();
}

void FTUndoManager::dispose() {
    undoStack.clear();
    redoStack.clear();
}

void FTUndoManager::finishTop() {
    if (const auto top = peek(0)) top->finish();
}

void FTUndoManager::changedOutsideHistory() {
    if (mRecordingDepth == 0) clear();
}

// ---- names and availability -------------------------------------------------------------------------

QString FTUndoManager::getUndoName() const {
    auto top = peek(0);
    if (isEmptyTyping(top)) top = peek(1);
    return top ? top->getUndoName() : QString();
}

bool FTUndoManager::isUndoable() const {
    auto top = peek(0);
    if (isEmptyTyping(top)) top = peek(1);
    return top && top->isUndoable();
}

QString FTUndoManager::getRedoName() const { return redoStack.empty() ? QString() : redoStack.back()->getUndoName(); }

// ---- undo and redo ----------------------------------------------------------------------------------------

template <typename Step>
void FTUndoManager::applyStep(Step&& step) {
    FormattedText& control = *mParentControl;
    const bool previous = control.setInhibitUpdates(true);
    try {
        step();
    } catch (...) {
        // A step that failed half-way leaves positions nobody can trust.
        dispose();
        control.setInhibitUpdates(previous);
        control.update(true, true);
        throw;
    }
    control.setInhibitUpdates(previous);
    control.historyStepApplied();
    document().markDirtyParagraphsForSpellCheck();
    control.update(true, true);
}

void FTUndoManager::undo() {
    if (!mParentControl) return;
    // An empty typing step alone is nothing to undo; it stays as the history's floor.
    if (isEmptyTyping(peek(0))) {
        if (!peek(1)) return;
        pop();
    }
    if (undoStack.empty()) return;
    applyStep([&] {
        const auto item = undoStack.back();
        undoStack.pop_back();
        item->finish();
        if (!item->positionsExist(true)) {
            clear();
            return;
        }
        item->undo();
        if (item->isRedoable()) redoStack.push_back(item);
    });
}

void FTUndoManager::redo() {
    if (!mParentControl || redoStack.empty()) return;
    applyStep([&] {
        const auto item = redoStack.back();
        redoStack.pop_back();
        if (!item->positionsExist(false)) {
            clear();
            return;
        }
        item->redo();
        // Straight back: no finish of the step below, no bound, the redo stack kept.
        undoStack.push_back(item);
    });
}
