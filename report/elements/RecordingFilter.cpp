/*
 * Turns the calls of an export into a list that can be searched or printed. Each handler appends
 * one Call in the order of arrival; callsOf filters that list and dump formats it, and neither
 * changes it.
 */
#include "report/elements/RecordingFilter.h"

#include "report/elements/PrintElement.h"
#include "report/elements/ReportUnits.h"

namespace {
// Ten significant digits hide binary rounding, so 42.52 + 10 prints as 52.52.
QString recordingNumber(double v) { return QString::number(v, 'g', 10); }
}

void RecordingFilter::onBeginDoc() { calls.push_back({QStringLiteral("onBeginDoc")}); }

// The base filter answers false here; this one accepts the page.
bool RecordingFilter::onBeginPage(ReportPage*) {
    calls.push_back({QStringLiteral("onBeginPage")});
    return true;
}

void RecordingFilter::onData(ReportItem* value, double x, double y) {
    Call c{QStringLiteral("onData"), ReportUnits::ElementType(value)};
    c.x = x;
    c.y = y;
    c.item = value;
    // Recorded before the hook runs, so the entry stays in the list even if the hook throws.
    calls.push_back(c);
    if (dataHook) dataHook(value, x, y);
}

void RecordingFilter::onEndDoc() { calls.push_back({QStringLiteral("onEndDoc")}); }
void RecordingFilter::onEndPage() { calls.push_back({QStringLiteral("onEndPage")}); }

void RecordingFilter::onText(PrintElement* element, const QString& text, double x, double y, const ReportFont* font,
                             double turn) {
    Call c{QStringLiteral("onText"), ReportUnits::ElementType(element), text, x, y, turn};
    // The font is copied, so later changes to the element's font leave the record as it was; a
    // null font leaves it empty.
    if (font) c.font = *font;
    c.item = element;
    calls.push_back(c);
}

std::vector<RecordingFilter::Call> RecordingFilter::callsOf(const QString& call) const {
    std::vector<Call> out;
    for (const Call& c : calls)
        if (c.call == call) out.push_back(c);
    return out;
}

QStringList RecordingFilter::dump() const {
    QStringList lines;
    for (const Call& c : calls) {
        QString line = c.call;
        // Calls without a position print their name alone; an empty kind prints "-" to keep the
        // columns in place.
        if (c.call == QLatin1String("onData") || c.call == QLatin1String("onText"))
            line += QLatin1Char(' ') + (c.kind.isEmpty() ? QStringLiteral("-") : c.kind) + QLatin1Char(' ') +
                    recordingNumber(c.x) + QLatin1Char(' ') + recordingNumber(c.y);
        if (c.call == QLatin1String("onText")) {
            line += QLatin1Char(' ') + recordingNumber(c.turn) + QStringLiteral(" \"") + c.text + QLatin1Char('"');
            if (c.font) line += QStringLiteral(" %1 %2").arg(c.font->FontName).arg(c.font->FontSize);
        }
        lines << line;
    }
    return lines;
}
