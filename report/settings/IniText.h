#pragma once
// The INI text of the settings stores, shared by the file store and the string store.
//
// Reading, line by line: leading white space goes; empty lines and lines starting with ";"
// are skipped; "[" ... "]" (trailing white space ignored) starts a section, "[]" the one
// with the empty name; every other line is an item, key before the first "=", value after
// it, nothing trimmed around the "=". Items go through CSettings::Item_Add, marked, in the
// current section, which starts as the empty name.
//
// Writing: line breaks inside a section name, key or value are written as "%0D%0A", so a
// value never adds lines, keys or sections.

#include <QString>
#include <QStringView>

class CSettings;
class QByteArray;
class TextEncoding;

namespace IniText {

// Readers refuse sources larger than this (the store stays as it was).
inline constexpr qint64 kMaxSourceBytes = qint64(64) * 1024 * 1024;

void ReadLine(CSettings& store, QStringView line, QString& currentSection);
// Reads every line of text; CR LF, a lone CR and a lone LF each end a line. currentSection
// carries over from one piece of a text to the next.
void ReadText(CSettings& store, QStringView text, QString& currentSection);
// The same for the bytes of a file in an encoding that gives every byte one character
// (Windows-1252): lines are cut and tested on the bytes, and only keys, values and section
// names are decoded, each once.
void ReadBytes(CSettings& store, const QByteArray& bytes, const TextEncoding& encoding, QString& currentSection);
QString EscapeLineBreaks(const QString& text);
// The same, appended to out without a copy of its own.
void AppendEscaped(QString& out, QStringView text);

}  // namespace IniText
