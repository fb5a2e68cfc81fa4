#pragma once
// Steps of the page set-up and page structure.
//
// FTUndoMargins: the four page margins before and after a change (recorded around it:
// saveOriginalMargins, saveNewMargins). FTUndoPage: the page size likewise
// (saveOriginalPage, saveNewPage); its undo and redo also have the page background drawn
// again. FTUndoPageBreak ("Page Break"): a break inserted at startPosition, in place of a
// selection whose XML (content) and end it keeps (end null, content empty without one).

#include "formattedtext/FTUtilities.h"
#include "formattedtext/undo/FTUndoBase.h"

class FTUndoMargins : public FTUndoBase {
public:
    FTUndoMargins(FTUndoManager* manager, const QString& name, const FTUtilities::DisplayMargins& margins);
    void setNewContent(const FTUtilities::DisplayMargins& margins) { newMargins = margins; }
    void undo() override { apply(oldMargins); }
    void redo() override { apply(newMargins); }

    FTUtilities::DisplayMargins oldMargins;
    FTUtilities::DisplayMargins newMargins;

private:
    void apply(const FTUtilities::DisplayMargins& margins);
};

class FTUndoPage : public FTUndoBase {
public:
    FTUndoPage(FTUndoManager* manager, const QString& name, const FTUtilities::DocumentMargins& size);
    void setNewContent(const FTUtilities::DocumentMargins& size) { newDocMargins = size; }
    void undo() override { apply(oldDocMargins); }
    void redo() override { apply(newDocMargins); }

    FTUtilities::DocumentMargins oldDocMargins;
    FTUtilities::DocumentMargins newDocMargins;

private:
    void apply(const FTUtilities::DocumentMargins& size);
};

class FTUndoPageBreak : public FTUndoBase {
public:
    FTUndoPageBreak(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& start,
                    const std::shared_ptr<FTInsertionOffset>& end, const QString& removed);
    void undo() override;
    void redo() override;
    bool positionsExist(bool undoing) const override;
};
