#pragma once
// ReportStrings: the report layer's string helpers. Lengths, counts and positions are in
// characters (code points), positions 1-based, 0 for "not found". Equality and searches
// ignore letter case unless a function says it is exact. No function raises an error.

#include <QString>

namespace ReportStrings {

// Occurrences of pattern at every position (overlapping ones count); an empty pattern
// gives the text's length, an empty text 0.
qint64 CountString(const QString& text, const QString& pattern);
// The text without the count characters from position start on.
QString DeleteString(const QString& text, qint64 start, qint64 count);
// The text padded with fill repeated (length - its length) times, in front or, with
// atRight, behind; never shortened.
QString FillUpString(const QString& text, const QString& fill, qint64 length, bool atRight);
// Position of the last occurrence of pattern, 0 when none.
qint64 InStrRight(const QString& text, const QString& pattern);
// The text with its field number index (from 1) at separator replaced by value; an empty
// separator stands for the character 6.
QString NthFieldWrite(const QString& text, const QString& value, qint64 index, const QString& separator);
// The text without a quote at both ends; an empty quote stands for the double quote.
QString ReadQuotedString(const QString& text, const QString& quote);
// The text before the first separator; text keeps what follows the separator's first
// character. Not found: the whole text, and text becomes empty.
QString RemoveFirstField(QString& text, const QString& separator);
// With trimFirst, trailing white space goes first; then one suffix at the end goes.
QString RemoveRightChar(const QString& text, const QString& suffix, bool trimFirst);
// Every suffix at the end goes; an empty suffix leaves the text.
QString RemoveRightChars(const QString& text, const QString& suffix);
QString RepeatString(const QString& text, qint64 count);
// Accented letters folded to their base letters (exact, letter case kept), in Windows-1252.
QString ReplaceAccents(const QString& text);
// German umlauts written out (ä -> ae, Ä -> Ae), then, with alsoAccents, ReplaceAccents.
QString ReplaceUmlauts(const QString& text, bool alsoAccents);
// Characters of the set removed from both ends, the text trimmed after each removal.
QString TrimChars(const QString& text, const QString& characters);

// White space trims (every Unicode space, tab, CR and LF).
QString TrimRight(const QString& text);
QString TrimLeft(const QString& text);
// The text as Windows-1252 can hold it: every character it cannot becomes "?".
QString ToWindowsAnsi(const QString& text);

}  // namespace ReportStrings
