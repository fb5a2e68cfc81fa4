#pragma once
// Finding text in a document and replacing every occurrence: the control's search and
// replaceAll, apart from the widget. Text is matched with letter case as given, within one
// paragraph (no occurrence spans a paragraph end). A range is given by two positions;
// either may be null for the document's start or end. An empty text or range finds
// nothing and changes nothing.

#include "formattedtext/FTForward.h"

#include <QString>
#include <memory>

class FTUndoManager;

namespace FTTextSearch {

using Position = std::shared_ptr<FTInsertionOffset>;

// The first occurrence of text that ends within start..end; false, with both found
// positions null, for none.
bool find(FTDocument& doc, const QString& text, Position start, Position end, Position& foundStart,
          Position& foundEnd);

// Every occurrence within the range replaced, never looking inside a replacement; the
// whole paragraphs of the range are recorded in history as one step ("Replace All") when
// anything changed. False for an empty text or range: nothing was looked through.
bool replaceAll(FTDocument& doc, FTUndoManager& history, const QString& text, const QString& replacement,
                Position start, Position end);

}  // namespace FTTextSearch
