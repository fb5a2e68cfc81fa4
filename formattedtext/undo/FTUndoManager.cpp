#include "formattedtext/undo/FTUndoManager.h"

void FTUndoManager::appendItem(const std::shared_ptr<FTUndoBase>& item) {
    if (!item) return;
    undoStack.push_back(item);
    redoStack.clear();
}

void FTUndoManager::clear() {
    undoStack.clear();
    redoStack.clear();
}

QString FTUndoManager::getUndoName() const {
    return undoStack.empty() ? QString() : undoStack.back()->getUndoName();
}

QString FTUndoManager::getRedoName() const {
    return redoStack.empty() ? QString() : redoStack.back()->getUndoName();
}

void FTUndoManager::undo() {
    if (undoStack.empty()) return;
    auto item = undoStack.back();
    undoStack.pop_back();
    item->undo();
    redoStack.push_back(item);
}

void FTUndoManager::redo() {
    if (redoStack.empty()) return;
    auto item = redoStack.back();
    redoStack.pop_back();
    item->redo();
    undoStack.push_back(item);
}
