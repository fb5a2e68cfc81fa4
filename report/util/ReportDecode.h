#pragma once
// ReportDecode: a text cut in two at its first separator, and lists of texts as CR LF lines.

#include <QString>
#include <QStringList>

namespace ReportDecode {

// The part before the first separator (letter case ignored); rest gets what follows the
// separator's first character. Not found: the whole text, and rest becomes empty.
QString SplitAtFirst(const QString& text, QString& rest, const QString& separator);
// Trailing white space removed, then split at every CR LF (a lone CR or LF does not split).
QStringList List_Decode(const QString& text);
// The texts as Windows-1252 holds them, joined with CR LF (none after the last).
QString List_Encode(const QStringList& lines);

}  // namespace ReportDecode
