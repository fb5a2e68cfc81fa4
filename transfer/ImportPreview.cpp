#include "transfer/ImportPreview.h"

#include "maintenance/CSVParser.h"

namespace ImportPreview {

ImportPreviewLines read(const QString& file, const ImportPreviewOptions& options) {
    ImportPreviewLines lines;
    CSVParser parser;
    parser.maxLines = 1;
    parser.treatFirstLineAsHeaders = options.firstRowHeaders;
    parser.fieldSeparator = options.separator;
    parser.fieldEnclosure = options.enclosure;
    parser.FieldsEscapedBy = options.escape;
    parser.headers = [&](qint64, const CSVParser::Row& fields) {
        lines.haveHead = true;
        lines.head = fields;
    };
    parser.newLine = [&](qint64, const CSVParser::Row& fields) {
        lines.haveRow = true;
        lines.row = fields;
    };
    parser.csvError = [&](qint64 line, qint64 field, const QString& message) {
        if (lines.error.isEmpty())
            lines.error = QStringLiteral("Error in Line %1 (field number: %2)\n\n").arg(line).arg(field) + message;
        parser.maxLines = 0;
    };
    parser.parse(file);
    return lines;
}

}  // namespace ImportPreview
