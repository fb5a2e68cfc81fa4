#pragma once
// One recorded step of the editor's undo history, as the manager (FTUndoManager.h) sees it
// (UndoItemInterface), and the base every step class derives from (FTUndoBase).
//
// A step keeps absolute positions (paragraph index, offset) and XML texts of the editor's
// format; it holds its control and document without owning them (FTBase's links) and its
// manager as a plain pointer: the manager owns its steps and outlives them.
//
// Positions a step keeps are its own copies, never the caller's objects. Before a step is
// undone or redone the manager asks positionsExist: a step whose positions no longer lie
// in the document is never applied elsewhere (the history is emptied instead).
//
// Steps select and delete their ranges through removeRange, which does not go through the
// selection (InhibitSelections cannot keep a step from removing what it must remove before
// it inserts); only the selection shown afterwards (selectRange) follows InhibitSelections.

#include "formattedtext/FTBase.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FTUndoManager;

class UndoItemInterface {
public:
    virtual ~UndoItemInterface() = default;
    // Closes the step: it will not be extended any more. Called on the top step before
    // another is pushed over it, and right before the step is undone.
    virtual void finish() = 0;
    // The step's name as the Edit menu shows it.
    virtual QString getUndoName() const = 0;
    // Whether the step, once undone, goes on the redo stack.
    virtual bool isRedoable() const = 0;
    // Whether the step holds a change (an empty typing step does not).
    virtual bool isUndoable() const = 0;
    virtual void redo() = 0;
    virtual void undo() = 0;
    // Whether every position the step would use (undoing or redoing) lies in the document.
    virtual bool positionsExist(bool undoing) const { return true; }
};

class FTUndoBase : public FTBase, public UndoItemInterface {
public:
    // Binds to the manager's control and that control's current document.
    FTUndoBase(FTUndoManager* manager, const QString& name);
    ~FTUndoBase() override;

    void finish() override {}
    QString getUndoName() const override { return undoName; }
    bool isRedoable() const override { return true; }
    bool isUndoable() const override { return true; }
    void redo() override {}
    void undo() override {}

    // What the step classes fill, each as its header says; the rest stays empty.
    QString content;
    std::shared_ptr<FTInsertionOffset> endPosition;
    FTInt length = 0;
    std::vector<std::shared_ptr<FTBase>> obj;
    std::shared_ptr<FTInsertionOffset> paragraphPosition;
    FTUndoManager* parent = nullptr;
    std::shared_ptr<FTInsertionOffset> startPosition;
    QString undoName;

    // ---- helpers of the step classes ----------------------------------------------------------
    // A copy of a position (null for none; an unset one stays unset).
    static std::shared_ptr<FTInsertionOffset> copyOf(const std::shared_ptr<FTInsertionOffset>& position);
    // Whether the position is set, its paragraph exists and its offset lies within it.
    static bool exists(const FTDocument& document, const std::shared_ptr<FTInsertionOffset>& position);
    // Removes start..end (any order) without touching the selection's machinery: the
    // selection and any picture resize mode end, the caret stands at the range's start.
    static void removeRange(FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                            const std::shared_ptr<FTInsertionOffset>& end);
    // Shows start..end as the selection (nothing while the control inhibits selections).
    static void selectRange(FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                            const std::shared_ptr<FTInsertionOffset>& end);
    // Runs remove with the paragraphs it takes out of the document moved into kept, in
    // order, instead of freed (FTDocument::setParagraphKeeper). True when exactly expected
    // of them were handed over; otherwise kept is emptied, as a step could not put back a
    // range it holds only part of.
    static bool removeKeeping(FTDocument& document, std::vector<std::shared_ptr<FTParagraph>>& kept,
                              size_t expected, const std::function<void()>& remove);
    // Puts a removed object back at the caret, as the deletion steps keep them: a paragraph
    // splits the caret's paragraph (the second half takes its attributes and tab stops, the
    // caret its start); any other item goes in as a copy (a picture not in resize mode) and
    // the caret moves behind it.
    static void restoreObject(FTDocument& document, const std::shared_ptr<FTBase>& object);
    // The item's document; NilObjectException when it is gone.
    FTDocument& document() const;
};
