#pragma once
// The text element's word wrap: greedy, at single blanks, with an optional height limit.
//
// A text (paragraphs joined by CR LF) becomes lines no wider than the wrap width W,
// measured as whole lines by the caller's width function (print pixels). A word wider
// than W is never cut: it stands alone on its line, once; unless the caller asks for long
// words to be broken (a table's cells, whose text must stay inside its cell): then such a
// word is cut at W into runs, each the longest run of whole characters (grapheme
// clusters, never half a surrogate pair) that fits, and at least one character, so
// every line but one of a single character too wide for W fits. Every line keeps the blanks
// inside it (two blanks in a row stay two) and loses those at its end; the blank at which
// a line breaks is dropped. The word that opens a line after a break loses its "^"
// characters (the hyphenation mark of the report texts); everywhere else they stay.
//
// Height limit: after each line is added, when k lines times the line height plus the
// ascent exceed H, wrapping stops; the text that found no room (from where the next line
// would have started, then the paragraphs after it) is the missing text. Each wrap
// starts from no lines and no missing text.
//
// Cost: widths are estimated from the font's character advances and pair adjustments
// (TextElementAdvance.h); a line is measured whole only where its estimate comes close to
// W, so a paragraph costs lookups and about one measure in a few lines.

#include <QString>
#include <QStringList>

class TextAdvanceTable;

struct TextWrapLimits {
    double wrapWidth = 0;      // W, print pixels
    double heightLimit = 0;    // H, print pixels; read only with limitHeight
    double lineHeight = 0;     // print pixels
    double ascent = 0;         // print pixels
    bool limitHeight = false;  // upright text with a box height
    bool breakLongWords = false;  // cut a word wider than W at W (only with W above 0)
};

struct TextWrapResult {
    QStringList lines;
    QString missingText;  // empty while everything fitted
    bool fitted = true;
};

// The table measures one line of text in print pixels.
TextWrapResult TextElement_WrapLines(const QString& text, const TextWrapLimits& limits, TextAdvanceTable& meter);
