#pragma once
// Shared helpers of the editor family: object ids, units, the small value records kept
// inside other objects, text measuring and text preparation.
//
// Measuring follows the rules in FT.h: fonts are set by pixel size (72 units per inch),
// "text ascent" and "text height" are whole pixels (ascent, ascent + descent, no
// leading), and string widths are the font's advance in fractional pixels, which callers
// round as they need. Font metrics are cached per (name, size, bold, italic); the
// cache is bounded and only read on the user-interface thread.

#include "formattedtext/FTForward.h"
#include "platform/Color.h"

#include <QFont>
#include <QString>

#include <string>
#include <vector>

class QImage;
class QSize;

namespace FTUtilities {

// ---- records ---------------------------------------------------------------------------

// A paragraph's attributes. Lengths in inches; alignment 1 left, 2 centre, 3 right.
struct ParagraphAttributes {
    std::int32_t alignment = 0;  // narrow: every paragraph holds one
    std::int32_t paragraphStyle = 0;
    double lineSpacing = 0.0;
    double afterSpace = 0.0;
    double beforeSpace = 0.0;
    double firstIndent = 0.0;
    double leftMargin = 0.0;
    double rightMargin = 0.0;
    Color backgroundColor{0, 0, 0};
    bool pageBreak = false;
    bool operator==(const ParagraphAttributes&) const = default;
};

// The four page margins, inches.
struct DisplayMargins {
    double top = 0.0;
    double bottom = 0.0;
    double left = 0.0;
    double right = 0.0;
    bool operator==(const DisplayMargins&) const = default;
};

// The page size, inches.
struct DocumentMargins {
    double width = 0.0;
    double height = 0.0;
    bool operator==(const DocumentMargins&) const = default;
};

// Inches added to each margin while printing.
struct PrintMarginOffset {
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
    bool operator==(const PrintMarginOffset&) const = default;
};

// The saved auto-enable states of the Edit menu's six items.
struct AutoEnableData {
    bool undoAutoEnable = false;
    bool redoAutoEnable = false;
    bool cutAutoEnable = false;
    bool copyAutoEnable = false;
    bool pasteAutoEnable = false;
    bool clearAutoEnable = false;
};

// ---- ids, units, time ----------------------------------------------------------------

// Next value of the one module-wide counter: 1, 2, ... 2147483647 and then 1 again.
FTInt getNewID();
// length x resolution x scale: inches at resolution 72 give pixels at that scale.
double getScaledLength(double length, double scale, double resolution);
// The system's double-click time in ticks of 1/60 second.
FTInt getDoubleClickTime();
// Ticks of 1/60 second from the program's clock.
FTInt ticks();

// Double to integer, truncated toward zero; NaN gives 0 and the infinities clamp.
FTInt toInt(double value);
// Double to integer rounded to the nearest (halves away from zero), with the same guards.
FTInt roundToInt(double value);

// ---- measuring -------------------------------------------------------------------------

// Creates the shared measuring state once; measuring calls it themselves when needed.
void initialize();
// The font the editor draws and measures with: family, pixel size (at least 1), faces.
QFont makeFont(const QString& name, double pixelSize, bool bold, bool italic);
// Whole-pixel ascent and text height (ascent + descent) of that font.
int fontAscent(const QString& name, double pixelSize, bool bold, bool italic);
int fontTextHeight(const QString& name, double pixelSize, bool bold, bool italic);
// Advance width of text in that font, fractional pixels.
double fontStringWidth(const QString& name, double pixelSize, bool bold, bool italic,
                       const QString& text);

// Ascent of the run's font at its unscaled size, times scale, truncated.
FTInt getStringAscent(const FTStyleRun& run, double scale);
// Text height of the run's font at its unscaled size, times scale, not rounded.
double getStringHeight(const FTStyleRun& run, double scale);
// Width of the run's characters first..last (1-based, inclusive) with the font at
// size x scale rounded, rounded down.
double getStringWidth(const FTStyleRun& run, FTInt first, FTInt last, double scale);
// Ascent of a plain font at size x scale rounded, truncated.
FTInt getStringAscent(const QString& fontName, double size, double scale);
// Text height of a plain font at its unscaled size, times scale, truncated.
FTInt getStringHeight(const QString& fontName, double size, double scale);

// A paragraph alignment as the layout takes it: 1 left, 2 centre, 3 right; anything else
// (from a file or an old record) is left.
constexpr FTInt validAlignment(FTInt alignment) { return alignment >= 1 && alignment <= 3 ? alignment : 1; }

// Font sizes from commands, styles and documents stay within these bounds.
constexpr FTInt kSmallestFontSize = 1;
constexpr FTInt kLargestFontSize = 1000;

// ---- pictures ----------------------------------------------------------------------------

// Largest side and area of any picture the editor allocates; larger requests clamp.
constexpr int kMaxPictureSide = 16384;
constexpr qint64 kMaxPictureArea = 24LL * 1000 * 1000;
// The size a picture request gets: at least 1 x 1, each side and the area within the
// bounds (an oversized request shrinks, keeping its shape).
QSize boundedPictureSize(FTInt width, FTInt height);
// A new 32-bit picture, transparent, of boundedPictureSize.
QImage newPicture(FTInt width, FTInt height);
// Draws src stretched over the whole of dst, replacing what dst held.
void drawStretched(QImage& dst, const QImage& src);

// ---- text ----------------------------------------------------------------------------------

// The script level after the superscript (subscript false) or subscript command: a
// command turns its own level off when it is on, else turns it on. Levels: 1 super,
// 0 normal, -1 sub.
FTInt flipScriptLevel(FTInt level, bool subscript);

// Whether the text's first character ends a word: control characters, space and ASCII
// punctuation except the apostrophe; letters, digits and every character above 127 are
// word characters. An empty text is no divider.
bool isWordDivider(char32_t c);
bool isWordDivider(QStringView text);
// Whether the character at the 1-based position of text is a word divider; a position
// outside the text reads as no divider.
bool isWordDividerAt(const std::u32string& text, FTInt position);
// Scans text from the 1-based character position start for the edge of its word: forward,
// the position before the first divider (or the text's length); backward, the position
// after the last divider met (or 1). A position outside the text reads as no divider.
FTInt findEndOfWord(const QString& text, FTInt start, bool forward);

// The grapheme-cluster boundaries of text (what a reader sees as one character: a letter
// with its combining marks, an emoji with its modifiers, a flag), as code-point offsets
// in ascending order, 0 and the text's length included.
std::vector<FTInt> graphemeBoundaries(const QString& text);

// Text prepared for insertion: line endings as CR; control characters other than TAB
// and CR, lone surrogates and noncharacters removed, so that every document can be
// written to its formats and read back.
QString prepareText(const QString& text);
// Text read from RTF as a style run holds it: prepared as above, and a line end is no
// paragraph end inside a run (it goes).
QString rtfRunText(const QString& text);
// Whether a run read from RTF keeps the text as it is, without a tab to split at: no
// control character, surrogate or noncharacter (what rtfRunText would change). Most text
// read is such, and one look at it then does what three would.
bool isPlainRunText(const QString& text);

// ---- value encodings of the XML format (FTXml.cpp) -----------------------------------------

// "true" or "false"; read back as true exactly for "true" in any letter case.
QString booleanToString(bool value);
bool stringToBoolean(const QString& text);
// Red, green and blue as decimal numbers separated by single blanks ("255 255 255"); the
// transparency is not written. Reading splits at single blanks: an empty first field (an
// empty text, or one that begins with a blank) gives the default colour, otherwise each of
// the three fields is truncated (0 when empty or missing) and kept within 0..255.
QString colorToString(const Color& c);
Color stringToColor(const QString& text, const Color& defaultColor);

// Diagnostic texts: "True"/"False" and &h with eight hex digits (transparency first).
QString boolText(bool value);
QString colorText(const Color& c);

}  // namespace FTUtilities
