#pragma once
// The undo history of one editor control: an undo stack and a redo stack of recorded steps
// (UndoItemInterface, FTUndoBase.h), the save operations through which the control records
// its edits, and undo and redo of the most recent step.
//
// Recording: every path of the control that changes the document reports the change through
// one save operation (or one pair, before and after); the operation either extends or
// completes the step recorded just before (typing, runs of Backspace or Delete, the second
// half of a pair) or builds a step and hands it to appendItem. Only the manager puts steps on
// its stacks.
//
// States and invariants:
// - Once the control is open the undo stack is never empty: clear leaves an empty typing step
//   (FTUndoTyping, not undoable) at the document's start. After any step recorded while
//   nothing is selected (other than typing) an empty typing step lies on top of it; the next
//   save operation or undo removes it, and names and availability look past it.
// - The undo stack holds at most stackLimit + 1 steps (the oldest go first); -1 is no bound.
//   The redo stack has no bound; it is emptied whenever a change is recorded, typing
//   included. Moving the caret alone (startNewInsertion) keeps it.
// - Steps move between the stacks only by undo (to the redo stack) and redo (back), strictly
//   in reverse order of recording, so their absolute positions stay valid. A step whose
//   positions no longer exist changes nothing and empties both stacks.
// - A change of the content outside a recorded action (changedOutsideHistory: the owner's
//   plain insertion and deletion calls) empties both stacks; inside one (RecordedAction, the
//   frame of a paste or a drop) it does not.
//
// Limits: the default bound is kDefaultLimit (128) steps; a step keeps whole XML texts of
// the ranges it covers, nothing shared or compressed (plain text in a code field, where
// typing or pasting over many lines keeps the replaced paragraphs themselves,
// FTReplacedRange.h, and an undone paste the inserted ones, FTUndoPaste.h, within
// kKeptParagraphBudget); a keystroke costs a copy of one
// position, its text is written as XML once, when its span is completed.
//
// Undo and redo hold off the control's updates while the step runs, then have the
// document recomposed and the control drawn once.

#include "formattedtext/FTForward.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/undo/FTReplacedRange.h"

#include <QString>
#include <memory>
#include <vector>

class FTKeptRange;
class UndoItemInterface;

class FTUndoManager {
public:
    static constexpr FTInt kDefaultLimit = 128;

    // limit as setStackLimit takes it, 0 taken as 1.
    FTUndoManager(FormattedText* control, FTInt limit = kDefaultLimit);
    ~FTUndoManager();
    FTUndoManager(const FTUndoManager&) = delete;
    FTUndoManager& operator=(const FTUndoManager&) = delete;

    // ---- the stacks --------------------------------------------------------------------------
    // Below -1 means -1 (no bound); the oldest steps beyond the bound go at once.
    void setStackLimit(FTInt limit);
    FTInt getStackLimit() const { return mStackLimit; }
    // Records a new step (nothing for null): see the header comment.
    void appendItem(const std::shared_ptr<UndoItemInterface>& item);
    // Reverts the most recent step (nothing when there is none).
    void undo();
    // Applies the most recently undone step again (nothing when there is none).
    void redo();
    bool isUndoable() const;
    bool isRedoable() const { return !redoStack.empty(); }
    // The names of the steps undo and redo would take; empty when there is none.
    QString getUndoName() const;
    QString getRedoName() const;
    // Empties both stacks and puts an empty typing step at the document's start.
    void clear();
    // Empties both stacks; nothing else (the control is closing).
    void dispose();
    FormattedText* getControl() const { return mParentControl; }
    // The control's current document; NilObjectException without one.
    FTDocument& document() const;

