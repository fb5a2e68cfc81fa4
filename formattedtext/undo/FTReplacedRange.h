#pragma once
// A range a step removed and puts back on undo: a selection typed or pasted over
// (FTUndoTyping, FTUndoPaste).
//
// In a plain-text owner a range over three paragraphs or more keeps the paragraphs strictly
// inside it themselves while it is out of the document (moved out by the removal and back
// by putBack: no copy of their text, nothing to read, colour, lay out or free again), and its text
// only for its two ends (FTKeptRange::endsOf) plus the last paragraph's attributes, which
// the removal joins to the first (a script field's indent). Otherwise, or where the
// history has no room for them, it keeps the whole range as text or XML (FTKeptRange::of).
// The positions are the step's; every call gets the same start..end.

#include "formattedtext/FTDocument.h"
#include "formattedtext/FTForward.h"
#include "formattedtext/undo/FTKeptRange.h"

#include <memory>
#include <vector>

class FTReplacedRange {
public:
    FTReplacedRange() = default;
    // A range kept as this text only.
    explicit FTReplacedRange(const FTKeptRange& text) : mKept(text) {}
    // start..end as it is now: its inner paragraphs to be kept (by the next remove) where
    // the range allows it (FTKeptRange::canKeepParagraphsBetween) and at most room of them
    // are wanted; else its text.
    static FTReplacedRange of(const FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end, FTInt room);
    // Whether the range would keep its inner paragraphs (of).
    static bool canKeep(const FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                        const std::shared_ptr<FTInsertionOffset>& end, FTInt room);

    bool isEmpty() const { return mKept.isEmpty(); }
    bool keepsParagraphs() const { return mKeeps; }
    // The paragraphs held now (none while the range is in the document).
    FTInt heldCount() const { return FTInt(mParagraphs.size()); }
    // What is kept as text: the whole range, or its ends while it keeps paragraphs.
    const FTKeptRange& text() const { return mKept; }

    // Removes start..end, the document's selection when selected (as the document deletes
    // it), its inner paragraphs moving into the range when it keeps them. A range that
    // keeps them but would hold more than room takes its text instead. False when the
    // removal did not hand over every inner paragraph: the range cannot come back.
    bool remove(FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                const std::shared_ptr<FTInsertionOffset>& end, bool selected, FTInt room);
    // Puts the range back at start (the caret there, nothing selected); the caret ends at
    // its end. The XML form goes in as FTKeptRange::insert takes the two flags.
    void putBack(FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                 const std::shared_ptr<FTInsertionOffset>& end, bool firstFlag, bool secondFlag);

private:
    FTKeptRange mKept;
    std::vector<std::shared_ptr<FTParagraph>> mParagraphs;
    // An empty paragraph carrying the last paragraph's attributes, set by each removal.
    std::shared_ptr<FTParagraph> mLastLook;
    // The layout the held paragraphs' lines were made under.
    FTDocument::LineLayout mHeldUnder;
    bool mKeeps = false;
};
