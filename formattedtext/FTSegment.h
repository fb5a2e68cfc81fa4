#pragma once
// A detached run of whole or partial paragraphs: the copy of a document range. Its
// paragraphs are copies made when they are added (FTParagraph::clone) and belong to no
// document; a segment over n paragraphs holds n of them, the first and last partial
// copies that keep their paragraphs' attributes even when they hold no characters.

#include "formattedtext/FTForward.h"

#include <memory>
#include <vector>

class FTSegment {
public:
    // Appends a copy of the whole paragraph.
    void addParagraph(FTParagraph& paragraph);
    // Appends a copy of the paragraph's characters at positions first..last.
    void addParagraph(FTParagraph& paragraph, FTInt first, FTInt last);
    FTInt getNumberOfParagraphs() const { return FTInt(items.size()); }
    // The held paragraph itself; OutOfBoundsException outside the list.
    std::shared_ptr<FTParagraph> getParagraph(FTInt index) const;
    void setParent(FTOwner* control);
    // Whether both hold the same text with the same look: paragraph attributes, and for
    // every character its item's kind and attributes (FTSegmentCompare.cpp). Empty runs
    // and how the text is cut into runs play no part.
    bool looksLike(const FTSegment& other) const;

    std::vector<std::shared_ptr<FTParagraph>> items;
};
