#pragma once
// ImportRun: a delimited text file into a new or an existing table, all in one
// transaction. Either every line of the file lands, or the database is left as it was: a
// failing BEGIN, CREATE TABLE, INSERT or COMMIT, a fault in the file and Escape all roll
// back, the new table included (it is created inside the transaction).
//
// Each map row that takes part pairs a target column with a file column (by position in
// the line); a line shorter than a file column gives that target an empty text, and fields
// of no taking-part row are left out. A line longer than the map's file columns keeps its
// extra fields when the run creates the table: each gets a column of its own, named as the
// map names a column without a name ("column" and its position from 1, with "_2", "_3" ...
// where that name is taken), the rows before it the empty text there; into an existing
// table they are left out, as the map leaves out fields without a target. Only a field
// that is exactly the export's NULL word, unquoted, is stored as NULL (our own CSV export
// writes NULL bare and the text "NULL" quoted); every other one is text, read from its
// bytes by ImportValues. Rows go through one prepared INSERT with bound values (a plain
// SQLite connection), or the same statement executed with its parameters on other
// connections. A header line, when the first row holds names, is passed over. A blank line
// is a row like any other (the parser gives it one empty field): the export writes an empty
// text of a one-column table so, and a file read back gives every row.
//
// A done run says how many rows it imported (TransferResult::report), and then what the
// file did not say plainly, by line: lines with fewer or more fields than the map's file
// columns (fileWidth; for more, where their extra fields went; a blank line of a wider file
// is a short one), and quotes read as text. Each kind lists its first kShownLines lines and counts the rest, so a file
// of ten million ragged lines costs no more than a few. A line whose text line differs
// (quoted values with line breaks came before it) is listed with both numbers, and so are
// the lines of the messages below.
//
// Messages (shown by the window as they stand):
//   "Error in Line N (field number: F)" + blank line + the parser's message
//   "SQL error in Line: N" + blank line + the engine's message + the line's INSERT with its
//   values as literals
//   "The column C for the longer Line N could not be added." + blank line + the engine's
//   message
// where N is the parser's line number (the header line counts; a line break inside a
// quoted field does not).

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/TextEncoding.h"
#include "transfer/TransferFilter.h"
#include "transfer/TransferResult.h"

class Database;
class TransferProgress;

struct ImportOptions {
    QString table;
    // The taking-part rows of the map, in map order: the target column names and, for each,
    // the file column (0-based) it reads.
    QStringList targets;
    QList<int> fileColumns;
    QString separator = QStringLiteral(",");   // as typed: \t is a tab, empty is ","
    QString enclosure = QStringLiteral("\"");
    QString escape;
    bool firstRowHeaders = false;
    // The file columns the map shows; data lines of another width are reported (0: none).
    int fileWidth = 0;
    TextEncoding encoding = TextEncoding::utf8();
    std::optional<TransferFilter> filter;
};

namespace ImportRun {

constexpr int kShownLines = 20;

QString noColumnsMessage();
// "Error in Line N (field number: F)" and the parser's message; when line N begins on
// another line of the text (textLine, as an editor numbers lines), a sentence says which.
QString parserErrorMessage(qint64 line, qint64 field, const QString& message, qint64 textLine = 0);
// That sentence, or nothing when the two numbers agree.
QString textLineNote(qint64 line, qint64 textLine);
// The parser's separator for a typed one.
QString separatorOf(const QString& typed);

// createdTable: set true when the run created the table and committed.
TransferResult run(Database& db, const ImportOptions& options, const QString& file, TransferProgress& progress,
                   bool* createdTable = nullptr);

}  // namespace ImportRun
