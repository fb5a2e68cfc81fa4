#pragma once
// Text measuring of the report elements: width, height and ascent of a text in a ReportFont,
// at the print resolution (the font at FontSize x mPrintDpi / 72, truncated: the
// "effective size") or at 72 dpi (FontSize itself), and the cut of a text to a width.
//
// Fonts are measured with QFontMetricsF at pixel size = the effective size, hinting off, so
// a measure depends on nothing but the font files (platform/Fonts pins the families the
// reports name). Metrics objects are kept per font; no picture is made per call.
// Heights and ascents are cached (PrintGlobals' switches), widths are not; a cache holds at
// most 1000 entries, the oldest dropped first. The printing flag changes no value: it only
// keeps measures made for printing and for the preview apart in the caches. Below those
// switches, a width is Qt's own either way: texts of digits and number signs are summed from
// their characters' advances in Qt's units, and short texts met again are remembered per font.
// Failures (a missing font) give 0, or the text unchanged from CuttingText.

#include <QString>

class ReportFont;
struct ReportStyleRun;

namespace ReportUnits {

// The size measured at: FontSize at 72 dpi, else FontSize x dpi / 72 truncated.
int effectiveFontSize(const ReportFont& font, bool withoutDPI);

double StringWidth(const QString& text, const ReportFont* font, bool printing, bool withoutDPI);
double StringWidthWithoutDPI(const QString& text, const ReportFont* font, bool printing);
double StringHeight(const QString& text, const ReportFont* font, bool printing, bool withoutDPI);
double StringHeightWithoutDPI(const QString& text, const ReportFont* font, bool printing);
double TextAscent(const ReportFont* font, bool withoutDPI);
double TextAscentWithoutDPI(const ReportFont* font);
// The text cut to maxWidth (print resolution) + 5: the longest prefix, less at least one
// more character than the whole, followed by "..." (or nothing) that is narrower than that;
// the suffix alone when none is. Found by bisection over prefix widths, so a long text costs
// a few measures, not one per character.
QString CuttingText(const QString& text, double maxWidth, const ReportFont* font, bool ellipsis);
// The line height of a run's font at 72 dpi (its size unscaled). Not cached.
double TextHeight(const ReportStyleRun& run);

}  // namespace ReportUnits
