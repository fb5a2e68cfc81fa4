#pragma once
// ReportFont: the font of a text-bearing report element (name, whole-point size, colour,
// bold, italic, underline). A plain value holder: it measures and draws nothing. Owned by
// its element; copies are made with Assign into a new font, never by sharing.

#include <QString>

#include "platform/Color.h"

// The font attributes of one run of styled text, as the styled-text element reads them
// from its document.
struct ReportStyleRun {
    QString FontName = QStringLiteral("Arial");
    double Size = 12;          // points, may be fractional
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    Color TextColor;
};

class ReportFont {
public:
    // The defaults: Arial, 10 points, black, plain.
    ReportFont() = default;

    bool Bold = false;
    Color FontColor;            // black
    QString FontName = QStringLiteral("Arial");
    qint64 FontSize = 10;
    bool Italic = false;
    bool Underline = false;

    // Copies Bold, Italic, Underline, FontSize, FontName, FontColor; a null source throws
    // NilObjectException before anything changes.
    void Assign(const ReportFont* source);
    // Takes a run's attributes, the size truncated (10.5 gives 10); null changes nothing.
    void AssignStyle(const ReportStyleRun* run);

    bool operator==(const ReportFont&) const = default;
};