    // ---- typing (FTUndoTyping.cpp) ---------------------------------------------------------------
    // One keystroke or one stretch of inserted text, before it goes in at offset: extends the
    // typing step on top while the text continues it, else starts a new one there. A single
    // carriage return is a Return; any other text is one insertion of its length (in
    // characters, after the preparation typed text gets), undone whole.
    void saveTyping(const QString& text, const std::shared_ptr<FTInsertionOffset>& offset);
    // Text typed over the selection start..end, before the selection goes: one step that
    // keeps what it replaces (undo brings the selection back). Empty text: the selection
    // is only removed (a step named "Typing" all the same).
    void saveTypingOver(const QString& text, const std::shared_ptr<FTInsertionOffset>& start,
                        const std::shared_ptr<FTInsertionOffset>& end, const FTKeptRange& replaced);
    // saveTypingOver for the selection start..end (as a removal records it) where the step
    // may keep the paragraphs inside it (FTKeptRange::canKeepParagraphsBetween): records
    // the step and removes the selection at once, its inner paragraphs moving into the
    // step. False, with nothing recorded or removed, where it may not.
    // Kept paragraphs cost their items' and lines' memory (a coloured, laid-out line of 50
    // characters about 3.5 KB, some 35 times its text): the steps of both stacks together
    // keep at most this many; past it a step keeps text as any other.
    static constexpr FTInt kKeptParagraphBudget = 25000;
    bool saveTypingOverRemoving(const QString& text, const std::shared_ptr<FTInsertionOffset>& start,
                                const std::shared_ptr<FTInsertionOffset>& end);
    // The paragraphs the steps of both stacks hold now: a replaced range's while it is out of
    // the document (FTReplacedRange), an undone paste's inserted ones. Each removal that
    // would move paragraphs into a step decides again whether they fit.
    FTInt keptParagraphCount() const;
    // How many more fit: kKeptParagraphBudget less keptParagraphCount.
    FTInt keptParagraphRoom() const { return kKeptParagraphBudget - keptParagraphCount(); }
    // Closes the current typing step and puts an empty one at offset (none: the start).
    void startNewInsertion(const std::shared_ptr<FTInsertionOffset>& offset);
    void startNewInsertion();

    // ---- deletions (FTUndoDeletion.cpp) -----------------------------------------------------------
    // Right after Backspace (Delete) removed one character, item or paragraph break: removed
    // is the copy the control took of it, caret the document's caret. Runs of either key
    // form one step.
    void saveBackspace(const std::shared_ptr<FTBase>& removed, const std::shared_ptr<FTInsertionPoint>& caret);
    void saveForwardDelete(const std::shared_ptr<FTBase>& removed, const std::shared_ptr<FTInsertionPoint>& caret);
    // Before a range is removed: what is kept of it (FTKeptRange.h; a text is XML) and its
    // ends (FormattedText::saveUndoDelete).
    void saveDelete(const QString& name, const QString& content, const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end);
    void saveDelete(const QString& name, const FTKeptRange& content, const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end);

    // ---- content and paragraphs (FTUndoContent.cpp) --------------------------------------------
    // A change of the characters of start..end that keeps its length: the range's XML text
    // before and after it.
    void saveContent(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                     const std::shared_ptr<FTInsertionOffset>& end, const QString& before, const QString& after);
    // Before a change of paragraph attributes: the whole paragraphs of the selection, else
    // the caret's paragraph; or the paragraphs first..last (each existing).
    void saveOriginalParagraph(const QString& name);
    void saveOriginalParagraph(const QString& name, FTInt firstParagraph, FTInt lastParagraph);
    // After it: the same paragraphs as they are now (nothing when the top step, or the one
    // below it, is no paragraph step).
    void saveNewParagraph();

    // ---- page set-up (FTUndoPage.cpp) -----------------------------------------------------------
    // Pairs around a change of the page margins ("Margins") and the page size ("Page Size").
    void saveOriginalMargins(const QString& name);
    void saveNewMargins();
    void saveOriginalPage(const QString& name);
    void saveNewPage();
    // After a selection (start..end, content its XML) was removed, or at the caret (end null,
    // content empty), before a page break goes in at start.
    void savePageBreak(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end,
                       const QString& content);

