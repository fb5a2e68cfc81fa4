/*
 * Cuts a text at its first separator, and turns lists into CR LF texts and back. The list round
 * trip is not exact: reading drops trailing white space, so empty last lines are lost.
 */
#include "report/util/ReportDecode.h"

#include "report/util/ReportRun.h"
#include "report/util/ReportStrings.h"

namespace ReportDecode {

QString SplitAtFirst(const QString& text, QString& rest, const QString& separator) {
    // An empty separator counts as not found; a search for it would match at position 0.
    const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, 0, Qt::CaseInsensitive);
    if (at < 0) {
        rest.clear();
        return text;
    }
    // Only the separator's first character goes with the field.
    const qsizetype first = separator[0].isHighSurrogate() && separator.size() > 1 ? 2 : 1;
    // With the separator ", " the text "a, b" gives "a" and leaves " b" in rest.
    rest = text.mid(at + first);
    return text.left(at);
}

QStringList List_Decode(const QString& text) {
    if (text.isEmpty()) return {};
    return ReportStrings::TrimRight(text).split(ReportEndOfLine(), Qt::KeepEmptyParts);
}

QString List_Encode(const QStringList& lines) {
    if (lines.isEmpty()) return QString();
    return ReportStrings::ToWindowsAnsi(lines.join(ReportEndOfLine()));
}

}  // namespace ReportDecode
