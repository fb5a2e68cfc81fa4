#pragma once
// Undo and redo of the editor: a history of undo items, each able to undo and redo one
// recorded step, with typing coalesced into spans. The item classes (typing, deletion,
// content, paragraphs, page and margins, paste and drop, picture size) join this folder
// with the undo layer; here is the history they live in.

#include "formattedtext/FTBase.h"

#include <QString>
#include <memory>
#include <vector>

// Base of every undo item: its name as the Edit menu shows it, and the two directions.
class FTUndoBase : public FTBase {
public:
    using FTBase::FTBase;
    virtual void undo() = 0;
    virtual void redo() = 0;
    QString getUndoName() const { return undoName; }

    QString undoName;
};

class FTUndoManager {
public:
    explicit FTUndoManager(FormattedText* control) : control(control) {}

    // Appends a recorded step and forgets what could be redone.
    void appendItem(const std::shared_ptr<FTUndoBase>& item);
    void clear();
    bool canUndo() const { return !undoStack.empty(); }
    bool canRedo() const { return !redoStack.empty(); }
    // The name of the step that would be undone (empty when there is none).
    QString getUndoName() const;
    QString getRedoName() const;
    void undo();
    void redo();

    FormattedText* control;
    std::vector<std::shared_ptr<FTUndoBase>> undoStack;
    std::vector<std::shared_ptr<FTUndoBase>> redoStack;
};
