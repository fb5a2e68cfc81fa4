#pragma once
// A note or saved query of the extras table read to be shown in a document, held to the
// editor's paste limits (FormattedText.h): a file someone sent can hold a note of any size,
// and a document costs many times its text. A value larger as the file stores it than the
// limit on bytes is not read at all (its size is told without reading it); one that is read
// is judged by its characters and lines, and by its tabs as the code fields that show notes
// and queries hold them (only those of lines too long to keep them in their runs count).
// The reads are the program's own: they run under a ConnectionLogPause, out of the
// window's log.

#include <QString>

class Database;

namespace ExtrasText {

struct Entry {
    bool found = false;  // the row is there (and the extras table is one the program reads)
    QString name, value, kind;
    // Empty when the value may go into a document; otherwise why not ("It holds more than
    // 100,000 lines."), the value left empty.
    QString why;
    // "The note “name”", "The saved query “name”": what a refusal says was not opened.
    QString described() const;
};

Entry Read(Database& db, const QString& rowid);

}  // namespace ExtrasText
