#pragma once
// Steps that put content into the document.
//
// FTUndoPaste ("Paste", or the caller's name for a custom insertion): content that replaced
// the selection startPosition..endPosition (equal without one) and ended at newOffset; keeps
// the replaced range (selectedContent, empty without a selection), the inserted range
// (newContent), each as text in a plain-text field and as XML otherwise (FTKeptRange.h),
// and the attributes start's paragraph had (firstPa). Undo removes the inserted
// content and puts the replaced back, selected; redo does the reverse and leaves the caret
// after what it inserted, nothing selected, as the insertion did.
// A replaced range over three paragraphs or more of a plain-text owner keeps its inner
// paragraphs themselves while the paste stands (FTReplacedRange.h; the control removes it
// before the insertion): undo puts them back, redo takes them out again.
// In a plain-text owner, undoing content over three paragraphs or more moves its inner
// paragraphs into the step (insertedParagraphs) instead of freeing them, and newContent
// becomes the text of its two ends (FTKeptRange::endsOf); redo puts the ends in and the
// paragraphs back between them, neither parsed nor coloured again. Only while the
// history's budget of kept paragraphs allows (FTUndoManager::kKeptParagraphBudget,
// decided at each undo); otherwise the step keeps the inserted content as text.
//
// FTUndoDrop ("Drop"): dropped content at startPosition..endPosition (content its XML); the
// selection at the drop is only kept (selectStart, selectEnd). Undo removes the range, redo
// inserts the XML again at its start.
//
// FTUndoMove ("Move"): the selection dragged from startPosition to selectStart..selectEnd,
// with the attributes of the paragraphs at both ends of both places. Undo and redo each
// remove the content from one place before inserting it at the other; undo sets
// endPosition, where the content ends at its old place.

#include "formattedtext/FTUtilities.h"
#include "formattedtext/undo/FTKeptRange.h"
#include "formattedtext/undo/FTReplacedRange.h"
#include "formattedtext/undo/FTUndoBase.h"

#include <memory>
#include <vector>

class FTUndoPaste : public FTUndoBase {
public:
    FTUndoPaste(const QString& name, FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& start,
                const std::shared_ptr<FTInsertionOffset>& end, const std::shared_ptr<FTInsertionOffset>& after,
                FTReplacedRange replaced, const FTKeptRange& inserted,
                const FTUtilities::ParagraphAttributes& attributes);
    void undo() override;
    void redo() override;
    bool positionsExist(bool undoing) const override;

    FTUtilities::ParagraphAttributes firstPa;
    FTKeptRange newContent;
    std::shared_ptr<FTInsertionOffset> newOffset;
    FTReplacedRange selectedContent;
    // See the header comment: set while newContent holds only the ends; the paragraphs
    // are held from an undo to the next redo.
    bool keepsParagraphs = false;
    std::vector<std::shared_ptr<FTParagraph>> insertedParagraphs;
    // The layout their lines were made under.
    FTDocument::LineLayout insertedUnder;

private:
    // Removes the inserted content for undo, its inner paragraphs kept where allowed.
    void removeInserted(FTDocument& document);
    bool mLost = false;
};

class FTUndoDrop : public FTUndoBase {
public:
    FTUndoDrop(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& start,
               const std::shared_ptr<FTInsertionOffset>& end, const QString& dropped,
               const std::shared_ptr<FTInsertionOffset>& selectionStart,
               const std::shared_ptr<FTInsertionOffset>& selectionEnd);
    void undo() override;
    void redo() override;
    bool positionsExist(bool undoing) const override;

    std::shared_ptr<FTInsertionOffset> selectStart;
    std::shared_ptr<FTInsertionOffset> selectEnd;
};

class FTUndoMove : public FTUndoBase {
public:
    FTUndoMove(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& oldStart,
               const std::shared_ptr<FTInsertionOffset>& newStart, const std::shared_ptr<FTInsertionOffset>& newEnd,
               const QString& moved, const FTUtilities::ParagraphAttributes& firstAttributes,
               const FTUtilities::ParagraphAttributes& lastAttributes);
    void undo() override;
    void redo() override;
    bool positionsExist(bool undoing) const override;

    FTUtilities::ParagraphAttributes firstPa;
    FTUtilities::ParagraphAttributes lastPa;
    std::shared_ptr<FTInsertionOffset> selectStart;
    std::shared_ptr<FTInsertionOffset> selectEnd;
    FTUtilities::ParagraphAttributes selectStartPa;
    FTUtilities::ParagraphAttributes selectEndPa;
};
