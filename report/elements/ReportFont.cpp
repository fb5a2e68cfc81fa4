/*
 * Copies font attributes into a ReportFont, either from another font, which must exist, or from a
 * styled run, which may be null.
 */
#include "report/elements/ReportFont.h"

#include <cmath>

#include "platform/Exceptions.h"

void ReportFont::Assign(const ReportFont* source) {
    if (!source) throw NilObjectException(QStringLiteral("A font of the report is missing."));
    Bold = source->Bold;
    Italic = source->Italic;
    Underline = source->Underline;
    FontSize = source->FontSize;
    FontName = source->FontName;
    FontColor = source->FontColor;
}

void ReportFont::AssignStyle(const ReportStyleRun* run) {
    if (!run) return;
    Bold = run->Bold;
    Italic = run->Italic;
    Underline = run->Underline;
    // The finite check comes first because converting NaN or infinity to an integer is undefined;
    // such sizes become 0.
    FontSize = std::isfinite(run->Size) ? qint64(std::trunc(run->Size)) : 0;
    FontName = run->FontName;
    FontColor = run->TextColor;
}
