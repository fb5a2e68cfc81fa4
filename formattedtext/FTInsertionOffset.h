#pragma once
// A place between characters of a document: a paragraph index (from 0), an offset (the
// characters before the place in that paragraph, from 0) and a bias that says which
// side the place leans to where one offset names two visible places (a soft line
// break, an empty paragraph). A position is set when paragraph >= 0; it is not bound to
// a paragraph object, so after paragraphs move it keeps its numbers.
//
// Positions are objects: operations that answer one make a new one; holders that must
// keep one unchanged keep a clone. Arithmetic, boundary queries and clamping into the
// document join this class with the editing layer.

#include "formattedtext/FTForward.h"

#include <QString>
#include <memory>

class FTInsertionOffset {
public:
    // paragraph and offset are raised to at least 0; no clamping into the document.
    FTInsertionOffset(const std::shared_ptr<FTDocument>& document, FTInt paragraph, FTInt offset,
                      bool bias);
    explicit FTInsertionOffset(const std::shared_ptr<FTDocument>& document);

    std::shared_ptr<FTInsertionOffset> clone() const;
    void copy(const FTInsertionOffset& other);
    void clear();
    bool isSet() const { return paragraph >= 0; }
    // The document's paragraph at `paragraph`, or null.
    std::shared_ptr<FTParagraph> getParagraph() const;
    // -1, 0 or 1 by paragraph, then offset; the bias plays no part. -1 against a missing
    // or unset position.
    int operator_compare(const FTInsertionOffset* other) const;
    QString dump() const;

    std::weak_ptr<FTDocument> doc;
    FTInt paragraph = 0;
    FTInt offset = 0;
    bool bias = true;
};
