/*
 * Reads the start of an import file through CSVParser and gathers what the column map shows. The
 * parser's callbacks fill one result as records arrive; the width and the too-long error are
 * settled after parse returns.
 */
#include "transfer/ImportPreview.h"

#include <algorithm>

#include "readers/CSVParser.h"
#include "transfer/ImportRun.h"

namespace ImportPreview {

ImportPreviewLines read(const QString& file, const ImportPreviewOptions& options) {
    ImportPreviewLines lines;
    CSVParser parser;
    parser.maxLines = kRecords;
    parser.maxBytes = kBytes;
    parser.treatFirstLineAsHeaders = options.firstRowHeaders;
    parser.fieldSeparator = options.separator;
    parser.fieldEnclosure = options.enclosure;
    parser.FieldsEscapedBy = options.escape;
    parser.headers = [&](qint64, const CSVParser::Row& fields) {
        lines.haveHead = true;
        lines.head = fields;
    };
    bool rowBlank = false;
    parser.newLine = [&](qint64, const CSVParser::Row& fields) {
        const bool blank = fields.size() == 1 && fields[0].isEmpty();
        // The first line is taken even if blank, then replaced once by the first line that is not:
        // for a blank line, then a,b, then c,d, the row kept is a,b.
        if (!lines.haveRow || (rowBlank && !blank)) {
            lines.haveRow = true;
            lines.row = fields;
            rowBlank = blank;
        }
        lines.width = std::max(lines.width, int(fields.size()));
    };
    parser.csvError = [&](qint64 line, qint64 field, const QString& message) {
        // Only the first error is kept.
        if (lines.error.isEmpty())
            lines.error = ImportRun::parserErrorMessage(line, field, message, parser.textLine());
        parser.maxLines = 0;
    };
    parser.parse(file);
    // A header overrides the widest data line: 3 names over a line of 5 fields give width 3.
    if (lines.haveHead) lines.width = int(lines.head.size());
    if (parser.limitReached() && !lines.haveHead && !lines.haveRow && lines.error.isEmpty())
        lines.error = QStringLiteral("The first line of the file is longer than %1 MB: it cannot be shown or imported.")
                          .arg(kBytes / (1024 * 1024));
    return lines;
}

}  // namespace ImportPreview
