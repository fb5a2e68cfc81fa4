#pragma once
// The styled text of a report RTF element as plain data, and its word wrap.
//
// The RTF is read by the editor's own document (FTDocument, held by an FTHeadlessOwner);
// StyledText_Paragraphs takes from it, paragraph by paragraph, the stretches of text with
// the font each is shown in (its style run) and the paragraph's alignment. The wrap then
// fills lines from these entries, left to right, breaking at blanks where an entry does
// not fit, every paragraph on a new line.
//
// Paragraphs: a paragraph that is empty or holds only white space becomes one entry of a
// single blank in the font of the text's last style run, so it keeps a line of that
// run's height. Otherwise each style run with text gives one entry, in order; a tab or an
// inline object counts as one blank in the font of the run before it.
//
// Wrap (widths in element pixels, from the caller's measure): an entry that fits behind
// the line goes on whole; one that does not is split into fields at single blanks (two
// blanks in a row leave an empty field) and filled in field by field; where a field
// does not fit, what is pending goes on the line (even when empty, so that the entry's
// font still counts for the line's height), the line is finished and the field opens
// the next one. A field wider than the width stands alone and overflows. Lines carry
// their paragraph's alignment (0 default, 1 left, 2 centre, 3 right).
//
// Cost: as in the text element's wrap, widths are estimated from each font's advances and
// pair adjustments (TextElementAdvance.h); a candidate is measured whole only where its
// estimate comes close to the room left on the line.

#include "report/elements/ReportFont.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FTDocument;
class TextAdvanceTable;

struct StyledTextEntry {
    QString text;
    std::shared_ptr<const ReportStyleRun> run;
};

struct StyledTextParagraph {
    std::vector<StyledTextEntry> entries;
    int alignment = 0;
};

struct StyledTextLines {
    std::vector<std::vector<StyledTextEntry>> lines;
    std::vector<int> alignments;  // one per line
};

// The RTF as it is handed to the document: a paragraph mark followed at once by a whole
// second one ("\par\par", not "\par\pard") gets two blanks between the two, left to
// right over occurrences that do not overlap.
QByteArray StyledText_PrepareRtf(const QByteArray& rtf);

// The entries of every paragraph of the document, with their alignment. An empty
// document (one empty paragraph) gives no paragraph.
std::vector<StyledTextParagraph> StyledText_Paragraphs(const FTDocument& document);

// The table that measures texts in the run's font, in element pixels.
using StyledTextMeasure = std::function<TextAdvanceTable&(const ReportStyleRun& run)>;
StyledTextLines StyledText_WrapLines(const std::vector<StyledTextParagraph>& paragraphs, double width,
                                     const StyledTextMeasure& measure);
