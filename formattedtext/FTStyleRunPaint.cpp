// Style runs: painting. The line gives each run the place of its text (a run cut to the
// characters on that line); the run draws its whole text there: background and
// selection first, then mark, spelling mark, text, underline, strikethrough and
// hyperlink line. The graphics' state is changed; the run's fields are not. A run's
// shadow settings are kept, copied and saved, but nothing draws a shadow: the system has
// no shadow maker, so shadowed text is drawn without one.

#include "formattedtext/FTStyleRun.h"

#include "formattedtext/FTGraphics.h"
#include "formattedtext/FTRunLayout.h"
#include "formattedtext/FTUtilities.h"
#include "formattedtext/FTOwner.h"

using FTUtilities::toInt;

void FTStyleRun::Event_PaintBackground(FTGraphics& g, FTInt x, FTInt, FTInt, FTInt rightEdge,
                                       double top, double height, bool printing, double scale) {
    drawObjectBackground(g, x, rightEdge, top, height, printing, scale);
    if (!printing && isSelected() && !emptySelect && FTRunLayout::hasRightToLeft(text)) {
        drawReversedSelection(g, x, top, height);
        return;
    }
    drawSelectedBackground(g, x, rightEdge, top, height, printing);
}

void FTStyleRun::drawReversedSelection(FTGraphics& g, FTInt x, double top, double height) {
    // Reordered text: the selected characters stand in one or more bands, where Qt's
    // layout of the run draws them; the recorded dimensions span them all.
    FTInt first = 0, last = 0;
    getSelection(first, last);
    first = std::clamp<FTInt>(first, 1, length);
    last = std::clamp<FTInt>(last, first, length);
    const double scale = control().getDisplayScale();
    const FTRunLayout layout(text, FTUtilities::makeFont(font(), double(FTUtilities::roundToInt(double(fontSize()) * scale)),
                                                         bold, italic));
    const auto bands = layout.bands(first, last);
    if (bands.empty()) return;
    g.setForeColor(getObjectColor());
    for (const auto& [left, right] : bands)
        g.fillRect(double(toInt(double(x) + left)), double(toInt(top)), double(toInt(right - left) + 1),
                   double(toInt(height)));
    const double left = bands.front().first, right = bands.back().second;
    saveSelectDimensions(toInt(double(x) + left), toInt(top), toInt(right - left) + 1, toInt(height));
}

void FTStyleRun::Event_PaintForeground(FTGraphics& g, FTInt x, FTInt y, FTInt, FTInt, double,
                                       double, bool printing, double scale) {
    if (!printing) scale = control().getDisplayScale();

    if (scriptLevel > 0) y = toInt(double(y) - 0.3 * getOriginalAscent(scale));
    else if (scriptLevel < 0) y = toInt(double(y) + 0.7 * getOriginalDescent(scale));

    FTInt width = 0;
    if (underline || marked || strikeThrough || !extras().HyperLink.isEmpty())
        width = toInt(getWidth(scale, 0.0));

    drawMark(g, width, x, y, printing, scale);
    drawMispelledIndicator(g, x, y, printing, scale);

    g.setAntiAlias(true);
    g.setTextFont(font());
    g.setBold(bold);
    g.setItalic(italic);

    Color c;
    if (colorOpacity() > 0) {
        c = extras().HyperLink.isEmpty() ? textColor : extras().hyperLinkColor;
        c.transparency = Color::clampByte(int(FTUtilities::roundToInt(colorOpacity() / 100.0 * 255.0)));
    } else {
        c = extras().HyperLink.isEmpty() ? textColor : getHyperLinkColor(0);
    }
    g.setForeColor(c);
    g.setTextSize(double(FTUtilities::roundToInt(double(fontSize()) * scale)));

    g.drawString(text, double(x), double(y));

    drawUnderline(g, width, x, y, printing, scale);
    drawStrikethrough(g, width, x, y, printing, scale);
    drawHyperLink(g, width, x, y, printing, scale);
}

void FTStyleRun::drawMispelledIndicator(FTGraphics& g, FTInt x, FTInt y, bool printing, double) {
    if (!misspelled || printing || length <= 0) return;
    const double pen = control().isDoubleDensity() ? 8.0 : 2.0;
    g.setPenHeight(pen);
    g.setPenWidth(pen);
    g.setForeColor(Color(0xFF, 0x7F, 0x7F));
    const FTInt len = FTUtilities::roundToInt(getWidth(control().getDisplayScale(), 0.0));
    g.drawLine(double(x), double(y + 1), double(x + len), double(y + 1));
}
