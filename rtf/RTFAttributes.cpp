/*
 * Returns the reader's records to their reset values, which are not those of a new record: the
 * character background turns from black to white, and the paragraph alignment from Left to
 * NoAlignment.
 */
#include "rtf/RTFAttributes.h"

void RTFFont::reset() {
    font.clear();
    characterSet = -1;
}

RTFStyleAttributes::RTFStyleAttributes(const RTFStyleAttributes* other) {
    if (other) setStyle(*other);
}

void RTFStyleAttributes::reset() {
    backgroundColor = Colors::White;
    textColor = Colors::Black;
    bold = italic = strikeThrough = underline = false;
    useBackgroundColor = useForegroundColor = false;
    characterStyle = fontSize = scriptLevel = 0;
    hyperlink.clear();
    font.reset();
}

void RTFParagraphAttributes::reset() {
    afterspace = beforeSpace = firstIndent = leftMargin = lineSpacing = rightMargin = 0;
    alignment = RTFUtilities::NoAlignment;
    backgroundColor = Colors::White;
    pageBreak = false;
    tabStops.clear();
}
