#pragma once
// Text helpers shared by every folder.
//
// A "character" is one Unicode code point: QString stores UTF-16, so a character outside
// the Basic Multilingual Plane takes two QChars. The CodePoints functions count, cut and
// search in code points and never split a surrogate pair; callers that speak in
// characters (the editor, the SQL helpers) use them instead of QString's own indexes.
//
// Names are matched without regard to letter case; the helpers that do so say it in
// their names (equalsIgnoreCase, LessIgnoreCase, ...). Identity comparisons compare objects.

#include <QString>
#include <QStringView>
#include <cstddef>

namespace Text {

// ---- case-insensitive matching -------------------------------------------------------
bool equalsIgnoreCase(QStringView a, QStringView b);
int compareIgnoreCase(QStringView a, QStringView b);   // <0, 0, >0
int indexOfIgnoreCase(QStringView haystack, QStringView needle, int from = 0);  // QChar index, -1 if absent
bool containsIgnoreCase(QStringView haystack, QStringView needle);
bool startsWithIgnoreCase(QStringView text, QStringView prefix);
bool endsWithIgnoreCase(QStringView text, QStringView suffix);

struct LessIgnoreCase {
    bool operator()(const QString& a, const QString& b) const { return compareIgnoreCase(a, b) < 0; }
};
struct HashIgnoreCase {
    std::size_t operator()(const QString& s) const;
};
struct EqualIgnoreCase {
    bool operator()(const QString& a, const QString& b) const { return equalsIgnoreCase(a, b); }
};

// ---- end of line ---------------------------------------------------------------------
// The platform end of line is "\n"; editor paragraphs join with "\r". Every conversion
// between the two goes through convertLineEndings, which accepts any mix of "\r\n",
// "\r" and "\n" in its input.
QString convertLineEndings(QStringView text, QStringView eol);
inline QString toPlatformLineEndings(QStringView text) { return convertLineEndings(text, u"\n"); }
inline QString toEditorLineEndings(QStringView text) { return convertLineEndings(text, u"\r"); }

// ---- numbers in the C locale -----------------------------------------------------------
// Numbers written into SQL, PDF or files never use the user's locale.
QString formatNumberC(double value);                 // shortest text that reads back exactly
QString formatNumberC(double value, int decimals);   // fixed decimals, "-0.00" printed as "0.00"
QString formatIntegerC(long long value);
double parseNumberC(QStringView text, bool* ok = nullptr);   // leading/trailing blanks allowed

}  // namespace Text

namespace CodePoints {

// Number of code points in s (a lone surrogate counts as one).
int length(QStringView s);
// The code point at index i (0-based), or 0 when i is out of range.
char32_t at(QStringView s, int i);
// Conversions between code-point indexes and QChar indexes. An index past the end clamps
// to the end; a QChar index inside a pair maps to the pair's code point.
int toUtf16Index(QStringView s, int codePointIndex);
int fromUtf16Index(QStringView s, int utf16Index);

// 0-based cuts; out-of-range arguments clamp, a negative length means "to the end".
QString mid(QStringView s, int start, int count = -1);
QString left(QStringView s, int count);
QString right(QStringView s, int count);
// 0-based index in code points of needle in haystack at or after from, or -1.
int indexOf(QStringView haystack, QStringView needle, int from = 0);
int indexOfIgnoreCase(QStringView haystack, QStringView needle, int from = 0);

// The framework's 1-based forms: Mid(s, 1, n) is the first n characters, InStr answers
// 0 when absent and counts from 1.
inline QString Mid1(QStringView s, int start1, int count = -1) { return mid(s, start1 - 1, count); }
inline int InStr1(int start1, QStringView haystack, QStringView needle) {
    return indexOf(haystack, needle, start1 < 1 ? 0 : start1 - 1) + 1;
}

// Appends one code point to s.
void append(QString& s, char32_t cp);
// Text from one code point.
QString fromCodePoint(char32_t cp);

}  // namespace CodePoints
