// The document's XML text of a range, in the editor's own document format.
//
// The writer arrives with the formats layer; until then a range reads as empty text, so
// the formatting commands can already take the range's content before and after a change
// for their undo records without knowing how it is written.

#include "formattedtext/FTDocument.h"

QString FTDocument::getXML(const std::shared_ptr<FTInsertionOffset>&,
                           const std::shared_ptr<FTInsertionOffset>&) const {
    return QString();
}
