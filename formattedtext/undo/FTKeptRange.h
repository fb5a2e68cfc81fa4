#pragma once
// What an undo step keeps of a range of the document, to put it back later.
//
// Two forms: the range's plain text, when the owner holds plain text (a code field, whose
// look follows from its text: FTOwner::holdsPlainText) and the range has nothing but
// text and tabs; otherwise the range's XML in the editor's format. Plain text is what
// the range is in such a field, and costs a fraction of its XML to keep and to put back.
// Both forms are made and put back in time linear in the range.

#include "formattedtext/FTForward.h"

#include <QString>
#include <memory>

class FTKeptRange {
public:
    FTKeptRange() = default;
    // The XML form of a given text (steps recorded from XML the caller made).
    static FTKeptRange fromXml(const QString& xml);
    // start..end of the document, in the form the owner and the range allow.
    static FTKeptRange of(const FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                          const std::shared_ptr<FTInsertionOffset>& end);
    // Whether a step may keep the whole paragraphs strictly inside start..end as they are
    // (FTReplacedRange, FTUndoPaste) and only the range's parts of its first and last paragraph as text
    // (endsOf): the owner holds plain text, at least one paragraph lies between the two,
    // and those two hold nothing but text and tabs.
    static bool canKeepParagraphsBetween(const FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                                         const std::shared_ptr<FTInsertionOffset>& end);
    // The plain text of the range's part of its first paragraph, a CR, and that of its last:
    // put in at start, the kept paragraphs then go back between the two.
    static FTKeptRange endsOf(const FTDocument& document, const std::shared_ptr<FTInsertionOffset>& start,
                              const std::shared_ptr<FTInsertionOffset>& end);

    bool isEmpty() const { return mData.isEmpty(); }
    bool isPlain() const { return mPlain; }
    // The kept text: plain text (paragraphs joined by CR) or XML.
    const QString& text() const { return mData; }
    // Puts the range in at the caret, replacing the selection; the caret ends after it.
    // The XML form goes in as FTDocument::insertXml takes the two flags.
    void insert(FTDocument& document, bool firstFlag, bool secondFlag) const;

private:
    QString mData;
    bool mPlain = false;
};
