#pragma once
// A zero-length inline item that keeps a place in a paragraph while the text around it
// changes: the paragraph renumbers it with its other items, so its endPosition is the
// caret offset of the place it marks. The control's move of dragged text brackets the
// moved text with a marker of type 1 before and one of type 2 after it.
//
// A marker measures 0 and paints nothing; it is the only zero-length item a paragraph
// of two or more items keeps.

#include "formattedtext/FTObject.h"

class FTMarker : public FTObject {
public:
    // No fresh id is drawn: a marker's id stays 0.
    FTMarker(FTOwner* control, FTInt type);

    // A new marker for the same control only: type, positions and decorations are not
    // carried over.
    std::shared_ptr<FTObject> clone() override;
    FTInt getLength() const override { return 0; }

    FTInt type = 0;  // chosen by the creator: 1 before moved text, 2 after it
};
