#pragma once
// A place between characters of a document: a paragraph index (from 0), an offset (the
// characters before the place within that paragraph, from 0) and a bias that says which
// side the place leans to where one offset names two visible places: true belongs to
// what follows (the start of the later line at a soft break, the beginning of an empty
// paragraph), false to what precedes.
//
// States: set (paragraph >= 0) or unset (paragraph and offset -1, after clear). The
// constructors never store negative numbers. A position is not bound to a paragraph
// object: after paragraphs move it keeps its numbers, and checkOffset brings it back
// into the document. An offset of the paragraph's length + 1 is admitted: it stands for
// a point beyond the end of the paragraph's last line.
//
// Arithmetic reads the document as one sequence of places in which each paragraph end
// counts one step (position + n); the distance of two positions counts no paragraph end
// but counts an empty paragraph as one character. Both stop at the document's ends.
// Comparison looks at paragraph and offset only, never at the bias.
//
// Positions are objects: operations that answer one make a new one; set, copy, clear,
// checkOffset and the moves change the receiver. Holders that must keep a position keep
// a clone.

#include "formattedtext/FTForward.h"

#include <QString>
#include <memory>

class FTInsertionOffset {
public:
    // paragraph and offset are raised to at least 0; no clamping into the document.
    FTInsertionOffset(const std::shared_ptr<FTDocument>& document, FTInt paragraph, FTInt offset,
                      bool bias);
    // Paragraph 0, offset 0, bias true.
    explicit FTInsertionOffset(const std::shared_ptr<FTDocument>& document);

    // ---- construction and copying ---------------------------------------------------------
    std::shared_ptr<FTInsertionOffset> clone() const;
    // Takes the other's numbers and bias as they are; keeps its own document.
    void copy(const FTInsertionOffset& other);
    void clear();
    // The other's numbers and bias (0, 0, true for none), then clamped into the document.
    void set(const FTInsertionOffset* other);
    void set() { set(nullptr); }
    // Bias true exactly when offset <= 0; then clamped into the document.
    void set(FTInt paragraph, FTInt offset);
    // Clamps into the document: an empty paragraph gives offset 0 with bias true, an
    // offset past length + 1 gives length + 1, a paragraph past the last gives the end.
    void checkOffset();

    // ---- reading ----------------------------------------------------------------------------
    bool isSet() const { return paragraph >= 0; }
    // The document's paragraph at `paragraph`, or null.
    std::shared_ptr<FTParagraph> getParagraph() const;
    bool isBeginning() const { return paragraph == 0 && offset == 0; }
    bool isEnd() const;
    // In an empty paragraph both follow the bias: its beginning (true) or its end (false).
    bool isBeginningOfParagraph() const;
    bool isEndOfParagraph() const;
    // Whether the position starts (startsLine true) or ends a composed line.
    bool isBetweenLines(bool& startsLine) const;
    bool isBetweenLines() const;

    // ---- moving in place --------------------------------------------------------------------
    void moveToBeginning();
    void moveToBeginningOfParagraph();
    void moveToEnd();
    void moveToEndOfParagraph();
    void moveToNextParagraph();
    void moveToPreviousParagraph();

    // ---- arithmetic ------------------------------------------------------------------------
    // A new position n characters on (back for negative n); null when the paragraph does
    // not exist. The answer is clamped and has bias true exactly at offset 0.
    std::shared_ptr<FTInsertionOffset> plus(FTInt n) const;
    std::shared_ptr<FTInsertionOffset> minus(FTInt n) const { return plus(-n); }
    // Signed distance from other to this position: positive when this one is later.
    FTInt findDistance(const FTInsertionOffset& other) const;
    // -1, 0 or 1 by paragraph, then offset; -1 against a missing or unset position.
    int compare(const FTInsertionOffset* other) const;
    // Normalises the biases of a range's ends: a start at offset 0 leans forward, at its
    // paragraph's end backward; an end at its paragraph's end backward, at offset 0
    // forward. A range over an empty paragraph so covers that paragraph's mark.
    static void setRelativeEndBias(FTInsertionOffset& start, FTInsertionOffset& end);

    QString dump() const;

    std::weak_ptr<FTDocument> doc;
    FTInt paragraph = 0;
    FTInt offset = 0;
    bool bias = true;

private:
    std::shared_ptr<FTDocument> requireDocument() const;
    // The paragraph at `index`; NilObjectException when there is none.
    std::shared_ptr<FTParagraph> requireParagraph(FTInt index) const;
};
