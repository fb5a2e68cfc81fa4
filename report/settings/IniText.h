#pragma once
// The INI text of the settings stores, shared by the file store and the string store.
//
// Reading, line by line: leading white space goes; empty lines and lines starting with ";"
// are skipped; "[" ... "]" (trailing white space ignored) starts a section, "[]" the one
// with the empty name; every other line is an item, key before the first "=", value after
// it, nothing trimmed around the "=". Items go through SettingsStore::Item_Add, marked, in the
// current section, which starts as the empty name.
//
// Writing: line breaks inside a section name, key or value are written as "%0D%0A", so a
// value never adds lines, keys or sections.

#include <QString>
#include <QStringView>

class SettingsStore;
class QByteArray;
class TextEncoding;

namespace IniText {

// Readers refuse sources larger than this (the store stays as it was).
inline constexpr qint64 kMaxSourceBytes = qint64(64) * 1024 * 1024;

// What reading a source makes a store hold, counted from its lines before anything is
// stored: each item kItemBytes beside its key and value (two bytes a character), each run
// of items under a new section header kSectionBytes. Both are what the store takes on this
// system's heap, rounded up: an item's entry, tag and two string headers, with the room a
// growing list keeps and the name index of a long section; a section's list object, its
// entry among the sections and its name (bench_report_settings measures the heap against
// the count). A source that would take more than kMaxHeldBytes is refused whole: a file
// of many tiny lines could otherwise make the reader hold a hundred times its size.
inline constexpr qint64 kItemBytes = 256;
inline constexpr qint64 kSectionBytes = 512;
inline constexpr qint64 kMaxHeldBytes = qint64(1024) * 1024 * 1024;

void ReadLine(SettingsStore& store, QStringView line, QString& currentSection);
// Reads every line of text; CR LF, a lone CR and a lone LF each end a line. currentSection
// carries over from one chunk of a text to the next.
void ReadText(SettingsStore& store, QStringView text, QString& currentSection);
// The same for the bytes of a file in an encoding that gives every byte one character
// (Windows-1252): lines are cut and tested on the bytes, and only keys, values and section
// names are decoded, each once.
void ReadBytes(SettingsStore& store, const QByteArray& bytes, const TextEncoding& encoding, QString& currentSection);
// What reading would make a store hold, in bytes: of a file's bytes as ReadBytes cuts them
// into lines, and of a text cut into lines at every lineEnd, as the string store reads it
// (counted before it is cut, which costs as much as the store).
qint64 HeldBytes(const QByteArray& bytes);
qint64 HeldBytes(QStringView text, QStringView lineEnd);
// Why a source was not read: source names it ("The file \"a.dvf\"", "The text"); held is
// what it would take, or -1 when it was refused for its size alone.
QString RefusedMessage(const QString& source, qint64 held);
QString EscapeLineBreaks(const QString& text);
// The same, appended to out without a copy of its own.
void AppendEscaped(QString& out, QStringView text);

}  // namespace IniText
