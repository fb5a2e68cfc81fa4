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

    // ---- records of the formatting commands ------------------------------------------------
    // A content record: the range's XML text before and after a change of its characters.
    void saveContent(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                     const std::shared_ptr<FTInsertionOffset>& end, const QString& before,
                     const QString& after);
    // Opens a paragraph record holding the paragraphs first..last (whole) as they are now;
    // saveNewParagraph closes it with them as they are after the change.
    void saveOriginalParagraph(const QString& name, FTInt firstParagraph, FTInt lastParagraph);
    // The same for the paragraphs of the selection, else the caret's paragraph.
    void saveOriginalParagraph(const QString& name);
    // Closes the open paragraph record (the top one, or the one below it); nothing when
    // neither is a paragraph record.
    void saveNewParagraph();

    FormattedText* control;
    std::vector<std::shared_ptr<FTUndoBase>> undoStack;
    std::vector<std::shared_ptr<FTUndoBase>> redoStack;
};