    // ---- insertions (FTUndoPaste.cpp) -------------------------------------------------------------
    // After content replaced the selection start..end (both the caret when nothing was
    // selected): the caret afterwards, the replaced and the inserted XML, and the attributes
    // start's paragraph had before.
    void savePaste(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end,
                   const std::shared_ptr<FTInsertionOffset>& after, const QString& replaced,
                   const QString& inserted, const FTUtilities::ParagraphAttributes& attributes);
    void saveCustomInsertion(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end,
                             const std::shared_ptr<FTInsertionOffset>& after, const QString& replaced,
                             const QString& inserted, const FTUtilities::ParagraphAttributes& attributes);
    // The same with what the control kept of both ranges (FTKeptRange.h); the replaced
    // range may hold its inner paragraphs, removed before the insertion (FTReplacedRange.h).
    void saveCustomInsertion(const QString& name, const std::shared_ptr<FTInsertionOffset>& start,
                             const std::shared_ptr<FTInsertionOffset>& end,
                             const std::shared_ptr<FTInsertionOffset>& after, FTReplacedRange replaced,
                             const FTKeptRange& inserted, const FTUtilities::ParagraphAttributes& attributes);
    // After dropped content went in at start..end; the selection as it stood at the drop.
    void saveDrop(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end,
                  const QString& dropped, const std::shared_ptr<FTInsertionOffset>& selectionStart,
                  const std::shared_ptr<FTInsertionOffset>& selectionEnd);
    // After the selection moved from oldStart to newStart..newEnd; the attributes of the
    // paragraphs that held its start and its end before the move.
    void saveMove(const std::shared_ptr<FTInsertionOffset>& oldStart, const std::shared_ptr<FTInsertionOffset>& newStart,
                  const std::shared_ptr<FTInsertionOffset>& newEnd, const QString& moved,
                  const FTUtilities::ParagraphAttributes& firstAttributes,
                  const FTUtilities::ParagraphAttributes& lastAttributes);

    // ---- pictures (FTUndoImage.cpp) ---------------------------------------------------------------
    // A picture's size changed; position is just after the picture. Sizes of 0 or less and
    // an unchanged size record nothing.
    void saveImageChange(const std::shared_ptr<FTInsertionOffset>& position, FTInt oldWidth, FTInt oldHeight,
                         FTInt newWidth, FTInt newHeight);

    // ---- changes made outside the history ---------------------------------------------------------
    // Held by a recorded action that uses the control's plain calls (a paste frame, a drop):
    // their changes are recorded by the action's own step.
    class RecordedAction {
    public:
        explicit RecordedAction(FTUndoManager& manager) : mManager(manager) { ++mManager.mRecordingDepth; }
        ~RecordedAction() { --mManager.mRecordingDepth; }
        RecordedAction(const RecordedAction&) = delete;
        RecordedAction& operator=(const RecordedAction&) = delete;

    private:
        FTUndoManager& mManager;
    };
    // The content changed through a call that records no step: outside a recorded action
    // the recorded positions are stale, and both stacks are emptied.
    void changedOutsideHistory();

    // ---- recording after the change -------------------------------------------------------------
    // Closes the step on top (a typing step writes its text down). Callers whose save
    // operation comes after their change (the formatting commands, pastes, drops, moves,
    // picture sizes) call it before changing anything, so that the step below never
    // records the change as its own.
    void finishTop();

    // ---- the stacks themselves ------------------------------------------------------------------
    // The step depth places below the top (0: the top); null when there is none.
    std::shared_ptr<UndoItemInterface> peek(FTInt depth) const;
    // Removes the top step (nothing when empty).
    void pop();
    // Finishes the top (dropping it when it holds nothing), keeps the bound, pushes item.
    void push(const std::shared_ptr<UndoItemInterface>& item);

    // Set by startNewInsertion once its typing step is on top, cleared by every appendItem:
    // a Backspace or Delete run does not go on over it.
    bool newInsertionFlag = false;
    std::vector<std::shared_ptr<UndoItemInterface>> undoStack;  // the last is the top
    std::vector<std::shared_ptr<UndoItemInterface>> redoStack;

private:
    // Holds the control's updates off while a step runs, then recomposes and draws once.
    template <typename Step>
    void applyStep(Step&& step);
    // saveTyping and saveTypingOver: replacedEnd null when nothing is replaced.
    void saveTyping(const QString& text, const std::shared_ptr<FTInsertionOffset>& offset,
                    const std::shared_ptr<FTInsertionOffset>& replacedEnd, FTReplacedRange replaced);
    // saveBackspace and saveForwardDelete.
    template <typename Item>
    void saveRemoval(const std::shared_ptr<FTBase>& removed, const std::shared_ptr<FTInsertionPoint>& caret);
    FormattedText* mParentControl;
    FTInt mStackLimit = kDefaultLimit;
    int mRecordingDepth = 0;
};
