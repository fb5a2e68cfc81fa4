#pragma once
// Typing as undo steps. A step (FTUndoTyping) holds spans (FTUndoContentItem) in typing
// order: a text span covers a run of typed characters, a Return span one paragraph break
// typed with Return; spans of the two kinds alternate.
//
// A keystroke costs a copy of its position: a text span keeps where its first character
// went (startOffset), where its latest insertion went (endOffset) and that insertion's
// length, so it covers startOffset up to endOffset + length. Its text is kept (as text in
// a plain-text field, else as XML: FTKeptRange.h) only when the span is completed (the
// next Return, or finish: another step pushed over it, a caret move, its undo), and kept
// again only after it grew.
//
// Typing over a selection is one step: the step keeps the replaced range (replaced, from
// replacedStart to replacedEnd) besides its spans. Undo removes the typed text and puts
// the range back, selected; redo removes the range again before the text goes in.
// Over three paragraphs or more of a plain-text owner the range keeps its inner
// paragraphs themselves while it is out of the document (FTReplacedRange.h): nothing to
// copy or free while typing over a long text, nothing to read or colour on undo.
//
// A step lasts while keystrokes continue it: the caret moving (startNewInsertion), any other
// step recorded, or text going in anywhere but where the last insertion ended starts a new
// one. Undo removes all typed text with one range deletion plus one join per Return typed
// before the first or after the last text span; redo inserts the spans again in order.

#include "formattedtext/undo/FTKeptRange.h"
#include "formattedtext/undo/FTReplacedRange.h"
#include "formattedtext/undo/FTUndoBase.h"

#include <QString>
#include <memory>
#include <vector>

class FTUndoContentItem {
public:
    FTUndoContentItem(const std::shared_ptr<FTInsertionOffset>& offset, bool isReturn);

    const FTKeptRange& getContent() const { return content; }
    bool hasContent() const { return hasTyping; }
    bool hasEndPoint() const { return endOffset != nullptr; }
    void setContent(const FTKeptRange& text);
    // The latest insertion: where it went and how many characters it holds.
    void setEndPosition(const std::shared_ptr<FTInsertionOffset>& offset, FTInt insertedLength = 1);
    // Where the span ends in the document as it is now (null when it has no end point).
    std::shared_ptr<FTInsertionOffset> getEnd() const;

    std::shared_ptr<FTInsertionOffset> startOffset;
    std::shared_ptr<FTInsertionOffset> endOffset;
    FTInt endLength = 0;
    FTKeptRange content;
    bool hasTyping = false;
    bool isReturn = false;
    // Whether content holds the span's text as it last grew.
    bool captured = false;
};

class FTUndoTyping : public FTUndoBase {
public:
    // "Typing", with one text span at offset that has received nothing yet.
    FTUndoTyping(FTUndoManager* manager, const std::shared_ptr<FTInsertionOffset>& offset);

    void finish() override { completeLastItem(); }
    bool isUndoable() const override;
    void undo() override;
    void redo() override;
    bool positionsExist(bool undoing) const override;

    // One keystroke (text of `length` characters, or a lone carriage return) at offset.
    void addKey(const std::shared_ptr<FTInsertionOffset>& offset, const QString& text, FTInt length = 1);
    // Whether text going in at offset continues the step where its last insertion ended.
    bool continuesAt(const FTInsertionOffset& offset) const;
    // Keeps the last text span's text (when it grew since), or drops a span that never
    // received a character.
    void completeLastItem();
    // The selection the typing replaces (kept before it goes); only before the first key.
    void setReplaced(const std::shared_ptr<FTInsertionOffset>& start, const std::shared_ptr<FTInsertionOffset>& end,
                     FTReplacedRange range);
    bool replacesSelection() const { return replacedStart != nullptr; }
    // Removes the replaced range (selected: as the document deletes its selection), its
    // inner paragraphs moving into it where it keeps them; a removal that does not hand
    // over every one of them leaves the step unusable (positionsExist false).
    void removeReplaced(FTDocument& document, bool selected);

    std::vector<std::shared_ptr<FTUndoContentItem>> contents;
    FTReplacedRange replaced;
    std::shared_ptr<FTInsertionOffset> replacedStart;
    std::shared_ptr<FTInsertionOffset> replacedEnd;

private:
    void redoItem(size_t index);
    bool mLost = false;
};
